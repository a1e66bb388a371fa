#pragma once

#include "core/connection/brimla_connection.h"
#include "core/tracks/track_manager.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The texts of the event editor's fields and what the service's event requests take.
//
// The form shows local wall-clock dates and times; the service keeps UTC instants. A time
// read from an event is shown in local time, and the form's fields are sent as the UTC instant
// of that local date and time, so an event made at 10:00 local time is sent as the UTC
// instant of 10:00 local. Fields the user left as they were filled send the event's own
// instant: a wall-clock reading without seconds, or one in the repeated hour of a change to
// winter time, names more than one instant.
class EventTimes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString DATE_FORMAT READ date_format CONSTANT)
    Q_PROPERTY(QString TIME_FORMAT READ time_format CONSTANT)
    Q_PROPERTY(QString UTC_DATETIME_FORMAT READ utc_datetime_format CONSTANT)

public:
    explicit EventTimes(QObject *parent = nullptr) : QObject(parent) {}

    // The locale's short date with a four-digit year (as Qt writes it).
    static QString date_format();
    // 12-hour clock with AM or PM: "hh:mm AP".
    static QString time_format() { return QStringLiteral("hh:mm AP"); }
    static QString utc_datetime_format() { return QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"); }

    Q_INVOKABLE static QString format_date(const QDate &date);
    // An invalid date for a text not in the date form.
    Q_INVOKABLE static QDate parse_date(const QString &text);
    Q_INVOKABLE static QString format_time(const QTime &time);
    Q_INVOKABLE static QTime parse_time(const QString &text);
    // A time of the clock face: hour 0..23, minute 0..59.
    Q_INVOKABLE static QString time_text(int hour, int minute);
    // A calendar day, month 1..12.
    Q_INVOKABLE static QString date_text(int day, int month, int year);
    // A field's text as {"day", "month", "year"} / {"hour", "minute"}; today / now when it
    // cannot be read.
    Q_INVOKABLE static QVariant date_parts(const QString &text);
    Q_INVOKABLE static QVariant time_parts(const QString &text);

    // The UTC text of a local date and time given in the field forms; empty when either
    // cannot be read. When the fields still read as `original` (the service time they were
    // filled from) does, the instant of `original` itself.
    Q_INVOKABLE static QString to_utc_text(const QString &date_text, const QString &time_text,
                                           const QString &original = QString());
    // A service time ("%Y-%m-%dT%H:%M:%SZ", UTC) as local {"date", "time"} field texts; empty
    // texts for an unreadable one.
    Q_INVOKABLE static QVariant from_utc_text(const QString &utc_text);
    // The fields of a new event: start now, end at the same time tomorrow (local).
    Q_INVOKABLE static QVariant defaults(const QDateTime &now = QDateTime());

    // The track of a venue id in the track store (its map form), or null.
    Q_INVOKABLE static QVariant track_by_id(brimla::TrackManager *track_manager, const QVariant &venue_id);
    // The service's web pages (the upgrade prompt's pricing page) of the running application;
    // empty without one.
    Q_INVOKABLE static QString web_uri();
    Q_INVOKABLE static QString web_host();
    // Whether the signed-in account may keep private events (feature "private_data").
    Q_INVOKABLE static bool may_keep_private(brimla::BrimlaConnection *connection);
};

// The create and update requests of the event dialog (a controller, docs/app.md): one at a
// time; the outcome comes back as signals on the main loop.
class EventEditorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The signed-in connection (a BrimlaConnection; anything else counts as none).
    Q_PROPERTY(QObject *brimla_connection READ brimla_connection_object WRITE set_brimla_connection_object NOTIFY
                   brimla_connection_changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)

public:
    explicit EventEditorController(QObject *parent = nullptr) : QObject(parent) {}

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QObject *brimla_connection_object() const { return m_connection; }
    void set_brimla_connection_object(QObject *connection) { set_brimla_connection(qobject_cast<BrimlaConnection *>(connection)); }
    bool busy() const { return m_busy; }

    // `venue_id` null or empty: a create sends no venue, an update sends an empty one
    // (which clears it). Answers false when nothing was sent.
    Q_INVOKABLE bool create(const QString &title, const QString &start_time, const QString &end_time, bool private_,
                            const QVariant &venue_id);
    Q_INVOKABLE bool update(const QString &event_uri, const QString &title, const QString &start_time,
                            const QString &end_time, bool private_, const QVariant &venue_id);

signals:
    void brimla_connection_changed();
    void busy_changed();
    // The new event's address (the create's redirect).
    void created(const QString &location);
    void updated(const QString &event_uri);
    // A refused or failed request: "create" or "update", and the service's message.
    void failed(const QString &action, const QString &message);

private:
    void set_busy(bool busy);
    void fail(const QString &action, const QString &kind, const QVariant &result);

    QPointer<BrimlaConnection> m_connection;
    bool m_busy = false;
};

} // namespace brimla
