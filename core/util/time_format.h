#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brimla {

// Unix seconds of a UTC time written "YYYY-MM-DDTHH:MM:SS", optionally with a
// fraction of seconds after a "." (dropped) and optionally ending in "Z".
// Any other text answers nothing.
std::optional<qint64> time_to_epoch(const QString &text);

// The UTC time as "YYYY-MM-DDTHH:MM:SSZ".
QString epoch_to_time(qint64 seconds);

// The date of a service time "YYYY-MM-DDTHH:MM:SS[.fraction]Z" in the locale's
// short date form. The empty text answers the empty text; a text that cannot be
// read answers the empty text with a warning, so the row showing it still shows.
QString format_iso8601_to_local_date(const QString &text);

// The locale's date and time, and date, of a time (shown in local time).
QString format_time(const QDateTime &time);
QString format_date(const QDateTime &time);

// "Just now", "{n} min(s) ago", "{h} hour(s) {m} min(s) ago" (whole hours and
// minutes, rounded down), or format_time of the time from a day on.
QString friendly_format_time_ago(const QDateTime &time, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace brimla
