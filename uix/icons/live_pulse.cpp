#include "uix/icons/live_pulse.h"

#include <QQmlEngine>
#include <cmath>

namespace brimla::uix {

LivePulse::LivePulse() : m_step(STEP, true)
{
    connect(&m_step, &brimla::ClockTrigger::triggered, this, &LivePulse::tick);
    m_started = m_step.clock()->now();
    m_step.start();
}

LivePulse* LivePulse::instance()
{
    static LivePulse* pulse = new LivePulse;  // lives as long as the application
    return pulse;
}

LivePulse* LivePulse::create(QQmlEngine*, QJSEngine*)
{
    LivePulse* pulse = instance();
    QQmlEngine::setObjectOwnership(pulse, QQmlEngine::CppOwnership);
    return pulse;
}

double LivePulse::opacity_at(double elapsed)
{
    const double t = std::fmod(std::max(0.0, elapsed), FADE_OUT + FADE_IN);
    if (t < FADE_OUT)
        return 1.0 - (1.0 - LOW) * (t / FADE_OUT);
    return LOW + (1.0 - LOW) * ((t - FADE_OUT) / FADE_IN);
}

void LivePulse::tick()
{
    const double value = opacity_at(m_step.clock()->now() - m_started);
    if (value == m_opacity)
        return;
    m_opacity = value;
    emit opacity_changed();
}

}  // namespace brimla::uix
