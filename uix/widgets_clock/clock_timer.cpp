/*
 * Builds a timer and a value animation on one-shot ClockTrigger calls. Neither has a periodic
 * source: the timer arms its trigger again on each repeat, and the animation arms its own after
 * each unfinished frame. The animation derives its value from the time elapsed on the trigger's
 * clock, so late frames do not slow it down.
 */
#include "uix/widgets_clock/clock_timer.h"

namespace brimla::uix {

ClockTimer::ClockTimer(QObject* parent) : QObject(parent), m_trigger(this, [this]() { fire(); }, 1.0) {}

void ClockTimer::set_interval(double seconds)
{
    if (m_interval == seconds)
        return;
    m_interval = seconds;
    m_trigger.set_delay(seconds);
    emit interval_changed();
}

void ClockTimer::set_repeat(bool repeat)
{
    if (m_repeat == repeat)
        return;
    m_repeat = repeat;
    emit repeat_changed();
}

// Starting the trigger drops a waiting call, so the full interval begins again. The signal is sent
// only if the timer was stopped before.
void ClockTimer::restart()
{
    const bool was = running();
    m_trigger.start();
    if (!was)
        emit running_changed();
}

void ClockTimer::start()
{
    if (!running())
        restart();
}

void ClockTimer::stop()
{
    if (!running())
        return;
    m_trigger.cancel();
    emit running_changed();
}

// Arms the next call before emitting, so a handler that calls stop() cancels it. In the reverse
// order the timer would start again after that stop.
void ClockTimer::fire()
{
    if (m_repeat)
        m_trigger.start();
    else
        emit running_changed();
    emit triggered();
}

ClockAnimation::ClockAnimation(QObject* parent) : QObject(parent), m_frame(this, [this]() { tick(); }, 1.0 / 60.0) {}

QEasingCurve ClockAnimation::easing_curve(const QString& name)
{
    if (name == QLatin1String("in_out_cubic"))
        return QEasingCurve(QEasingCurve::InOutCubic);
    if (name == QLatin1String("out_back"))
        return QEasingCurve(QEasingCurve::OutBack);
    if (name == QLatin1String("in_back"))
        return QEasingCurve(QEasingCurve::InBack);
    if (name == QLatin1String("out_quad"))
        return QEasingCurve(QEasingCurve::OutQuad);
    return QEasingCurve(QEasingCurve::Linear);
}

void ClockAnimation::set_current(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit value_changed();
}

// Stops first, so a waiting frame cannot overwrite the new value.
void ClockAnimation::set_value(double value)
{
    stop();
    set_current(value);
}

void ClockAnimation::animate_to(double to, double duration, const QString& easing)
{
    // Starts from the value shown now, so redirecting a running animation causes no jump.
    m_from = m_value;
    m_to = to;
    m_duration = duration;
    m_curve = easing_curve(easing);
    m_started = m_frame.clock()->now();
    if (!m_running) {
        m_running = true;
        emit running_changed();
    }
    // Without a duration, the end value and the finished signal arrive before this call returns.
    if (duration <= 0) {
        tick();
        return;
    }
    m_frame.start();
}

void ClockAnimation::stop()
{
    m_frame.cancel();
    if (m_running) {
        m_running = false;
        emit running_changed();
    }
}

void ClockAnimation::tick()
{
    const double elapsed = m_frame.clock()->now() - m_started;
    // The small tolerance absorbs rounding in summed clock steps. The end value is set directly,
    // so it is exact whatever the curve yields.
    if (m_duration <= 0 || elapsed >= m_duration - 1e-9) {
        set_current(m_to);
        m_running = false;
        emit running_changed();
        emit finished();
        return;
    }
    // From 10 to 20 over 0.5 s, a linear curve at 0.2 s gives 0.4 and so the value 14. The "back"
    // curves leave the 0 to 1 range on the way.
    const double p = m_curve.valueForProgress(elapsed / m_duration);
    set_current(m_from + (m_to - m_from) * p);
    m_frame.start();
}

}  // namespace brimla::uix
