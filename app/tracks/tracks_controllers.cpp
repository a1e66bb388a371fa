/*
 * Turns venue records from the service into track rows for a paged list, and resolves one chosen
 * venue into its track and events address for a detail panel. Both controllers ask the track store
 * first and let late answers fill in what it lacked. Each keeps a generation counter that
 * callbacks copy when they are created; a list reload that has a user, or a newly set venue,
 * raises it, so answers bearing an older number can be told apart. State is changed through small
 * setters that emit the matching signal.
 */
#include "app/tracks/tracks_controllers.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"

namespace brimla {

namespace {

QString last_segment(const QString &uri)
{
    // QUrl::path() leaves out host and query, and trailing slashes go first, as they would
    // otherwise give an empty segment. For the path "/api/v1/venues/42/" the last slash left is at
    // index 14, so mid(15) gives "42". A path without a slash is returned whole, since
    // lastIndexOf() gives -1 and mid() starts at 0.
    QString path = QUrl(uri).path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The venue's address on the active profile's REST base: track records carry the address of
// the service they were made on, which need not be the one signed in to.
QString venue_address(const QString &venue_id)
{
    const BrimlaApplication *app = brimla_app();
    // The default base steps in when there is no application object or its address is empty.
    const QString base = app && !app->brimla_url.isEmpty() ? app->brimla_url : default_brimla_url();
    return base + QStringLiteral("/api/v1/venues/") + venue_id;
}

} // namespace

// ---------------------------------------------------------------- TracksListController

TracksListController::TracksListController(QObject *parent) : QObject(parent) {}

void TracksListController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    reload();
}

void TracksListController::set_track_manager(TrackManager *track_manager)
{
    if (m_track_manager == track_manager)
        return;
    m_track_manager = track_manager;
    emit track_manager_changed();
    reload();
}

void TracksListController::set_user(const QVariant &user)
{
    std::optional<BrimlaUser> value;
    if (user.canConvert<BrimlaUser>() && !user.isNull())
        value = user.value<BrimlaUser>();
    // Only going from no user to no user is ignored. Records are not compared, so setting the same
    // user again reloads the list.
    if (!m_user && !value)
        return;
    m_user = value;
    emit user_changed();
    reload();
}

QVariantList TracksListController::venue_list() const
{
    QVariantList list;
    for (const BrimlaVenue &venue : m_venues)
        list.append(QVariant::fromValue(venue));
    return list;
}

void TracksListController::reload()
{
    if (!m_user)
        return;
    // Raised before anything is cleared or asked, so the new request copies the new number and
    // answers still under way no longer match.
    ++m_generation;
    m_venues.clear();
    m_rows.clear();
    emit rows_changed();
    set_next_page_uri(QString());
    request_page(m_user->venues_uri);
}

void TracksListController::load_more()
{
    // After a failed page the next address is unchanged, so calling this again asks for that same
    // page. After a failed first page it is empty and only reload() helps.
    if (m_next_page_uri.isEmpty() || (m_loading && *m_loading))
        return;
    request_page(m_next_page_uri);
}

void TracksListController::request_page(const QString &uri)
{
    // The inputs can be set in any order: each setter calls reload(), and the request goes out
    // once the last one is there.
    if (!m_connection || !m_user || !m_track_manager || uri.isEmpty())
        return;
    set_loading(true);
    const quint64 generation = m_generation;
    VenuesGetArgs args;
    args.endpoint = uri;
    args.per_page = PAGE_SIZE;
    args.expand = false;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        // A dropped answer must not touch the loading state either, because that now belongs to
        // the newer request.
        if (generation != m_generation)
            return;
        QList<BrimlaVenue> venues;
        try {
            venues = page.venues();
        } catch (const BrimlaRecordError &) {
        }
        // Records that cannot be read leave the list empty, just like an empty page. Either ends
        // the paging, even if the page names a next address, so load_more() cannot run on through
        // pages that add nothing.
        set_next_page_uri(venues.isEmpty() ? QString() : page.next_uri);
        append_venues(venues);
        set_loading(false);
        emit loaded();
    });
    args.failure_callback = guarded(this, [this, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        if (generation != m_generation)
            return;
        log_error("TracksListView: Venues failure {} {}", kind, result);
        // Set before loading ends, so a handler of loading_changed already sees the error.
        // set_loading(false) keeps it; the next set_loading(true) clears it.
        m_loading_error = true;
        emit loading_error_changed();
        set_loading(false);
        emit loaded();
    });
    make_venues_get(m_connection->token(), std::move(args));
}

void TracksListController::append_venues(const QList<BrimlaVenue> &venues)
{
    const quint64 generation = m_generation;
    for (const BrimlaVenue &venue : venues) {
        // A stored track comes back directly and gets its row at once; otherwise the row waits for
        // the callback. Rows therefore follow arrival, not page order: if the store lacks B of A,
        // B and C, the list reads A, C, B.
        const std::optional<TrackMap> stored = m_track_manager->get_track_by_venue_uri(
            venue.uri, guarded(this, [this, generation, venue](const std::optional<TrackMap> &track) {
                // A track fetched for a venue the store lacked: its row comes now.
                if (generation == m_generation && track)
                    add_row(venue, *track);
            }));
        if (stored)
            add_row(venue, *stored);
    }
}

void TracksListController::add_row(const BrimlaVenue &venue, const TrackMap &track)
{
    // Both lists grow together and share rows_changed, so an index in one names the same entry in
    // the other.
    m_venues.append(venue);
    m_rows.append(QVariantMap{{QStringLiteral("track"), track.to_dict().toVariantMap()},
                              {QStringLiteral("selectable"), false}});
    emit rows_changed();
}

void TracksListController::set_loading(bool loading)
{
    // An unset value differs from false: it means no request has started yet, and the first call
    // announces a change whichever value it brings.
    if (m_loading && *m_loading == loading)
        return;
    m_loading = loading;
    if (loading && m_loading_error) {
        m_loading_error = false;
        emit loading_error_changed();
    }
    emit loading_changed();
}

void TracksListController::set_next_page_uri(const QString &uri)
{
    if (m_next_page_uri == uri)
        return;
    m_next_page_uri = uri;
    emit next_page_uri_changed();
}

// ---------------------------------------------------------------- TracksScreenController

TracksScreenController::TracksScreenController(QObject *parent) : QObject(parent) {}

void TracksScreenController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    // Only a read put off for lack of a connection runs here; replacing one connection by another
    // does not read the venue again.
    if (m_connection && m_view_pending)
        update_view();
}

void TracksScreenController::set_track_manager(TrackManager *track_manager)
{
    if (m_track_manager == track_manager)
        return;
    m_track_manager = track_manager;
    emit track_manager_changed();
}

QString TracksScreenController::venue_uri_of_track(const QString &track_id) const
{
    if (!m_track_manager)
        return {};
    const std::optional<TrackMap> track = m_track_manager->get_track_by_id(track_id);
    // The address is built from the track's id on the present base, not taken from the stored
    // record.
    return track ? venue_address(track->track_id) : QString();
}

void TracksScreenController::set_venue_uri(const QString &uri)
{
    // The same venue again (chosen anew elsewhere) shows it again.
    m_venue_uri = uri;
    // The counter and both flags are reset before update_track() and update_view(), since these
    // copy the counter, may report a missing track and may mark the read as pending again.
    ++m_generation;
    m_missing_reported = false;
    m_view_pending = false;
    emit venue_uri_changed();
    if (uri.isEmpty()) {
        set_events_uri(QString());
        return;
    }
    update_track(last_segment(uri));
    // Cleared before the new read, so the former venue's events are not shown under the new one
    // while the answer is awaited.
    set_events_uri(QString());
    update_view();
}

void TracksScreenController::update_track(const QString &venue_id)
{
    if (!m_track_manager) {
        set_track(std::nullopt);
        track_missing(venue_id);
        return;
    }
    if (std::optional<TrackMap> stored = m_track_manager->get_track_by_id(venue_id)) {
        set_track(stored);
        return;
    }
    // The former track goes away now; the panel has none until the store's fetch or the venue read
    // supplies one.
    set_track(std::nullopt);
    // Fetched in the background; shown when it arrives, unless another venue was chosen.
    const quint64 generation = m_generation;
    m_track_manager->get_track_by_venue_uri(
        venue_address(venue_id), guarded(this, [this, generation, venue_id](const std::optional<TrackMap> &track) {
            if (generation != m_generation)
                return;
            if (track)
                set_track(track);
            else if (!m_track)
                track_missing(venue_id);
        }));
}

void TracksScreenController::track_missing(const QString &venue_id)
{
    log_error("TracksScreen: track not found, venue_id: {}", venue_id);
    // Every miss is logged, but the user gets one message for each call of set_venue_uri().
    if (m_missing_reported)
        return;
    m_missing_reported = true;
    toast(QStringLiteral("Error loading track info"));
}

void TracksScreenController::update_view()
{
    if (!m_connection) {
        // set_brimla_connection() picks this up when a connection comes.
        m_view_pending = true;
        return;
    }
    m_view_pending = false;
    const quint64 generation = m_generation;
    VenueGetArgs args;
    args.endpoint = venue_address(last_segment(m_venue_uri));
    args.expand = true;
    args.success_callback = guarded(this, [this, generation](const BrimlaVenue &venue) {
        if (generation != m_generation)
            return;
        // A second chance for the track: the store is asked again, now with the id from the venue
        // record itself. A track already shown is left alone.
        if (!m_track && m_track_manager) {
            const QString id = venue.venue_id.toString();
            log_info("TracksScreen: loading track from make_venue_get, venue_id: {}", id);
            if (std::optional<TrackMap> stored = m_track_manager->get_track_by_id(id))
                set_track(stored);
        }
        set_events_uri(venue.events_uri);
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        // A failure is only logged: the events address stays empty, and the track can still come
        // from the store's own fetch.
        log_error("TracksScreen: Venue failure {} {}", kind, result);
    });
    make_venue_get(m_connection->token(), std::move(args));
}

void TracksScreenController::set_track(const std::optional<TrackMap> &track)
{
    // Only none after none is silent; a track set over an equal one is announced again.
    if (!m_track && !track)
        return;
    m_track = track;
    emit track_changed();
}

void TracksScreenController::set_events_uri(const QString &uri)
{
    if (m_events_uri == uri)
        return;
    m_events_uri = uri;
    emit events_uri_changed();
}

} // namespace brimla
