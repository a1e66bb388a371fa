/*
 * Turns left-button mouse events into press and release signals with a down state, in three
 * layers. The base holds a quick release back until a minimum down time has passed, using a clock
 * trigger. The middle layer decides at press time whether the event reaches the base, is swallowed
 * or is passed on, and a swallowed press keeps its moves and release away from the base as well.
 * The top layer hooks into the base's press to run a shrink animation followed by a restore.
 */
#include "uix/behaviors/button_behavior.h"

#include "core/timing/clock.h"

#include <QMouseEvent>

namespace brimla {

// The trigger is built from m_clock, so m_clock must stay declared before m_delayed_release in the
// class.
BetterButtonBehavior::BetterButtonBehavior(QQuickItem* parent)
    : QQuickItem(parent), m_clock(Clock::default_clock()),
      m_delayed_release(std::make_unique<ClockTrigger>(0.0, false, nullptr, m_clock))
{
    // A QQuickItem accepts no mouse buttons by default, so without this no press would arrive.
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(m_delayed_release.get(), &ClockTrigger::triggered, this, &BetterButtonBehavior::do_release);
}

BetterButtonBehavior::~BetterButtonBehavior() = default;

// Null selects the default clock. Switch between presses, because the held time subtracts a press
// time read from the clock in use at that moment.
void BetterButtonBehavior::set_clock(Clock* clock)
{
    m_clock = clock ? clock : Clock::default_clock();
    m_delayed_release->set_clock(m_clock);
}

void BetterButtonBehavior::set_min_state_time(double seconds)
{
    if (seconds == m_min_state_time)
        return;
    m_min_state_time = seconds;
    emit min_state_time_changed();
}

void BetterButtonBehavior::set_always_release(bool on)
{
    if (on == m_always_release)
        return;
    m_always_release = on;
    emit always_release_changed();
}

void BetterButtonBehavior::set_down(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    emit state_changed();
}

// Drops a release that is still waiting for the minimum down time; one already emitted is not
// affected.
void BetterButtonBehavior::cancel_event() { m_delayed_release->cancel(); }

void BetterButtonBehavior::button_press(QMouseEvent* event)
{
    m_grabbed = true;
    m_last_touch = event->position();
    emit last_touch_changed();
    m_press_time = m_clock->now();
    // The down state is set before the hook and the signal, so both already see the button as
    // down.
    set_down(true);
    on_press();
    emit press();
    event->accept();
}

void BetterButtonBehavior::button_release(QMouseEvent* event)
{
    if (!m_grabbed) {
        event->ignore();
        return;
    }
    m_grabbed = false;
    m_last_touch = event->position();
    emit last_touch_changed();
    // Letting go outside the item cancels the click: the button comes up without a release signal,
    // unless always_release is set.
    if (!contains(event->position()) && !m_always_release) {
        set_down(false);
        event->accept();
        return;
    }
    const double held = m_clock->now() - m_press_time;
    if (held < m_min_state_time) {
        // Waits only for the remainder: with a minimum of 0.2 s and a press held for 0.05 s, the
        // release comes 0.15 s later.
        m_delayed_release->set_interval(m_min_state_time - held);
        m_delayed_release->start();
    } else {
        do_release();
    }
    event->accept();
}

void BetterButtonBehavior::do_release()
{
    // Emitted before the state drops, so release handlers still find the button down.
    emit release();
    set_down(false);
}

void BetterButtonBehavior::mousePressEvent(QMouseEvent* event) { button_press(event); }

void BetterButtonBehavior::mouseMoveEvent(QMouseEvent* event) { event->setAccepted(m_grabbed); }

void BetterButtonBehavior::mouseReleaseEvent(QMouseEvent* event) { button_release(event); }

void BetterButtonBehavior::mouseUngrabEvent()
{
    // Losing the grab in mid-press brings the button up without a release signal. After an
    // ordinary release m_grabbed is already false, so a delayed release keeps its down state.
    if (m_grabbed) {
        m_grabbed = false;
        set_down(false);
    }
}

// --- DeactivableTouchBehavior ----------------------------------------------------------------

void DeactivableTouchBehavior::set_touch_behavior(const QString& behavior)
{
    if (behavior == m_touch_behavior)
        return;
    m_touch_behavior = behavior;
    emit touch_behavior_changed();
}

// Positions outside the item get normal handling whatever the setting. Inside, any string other
// than "process" or "grab" means Ignore.
DeactivableTouchBehavior::Policy DeactivableTouchBehavior::policy_at(const QPointF& pos) const
{
    if (!contains(pos) || m_touch_behavior == QLatin1String("process"))
        return Policy::Process;
    if (m_touch_behavior == QLatin1String("grab"))
        return Policy::Grab;
    return Policy::Ignore;
}

void DeactivableTouchBehavior::mousePressEvent(QMouseEvent* event)
{
    // Cleared on each press, so a swallowed press whose release never arrived cannot affect the
    // next one.
    m_swallowing = false;
    switch (policy_at(event->position())) {
    case Policy::Grab:
        // Accepting makes this item the grabber, so the button stays inactive while items beneath
        // it get nothing either.
        m_swallowing = true;
        event->accept();
        return;
    case Policy::Ignore:
        event->ignore();
        return;
    case Policy::Process:
        BetterButtonBehavior::mousePressEvent(event);
    }
}

void DeactivableTouchBehavior::mouseMoveEvent(QMouseEvent* event)
{
    if (m_swallowing) {
        event->accept();
        return;
    }
    BetterButtonBehavior::mouseMoveEvent(event);
}

void DeactivableTouchBehavior::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_swallowing) {
        m_swallowing = false;
        event->accept();
        return;
    }
    BetterButtonBehavior::mouseReleaseEvent(event);
}

// --- PulseButtonBehaviorBase -----------------------------------------------------------------

PulseButtonBehaviorBase::PulseButtonBehaviorBase(QQuickItem* parent) : DeactivableTouchBehavior(parent)
{
    set_min_state_time(MIN_STATE_TIME);
    auto read = [this]() { return m_scale; };
    auto apply = [this](double v) { set_scale_value(v); };
    m_shrink = std::make_unique<ClockAnimation>(read, apply, nullptr, clock());
    m_restore = std::make_unique<ClockAnimation>(read, apply, nullptr, clock());
    // Chains the two halves of the pulse: the way back to 1.0 starts only when the shrink has
    // finished.
    connect(m_shrink.get(), &ClockAnimation::finished, this,
            [this]() { m_restore->start(1.0, PULSE_DURATION); });
}

PulseButtonBehaviorBase::~PulseButtonBehaviorBase() = default;

void PulseButtonBehaviorBase::set_scale_value(double v)
{
    // Skipping equal values avoids change signals for animation steps that move nothing.
    if (v == m_scale)
        return;
    m_scale = v;
    emit scale_value_changed();
}

void PulseButtonBehaviorBase::on_press()
{
    // Both animations write m_scale, so a restore left from the previous press must stop before
    // the shrink starts.
    m_restore->stop();
    m_shrink->start(PULSE_SCALE, PULSE_DURATION);
}

} // namespace brimla
