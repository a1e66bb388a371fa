#pragma once

#include "core/timing/clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>

namespace brimla {

// The drawing pause while a desktop window is being resized: every resize event
// is held back from the window's content, which stays frozen at its last layout
// (nothing is laid out or painted again), and a one-shot trigger on the clock is
// restarted; 0.25 s after the last resize the content receives the final size and is
// laid out and drawn once.
//
// The application installs it on its main window with apply_window_patch right after
// the main QML file is loaded (an ApplicationWindow is a QQuickWindow). Tests hand in
// a ManualClock and move time themselves.
class WindowResizePatch : public QObject
{
    Q_OBJECT

public:
    static constexpr double RESIZE_DELAY = 0.25; // seconds after the last resize event

    // The patch is a child of the window; without a clock it runs on the default clock.
    explicit WindowResizePatch(QQuickWindow *window, Clock *clock = nullptr, double delay = RESIZE_DELAY);
    ~WindowResizePatch() override;

    bool paused() const { return m_paused; }
    QQuickWindow *window() const { return m_window; }
    Clock *clock() const { return m_trigger.clock(); }

signals:
    void resize_completed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pause();
    void resume();

    QPointer<QQuickWindow> m_window;
    ClockTrigger m_trigger;
    bool m_paused = false;
    bool m_delivering = false;
    QSize m_size_before;
};

// Installs the pause on the window once: a second call answers the patch already
// installed (whatever clock it is given). Nothing for a null window.
WindowResizePatch *apply_window_patch(QQuickWindow *window, Clock *clock = nullptr);

} // namespace brimla
