/*
 * Installs an event filter on the window that holds the item and turns a press of Return or Enter
 * into the pressed signal. Both set_item and the item's windowChanged signal lead to
 * follow_window, which moves the filter so that it sits on one window at most. The filter stays
 * installed while inactive: the flag is read at each key press.
 */
#include "app/setup/setup_enter_key.h"

#include <QKeyEvent>

namespace brimla {

SetupEnterKey::SetupEnterKey(QObject *parent) : QObject(parent) {}

SetupEnterKey::~SetupEnterKey()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void SetupEnterKey::set_item(QQuickItem *item)
{
    if (m_item == item)
        return;
    QObject::disconnect(m_window_connection);
    m_item = item;
    if (item)
        m_window_connection = connect(item, &QQuickItem::windowChanged, this, &SetupEnterKey::follow_window);
    follow_window();
    emit item_changed();
}

void SetupEnterKey::set_active(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit active_changed();
}

void SetupEnterKey::follow_window()
{
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool SetupEnterKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_active && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Repeats from a held key go on to normal handling, so holding it down emits pressed once.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            emit pressed();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brimla
