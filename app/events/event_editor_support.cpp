/*
 * Converts between the event form's local date and time texts and the UTC texts of the service,
 * and sends the form's create and update requests. Formatting and parsing use the same patterns,
 * which lets to_utc_text recognise fields that were left as from_utc_text filled them. The
 * controller allows one request at a time through its busy flag: a request that was accepted sets
 * it, and the outcome callbacks clear it before they emit their signal.
 */
#include "app/events/event_editor_support.h"

#include "app/brimla_app.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_builders.h"

#include <QLocale>

#include <exception>

namespace brimla {

// A short format such as "M/d/yy" becomes "M/d/yyyy". One that already has four letters must be
// left alone, since the replacement would double each pair and give eight.
QString EventTimes::date_format()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year cannot be read back into the right century.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString EventTimes::format_date(const QDate &date)
{
    return date.isValid() ? QLocale().toString(date, date_format()) : QString();
}

QDate EventTimes::parse_date(const QString &text)
{
    return QLocale().toDate(text.trimmed(), date_format());
}

// 15:05 gives "03:05 PM" and midnight gives "12:00 AM"; an invalid time gives an empty text.
QString EventTimes::format_time(const QTime &time)
{
    // AM and PM as the form writes them, whatever the locale calls them.
    return time.isValid() ? QLocale::c().toString(time, time_format()) : QString();
}

QTime EventTimes::parse_time(const QString &text)
{
    // Upper case matches the C locale's AM and PM, so " 03:05 pm " is read as 15:05.
    return QLocale::c().toTime(text.trimmed().toUpper(), time_format());
}

QString EventTimes::time_text(int hour, int minute)
{
    // QTime is invalid for values out of range, so hour 24 gives an empty text rather than
    // wrapping to midnight.
    return format_time(QTime(hour, minute));
}

QString EventTimes::date_text(int day, int month, int year)
{
    // QDate takes the year first, the reverse of this method's order. A day that does not exist,
    // such as 30 February, gives an empty text.
    return format_date(QDate(year, month, day));
}

QVariant EventTimes::date_parts(const QString &text)
{
    QDate date = parse_date(text);
    if (!date.isValid())
        date = QDate::currentDate();
    return QVariantMap{{QStringLiteral("day"), date.day()}, {QStringLiteral("month"), date.month()},
            {QStringLiteral("year"), date.year()}};
}

QVariant EventTimes::time_parts(const QString &text)
{
    QTime time = parse_time(text);
    if (!time.isValid())
        time = QTime::currentTime();
    return QVariantMap{{QStringLiteral("hour"), time.hour()}, {QStringLiteral("minute"), time.minute()}};
}

QString EventTimes::to_utc_text(const QString &date_text, const QString &time_text, const QString &original)
{
    // Untouched fields keep the exact instant. With local time two hours ahead of UTC, an original
    // of 08:00:42 shows as 10:00 AM; parsing that text again would send 08:00:00 and lose the 42
    // seconds.
    if (!original.isEmpty()) {
        QDateTime instant = QDateTime::fromString(original, utc_datetime_format());
        if (instant.isValid()) {
            // The quoted Z in the pattern is plain text to the parser, which therefore yields a
            // local time. This relabels the same clock digits as UTC without shifting them, and
            // has to come before the conversion to local time.
            instant.setTimeSpec(Qt::UTC);
            const QDateTime local = instant.toLocalTime();
            if (format_date(local.date()) == date_text && format_time(local.time()) == time_text)
                return instant.toString(utc_datetime_format());
        }
    }
    const QDate date = parse_date(date_text);
    const QTime time = parse_time(time_text);
    if (!date.isValid() || !time.isValid())
        return QString();
    // The fields are read as local wall-clock time with zero seconds, so 10:00 AM two hours ahead
    // of UTC is sent as 08:00:00.
    return QDateTime(date, time, Qt::LocalTime).toUTC().toString(utc_datetime_format());
}

QVariant EventTimes::from_utc_text(const QString &utc_text)
{
    QDateTime instant = QDateTime::fromString(utc_text, utc_datetime_format());
    if (!instant.isValid())
        return QVariantMap{{QStringLiteral("date"), QString()}, {QStringLiteral("time"), QString()}};
    instant.setTimeSpec(Qt::UTC);
    const QDateTime local = instant.toLocalTime();
    return QVariantMap{{QStringLiteral("date"), format_date(local.date())}, {QStringLiteral("time"), format_time(local.time())}};
}

QVariant EventTimes::defaults(const QDateTime &now)
{
    // The end date is counted in calendar days, not in 24 hours: 31 January at 14:20 gives 1
    // February, with "02:20 PM" in both time fields even across a clock change.
    const QDateTime local = (now.isValid() ? now : QDateTime::currentDateTime()).toLocalTime();
    return QVariantMap{{QStringLiteral("start_date"), format_date(local.date())},
            {QStringLiteral("end_date"), format_date(local.date().addDays(1))},
            {QStringLiteral("start_time"), format_time(local.time())},
            {QStringLiteral("end_time"), format_time(local.time())}};
}

QVariant EventTimes::track_by_id(TrackManager *track_manager, const QVariant &venue_id)
{
    if (!track_manager || !venue_id.isValid() || venue_id.isNull() || venue_id.toString().isEmpty())
        return QVariant();
    const std::optional<TrackMap> track = track_manager->get_track_by_id(venue_id.toString());
    if (!track)
        return QVariant();
    return track->to_dict().toVariantMap();
}

QString EventTimes::web_uri()
{
    return BrimlaApp::instance() ? BrimlaApp::instance()->web_uri() : QString();
}

QString EventTimes::web_host()
{
    return BrimlaApp::instance() ? BrimlaApp::instance()->web_host() : QString();
}

bool EventTimes::may_keep_private(BrimlaConnection *connection)
{
    return connection && connection->account().has_feature(QStringLiteral("private_data"), true);
}

void EventEditorController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
}

void EventEditorController::set_busy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busy_changed();
}

void EventEditorController::fail(const QString &action, const QString &kind, const QVariant &result)
{
    // Busy is cleared before the signal, so a handler of failed can start the next request at
    // once; create and update refuse while it is set.
    set_busy(false);
    log_error(QStringLiteral("Events failure {} {}"), kind, result);
    emit failed(action, BrimlaService::extract_api_error(result));
}

namespace {
QVariant venue_or_nothing(const QVariant &venue_id)
{
    // Reduces an invalid, null or empty id to one form, an invalid variant. A numeric 0 passes,
    // because its text "0" is not empty.
    if (!venue_id.isValid() || venue_id.isNull() || venue_id.toString().isEmpty())
        return QVariant();
    return venue_id;
}
} // namespace

bool EventEditorController::create(const QString &title, const QString &start_time, const QString &end_time,
                                   bool private_, const QVariant &venue_id)
{
    // These refusals return false without a failed signal, whereas an exception from the builder
    // below returns false and also emits failed.
    if (!m_connection || m_busy)
        return false;
    try {
        make_event_create(m_connection->token(),
                          {.title = title, .start_time = start_time, .end_time = end_time,
                           .venue_id = venue_or_nothing(venue_id), .private_ = private_,
                           .failure_callback = guarded(this, [this](const QString &kind, const QVariant &result,
                                                                    const BrimlaRequestData &) {
                               fail(QStringLiteral("create"), kind, result);
                           }),
                           .redirect_callback = guarded(this, [this](const BrimlaRedirect &redirect) {
                               set_busy(false);
                               emit created(redirect.location);
                           })});
    } catch (const std::exception &refused) {
        fail(QStringLiteral("create"), QStringLiteral("error"), QString::fromUtf8(refused.what()));
        return false;
    }
    // Set only once the request was made without an exception. This order relies on the callbacks
    // running later: one that ran inside the call would clear the flag first and leave it set
    // here.
    set_busy(true);
    return true;
}

bool EventEditorController::update(const QString &event_uri, const QString &title, const QString &start_time,
                                   const QString &end_time, bool private_, const QVariant &venue_id)
{
    // An update also needs the address of the event it changes; an empty one is refused silently,
    // like a missing connection.
    if (!m_connection || m_busy || event_uri.isEmpty())
        return false;
    try {
        make_event_update(m_connection->token(),
                          {.event_uri = event_uri, .title = title, .start_time = start_time, .end_time = end_time,
                           .venue_id = venue_or_nothing(venue_id), .private_ = private_,
                           .success_callback = guarded(this, [this](const QVariant &, const QString &uri) {
                               set_busy(false);
                               emit updated(uri);
                           }),
                           .failure_callback = guarded(this, [this](const QString &kind, const QVariant &result,
                                                                    const BrimlaRequestData &) {
                               fail(QStringLiteral("update"), kind, result);
                           })});
    } catch (const std::exception &refused) {
        fail(QStringLiteral("update"), QStringLiteral("error"), QString::fromUtf8(refused.what()));
        return false;
    }
    set_busy(true);
    return true;
}

} // namespace brimla
