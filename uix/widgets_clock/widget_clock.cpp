/*
 * Provides the time and delayed calls behind timers and animations, either from Qt's timers or
 * from a clock moved by hand. A call is known by its id until it runs or is cancelled, and both
 * clocks forget the id before running the function. ClockTrigger sits on top and keeps at most one
 * call waiting.
 */
#include "uix/widgets_clock/widget_clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <unordered_map>

namespace brimla::uix {

namespace {
WidgetClock* g_clock = nullptr;
}

WidgetClock* WidgetClock::instance()
{
    if (!g_clock) {
        static SystemWidgetClock system_clock;
        return &system_clock;
    }
    return g_clock;
}

// Stores the pointer without owning it, so the clock must outlive its use here. Null brings back
// the system clock.
void WidgetClock::set_instance(WidgetClock* clock)
{
    g_clock = clock;
}

struct SystemWidgetClock::Impl
{
    QElapsedTimer elapsed;
    int next_id = 1;
    // A timer is a child of its context and may die with it; the guarded pointer then reads null.
    std::unordered_map<int, QPointer<QTimer>> timers;
};

SystemWidgetClock::SystemWidgetClock() : m_impl(new Impl)
{
    m_impl->elapsed.start();
}

SystemWidgetClock::~SystemWidgetClock()
{
    delete m_impl;
}

double SystemWidgetClock::now() const
{
    return static_cast<double>(m_impl->elapsed.nsecsElapsed()) / 1e9;
}

int SystemWidgetClock::call_later(double delay, QObject* context, std::function<void()> fn)
{
    const int id = m_impl->next_id++;
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)]() {
        m_impl->timers.erase(id);
        // Deletion is deferred because this code runs inside the timer's own signal.
        timer->deleteLater();
        fn();
    });
    m_impl->timers.emplace(id, timer);
    // Rounds to whole milliseconds: a delay of 1/60 s becomes 17 ms, and a negative one becomes 0.
    timer->start(static_cast<int>(std::lround(std::max(0.0, delay) * 1000.0)));
    return id;
}

void SystemWidgetClock::cancel(int id)
{
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end())
        return;
    if (it->second) {
        it->second->stop();
        it->second->deleteLater();
    }
    m_impl->timers.erase(it);
}

int ManualWidgetClock::call_later(double delay, QObject* context, std::function<void()> fn)
{
    const int id = m_next_id++;
    // Notes whether a context was given, so that run_due can tell a destroyed context from none at
    // all.
    m_calls.emplace(id, Call{m_now + std::max(0.0, delay), context, context != nullptr, std::move(fn)});
    return id;
}

void ManualWidgetClock::cancel(int id)
{
    m_calls.erase(id);
}

void ManualWidgetClock::run_due()
{
    for (;;) {
        // Earliest due call first; ties in the order they were scheduled.
        auto best = m_calls.end();
        for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
            if (it->second.due <= m_now + 1e-9 && (best == m_calls.end() || it->second.due < best->second.due))
                best = it;
        }
        if (best == m_calls.end())
            return;
        // Taken out of the map before it runs, since the function may schedule or cancel calls.
        // The search then starts afresh, so a new call already due runs in this same pass.
        Call call = std::move(best->second);
        m_calls.erase(best);
        if (call.has_context && !call.context)
            continue;
        call.fn();
    }
}

// Moves in steps so that chained calls see intermediate times: 0.05 s in steps of 0.02 stops at
// 0.02, 0.04 and 0.05. The step must be positive for the loop to end.
void ManualWidgetClock::advance(double seconds, double step)
{
    const double end = m_now + seconds;
    run_due();
    while (m_now < end - 1e-12) {
        m_now = std::min(end, m_now + step);
        run_due();
    }
}

void ClockTrigger::start()
{
    cancel();
    m_armed_on = clock();
    m_id = m_armed_on->call_later(m_delay, m_context, [this]() {
        // Cleared before the function runs, so it can call start() again and the new id survives.
        m_id = 0;
        m_armed_on = nullptr;
        m_fn();
    });
}

void ClockTrigger::cancel()
{
    // Goes to the clock that issued the id, as another clock may use the same number for a
    // different call.
    if (m_id && m_armed_on)
        m_armed_on->cancel(m_id);
    m_id = 0;
    m_armed_on = nullptr;
}

}  // namespace brimla::uix
