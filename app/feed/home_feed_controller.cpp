/*
 * Builds the home feed's rows from the user's event and venue lists, the tracks known to the track
 * manager and two service requests, for suggested events and for running livestreams. Setters and
 * answers store their data in members, then call init_view, which waits until the connection, the
 * track manager and both lists are present. Once it has built, m_initialized turns further calls
 * into no-ops; refresh_view and rebuild clear that flag first. Livestreams are requested again
 * when the streaming report changes, and venue tracks that arrive late start a rebuild.
 */
#include "app/feed/home_feed_controller.h"

#include "app/events/event_lists.h"
#include "core/connection/brimla_service.h"
#include "core/settings/system_settings.h"
#include "core/settings/user_prefs.h"
#include "core/util/logger.h"
#include "core/util/time_format.h"
#include "service_client/brimla_api.h"

#include <algorithm>

namespace brimla {

namespace {

QString text_of(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Items that do not hold a Record are skipped, and a null or invalid variant gives an empty list,
// so callers can cut the result to length without checking it.
template<typename Record>
QList<Record> records_of(const QVariant &list)
{
    QList<Record> records;
    for (const QVariant &item : list.toList())
        if (item.canConvert<Record>())
            records.append(item.value<Record>());
    return records;
}

QVariantMap more_row(int category)
{
    return {{QStringLiteral("type"), int(HomeFeedController::TYPE_MORE)},
            {QStringLiteral("category"), category},
            {QStringLiteral("height"), 50}};
}

QVariantMap track_row(const TrackMap &track)
{
    return {{QStringLiteral("type"), int(HomeFeedController::TYPE_TRACK)},
            {QStringLiteral("track"), track.to_dict().toVariantMap()},
            {QStringLiteral("selectable"), false},
            {QStringLiteral("height"), 100}};
}

} // namespace

HomeFeedController::HomeFeedController(QObject *parent) : QObject(parent) {}

void HomeFeedController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    // Runs before the requests below because init_view switches the spinner off when it builds;
    // the other way round it would end the spinner that request_suggested_events has just started.
    // Without a connection it leaves the feed empty.
    refresh_view();
    if (!m_connection) {
        QObject::disconnect(m_report);
        return;
    }
    follow_streaming_report(m_report, m_connection, this);
    request_suggested_events();
    refresh_livestreams();
}

void HomeFeedController::set_track_manager(TrackManager *track_manager)
{
    if (m_track_manager == track_manager)
        return;
    m_track_manager = track_manager;
    // The cached answers, including the "could not be had" ones, came from the previous manager,
    // so venues are looked up afresh.
    m_fetched_tracks.clear();
    emit track_manager_changed();
    refresh_view();
}

// There is no check for an equal value: each assignment empties the rows and builds again.
void HomeFeedController::set_event_list(const QVariant &list)
{
    m_event_list = list;
    emit event_list_changed();
    refresh_view();
}

void HomeFeedController::set_venue_list(const QVariant &list)
{
    m_venue_list = list;
    emit venue_list_changed();
    refresh_view();
}

QString HomeFeedController::preferred_region_of(QObject *settings)
{
    const auto *system = qobject_cast<SystemSettings *>(settings);
    // qobject_cast gives null both for a null pointer and for an object of another type, so either
    // ends in "All".
    if (!system || !system->userPrefs())
        return QStringLiteral("All");
    return system->userPrefs()->get_pref(QStringLiteral("user_prefs"), QStringLiteral("region"), QStringLiteral("All"));
}

void HomeFeedController::refresh_view()
{
    // Views see an empty feed at once, and it stays empty if an input is missing; rebuild instead
    // keeps the old rows until new ones replace them.
    m_rows.clear();
    emit rows_changed();
    m_initialized = false;
    init_view();
}

void HomeFeedController::rebuild()
{
    m_initialized = false;
    init_view();
}

void HomeFeedController::on_list_telemetry_sessions(const QJsonObject &body)
{
    const QList<qint64> ids = streaming_eventdevice_ids(body);
    // The lists are compared in order, so the same ids in another order also start a request. A
    // first report without ids equals the initial empty list and starts none.
    if (ids != m_live_eventdevices)
        refresh_livestreams();
    m_live_eventdevices = ids;
}

void HomeFeedController::request_suggested_events()
{
    if (!m_connection)
        return;
    set_spinning(true);
    EventsGetArgs args;
    // The public events of the service this profile signs in to.
    args.endpoint = EventListController::default_events_uri();
    args.per_page = m_max_preview_items;
    args.success_callback = guarded(this, [this](const BrimlaPagedResponse &page) {
        try {
            m_suggested_events.append(page.events());
        } catch (const BrimlaRecordError &error) {
            log_error("HomeFeedListView: Suggested events failure {} {}", QStringLiteral("failure"), QString::fromUtf8(error.what()));
        }
        // Stopped here too: a feed built before the answer does not build again for it.
        set_spinning(false);
        init_view();
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        set_spinning(false);
        log_error("HomeFeedListView: Suggested events failure {} {}", kind, result);
    });
    make_events_get(m_connection->token(), std::move(args));
}

void HomeFeedController::refresh_livestreams()
{
    if (!m_connection)
        return;
    m_livestreaming_eventdevices.clear();
    // Two quick reports give requests 1 and 2; when answer 1 arrives the counter is 2, so it is
    // dropped rather than appended alongside answer 2.
    const quint64 generation = ++m_live_generation;
    LivestreamsGetArgs args;
    args.per_page = m_max_preview_items;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation != m_live_generation)
            return;
        try {
            m_livestreaming_eventdevices.append(page.eventdevices());
        } catch (const BrimlaRecordError &error) {
            log_error("HomeFeedListView: livestreams failure {} {}", QStringLiteral("failure"), QString::fromUtf8(error.what()));
        }
        init_view();
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("HomeFeedListView: livestreams failure {} {}", kind, result);
    });
    make_livestreams_get(m_connection->token(), std::move(args));
}

std::optional<TrackMap> HomeFeedController::track_of_venue(const QString &venue_uri)
{
    if (!m_track_manager)
        return std::nullopt;
    // A stored empty result counts as an answer too, so a venue whose fetch failed is not
    // requested again at every build.
    if (m_fetched_tracks.contains(venue_uri))
        return m_fetched_tracks.value(venue_uri);
    const std::optional<TrackMap> stored = m_track_manager->get_track_by_venue_uri(
        venue_uri, guarded(this, [this, venue_uri](const std::optional<TrackMap> &track) {
            // Kept here (the store keeps no fetched venue), then shown by a rebuild.
            m_fetched_tracks.insert(venue_uri, track);
            if (track)
                rebuild();
        }));
    return stored;
}

QVariantMap HomeFeedController::event_row(const BrimlaEvent &event) const
{
    // The qualifier is needed because this member hides the free function of the same name. The
    // inserts below then set the feed's own type and height.
    QVariantMap row = brimla::event_row(event, false, m_track_manager);
    row.insert(QStringLiteral("type"), int(TYPE_EVENT));
    row.insert(QStringLiteral("height"), 90);
    return row;
}

void HomeFeedController::init_view()
{
    // An empty list counts as present; only a null or invalid variant holds the build back.
    if (m_initialized || !m_connection || !m_track_manager || m_event_list.isNull() || !m_event_list.isValid()
        || m_venue_list.isNull() || !m_venue_list.isValid())
        return;
    // A negative length would make mid return the whole list, so the limit is kept at zero or
    // above.
    const qsizetype most = std::max(0, m_max_preview_items);
    QVariantList rows;

    // The event devices streaming now.
    for (const BrimlaEventDevice &eventdevice : m_livestreaming_eventdevices.mid(0, most))
        rows.append(QVariantMap{{QStringLiteral("type"), int(TYPE_LIVE_EVENT)},
                                {QStringLiteral("height"), 50},
                                {QStringLiteral("eventdevice"), QVariant::fromValue(eventdevice)},
                                {QStringLiteral("avatar_url"), text_of(eventdevice.avatar_url)},
                                {QStringLiteral("editable"), false},
                                {QStringLiteral("is_livestreaming"), true}});
    if (!m_livestreaming_eventdevices.isEmpty())
        rows.append(more_row(TYPE_LIVE_EVENT));

    // The user's tracks, topped up with the preferred region's.
    int own_tracks = 0;
    // The cut comes before the track lookup, so venues without a track still use up places.
    for (const BrimlaVenue &venue : records_of<BrimlaVenue>(m_venue_list).mid(0, most)) {
        if (const std::optional<TrackMap> track = track_of_venue(venue.uri)) {
            rows.append(track_row(*track));
            ++own_tracks;
        }
    }
    int suggested_tracks = 0;
    const QStringList region_ids = m_track_manager->filter_tracks_by_region(text_of(m_preferred_region));
    QVariantList suggested_track_rows;
    for (const QString &id : region_ids.mid(0, most)) {
        if (const std::optional<TrackMap> track = m_track_manager->get_track_by_id(id)) {
            suggested_track_rows.append(track_row(*track));
            ++suggested_tracks;
        }
    }
    // The top-up is added whole, not trimmed to the free places: with a limit of 5, 3 own tracks
    // and 5 regional ones give 8 rows, while 5 own tracks give just those 5.
    if (own_tracks < most)
        rows.append(suggested_track_rows);
    if (own_tracks + suggested_tracks > 0)
        rows.append(more_row(TYPE_TRACK));

    // The user's events, topped up with the public ones.
    int own_events = 0;
    for (const BrimlaEvent &event : records_of<BrimlaEvent>(m_event_list).mid(0, most)) {
        rows.append(event_row(event));
        ++own_events;
    }
    QVariantList suggested_event_rows;
    for (const BrimlaEvent &event : m_suggested_events.mid(0, most))
        suggested_event_rows.append(event_row(event));
    if (own_events < most)
        rows.append(suggested_event_rows);
    if (own_events + suggested_event_rows.size() > 0)
        rows.append(more_row(TYPE_EVENT));

    set_spinning(false);
    m_rows = rows;
    // Set before the signal, so a handler that leads back into init_view does not build a second
    // time.
    m_initialized = true;
    emit rows_changed();
}

void HomeFeedController::set_spinning(bool spinning)
{
    if (m_spinning == spinning)
        return;
    m_spinning = spinning;
    emit spinning_changed();
}

} // namespace brimla
