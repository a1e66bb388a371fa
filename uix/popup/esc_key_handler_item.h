#pragma once
// The Escape-key chain for QML overlays: while `active`, the handler listens to the window of
// `item`; the overlay activated last answers first, and an answered Escape goes no further.
#include "core/quick/esc_key_handler.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class EscKeyHandler : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE set_item NOTIFY item_changed)
    Q_PROPERTY(bool active READ active WRITE set_active NOTIFY active_changed)
    Q_PROPERTY(bool listening READ listening NOTIFY listening_changed)

public:
    explicit EscKeyHandler(QObject* parent = nullptr);

    QQuickItem* item() const { return m_item; }
    void set_item(QQuickItem* item);
    bool active() const { return m_active; }
    void set_active(bool active);
    bool listening() const { return m_behavior.listening(); }

signals:
    void item_changed();
    void active_changed();
    void listening_changed();
    // Escape reached this overlay (it takes the key).
    void esc_pressed();

private:
    void follow_window();
    void apply();

    brimla::EscKeyHandlerBehavior m_behavior;
    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_window_connection;
    bool m_active = false;
};

}  // namespace brimla::uix
