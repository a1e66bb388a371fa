#include "uix/popup/esc_key_handler_item.h"

#include <QQuickWindow>

namespace brimla::uix {

EscKeyHandler::EscKeyHandler(QObject* parent) : brimla::EscKeyHandlerBehavior(parent)
{
    // Overlays take the key whether or not it closes them.
    set_accepts_esc(true);
    if (auto* item = qobject_cast<QQuickItem*>(parent))
        set_item(item);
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
    if (w != window()) {
        disable_esc_handler();
        set_window(w);
    }
    apply();
}

void EscKeyHandler::apply()
{
    if (m_active && window())
        enable_esc_handler();
    else
        disable_esc_handler();
}

}  // namespace brimla::uix
