#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QTest>

namespace brimla::testing {

// Asks the window for a frame and waits until one has been drawn: the layout a user would
// click on is done. The frame is counted on this thread, through a queued connection: a spy
// connected directly is called on the render thread, which may still be emitting to it when
// the spy goes away at the end of the wait.
inline bool wait_for_frame(QQuickWindow* window, int timeout_ms = 5000)
{
    bool swapped = false;
    QObject context;
    QObject::connect(window, &QQuickWindow::frameSwapped, &context, [&swapped] { swapped = true; },
                     Qt::QueuedConnection);
    window->update();
    return QTest::qWaitFor([&swapped] { return swapped; }, timeout_ms);
}

} // namespace brimla::testing
