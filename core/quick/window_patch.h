#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace brimla {

// The drawing pause while a desktop window is being resized: every resize event
// is held back from the window's content, which stays frozen at its last layout
// (nothing is laid out or painted again), and a one-shot timer is restarted;
// 0.25 s after the last resize the content receives the final size and is laid
// out and drawn once.
class WindowResizePatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int RESIZE_DELAY_MS = 250;

    explicit WindowResizePatch(QQuickWindow *window, int delay_ms = RESIZE_DELAY_MS);
    ~WindowResizePatch() override;

    bool paused() const { return m_paused; }
    QQuickWindow *window() const { return m_window; }

signals:
    void resize_completed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pause();
    void resume();

    QPointer<QQuickWindow> m_window;
    QTimer m_timer;
    bool m_paused = false;
    bool m_delivering = false;
    QSize m_size_before;
};

// Installs the pause on the window once (a second call answers the patch
// already installed). The patch is a child of the window.
WindowResizePatch *apply_window_patch(QQuickWindow *window);

} // namespace brimla
