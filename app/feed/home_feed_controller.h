#pragma once

#include "core/connection/brimla_connection.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_records.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

// The rows of the home feed (`HomeFeedListView`): the event devices streaming now, the user's
// tracks topped up with tracks of the preferred region, and the user's events topped up with
// the service's public events, each group closed by a "More" row.
//
// Each row is a map with "type" (TYPE_*), "height" and the row widget's properties; "More"
// rows carry "category" (the type of the group they close). The feed is built once its four
// inputs are present and again whenever one changes. Suggested events are read from the
// active profile's REST base ("/api/v1/events"), so the token goes only there. A venue whose
// track the store lacks is fetched in the background and its row appears at the rebuild its
// arrival starts.
class HomeFeedController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    // Lists of BrimlaEvent and BrimlaVenue records, or nothing until the home screen has them.
    Q_PROPERTY(QVariant event_list READ event_list WRITE set_event_list NOTIFY event_list_changed)
    Q_PROPERTY(QVariant venue_list READ venue_list WRITE set_venue_list NOTIFY venue_list_changed)
    Q_PROPERTY(int max_preview_items MEMBER m_max_preview_items NOTIFY max_preview_items_changed)
    Q_PROPERTY(QVariant preferred_region MEMBER m_preferred_region NOTIFY preferred_region_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(bool spinning READ spinning NOTIFY spinning_changed)
public:
    enum RowType { TYPE_MORE = 1, TYPE_LIVE_EVENT = 2, TYPE_EVENT = 3, TYPE_TRACK = 4, TYPE_USER = 5 };
    Q_ENUM(RowType)

    explicit HomeFeedController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *track_manager);
    QVariant event_list() const { return m_event_list; }
    void set_event_list(const QVariant &list);
    QVariant venue_list() const { return m_venue_list; }
    void set_venue_list(const QVariant &list);
    QVariantList rows() const { return m_rows; }
    bool spinning() const { return m_spinning; }

    // The region of the suggested tracks: the preference "region" of section "user_prefs"
    // ("All" when the preferences hold none).
    Q_INVOKABLE static QString preferred_region_of(QObject *settings);

    // Rebuilds from scratch.
    Q_INVOKABLE void refresh_view();
    // The pull-to-reload: a rebuild from the lists held, without requests.
    Q_INVOKABLE void rebuild();
    // Each report of the event devices streaming now (the live connection's "values").
    void on_list_telemetry_sessions(const QJsonObject &body);

signals:
    void brimla_connection_changed();
    void track_manager_changed();
    void event_list_changed();
    void venue_list_changed();
    void max_preview_items_changed();
    void preferred_region_changed();
    void rows_changed();
    void spinning_changed();

private:
    void init_view();
    void request_suggested_events();
    void refresh_livestreams();
    std::optional<TrackMap> track_of_venue(const QString &venue_uri);
    QVariantMap event_row(const BrimlaEvent &event) const;
    void set_spinning(bool spinning);

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    QVariant m_event_list;
    QVariant m_venue_list;
    int m_max_preview_items = 5;
    QVariant m_preferred_region;
    QList<BrimlaEvent> m_suggested_events;
    QList<qint64> m_live_eventdevices;
    QList<BrimlaEventDevice> m_livestreaming_eventdevices;
    // Tracks fetched for venues the store lacks (nothing: it could not be had).
    QHash<QString, std::optional<TrackMap>> m_fetched_tracks;
    QVariantList m_rows;
    bool m_initialized = false;
    bool m_spinning = false;
    quint64 m_live_generation = 0;
    QMetaObject::Connection m_report;
};

} // namespace brimla
