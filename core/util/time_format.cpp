/*
 * Converts between UTC time text, Unix seconds and display text. parse_utc reads the text for
 * time_to_epoch and format_iso8601_to_local_date, while the other display functions take QDateTime
 * values and leave the wording to QLocale. Unreadable text comes back as an empty optional or an
 * empty string.
 */
#include "core/util/time_format.h"

#include "core/util/logger.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace brimla {

namespace {

// Groups: date-time, optional fraction, optional "Z".
std::optional<QDateTime> parse_utc(const QString &text, bool require_z)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(\\.\\d+)?(Z?)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    if (require_z && m.captured(3).isEmpty())
        return std::nullopt;
    // Only the first group is parsed, which drops the fraction. A date that fits the pattern but
    // does not exist, such as 2023-02-30, fails isValid.
    QDateTime dt = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid())
        return std::nullopt;
    // fromString gives a local time; this keeps the clock reading and marks it as UTC without
    // shifting it.
    dt.setTimeZone(QTimeZone::utc());
    return dt;
}

} // namespace

std::optional<qint64> time_to_epoch(const QString &text)
{
    const std::optional<QDateTime> dt = parse_utc(text, false);
    if (!dt)
        return std::nullopt;
    return dt->toSecsSinceEpoch();
}

QString epoch_to_time(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

QString format_iso8601_to_local_date(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const std::optional<QDateTime> dt = parse_utc(text, true);
    if (!dt) {
        log_warning("format_iso8601_to_local_date: Could not read the time '{}'", text);
        return QString();
    }
    // The day is the UTC day; the locale decides only how it is written.
    return QLocale().toString(dt->date(), QLocale::ShortFormat);
}

QString format_time(const QDateTime &time)
{
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

QString format_date(const QDateTime &time)
{
    return QLocale().toString(time.toLocalTime().date(), QLocale::ShortFormat);
}

QString friendly_format_time_ago(const QDateTime &time, const QDateTime &now)
{
    // Negative when time lies after now, which also answers "Just now".
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    const double minutes = double(seconds) / 60.0;
    if (minutes < 60)
        return format("{} min{} ago", qint64(std::floor(minutes)), minutes > 1 ? "s" : "");
    const double hours = minutes / 60.0;
    if (hours < 24) {
        // 135 minutes gives 2 hours and a rest of 15.
        const double rest = std::fmod(minutes, 60.0);
        return format("{} hour{} {} min{} ago", qint64(std::floor(hours)), hours > 1 ? "s" : "",
                      qint64(std::floor(rest)), rest > 1 ? "s" : "");
    }
    return format_time(time);
}

} // namespace brimla
