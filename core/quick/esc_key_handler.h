#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

class QKeyEvent;

namespace brimla {

// The Escape-key behaviour of overlays (dialogs, drop-down menus, the fly-in
// panel). While enabled it listens to its window's keyboard events; the window
// asks its listeners from the most recently enabled to the earliest and stops
// at the first that answers true, so the overlay opened last answers first and
// a handled Escape reaches nothing else (no earlier listener, no item).
class EscKeyHandlerBehavior : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWindow *window READ window WRITE set_window NOTIFY window_changed)
    Q_PROPERTY(bool listening READ listening NOTIFY listening_changed)
    // What the default on_esc_pressed answers (false: not handled).
    Q_PROPERTY(bool accepts_esc READ accepts_esc WRITE set_accepts_esc NOTIFY accepts_esc_changed)

public:
    explicit EscKeyHandlerBehavior(QObject *parent = nullptr);
    ~EscKeyHandlerBehavior() override;

    QWindow *window() const { return m_window; }
    void set_window(QWindow *window);
    bool listening() const { return m_listening; }
    bool accepts_esc() const { return m_accepts_esc; }
    void set_accepts_esc(bool accepts);

    // Starts listening (a second call while listening does nothing).
    Q_INVOKABLE void enable_esc_handler();
    // Stops listening (nothing when not listening).
    Q_INVOKABLE void disable_esc_handler();

    // The keyboard handler: Escape goes to on_esc_pressed, any other key answers false.
    bool keyboard_handler(QWindow *window, int key, quint32 scancode, const QString &text, int modifiers);
    // To be overridden; the default emits esc_pressed and answers accepts_esc.
    virtual bool on_esc_pressed(QWindow *window, int key, quint32 scancode, const QString &text, int modifiers);

signals:
    void window_changed();
    void listening_changed();
    void accepts_esc_changed();
    void esc_pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    bool m_listening = false;
    bool m_accepts_esc = false;
};

} // namespace brimla
