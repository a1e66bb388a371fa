/*
 * Runs delayed callbacks on Qt timers or on time moved by hand, and builds triggers and animations
 * on the same schedule and cancel calls. Both clocks number callbacks from 1, which leaves 0 to
 * mean that nothing is pending. Repeating and animating rearm one callback at a time. Clocks are
 * held as plain pointers and destructors cancel through them, so a clock must outlive any object
 * with a callback pending on it.
 */
#include "core/timing/clock.h"
#include "core/util/checked_integer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {

// Not owned. Null makes default_clock() choose the system clock on its next call.
Clock* g_default_clock = nullptr;

constexpr double FRAME = 1.0 / 60.0;

} // namespace

Clock* Clock::default_clock()
{
    if (!g_default_clock) {
        static SystemClock system_clock;
        g_default_clock = &system_clock;
    }
    return g_default_clock;
}

void Clock::set_default_clock(Clock* clock) { g_default_clock = clock; }

// --- SystemClock ---------------------------------------------------------------------------

struct SystemClock::Impl {
    QElapsedTimer elapsed;
    Id next_id = 1;
    // Holds pending timers only: firing and cancel() both take the entry out, so the destructor
    // deletes just what is left.
    QHash<Id, QTimer*> timers;
};

SystemClock::SystemClock() : m_impl(std::make_unique<Impl>()) { m_impl->elapsed.start(); }

SystemClock::~SystemClock()
{
    for (QTimer* timer : std::as_const(m_impl->timers))
        delete timer;
}

double SystemClock::now() const { return double(m_impl->elapsed.nsecsElapsed()) / 1e9; }

Clock::Id SystemClock::schedule(double delay, QObject* context, std::function<void()> fn)
{
    const Id id = m_impl->next_id++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QPointer<QObject> guard(context);
    // The guard is null both for no context and for a destroyed one; this flag tells them apart,
    // and only the second suppresses the callback.
    const bool has_context = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, guard, has_context, fn = std::move(fn)]() {
        // The entry leaves the map before fn runs, so cancelling this id from within fn does
        // nothing. The timer is still emitting its signal here, hence deleteLater() and not
        // delete.
        QTimer* t = m_impl->timers.take(id);
        if (t)
            t->deleteLater();
        if (has_context && !guard)
            return;
        fn();
    });
    m_impl->timers.insert(id, timer);
    // Milliseconds within an int: no delay (NaN, negative) is 0, an endless one the longest.
    const double ms = delay * 1000.0;
    // A frame of 1/60 s is 16.67 ms and is started as 17; a delay under half a millisecond becomes
    // 0.
    timer->start(ms > 0 ? checked_integer<int>(std::round(ms)).value_or(std::numeric_limits<int>::max()) : 0);
    return id;
}

void SystemClock::cancel(Id id)
{
    if (QTimer* timer = m_impl->timers.take(id)) {
        // Stopped at once, because deleteLater() leaves the timer alive until the event loop gets
        // to it.
        timer->stop();
        timer->deleteLater();
    }
}

// --- ManualClock ---------------------------------------------------------------------------

Clock::Id ManualClock::schedule(double delay, QObject* context, std::function<void()> fn)
{
    const Id id = m_next_id++;
    // The due time is absolute. A negative delay counts as 0, so the callback runs on the next
    // advance(), even advance(0).
    m_pending.emplace(id, Pending{m_now + std::max(0.0, delay), QPointer<QObject>(context),
                                  context != nullptr, std::move(fn)});
    return id;
}

void ManualClock::cancel(Id id) { m_pending.erase(id); }

void ManualClock::advance(double seconds)
{
    const double end = m_now + seconds;
    // A small tolerance, so that steps of 0.05 s add up to the 0.25 s a test asks for.
    constexpr double eps = 1e-9;
    // The search restarts after each callback, since a callback may add or cancel entries. The
    // strict comparison lets the lowest id win a tie, so equal due times run in scheduling order.
    // A callback must not rearm itself endlessly without delay, or the loop never ends.
    for (;;) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->second.due <= end + eps && (next == m_pending.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == m_pending.end())
            break;
        Pending p = std::move(next->second);
        m_pending.erase(next);
        // The clock shows the due time while the callback runs, so rearming counts from there:
        // advance(1.0) from 0 runs a 0.4 s repeat at 0.4 and 0.8.
        m_now = std::max(m_now, p.due);
        if (p.has_context && !p.context)
            continue;
        p.fn();
    }
    // A callback due within the tolerance, or one that advanced the clock itself, may have moved
    // time past end; it must not go back.
    m_now = std::max(m_now, end);
}

void ManualClock::advance_in_steps(double seconds, double step)
{
    // The subtraction stops rounding error from adding an extra step. For 0.12 s in steps of 0.05
    // the quotient 2.4 gives three steps, the last cut to 0.02. The step must be above 0.
    const int n = int(std::ceil(seconds / step - 1e-9));
    for (int i = 0; i < n; ++i)
        advance(std::min(step, seconds - i * step));
}

// --- ClockTrigger --------------------------------------------------------------------------

ClockTrigger::ClockTrigger(double interval, bool repeat, QObject* parent, Clock* clock)
    : QObject(parent), m_clock(clock ? clock : Clock::default_clock()), m_interval(interval), m_repeat(repeat)
{
}

ClockTrigger::~ClockTrigger() { cancel(); }

void ClockTrigger::set_clock(Clock* clock)
{
    const bool was_pending = is_pending();
    // An id means something only to the clock that issued it, so cancel before switching. A
    // restart waits the full interval again.
    cancel();
    m_clock = clock ? clock : Clock::default_clock();
    if (was_pending)
        start();
}

void ClockTrigger::start()
{
    cancel();
    // The interval is read here, so set_interval() does not move a firing that is already pending.
    m_id = m_clock->schedule(m_interval, this, [this]() { fire(); });
}

void ClockTrigger::arm()
{
    if (!is_pending())
        start();
}

void ClockTrigger::cancel()
{
    if (m_id != 0) {
        m_clock->cancel(m_id);
        m_id = 0;
    }
}

void ClockTrigger::fire()
{
    // The id is spent, so it is cleared first. Rearming before the signal lets a slot end the
    // repetition with cancel().
    m_id = 0;
    if (m_repeat)
        start();
    emit triggered();
}

// --- ClockAnimation ------------------------------------------------------------------------

ClockAnimation::ClockAnimation(std::function<double()> read, std::function<void(double)> apply,
                               QObject* parent, Clock* clock)
    : QObject(parent), m_read(std::move(read)), m_apply(std::move(apply)),
      m_clock(clock ? clock : Clock::default_clock())
{
}

ClockAnimation::~ClockAnimation() { stop(); }

void ClockAnimation::start(double target, double duration)
{
    stop();
    // Reading the current value after stop() makes a new target continue from wherever an
    // interrupted run had got to; that run emits no finished().
    m_from = m_read();
    m_to = target;
    m_start = m_clock->now();
    m_duration = duration;
    // Applies the target and emits finished() before start() returns, and keeps a zero duration
    // out of the division in step().
    if (duration <= 0) {
        m_apply(target);
        emit finished();
        return;
    }
    m_id = m_clock->schedule(FRAME, this, [this]() { step(); });
}

void ClockAnimation::stop()
{
    if (m_id != 0) {
        m_clock->cancel(m_id);
        m_id = 0;
    }
}

void ClockAnimation::step()
{
    m_id = 0;
    // Progress comes from elapsed time, not from a step count, so a late step catches up: 0 to 10
    // over 0.5 s gives 2.5 at 0.125 s.
    const double t = std::clamp((m_clock->now() - m_start) / m_duration, 0.0, 1.0);
    const bool done = t >= 1.0 - 1e-9;
    m_apply(done ? m_to : m_from + (m_to - m_from) * t);
    if (done) {
        emit finished();
        return;
    }
    // The last wait is shortened to end on time: for 0.04 s, steps at 0.0167 and 0.0333 are
    // followed by a wait of 0.0067.
    m_id = m_clock->schedule(std::min(FRAME, m_start + m_duration - m_clock->now()), this, [this]() { step(); });
}

} // namespace brimla
