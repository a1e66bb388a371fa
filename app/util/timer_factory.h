#pragma once

#include <functional>
#include <memory>

namespace brimla {

// A one-shot or repeating trigger. Destroying it stops it.
class Timer
{
public:
    virtual ~Timer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool is_active() const = 0;
};

// Makes the timers of the application shell, so that tests can drive time by hand.
class TimerFactory
{
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> make_timer(int interval_ms, bool single_shot,
                                              std::function<void()> fired) = 0;
    // Runs fn once after delay_ms (0: on the next turn of the main loop).
    // The returned timer may be dropped to cancel.
    std::unique_ptr<Timer> schedule(int delay_ms, std::function<void()> fn)
    {
        auto timer = make_timer(delay_ms, true, std::move(fn));
        timer->start();
        return timer;
    }
};

// Timers on the main loop (QTimer).
class QtTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> make_timer(int interval_ms, bool single_shot,
                                      std::function<void()> fired) override;
};

} // namespace brimla
