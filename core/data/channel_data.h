#pragma once

#include "core/data/sample_buffer.h"
#include "core/sources/source_ref.h"

#include <QMetaType>
#include <QString>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace brimla {

// One sample of a channel: a number, or a (latitude, longitude) pair for a
// position channel. An empty sample ("nothing") holds NaN in `value`.
struct ChannelValue
{
    double value = std::numeric_limits<double>::quiet_NaN(); // the number, or the latitude
    double longitude = std::numeric_limits<double>::quiet_NaN(); // only for position samples

    constexpr ChannelValue() = default;
    constexpr ChannelValue(double v) : value(v) {} // implicit: a number is a sample
    constexpr ChannelValue(double latitude, double lon) : value(latitude), longitude(lon) {}

    static constexpr ChannelValue empty_value() { return ChannelValue(); }

    bool is_empty() const { return std::isnan(value); }
    bool is_position() const { return !std::isnan(longitude); }
    double latitude() const { return value; }

    bool operator==(const ChannelValue &o) const
    {
        const bool same_value = value == o.value || (std::isnan(value) && std::isnan(o.value));
        const bool same_lon = longitude == o.longitude || (std::isnan(longitude) && std::isnan(o.longitude));
        return same_value && same_lon;
    }

    QString to_string() const;
};

// One channel's column of samples of one lap. Columns are shared by reference
// (`ChannelDataPtr`) between the lap data, the dashboard and the gauges, so a gauge
// sees later appends to a live column without a new hand-over. Values are held
// oldest first in a buffer that appends and drops the oldest sample in constant
// time (a live column holds at most 6000 samples).
struct ChannelData
{
    SampleBuffer<ChannelValue> values;
    QString channel;
    QString units;
    double min = 0;
    double max = 0;
    int precision = 0;
    std::optional<SourceRef> source;
    QString name; // the event device the lap comes from

    // The newest / oldest sample; 0 when there are none.
    ChannelValue get_last_value() const { return values.empty() ? ChannelValue(0) : values.back(); }
    ChannelValue get_first_value() const { return values.empty() ? ChannelValue(0) : values.front(); }

    // True when there is at least one sample and the oldest is not empty.
    bool has_values() const { return !values.empty() && !values.front().is_empty(); }

    // The sample at index floor(fraction × count), kept within the column (so a
    // fraction of 1 answers the newest sample); 0 without samples.
    ChannelValue get_value_at_percent(double fraction) const;

    // "ChannelData ({}): {}({}): min/max:{}/{} prec:{}"
    QString to_string() const;
};

using ChannelDataPtr = std::shared_ptr<ChannelData>;

// The names of the standard channels shared by gauges, the dashboard and lap data.
struct GaugeConfig
{
    // Each sample's time within the lap (minutes): time axis, replay, a lap's time range.
    static inline const QString time_channel = QStringLiteral("ElapsedTime");
    // Each sample's distance within the lap: distance axis, a lap's distance range.
    static inline const QString distance_channel = QStringLiteral("Distance");
    // Channels whose samples are (latitude, longitude) pairs.
    static inline const QStringList position_channels = {QStringLiteral("Position")};
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::ChannelValue)
Q_DECLARE_METATYPE(brimla::ChannelDataPtr)
