#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Enter (Return or the keypad's Enter) anywhere in the window of `item` while `active`, also
// while a text field has the focus: the key goes to `pressed` and no further.
class SetupEnterKey : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE set_item NOTIFY item_changed)
    Q_PROPERTY(bool active READ active WRITE set_active NOTIFY active_changed)
public:
    explicit SetupEnterKey(QObject *parent = nullptr);
    ~SetupEnterKey() override;

    QQuickItem *item() const { return m_item; }
    void set_item(QQuickItem *item);
    bool active() const { return m_active; }
    void set_active(bool active);

signals:
    void item_changed();
    void active_changed();
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow_window();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_window_connection;
    bool m_active = true;
};

} // namespace brimla
