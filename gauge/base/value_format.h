#pragma once

#include <QString>

#include <functional>

namespace brimla {

// Turns one sample of a channel into the text a gauge shows.
using ValueFormatter = std::function<QString(double)>;

// The formatter for a channel of the catalogue's type code (SystemChannels::CHANNEL_TYPE_*):
// - time (4): the lap-time form "M:SS.ss", the sample being minutes;
// - UTC (6): the local time of day "HH:MM:SS", the sample being milliseconds since the epoch;
// - GPS (7): "---" for every sample;
// - any other type: fixed-point with exactly `precision` decimals (12.345, 1 -> "12.3").
ValueFormatter value_formatter_for_type(int channel_type, int precision);

// Fixed-point text with exactly `precision` decimals (a negative precision counts as 0); NaN
// and infinities read "nan", "inf" and "-inf".
QString format_fixed(double value, int precision);

// Removes trailing zero digits and then a trailing decimal point from a text that is a plain
// decimal number holding a point ("12.50" -> "12.5", "-3.00" -> "-3"). Any other text stands
// unchanged: a clock or lap-time text such as "12:30:00" or "1:30.00" is never cut.
QString strip_trailing_zeros(const QString &text);

// The position of `value` between `minval` and `maxval` as a percentage: the value is held
// within the range first, and a range of 0 counts as 1 (so min = max = value gives 0).
double value_to_percent(double value, double minval, double maxval);

} // namespace brimla
