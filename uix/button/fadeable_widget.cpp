/*
 * Moves the alpha of fade_color in small timed steps, up, down or back and forth. fade and
 * brighten choose the direction, read the starting alpha from the colour and arm m_step; fade_step
 * then moves one step, writes the colour and arms the next. The chain ends when a step does not
 * arm the trigger again, either at the target without pulsing or because the item is disabled.
 */
#include "uix/button/fadeable_widget.h"

#include "core/timing/clock.h"

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {
// Keeps sums of 0.05 steps exact enough that 0.95 + 0.05 reaches 1.0 in one step.
double tidy(double v) { return std::round(v * 1e6) / 1e6; }
} // namespace

FadeableWidget::FadeableWidget(QQuickItem* parent)
    : BetterButtonBehavior(parent), m_step(std::make_unique<ClockTrigger>(FADE_INTERVAL, false, nullptr, clock())),
      m_fade_back(std::make_unique<ClockTrigger>(FADE_DELAY, false, nullptr, clock()))
{
    connect(m_step.get(), &ClockTrigger::triggered, this, &FadeableWidget::fade_step);
    connect(m_fade_back.get(), &ClockTrigger::triggered, this, [this]() { fade(); });
    connect(this, &QQuickItem::enabledChanged, this, &FadeableWidget::on_disabled);
}

FadeableWidget::~FadeableWidget() = default;

void FadeableWidget::set_fade_color(const QColor& color)
{
    if (color == m_fade_color)
        return;
    m_fade_color = color;
    emit fade_color_changed();
}

void FadeableWidget::set_faded_alpha(double alpha)
{
    if (alpha == m_faded_alpha)
        return;
    m_faded_alpha = alpha;
    emit faded_alpha_changed();
}

void FadeableWidget::set_bright_alpha(double alpha)
{
    if (alpha == m_bright_alpha)
        return;
    m_bright_alpha = alpha;
    emit bright_alpha_changed();
}

void FadeableWidget::set_pulsing(bool on)
{
    if (on == m_pulsing)
        return;
    m_pulsing = on;
    // While the item is disabled only the flag is stored; on_disabled starts the pulse once the
    // item is enabled.
    emit pulsing_changed();
    // Switched off, the running transition runs to its end and stops there.
    if (on && isEnabled())
        brighten();
}

void FadeableWidget::set_current_alpha(double alpha)
{
    alpha = tidy(alpha);
    if (alpha == m_current_alpha)
        return;
    m_current_alpha = alpha;
    emit current_alpha_changed();
}

// QColor keeps alpha in 16 bits, so 0.35 reads back as about 0.349996; rounding to four places
// restores 0.35 and keeps the error from building up.
double FadeableWidget::color_alpha() const { return std::round(m_fade_color.alphaF() * 1e4) / 1e4; }

void FadeableWidget::on_disabled()
{
    // Runs on both changes of the enabled state. Disabling needs nothing, as fade_step stops by
    // itself.
    if (isEnabled() && m_pulsing)
        brighten();
}

void FadeableWidget::fade()
{
    m_brighten_mode = false;
    set_current_alpha(color_alpha());
    m_step->arm();
}

void FadeableWidget::brighten()
{
    m_brighten_mode = true;
    set_current_alpha(color_alpha());
    m_step->arm();
    // From alpha 0 to 1.0 takes 20 steps of 0.05 s, about one second, so with the default limits
    // the bright state holds for some four seconds before the fade.
    m_fade_back->arm();
}

void FadeableWidget::fade_step()
{
    if (!isEnabled())
        return;
    if (m_brighten_mode) {
        if (m_current_alpha < m_bright_alpha) {
            // The limit caps the last step: 0.95 with a bright alpha of 0.97 goes to 0.97, not
            // 1.0.
            set_current_alpha(std::min(m_current_alpha + FADE_STEP, m_bright_alpha));
            m_step->arm();
        } else if (m_pulsing) {
            m_brighten_mode = false;
            m_step->arm();
        }
    }
    // A separate test rather than an else, so a pulse that turns at the top starts down in the
    // same call, from 1.0 to 0.95. At the bottom the turn only flips the mode, and the alpha rests
    // at 0.1 for one step before rising.
    if (!m_brighten_mode) {
        if (m_current_alpha > m_faded_alpha) {
            set_current_alpha(std::max(m_current_alpha - FADE_STEP, m_faded_alpha));
            m_step->arm();
        } else if (m_pulsing) {
            m_brighten_mode = true;
            m_step->arm();
        }
    }
    QColor c = m_fade_color;
    c.setAlphaF(float(m_current_alpha));
    set_fade_color(c);
}

} // namespace brimla
