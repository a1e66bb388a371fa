/*
 * Keeps a list of events, their devices and their laps, and loads the laps page by page. Two
 * structures move together: m_laps_list holds the records by event and device key, and m_rows
 * holds the flat rows a view shows. open_eventdevice fetches a device and its event,
 * add_eventdevice lists them, load_laps starts the page requests, and finish_load ends a load on
 * success, failure or deletion. Answers arrive in callbacks, so they check m_alive, and lap
 * answers also check a generation number. Ticks, deletions and a started live stream are reported
 * through lap_selected_pass.
 */
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/selection/dashboard_sources.h"

#include "core/connection/brimla_connection.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_builders.h"
#include "service_client/brimla_request.h"
#include "uix/color/color_sequence.h"
#include "uix/format/formatters.h"
#include "uix/popup/toasts.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace brimla {

namespace {

// Passed in place of a lap record when lap_selected is about a device's live data.
const QString LIVE = QStringLiteral("live");

// Accepts a number or numeric text that has no fractional part: 7 and "7" give 7, while 7.5 and
// "abc" give nothing.
std::optional<qint64> whole_number(const QVariant &value)
{
    // A bool converts to 0 or 1, so it is turned away before it can pass as a lap number.
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The limit stays below 2^53 (about 9.007e15), up to which a double holds every whole number
    // exactly, so the cast loses nothing.
    if (!ok || !std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// Unlike whole_number this keeps fractions; a missing, null or non-numeric value gives an empty
// optional, which lap_title hands on to format_laptime.
std::optional<double> minutes_of(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// A lap number that is not whole is shown as its own text instead of being dropped.
QString lap_title(const BrimlaLap &lap)
{
    const std::optional<qint64> number = whole_number(lap.lap_number);
    return QStringLiteral("%1 :: %2")
        .arg(number ? QString::number(*number) : lap.lap_number.toString(), format_laptime(minutes_of(lap.lap_time)));
}

// Identifies a lap by its number and device id. A row lacking either record gives a default
// SourceRef, so the optionals are not read while empty.
SourceRef source_of(const LapsListRow &row)
{
    if (!row.lap || !row.eventdevice)
        return SourceRef();
    return SourceRef(row.lap->lap_number, row.eventdevice->eventdevice_id);
}

} // namespace

// Empty for a row without a device, such as an event row, so comparing with a device's key passes
// over it.
QString LapsListRow::eventdevice_key() const
{
    return eventdevice ? record_id_key(eventdevice->eventdevice_id) : QString();
}

// Device, lap and note rows carry their event too, so this key finds all the rows of an event.
QString LapsListRow::event_key() const
{
    return record_id_key(event.event_id);
}

// --- Rows model ----------------------------------------------------------------------------

int LapsListRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning an existing row, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LapsListRows::data(const QModelIndex &index, int role) const
{
    // An index outside the rows answers an invalid QVariant instead of reaching into the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const LapsListRow &row = m_rows[index.row()];
    switch (role) {
    case KindRole:
        return int(row.kind);
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case LiveRole:
        return row.live;
    case SelcRole:
        return to_qcolor(row.selc);
    case SelectedRole:
        return row.selected;
    case PictureRole:
        // Event rows show the picture of the event's user and device rows that of the device; lap
        // and note rows get an empty text.
        if (row.kind == LapsListViewType::EVENT)
            return row.event.user_avatar_url.toString();
        if (row.kind == LapsListViewType::EVENTDEVICE && row.eventdevice)
            return row.eventdevice->avatar_url.toString();
        return QString();
    case SourceRole:
        // Empty for rows that are not laps, so a delegate cannot take a device or a note for a
        // data source.
        return row.kind == LapsListViewType::LAP ? source_of(row).to_string() : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> LapsListRows::roleNames() const
{
    // The names under which a QML delegate reads the roles; renaming one here breaks the delegates
    // that use it.
    return {{KindRole, "kind"},         {TitleRole, "title"},     {LiveRole, "live"},    {SelcRole, "selc"},
            {SelectedRole, "selected"}, {PictureRole, "picture"}, {SourceRole, "source"}};
}

void LapsListRows::append(const QList<LapsListRow> &rows)
{
    if (rows.isEmpty())
        return;
    // The last index is inclusive: adding 3 rows to 5 announces 5 to 7. An empty list would give a
    // last index below the first, so it returns earlier.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void LapsListRows::insert(int at, const LapsListRow &row)
{
    // A position beyond either end is moved to that end, so a caller's stale index still inserts.
    at = std::clamp(at, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, row);
    endInsertRows();
}

void LapsListRows::insert(int at, const QList<LapsListRow> &rows)
{
    if (rows.isEmpty())
        return;
    at = std::clamp(at, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    // The target index grows with i, so the rows keep the order they have in the argument.
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rows.insert(at + i, rows[i]);
    endInsertRows();
}

void LapsListRows::remove(int at)
{
    // An index outside the list is ignored, because beginRemoveRows must name rows that exist.
    if (at < 0 || at >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), at, at);
    m_rows.removeAt(at);
    endRemoveRows();
}

void LapsListRows::clear()
{
    if (m_rows.isEmpty())
        return;
    // A reset tells views to drop everything at once. Nothing is reported through lap_selected
    // here, so a caller that needs this must delete the rows through LapsListView first.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// The way to alter a row in place: change edits the stored row, and the signal after it makes
// views read it again.
void LapsListRows::update(int at, const std::function<void(LapsListRow &)> &change)
{
    if (at < 0 || at >= m_rows.size())
        return;
    change(m_rows[at]);
    // No role list is given, so views treat every role of the row as changed, even when the change
    // did nothing.
    emit dataChanged(index(at), index(at));
}

// --- The list --------------------------------------------------------------------------------

LapsListView::LapsListView(QQuickItem *parent) : QQuickItem(parent)
{
}

LapsListView::~LapsListView() = default;

// Empties the list for the old connection before taking the new one. The order matters: deleting
// the events first reports their laps and live data as deselected, which clearing the containers
// alone would not do.
void LapsListView::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    // A copy, because delete_event removes keys from the map while this loop runs.
    const QStringList events = m_laps_list.keys();
    for (const QString &event_key : events)
        delete_event(event_key);
    m_rows.clear();
    m_laps_list.clear();
    // Answers of the old connection's requests are dropped.
    m_alive = std::make_shared<int>(0);
    m_device_generation.clear();
    m_collected.clear();
    m_loading_devices.clear();
    // Opens still in flight hold a share of this count that they can no longer give back, since
    // their end_open stops once m_alive is replaced.
    m_pending = 0;
    m_connection = connection;
    set_laps_loading(false);
    emit lap_load_running_changed();
    notify_selected_count();
    emit brimla_connection_changed();
}

// Rows already built keep the colour lap_row gave them; the new sequence is used for laps listed
// from now on.
void LapsListView::set_color_sequence(ColorSequence *sequence)
{
    if (m_color_sequence == sequence)
        return;
    m_color_sequence = sequence;
    emit color_sequence_changed();
}

void LapsListView::set_laps_loading(bool loading)
{
    if (m_laps_loading == loading)
        return;
    m_laps_loading = loading;
    emit laps_loading_changed();
}

// Takes effect for laps added later by append_new_lap_event; addresses already built into laps are
// not changed.
void LapsListView::set_web_base_address(const QString &address)
{
    if (m_web_base_address == address)
        return;
    m_web_base_address = address;
    emit web_base_address_changed();
}

// Counted from the rows on each call, so the rows are the single record of what is ticked.
int LapsListView::selected_laps_count() const
{
    return int(std::count_if(m_rows.rows().begin(), m_rows.rows().end(),
                             [](const LapsListRow &row) { return row.kind == LapsListViewType::LAP && row.selected; }));
}

// Call after anything that may tick, untick or remove laps. The last announced count is kept, so a
// call that changes nothing emits nothing.
void LapsListView::notify_selected_count()
{
    const int count = selected_laps_count();
    if (count == m_last_selected_count)
        return;
    m_last_selected_count = count;
    emit selected_laps_count_changed();
}

// Counts the opens and lap loads under way together; loading is on while the count is above zero.
// Each +1 needs exactly one -1, which end_open and finish_load see to.
void LapsListView::pending_changed(int delta)
{
    // Never goes below zero, so a surplus decrement cannot swallow the start of the next load.
    m_pending = std::max(0, m_pending + delta);
    set_laps_loading(m_pending > 0);
}

// Searches the events in listing order and answers the laps of the first one holding the device.
// While pages are still arriving this is the part received so far; an unlisted device gives an
// empty list.
QList<BrimlaLap> LapsListView::laps_of(const QVariant &eventdevice_id) const
{
    const QString key = record_id_key(eventdevice_id);
    for (const QString &event_key : m_laps_list.keys()) {
        const EventEntry entry = m_laps_list.value(event_key);
        if (entry.devices.contains(key))
            return entry.devices.value(key).laps;
    }
    return {};
}

// --- Opening an event device -----------------------------------------------------------------

void LapsListView::open_eventdevice(const QString &eventdevice_uri)
{
    Clock *clock = m_clock ? m_clock : Clock::default_clock();
    // Opening the same address again within USER_INTERACTION_DELAY seconds is ignored. Other
    // addresses are timed separately.
    const double now = clock->now();
    const auto last = m_last_open.constFind(eventdevice_uri);
    if (last != m_last_open.constEnd() && now - *last <= USER_INTERACTION_DELAY) {
        log_debug("LapsListView: {} opened again within {} s", eventdevice_uri, USER_INTERACTION_DELAY);
        return;
    }
    // Stored only for an accepted open, so ignored repeats do not lengthen the wait.
    m_last_open.insert(eventdevice_uri, now);

    // A device already listed is still fetched again, but without raising the loading state, so
    // the list stays usable meanwhile.
    bool listed = false;
    for (const QString &event_key : m_laps_list.keys())
        for (const DeviceLaps &device : m_laps_list.value(event_key).devices.values())
            listed = listed || device.eventdevice.uri == eventdevice_uri;

    if (!m_connection) {
        log_error("DashboardScreen: Failure adding eventdevice: {}", "not signed in");
        return;
    }
    // Fixed now and captured by end_open, so the decrement matches the increment even though the
    // device may become listed in between.
    const bool holds_loading = !listed;
    if (holds_loading)
        pending_changed(+1);

    // The callbacks hold no ownership. self turns null when the view is destroyed, and alive
    // expires when the connection is replaced; either one makes an answer be dropped.
    const std::weak_ptr<int> alive = m_alive;
    const QPointer<LapsListView> self(this);
    const BrimlaToken token = m_connection->token();
    // Ends this open: its share of the loading state goes, unless the list moved on.
    auto end_open = [self, alive, holds_loading] {
        if (self && !alive.expired() && holds_loading)
            self->pending_changed(-1);
    };
    try {
        // Two requests in sequence: the device record comes first because it holds the event's
        // address for the second.
        make_eventdevice_get(
            token,
            {.eventdevice_uri = eventdevice_uri,
             .success_callback =
                 [self, alive, token, end_open, eventdevice_uri](const BrimlaEventDevice &eventdevice) {
                     if (!self || alive.expired())
                         return;
                     // The callback may run after open_eventdevice has returned, when the outer
                     // try no longer covers it, so it catches its own exceptions.
                     try {
                         make_event_get(token,
                                        {.event_uri = eventdevice.event_uri.toString(),
                                         .success_callback =
                                             [self, alive, end_open, eventdevice](const BrimlaEvent &event) {
                                                 if (!self || alive.expired())
                                                     return;
                                                 // Runs before end_open on purpose: for a new device
                                                 // load_laps raises the count from 1 to 2 and
                                                 // end_open lowers it to 1, so the loading state does
                                                 // not flicker off between the two.
                                                 self->add_eventdevice(event, eventdevice);
                                                 end_open();
                                             },
                                         .failure_callback =
                                             [self, alive, end_open, eventdevice_uri](
                                                 const QString &kind, const QVariant &result, const BrimlaRequestData &) {
                                                 if (!self || alive.expired())
                                                     return;
                                                 log_error("Event failure {} - {} - {}", kind, result, eventdevice_uri);
                                                 toast(QStringLiteral("Error loading selected Event"));
                                                 end_open();
                                             }});
                     } catch (const std::exception &e) {
                         log_error("DashboardScreen: Failure adding eventdevice: {}", e.what());
                         end_open();
                     }
                 },
             .failure_callback =
                 [self, alive, end_open, eventdevice_uri](const QString &kind, const QVariant &result,
                                                          const BrimlaRequestData &) {
                     if (!self || alive.expired())
                         return;
                     log_error("Eventdevice failure {} - {} - {}", kind, result, eventdevice_uri);
                     toast(QStringLiteral("Error loading laps for selected Event"));
                     end_open();
                 }});
    } catch (const std::exception &e) {
        log_error("DashboardScreen: Failure adding eventdevice: {}", e.what());
        // A request that throws when it is started gives its share of the loading state back here.
        end_open();
    }
}

// --- Listing an event device and loading its laps -------------------------------------------

void LapsListView::add_eventdevice(const BrimlaEvent &event, const BrimlaEventDevice &eventdevice)
{
    // Lists a fetched device under its event and starts loading its laps. For a device already
    // listed, the laps are requested again only if it has none and no load is running.
    const QString event_key = record_id_key(event.event_id);
    const QString device_key = record_id_key(eventdevice.eventdevice_id);
    if (!m_laps_list.contains(event_key))
        m_laps_list.insert(event_key, EventEntry{event, {}});
    // value returns a copy, so changes to entry count only once it is inserted back; inserting
    // under a present key keeps the event's place.
    EventEntry entry = m_laps_list.value(event_key);
    // No devices means the event was just listed, so its heading row is still to be added.
    if (entry.devices.isEmpty()) {
        LapsListRow row;
        row.kind = LapsListViewType::EVENT;
        row.event = event;
        row.title = event.title.toString();
        m_rows.append({row});
    }
    const bool listed = entry.devices.contains(device_key);
    if (!listed) {
        entry.devices.insert(device_key, DeviceLaps{eventdevice, {}});
        // Stored before load_laps runs, because load_is_current turns away answers for a device
        // that is not in the map.
        m_laps_list.insert(event_key, entry);
        LapsListRow row;
        row.kind = LapsListViewType::EVENTDEVICE;
        row.eventdevice = eventdevice;
        row.event = event;
        row.title = eventdevice.name.toString();
        m_rows.append({row});
        load_laps(event, eventdevice);
    } else if (entry.devices.value(device_key).laps.isEmpty() && !m_loading_devices.contains(device_key)) {
        // Listed without laps (none yet, or their load failed): load them again in place.
        delete_rows_where([&](const LapsListRow &row) {
            return row.kind == LapsListViewType::NOTE && row.eventdevice_key() == device_key;
        });
        load_laps(event, eventdevice);
    }
    // Also called when the device was listed before, so the receiver must cope with "added" for a
    // device it knows.
    if (listed_eventdevices_callback)
        listed_eventdevices_callback(eventdevice, QStringLiteral("added"));
}

// Starts a fresh load of a device from its first page. The new generation number makes answers to
// an earlier load of the same device stale.
void LapsListView::load_laps(const BrimlaEvent &event, const BrimlaEventDevice &eventdevice)
{
    if (!m_connection)
        return;
    const QString event_key = record_id_key(event.event_id);
    const QString device_key = record_id_key(eventdevice.eventdevice_id);
    const quint64 generation = ++m_generation;
    m_device_generation.insert(device_key, generation);
    // Rows gathered by an earlier unfinished load would otherwise be mixed into this one.
    m_collected.remove(device_key);
    // Read before the device is added, so the signal goes out only when loading turns from idle to
    // running, not for a second device.
    const bool was_running = lap_load_running();
    m_loading_devices.insert(device_key);
    pending_changed(+1);
    if (!was_running)
        emit lap_load_running_changed();
    request_laps_page(event_key, device_key, eventdevice.laps_uri.toString(), true, generation);
}

// Requests one page. Its answer goes to laps_page_answered, which calls back here for the next
// page, so the pages of a load are fetched strictly one after another.
void LapsListView::request_laps_page(const QString &event_key, const QString &device_key, const QString &endpoint,
                                     bool first, quint64 generation)
{
    const QPointer<LapsListView> self(this);
    const std::weak_ptr<int> alive = m_alive;
    LapsGetArgs args;
    args.endpoint = endpoint;
    args.per_page = LAPS_PER_PAGE;
    // The keys and generation are captured by value because the answer may arrive after the device
    // was removed or loaded anew.
    args.success_callback = [self, alive, event_key, device_key, generation](const BrimlaPagedResponse &page) {
        if (self && !alive.expired())
            self->laps_page_answered(event_key, device_key, generation, page);
    };
    args.failure_callback = [self, alive, event_key, device_key, generation](const QString &kind,
                                                                            const QVariant &result,
                                                                            const BrimlaRequestData &) {
        if (self && !alive.expired())
            self->laps_load_failed(event_key, device_key, generation, kind, result);
    };
    args.progress_callback = [](qint64 received, qint64 total, const BrimlaRequestData &) {
        log_debug("Laps progress {} {}", received, total);
    };
    try {
        // The first page is requested through the connection's laps service, later ones directly
        // with the address the previous page gave.
        if (first)
            m_connection->brimla()->laps.list(std::move(args));
        else
            make_laps_get(m_connection->token(), std::move(args));
    } catch (const std::exception &e) {
        // A request that cannot be started ends the load like a failed answer, so the loading
        // state does not stay on.
        laps_load_failed(event_key, device_key, generation, QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
}

// True while the answer belongs to the device's latest load and the device is still listed.
// finish_load removes the stored number, so answers to an ended load do not match.
bool LapsListView::load_is_current(const QString &event_key, const QString &device_key, quint64 generation) const
{
    return m_device_generation.value(device_key) == generation && m_laps_list.contains(event_key)
           && m_laps_list.value(event_key).devices.contains(device_key);
}

LapsListRow LapsListView::lap_row(const BrimlaEvent &event, const BrimlaEventDevice &eventdevice, const BrimlaLap &lap)
{
    LapsListRow row;
    row.kind = LapsListViewType::LAP;
    row.eventdevice = eventdevice;
    row.event = event;
    row.title = lap_title(lap);
    row.lap = lap;
    const SourceRef source(lap.lap_number, eventdevice.eventdevice_id);
    // Without a colour sequence the lap is opaque white. The colour is asked for by lap and
    // device, the same pair source_of uses.
    row.selc = m_color_sequence ? m_color_sequence->get_color(ColorKey(source)) : Rgba{1, 1, 1, 1};
    return row;
}

// Stores a page's laps at once but holds their rows back in m_collected until the last page, so
// the view gets the whole set in one insertion.
void LapsListView::laps_page_answered(const QString &event_key, const QString &device_key, quint64 generation,
                                      const BrimlaPagedResponse &page)
{
    if (!load_is_current(event_key, device_key, generation)) {
        log_debug("LapsListView: dropping laps of {} from an earlier load", device_key);
        return;
    }
    QList<BrimlaLap> laps;
    try {
        // Reading the records out of the page can throw; the whole load then fails, rather than
        // leaving out a page.
        laps = page.laps();
    } catch (const std::exception &e) {
        laps_load_failed(event_key, device_key, generation, QStringLiteral("error"), QString::fromUtf8(e.what()));
        return;
    }
    EventEntry entry = m_laps_list.value(event_key);
    DeviceLaps device = entry.devices.value(device_key);
    QList<LapsListRow> &collected = m_collected[device_key];
    for (const BrimlaLap &lap : laps) {
        device.laps.append(lap);
        // entry.event and device.eventdevice come from the map, so the rows carry the records as
        // they were listed.
        collected.append(lap_row(entry.event, device.eventdevice, lap));
    }
    entry.devices.insert(device_key, device);
    m_laps_list.insert(event_key, entry);

    // An address for a next page means more laps follow; the load stays open and the generation is
    // passed on unchanged.
    if (!page.next_uri.isEmpty()) {
        request_laps_page(event_key, device_key, page.next_uri, false, generation);
        return;
    }
    // take also empties the device's collection, so the rows cannot be inserted twice.
    QList<LapsListRow> rows = m_collected.take(device_key);
    // Reversed so that the lap received last stands on top: laps received as 1, 2, 3 are shown as
    // 3, 2, 1.
    std::reverse(rows.begin(), rows.end());
    // Tests the stored laps of all pages, not just the last page, which may be empty after full
    // ones.
    if (device.laps.isEmpty()) {
        LapsListRow note;
        note.kind = LapsListViewType::NOTE;
        note.eventdevice = device.eventdevice;
        note.event = entry.event;
        note.title = QStringLiteral("No Laps");
        rows.append(note);
    }
    insert_device_rows(device_key, rows);
    finish_load(device_key);
}

void LapsListView::insert_device_rows(const QString &device_key, const QList<LapsListRow> &rows)
{
    // A device's laps go under its own row, even when other devices were listed while they
    // loaded.
    const QList<LapsListRow> &current = m_rows.rows();
    // The end of the list is the fallback when the device has no row.
    int at = int(current.size());
    for (int i = 0; i < current.size(); ++i) {
        if (current[i].kind != LapsListViewType::EVENTDEVICE || current[i].eventdevice_key() != device_key)
            continue;
        at = i + 1;
        // Steps over rows the device already has. With rows event, device A, lap of A, device B,
        // new rows for A go in at index 3, just before B.
        while (at < current.size() && current[at].kind != LapsListViewType::EVENTDEVICE
               && current[at].kind != LapsListViewType::EVENT && current[at].eventdevice_key() == device_key)
            ++at;
        break;
    }
    m_rows.insert(at, rows);
}

// Gives up the whole load, also when earlier pages succeeded. A stale failure is ignored without a
// message, since a newer load or a deletion has taken over.
void LapsListView::laps_load_failed(const QString &event_key, const QString &device_key, quint64 generation,
                                    const QString &kind, const QVariant &result)
{
    if (!load_is_current(event_key, device_key, generation))
        return;
    log_error("Laps failure {} - {}", kind, result);
    toast(QStringLiteral("Error loading laps for selected Event"));
    // The laps received before the failure are not shown, so they are not listed either.
    EventEntry entry = m_laps_list.value(event_key);
    DeviceLaps device = entry.devices.value(device_key);
    // With no laps stored, add_eventdevice sees the device as empty and loads it again the next
    // time it is opened.
    device.laps.clear();
    entry.devices.insert(device_key, device);
    m_laps_list.insert(event_key, entry);
    finish_load(device_key);
}

// The one place where a load ends. It is harmless to call for a device that is not loading.
void LapsListView::finish_load(const QString &device_key)
{
    m_device_generation.remove(device_key);
    m_collected.remove(device_key);
    // remove answers false when no load was running, so the pending count drops once per load,
    // even if a deletion and an answer both come here.
    if (!m_loading_devices.remove(device_key))
        return;
    pending_changed(-1);
    // Other devices may still be loading; only the end of the last load is announced.
    if (!lap_load_running())
        emit lap_load_running_changed();
}

// --- Ticking --------------------------------------------------------------------------------

void LapsListView::select_lap(int row, bool selected)
{
    // Ticks or unticks a lap for the view. The checks run in order: existing row, lap row, real
    // change, no load running, room under the limit.
    if (row < 0 || row >= m_rows.rows().size())
        return;
    const LapsListRow &current = m_rows.at(row);
    if (current.kind != LapsListViewType::LAP || !current.lap || !current.eventdevice)
        return;
    // A view that writes back the value it was just given ends here, so lap_selected is not sent
    // twice for one tick.
    if (current.selected == selected)
        return;
    if (lap_load_running() || m_laps_loading) {
        // The boxes are disabled while laps load; a change that gets through is undone.
        log_debug("LapsListView: lap selection refused while laps load");
        // The empty change still emits dataChanged, which makes the view's box return to the
        // stored state.
        m_rows.update(row, [](LapsListRow &) {});
        return;
    }
    // Counted before this lap is ticked, so exactly MAX_SELECTED_LAPS can be ticked and the next
    // one is refused. Unticking is not limited.
    if (selected && selected_laps_count() >= MAX_SELECTED_LAPS) {
        toast(QStringLiteral("Max laps selected"));
        m_rows.update(row, [](LapsListRow &r) { r.selected = false; });
        return;
    }
    // The row and the count are brought up to date before lap_selected goes out, so its receivers
    // see the new state.
    m_rows.update(row, [selected](LapsListRow &r) { r.selected = selected; });
    notify_selected_count();
    const LapsListRow &changed = m_rows.at(row);
    lap_selected_pass(*changed.eventdevice, QVariant::fromValue(*changed.lap), selected);
}

// The common way out for lap_selected: lap holds either a BrimlaLap or the text "live".
void LapsListView::lap_selected_pass(const BrimlaEventDevice &eventdevice, const QVariant &lap, bool selected)
{
    emit lap_selected(eventdevice, lap, selected);
}

// Unticks a lap at the request of other code. It updates the row and the count but emits no
// lap_selected, so the requester must drop the lap's data itself.
void LapsListView::untick_lap(const SourceRef &source)
{
    const QList<LapsListRow> &rows = m_rows.rows();
    for (int i = 0; i < rows.size(); ++i) {
        // At most one row is unticked; an unknown or already unticked source changes nothing.
        if (rows[i].kind == LapsListViewType::LAP && rows[i].selected && source_of(rows[i]) == source) {
            m_rows.update(i, [](LapsListRow &r) { r.selected = false; });
            break;
        }
    }
    notify_selected_count();
}

// --- Taps and deleting ----------------------------------------------------------------------

void LapsListView::row_released(int row)
{
    // Taps are ignored while laps load. Lap and note rows have no tap action; ticking goes through
    // select_lap.
    if (m_laps_loading || row < 0 || row >= m_rows.rows().size())
        return;
    const LapsListRow &r = m_rows.at(row);
    if (r.kind == LapsListViewType::EVENT)
        emit event_selected(r.event.uri);
    else if (r.kind == LapsListViewType::EVENTDEVICE && r.eventdevice)
        emit eventdevice_selected(r.eventdevice->user_uri.toString());
}

// Deletes what the row stands for: an event with all its devices, or one device with its laps. Lap
// and note rows cannot be deleted on their own. This works during a load too.
void LapsListView::laps_list_delete(int row)
{
    if (row < 0 || row >= m_rows.rows().size())
        return;
    // A copy, because the row is removed from the model while its keys are still in use.
    const LapsListRow r = m_rows.at(row);
    if (r.kind == LapsListViewType::EVENT)
        delete_event(r.event_key());
    else if (r.kind == LapsListViewType::EVENTDEVICE)
        delete_eventdevice(r.event_key(), r.eventdevice_key());
}

// Removes every row that passes the test and reports each removed lap as deselected, whether or
// not it was ticked.
void LapsListView::delete_rows_where(const std::function<bool(const LapsListRow &)> &test)
{
    QList<int> doomed;
    // This copy keeps the contents of the removed rows for the reports below, and the indexes in
    // doomed stay right for it.
    const QList<LapsListRow> rows = m_rows.rows();
    for (int i = 0; i < rows.size(); ++i)
        if (test(rows[i]))
            doomed.append(i);
    // From the highest index down, so that a removal does not shift the ones still to come: for 2
    // and 5, row 5 goes first.
    for (int i = int(doomed.size()) - 1; i >= 0; --i)
        m_rows.remove(doomed[i]);
    // Reported only after all rows are gone, so a receiver does not see a half-emptied list.
    for (int i : doomed) {
        const LapsListRow &gone = rows[i];
        if (gone.kind == LapsListViewType::LAP && gone.lap && gone.eventdevice)
            lap_selected_pass(*gone.eventdevice, QVariant::fromValue(*gone.lap), false);
    }
    notify_selected_count();
}

// Takes the device out of the map, ends its load, removes its rows and then reports its live data
// as deselected. Keys that are not listed are ignored.
void LapsListView::delete_eventdevice(const QString &event_key, const QString &device_key)
{
    if (!m_laps_list.contains(event_key))
        return;
    EventEntry entry = m_laps_list.value(event_key);
    if (!entry.devices.contains(device_key))
        return;
    // Kept for the signal and callback at the end, when the map no longer holds the device.
    const BrimlaEventDevice eventdevice = entry.devices.value(device_key).eventdevice;
    entry.devices.remove(device_key);
    m_laps_list.insert(event_key, entry);
    finish_load(device_key); // a load in flight ends here; its answers are dropped
    delete_rows_where([&](const LapsListRow &row) {
        // Covers the device's own row, its laps and its note.
        return row.kind != LapsListViewType::EVENT && row.eventdevice_key() == device_key;
    });
    // An event does not outlive its last device: its heading row and its map entry go too.
    if (entry.devices.isEmpty()) {
        delete_rows_where([&](const LapsListRow &row) { return row.event_key() == event_key; });
        m_laps_list.remove(event_key);
    }
    // Sent whether or not the device was live, so receivers must accept a deselection of something
    // they do not hold.
    lap_selected_pass(eventdevice, LIVE, false);
    if (listed_eventdevices_callback)
        listed_eventdevices_callback(eventdevice, QStringLiteral("removed"));
}

void LapsListView::delete_event(const QString &event_key)
{
    if (!m_laps_list.contains(event_key))
        return;
    // A copy of the keys, since each delete_eventdevice changes the map.
    const QStringList devices = m_laps_list.value(event_key).devices.keys();
    for (const QString &device_key : devices)
        delete_eventdevice(event_key, device_key);
    // Usually the last device has taken the event along already; this clears an event that has no
    // devices.
    delete_rows_where([&](const LapsListRow &row) { return row.event_key() == event_key; });
    m_laps_list.remove(event_key);
}

// --- The live stream ------------------------------------------------------------------------

void LapsListView::set_livestream_state(const QVariant &eventdevice_id, bool active)
{
    const QString key = record_id_key(eventdevice_id);
    const QList<LapsListRow> &rows = m_rows.rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != LapsListViewType::EVENTDEVICE || rows[i].eventdevice_key() != key)
            continue;
        // Only a real change is handled, so repeated reports of the same state do not select the
        // live data again.
        if (rows[i].live != active) {
            m_rows.update(i, [active](LapsListRow &r) { r.live = active; });
            // Starting a stream selects its live data at once. Ending it changes only the row's
            // flag and sends no deselection from here.
            if (active)
                lap_selected_pass(*m_rows.at(i).eventdevice, LIVE, true);
        }
        break;
    }
    // One live device at a time: the lowest live device row stays.
    QList<QPair<QString, QString>> extra;
    // Walking up from the bottom, the first live device found is kept. With A above B and both
    // live, A is removed, regardless of which started last.
    bool kept = false;
    for (int i = int(m_rows.rows().size()) - 1; i >= 0; --i) {
        const LapsListRow &row = m_rows.at(i);
        if (row.kind != LapsListViewType::EVENTDEVICE || !row.live)
            continue;
        if (!kept)
            kept = true;
        else
            extra.append({row.event_key(), row.eventdevice_key()});
    }
    // Deleting waits until the walk is over, because it removes rows and would shift the indexes
    // being walked.
    for (const auto &[event_key, device_key] : extra) {
        delete_eventdevice(event_key, device_key);
        toast(QStringLiteral("You can only watch one live stream at a time"));
    }
}

// The address set on the view goes before the application's; without either the result is empty.
QString LapsListView::raw_data_base() const
{
    QString base = m_web_base_address;
    if (base.isEmpty()) {
        const BrimlaApplication *app = brimla_app();
        base = app ? app->brimla_url : QString();
    }
    // Trailing slashes are cut because the caller's pattern puts its own slash after the base.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Adds a lap that was finished during a live stream to its device, in both the map and the rows,
// without asking the service for the list again.
void LapsListView::append_new_lap_event(const QVariant &eventdevice_id, const QVariant &lap_time,
                                        const QJsonObject &body)
{
    const QString key = record_id_key(eventdevice_id);
    // The size is read anew on each pass because the body inserts rows.
    for (int i = 0; i < m_rows.rows().size(); ++i) {
        const LapsListRow row = m_rows.at(i);
        if (row.kind != LapsListViewType::EVENTDEVICE || row.eventdevice_key() != key)
            continue;
        const QString event_key = row.event_key();
        if (!m_laps_list.contains(event_key) || !m_laps_list.value(event_key).devices.contains(key))
            continue;
        EventEntry entry = m_laps_list.value(event_key);
        DeviceLaps device = entry.devices.value(key);

        // The service names the lap; without a number of its own it follows the highest listed.
        qint64 highest = 0;
        // Numbers that are not whole are left out of both the highest and the duplicate check.
        QSet<qint64> listed;
        for (const BrimlaLap &lap : device.laps) {
            if (const std::optional<qint64> n = whole_number(lap.lap_number)) {
                highest = std::max(highest, *n);
                listed.insert(*n);
            }
        }
        const QJsonObject new_lap = body.value(QStringLiteral("newLap")).toObject();
        std::optional<qint64> number = whole_number(new_lap.value(QStringLiteral("lapNumber")).toVariant());
        // A lap can be known already from a loaded page, so a number that is listed is not added a
        // second time.
        if (number && listed.contains(*number)) {
            log_info("LapsListView: lap {} of {} is listed already", *number, key);
            continue;
        }
        if (!number)
            number = highest + 1;

        BrimlaLap lap;
        // The first arg call fills markers 1 to 3 together, and the second fills the one left.
        lap.raw_data_uri = QStringLiteral("%1/event/%2/device/%3/lap/%4")
                               .arg(raw_data_base(), record_id_key(entry.event.event_id), record_id_key(device.eventdevice.device_id))
                               .arg(*number);
        lap.lap_number = *number;
        const QJsonValue end_time = body.value(QStringLiteral("timestamp")).toObject().value(QStringLiteral("$date"));
        // A missing time stays an invalid QVariant, and so do missing aggregates below.
        lap.end_time = end_time.isUndefined() ? QVariant() : end_time.toVariant();
        const QJsonValue aggregates =
            body.value(QStringLiteral("lapStats")).toObject().value(QStringLiteral("aggregates"));
        lap.aggregates = aggregates.isUndefined() ? QVariant() : aggregates.toVariant();
        lap.lap_time = lap_time;
        device.laps.append(lap);
        // device and entry are copies, so both must be stored back for the lap to be listed.
        entry.devices.insert(key, device);
        m_laps_list.insert(event_key, entry);
        // Directly under the device row, which puts the newest lap on top, as in the reversed
        // order of a loaded list.
        m_rows.insert(i + 1, lap_row(entry.event, device.eventdevice, lap));
        ++i; // the new row
    }
}

} // namespace brimla
