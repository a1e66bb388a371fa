/*
 * Wraps ClockTrigger, the toolkit clock's trigger, into a timer and an animation usable from QML.
 * ClockTimer keeps no running flag of its own: its running state is the trigger's pending state,
 * so the methods that change it emit the signal themselves. EasedAnimation re-arms a one-shot
 * trigger from tick() and computes its value from the clock time since the start, not from a count
 * of ticks, so late frames don't stretch the animation.
 */
#include "uix/timing/clock_timer.h"

namespace brimla::uix {

ClockTimer::ClockTimer(QObject* parent) : QObject(parent), m_trigger(1.0, false, this)
{
    connect(&m_trigger, &brimla::ClockTrigger::triggered, this, &ClockTimer::fire);
}

void ClockTimer::set_interval(double seconds)
{
    if (m_trigger.interval() == seconds)
        return;
    m_trigger.set_interval(seconds);
    emit interval_changed();
}

void ClockTimer::set_repeat(bool repeat)
{
    if (m_repeat == repeat)
        return;
    m_repeat = repeat;
    emit repeat_changed();
}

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

void ClockTimer::fire()
{
    // A repeating timer is armed again before triggered() goes out, so a handler that calls stop()
    // cancels the next shot.
    if (m_repeat)
        m_trigger.start();
    else
        emit running_changed();
    emit triggered();
}

EasedAnimation::EasedAnimation(QObject* parent) : QObject(parent), m_frame(FRAME, false, this)
{
    connect(&m_frame, &brimla::ClockTrigger::triggered, this, &EasedAnimation::tick);
}

QEasingCurve EasedAnimation::easing_curve(const QString& name)
{
    if (name == QLatin1String("in_out_cubic"))
        return QEasingCurve(QEasingCurve::InOutCubic);
    if (name == QLatin1String("out_back"))
        return QEasingCurve(QEasingCurve::OutBack);
    if (name == QLatin1String("in_back"))
        return QEasingCurve(QEasingCurve::InBack);
    if (name == QLatin1String("out_cubic"))
        return QEasingCurve(QEasingCurve::OutCubic);
    if (name == QLatin1String("out_quad"))
        return QEasingCurve(QEasingCurve::OutQuad);
    if (name == QLatin1String("in_out_expo"))
        return QEasingCurve(QEasingCurve::InOutExpo);
    return QEasingCurve(QEasingCurve::Linear);
}

void EasedAnimation::set_current(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit value_changed();
}

void EasedAnimation::set_running(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit running_changed();
}

void EasedAnimation::set_value(double value)
{
    stop();
    set_current(value);
}

void EasedAnimation::animate_to(double to, double duration, const QString& easing)
{
    // Starting from the current value lets a new target take over in mid-animation without a jump.
    m_from = m_value;
    m_to = to;
    m_duration = duration;
    m_curve = easing_curve(easing);
    m_started = m_frame.clock()->now();
    set_running(true);
    m_frame.set_interval(FRAME);
    if (duration <= 0) {
        tick();
        return;
    }
    m_frame.start();
}

void EasedAnimation::stop()
{
    m_frame.cancel();
    set_running(false);
}

void EasedAnimation::tick()
{
    const double elapsed = m_frame.clock()->now() - m_started;
    if (m_duration <= 0 || elapsed >= m_duration - 1e-9) {
        set_current(m_to);
        set_running(false);
        // Sent last, when value and running are already final, so a handler can start the next
        // animation from here.
        emit finished();
        return;
    }
    set_current(m_from + (m_to - m_from) * m_curve.valueForProgress(elapsed / m_duration));
    // The last wait is cut to the time left: with a duration of 0.04 s, ticks fall near 0.0167 and
    // 0.0333, then at 0.04 instead of 0.05.
    m_frame.set_interval(std::min(FRAME, m_started + m_duration - m_frame.clock()->now()));
    m_frame.start();
}

}  // namespace brimla::uix
