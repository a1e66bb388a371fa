/*
 * Writes samples and columns as log text and picks a sample by its relative place in a column.
 */
#include "core/data/channel_data.h"

#include "core/util/logger.h"

namespace brimla {

QString ChannelValue::to_string() const
{
    if (is_empty())
        return QStringLiteral("None");
    if (is_position())
        return format("({}, {})", value, longitude);
    return to_log_text(value);
}

ChannelValue ChannelData::get_value_at_percent(double fraction) const
{
    const std::size_t count = values.size();
    if (count == 0 || std::isnan(fraction))
        return ChannelValue(0);
    // The bounds are tested while the index is still a double, so a negative or huge fraction is
    // clamped before the cast. With 4 samples, 0.5 gives index 2.
    const double scaled = std::floor(fraction * double(count));
    if (scaled <= 0)
        return values.front();
    if (scaled >= double(count - 1))
        return values.back();
    return values[std::size_t(scaled)];
}

QString ChannelData::to_string() const
{
    const QString source_text = source ? source->to_string() : QStringLiteral("None");
    return format("ChannelData ({}): {}({}): min/max:{}/{} prec:{}", source_text, channel, units, min, max, precision);
}

} // namespace brimla
