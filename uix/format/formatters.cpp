/*
 * Turns lap times, instants and plain numbers into text, and spreads callbacks over time. The
 * Formatters methods take a QVariant, reduce it to an optional number with number_or_nothing() and
 * pass it to the free function of the same name. Values that cannot be shown as a time give the
 * fixed null texts.
 */
#include "uix/format/formatters.h"

#include "core/timing/clock.h"
#include "core/util/checked_integer.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace brimla {

QString format_laptime(std::optional<double> minutes, bool pad_with_figure_space)
{
    if (!minutes || *minutes == MIN_LAP_TIME || std::isnan(*minutes))
        return NULL_LAP_TIME;
    const double t = *minutes;
    double whole = std::trunc(t);
    // The fraction of a minute becomes seconds: 1.5 gives 1 and 30, written "1:30.00".
    double seconds = 60.0 * (t - whole);
    QString secs = QString::asprintf("%05.2f", seconds);
    // The seconds may round up to 60: carry into the minutes rather than write "1:60.00".
    if (secs.startsWith(QLatin1String("60."))) {
        // For 1.99995 the seconds are 59.997 and print as "60.00". The minutes go to 2, and the
        // remainder of -0.003 prints as "-0.00", which is replaced to give "2:00.00".
        whole += 1;
        secs = QString::asprintf("%05.2f", seconds - 60.0);
        if (secs.startsWith(QLatin1Char('-')))
            secs = QStringLiteral("00.00");
    }
    // A time beyond the minutes a whole number holds (1e300, infinity) is no lap time.
    const std::optional<qint64> whole_minutes = checked_integer<qint64>(whole);
    if (!whole_minutes)
        return NULL_LAP_TIME;
    QString mins = QString::number(*whole_minutes);
    // A figure space is as wide as a digit, so one-digit and two-digit minutes line up in a
    // column.
    if (pad_with_figure_space && mins.size() < 2)
        mins.prepend(QString(2 - mins.size(), QChar(0x2007)));
    return mins + QLatin1Char(':') + secs;
}

QString format_utc_millis(std::optional<double> millis)
{
    // Zero counts as no time, not as the start of the epoch.
    if (!millis || *millis == 0 || !std::isfinite(*millis))
        return NULL_TIME_OF_DAY;
    constexpr double limit = 8.64e15; // the range of instants a date can hold
    // Has to precede the conversion to qint64, which is undefined for a value out of range.
    if (std::abs(*millis) > limit)
        return NULL_TIME_OF_DAY;
    // Converted with the zone rules of that very instant (not one offset taken once).
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(*millis)), QTimeZone::systemTimeZone());
    if (!local.isValid())
        return NULL_TIME_OF_DAY;
    return local.time().toString(QStringLiteral("HH:mm:ss"));
}

QString autoformat_number(double value)
{
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞");
    if (std::isfinite(value) && value == std::trunc(value)) {
        // Whole numbers lose their decimals, 3.0 giving "3", and negative zero loses its sign.
        const QString whole = QString::number(value, 'f', 0);
        return whole == QLatin1String("-0") ? QStringLiteral("0") : whole;
    }
    // The fewest digits that read back as the same number: 0.1 stays "0.1". NaN ends up here too.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// With a start delay of 0.5 and a spread of 0.2 the callbacks are due after 0.5, 0.7 and 0.9. Each
// receives the time since this call, read when it runs, so a late one gets the real figure. The
// callbacks are copied, so the vector may go away earlier, but the clock is held by plain pointer.
void clock_sequencer(const std::vector<std::function<void(double)>>& callbacks, double start_delay, double spread,
                     Clock* clock)
{
    Clock* c = clock ? clock : Clock::default_clock();
    double delay = start_delay;
    const double start = c->now();
    for (const auto& callback : callbacks) {
        c->schedule(delay, nullptr, [c, start, callback]() { callback(c->now() - start); });
        delay += spread;
    }
}

namespace {

std::optional<double> number_or_nothing(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that does not read as a number counts as no value, just like null.
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace

QString Formatters::format_laptime(const QVariant& minutes, bool pad_with_figure_space) const
{
    return brimla::format_laptime(number_or_nothing(minutes), pad_with_figure_space);
}

QString Formatters::format_utc_millis(const QVariant& millis) const
{
    return brimla::format_utc_millis(number_or_nothing(millis));
}

} // namespace brimla
