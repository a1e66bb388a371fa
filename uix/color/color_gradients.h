#pragma once

#include "core/theme/color_scheme.h"

#include <array>
#include <optional>

namespace brimla {

// Colours are Rgba: four floats r, g, b, a from 0 to 1 (to_qcolor for drawing).

// Blue (0) through green (1/3) and yellow (2/3) to red (1), linear between the stops.
class HeatColorGradient {
public:
    explicit HeatColorGradient(double alpha = 1.0) : m_alpha(alpha) {}

    double alpha() const { return m_alpha; }
    Rgba get_color_value(double value) const;
    // Each channel times 255, the fraction cut off.
    std::array<int, 3> get_color_value_rgb(double value) const;
    std::array<int, 4> get_color_value_rgba(double value) const;

private:
    double m_alpha;
};

// Two colours, linear between them over 0..1.
class SimpleColorGradient {
public:
    using Rgb = std::array<double, 3>;
    // Without a minimum colour the minimum is the inverse of the maximum.
    explicit SimpleColorGradient(const Rgb& max_color = {1.0, 1.0, 1.0}, std::optional<Rgb> min_color = std::nullopt,
                                 double alpha = 1.0);

    void set_colors(const Rgb& max_color, std::optional<Rgb> min_color = std::nullopt,
                    std::optional<double> alpha = std::nullopt);
    const Rgb& max_color() const { return m_max; }
    const Rgb& min_color() const { return m_min; }
    Rgba get_color_value(double value) const;
    std::array<int, 3> get_color_value_rgb(double value) const;
    std::array<int, 4> get_color_value_rgba(double value) const;

private:
    Rgb m_max;
    Rgb m_min;
    double m_alpha;
};

// Green, yellow or red for a value or an alert level.
class ThreeStepColorGradient {
public:
    struct Options {
        double step_mid = 0.333;
        double step_high = 0.666;
        Rgba low_color{0.0, 0.9, 0.0, 1.0};
        Rgba mid_color{0.9, 0.9, 0.0, 1.0};
        Rgba high_color{0.9, 0.0, 0.0, 1.0};
    };
    ThreeStepColorGradient() : ThreeStepColorGradient(Options{}) {}
    explicit ThreeStepColorGradient(const Options& options);

    // Plain fields a user may change.
    double step_mid_threshold;
    double step_high_threshold;

    const Rgba& get_color_value(double value) const;
    const Rgba& get_color_for_alert_level(double alert_level) const;

private:
    Rgba m_low, m_mid, m_high;
};

} // namespace brimla
