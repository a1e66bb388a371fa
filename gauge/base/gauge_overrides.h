#pragma once

#include "core/theme/color_scheme.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <optional>

namespace brimla {

// The effective display settings of one channel in one gauge: the channel column's own range
// and precision, overridden by the entry of the channel under "overrides" in one section of the
// gauge configuration (see BaseGauge::select_overrides). A value: made anew for each look-up,
// nothing is written back into the configuration.
struct GaugeOverrides
{
    Q_GADGET
    Q_PROPERTY(double minval MEMBER minval)
    Q_PROPERTY(double maxval MEMBER maxval)
    Q_PROPERTY(int precision MEMBER precision)
    Q_PROPERTY(bool autoselect_color MEMBER autoselect_color)
    Q_PROPERTY(QVariant base_color READ base_color_variant)
    Q_PROPERTY(bool is_plus_minus_gauge READ is_plus_minus_gauge)
    Q_PROPERTY(double minmax_range READ minmax_range)

public:
    static constexpr double VERY_SMALL_NUMBER = 1e-09;

    double minval = 0;
    double maxval = 100;
    int precision = 0;
    bool autoselect_color = true;
    std::optional<Rgba> base_color; // four floats r, g, b, a

    // The range crosses zero: minval < 0 < maxval.
    bool is_plus_minus_gauge() const { return minval < 0 && maxval > 0; }
    // maxval - minval, never less than VERY_SMALL_NUMBER (a range with min equal to max is not 0).
    double minmax_range() const { return qMax(VERY_SMALL_NUMBER, maxval - minval); }

    // The colour as a list of four numbers for QML; nothing when none.
    QVariant base_color_variant() const
    {
        return base_color ? QVariant::fromValue(*base_color) : QVariant();
    }

    bool operator==(const GaugeOverrides &) const = default;
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::GaugeOverrides)
