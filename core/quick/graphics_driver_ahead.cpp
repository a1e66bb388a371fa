#include "core/quick/graphics_driver_ahead.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QThread>
#include <QtGui/qtguiglobal.h>

#if defined(BRIMLA_HAVE_GLX) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Last: Xlib's macros would clash with Qt's names.
#include <GL/glx.h>
#include <cstring>
#define BRIMLA_DRIVER_AHEAD 1
#endif

namespace brimla {

namespace {

#ifdef BRIMLA_DRIVER_AHEAD
// The GLX vendors with which the platform's check makes a window of its own (for the check's
// context, or for an offscreen surface without pixel buffers): a window is made on the GUI
// thread only, so with them the window's constructor runs the check as it always does.
bool check_makes_window(Display *display)
{
    const char *vendor = glXGetClientString(display, GLX_VENDOR);
    return vendor && (std::strcmp(vendor, "ATI") == 0 || std::strcmp(vendor, "Chromium") == 0);
}

Display *x11_display()
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // Another integration (EGL) than the default one is set up by the window as before.
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (!integration.isEmpty() && integration != "xcb_glx")
        return nullptr;
    // The software scene graph is a backend of its own (the graphics API still reads OpenGL).
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL
        || (!backend.isEmpty() && backend != QLatin1String("rhi")))
        return nullptr;
    auto *x11 = gui->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
#endif

} // namespace

GraphicsDriverAhead::GraphicsDriverAhead()
{
#ifdef BRIMLA_DRIVER_AHEAD
    Display *display = x11_display();
    if (!display)
        return;
    m_worker.reset(QThread::create([this, display] {
        // Loading the vendor's library for the display is the first part of the set-up.
        if (!check_makes_window(display))
            m_threaded = QOpenGLContext::supportsThreadedOpenGL();
    }));
    m_worker->setObjectName(QStringLiteral("GraphicsDriverAhead"));
    m_worker->start();
#endif
}

GraphicsDriverAhead::~GraphicsDriverAhead()
{
    wait();
}

void GraphicsDriverAhead::wait()
{
    if (m_worker)
        m_worker->wait();
}

} // namespace brimla
