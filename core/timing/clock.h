#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace brimla {

// The clock every timer, one-shot trigger and animation of the widget toolkit runs on. The
// application uses the system clock (QTimer underneath); tests inject a ManualClock and move time
// by hand, so coalescing, fades and delays are tested without sleeping.
class Clock {
public:
    using Id = quint64;

    virtual ~Clock() = default;

    // Monotonic time in seconds.
    virtual double now() const = 0;
    // Calls fn once after delay seconds (0: on the next turn of the event loop); a callback
    // whose context object is gone is not called.
    virtual Id schedule(double delay, QObject* context, std::function<void()> fn) = 0;
    // Drops a pending callback; nothing for an id that is not pending.
    virtual void cancel(Id id) = 0;

    // The clock of objects that were not given one (widgets made by QML). The system clock
    // unless a test replaced it.
    static Clock* default_clock();
    static void set_default_clock(Clock* clock);
};

class SystemClock : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    double now() const override;
    Id schedule(double delay, QObject* context, std::function<void()> fn) override;
    void cancel(Id id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A clock that stands still until advance() moves it; callbacks that come due run in time order
// (callbacks armed while advancing run too when they fall due within the advance).
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0.0) : m_now(start) {}
    double now() const override { return m_now; }
    Id schedule(double delay, QObject* context, std::function<void()> fn) override;
    void cancel(Id id) override;

    void advance(double seconds);
    // Advances in steps of `step` seconds (what a frame clock does).
    void advance_in_steps(double seconds, double step);
    int pending() const { return int(m_pending.size()); }

private:
    struct Pending {
        double due;
        QPointer<QObject> context;
        bool has_context;
        std::function<void()> fn;
    };
    double m_now;
    Id m_next_id = 1;
    std::map<Id, Pending> m_pending;
};

// A one-shot or repeating trigger on a clock: start() (re)arms it, cancel() stops it, and it emits
// triggered() when it fires. The toolkit's coalescing triggers are one-shot triggers restarted
// on each request.
class ClockTrigger : public QObject {
    Q_OBJECT

public:
    explicit ClockTrigger(double interval, bool repeat = false, QObject* parent = nullptr,
                          Clock* clock = nullptr);
    ~ClockTrigger() override;

    void set_clock(Clock* clock);
    Clock* clock() const { return m_clock; }
    double interval() const { return m_interval; }
    void set_interval(double seconds) { m_interval = seconds; }
    bool is_pending() const { return m_id != 0; }

    // Arms the trigger `interval` seconds from now, cancelling a pending firing first.
    void start();
    // Arms the trigger only when it is not pending already.
    void arm();
    void cancel();

signals:
    void triggered();

private:
    void fire();

    Clock* m_clock;
    double m_interval;
    bool m_repeat;
    Clock::Id m_id = 0;
};

// Moves a number from its current value to a target in a given time on a clock, in steps of
// about 1/60 s, calling `apply` with each value (linear). Used for fades and pulses.
class ClockAnimation : public QObject {
    Q_OBJECT

public:
    ClockAnimation(std::function<double()> read, std::function<void(double)> apply,
                   QObject* parent = nullptr, Clock* clock = nullptr);
    ~ClockAnimation() override;

    void set_clock(Clock* clock) { m_clock = clock; }
    void start(double target, double duration);
    void stop();
    bool is_running() const { return m_id != 0; }

signals:
    void finished();

private:
    void step();

    std::function<double()> m_read;
    std::function<void(double)> m_apply;
    Clock* m_clock;
    Clock::Id m_id = 0;
    double m_from = 0, m_to = 0, m_start = 0, m_duration = 0;
};

} // namespace brimla
