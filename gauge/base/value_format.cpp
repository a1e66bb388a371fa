/*
 * Turns samples into the text a gauge shows and into positions within a range.
 * value_formatter_for_type looks at the channel type once and returns a function to call per
 * sample; only its default case uses the precision. strip_trailing_zeros works on finished text
 * and so has to judge by its shape.
 */
#include "gauge/base/value_format.h"

#include "core/data/system_channels.h"
#include "uix/format/formatters.h"

#include <QRegularExpression>

#include <cmath>

namespace brimla {

QString format_fixed(double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(value, 'f', qBound(0, precision, 15));
}

ValueFormatter value_formatter_for_type(int channel_type, int precision)
{
    switch (channel_type) {
    case SystemChannels::CHANNEL_TYPE_TIME:
        return [](double minutes) { return format_laptime(minutes); };
    case SystemChannels::CHANNEL_TYPE_UTC:
        return [](double millis) { return format_utc_millis(millis); };
    case SystemChannels::CHANNEL_TYPE_GPS:
        return [](double) { return QStringLiteral("---"); };
    default:
        return [precision](double value) { return format_fixed(value, precision); };
    }
}

QString strip_trailing_zeros(const QString &text)
{
    // A point is required, so that "100" is not cut to "1".
    static const QRegularExpression plain_decimal(QStringLiteral("^[+-]?(?:[0-9]+\\.[0-9]*|\\.[0-9]+)$"));
    if (!plain_decimal.match(text).hasMatch())
        return text;
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end > 0 && text.at(end - 1) == QLatin1Char('.'))
        --end;
    return text.left(end);
}

double value_to_percent(double value, double minval, double maxval)
{
    const double clamped = qMin(qMax(value, minval), maxval);
    double range = maxval - minval;
    if (range == 0)
        range = 1;
    // For 75 in 50 .. 150 this is 25 * 100 / 100 = 25.
    return (clamped - minval) * 100.0 / range;
}

} // namespace brimla
