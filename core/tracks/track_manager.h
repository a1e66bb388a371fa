#pragma once

#include "core/geo/geo_point.h"
#include "core/geo/region.h"
#include "core/track/track_map.h"
#include "core/store/store_support.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace brimla {

// The local database of tracks (venues): one JSON file per track in "venues"
// of the user's data folder, seeded from the installed default archive and
// brought in step with the service's venue catalogue on demand.
//
// Lookups answer from a finished snapshot of the store and never wait for a
// download or a running refresh; loads and refreshes run on worker threads,
// serialised by one lock, and report through callbacks called on the thread
// that owns the store (the main loop).
class TrackManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int READ_RETRIES = 3;
    static constexpr double RETRY_DELAY = 1.0;
    static constexpr double TRACK_DEFAULT_SEARCH_RADIUS_METERS = 10000.0;
    static constexpr double TRACK_DEFAULT_SEARCH_BEARING_DEGREES = 360.0;

    using VenueCallback = std::function<void(const std::optional<TrackMap> &track)>;

    TrackManager(const QString &user_dir, const QString &base_dir, QObject *parent = nullptr);
    ~TrackManager() override;

    QString tracks_user_dir() const { return m_tracks_user_dir; }
    QString base_dir() const { return m_base_dir; }

    // Base address of the service whose venue catalogue is read (scheme and host,
    // no trailing "/"). None by default: the application sets the catalogue address of
    // its connection profile at start-up, and a refresh without one fails at once.
    void set_catalogue_base_url(const QString &base_url) { m_catalogue_base_url.set(base_url); }
    QString catalogue_base_url() const { return m_catalogue_base_url.get(); }
    // The venue catalogue: the base address followed by "/api/v1/venues". Throws
    // StoreError while no base address is set.
    QString venues_url() const;
    // Seconds between catalogue read attempts (RETRY_DELAY by default).
    void set_retry_delay(double seconds) { m_retry_delay = seconds; }

    // Set-up and synchronisation.
    void init(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb);
    void load_tracks(ProgressCallback progress_cb = {}, SuccessCallback success_cb = {}, FailureCallback fail_cb = {});
    void refresh(ProgressCallback progress_cb = {}, SuccessCallback success_cb = {}, FailureCallback fail_cb = {});
    void load_regions();
    void check_load_default_tracks();
    // Writes the track's file and stores it. Throws StoreError for an id that is
    // not a plain file name or a failed write.
    void add_track(const TrackMap &track);
    void save_track(const TrackMap &track) const;

    // Lookups: all answer at once from the finished store.
    QStringList track_ids() const;
    std::optional<TrackMap> get_track_by_id(const QString &id) const;
    // The stored track named by the address's last path segment. When none is
    // stored, answers nothing at once and downloads the venue in the background;
    // `on_downloaded` (and the signal venue_downloaded) then get it on the main
    // loop, or nothing when it cannot be had. A downloaded track is not stored.
    std::optional<TrackMap> get_track_by_venue_uri(const QString &venue_uri, VenueCallback on_downloaded = {});
    std::optional<TrackMap> find_track_by_short_id(qint64 short_id) const;
    // Tracks whose reference point lies within radius_m metres of the point,
    // newest first. The search is a circle in metres; the bearing does not change
    // its reach.
    QList<TrackMap> find_nearby_tracks(const GeoPoint &point,
                                       double radius_m = TRACK_DEFAULT_SEARCH_RADIUS_METERS,
                                       double bearing = TRACK_DEFAULT_SEARCH_BEARING_DEGREES) const;
    QStringList filter_tracks_by_name(const QString &text, const std::optional<QStringList> &ids = std::nullopt) const;
    // A null name: every id. Replaces the ids kept for the region.
    QStringList filter_tracks_by_region(const QString &region_name);
    QStringList get_track_ids_in_region() const;
    QList<Region> regions() const;

    // Catalogue reads, blocking on the calling thread.
    QJsonValue load_json(const QString &url);
    QJsonArray fetch_venue_list(bool full_response = false);
    // Every full venue record; records that are refused are logged and skipped.
    QList<TrackMap> download_all_tracks();
    std::optional<TrackMap> download_track_uri(const QString &url);
    std::optional<TrackMap> download_track(const QString &id);

signals:
    // A venue asked for by get_track_by_venue_uri arrived (on the main loop).
    void venue_downloaded(const QString &venue_uri, const brimla::TrackMap &track);

private:
    using Store = RecordSet<QString, TrackMap>;

    std::shared_ptr<const Store> snapshot() const { return m_store.snapshot(); }
    void store_track(const TrackMap &track) { m_store.put(track.track_id, track); }
    void load_tracks_now(const ProgressCallback &progress);
    void refresh_now(const ProgressCallback &progress);
    QStringList sorted_by_name(const Store &store, const QStringList &ids) const;
    void report(const ProgressCallback &progress, bool on_worker, StoreProgress p);
    void run_step(const char *what, ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb,
                  const std::function<void(const ProgressCallback &)> &work)
    {
        run_store_step(this, m_workers, m_update_lock, QStringLiteral("TrackManager"), what, std::move(progress_cb),
                       std::move(success_cb), std::move(fail_cb), work);
    }
    void finish_venue_download(const QString &venue_uri, const std::optional<TrackMap> &track);

    QString m_tracks_user_dir;
    QString m_base_dir;
    double m_retry_delay = RETRY_DELAY;

    CatalogueBaseUrl m_catalogue_base_url{QString()};
    RecordSnapshots<QString, TrackMap> m_store;

    mutable std::mutex m_state_mutex; // guards the members below, held only briefly
    QStringList m_track_ids_in_region;
    QList<Region> m_regions;
    QHash<QString, QList<VenueCallback>> m_pending_venues; // main loop only

    std::mutex m_update_lock; // serialises loads and refreshes
    StoreWorkers m_workers;
};

} // namespace brimla
