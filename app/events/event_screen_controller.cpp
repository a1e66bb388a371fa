/*
 * Loads an event page's data and its list of participants, and sends the user's join, edit and
 * withdraw requests. The list reads the user's devices first and then the event's devices page by
 * page, because a row records whether the user owns its device when it is built. The page starts
 * at load_event, whose answer fills the event fields and then starts the participant and device
 * requests. Both classes number their loads, so that answers belonging to a replaced load can be
 * recognised and dropped.
 */
#include "app/events/event_screen_controller.h"

#include "app/events/event_lists.h"
#include "app/events/event_notices.h"
#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "core/util/time_format.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"
#include "views/signin/service_messages.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace brimla {

namespace {

// Turns a null value into an empty string, so callers can test a missing address or venue with
// isEmpty alone.
QString text_of(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

constexpr double ERROR_TOAST_SECONDS = 5.0;

} // namespace

// ---------------------------------------------------------------- EventdeviceListController

EventdeviceListController::EventdeviceListController(QObject *parent) : QObject(parent)
{
    connect(this, &EventdeviceListController::rows_changed, this, &EventdeviceListController::show_empty_list_notice_changed);
    connect(this, &EventdeviceListController::loading_changed, this, &EventdeviceListController::show_empty_list_notice_changed);
}

void EventdeviceListController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    // The old report connection is dropped even when the new connection is null, so at most one
    // report feeds this list.
    follow_streaming_report(m_report_connection, connection, this);
    emit brimla_connection_changed();
    reload();
}

void EventdeviceListController::set_event(const QVariant &event)
{
    if (event.canConvert<BrimlaEvent>() && !event.isNull())
        m_event = event.value<BrimlaEvent>();
    else
        m_event.reset();
    emit event_changed();
    reload();
}

QVariantList EventdeviceListController::telemetry_ids() const
{
    return id_list(m_telemetry_ids);
}

bool EventdeviceListController::is_user_device(const QVariant &device_id) const
{
    return m_user_device_ids && m_user_device_ids->contains(device_id.toLongLong());
}

void EventdeviceListController::reload()
{
    // A new generation: the answers of the requests made so far are dropped.
    const quint64 generation = ++m_generation;
    set_loading(true);
    m_rows.clear();
    m_eventdevices.clear();
    // on_user_devices stops when the ids equal the stored ones, so ids kept from the last load
    // would end this one with an empty list.
    m_user_device_ids.reset();
    emit rows_changed();
    // The generation is already raised here, so losing the connection also discards the answers
    // still on their way.
    if (!m_connection)
        return;
    DevicesGetArgs args;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return;
        try {
            on_user_devices(page.devices(), generation);
        } catch (const BrimlaRecordError &error) {
            on_failed(QStringLiteral("userdevices"), QStringLiteral("failure"), QString::fromUtf8(error.what()), generation);
        }
    });
    args.failure_callback = guarded(this, [this, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        on_failed(QStringLiteral("userdevices"), kind, result, generation);
    });
    make_devices_get(m_connection->token(), std::move(args));
}

void EventdeviceListController::on_user_devices(const QList<BrimlaDevice> &devices, quint64 generation)
{
    QList<qint64> ids;
    for (const BrimlaDevice &device : devices)
        ids.append(device.device_id.toLongLong());
    // reload has unset the ids, so its first answer gets past this, even for a user without
    // devices: an empty list differs from an unset one. A repeated answer stops here, as a second
    // request would double the rows.
    if (m_user_device_ids && *m_user_device_ids == ids)
        return;
    m_user_device_ids = ids;
    // Without an event the list waits, loading, until one arrives (which reloads it).
    if (!m_connection || !m_event)
        return;
    request_eventdevices(text_of(m_event->devices_uri), true, generation);
}

// Each page's callback asks for the next page with the same generation until next_uri is empty.
// With pages of 50, 50 and 20 entries the rows grow to 50, 100 and 120. A reload in between ends
// the chain, because the next answer no longer matches m_generation.
void EventdeviceListController::request_eventdevices(const QString &endpoint, bool first_page, quint64 generation)
{
    EventDevicesGetArgs args;
    args.endpoint = endpoint;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return;
        QList<BrimlaEventDevice> entries;
        try {
            entries = page.eventdevices();
        } catch (const BrimlaRecordError &error) {
            on_failed(QStringLiteral("eventdevices"), QStringLiteral("failure"), QString::fromUtf8(error.what()), generation);
            return;
        }
        if (!entries.isEmpty()) {
            for (const BrimlaEventDevice &entry : std::as_const(entries)) {
                // Both lists grow together, so an index names the same entry in each;
                // apply_live_flags relies on this.
                m_eventdevices.append(entry);
                m_rows.append(row_for(entry));
            }
            emit rows_changed();
        }
        // Loading ends with the first page. Later pages extend a list that already counts as
        // loaded, and reports arriving between them update its rows in place.
        set_loading(false);
        // Every page is fetched: the list never offers "load more".
        if (!page.next_uri.isEmpty())
            request_eventdevices(page.next_uri, false, generation);
    });
    args.failure_callback = guarded(this, [this, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        on_failed(QStringLiteral("eventdevices"), kind, result, generation);
    });
    // Only the first page may go through the connection's brimla object; without one it takes the
    // same direct request as the following pages.
    if (first_page && m_connection->brimla())
        m_connection->brimla()->eventdevices.list(std::move(args));
    else
        make_eventdevices_get(m_connection->token(), std::move(args));
}

void EventdeviceListController::on_failed(const QString &what, const QString &kind, const QVariant &result,
                                          quint64 generation)
{
    // A late failure of a replaced load must not end the loading state of the one now running.
    if (generation != m_generation)
        return;
    log_error("EventdeviceListView: {} failure {} {}", what, kind, result);
    set_loading(false, true);
}

QVariantMap EventdeviceListController::row_for(const BrimlaEventDevice &entry) const
{
    return {
        {QStringLiteral("eventdevice"), QVariant::fromValue(entry)},
        {QStringLiteral("editable"), is_user_device(entry.device_id)},
        {QStringLiteral("avatar_url"), text_of(entry.avatar_url)},
        {QStringLiteral("interactive"), true},
        // A row that arrives after the streaming report shows the report's status at once: a
        // report that stays the same would otherwise never mark it.
        {QStringLiteral("is_livestreaming"), m_telemetry_ids.contains(entry.eventdevice_id.toLongLong())},
    };
}

void EventdeviceListController::on_list_telemetry_sessions(const QJsonObject &body)
{
    const QList<qint64> ids = streaming_eventdevice_ids(body);
    // Comparing the lists element by element works as a set comparison because the ids come
    // sorted. An unchanged report causes no signal and no row update.
    if (ids == m_telemetry_ids)
        return;
    m_telemetry_ids = ids;
    emit telemetry_ids_changed();
    // While loading, the rows are left alone: row_for reads m_telemetry_ids for each row it
    // builds, so the new ids show up there.
    if (!m_loading)
        apply_live_flags();
}

void EventdeviceListController::apply_live_flags()
{
    for (qsizetype i = 0; i < m_rows.size() && i < m_eventdevices.size(); ++i) {
        // toMap gives a copy, so the changed row has to be written back.
        QVariantMap row = m_rows.at(i).toMap();
        row.insert(QStringLiteral("is_livestreaming"),
                   m_telemetry_ids.contains(m_eventdevices.at(i).eventdevice_id.toLongLong()));
        m_rows[i] = row;
    }
    emit rows_changed();
}

void EventdeviceListController::set_loading(bool loading, bool error)
{
    // The error flag counts as a change of its own: when a later page fails, loading is already
    // false, and the step from no error to error still has to be announced.
    if (m_loading == loading && m_loading_error == error)
        return;
    m_loading = loading;
    m_loading_error = error;
    emit loading_changed();
}

// ---------------------------------------------------------------- EventScreenController

EventScreenController::EventScreenController(QObject *parent) : QObject(parent)
{
    // The event shown was edited or deleted elsewhere in the application: read it again, or
    // ask for the page to close.
    EventNotices *notices = EventNotices::instance();
    // The notices object lives as long as the process. Passing this as the context makes Qt drop
    // the connection when the controller is destroyed.
    connect(notices, &EventNotices::event_updated, this, [this](const QString &uri) {
        if (shows_event(uri))
            load_event();
    });
    connect(notices, &EventNotices::event_deleted, this, [this](const QString &uri) {
        if (shows_event(uri))
            emit event_deleted();
    });
}

bool EventScreenController::shows_event(const QString &uri) const
{
    // The two addresses can differ: set_event_uri stores the new one at once, while m_event
    // remains the previous event until the answer arrives.
    return EventNotices::same_event(uri, m_event_uri) || (m_event && EventNotices::same_event(uri, m_event->uri));
}

void EventScreenController::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    load_event();
}

void EventScreenController::set_track_manager(TrackManager *track_manager)
{
    if (m_track_manager == track_manager)
        return;
    m_track_manager = track_manager;
    emit track_manager_changed();
}

void EventScreenController::set_event_uri(const QString &uri)
{
    // Choosing the same event again loads it again.
    m_event_uri = uri;
    emit event_uri_changed();
    load_event();
}

QVariantList EventScreenController::user_devices_list() const
{
    QVariantList list;
    for (const BrimlaDevice &device : m_user_devices)
        list.append(QVariant::fromValue(device));
    return list;
}

bool EventScreenController::is_valid_comp_number(const QString &text)
{
    // Built once and kept. A match may start anywhere in the text, so the expression itself has to
    // anchor both ends if it is to cover the whole number.
    static const QRegularExpression re(ALPHANUMERIC_REGEX);
    return re.match(text).hasMatch();
}

QVariant EventScreenController::find_user_device(const QVariant &device_id) const
{
    // Ids are compared as integers, so the text "12" finds the device with id 12. With no match
    // the result is an empty QVariant, which join refuses and edit takes as "keep the entry's
    // device".
    for (const BrimlaDevice &device : m_user_devices)
        if (device.device_id.toLongLong() == device_id.toLongLong())
            return QVariant::fromValue(device);
    return {};
}

void EventScreenController::load_event()
{
    if (!m_connection || m_event_uri.isEmpty())
        return;
    // Only the answer for the event asked for last is shown.
    const quint64 generation = ++m_generation;
    EventGetArgs args;
    args.event_uri = m_event_uri;
    args.success_callback = guarded(this, [this, generation](const BrimlaEvent &event) {
        if (generation == m_generation)
            on_event(event);
    });
    // A failed load is only logged; the event shown before stays in place.
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("EventScreen: Event failure {} {}", kind, result);
    });
    make_event_get(m_connection->token(), std::move(args));
}

void EventScreenController::on_event(const BrimlaEvent &event)
{
    m_event = event;
    // The address in the answer replaces the one asked for. The member is set directly, because
    // set_event_uri would request the event a second time.
    if (!event.uri.isEmpty() && event.uri != m_event_uri) {
        m_event_uri = event.uri;
        emit event_uri_changed();
    }
    const QString owner = text_of(event.user_uri);
    // Taken before the member is overwritten. A reload after a title edit keeps the same owner and
    // so does not fetch the image again.
    const bool new_owner = owner != m_event_user_uri;
    m_event_user_uri = owner;
    m_event_name = text_of(event.title);
    // Cleared first, so that an event without a venue, or a page without a track manager, does not
    // keep the previous event's track.
    m_track.reset();
    if (m_track_manager && !text_of(event.venue_id).isEmpty())
        m_track = m_track_manager->get_track_by_id(text_of(event.venue_id));
    // The start's UTC date, in the locale's form.
    m_event_date = format_iso8601_to_local_date(text_of(event.start_time));
    emit event_changed();
    if (new_owner)
        fetch_owner_image();
    load_event_devices_list();
    load_user_devices_list();
}

void EventScreenController::fetch_owner_image()
{
    if (!m_connection || m_event_user_uri.isEmpty())
        return;
    UserGetArgs args;
    args.endpoint = m_event_user_uri;
    // The owner's address does the work of a generation here: an answer counts as long as the same
    // owner is shown, however often the event was reloaded meanwhile.
    const QString owner = m_event_user_uri;
    args.success_callback = guarded(this, [this, owner](const BrimlaUser &user) {
        if (owner != m_event_user_uri)
            return;
        m_event_image_url = user.profile_image_url;
        emit event_image_url_changed();
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        log_error("EventScreen: User failure {} {}", kind, result);
    });
    make_user_get(m_connection->token(), std::move(args));
}

void EventScreenController::load_event_devices_list()
{
    if (!m_connection || !m_event || !m_connection->brimla())
        return;
    // Read without raising it: this list belongs to the current event load, and the next
    // load_event makes its answer outdated.
    const quint64 generation = m_generation;
    EventDevicesGetArgs args;
    args.endpoint = text_of(m_event->devices_uri);
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return;
        // Unreadable records leave an empty list rather than the participants read before.
        try {
            m_event_devices = page.eventdevices();
        } catch (const BrimlaRecordError &) {
            m_event_devices.clear();
        }
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        toast(QStringLiteral("There was an error loading participants for this event"));
        log_error("EventScreen: eventdevices failure {} {}", kind, result);
    });
    m_connection->brimla()->eventdevices.list(std::move(args));
}

void EventScreenController::load_user_devices_list()
{
    if (!m_connection)
        return;
    DevicesGetArgs args;
    args.success_callback = guarded(this, [this](const BrimlaPagedResponse &page) {
        try {
            m_user_devices = page.devices();
        } catch (const BrimlaRecordError &) {
            m_user_devices.clear();
        }
        // Sent for an emptied list too, so that the screen does not go on offering devices that
        // find_user_device no longer finds.
        emit user_devices_list_changed();
    });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        toast(QStringLiteral("There was an error loading your devices"));
        log_error("EventScreen: userdevices failure {} {}", kind, result);
    });
    make_devices_get(m_connection->token(), std::move(args));
}

// Callbacks that capture nothing call this, so it cannot use the controller's state. The log gets
// the kind and the raw result, the toast only the text made from the result.
void EventScreenController::report_failure(const QString &what, const QString &kind, const QVariant &result)
{
    log_error("EventScreen: {} failure {} {}", what, kind, result);
    toast(QStringLiteral("Error: ") + failure_text(result), ERROR_TOAST_SECONDS);
}

// Wrong input is refused with a toast, a missing connection or event silently. True means only
// that the request went out: joined tells of success later, a toast of failure.
bool EventScreenController::join(const QVariant &device, const QString &name, const QString &comp_number)
{
    if (device.isNull() || !device.canConvert<BrimlaDevice>()) {
        toast(QStringLiteral("You need to choose a device"));
        return false;
    }
    if (!is_valid_comp_number(comp_number)) {
        toast(QStringLiteral("Only alphanumerics without spaces are accepted for the competitor number"));
        return false;
    }
    if (!m_connection || !m_event)
        return false;
    EventDeviceCreateArgs args;
    args.event_id = m_event->event_id;
    args.device_id = device.value<BrimlaDevice>().device_id.toLongLong();
    args.name = name;
    args.comp_number = comp_number;
    // A create reports its success through the redirect, unlike edit and withdraw, which use
    // success_callback.
    args.redirect_callback = guarded(this, [this](const BrimlaRedirect &) { emit joined(); });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        report_failure(QStringLiteral("eventdevices"), kind, result);
    });
    make_eventdevice_create(m_connection->token(), std::move(args));
    return true;
}

// Needs no loaded event, since the entry's own address names it. As with join, true does not yet
// mean that the change was accepted.
bool EventScreenController::edit(const QString &eventdevice_uri, const QVariant &device, const QString &name,
                                 const QString &comp_number)
{
    if (!is_valid_comp_number(comp_number)) {
        toast(QStringLiteral("Only alphanumerics without spaces are accepted for the competitor number"));
        return false;
    }
    if (!m_connection)
        return false;
    EventDeviceUpdateArgs args;
    args.eventdevice_uri = eventdevice_uri;
    // Without a known device (the user's devices not loaded yet) the entry keeps its own.
    if (!device.isNull() && device.canConvert<BrimlaDevice>())
        args.device_id = device.value<BrimlaDevice>().device_id;
    args.name = name;
    args.comp_number = comp_number;
    args.success_callback = guarded(this, [this](const QVariant &, const QString &) { emit edited(); });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        report_failure(QStringLiteral("eventdevices"), kind, result);
    });
    make_eventdevice_update(m_connection->token(), std::move(args));
    return true;
}

// The caller gets no direct answer: withdrawn tells of success and a toast of failure, and without
// a connection nothing happens.
void EventScreenController::withdraw(const QString &eventdevice_uri)
{
    if (!m_connection)
        return;
    EventDeviceDeleteArgs args;
    args.eventdevice_uri = eventdevice_uri;
    args.success_callback = guarded(this, [this](const QString &) { emit withdrawn(); });
    args.failure_callback = guarded(this, [](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        report_failure(QStringLiteral("userdevices"), kind, result);
    });
    make_eventdevice_delete(m_connection->token(), std::move(args));
}

} // namespace brimla
