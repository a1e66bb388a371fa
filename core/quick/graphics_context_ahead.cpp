#include "core/quick/graphics_context_ahead.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QQuickGraphicsDevice>
#include <QQuickWindow>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace brimla {

GraphicsContextAhead *GraphicsContextAhead::start(QQuickWindow *window)
{
    return window ? start(window, window->requestedFormat()) : nullptr;
}

GraphicsContextAhead *GraphicsContextAhead::start(QQuickWindow *window, const QSurfaceFormat &format)
{
    if (!window || window->isExposed() || QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return nullptr;
    return new GraphicsContextAhead(window, format);
}

GraphicsContextAhead::GraphicsContextAhead(QQuickWindow *window, const QSurfaceFormat &format)
    : QObject(window), m_window(window)
{
    // The render thread makes current a context it did not make (a worker makes it).
    QCoreApplication::setAttribute(Qt::AA_DontCheckOpenGLContextThreadAffinity);
    auto *context = new QOpenGLContext;
    context->setFormat(format);
    context->setScreen(window->screen());
    // As the scene graph's own context: shared with the application's when it has one.
    context->setShareContext(QOpenGLContext::globalShareContext());
    m_context = context;
    // Without thread affinity the worker may take it, make it, and give it back to this
    // thread, with the share group it made (a group left to a pool thread is never freed).
    context->moveToThread(nullptr);
    QThread *gui = thread();
    m_made = QtConcurrent::run([context, gui] {
        context->moveToThread(QThread::currentThread());
        context->create();
        if (context->shareGroup() && context->shareGroup()->thread() == QThread::currentThread())
            context->shareGroup()->moveToThread(gui);
        context->moveToThread(gui);
    });
    window->installEventFilter(this);
}

GraphicsContextAhead::~GraphicsContextAhead()
{
    // A child of the window: the window's scene graph has let go of the context by now.
    m_made.waitForFinished();
    delete m_context;
}

bool GraphicsContextAhead::eventFilter(QObject *watched, QEvent *event)
{
    // The first expose starts the scene graph: the context goes to the window before it.
    if (watched == m_window && event->type() == QEvent::Expose)
        hand_over();
    return false;
}

void GraphicsContextAhead::hand_over()
{
    m_window->removeEventFilter(this);
    m_made.waitForFinished();
    if (!m_context->isValid()) {
        delete m_context;
        m_context = nullptr;
        return;
    }
    m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(m_context));
    m_handed = true;
}

} // namespace brimla
