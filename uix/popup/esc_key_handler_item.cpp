/*
 * An overlay's item is tied here to Escape listening on whichever window the item is in. Changes
 * of item, window or active flag all end in apply, which listens only when the flag is set and a
 * window is known, so the properties may be set in any order. The behaviour's signals are passed
 * on as this object's own.
 */
#include "uix/popup/esc_key_handler_item.h"

#include <QQuickWindow>

namespace brimla::uix {

EscKeyHandler::EscKeyHandler(QObject* parent) : QObject(parent)
{
    // Overlays take the key whether or not it closes them.
    m_behavior.set_accepts_esc(true);
    connect(&m_behavior, &brimla::EscKeyHandlerBehavior::esc_pressed, this, &EscKeyHandler::esc_pressed);
    connect(&m_behavior, &brimla::EscKeyHandlerBehavior::listening_changed, this,
            &EscKeyHandler::listening_changed);
}

void EscKeyHandler::set_item(QQuickItem* item)
{
    if (m_item == item)
        return;
    if (m_window_connection)
        disconnect(m_window_connection);
    m_item = item;
    if (item)
        m_window_connection = connect(item, &QQuickItem::windowChanged, this, [this]() { follow_window(); });
    emit item_changed();
    follow_window();
}

void EscKeyHandler::set_active(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit active_changed();
    apply();
}

void EscKeyHandler::follow_window()
{
    QWindow* w = m_item ? m_item->window() : nullptr;
    if (w != m_behavior.window()) {
        // Listening ends on the old window before the new one is set; apply then resumes it if
        // still active.
        m_behavior.disable_esc_handler();
        m_behavior.set_window(w);
    }
    apply();
}

void EscKeyHandler::apply()
{
    if (m_active && m_behavior.window())
        m_behavior.enable_esc_handler();
    else
        m_behavior.disable_esc_handler();
}

}  // namespace brimla::uix
