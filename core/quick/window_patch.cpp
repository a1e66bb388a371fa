/*
 * Swallows the window's resize events in an event filter and restarts a trigger for each. When the
 * trigger fires, resume() sends the window one resize event of its own making, which covers the
 * whole series.
 */
#include "core/quick/window_patch.h"

#include "core/util/logger.h"

#include <QQuickItem>
#include <QResizeEvent>

namespace brimla {

WindowResizePatch::WindowResizePatch(QQuickWindow *window, Clock *clock, double delay)
    : QObject(window), m_window(window), m_trigger(delay, false, nullptr, clock)
{
    connect(&m_trigger, &ClockTrigger::triggered, this, &WindowResizePatch::resume);
    window->installEventFilter(this);
    log_debug("WindowPatch: Applied window resize patch");
}

WindowResizePatch::~WindowResizePatch()
{
    // When the window's own destruction deletes this child, the pointer is already null.
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowResizePatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && !m_delivering) {
        auto *resize = static_cast<QResizeEvent *>(event);
        log_debug("WindowPatch: Window resize detected - {}x{}", resize->size().width(), resize->size().height());
        // Only the first event of a series sets the old size: going 800x600, 900x600, 1000x700
        // ends in one event from 800x600 to 1000x700.
        if (!m_paused)
            m_size_before = resize->oldSize();
        pause();
        m_trigger.start(); // restarting cancels the running wait
        return true;     // the content keeps its layout until the resizing stops
    }
    return QObject::eventFilter(watched, event);
}

void WindowResizePatch::pause()
{
    if (m_paused || !m_window)
        return;
    m_paused = true;
    m_window->update();
}

void WindowResizePatch::resume()
{
    if (!m_paused || !m_window)
        return;
    m_paused = false;
    QResizeEvent final_size(m_window->size(), m_size_before);
    // sendEvent runs this object's own filter before it returns; without the flag the final event
    // would be swallowed and start another pause.
    m_delivering = true;
    QCoreApplication::sendEvent(m_window, &final_size);
    m_delivering = false;
    m_window->update();
    log_debug("WindowPatch: Resize operation completed");
    emit resize_completed();
}

WindowResizePatch *apply_window_patch(QQuickWindow *window, Clock *clock)
{
    if (!window)
        return nullptr;
    if (auto *existing = window->findChild<WindowResizePatch *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowResizePatch(window, clock);
}

} // namespace brimla
