#include "core/quick/graphics_context_ahead.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QQuickGraphicsDevice>
#include <QQuickWindow>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <iterator>

namespace brimla {

namespace {

// The varyings of the scene graph's shaders as the rasteriser sees them: four colour
// components (plain and antialiased rectangles), two texture coordinates (images, text in
// grey antialiasing), and fourteen components (text with subpixel antialiasing). Each
// fragment shader reads every component, as the scene graph's do.
struct VaryingLayout
{
    const char *vertex;
    const char *fragment;
};

#define FRAGMENT_PRECISION "#ifdef GL_ES\nprecision mediump float;\n#endif\n"

const VaryingLayout k_varying_layouts[] = {
    {"attribute vec4 p; attribute vec4 a; varying vec4 v0;\n"
     "void main() { v0 = a; gl_Position = p; }\n",
     FRAGMENT_PRECISION "varying vec4 v0;\n"
     "void main() { gl_FragColor = v0; }\n"},
    {"attribute vec4 p; attribute vec4 a; varying vec2 v0;\n"
     "void main() { v0 = a.xy; gl_Position = p; }\n",
     FRAGMENT_PRECISION "uniform sampler2D t; varying vec2 v0;\n"
     "void main() { gl_FragColor = texture2D(t, v0); }\n"},
    // Distinct values, or the linker would fold the varyings into fewer.
    {"attribute vec4 p; attribute vec4 a; varying vec4 v0; varying vec4 v1; varying vec4 v2;\n"
     "varying vec2 v3;\n"
     "void main() { v0 = a; v1 = a * p; v2 = a + p; v3 = p.xy - a.xy; gl_Position = p; }\n",
     FRAGMENT_PRECISION "varying vec4 v0; varying vec4 v1; varying vec4 v2; varying vec2 v3;\n"
     "void main() { gl_FragColor = v0 * v1 * v2 * v3.xyxy; }\n"},
};

#undef FRAGMENT_PRECISION

// Draws one small triangle of each layout into a framebuffer of its own with `context`
// current on `surface`, unless `enough` is set meanwhile; answers whether it drew them all.
// A software rasteriser builds the code that sets up a triangle the first time a draw uses
// a layout of varyings, and the context keeps it: without this the window's first frame
// builds it, about 10 ms a layout. The context is left as it was made: nothing bound.
bool prime(QOpenGLContext *context, QOffscreenSurface *surface, const std::atomic<bool> &enough)
{
    if (!context->makeCurrent(surface))
        return false;
    QOpenGLFunctions *gl = context->functions();
    GLuint framebuffer = 0;
    GLuint buffers[2] = {0, 0};
    gl->glGenFramebuffers(1, &framebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glGenRenderbuffers(2, buffers);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 8, 8);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    // The depth and stencil buffer of a window: the triangle set-up depends on its format.
    gl->glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, 0x88F0 /* GL_DEPTH24_STENCIL8 */, 8, 8);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    int drawn = 0;
    if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        static const GLfloat triangle[] = {-1, -1, 0, 1, 3, -1, 0, 1, -1, 3, 0, 1};
        gl->glViewport(0, 0, 8, 8);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, triangle);
        gl->glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, triangle);
        for (const VaryingLayout &layout : k_varying_layouts) {
            if (enough)
                break;
            QOpenGLShaderProgram program;
            program.addCacheableShaderFromSourceCode(QOpenGLShader::Vertex, layout.vertex);
            program.addCacheableShaderFromSourceCode(QOpenGLShader::Fragment, layout.fragment);
            program.bindAttributeLocation("p", 0);
            program.bindAttributeLocation("a", 1);
            if (program.link() && !enough && program.bind()) {
                gl->glDrawArrays(GL_TRIANGLES, 0, 3);
                ++drawn;
            }
            program.release();
        }
        gl->glDisableVertexAttribArray(0);
        gl->glDisableVertexAttribArray(1);
        gl->glFinish();
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    gl->glDeleteRenderbuffers(2, buffers);
    gl->glDeleteFramebuffers(1, &framebuffer);
    context->doneCurrent();
    return drawn == int(std::size(k_varying_layouts));
}

} // namespace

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
    // The worker primes the context on this surface; a surface is made on the GUI thread.
    m_surface = new QOffscreenSurface(window->screen());
    m_surface->setFormat(format);
    m_surface->create();
    m_made = QtConcurrent::run([this, context, gui, surface = m_surface] {
        context->moveToThread(QThread::currentThread());
        context->create();
        if (context->isValid() && surface->isValid())
            m_primed = prime(context, surface, m_enough);
        if (context->shareGroup() && context->shareGroup()->thread() == QThread::currentThread())
            context->shareGroup()->moveToThread(gui);
        context->moveToThread(gui);
    });
    window->installEventFilter(this);
}

GraphicsContextAhead::~GraphicsContextAhead()
{
    // A child of the window: the window's scene graph has let go of the context by now.
    m_enough = true;
    m_made.waitForFinished();
    delete m_context;
    delete m_surface;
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
    // What is left of the priming, the window's first frame does.
    m_enough = true;
    m_made.waitForFinished();
    delete m_surface;
    m_surface = nullptr;
    if (!m_context->isValid()) {
        delete m_context;
        m_context = nullptr;
        return;
    }
    m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(m_context));
    m_handed = true;
}

} // namespace brimla
