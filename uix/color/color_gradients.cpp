/*
 * Maps a number to a colour in three ways: along four fixed stops, along a line between two chosen
 * colours, or by picking one of three colours at thresholds. In the two interpolating classes the
 * integer getters call get_color_value first and only scale its result, so range handling lives in
 * that one method. Alpha takes no part in the interpolation and comes straight from the object.
 */
#include "uix/color/color_gradients.h"

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {

// Stop k is the colour at value k/3. The first and last rows are repeated as literals in the early
// returns of get_color_value, so change them together.
constexpr std::array<std::array<double, 3>, 4> HEAT_STOPS{{{0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};

std::array<int, 3> to_rgb(const Rgba& c)
{
    return {int(c[0] * 255), int(c[1] * 255), int(c[2] * 255)};
}

std::array<int, 4> to_rgba(const Rgba& c)
{
    return {int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), int(c[3] * 255)};
}

} // namespace

Rgba HeatColorGradient::get_color_value(double value) const
{
    // Not a number: the lowest stop.
    if (!(value > 0))
        return {0, 0, 1, m_alpha};
    if (value >= 1)
        return {1, 0, 0, m_alpha};
    // Three segments join the four stops. For 0.5, scaled is 1.5, lower is 1 and fraction is 0.5,
    // halfway from green to yellow: (0.5, 1, 0).
    const double scaled = value * 3.0;
    const int lower = int(scaled);
    const double fraction = scaled - lower;
    const auto& lo = HEAT_STOPS[size_t(lower)];
    const auto& hi = HEAT_STOPS[size_t(std::min(lower + 1, 3))];
    return {lo[0] + (hi[0] - lo[0]) * fraction, lo[1] + (hi[1] - lo[1]) * fraction,
            lo[2] + (hi[2] - lo[2]) * fraction, m_alpha};
}

std::array<int, 3> HeatColorGradient::get_color_value_rgb(double value) const { return to_rgb(get_color_value(value)); }

std::array<int, 4> HeatColorGradient::get_color_value_rgba(double value) const
{
    return to_rgba(get_color_value(value));
}

SimpleColorGradient::SimpleColorGradient(const Rgb& max_color, std::optional<Rgb> min_color, double alpha)
    : m_alpha(alpha)
{
    set_colors(max_color, min_color);
}

void SimpleColorGradient::set_colors(const Rgb& max_color, std::optional<Rgb> min_color, std::optional<double> alpha)
{
    m_max = max_color;
    // A maximum of (1, 0.25, 0) alone gives the minimum (0, 0.75, 1).
    m_min = min_color ? *min_color : Rgb{1.0 - max_color[0], 1.0 - max_color[1], 1.0 - max_color[2]};
    if (alpha)
        m_alpha = *alpha;
}

Rgba SimpleColorGradient::get_color_value(double value) const
{
    const double v = std::clamp(value, 0.0, 1.0);
    return {m_min[0] + (m_max[0] - m_min[0]) * v, m_min[1] + (m_max[1] - m_min[1]) * v,
            m_min[2] + (m_max[2] - m_min[2]) * v, m_alpha};
}

std::array<int, 3> SimpleColorGradient::get_color_value_rgb(double value) const
{
    return to_rgb(get_color_value(value));
}

std::array<int, 4> SimpleColorGradient::get_color_value_rgba(double value) const
{
    return to_rgba(get_color_value(value));
}

ThreeStepColorGradient::ThreeStepColorGradient(const Options& o)
    : step_mid_threshold(o.step_mid), step_high_threshold(o.step_high), m_low(o.low_color), m_mid(o.mid_color),
      m_high(o.high_color)
{
}

const Rgba& ThreeStepColorGradient::get_color_value(double value) const
{
    // A value equal to a threshold belongs to the step above it: 0.333 with the default options is
    // already the middle colour.
    if (value < step_mid_threshold)
        return m_low;
    if (value < step_high_threshold)
        return m_mid;
    return m_high;
}

const Rgba& ThreeStepColorGradient::get_color_for_alert_level(double alert_level) const
{
    // Here the bounds belong to the lower step, unlike in get_color_value: level 1 is low, 2 is
    // middle, 2.5 is high.
    if (alert_level <= 1)
        return m_low;
    if (alert_level <= 2)
        return m_mid;
    return m_high;
}

} // namespace brimla
