#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSurfaceFormat>

#include <atomic>

class QOffscreenSurface;
class QOpenGLContext;
class QQuickWindow;

namespace brimla {

// A window's OpenGL context made ahead, on a worker thread.
//
// A Qt Quick window makes its graphics context when it is first exposed, and its first frame
// waits for it: with a software rasteriser that is 15-20 ms of setting up the context's
// memory, with some drivers more. Made on a worker while the GUI thread still builds what the
// first frame shows, it is ready by the time the window is exposed; at the window's first
// expose event the context is handed to it (QQuickWindow::setGraphicsDevice) and the scene
// graph renders with it. A context that could not be made is dropped there, and the window
// makes its own as it always does.
//
// Until the expose the worker also primes the context: it draws a triangle of each layout of
// varyings the scene graph's shaders use into a small framebuffer of its own (a software
// rasteriser builds the code that sets up a triangle for each layout at its first draw,
// about 10 ms each, which the first frame would otherwise pay). When the expose comes first
// the worker stops after the step it is in, and the first frame does what is left.
//
// Only for the OpenGL scene graph (Linux and Android); elsewhere nothing is done. The scene
// graph does not make a lost context again when it did not make it (a phone's system may take
// the contexts of an application in the background), so the application uses it on desktops.
// The render thread makes current a context made on another thread, so this sets
// Qt::AA_DontCheckOpenGLContextThreadAffinity for the process. The helper is a child of the
// window and frees the context after the window's scene graph is gone with it.
class GraphicsContextAhead : public QObject
{
    Q_OBJECT

public:
    // Starts making the context for `window` with the window's requested format. Answers null
    // when there is nothing to do: a null window, one already exposed, or a scene graph that
    // does not render with OpenGL.
    static GraphicsContextAhead *start(QQuickWindow *window);
    // The same with a format of the caller's (tests ask for one that cannot be made).
    static GraphicsContextAhead *start(QQuickWindow *window, const QSurfaceFormat &format);

    ~GraphicsContextAhead() override;

    // Whether the expose came and the context made ahead was handed to the window.
    bool handed() const { return m_handed; }
    // The context handed to the window; null before the first expose or when it failed.
    QOpenGLContext *context() const { return m_handed ? m_context : nullptr; }
    // Whether the context handed to the window had been primed with every layout.
    bool primed() const { return m_handed && m_primed; }
    // The worker's part: finished once the context is made and primed (or the priming stopped).
    QFuture<void> made() const { return m_made; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GraphicsContextAhead(QQuickWindow *window, const QSurfaceFormat &format);
    void hand_over();

    QPointer<QQuickWindow> m_window;
    QOpenGLContext *m_context = nullptr;
    QOffscreenSurface *m_surface = nullptr;
    std::atomic<bool> m_enough{false}; // the expose came: the worker stops priming
    bool m_primed = false;             // written by the worker, read once it is done
    QFuture<void> m_made;
    bool m_handed = false;
};

} // namespace brimla
