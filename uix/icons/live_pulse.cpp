#include "uix/icons/live_pulse.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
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

void LivePulse::watch(QQuickItem* indicator)
{
    if (indicator && !m_indicators.contains(indicator))
        m_indicators.append(indicator);
}

bool LivePulse::any_on_screen()
{
    m_indicators.removeIf([](const QPointer<QQuickItem>& item) { return item.isNull(); });
    for (QQuickItem* item : std::as_const(m_indicators)) {
        QQuickWindow* window = item->window();
        if (!window || !window->isVisible() || !item->isVisible() || !item->isEnabled())
            continue;
        const QRectF area(0, 0, window->width(), window->height());
        if (item->mapRectToScene(item->boundingRect()).intersects(area))
            return true;
    }
    return false;
}

void LivePulse::tick()
{
    // A new opacity marks every indicator dirty and so asks its window for a frame, even when
    // the indicator lies on a page swiped aside; only one that can be seen is worth a frame.
    // The blink keeps its phase meanwhile, as it is read from the clock.
    if (!any_on_screen())
        return;
    const double value = opacity_at(m_step.clock()->now() - m_started);
    if (value == m_opacity)
        return;
    m_opacity = value;
    emit opacity_changed();
}

}  // namespace brimla::uix
