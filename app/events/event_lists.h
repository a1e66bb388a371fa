#pragma once

#include "app/lists/paged_list_state.h"
#include "core/connection/brimla_connection.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_records.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The forms of event times: the service's UTC text, and how the screens show dates.
// The event editor and the lists share them.
inline const QString UTC_DATETIME_FORMAT = QStringLiteral("%Y-%m-%dT%H:%M:%SZ");
// A service time ("YYYY-MM-DDTHH:MM:SSZ") as a UTC date-time; invalid for any other text.
QDateTime parse_service_time(const QVariant &text);

// The row of an event in an event list (the home feed's too): the event, its texts as shown and
// its venue's track when the track manager knows it (none without a manager).
QVariantMap event_row(const BrimlaEvent &event, bool editable, TrackManager *tracks);

// The live connection's streaming report, as the event lists follow it.
//
// The ids of the event devices streaming now (the report's "values"), sorted.
QList<qint64> streaming_eventdevice_ids(const QJsonObject &body);
// Ids as a list for QML.
QVariantList id_list(const QList<qint64> &ids);
// Points `report` at the streaming report of the connection's livestream, calling the
// controller's on_list_telemetry_sessions; no connection (or none with a livestream) leaves
// it unconnected.
template<typename Controller>
void follow_streaming_report(QMetaObject::Connection &report, BrimlaConnection *connection, Controller *controller)
{
    QObject::disconnect(report);
    if (connection && connection->livestream())
        report = QObject::connect(connection->livestream(), &BrimlaLivestream::list_telemetry_sessions_received,
                                  controller, &Controller::on_list_telemetry_sessions);
}

// The request side of `EventListView`: pages of events read from `events_uri`, filtered by
// their start, turned into the rows of `EventViewItem`, and the create, update and delete of
// the user's own events. The view (EventListView.qml) shows `rows` and the state flags.
//
// Every reload starts a new generation: answers of a request made for an earlier one are
// dropped, so a late page of a replaced list never adds rows.
class EventListController : public PagedListState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QString events_uri READ events_uri WRITE set_events_uri NOTIFY events_uri_changed)
    Q_PROPERTY(QDateTime filter_from_date READ filter_from_date WRITE set_filter_from_date NOTIFY filters_changed)
    Q_PROPERTY(QDateTime filter_to_date READ filter_to_date WRITE set_filter_to_date NOTIFY filters_changed)
    Q_PROPERTY(bool show_tracks MEMBER m_show_tracks NOTIFY show_tracks_changed)
    Q_PROPERTY(bool is_user_events MEMBER m_is_user_events NOTIFY is_user_events_changed)
    Q_PROPERTY(QString title_filter MEMBER m_title_filter NOTIFY title_filter_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(QVariantList event_list READ event_list NOTIFY rows_changed)
    Q_PROPERTY(int event_count READ event_count NOTIFY rows_changed)
    Q_PROPERTY(QString _next_page_uri READ next_page_uri NOTIFY next_page_uri_changed)
    Q_PROPERTY(bool more_content_to_load READ more_content_to_load NOTIFY next_page_uri_changed)
    Q_PROPERTY(bool show_empty_list_notice READ show_empty_list_notice NOTIFY show_empty_list_notice_changed)
public:
    static constexpr int PAGE_SIZE = 50;

    explicit EventListController(QObject *parent = nullptr);

    // The events address of the active profile: its REST base and "/api/v1/events".
    Q_INVOKABLE static QString default_events_uri();

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *track_manager);
    QString events_uri() const { return m_events_uri; }
    void set_events_uri(const QString &uri);
    QDateTime filter_from_date() const { return m_filter_from; }
    void set_filter_from_date(const QDateTime &time);
    QDateTime filter_to_date() const { return m_filter_to; }
    void set_filter_to_date(const QDateTime &time);

    QVariantList rows() const { return m_rows; }
    QVariantList event_list() const;
    int event_count() const { return int(m_events.size()); }
    const QList<BrimlaEvent> &events() const { return m_events; }
    QString next_page_uri() const { return m_next_page_uri; }
    bool more_content_to_load() const { return !m_next_page_uri.isEmpty(); }
    bool show_empty_list_notice() const { return m_events.isEmpty() && has_loaded(); }
    quint64 generation() const { return m_generation; }

    // Clears the rows and reads the first page.
    Q_INVOKABLE void reload();
    // Reads the page at `_next_page_uri`.
    Q_INVOKABLE void load_more();

    // The event dialog's save: the editor's values. A create reloads and selects the new
    // event; an update reloads. Refused (toast, nothing sent) when the end is not after the
    // start. Answers whether a request went out.
    Q_INVOKABLE bool create_event(const QString &title, const QString &start_datetime, const QString &end_datetime,
                                  bool is_private, const QVariant &venue_id);
    Q_INVOKABLE bool update_event(const QString &event_uri, const QString &title, const QString &start_datetime,
                                  const QString &end_datetime, bool is_private, const QVariant &venue_id);
    Q_INVOKABLE void delete_event(const QString &event_uri);

    // The text of a confirmation naming an event: its title, escaped for markup.
    Q_INVOKABLE static QString delete_message(const QVariant &event);

signals:
    void brimla_connection_changed();
    void track_manager_changed();
    void events_uri_changed();
    void filters_changed();
    void show_tracks_changed();
    void is_user_events_changed();
    void title_filter_changed();
    void rows_changed();
    // The notice follows both the rows and the loading state.
    void show_empty_list_notice_changed();
    void next_page_uri_changed();
    // After every answer of a page request, success or failure.
    void loaded();
    // The new event after a create.
    void event_selected(const QString &event_uri);
    // A save or a delete went through: the dialog closes.
    void event_saved();
    void event_deleted();

private:
    bool can_request() const;
    void request_page(const QString &endpoint);
    void on_page(const BrimlaPagedResponse &page);
    void on_page_failed(const QString &kind, const QVariant &result);
    QVariantMap row_for(const BrimlaEvent &event) const;
    void set_next_page_uri(const QString &uri);
    bool valid_interval(const QString &start, const QString &end) const;

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    QString m_events_uri;
    QDateTime m_filter_from;
    QDateTime m_filter_to;
    bool m_show_tracks = true;
    bool m_is_user_events = false;
    QString m_title_filter;
    QList<BrimlaEvent> m_events;
    QVariantList m_rows;
    QString m_next_page_uri;
    quint64 m_generation = 0;
};

// The request side of `LiveEventListView`: the event devices streaming now, fetched page by
// page from the live streams list and grouped under their events (a header row, then one row
// per device). The streaming report of the live connection decides when to refresh.
//
// A refresh that a later one replaced (an overlapping silent refresh) drops its pages.
class LiveEventListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(int live_eventdevice_count READ live_eventdevice_count NOTIFY rows_changed)
    Q_PROPERTY(bool loading READ loading NOTIFY loading_changed)
    Q_PROPERTY(QVariant _loading READ refresh_loading NOTIFY loading_changed)
    Q_PROPERTY(bool show_empty_list_notice READ show_empty_list_notice NOTIFY show_empty_list_notice_changed)
    // The ids of the event devices streaming now, as last reported (sorted).
    Q_PROPERTY(QVariantList live_eventdevices_list READ reported_ids NOTIFY reported_ids_changed)
public:
    static constexpr double EVENT_VIEW_HEIGHT = 85;
    static constexpr double EVENTDEVICE_VIEW_HEIGHT = 55;

    explicit LiveEventListController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *track_manager);
    QVariantList rows() const { return m_rows; }
    int live_eventdevice_count() const { return int(m_shown.size()); }
    bool loading() const { return m_loading; }
    QVariant refresh_loading() const { return m_refresh_loading ? QVariant(*m_refresh_loading) : QVariant(); }
    bool show_empty_list_notice() const { return m_shown.isEmpty() && m_refresh_loading && !*m_refresh_loading; }
    QVariantList reported_ids() const;

    // Reloads the live streams. A plain refresh (pull to refresh) is ignored while loading
    // and empties the rows first; a silent one keeps them until the new set replaces them.
    Q_INVOKABLE void refresh_livestreams(bool silent_refresh = false, bool has_streaming_devices = true);
    // The live connection's streaming report: refreshes silently when the set changed or
    // nothing streams.
    Q_INVOKABLE void on_list_telemetry_sessions(const QJsonObject &body);

    // Rows of the streaming event devices, grouped by event in the order met.
    static QVariantList build_rows(const QList<BrimlaEventDevice> &devices);

signals:
    void brimla_connection_changed();
    void track_manager_changed();
    void rows_changed();
    void loading_changed();
    // The notice follows both the rows and the loading state.
    void show_empty_list_notice_changed();
    void reported_ids_changed();

private:
    void request_page(const QString &endpoint, quint64 generation);
    void set_loading(bool loading, std::optional<bool> refresh_loading);

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    QMetaObject::Connection m_report_connection;
    QList<BrimlaEventDevice> m_loading_devices; // the current refresh's pages so far
    QList<BrimlaEventDevice> m_shown;           // the devices of the rows shown
    QVariantList m_rows;
    QList<qint64> m_reported;
    bool m_loading = true;
    std::optional<bool> m_refresh_loading;
    quint64 m_generation = 0;
};

} // namespace brimla
