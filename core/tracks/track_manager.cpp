/*
 * Keeps tracks as JSON files in a user folder and as an in-memory snapshot, and brings both in
 * step with a venue catalogue read over the network. Loading reads the folder into a new store and
 * swaps it in whole; refreshing downloads new or changed venues, writing each file before the
 * snapshot gets the record. Lookups, filters and sorting work on one snapshot each, so they can
 * run while a worker updates the store. One mutex guards the regions, the ids of the chosen region
 * and the callbacks waiting for venue downloads. The regions and default tracks must be in place
 * before the first load, which init ensures.
 */
#include "core/tracks/track_manager.h"
#include "core/util/checked_integer.h"

#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace brimla {

namespace {

const QString CLASS_NAME = QStringLiteral("TrackManager");

// The venue id of a venue address: its last path segment.
QString last_path_segment(const QString &uri)
{
    // The query is not part of the path, and trailing slashes are dropped first, so
    // "/api/v1/venues/42/" gives "42". A path without any slash is returned whole, because
    // lastIndexOf gives -1 and the cut then starts at 0.
    QString path = QUrl(uri).path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TrackManager::TrackManager(const QString &user_dir, const QString &base_dir, QObject *parent)
    : QObject(parent)
    , m_tracks_user_dir(QDir(user_dir).filePath(QStringLiteral("venues")))
    , m_base_dir(base_dir)
{
    create_store_folder(CLASS_NAME, QStringLiteral("tracks"), m_tracks_user_dir);
}

TrackManager::~TrackManager()
{
    // Workers capture this and use the store and the mutexes, so they must have ended while those
    // members still exist.
    m_workers.stop_and_join();
}

QString TrackManager::venues_url() const
{
    const QString base = catalogue_base_url();
    // The address comes from the connection profile; there is no built-in one.
    if (base.isEmpty())
        throw StoreError(QStringLiteral("No venue catalogue address is set"));
    // The base is joined as it stands, which is why it must not end with a slash.
    return base + QStringLiteral("/api/v1/venues");
}

// --- set-up and synchronisation ---------------------------------------------

void TrackManager::init(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    load_regions();
    // Seeding fills the folder that load_tracks reads, so it has to come first. Both it and the
    // region read run on the calling thread.
    check_load_default_tracks();
    load_tracks(std::move(progress_cb), std::move(success_cb), std::move(fail_cb));
}

void TrackManager::load_regions()
{
    // Regions are collected locally and swapped in under a short lock. A failure is only logged
    // and the list read so far still replaces the old one: if the third entry is not an object,
    // the first two are kept; if the file cannot be opened, the list becomes empty.
    QList<Region> regions;
    const QString path = QDir(m_base_dir).filePath(QStringLiteral("resource/settings/geo_regions.json"));
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw StoreError(brimla::format("{}: {}", path, f.errorString()));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            throw StoreError(brimla::format("{}: {}", path, error.errorString()));
        const QJsonValue list = doc.object().value(QLatin1String("regions"));
        if (!list.isArray())
            throw StoreError(brimla::format("{}: no list of regions", path));
        for (const QJsonValue &v : list.toArray()) {
            if (!v.isObject())
                throw StoreError(brimla::format("{}: a region is not an object", path));
            Region r;
            r.fromJson(v.toObject());
            regions.append(r);
        }
    } catch (const std::exception &e) {
        log_warning("TrackManager: Error loading regions data {}", e.what());
    }
    std::lock_guard<std::mutex> guard(m_state_mutex);
    m_regions = regions;
}

void TrackManager::check_load_default_tracks()
{
    seed_store_folder(CLASS_NAME, QStringLiteral("tracks"),
                      QDir(m_base_dir).filePath(QStringLiteral("defaults/default_tracks.zip")), m_tracks_user_dir);
}

void TrackManager::report(const ProgressCallback &progress, bool on_worker, StoreProgress p)
{
    if (!progress)
        return;
    // The callback and the progress values are copied into the queued call, since the worker moves
    // on before it runs.
    if (on_worker)
        post_to(this, [progress, p] { progress(p); });
    else
        progress(p);
}

void TrackManager::load_tracks(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    run_step("loading tracks", std::move(progress_cb), std::move(success_cb), std::move(fail_cb),
             [this](const ProgressCallback &progress) { load_tracks_now(progress); });
}

void TrackManager::load_tracks_now(const ProgressCallback &progress)
{
    // The finished store is swapped in at the end: lookups meanwhile see the old one.
    const auto next = read_record_folder<QString, TrackMap>(
        CLASS_NAME, QStringLiteral("track"), m_tracks_user_dir, {}, progress,
        [](const QString &path, QJsonObject object) {
            // A file in the catalogue's answer form holds the record under "venue".
            bool rewrite = false;
            if (object.contains(QLatin1String("venue"))) {
                object = object.value(QLatin1String("venue")).toObject();
                rewrite = true;
            }
            const TrackMap track = TrackMap::from_dict(object);
            if (track.track_id.isEmpty())
                throw StoreError(QStringLiteral("the track has no id"));
            // The file is rewritten in the plain form only once the record has been read and has
            // an id, so a record that is refused leaves its file untouched. Later loads then find
            // no "venue" wrapper and do not write.
            if (rewrite)
                write_record_file(path, track.to_dict());
            return std::pair<QString, TrackMap>(track.track_id, track);
        });
    m_store.replace(next);
    std::lock_guard<std::mutex> guard(m_state_mutex);
    // A load resets the region selection to every loaded id, so a region chosen earlier has to be
    // filtered again.
    m_track_ids_in_region = next->ids;
}

void TrackManager::refresh(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    // Reported straight away on the calling thread, before the step gets its turn behind a running
    // load or refresh. It must precede the next statement, which moves the callback away.
    report(progress_cb, false, StoreProgress{std::nullopt, std::nullopt, QStringLiteral("Fetching list of Tracks...")});
    run_step("refreshing tracks", std::move(progress_cb), std::move(success_cb), std::move(fail_cb),
             [this](const ProgressCallback &progress) { refresh_now(progress); });
}

void TrackManager::refresh_now(const ProgressCallback &progress)
{
    if (progress)
        progress(StoreProgress{std::nullopt, std::nullopt, QStringLiteral("Fetching list of Tracks...")});
    // With nothing stored, one listing with full records replaces a separate request for each
    // venue.
    if (snapshot()->ids.isEmpty()) {
        log_info("TrackManager: No tracks found locally, fetching all tracks");
        const QList<TrackMap> all = download_all_tracks();
        qsizetype count = 0;
        for (const TrackMap &track : all) {
            ++count;
            if (progress)
                progress(StoreProgress{count, all.size(), track.name});
            // A failed write throws here and ends the refresh; tracks handled before it stay saved
            // and stored.
            save_track(track);
            store_track(track);
        }
        return;
    }

    log_info("TrackManager: refreshing tracks");
    const QJsonArray venues = fetch_venue_list(false);
    const qsizetype total = venues.size();
    qsizetype count = 0;
    for (const QJsonValue &v : venues) {
        ++count;
        const QJsonObject venue = v.toObject();
        if (!venue.contains(QLatin1String("id")))
            throw StoreError(QStringLiteral("TrackManager: a listed venue has no id"));
        const QJsonValue id_value = venue.value(QLatin1String("id"));
        QString id = id_value.toString();
        // toString gives a null string for a JSON number, so numeric ids are converted separately:
        // 42 becomes "42", the form used for file names and lookups. An id that is neither text
        // nor number stays null, is taken for a new track and is then skipped by the id check
        // below.
        if (id_value.isDouble()) {
            const std::optional<qint64> number = checked_integer<qint64>(id_value.toDouble());
            if (!number)
                throw StoreError(brimla::format("TrackManager: a listed venue has the id {}", json_text(id_value)));
            id = QString::number(*number);
        }
        const std::optional<TrackMap> stored = get_track_by_id(id);
        bool needs_update = false;
        if (!stored) {
            log_info("TrackManager: new track detected {}", id);
            needs_update = true;
        } else {
            if (!venue.contains(QLatin1String("updated")))
                throw StoreError(brimla::format("TrackManager: listed venue {} has no updated time", id));
            // The times are compared as text for equality, not for order, so an earlier time in
            // the catalogue also triggers a download.
            if (venue.value(QLatin1String("updated")).toString() != stored->updated) {
                log_info("TrackManager: existing map changed {}", id);
                needs_update = true;
            }
        }
        if (!needs_update) {
            if (progress)
                progress(StoreProgress{count, total, std::nullopt});
            continue;
        }
        // Checked before the download because the id is appended to the request address. An
        // unusable id costs only this venue, while a missing one ends the whole refresh.
        if (!is_safe_record_id(id)) {
            log_warning("TrackManager: Skipping venue with an unusable id: {}", id);
            continue;
        }
        // Nothing comes back for a refused record and the loop goes on. A read that fails after
        // its retries, or a malformed record, throws instead and ends the refresh.
        const std::optional<TrackMap> track = download_track(id);
        if (!track)
            continue;
        // The file is named after the id inside the downloaded record, which need not equal the
        // listed one. Without this second check save_track would throw and stop the remaining
        // venues.
        if (!is_safe_record_id(track->track_id)) {
            log_warning("TrackManager: Skipping venue with an unusable id: {}", track->track_id);
            continue;
        }
        save_track(*track);
        store_track(*track);
        if (progress)
            progress(StoreProgress{count, total, track->name});
    }
}

void TrackManager::add_track(const TrackMap &track)
{
    // The file comes first: an unusable id or a failed write throws before the snapshot changes,
    // so lookups do not show a track that was not saved.
    save_track(track);
    store_track(track);
}

void TrackManager::save_track(const TrackMap &track) const
{
    // The id is used unchanged as the file name. The accepted form has no slashes or dots, so
    // "a/b" is refused and the file stays directly in the store folder.
    if (!is_safe_record_id(track.track_id))
        throw StoreError(brimla::format("TrackManager: refusing to save a track with the id {}", track.track_id));
    write_record_file(QDir(m_tracks_user_dir).filePath(track.track_id + QStringLiteral(".json")), track.to_dict());
}

// --- lookups -----------------------------------------------------------------

QStringList TrackManager::track_ids() const
{
    return snapshot()->ids;
}

std::optional<TrackMap> TrackManager::get_track_by_id(const QString &id) const
{
    if (id.isNull())
        return std::nullopt;
    return snapshot()->find(id);
}

std::optional<TrackMap> TrackManager::get_track_by_venue_uri(const QString &venue_uri, VenueCallback on_downloaded)
{
    if (venue_uri.trimmed().isEmpty())
        return std::nullopt;
    if (std::optional<TrackMap> stored = get_track_by_id(last_path_segment(venue_uri)))
        return stored;

    QString url = venue_uri;
    if (!url.contains(QLatin1String("expand")))
        url += QStringLiteral("?expand=True");
    {
        // Requests for the same address share one download: three calls made while it runs start
        // one worker and leave three callbacks waiting. An empty callback is queued too, because
        // the entry itself marks the download as running. The key is the address text as given, so
        // two spellings of one venue are fetched separately.
        std::lock_guard<std::mutex> guard(m_state_mutex);
        const bool running = m_pending_venues.contains(venue_uri);
        m_pending_venues[venue_uri].append(std::move(on_downloaded));
        if (running)
            return std::nullopt;
    }
    log_info("TrackManager: Downloading track {}", url);
    m_workers.start([this, venue_uri, url] {
        std::optional<TrackMap> track;
        try {
            track = download_track_uri(url);
        } catch (const StoreStopped &) {
            // The store is going away, so nothing is posted and the waiting callbacks are not
            // called.
            return;
        } catch (const std::exception &e) {
            log_error("TrackManager: Could not download track {}: {}", url, e.what());
        }
        // Posted after a failure as well, with no track. Otherwise the pending entry would stay
        // and later requests for this address would wait for a download that has already ended.
        post_to(this, [this, venue_uri, track] { finish_venue_download(venue_uri, track); });
    });
    return std::nullopt;
}

void TrackManager::finish_venue_download(const QString &venue_uri, const std::optional<TrackMap> &track)
{
    QList<VenueCallback> callbacks;
    {
        std::lock_guard<std::mutex> guard(m_state_mutex);
        // Taking the entry out ends the pending state, and the callbacks run after the lock is
        // released. A callback may therefore ask for the same venue again: it does not block on
        // the mutex, and it starts a new download.
        callbacks = m_pending_venues.take(venue_uri);
    }
    for (const VenueCallback &cb : callbacks)
        if (cb)
            cb(track);
    // The signal follows the callbacks and is sent only on success, whereas callbacks also hear of
    // a failure.
    if (track)
        emit venue_downloaded(venue_uri, *track);
}

std::optional<TrackMap> TrackManager::find_track_by_short_id(qint64 short_id) const
{
    // Holding the snapshot keeps its records alive for the loop even if a load swaps in another
    // store. Short ids are creation times in seconds, so two tracks can share one; the first in
    // store order is returned.
    const auto store = snapshot();
    for (const QString &id : store->ids) {
        const TrackMap &t = store->records[id];
        if (t.short_id() == short_id)
            return t;
    }
    return std::nullopt;
}

QList<TrackMap> TrackManager::find_nearby_tracks(const GeoPoint &point, double radius_m, double bearing) const
{
    Q_UNUSED(bearing)
    const auto store = snapshot();
    QList<TrackMap> found;
    for (const QString &id : store->ids) {
        const TrackMap &t = store->records[id];
        const std::optional<GeoPoint> centre = t.centerpoint();
        // A track without an outline has no reference point and is left out at any radius.
        if (centre && centre->withinCircle(point, radius_m))
            found.append(t);
    }
    // The short id is the creation time, so 1700000000 comes before 1600000000. Tracks created in
    // the same second keep their store order.
    std::stable_sort(found.begin(), found.end(),
                     [](const TrackMap &a, const TrackMap &b) { return a.short_id() > b.short_id(); });
    return found;
}

QStringList TrackManager::sorted_by_name(const Store &store, const QStringList &ids) const
{
    QStringList sorted = ids;
    // Case counts here, so "Zeta" sorts before "alpha", although the name filter ignores case. The
    // ids must exist in the given store.
    std::stable_sort(sorted.begin(), sorted.end(), [&store](const QString &a, const QString &b) {
        return QString::compare(store.records[a].name, store.records[b].name, Qt::CaseSensitive) < 0;
    });
    return sorted;
}

QStringList TrackManager::filter_tracks_by_name(const QString &text, const std::optional<QStringList> &ids) const
{
    const auto store = snapshot();
    const QString needle = text.trimmed().toLower();
    QStringList matches;
    // Given ids that the store does not hold are dropped. A blank text matches every name, and "
    // loop " finds "North Loop"; the configuration is not searched.
    for (const QString &id : ids.value_or(store->ids)) {
        const auto it = store->records.constFind(id);
        if (it != store->records.constEnd() && it->name.trimmed().toLower().contains(needle))
            matches.append(id);
    }
    return sorted_by_name(*store, matches);
}

QStringList TrackManager::filter_tracks_by_region(const QString &region_name)
{
    const auto store = snapshot();
    QStringList result;
    // A null name and a known region without points both select every track, while a name that
    // matches no region selects none. The result is kept in each case, so an unknown name also
    // empties the region selection.
    if (region_name.isNull()) {
        result = sorted_by_name(*store, store->ids);
    } else {
        const QList<Region> all = regions();
        const auto region = std::find_if(all.begin(), all.end(),
                                         [&region_name](const Region &r) { return r.name == region_name; });
        if (region != all.end()) {
            if (region->points.isEmpty()) {
                result = sorted_by_name(*store, store->ids);
            } else {
                QStringList inside;
                for (const QString &id : store->ids)
                    if (region->withinRegion(store->records[id].centerpoint()))
                        inside.append(id);
                result = sorted_by_name(*store, inside);
            }
        }
    }
    std::lock_guard<std::mutex> guard(m_state_mutex);
    m_track_ids_in_region = result;
    return result;
}

QStringList TrackManager::get_track_ids_in_region() const
{
    // Returns a copy made under the lock, since a load can replace the list from its worker
    // thread.
    std::lock_guard<std::mutex> guard(m_state_mutex);
    return m_track_ids_in_region;
}

QList<Region> TrackManager::regions() const
{
    std::lock_guard<std::mutex> guard(m_state_mutex);
    return m_regions;
}

// --- catalogue reads -----------------------------------------------------------

QJsonValue TrackManager::load_json(const QString &url)
{
    // With the defaults, an address that keeps failing is tried 3 times with a 1.0 second wait
    // after each, so the caller is blocked for at least 3 seconds. Passing the workers lets the
    // wait end early when the store is destroyed.
    return load_catalogue_json(CLASS_NAME, url, READ_RETRIES, m_retry_delay, m_workers);
}

QJsonArray TrackManager::fetch_venue_list(bool full_response)
{
    // The members are filled by position and are all texts, so a swapped pair would still compile.
    // venues_url throws here, before any request, when no base address is set.
    const CatalogueList list{CLASS_NAME,
                             venues_url(),
                             QStringLiteral("venues"),
                             QStringLiteral("venue"),
                             QStringLiteral("Venue list JSON: could not get venue list"),
                             QStringLiteral("fetched list of {} tracks"),
                             QStringLiteral("track list count does not reflect downloaded track list size {}/{}")};
    return fetch_catalogue_list(list, full_response, [this](const QString &url) { return load_json(url); });
}

QList<TrackMap> TrackManager::download_all_tracks()
{
    // A venue listed twice keeps its first place and its last record.
    Store tracks;
    for (const QJsonValue &v : fetch_venue_list(true)) {
        const QJsonObject venue = v.toObject();
        // Each record has its own try, so a bad one is skipped and the rest are kept. A failure of
        // the listing itself lies outside it and reaches the caller.
        try {
            const TrackMap track = TrackMap::from_dict(venue);
            if (!is_safe_record_id(track.track_id))
                throw StoreError(brimla::format("unusable id {}", track.track_id));
            tracks.put(track.track_id, track);
        } catch (const std::exception &e) {
            log_warning("TrackManager: Skipping venue {}: {}", json_text(venue.value(QLatin1String("id"))), e.what());
        }
    }
    return tracks.values();
}

std::optional<TrackMap> TrackManager::download_track_uri(const QString &url)
{
    const QJsonValue answer = load_json(url);
    try {
        // An answer without a "venue" object turns into an empty record, which is refused for lack
        // of a creation time and so gives nothing. Other malformed records throw TrackMapError,
        // which is not caught here.
        return TrackMap::from_dict(answer.toObject().value(QLatin1String("venue")).toObject());
    } catch (const TrackMapRefused &e) {
        log_warning("TrackManager: {} ({})", e.text(), url);
        return std::nullopt;
    }
}

std::optional<TrackMap> TrackManager::download_track(const QString &id)
{
    // The id is added as it is, so "42" ends the address with "/venues/42"; callers check its form
    // beforehand.
    return download_track_uri(venues_url() + QLatin1Char('/') + id);
}

} // namespace brimla
