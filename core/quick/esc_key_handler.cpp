/*
 * Lets an overlay react to Escape by installing itself as an event filter on its window. A key
 * press passes from eventFilter through keyboard_handler to on_esc_pressed, whose answer decides
 * whether the event is consumed. The listening flag mirrors the installed filter, and set_window
 * moves the filter along when the window changes.
 */
#include "core/quick/esc_key_handler.h"

#include "core/util/logger.h"

#include <QKeyEvent>

namespace brimla {

EscKeyHandlerBehavior::EscKeyHandlerBehavior(QObject *parent) : QObject(parent) {}

EscKeyHandlerBehavior::~EscKeyHandlerBehavior()
{
    // Removes the filter directly, so no listening_changed is emitted during destruction. The
    // pointer is null if the window was destroyed first.
    if (m_listening && m_window)
        m_window->removeEventFilter(this);
}

void EscKeyHandlerBehavior::set_window(QWindow *window)
{
    if (m_window == window)
        return;
    const bool was_listening = m_listening;
    // Must happen before m_window changes, or the filter would stay on the old window. If the new
    // window is null, the handler ends up not listening and a warning is logged.
    if (was_listening)
        disable_esc_handler();
    m_window = window;
    emit window_changed();
    if (was_listening)
        enable_esc_handler();
}

void EscKeyHandlerBehavior::set_accepts_esc(bool accepts)
{
    if (m_accepts_esc == accepts)
        return;
    m_accepts_esc = accepts;
    emit accepts_esc_changed();
}

void EscKeyHandlerBehavior::enable_esc_handler()
{
    if (m_listening)
        return;
    if (!m_window) {
        log_warning("EscKeyHandlerBehavior: No window to listen to");
        return;
    }
    // The window's filters run from the last installed to the first.
    m_window->installEventFilter(this);
    m_listening = true;
    emit listening_changed();
}

void EscKeyHandlerBehavior::disable_esc_handler()
{
    if (!m_listening)
        return;
    // The window may already be gone; the flag is still cleared, so a later enable can work with a
    // new window.
    if (m_window)
        m_window->removeEventFilter(this);
    m_listening = false;
    emit listening_changed();
}

bool EscKeyHandlerBehavior::keyboard_handler(QWindow *window, int key, quint32 scancode, const QString &text,
                                             int modifiers)
{
    // Key_Back is the Android back button, treated here just like Escape.
    if (key == Qt::Key_Escape || key == Qt::Key_Back)
        return on_esc_pressed(window, key, scancode, text, modifiers);
    return false;
}

bool EscKeyHandlerBehavior::on_esc_pressed(QWindow *, int, quint32, const QString &, int)
{
    // The signal goes out before the answer is read, so a directly connected slot can still set
    // accepts_esc for this very key press.
    emit esc_pressed();
    return m_accepts_esc;
}

bool EscKeyHandlerBehavior::eventFilter(QObject *watched, QEvent *event)
{
    if (m_listening && watched == m_window && event->type() == QEvent::KeyPress) {
        auto *key_event = static_cast<QKeyEvent *>(event);
        if (keyboard_handler(m_window, key_event->key(), key_event->nativeScanCode(), key_event->text(),
                             int(key_event->modifiers()))) {
            key_event->accept();
            // Returning true ends the delivery; an unhandled key falls through to the base class,
            // which lets it pass.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brimla
