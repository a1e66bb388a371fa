/*
 * Supplies the rows of two lists: events read page by page, and devices that are streaming now,
 * grouped by event. EventListController filters each page by start time as it arrives, turns the
 * events it keeps into rows, and reloads after a successful create, update or delete.
 * LiveEventListController is driven by the telemetry session reports: a changed or empty set of
 * ids starts a refresh, which collects the pages in turn and replaces the rows only after the last
 * one. Both number their reads with a generation, so that pages of an earlier read are ignored.
 * The free functions parse service times and ids and build event rows.
 */
#include "app/events/event_lists.h"
#include "app/events/event_notices.h"
#include "core/util/checked_integer.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "core/util/time_format.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"
#include "uix/text/markup.h"
#include "views/signin/service_messages.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>

namespace brimla {

QDateTime parse_service_time(const QVariant &text)
{
    // The text must end in Z, so a time with an offset such as "+02:00" gives an invalid QDateTime
    // even if its seconds could be worked out. Callers test isValid() on the result.
    const std::optional<qint64> seconds = time_to_epoch(text.toString());
    if (!seconds || !text.toString().endsWith(QLatin1Char('Z')))
        return {};
    return QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc());
}

namespace {

QString text_of(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

std::optional<TrackMap> track_of(TrackManager *tracks, const QVariant &venue_id)
{
    // A null store counts as no track, which row_for uses to leave the tracks out.
    if (!tracks || venue_id.isNull() || text_of(venue_id).isEmpty())
        return std::nullopt;
    return tracks->get_track_by_id(text_of(venue_id));
}

} // namespace

// ---------------------------------------------------------------- EventListController

EventListController::EventListController(QObject *parent) : PagedListState(parent)
{
    // The notice is a derived property, so changes to the rows and to the loading state are passed
    // on as changes to it.
    connect(this, &EventListController::rows_changed, this, &EventListController::show_empty_list_notice_changed);
    connect(this, &EventListController::loading_changed, this, &EventListController::show_empty_list_notice_changed);
}

QString EventListController::default_events_uri()
{
    // The running application's address comes first; the default serves when there is no
    // application or its address is empty.
    const BrimlaApplication *app = brimla_app();
    const QString base = app && !app->brimla_url.isEmpty() ? app->brimla_url : default_brimla_url();
    return base + QStringLiteral("/api/v1/events");
}

void EventListController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    // Only stored and announced: unlike the device list, this controller does not reload by itself
    // when the connection changes.
    m_connection = connection;
    emit brimla_connection_changed();
}

void EventListController::set_track_manager(TrackManager *track_manager)
{
    if (m_track_manager == track_manager)
        return;
    m_track_manager = track_manager;
    emit track_manager_changed();
}

void EventListController::set_events_uri(const QString &uri)
{
    if (m_events_uri == uri)
        return;
    m_events_uri = uri;
    emit events_uri_changed();
}

void EventListController::set_filter_from_date(const QDateTime &time)
{
    // The date filters are applied while a page is taken in, so rows already listed are not tested
    // again and a reload is needed to apply a new limit. An invalid time switches this limit off.
    m_filter_from = time;
    emit filters_changed();
}

void EventListController::set_filter_to_date(const QDateTime &time)
{
    m_filter_to = time;
    emit filters_changed();
}

QVariantList EventListController::event_list() const
{
    QVariantList list;
    for (const BrimlaEvent &event : m_events)
        list.append(QVariant::fromValue(event));
    return list;
}

bool EventListController::can_request() const
{
    // The track store is required even when tracks are not shown, since the test does not look at
    // that setting.
    return m_connection && m_track_manager && !m_events_uri.isEmpty();
}

void EventListController::reload()
{
    // A new generation: whatever the earlier requests answer is dropped.
    ++m_generation;
    set_loading(true);
    m_rows.clear();
    m_events.clear();
    emit rows_changed();
    // Forgets where the former list would have continued, so nothing can be appended from its next
    // page.
    set_next_page_uri(QString());
    request_page(m_events_uri);
}

void EventListController::load_more()
{
    // While a page is on its way the next address is still the old one, so a second call would
    // fetch and append the same events again.
    if (m_next_page_uri.isEmpty() || is_loading())
        return;
    request_page(m_next_page_uri);
}

void EventListController::request_page(const QString &endpoint)
{
    if (!can_request() || endpoint.isEmpty())
        return;
    set_loading(true);
    // Copied into both callbacks, which compare it with the member when the answer comes. After a
    // reload has raised the member from 2 to 3, an answer for 2 is dropped, whether page or error.
    const quint64 generation = m_generation;
    EventsGetArgs args;
    args.endpoint = endpoint;
    args.per_page = PAGE_SIZE;
    // The title is filtered by the service, unlike the dates, which are tested here in on_page.
    if (!m_title_filter.isEmpty())
        args.title = m_title_filter;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation == m_generation)
            on_page(page);
    });
    args.failure_callback = guarded(this, [this, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        if (generation == m_generation)
            on_page_failed(kind, result);
    });
    make_events_get(m_connection->token(), std::move(args));
}

void EventListController::on_page(const BrimlaPagedResponse &page)
{
    set_loading(false);
    QList<BrimlaEvent> events;
    try {
        // Converted in full before the loop, so an unreadable record adds no rows from this page
        // and leaves the next address as it was.
        events = page.events();
    } catch (const BrimlaRecordError &error) {
        log_error("EventListView: Events failure {} {}", QStringLiteral("failure"), QString::fromUtf8(error.what()));
        set_loading_error(true);
        emit loaded();
        return;
    }
    bool added = false;
    for (const BrimlaEvent &event : std::as_const(events)) {
        const QDateTime start = parse_service_time(event.start_time);
        // Both limits are exclusive. From 10:00 to 12:00, an event starting at 10:00 or at 12:00
        // is dropped and one at 10:01 is kept. An event whose start cannot be read passes both
        // tests.
        if (m_filter_from.isValid() && start.isValid() && start <= m_filter_from)
            continue;
        if (m_filter_to.isValid() && start.isValid() && start >= m_filter_to)
            continue;
        m_events.append(event);
        m_rows.append(row_for(event));
        added = true;
    }
    if (added)
        emit rows_changed();
    // Set even when the filters dropped the whole page, so load_more can go on to later pages that
    // may hold matching events.
    set_next_page_uri(page.next_uri);
    emit loaded();
}

void EventListController::on_page_failed(const QString &kind, const QVariant &result)
{
    log_error("EventListView: Events failure {} {}", kind, result);
    set_loading(false);
    set_loading_error(true);
    // Emitted after a failure as well as after a page, so a listener waiting for the read to end
    // is released either way.
    emit loaded();
}

QVariantMap event_row(const BrimlaEvent &event, bool editable, TrackManager *tracks)
{
    // Looked up once for the three track entries. Without a track the row still has these keys,
    // holding a null track and empty texts.
    const std::optional<TrackMap> track = track_of(tracks, event.venue_id);
    return {
        {QStringLiteral("event"), QVariant::fromValue(event)},
        {QStringLiteral("editable"), editable},
        {QStringLiteral("avatar_url"), text_of(event.user_avatar_url)},
        {QStringLiteral("title"), text_of(event.title)},
        {QStringLiteral("start_time"), format_iso8601_to_local_date(text_of(event.start_time))},
        {QStringLiteral("end_time"), format_iso8601_to_local_date(text_of(event.end_time))},
        {QStringLiteral("private_"), event.private_.toBool()},
        {QStringLiteral("track"), track ? QVariant(track->to_dict().toVariantMap()) : QVariant()},
        {QStringLiteral("track_id"), track ? track->track_id : QString()},
        {QStringLiteral("venue_name"), track ? track->name.trimmed() : QString()},
    };
}

QVariantMap EventListController::row_for(const BrimlaEvent &event) const
{
    // Passing no store when tracks are switched off leaves the track entries empty without a
    // lookup.
    return event_row(event, m_is_user_events, m_show_tracks ? m_track_manager.data() : nullptr);
}

void EventListController::set_next_page_uri(const QString &uri)
{
    if (m_next_page_uri == uri)
        return;
    m_next_page_uri = uri;
    emit next_page_uri_changed();
}

bool EventListController::valid_interval(const QString &start, const QString &end) const
{
    const QDateTime s = parse_service_time(start);
    const QDateTime e = parse_service_time(end);
    // An unreadable time is refused with the same toast as a wrong order. Equal times are refused
    // too, so 10:00 to 10:00 is no interval.
    if (!s.isValid() || !e.isValid() || e <= s) {
        toast(QStringLiteral("The end time must be greater than the start time"));
        return false;
    }
    return true;
}

bool EventListController::create_event(const QString &title, const QString &start_datetime,
                                       const QString &end_datetime, bool is_private, const QVariant &venue_id)
{
    // The interval is tested first, so its toast appears even without a connection. A true answer
    // means only that the request was sent; the outcome comes through the callbacks.
    if (!valid_interval(start_datetime, end_datetime) || !m_connection)
        return false;
    EventCreateArgs args;
    args.title = title;
    args.start_time = start_datetime;
    args.end_time = end_datetime;
    args.private_ = is_private;
    // Without a venue a create sends none.
    if (!text_of(venue_id).isEmpty())
        args.venue_id = venue_id;
    args.redirect_callback = guarded(this, [this](const BrimlaRedirect &redirect) {
        // event_saved goes out before the reload empties the rows, and event_selected follows with
        // the new event's address while the first page is still being read.
        emit event_saved();
        reload();
        emit event_selected(redirect.location);
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("EventListView: Events failure {} {}", kind, result);
        toast(QStringLiteral("Error creating Event - ") + failure_text(result));
    });
    make_event_create(m_connection->token(), std::move(args));
    return true;
}

bool EventListController::update_event(const QString &event_uri, const QString &title, const QString &start_datetime,
                                       const QString &end_datetime, bool is_private, const QVariant &venue_id)
{
    if (!valid_interval(start_datetime, end_datetime) || !m_connection)
        return false;
    EventUpdateArgs args;
    args.event_uri = event_uri;
    args.title = title;
    args.start_time = start_datetime;
    args.end_time = end_datetime;
    args.private_ = is_private;
    // An update without a venue sends an empty one, which clears it.
    args.venue_id = text_of(venue_id).isEmpty() ? QVariant(QString()) : venue_id;
    // The address is captured by value, because the callback runs after the caller's string may be
    // gone. The notice carries this address and ignores the one in the answer.
    args.success_callback = guarded(this, [this, event_uri](const QVariant &, const QString &) {
        emit event_saved();
        reload();
        EventNotices::instance()->notify_updated(event_uri);
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("EventListView: Events failure {} {}", kind, result);
        toast(QStringLiteral("Error updating Event - ") + failure_text(result));
    });
    make_event_update(m_connection->token(), std::move(args));
    return true;
}

void EventListController::delete_event(const QString &event_uri)
{
    if (!m_connection)
        return;
    EventDeleteArgs args;
    args.event_uri = event_uri;
    args.success_callback = guarded(this, [this, event_uri](const QString &) {
        emit event_deleted();
        reload();
        // A page showing the event closes.
        EventNotices::instance()->notify_deleted(event_uri);
    });
    // The toast is a fixed text here; the service's reason goes to the log only.
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("EventListView: Events failure {} {}", kind, result);
        toast(QStringLiteral("An error occurred while trying to delete the event!"));
    });
    make_event_delete(m_connection->token(), std::move(args));
}

QString EventListController::delete_message(const QVariant &event)
{
    return escape_markup(text_of(event.value<BrimlaEvent>().title));
}

// ---------------------------------------------------------------- streaming report

QList<qint64> streaming_eventdevice_ids(const QJsonObject &body)
{
    // A body without a "values" array gives an empty list, which is handled like a report that
    // nothing is streaming.
    QList<qint64> ids;
    for (const QJsonValue &value : body.value(QStringLiteral("values")).toArray()) {
        // A number beyond qint64 names no event device.
        const std::optional<qint64> id =
            value.isString() ? std::optional<qint64>(value.toString().toLongLong()) : checked_integer<qint64>(value.toDouble());
        if (id)
            ids.append(*id);
    }
    // Sorting makes reports comparable: 7, 3 and 3, 7 both become 3, 7, so a change of order alone
    // does not count as a change. Duplicates are kept.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QVariantList id_list(const QList<qint64> &ids)
{
    QVariantList list;
    for (const qint64 id : ids)
        list.append(id);
    return list;
}

// ---------------------------------------------------------------- LiveEventListController

LiveEventListController::LiveEventListController(QObject *parent) : QObject(parent)
{
    connect(this, &LiveEventListController::rows_changed, this, &LiveEventListController::show_empty_list_notice_changed);
    connect(this, &LiveEventListController::loading_changed, this, &LiveEventListController::show_empty_list_notice_changed);
}

void LiveEventListController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    // Stored before the report is followed and the change announced, so whatever runs from either
    // already finds the new connection.
    m_connection = connection;
    follow_streaming_report(m_report_connection, connection, this);
    emit brimla_connection_changed();
}

void LiveEventListController::set_track_manager(TrackManager *track_manager)
{
    if (m_track_manager == track_manager)
        return;
    m_track_manager = track_manager;
    emit track_manager_changed();
}

QVariantList LiveEventListController::reported_ids() const
{
    return id_list(m_reported);
}

void LiveEventListController::on_list_telemetry_sessions(const QJsonObject &body)
{
    // With 3 and 7 reported, a report of 7 and 3 does nothing, while 3 alone starts a refresh. An
    // empty report refreshes even when the last one was empty too, so a first report without
    // devices still ends the loading state.
    const QList<qint64> ids = streaming_eventdevice_ids(body);
    const bool changed = ids != m_reported;
    if (changed || ids.isEmpty())
        refresh_livestreams(true, !ids.isEmpty());
    if (changed) {
        m_reported = ids;
        emit reported_ids_changed();
    }
}

void LiveEventListController::refresh_livestreams(bool silent_refresh, bool has_streaming_devices)
{
    // An open refresh empties the list and shows loading, and is ignored while one is already
    // loading. A silent one leaves the shown rows in place until their replacement is complete.
    if (!silent_refresh) {
        if (m_loading)
            return;
        set_loading(true, m_refresh_loading);
        m_shown.clear();
        m_rows.clear();
        emit rows_changed();
    }
    if (!m_connection || !m_track_manager)
        return;
    // A new refresh: pages of an earlier one that are still on their way are dropped.
    const quint64 generation = ++m_generation;
    // An earlier read may have collected some pages already; kept, they would be mixed into the
    // result of this one.
    m_loading_devices.clear();
    // Nothing is requested when no device streams. The generation has already been raised, so a
    // late page cannot fill the list again.
    if (!has_streaming_devices) {
        if (!m_rows.isEmpty() || !m_shown.isEmpty()) {
            m_shown.clear();
            m_rows.clear();
            emit rows_changed();
        }
        set_loading(false, false);
        return;
    }
    // Only the refresh flag is raised; the loading flag keeps the value the caller's mode gave it.
    set_loading(m_loading, true);
    request_page(QString(), generation);
}

void LiveEventListController::request_page(const QString &endpoint, quint64 generation)
{
    // The generation is handed in rather than read from the member, so follow-up pages stay tied
    // to the refresh that began them.
    LivestreamsGetArgs args;
    args.endpoint = endpoint;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return;
        try {
            m_loading_devices.append(page.eventdevices());
        } catch (const BrimlaRecordError &error) {
            log_error("LiveEventListView: livestreams failure {} {}", QStringLiteral("failure"), QString::fromUtf8(error.what()));
            return;
        }
        // Pages are fetched one after another, each from its predecessor's next address. With
        // three pages the rows change once, after the third, so the view never shows a partial
        // list.
        if (!page.next_uri.isEmpty()) {
            request_page(page.next_uri, generation);
            return;
        }
        m_shown = m_loading_devices;
        m_loading_devices.clear();
        m_rows = build_rows(m_shown);
        emit rows_changed();
        set_loading(false, false);
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("LiveEventListView: livestreams failure {} {}", kind, result);
    });
    make_livestreams_get(m_connection->token(), std::move(args));
}

QVariantList LiveEventListController::build_rows(const QList<BrimlaEventDevice> &devices)
{
    // QHash keeps no order, so the keys are noted here as they first appear. Devices of events A,
    // B, A give A's heading with its two devices, then B's heading with its one. Devices without
    // an event address share the empty key.
    QStringList order;
    QHash<QString, QList<BrimlaEventDevice>> groups;
    for (const BrimlaEventDevice &device : devices) {
        const QString key = text_of(device.event_uri);
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(device);
    }
    QVariantList rows;
    for (const QString &key : std::as_const(order)) {
        const QList<BrimlaEventDevice> &group = groups[key];
        // A key enters the order only together with a device, so a group is never empty. The
        // event's title and avatar are repeated in its devices' records, and the first one
        // supplies the heading.
        const BrimlaEventDevice &first = group.first();
        rows.append(QVariantMap{
            {QStringLiteral("is_event"), true},
            {QStringLiteral("title"), text_of(first.event_title)},
            {QStringLiteral("avatar_url"), text_of(first.user_avatar_url)},
            {QStringLiteral("eventdevice"), QVariant::fromValue(first)},
            {QStringLiteral("height"), EVENT_VIEW_HEIGHT},
            {QStringLiteral("_last_eventdevice_in_list"), false},
        });
        // Only the final device of each event is marked as last; a single device is both first and
        // last.
        for (qsizetype i = 0; i < group.size(); ++i) {
            const BrimlaEventDevice &device = group.at(i);
            rows.append(QVariantMap{
                {QStringLiteral("is_event"), false},
                {QStringLiteral("title"), text_of(device.name)},
                {QStringLiteral("avatar_url"), text_of(device.avatar_url)},
                {QStringLiteral("eventdevice"), QVariant::fromValue(device)},
                {QStringLiteral("height"), EVENTDEVICE_VIEW_HEIGHT},
                {QStringLiteral("_last_eventdevice_in_list"), i == group.size() - 1},
            });
        }
    }
    return rows;
}

void LiveEventListController::set_loading(bool loading, std::optional<bool> refresh_loading)
{
    // One signal covers both flags. An unset refresh flag differs from false, so going from unset
    // to false is announced as well.
    if (m_loading == loading && m_refresh_loading == refresh_loading)
        return;
    m_loading = loading;
    m_refresh_loading = refresh_loading;
    emit loading_changed();
}

} // namespace brimla
