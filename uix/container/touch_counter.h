#pragma once
// Counts the touch points that are down on an item (watching its window), so a scroll view can
// leave two-finger gestures to its content.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class TouchCounter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE set_item NOTIFY item_changed)
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    explicit TouchCounter(QObject* parent = nullptr) : QObject(parent) {}
    ~TouchCounter() override;

    QQuickItem* item() const { return m_item; }
    void set_item(QQuickItem* item);
    int count() const { return static_cast<int>(m_down.size()); }

signals:
    void item_changed();
    void count_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_window();

    QPointer<QQuickItem> m_item;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_window_connection;
    QSet<int> m_down;
};

}  // namespace brimla::uix
