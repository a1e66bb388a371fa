#pragma once

#include <memory>

class QThread;

namespace brimla {

// The platform's OpenGL driver set up ahead, on a worker thread.
//
// The first Qt Quick window asks the platform whether OpenGL may render on a thread of its
// own. On X11 the answer loads and sets up the driver and draws nothing with a context of its
// own: with a software rasteriser 60-70 ms of loading its libraries, in the window's
// constructor on the GUI thread. Started on a worker as soon as the application object is
// made, the set-up runs while the GUI thread still loads what the window is made of.
//
// `wait()` must return before the first window or OpenGL context is made on the GUI thread
// and before the GUI thread handles window system events: the platform does not share its
// set-up between threads while it is being made. Only on X11 with the OpenGL scene graph, and
// only where the platform's check itself makes no window (it does with two drivers, whose
// vendors are named in the source); elsewhere nothing is started and the window does what it
// always does.
class GraphicsDriverAhead
{
public:
    // Starts the set-up where it applies; needs the application object.
    GraphicsDriverAhead();
    // Waits for the worker.
    ~GraphicsDriverAhead();

    GraphicsDriverAhead(const GraphicsDriverAhead &) = delete;
    GraphicsDriverAhead &operator=(const GraphicsDriverAhead &) = delete;

    // Whether a worker was started.
    bool started() const { return m_worker != nullptr; }
    // Returns once the set-up is over (at once when none was started).
    void wait();
    // The platform's answer found on the worker: whether OpenGL renders on a thread of its
    // own. Read after wait(); false when nothing was started or the check was left to the
    // window.
    bool threaded_opengl() const { return m_threaded; }

private:
    std::unique_ptr<QThread> m_worker;
    bool m_threaded = false;
};

} // namespace brimla
