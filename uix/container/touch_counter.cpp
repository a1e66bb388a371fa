/*
 * Counts the touch points held down on one item by filtering the events of the window that item is
 * in. When the item is replaced or moves to another window, the filter moves along. Touch events
 * then add or remove point ids in a set whose size is the count, and the events still go on to
 * their receivers.
 */
#include "uix/container/touch_counter.h"

#include <QQuickWindow>
#include <QTouchEvent>

namespace brimla::uix {

TouchCounter::~TouchCounter()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void TouchCounter::set_item(QQuickItem* item)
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

void TouchCounter::follow_window()
{
    QWindow* w = m_item ? m_item->window() : nullptr;
    if (w == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = w;
    if (m_window)
        m_window->installEventFilter(this);
}

bool TouchCounter::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == m_window && m_item
        && (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd
            || type == QEvent::TouchCancel)) {
        const int before = count();
        auto* touch = static_cast<QTouchEvent*>(event);
        if (type == QEvent::TouchCancel) {
            // A cancelled sequence brings no release for its points, so all ids go at once.
            m_down.clear();
        } else {
            for (const QEventPoint& p : touch->points()) {
                const QPointF local = m_item->mapFromScene(p.scenePosition());
                // Only the press must lie inside the item: a finger that slides off it still
                // counts until its release.
                if (p.state() == QEventPoint::Pressed && m_item->contains(local))
                    m_down.insert(p.id());
                else if (p.state() == QEventPoint::Released)
                    m_down.remove(p.id());
            }
        }
        if (count() != before)
            emit count_changed();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brimla::uix
