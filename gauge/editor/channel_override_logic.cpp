/*
 * Keeps a channel's overrides (range, precision and colour) as members for display and writes each
 * edit into the override map. initialize must run first, because the edit methods do nothing until
 * it has filled the gaps with defaults. Range and precision edits pass through the apply methods,
 * which also refresh the step and then emit override_values_updated. The colour check box instead
 * starts a clock-driven animation of the colour block's level between 0 and 1.
 */
#include "gauge/editor/channel_override_logic.h"

#include "core/timing/clock.h"
#include "gauge/editor/gauge_config_map.h"

#include <QEasingCurve>

#include <cmath>

namespace brimla {

namespace {

// Sets only how often the animation is redrawn; its progress is read from the clock, so late ticks
// do not lengthen it.
constexpr double FRAME = 1.0 / 60.0;

std::optional<double> finite_number(const QVariant &value)
{
    if (!is_json_number(value) || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

// Accepts exactly four finite numbers and nothing else; their range is not checked.
std::optional<QVariantList> colour_of(const QVariant &value)
{
    const QVariantList items = to_plain(value).toList();
    if (items.size() != 4)
        return std::nullopt;
    for (const QVariant &item : items)
        if (!finite_number(item))
            return std::nullopt;
    return items;
}

} // namespace

// The trigger is built from m_clock, so m_clock has to be declared before m_frame in the class. It
// repeats until cancelled and has no callback, reporting through its signal instead.
ChannelOverrideLogic::ChannelOverrideLogic(QQuickItem *parent)
    : QQuickItem(parent), m_clock(Clock::default_clock()),
      m_frame(std::make_unique<ClockTrigger>(FRAME, true, nullptr, m_clock))
{
    connect(m_frame.get(), &ClockTrigger::triggered, this, &ChannelOverrideLogic::step_color_block);
}

ChannelOverrideLogic::~ChannelOverrideLogic() = default;

QString ChannelOverrideLogic::orientation_for(double window_width)
{
    return window_width <= VERTICAL_MAX_WIDTH ? QStringLiteral("vertical") : QStringLiteral("horizontal");
}

// Takes a hundredth of the range and lowers it to 1000, 100 or 10 once it reaches that size,
// testing the largest first: -1000 to 1000 gives 20, hence 10. Values from 1 up to 10 stay as they
// are. An empty range gives 1, and so does a fraction at precision 0: 0 to 50 steps by 0.5 at
// precision 2 but by 1 at precision 0.
double ChannelOverrideLogic::compute_step(double min, double max, int precision)
{
    double step = (max - min) / 100.0;
    if (step >= 1000)
        step = 1000;
    else if (step >= 100)
        step = 100;
    else if (step >= 10)
        step = 10;
    if (step == 0 || (step < 1 && precision == 0))
        step = 1;
    return step;
}

void ChannelOverrideLogic::initialize(double min, double max, int precision, const QVariant &config)
{
    const auto map = as_config_map(config);
    initialize(min, max, precision, map ? *map : ConfigMap());
}

void ChannelOverrideLogic::initialize(double min, double max, int precision, const ConfigMap &config)
{
    namespace keys = gauge_config_map;
    m_config = config;
    ConfigMap map = config;

    // Each key falls back on its own, so a map holding just a valid maximum keeps it and takes the
    // other values from the arguments and defaults.
    const auto stored_min = finite_number(map.value(keys::MIN_VALUE));
    if (!stored_min)
        map.set_value(keys::MIN_VALUE, min);
    const auto stored_max = finite_number(map.value(keys::MAX_VALUE));
    if (!stored_max)
        map.set_value(keys::MAX_VALUE, max);
    const auto stored_precision = finite_number(map.value(keys::PRECISION));
    if (!stored_precision)
        map.set_value(keys::PRECISION, qint64(precision));
    const QVariant stored_auto = map.value(keys::AUTOSELECT_COLOR);
    // Only a real boolean counts as stored; a number such as 0 is replaced by true.
    if (stored_auto.typeId() != QMetaType::Bool)
        map.set_value(keys::AUTOSELECT_COLOR, true);
    const auto stored_colour = colour_of(map.value(keys::BASE_COLOR));
    if (!stored_colour) {
        QVariantList white;
        for (double c : DEFAULT_GAUGE_COLOR)
            white << c;
        map.set_value(keys::BASE_COLOR, white);
    }

    m_min_value = map.value(keys::MIN_VALUE).toDouble();
    m_max_value = map.value(keys::MAX_VALUE).toDouble();
    m_precision = std::round(map.value(keys::PRECISION).toDouble());
    m_autoselect_color = map.value(keys::AUTOSELECT_COLOR).toBool();
    m_base_color = to_plain(map.value(keys::BASE_COLOR)).toList();
    m_initialized = true;
    // Signals start after all the members are set, so a listener to the first one does not see a
    // mix of old and new values.
    emit config_changed();
    emit min_value_changed();
    emit max_value_changed();
    emit precision_changed();
    emit autoselect_color_changed();
    emit base_color_changed();
    recompute_step();
    // The colour block follows the check box at once.
    m_frame->cancel();
    // The running animation is cancelled first; otherwise its next tick would overwrite this
    // level.
    m_color_block_level = autoselect_on() ? 0 : 1;
    emit color_block_level_changed();
}

QVariant ChannelOverrideLogic::config_variant() const
{
    return m_initialized ? QVariant::fromValue(m_config) : QVariant();
}

// Updates member and map together, without checks; callers test the value and refresh the step.
void ChannelOverrideLogic::set_min(double value)
{
    m_min_value = value;
    m_config.set_value(gauge_config_map::MIN_VALUE, value);
    emit min_value_changed();
}

void ChannelOverrideLogic::set_max(double value)
{
    m_max_value = value;
    m_config.set_value(gauge_config_map::MAX_VALUE, value);
    emit max_value_changed();
}

void ChannelOverrideLogic::apply_min_value(double value)
{
    if (!m_initialized || !std::isfinite(value))
        return;
    // A minimum at or above the maximum pushes the maximum along: with 0 to 100, applying 120
    // gives 120 to 120 and a step of 1. The maximum moves first, so listeners do not see the
    // minimum above it.
    if (value >= m_max_value)
        set_max(value);
    set_min(value);
    recompute_step();
    emit override_values_updated();
}

void ChannelOverrideLogic::apply_max_value(double value)
{
    if (!m_initialized || !std::isfinite(value))
        return;
    // The mirror case: with 0 to 100, applying -5 moves the minimum to -5 before the maximum
    // follows.
    if (value <= m_min_value)
        set_min(value);
    set_max(value);
    recompute_step();
    emit override_values_updated();
}

void ChannelOverrideLogic::apply_precision(double value)
{
    if (!m_initialized || !std::isfinite(value))
        return;
    // Rounds before limiting, so 2.5 becomes 3 and 7.4 becomes 6.
    const double whole = std::clamp(std::round(value), 0.0, 6.0);
    m_precision = whole;
    m_config.set_value(gauge_config_map::PRECISION, qint64(whole));
    emit precision_changed();
    recompute_step();
    emit override_values_updated();
}

void ChannelOverrideLogic::recompute_step()
{
    const double step = compute_step(m_min_value, m_max_value, int(m_precision));
    if (step == m_step_value)
        return;
    m_step_value = step;
    emit step_value_changed();
}

void ChannelOverrideLogic::use_defaults()
{
    if (use_defaults_callback)
        use_defaults_callback();
}

void ChannelOverrideLogic::set_autoselect_color(const QVariant &on)
{
    if (!m_initialized)
        return;
    // Null counts as on, matching the default used by initialize.
    const bool value = is_json_null(on) || on.toBool();
    if (m_autoselect_color.typeId() == QMetaType::Bool && m_autoselect_color.toBool() == value)
        return;
    m_autoselect_color = value;
    m_config.set_value(gauge_config_map::AUTOSELECT_COLOR, value);
    emit autoselect_color_changed();
    // animate_color_block reads the check box when it runs, so after quick toggles the block heads
    // for the latest state.
    m_clock->schedule(0, this, [this] { animate_color_block(); });
}

void ChannelOverrideLogic::set_base_color(const QVariantList &color)
{
    const auto colour = colour_of(color);
    if (!colour || !m_initialized || *colour == m_base_color)
        return;
    m_base_color = *colour;
    m_config.set_value(gauge_config_map::BASE_COLOR, *colour);
    emit base_color_changed();
}

void ChannelOverrideLogic::set_enable_color(bool on)
{
    if (m_enable_color == on)
        return;
    m_enable_color = on;
    emit enable_color_changed();
}

void ChannelOverrideLogic::set_enable_precision(bool on)
{
    if (m_enable_precision == on)
        return;
    m_enable_precision = on;
    emit enable_precision_changed();
}

void ChannelOverrideLogic::set_window_width(double width)
{
    if (m_window_width == width)
        return;
    const QString before = orientation();
    m_window_width = width;
    emit window_width_changed();
    // Reported only when the width crosses the limit, sparing the layout a change on each resize.
    if (orientation() != before)
        emit orientation_changed();
}

void ChannelOverrideLogic::animate_color_block()
{
    if (!m_enable_color)
        return;
    // Starting from the current level avoids a jump when the box is toggled midway: a block at 0.4
    // on its way to 1 turns back from 0.4 to 0.
    m_animation_from = m_color_block_level;
    m_animation_to = autoselect_on() ? 0 : 1;
    m_animation_start = m_clock->now();
    m_frame->start();
}

void ChannelOverrideLogic::step_color_block()
{
    static const QEasingCurve curve(QEasingCurve::InOutCirc);
    // The clamp makes a late tick land on the target exactly, since the curve yields 1 at progress
    // 1. That last level is announced before the trigger is cancelled.
    const double t = std::clamp((m_clock->now() - m_animation_start) / ANIMATION_DURATION, 0.0, 1.0);
    m_color_block_level = m_animation_from + (m_animation_to - m_animation_from) * curve.valueForProgress(t);
    emit color_block_level_changed();
    if (t >= 1.0)
        m_frame->cancel();
}

} // namespace brimla
