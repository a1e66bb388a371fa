// The OpenGL driver set up ahead, in a process of its own: the set-up has to be the first.
#include "core/quick/graphics_driver_ahead.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace brimla;

class TestGraphicsDriverAhead : public QObject
{
    Q_OBJECT

private slots:
    // A scene graph that draws without OpenGL needs no driver: nothing is started. (First: the
    // scene graph's backend can be chosen only before the first window.)
    void nothing_for_the_software_scene_graph()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        GraphicsDriverAhead ahead;
        QVERIFY(!ahead.started());
        ahead.wait();
        QVERIFY(!ahead.threaded_opengl());
        QQuickWindow::setSceneGraphBackend(QString());
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }

    // Before any window: the worker sets the driver up and finds what the platform answers
    // the GUI thread; a window made afterwards renders.
    void sets_up_the_driver_before_the_first_window()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")
            || QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("the driver is set up ahead on X11 with the OpenGL scene graph only");
        GraphicsDriverAhead ahead;
        QVERIFY(ahead.started());
        ahead.wait();
        QCOMPARE(ahead.threaded_opengl(), QOpenGLContext::supportsThreadedOpenGL());
        QVERIFY(ahead.threaded_opengl()); // a software rasteriser renders on a thread of its own

        QQuickWindow window;
        window.resize(120, 90);
        window.setColor(QColor(200, 40, 20));
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(swapped.count() > 0);
        QCOMPARE(window.grabWindow().pixelColor(60, 45), QColor(200, 40, 20));

        // Set up once: a second helper finds the answer at once and waits for nothing.
        GraphicsDriverAhead again;
        again.wait();
        QCOMPARE(again.threaded_opengl(), ahead.threaded_opengl());
    }
};

QTEST_MAIN(TestGraphicsDriverAhead)
#include "tst_graphics_driver_ahead.moc"
