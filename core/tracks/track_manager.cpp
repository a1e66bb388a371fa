#include "core/tracks/track_manager.h"

#include "core/net/extract_zipfile.h"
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

constexpr auto CLASS_NAME = "TrackManager";

QJsonObject read_json_object_file(const QString &path, bool *is_null)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(f.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw StoreError(error.errorString());
    *is_null = doc.isNull() || (!doc.isObject() && !doc.isArray());
    if (!doc.isObject() && !*is_null)
        throw StoreError(QStringLiteral("not a JSON object"));
    return doc.object();
}

QString json_text(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// The venue id of a venue address: its last path segment.
QString last_path_segment(const QString &uri)
{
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
    create_store_folder(QStringLiteral("TrackManager"), QStringLiteral("tracks"), m_tracks_user_dir);
}

TrackManager::~TrackManager()
{
    m_workers.stop_and_join();
}

QString TrackManager::venues_url() const
{
    const QString base = catalogue_base_url();
    // The address comes from the connection profile; there is no built-in one.
    if (base.isEmpty())
        throw StoreError(QStringLiteral("No venue catalogue address is set"));
    return base + QStringLiteral("/api/v1/venues");
}

// --- set-up and synchronisation ---------------------------------------------

void TrackManager::init(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    load_regions();
    check_load_default_tracks();
    load_tracks(std::move(progress_cb), std::move(success_cb), std::move(fail_cb));
}

void TrackManager::load_regions()
{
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
    const QDir dir(m_tracks_user_dir);
    if (!dir.entryList(QDir::Files | QDir::Hidden).isEmpty())
        return;
    log_info("TrackManager: No tracks found; loading defaults");
    const QString archive = QDir(m_base_dir).filePath(QStringLiteral("defaults/default_tracks.zip"));
    try {
        extract_zipfile(archive, m_tracks_user_dir);
    } catch (const std::exception &e) {
        log_warning("TrackManager: Could not load default tracks: {} {} {}", archive, m_tracks_user_dir, e.what());
    }
}

void TrackManager::report(const ProgressCallback &progress, bool on_worker, StoreProgress p)
{
    if (!progress)
        return;
    if (on_worker)
        post_to(this, [progress, p] { progress(p); });
    else
        progress(p);
}

void TrackManager::load_tracks(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    if (success_cb && fail_cb) {
        run_async("loading tracks", std::move(progress_cb), std::move(success_cb), std::move(fail_cb),
                  [this](const ProgressCallback &progress) { load_tracks_now(progress); });
        return;
    }
    std::lock_guard<std::mutex> guard(m_update_lock);
    load_tracks_now(progress_cb);
}

void TrackManager::load_tracks_now(const ProgressCallback &progress)
{
    const QDir dir(m_tracks_user_dir);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // The finished store is swapped in at the end: lookups meanwhile see the old one.
    auto next = std::make_shared<Store>();
    qsizetype count = 0;
    for (const QString &file : files) {
        const QString path = dir.filePath(file);
        try {
            bool is_null = false;
            QJsonObject object = read_json_object_file(path, &is_null);
            if (is_null)
                continue;
            bool rewrite = false;
            if (object.contains(QLatin1String("venue"))) {
                object = object.value(QLatin1String("venue")).toObject();
                rewrite = true;
            }
            const TrackMap track = TrackMap::from_dict(object);
            if (track.track_id.isEmpty())
                throw StoreError(QStringLiteral("the track has no id"));
            if (rewrite)
                write_record_file(path, track.to_dict());
            next->put(track.track_id, track);
            ++count;
            if (progress)
                progress(StoreProgress{count, files.size(), track.name});
        } catch (const std::exception &e) {
            log_warning("TrackManager: failed to read track file {};\n{}", file, e.what());
        }
    }
    m_store.replace(next);
    std::lock_guard<std::mutex> guard(m_state_mutex);
    m_track_ids_in_region = next->ids;
}

void TrackManager::refresh(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    report(progress_cb, false, StoreProgress{std::nullopt, std::nullopt, QStringLiteral("Fetching list of Tracks...")});
    if (success_cb && fail_cb) {
        run_async("refreshing tracks", std::move(progress_cb), std::move(success_cb), std::move(fail_cb),
                  [this](const ProgressCallback &progress) { refresh_now(progress); });
        return;
    }
    std::lock_guard<std::mutex> guard(m_update_lock);
    refresh_now(progress_cb);
}

void TrackManager::refresh_now(const ProgressCallback &progress)
{
    if (progress)
        progress(StoreProgress{std::nullopt, std::nullopt, QStringLiteral("Fetching list of Tracks...")});
    if (snapshot()->ids.isEmpty()) {
        log_info("TrackManager: No tracks found locally, fetching all tracks");
        const QList<TrackMap> all = download_all_tracks();
        qsizetype count = 0;
        for (const TrackMap &track : all) {
            ++count;
            if (progress)
                progress(StoreProgress{count, all.size(), track.name});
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
        const QString id = id_value.isDouble() ? QString::number(id_value.toInteger()) : id_value.toString();
        const std::optional<TrackMap> stored = get_track_by_id(id);
        bool needs_update = false;
        if (!stored) {
            log_info("TrackManager: new track detected {}", id);
            needs_update = true;
        } else {
            if (!venue.contains(QLatin1String("updated")))
                throw StoreError(brimla::format("TrackManager: listed venue {} has no updated time", id));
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
        if (!is_safe_record_id(id)) {
            log_warning("TrackManager: Skipping venue with an unusable id: {}", id);
            continue;
        }
        const std::optional<TrackMap> track = download_track(id);
        if (!track)
            continue;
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
    save_track(track);
    store_track(track);
}

void TrackManager::save_track(const TrackMap &track) const
{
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
    const auto store = snapshot();
    const auto it = store->records.constFind(id);
    if (id.isNull() || it == store->records.constEnd())
        return std::nullopt;
    return *it;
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
            return;
        } catch (const std::exception &e) {
            log_error("TrackManager: Could not download track {}: {}", url, e.what());
        }
        post_to(this, [this, venue_uri, track] { finish_venue_download(venue_uri, track); });
    });
    return std::nullopt;
}

void TrackManager::finish_venue_download(const QString &venue_uri, const std::optional<TrackMap> &track)
{
    QList<VenueCallback> callbacks;
    {
        std::lock_guard<std::mutex> guard(m_state_mutex);
        callbacks = m_pending_venues.take(venue_uri);
    }
    for (const VenueCallback &cb : callbacks)
        if (cb)
            cb(track);
    if (track)
        emit venue_downloaded(venue_uri, *track);
}

std::optional<TrackMap> TrackManager::find_track_by_short_id(qint64 short_id) const
{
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
        if (centre && centre->withinCircle(point, radius_m))
            found.append(t);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TrackMap &a, const TrackMap &b) { return a.short_id() > b.short_id(); });
    return found;
}

QStringList TrackManager::sorted_by_name(const Store &store, const QStringList &ids) const
{
    QStringList sorted = ids;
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
    return load_catalogue_json(QString::fromLatin1(CLASS_NAME), url, READ_RETRIES, m_retry_delay, m_workers);
}

QJsonArray TrackManager::fetch_venue_list(bool full_response)
{
    QString url = venues_url() + QStringLiteral("?start=0&per_page=100");
    if (full_response)
        url += QStringLiteral("&expand=1");
    QJsonArray venues;
    std::optional<qint64> total;
    while (!url.isEmpty()) {
        log_info("TrackManager: Fetching venue data: {}", url);
        const QJsonValue page_value = load_json(url);
        const QJsonObject page = page_value.toObject();
        if (!total)
            total = catalogue_page_total(page, brimla::format("TrackManager: venue list from {} has no total", url));
        if (!page.value(QLatin1String("venues")).isArray()) {
            log_error("TrackManager: Malformed venue JSON from url {}; json =  {} {}", url, json_text(page_value),
                      "Venue list JSON: could not get venue list");
            break;
        }
        for (const QJsonValue &v : page.value(QLatin1String("venues")).toArray())
            venues.append(v);
        url = page.value(QLatin1String("nextURI")).toString();
    }
    log_info("TrackManager: fetched list of {} tracks", venues.size());
    if (venues.size() != *total)
        log_warning("TrackManager: track list count does not reflect downloaded track list size {}/{}", *total,
                    venues.size());
    return venues;
}

QList<TrackMap> TrackManager::download_all_tracks()
{
    QList<TrackMap> tracks;
    QHash<QString, qsizetype> index;
    for (const QJsonValue &v : fetch_venue_list(true)) {
        const QJsonObject venue = v.toObject();
        try {
            const TrackMap track = TrackMap::from_dict(venue);
            if (!is_safe_record_id(track.track_id))
                throw StoreError(brimla::format("unusable id {}", track.track_id));
            if (index.contains(track.track_id)) {
                tracks[index.value(track.track_id)] = track;
            } else {
                index.insert(track.track_id, tracks.size());
                tracks.append(track);
            }
        } catch (const std::exception &e) {
            log_warning("TrackManager: Skipping venue {}: {}", json_text(venue.value(QLatin1String("id"))), e.what());
        }
    }
    return tracks;
}

std::optional<TrackMap> TrackManager::download_track_uri(const QString &url)
{
    const QJsonValue answer = load_json(url);
    try {
        return TrackMap::from_dict(answer.toObject().value(QLatin1String("venue")).toObject());
    } catch (const TrackMapRefused &e) {
        log_warning("TrackManager: {} ({})", e.text(), url);
        return std::nullopt;
    }
}

std::optional<TrackMap> TrackManager::download_track(const QString &id)
{
    return download_track_uri(venues_url() + QLatin1Char('/') + id);
}

} // namespace brimla
