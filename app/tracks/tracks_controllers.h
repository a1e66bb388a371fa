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

// The request side of `TracksListView`: the venues a user raced at, PAGE_SIZE a page from the
// user's `venues_uri`, each shown once the track store has its track. A venue the store lacks
// is fetched in the background and its row appended when the track arrives; a venue whose
// track cannot be had is left out. A reload starts a new generation: answers and tracks asked
// for by an earlier one are dropped.
class TracksListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QVariant user READ user WRITE set_user NOTIFY user_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(QVariantList venue_list READ venue_list NOTIFY rows_changed)
    Q_PROPERTY(QVariant loading READ loading NOTIFY loading_changed)
    Q_PROPERTY(bool loading_error READ loading_error NOTIFY loading_error_changed)
    Q_PROPERTY(QString _next_page_uri READ next_page_uri NOTIFY next_page_uri_changed)
public:
    static constexpr int PAGE_SIZE = 15;

    explicit TracksListController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *track_manager);
    QVariant user() const { return m_user ? QVariant::fromValue(*m_user) : QVariant(); }
    void set_user(const QVariant &user);
    QVariantList rows() const { return m_rows; }
    QVariantList venue_list() const;
    QVariant loading() const { return m_loading ? QVariant(*m_loading) : QVariant(); }
    bool loading_error() const { return m_loading_error; }
    QString next_page_uri() const { return m_next_page_uri; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void load_more();

signals:
    void brimla_connection_changed();
    void track_manager_changed();
    void user_changed();
    void rows_changed();
    void loading_changed();
    void loading_error_changed();
    void next_page_uri_changed();
    // After every answer of a page request, success or failure.
    void loaded();

private:
    void request_page(const QString &uri);
    void append_venues(const QList<BrimlaVenue> &venues);
    void add_row(const BrimlaVenue &venue, const TrackMap &track);
    void set_loading(bool loading);
    void set_next_page_uri(const QString &uri);

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    std::optional<BrimlaUser> m_user;
    QList<BrimlaVenue> m_venues;
    QVariantList m_rows;
    std::optional<bool> m_loading;
    bool m_loading_error = false;
    QString m_next_page_uri;
    quint64 m_generation = 0;
};

// The request side of `TracksScreen`: the venue shown in the panel (its track row and the
// address of its events). The track comes from the store, or from the service in the
// background when the store lacks it; when it cannot be had, "Error loading track info" is
// shown once for that venue. The venue record is read once a connection exists.
class TracksScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QString venue_uri READ venue_uri WRITE set_venue_uri NOTIFY venue_uri_changed)
    // The track row's record (the store's map form), or nothing.
    Q_PROPERTY(QVariant track READ track NOTIFY track_changed)
    Q_PROPERTY(QString track_name READ track_name NOTIFY track_changed)
    // The venue's events list, once the venue was read; empty before.
    Q_PROPERTY(QString events_uri READ events_uri NOTIFY events_uri_changed)
public:
    explicit TracksScreenController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *track_manager);
    QString venue_uri() const { return m_venue_uri; }
    void set_venue_uri(const QString &uri);
    QVariant track() const { return m_track ? QVariant(m_track->to_dict().toVariantMap()) : QVariant(); }
    QString track_name() const { return m_track ? m_track->name : QString(); }
    QString events_uri() const { return m_events_uri; }

    // The venue's URI of a track id of the store (empty when the store lacks it).
    Q_INVOKABLE QString venue_uri_of_track(const QString &track_id) const;

signals:
    void brimla_connection_changed();
    void track_manager_changed();
    void venue_uri_changed();
    void track_changed();
    void events_uri_changed();

private:
    void update_track(const QString &venue_id);
    void track_missing(const QString &venue_id);
    void update_view();
    void set_track(const std::optional<TrackMap> &track);
    void set_events_uri(const QString &uri);

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    QString m_venue_uri;
    std::optional<TrackMap> m_track;
    QString m_events_uri;
    bool m_view_pending = false;
    bool m_missing_reported = false;
    quint64 m_generation = 0;
};

} // namespace brimla
