#pragma once
// Clock of the widget logic: "now" in seconds and one-shot calls. Widgets take it
// from their owner so tests can drive time by hand (ManualWidgetClock).
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

namespace brimla::uix {

class WidgetClock
{
public:
    virtual ~WidgetClock() = default;
    // Monotonic time in seconds.
    virtual double now() const = 0;
    // Calls fn once, delay seconds from now, unless cancelled or context is gone. Answers an id > 0.
    virtual int call_later(double delay, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(int id) = 0;

    // The process-wide clock (real time) unless a test installed another one.
    static WidgetClock* instance();
    static void set_instance(WidgetClock* clock);
};

// Real time: QElapsedTimer and single-shot QTimers.
class SystemWidgetClock : public WidgetClock
{
public:
    SystemWidgetClock();
    ~SystemWidgetClock() override;
    double now() const override;
    int call_later(double delay, QObject* context, std::function<void()> fn) override;
    void cancel(int id) override;

private:
    struct Impl;
    Impl* m_impl;
};

// Hand-driven time for tests: advance() runs every due call in time order.
class ManualWidgetClock : public WidgetClock
{
public:
    double now() const override { return m_now; }
    int call_later(double delay, QObject* context, std::function<void()> fn) override;
    void cancel(int id) override;
    // Moves time forward by seconds, in steps no longer than step, running due calls.
    void advance(double seconds, double step = 1.0 / 60.0);
    int pending() const { return static_cast<int>(m_calls.size()); }

private:
    struct Call
    {
        double due;
        QPointer<QObject> context;
        bool has_context;
        std::function<void()> fn;
    };
    void run_due();
    double m_now = 1000.0;
    int m_next_id = 1;
    std::map<int, Call> m_calls;
};

// A restartable one-shot trigger on a WidgetClock.
class ClockTrigger
{
public:
    ClockTrigger(QObject* context, std::function<void()> fn, double delay = 0.0)
        : m_context(context), m_fn(std::move(fn)), m_delay(delay) {}
    ~ClockTrigger() { cancel(); }
    ClockTrigger(const ClockTrigger&) = delete;
    ClockTrigger& operator=(const ClockTrigger&) = delete;

    void set_clock(WidgetClock* clock) { cancel(); m_clock = clock; }
    WidgetClock* clock() const { return m_clock ? m_clock : WidgetClock::instance(); }
    void set_delay(double delay) { m_delay = delay; }
    double delay() const { return m_delay; }
    // Starts the wait unless it is pending already.
    void start_if_idle() { if (!m_id) start(); }
    // (Re)starts the wait from now.
    void start();
    void cancel();
    bool is_pending() const { return m_id != 0; }

private:
    QObject* m_context;
    std::function<void()> m_fn;
    double m_delay;
    WidgetClock* m_clock = nullptr;
    WidgetClock* m_armed_on = nullptr;
    int m_id = 0;
};

}  // namespace brimla::uix
