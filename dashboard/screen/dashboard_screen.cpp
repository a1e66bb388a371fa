/*
 * Ties the laps list, the lap selection worker, the playback control, the live stream and the
 * carousel of pages together. Laps that the worker adds or removes go to the pages through the
 * collection; playback positions and live samples reach them as index marks. The parts and inputs
 * arrive through setters in no fixed order: wiring waits for the laps list and the playback
 * control, building the pages for the track manager, the carousel and the settings. The carousel
 * decides which page is current, and a page enters once its slide has settled, while the leaving
 * page is told to exit before the slide starts.
 */
#include "dashboard/screen/dashboard_screen.h"
#include "core/connection/brimla_connection.h"
#include "core/platform/platform.h"
#include "core/presets/preset_manager.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "core/tracks/track_manager.h"
#include "core/util/checked_integer.h"
#include "core/util/config_map.h"
#include "core/util/logger.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/pages/analysis_view_factory.h"
#include "dashboard/playback/data_playback_control.h"
#include "dashboard/selection/lap_selection_wiring.h"
#include "gauge/editor/gauge_selection_logic.h"
#include "service_client/brimla_records.h"
#include "uix/popup/toasts.h"
#include "uix/text/markup.h"
#include "views/alerts/alert_screen.h"
#include "views/alerts/popup_alert_view.h"

#include <QFile>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QSet>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>

namespace brimla {

namespace {
const QString ANALYSIS = QStringLiteral("analysis");
const QString ALERTS = QStringLiteral("alerts");

// "dashboard_" and a version 1 (time-based) UUID in its usual text form: 100 ns ticks since
// 1582-10-15, a random clock sequence and a random node with the multicast bit set.
QString new_page_key()
{
    constexpr quint64 gregorian_offset = 0x01B21DD213814000ULL;
    // Milliseconds times 10000 gives 100 ns ticks; the random 0 to 9999 fills the part below a
    // millisecond, so that two keys made in the same millisecond are unlikely to share their
    // ticks.
    const quint64 ticks = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000ULL + gregorian_offset
        + QRandomGenerator::global()->bounded(10000U);
    // Keeps 14 random bits and sets the top two to binary 10, the variant that marks a standard
    // UUID.
    const quint16 clock_seq = quint16((QRandomGenerator::global()->generate() & 0x3FFFU) | 0x8000U);
    const quint64 node = (QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFULL) | 0x010000000000ULL;
    // The ticks are split with their low part first. Ticks of 0x01EE123456789ABC give the groups
    // 56789abc, 1234 and 11ee, where the leading 1 of the last group is the version.
    const QUuid uuid(quint32(ticks & 0xFFFFFFFFULL), quint16((ticks >> 32) & 0xFFFFU),
                     quint16(((ticks >> 48) & 0x0FFFU) | 0x1000U), uchar(clock_seq >> 8), uchar(clock_seq & 0xFF),
                     uchar(node >> 40), uchar(node >> 32), uchar(node >> 24), uchar(node >> 16), uchar(node >> 8),
                     uchar(node));
    return QStringLiteral("dashboard_") + uuid.toString(QUuid::WithoutBraces);
}

// Null when the settings are not there yet or are of another type, so every caller checks the
// result.
UserPrefs *prefs_of(QObject *settings)
{
    auto *system = qobject_cast<SystemSettings *>(settings);
    return system ? system->userPrefs() : nullptr;
}
} // namespace

// ------------------------------------------------------------------ data source

void DashboardDataSource::get_channel_data(const SourceRef &source, const QStringList &channels, DataCallback callback)
{
    m_sources->get_channel_data(source, channels,
                                [callback = std::move(callback)](const LapData::ColumnMap &columns) { callback(columns); });
}

QList<ChannelMeta> DashboardDataSource::get_channel_list(const std::optional<QVariant> &)
{
    return m_sources->get_channel_list();
}

// ------------------------------------------------------------------ construction

DashboardScreen::DashboardScreen(QQuickItem *parent) : ScreenBehavior(parent)
{
    setFlag(ItemIsFocusScope);
    setActiveFocusOnTab(true);
    // With a dashboard loaded, the gauge editor no longer offers the video gauge.
    GaugeSelectionLogic::set_default_hidden_gauges({QStringLiteral("Video")});
    m_worker = std::make_unique<LapSelectionWorker>(&m_sources);
    connect(m_worker.get(), &LapSelectionWorker::lap_added, this,
            [this](const SourceRef &source) { m_collection.add_lap(source); });
    connect(m_worker.get(), &LapSelectionWorker::lap_removed, this,
            [this](const SourceRef &source) { m_collection.remove_lap(source); });
    connect(&m_sources, &DashboardSources::listed_eventdevices_changed, this, &DashboardScreen::listed_changed);

    // Once, shortly after the start: the laps panel goes when a lap is shown by then. Later
    // the panel goes a second after a touch or a pointer move beside it (laps_auto_hide_test).
    m_auto_hide = new ClockTrigger(LAPS_LIST_AUTO_HIDE_TIME, false, this);
    connect(m_auto_hide, &ClockTrigger::triggered, this, [this] {
        if (!m_sources.selected_sources().isEmpty())
            _hide_laps();
    });
    m_auto_hide->start();
    m_show_laps = new ClockTrigger(LAPS_SHOW_DELAY, false, this);
    connect(m_show_laps, &ClockTrigger::triggered, this, [this] {
        if (uix::FlyinPanelLogic *logic = flyin_logic())
            logic->show();
    });
    // Presses reach the screen in three ways: as its own mouse events, as its own touch events
    // and, through the child filter, as events meant for items inside it. on_touch_down() sorts
    // out an event that arrives more than once.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
    setFiltersChildMouseEvents(true);

    // Created idle: on_enter() starts it, and poll_attributes() cancels it once the connection,
    // the track manager and the live client are all in place.
    m_attr_poll = new ClockTrigger(0.5, true, this);
    connect(m_attr_poll, &ClockTrigger::triggered, this, &DashboardScreen::poll_attributes);
}

DashboardScreen::~DashboardScreen()
{
    // Cut first, so that no stream message calls a handler that would use the worker after it is
    // gone.
    for (const auto &c : m_live_connections)
        disconnect(c);
    // The worker goes first: nothing of it reaches the pages afterwards.
    m_worker.reset();
}

void DashboardScreen::componentComplete()
{
    ScreenBehavior::componentComplete();
    wire_parts();
}

// Called when the component completes and by the setters of both parts, whichever comes last; it
// does nothing until both are there, and the flag keeps the connections from being made twice.
void DashboardScreen::wire_parts()
{
    if (m_parts_wired || !m_laps || !m_control)
        return;
    m_parts_wired = true;
    m_laps->set_color_sequence(&m_color_sequence);
    wire_lap_selection(m_laps, m_worker.get(), &m_sources);
    wire_playback(m_worker.get(), &m_sources, m_control,
                  [this](const SourceRef &source, std::optional<int> index) {
                      // Playback moves recorded laps only; live laps follow the stream.
                      if (!source.is_live())
                          m_collection.update_index_mark(source, index);
                  });
    connect(m_laps, &LapsListView::event_selected, this, &DashboardScreen::event_selected);
    connect(m_laps, &LapsListView::eventdevice_selected, this, &DashboardScreen::eventdevice_selected);
    // A connection that came before the laps list could not be handed over by
    // set_brimla_connection(), so the list gets it now.
    if (m_connection)
        m_laps->set_brimla_connection(m_connection);
}

void DashboardScreen::set_laps_view(LapsListView *laps)
{
    m_laps = laps;
    emit parts_changed();
    // Before completion the part is only stored; componentComplete() does the wiring then.
    if (isComponentComplete())
        wire_parts();
}

QObject *DashboardScreen::playback_control() const { return m_control; }

void DashboardScreen::set_playback_control(QObject *control)
{
    // An object of another type leaves the control null, which keeps wire_parts() waiting.
    m_control = qobject_cast<DataPlaybackControl *>(control);
    emit parts_changed();
    if (isComponentComplete())
        wire_parts();
}

void DashboardScreen::set_track_manager(TrackManager *manager)
{
    m_track_manager = manager;
    m_collection.set_track_manager(manager);
    emit inputs_changed();
    // When the manager arrives after the screen was entered, no further entry may follow to build
    // the pages, so they are built here. On a hidden screen this is left to on_enter().
    if (isVisible() && !m_initialized)
        _init_view();
}

void DashboardScreen::set_laps_flyin(QQuickItem *flyin)
{
    if (m_flyin == flyin)
        return;
    // Must run before m_flyin changes, since flyin_logic() reads the logic from the current panel.
    if (uix::FlyinPanelLogic *logic = flyin_logic())
        disconnect(logic, nullptr, this, nullptr);
    m_flyin = flyin;
    if (uix::FlyinPanelLogic *logic = flyin_logic())
        connect(logic, &uix::FlyinPanelLogic::is_hidden_changed, this, &DashboardScreen::laps_showing_changed);
    emit parts_changed();
    emit laps_showing_changed();
}

uix::FlyinPanelLogic *DashboardScreen::flyin_logic() const
{
    // The logic is looked up on the panel at each call and is null without a panel, or when its
    // "logic" property holds something else; callers check for that.
    return m_flyin ? m_flyin->property("logic").value<uix::FlyinPanelLogic *>() : nullptr;
}

QVariantList DashboardScreen::overlay_controls() const
{
    QVariantList out;
    for (const QPointer<QQuickItem> &item : m_overlay_controls)
        if (item)
            out << QVariant::fromValue<QObject *>(item.data());
    return out;
}

void DashboardScreen::set_overlay_controls(const QVariantList &controls)
{
    // Drops the old geometry connections, so that an item which is in both the old and the new
    // list does not end up connected twice.
    for (const QPointer<QQuickItem> &item : std::as_const(m_overlay_controls))
        if (item)
            disconnect(item, nullptr, this, nullptr);
    m_overlay_controls.clear();
    for (const QVariant &v : controls)
        if (auto *item = qobject_cast<QQuickItem *>(v.value<QObject *>())) {
            m_overlay_controls << item;
            follow_geometry(item);
        }
    emit parts_changed();
    update_controls_keep_clear();
}

// Any move or resize of the item recomputes the areas that the pages keep clear. Earlier
// connections are not looked for, so an item must be followed only once or be disconnected first.
void DashboardScreen::follow_geometry(QQuickItem *item)
{
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                        &QQuickItem::heightChanged})
        connect(item, signal, this, &DashboardScreen::update_controls_keep_clear);
}

void DashboardScreen::update_controls_keep_clear()
{
    if (!m_tabs)
        return;
    // Where the controls lie over a page at rest in the carousel (its holder at the carousel's
    // origin), in the page's own coordinates, so that a sliding page keeps its panels still.
    QList<QRectF> in_carousel;
    for (const QPointer<QQuickItem> &item : std::as_const(m_overlay_controls))
        if (item && item->isVisible())
            in_carousel << m_tabs->mapRectFromItem(item, QRectF(QPointF(), item->size()));
    for (BaseConfigurableAnalysisPage *page : std::as_const(m_pages)) {
        QList<QRectF> rects;
        // The page's own offset is taken off: a control at x 700 in the carousel lies at x 600 for
        // a page that stands at x 100 in its holder.
        for (const QRectF &rect : std::as_const(in_carousel))
            rects << rect.translated(-page->position());
        page->set_controls_keep_clear(rects);
    }
}

void DashboardScreen::set_laps_showing(bool showing)
{
    if (showing) {
        // The panel opens at once here, so a delayed opening that is still pending has nothing
        // left to do.
        m_show_laps->cancel();
        if (uix::FlyinPanelLogic *logic = flyin_logic())
            logic->show();
    } else {
        _hide_laps(true);
    }
}

void DashboardScreen::_show_laps()
{
    m_show_laps->start();
}

void DashboardScreen::_hide_laps(bool now)
{
    // A delayed opening still pending from _show_laps() would otherwise bring the panel back after
    // it was hidden.
    m_show_laps->cancel();
    if (uix::FlyinPanelLogic *logic = flyin_logic())
        logic->hide(now);
}

bool DashboardScreen::_laps_list_showing() const
{
    // Without a panel the list counts as not showing, which leaves flip() free to change pages.
    const uix::FlyinPanelLogic *logic = flyin_logic();
    return logic && !logic->is_hidden();
}

// ------------------------------------------------------------------ connection

void DashboardScreen::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    // The connections are kept one by one, so that exactly those to the former live client are cut
    // and the screen's other connections stay.
    for (const auto &c : m_live_connections)
        disconnect(c);
    m_live_connections.clear();
    // Read before m_connection is replaced: the sign-out branch compares it with m_livestream to
    // learn whether that client belonged to the ended sign-in.
    BrimlaLivestream *previous_live = m_connection ? m_connection->livestream() : nullptr;
    m_connection = connection;
    if (connection) {
        m_worker->set_service_token(connection->service_token());
        // A live client that was set on its own before keeps its place here; the worker gets the
        // connection's client in either case.
        if (!m_livestream)
            m_livestream = connection->livestream();
        m_worker->set_livestream(connection->livestream());
        if (m_laps)
            m_laps->set_brimla_connection(connection);
        if (BrimlaLivestream *live = connection->livestream()) {
            m_live_connections << connect(live, &BrimlaLivestream::telemetry_stream_started, this,
                                          &DashboardScreen::_on_livestream_started)
                               << connect(live, &BrimlaLivestream::telemetry_stream_ended, this,
                                          &DashboardScreen::_on_livestream_ended)
                               << connect(live, &BrimlaLivestream::list_telemetry_sessions_received, this,
                                          &DashboardScreen::_on_livestream_list_telemetry_sessions)
                               << connect(live, &BrimlaLivestream::eventdevice, this,
                                          &DashboardScreen::_on_livestream_eventdevice)
                               << connect(live, &BrimlaLivestream::sensor_data, this,
                                          &DashboardScreen::_on_livestream_sensor_data)
                               << connect(live, &BrimlaLivestream::connection_error, this,
                                          &DashboardScreen::_on_livestream_connection_error)
                               // Fired on the connection thread: the handler runs here, queued.
                               << connect(live, &BrimlaLivestream::connection_open, this,
                                          &DashboardScreen::_on_livestream_connection_open, Qt::QueuedConnection)
                               << connect(live, &BrimlaLivestream::connection_close, this,
                                          &DashboardScreen::_on_livestream_connection_close, Qt::QueuedConnection);
        }
    } else {
        // Signed out: nothing of the ended sign-in stays. The laps list empties (its listed
        // devices are deleted, so every shown lap and live lap is deselected), the worker
        // forgets the token and the ended sign-in's live client.
        m_worker->set_service_token(ServiceToken());
        m_worker->set_livestream(nullptr);
        // A live client that did not come from the ended connection is left alone.
        if (m_livestream && m_livestream == previous_live)
            set_brimla_livestream(nullptr);
        if (m_laps)
            m_laps->set_brimla_connection(nullptr);
    }
    emit brimla_connection_changed();
}

void DashboardScreen::poll_attributes()
{
    QObject *main = m_main;
    if (!main)
        return;
    auto *connection = qvariant_cast<BrimlaConnection *>(main->property("brimla_connection"));
    auto *tracks = qvariant_cast<TrackManager *>(main->property("track_manager"));
    auto *live = qvariant_cast<BrimlaLivestream *>(main->property("livestream"));
    // Nothing is taken over until the main object offers all three, so the screen does not start
    // with only some of them; the next poll looks again.
    if (!connection || !tracks || !live)
        return;
    if (!m_connection || !m_track_manager || !m_livestream) {
        // The connection comes last: set_brimla_connection() takes its own live client only while
        // none is set, so the one from the main object wins. The poll goes on after this round,
        // and the next one finds all three set and cancels it.
        set_brimla_livestream(live);
        set_track_manager(tracks);
        set_brimla_connection(connection);
        return;
    }
    m_attr_poll->cancel();
}

void DashboardScreen::add_eventdevice(const QString &eventdevice_uri)
{
    if (!m_laps)
        return;
    // The laps list reads the device and its event and lists them; a second open of the
    // same device within the debounce is ignored there, other devices open at once.
    m_laps->open_eventdevice(eventdevice_uri);
    set_laps_showing(true);
}

// ------------------------------------------------------------------ lifecycle

void DashboardScreen::on_enter()
{
    // Polling starts again with each entry, so a connection that was dropped by a sign-out is
    // picked up when the main object offers a new one.
    if (!m_attr_poll->is_pending() && m_main)
        m_attr_poll->start();
    poll_attributes();
    // Every entry binds the handlers again that the last exit unbound.
    bind_window_handlers();
    if (m_livestream)
        m_livestream->set_is_on_dashboard_page(true);
    // Read before _init_view(), which sets the flag when it builds the pages.
    const bool building = !m_initialized;
    _init_view();
    // Entries up to the one that builds the pages show the laps; later ones while they load.
    if (building || (m_laps && m_laps->laps_loading()))
        _show_laps();
    // The current page is entered here too, since the carousel announces a page only when its
    // index changes, not when the whole screen is shown again.
    if (m_current)
        m_current->on_enter();
    forceActiveFocus();
}

// The pages are not told: a page stops being shown only when the arrows leave it. The main
// frame sends this exit also when it shows the dashboard again (a second event device chosen),
// after the tab change's entry, so a page left invisible here would get no live data.
void DashboardScreen::on_exit()
{
    unbind_window_handlers();
    _hide_laps();
    if (m_livestream)
        m_livestream->set_is_on_dashboard_page(false);
}

void DashboardScreen::bind_window_handlers()
{
    QQuickWindow *target = window();
    // Entering twice in a row leaves the one filter in place. When the screen has moved to another
    // window, the filter is taken off the old one first, so that keys pressed there no longer turn
    // pages.
    if (m_bound_window == target)
        return;
    unbind_window_handlers();
    if (!target)
        return;
    m_bound_window = target;
    target->installEventFilter(this);
}

void DashboardScreen::unbind_window_handlers()
{
    if (m_bound_window)
        m_bound_window->removeEventFilter(this);
    m_bound_window = nullptr;
}

void DashboardScreen::itemChange(ItemChange change, const ItemChangeData &value)
{
    ScreenBehavior::itemChange(change, value);
    // Taken out of its parent or its window, the screen stops listening to the window.
    if ((change == ItemParentHasChanged && !value.item) || change == ItemSceneChange)
        unbind_window_handlers();
}

void DashboardScreen::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    ScreenBehavior::geometryChange(new_geometry, old_geometry);
    update_controls_keep_clear();
}

bool DashboardScreen::shown_in_window() const
{
    // The dashboard tab may be built and entered while another tab is shown: it lies outside
    // the window then.
    if (!window() || !isVisible())
        return false;
    // The centre decides: in a window 1000 wide, a screen of the same width at x 1000 has its
    // centre at 1500 and counts as not shown, while one sliding in at x 400 has it at 900 and
    // counts as shown.
    const QRectF shown = mapRectToScene(QRectF(QPointF(), size()));
    return QRectF(QPointF(), window()->size()).contains(shown.center());
}

bool DashboardScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bound_window) {
        if (event->type() == QEvent::KeyPress)
            on_key_down(static_cast<QKeyEvent *>(event));
        else if (event->type() == QEvent::MouseMove)
            laps_auto_hide_test(static_cast<QMouseEvent *>(event)->scenePosition());
    }
    // Keys and pointer moves are only observed: nothing above returns early, and the base class's
    // answer decides whether the event goes on.
    return ScreenBehavior::eventFilter(watched, event);
}

void DashboardScreen::on_key_down(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        return;
    // This also makes sure that there is a window, which the focus check below relies on.
    if (!shown_in_window())
        return;
    // The arrows move a text cursor while one is being typed in.
    if (QQuickItem *focus = window()->activeFocusItem())
        if (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"))
            return;
    if (event->key() == Qt::Key_Left)
        screen_left();
    else
        screen_right();
}

bool DashboardScreen::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    // Sees a press before the item under it does, so a touch on a gauge or a button counts as a
    // touch of the dashboard as well.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        on_touch_down(static_cast<QPointerEvent *>(event));
    return ScreenBehavior::childMouseEventFilter(item, event);
}

void DashboardScreen::mousePressEvent(QMouseEvent *event)
{
    on_touch_down(event);
    // Ignored, so that the press is offered to the items behind this screen instead of ending
    // here.
    event->ignore();
}

void DashboardScreen::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchBegin)
        on_touch_down(event);
    event->ignore();
}

void DashboardScreen::on_touch_down(const QPointerEvent *event)
{
    if (event->pointCount() < 1)
        return;
    // The same event can come through the filter for several nested items and then through the
    // screen's own handler; it is handled once. The address alone would not do, because a later
    // event can be created at the same address, so the timestamp has to match too.
    if (event == m_last_touch_event && event->timestamp() == m_last_touch_timestamp)
        return;
    m_last_touch_event = event;
    m_last_touch_timestamp = event->timestamp();
    emit touched();
    laps_auto_hide_test(event->points().first().scenePosition());
}

void DashboardScreen::laps_auto_hide_test(const QPointF &scene_position)
{
    uix::FlyinPanelLogic *logic = flyin_logic();
    auto *sliding = m_flyin ? m_flyin->property("sliding_part").value<QQuickItem *>() : nullptr;
    if (!logic || !sliding || !m_laps || !shown_in_window())
        return;
    // A point outside the screen or on the panel itself leaves the panel as it is. The point
    // arrives in scene coordinates, so it is mapped into each item before the test.
    if (!contains(mapFromScene(scene_position)) || sliding->contains(sliding->mapFromScene(scene_position)))
        return;
    // With no lap selected the panel stays open, since the pages would have nothing to show.
    if (m_laps->selected_laps_count() > 0)
        logic->schedule_hide();
}

// ------------------------------------------------------------------ pages

void DashboardScreen::_load_dashboard_defaults()
{
    log_info("DashboardScreen: Loading dashboard defaults");
    auto *settings = qobject_cast<SystemSettings *>(this->settings());
    if (!settings)
        return;
    const QString name = is_on_a_phone() ? QStringLiteral("default_dashboard_portrait.json")
                                         : QStringLiteral("default_dashboard_landscape.json");
    QFile file(settings->base_dir() + QStringLiteral("/resource/defaults/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        log_error("DashboardScreen: could not read {}", file.fileName());
        return;
    }
    const ConfigMap defaults = ConfigMap::from_json(file.readAll());
    // Each top-level key of the file is the key of one page, and its map is stored under that key
    // in the same section where saved pages live. A value that is not a map is stored as an empty
    // one.
    for (const QString &key : defaults.keys())
        settings->userPrefs()->set_pref_dict(ANALYSIS, key, QVariant::fromValue(defaults.map(key).value_or(ConfigMap())));
}

BaseConfigurableAnalysisPage *DashboardScreen::make_page(const QString &key, const QVariantMap &props, bool from_preset,
                                                         QString *error)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    // A preset's configuration is checked whole before it becomes a page (and the page works on
    // its own copy); a stored page reads its configuration by its key when it builds itself.
    BaseConfigurableAnalysisPage *page =
        from_preset ? AnalysisViewFactory::create_view_for_config(engine, props.value("preset_config"), error)
                    : AnalysisViewFactory::create_view_for_type(engine, props.value("dash_type").toString());
    if (!page)
        return nullptr;
    page->set_dash_name(props.value("dash_name").toString());
    page->set_locked(props.value("locked", true).toBool());
    page->set_update_playback_progress_cb(
        [this](const SourceRef &source, std::optional<int> index) { _update_playback_progress(source, index); });
    // Everything the page depends on is handed over before it is put into the carousel, because
    // adding the first page makes it current and enters it at once.
    page->set_track_manager(m_track_manager);
    page->set_settings(qobject_cast<SystemSettings *>(settings()));
    page->set_datastore(&m_datastore);
    page->set_dashboard_state(&m_dashboard_state);
    page->set_color_sequence(&m_color_sequence);
    page->set_page_key(key);
    page->set_prefs_section(ANALYSIS);
    // A lock change on a page that is not shown does not concern the properties of the current
    // screen.
    connect(page, &AnalysisPage::locked_changed, this, [this, page] {
        if (page == m_current)
            emit current_screen_changed();
    });
    // A page sized to its aspect ratio stands off the carousel's corner.
    follow_geometry(page);
    return page;
}

void DashboardScreen::set_tabs(AnalysisCarousel *tabs)
{
    if (m_tabs == tabs)
        return;
    // The former carousel must no longer change the current page or trigger a layout.
    if (m_tabs)
        disconnect(m_tabs, nullptr, this, nullptr);
    m_tabs = tabs;
    if (m_tabs) {
        connect(m_tabs, &AnalysisCarousel::current_slide_changed, this,
                [this] { _on_current_slide(m_tabs->current_slide()); });
        follow_geometry(m_tabs);
    }
    emit parts_changed();
    update_controls_keep_clear();
}

void DashboardScreen::_init_view()
{
    log_info("DashboardView: Initialization");
    // Safe to call at every entry: once the pages are built it returns here, and while an input is
    // missing the flag stays false, so a later call tries again.
    if (m_initialized || !m_track_manager || !m_tabs)
        return;
    UserPrefs *prefs = prefs_of(settings());
    if (!prefs)
        return;
    if (m_popup)
        m_popup->set_settings(qobject_cast<SystemSettings *>(settings()));
    ConfigMap section = prefs->get_pref_section(ANALYSIS);
    if (section.isEmpty()) {
        // An empty section, as on a first start, is filled from the default file and then read
        // again. When that file cannot be read, the section stays empty and the dashboard starts
        // without pages.
        _load_dashboard_defaults();
        section = prefs->get_pref_section(ANALYSIS);
    }
    struct Entry { QString key; QVariantMap props; };
    QList<Entry> entries;
    for (const QString &key : section.keys()) {
        const ConfigMap config = section.map(key).value_or(ConfigMap());
        // Only what is needed to create, name and sort the page is taken out here. A configuration
        // without "locked" restores a locked page.
        entries.append({key, {{"dash_name", config.value("dash_name", QString()).toString()},
                              {"dash_type", config.value("dash_type").toString()},
                              {"locked", config.value("locked", true).toBool()}}});
    }
    // Names are compared as plain text, so "Page 10" comes before "Page 2" and "Zoo" before "abc".
    // Pages with the same name keep the order they have in the section.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.props.value("dash_name").toString() < b.props.value("dash_name").toString();
    });
    QList<BaseConfigurableAnalysisPage *> built;
    for (const Entry &entry : entries) {
        BaseConfigurableAnalysisPage *page = make_page(entry.key, entry.props, false);
        if (!page) {
            log_warning("DashboardScreen: could not restore unknown dashboard type {}",
                        entry.props.value("dash_type").toString());
            // The entry is removed, so that it is not tried and logged again at the next start.
            prefs->remove_pref(ANALYSIS, entry.key);
            continue;
        }
        built.append(page);
    }
    // Set before the pages go into the carousel, because adding the first one runs signal
    // handlers, and a call to _init_view() from there must not build the pages a second time.
    m_initialized = true;
    // The first slide added becomes the current one and enters (the first page is loaded).
    for (BaseConfigurableAnalysisPage *page : built) {
        // The laps are added before the page goes into the carousel, so that the first page
        // already has them when it enters.
        for (const SourceRef &source : m_sources.selected_sources())
            page->add_lap(source);
        m_pages.append(page);
        m_collection.add_screen(page);
        m_tabs->add_widget(page);
    }
    update_controls_keep_clear();
    emit pages_changed();
}

void DashboardScreen::_on_current_slide(QQuickItem *slide)
{
    auto *page = qobject_cast<BaseConfigurableAnalysisPage *>(slide);
    // m_current follows the carousel alone. During a slide it is still the page that leaves, and
    // it becomes null when the carousel has no slide left or the slide is not such a page.
    m_current = page;
    // A page that is still waiting for its slide to load is dropped here, so at most one page
    // waits to enter.
    disconnect(m_enter_on_load);
    if (page) {
        // The page becomes visible (and builds itself the first time) once the carousel has
        // settled on it.
        QPointer<BaseConfigurableAnalysisPage> entering(page);
        // The carousel sends slide_loaded after current_slide_changed for the same change, so the
        // connection made here catches it. It works once, and the guarded pointer covers a page
        // deleted in the meantime.
        m_enter_on_load = connect(m_tabs, &AnalysisCarousel::slide_loaded, this, [this, entering] {
            disconnect(m_enter_on_load);
            if (!entering)
                return;
            entering->on_enter();
            show_current_indexes(entering);
        });
        if (!page->dash_name().isEmpty())
            toast(page->dash_name());
    }
    emit current_screen_changed();
}

void DashboardScreen::show_current_indexes(BaseConfigurableAnalysisPage *page)
{
    // A hidden page got no marker moves: it takes up the playback's position of every recorded
    // lap and the newest sample of every live lap. (Its hosts keep an index that comes before
    // the data.)
    if (m_control) {
        const auto &indexes = m_control->current_laps_indexes();
        for (const SourceRef &source : indexes.keys())
            page->update_index_mark(source, indexes.value(source));
    }
    for (const SourceRef &source : m_sources.selected_sources()) {
        if (!source.is_live())
            continue;
        const LapDataPtr lap = m_sources.selected_lap(source);
        // The longest column decides: with columns of 40 and 38 samples the mark goes to 39. With
        // no samples at all the value stays -1 and no mark is set.
        int newest = -1;
        if (lap)
            for (const ChannelDataPtr &column : lap->channel_data().values())
                newest = std::max(newest, int(column->values.size()) - 1);
        if (newest >= 0)
            page->update_index_mark(source, newest);
    }
}

void DashboardScreen::flip(bool next)
{
    // While the laps panel is open, the arrows do not change the page.
    if (_laps_list_showing() || !m_tabs)
        return;
    // A flip during a slide starts from where that slide goes.
    m_tabs->finish_animation();
    // Read only after the running slide was finished, because finishing it makes its target the
    // current page.
    BaseConfigurableAnalysisPage *current = m_current;
    if (!current)
        return;
    auto *target = qobject_cast<BaseConfigurableAnalysisPage *>(next ? m_collection.get_next_screen(current)
                                                                     : m_collection.get_previous_screen(current));
    // With one page there is nowhere to go, and the page stays shown.
    if (!target || target == current)
        return;
    m_tabs->set_direction(next ? QStringLiteral("right") : QStringLiteral("left"));
    // The leaving page exits before the slide begins; the coming one enters after it, in
    // _on_current_slide(). In between neither page counts as entered.
    current->on_exit();
    m_tabs->load_slide(target, next ? QStringLiteral("next") : QStringLiteral("prev"));
}

void DashboardScreen::screen_left() { flip(false); }

void DashboardScreen::screen_right() { flip(true); }

void DashboardScreen::_toggle_lock()
{
    if (!m_current)
        return;
    set_current_locked(!m_current->locked());
}

void DashboardScreen::set_current_locked(bool locked)
{
    if (!m_current)
        return;
    m_current->set_locked(locked);
    emit current_screen_changed();
}

void DashboardScreen::add_gauge()
{
    // Called by name, so the page's type need not be known here. For a page without such a method
    // Qt logs a warning and nothing else happens.
    if (m_current)
        QMetaObject::invokeMethod(m_current, "add_new_gauge");
}

void DashboardScreen::_save_page_settings(QQuickItem *item, const QString &name, const QString &aspect_ratio)
{
    auto *page = qobject_cast<BaseConfigurableAnalysisPage *>(item);
    // The item comes from outside and may no longer be one of the pages, for example when it was
    // removed while its settings were open; nothing is changed or saved then.
    if (!page || !m_pages.contains(page))
        return;
    page->set_dash_name(name);
    page->set_dash_aspect_ratio(aspect_ratio);
    page->schedule_save_config();
    toast(name);
}

bool DashboardScreen::_add_dashboard(const QVariantMap &config)
{
    // Problems are collected as text, so that a missing key, a refused configuration and an
    // unknown type all end in the same message below. No page list is touched before the page
    // exists.
    QString error;
    if (!config.contains(QStringLiteral("dash_type")))
        error = QStringLiteral("the configuration has no dash_type");
    else if (!config.contains(QStringLiteral("dash_name")))
        error = QStringLiteral("the configuration has no dash_name");
    BaseConfigurableAnalysisPage *page = nullptr;
    if (error.isEmpty()) {
        const QString key = new_page_key();
        // The page gets a fresh key, so that adding the same preset twice gives two separate
        // pages. Unlike a restored page, it starts unlocked when the configuration does not say
        // otherwise, ready to be edited.
        page = make_page(key,
                         {{"dash_type", config.value("dash_type")},
                          {"dash_name", config.value("dash_name")},
                          {"locked", config.value("locked", false)},
                          {"preset_config", QVariant::fromValue(ConfigMap::from_variant_map(config))}},
                         true, &error);
        // make_page() may fail without giving a reason; the type is named then, so that the
        // message is not empty.
        if (!page && error.isEmpty())
            error = QStringLiteral("unknown dashboard type %1").arg(config.value("dash_type").toString());
    }
    if (!page) {
        log_error("DashboardScreen: Error adding dashboard: {}", error);
        // The text can quote the configuration, such as its dash_type, so markup characters in it
        // are escaped before it goes into the message.
        emit add_dashboard_failed(QStringLiteral("Error"), QStringLiteral("There was an error loading the preset:\n\n") +
                                                               escape_markup(error));
        return false;
    }
    // Without a ratio in the configuration the page keeps the one it has.
    const QString ratio = config.value(QStringLiteral("dash_aspect_ratio")).toString();
    if (!ratio.isEmpty())
        page->set_dash_aspect_ratio(ratio);
    m_pages.append(page);
    m_collection.add_screen(page);
    for (const SourceRef &source : m_sources.selected_sources())
        page->add_lap(source);
    // Saves the configuration under the new key, from which _init_view() restores the page at a
    // later start.
    page->schedule_save_config();
    emit pages_changed();
    // Without a carousel the page still counts as added; it is in the page list and the
    // collection, but nothing can show it yet.
    if (!m_tabs)
        return true;
    m_tabs->finish_animation();
    // Read before add_widget(), which makes the new page current when the carousel was empty. The
    // page has entered by itself in that case, and no slide is needed; otherwise the old page
    // exits and the carousel slides to the new one.
    BaseConfigurableAnalysisPage *current = m_current;
    m_tabs->add_widget(page);
    update_controls_keep_clear();
    if (current && current != page) {
        current->on_exit();
        m_tabs->load_slide(page, QStringLiteral("next"));
    }
    return true;
}

void DashboardScreen::add_page()
{
    _add_dashboard({{"dash_type", AnalysisViewFactory::DEFAULT_VIEW_TYPE},
                    {"dash_name", QStringLiteral("New dashboard")},
                    {"locked", false},
                    {"gauges", QVariantList()}});
}

// Turns preset data of several forms into a page configuration: a script value, JSON text as
// string or bytes, a ConfigMap or a plain map. No data at all gives an empty freeform page. A
// failure shows only in `error`, which must not be null, since the returned map is empty then.
QVariantMap DashboardScreen::preset_page_config(const QVariant &data, const QString &name, QString *error)
{
    QVariant value = data;
    // Unwrapped first, because a script value can itself hold JSON text or a map, which the steps
    // below then handle.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    // A page configuration may come as the JSON text of one.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QByteArray text = value.toString().toUtf8();
        // Blank text counts as no data and ends as an empty page. The text "{}" ends there too, by
        // way of an empty map, while "[1]" is valid JSON but no object and is refused.
        if (text.trimmed().isEmpty()) {
            value = QVariant();
        } else {
            QJsonParseError parse;
            const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
            if (parse.error != QJsonParseError::NoError || !document.isObject()) {
                *error = QStringLiteral("the preset holds no page configuration");
                return {};
            }
            value = document.object().toVariantMap();
        }
    }
    if (value.metaType() == QMetaType::fromType<ConfigMap>())
        value = value.value<ConfigMap>().to_variant_map();
    // An empty page is the answer only to missing or empty data; a map that has entries goes on as
    // it is, and _add_dashboard() checks it for the required keys.
    if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QVariantMap && value.toMap().isEmpty()))
        return {{"dash_type", QStringLiteral("freeform")},
                {"dash_name", name.isEmpty() ? QStringLiteral("Imported dashboard") : name},
                {"gauges", QVariantList()}};
    if (value.typeId() != QMetaType::QVariantMap) {
        *error = QStringLiteral("the preset holds no page configuration");
        return {};
    }
    return value.toMap();
}

bool DashboardScreen::add_preset_page(const QVariant &data, const QString &name)
{
    QString error;
    const QVariantMap config = preset_page_config(data, name, &error);
    if (!error.isEmpty()) {
        log_error("DashboardScreen: Error adding dashboard: {}", error);
        emit add_dashboard_failed(QStringLiteral("Error"),
                                  QStringLiteral("There was an error loading the preset:\n\n") + escape_markup(error));
        return false;
    }
    return _add_dashboard(config);
}

bool DashboardScreen::_on_system_preset_selected(const QVariant &preset_id)
{
    bool number = false;
    // The id may come as a number or as numeric text, so "7" finds preset 7. Text such as "abc",
    // or a value that checked_integer() refuses, gives no id and ends in the warning below.
    const double raw = preset_id.toDouble(&number);
    const std::optional<qint64> id = number ? checked_integer<qint64>(raw) : std::nullopt;
    auto *store = qobject_cast<PresetManager *>(m_preset_manager);
    const std::optional<Preset> preset = id && store ? store->get_preset_by_id(*id) : std::nullopt;
    if (!preset) {
        log_warning("DashboardScreen: no system preset {}", preset_id.toString());
        return false;
    }
    // A preset without a mapping passes an invalid value on, which becomes an empty page with the
    // preset's name.
    return add_preset_page(preset->mapping ? QVariant(*preset->mapping) : QVariant(), preset->name);
}

bool DashboardScreen::_on_shared_preset_selected(const QVariant &preset)
{
    // A shared preset comes as a BrimlaPreset record or as a map with the same two entries, either
    // of them possibly wrapped in a script value. A map without "preset_data" leads to an empty
    // page.
    QVariant value = preset;
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (value.metaType() == QMetaType::fromType<BrimlaPreset>()) {
        const BrimlaPreset record = value.value<BrimlaPreset>();
        return add_preset_page(record.preset_data, record.name.toString());
    }
    const QVariantMap map = value.toMap();
    return add_preset_page(map.value(QStringLiteral("preset_data")), map.value(QStringLiteral("name")).toString());
}

QVariantMap DashboardScreen::current_page_config()
{
    return m_current ? m_current->get_page_config().to_variant_map() : QVariantMap();
}

bool DashboardScreen::remove_current_page()
{
    // The last page stays, so the carousel is not emptied from here and there is still a page to
    // show.
    if (m_pages.size() <= 1) {
        toast(QStringLiteral("Cannot remove: you need at least one dashboard"), 5.0);
        return false;
    }
    BaseConfigurableAnalysisPage *page = m_current;
    if (!page)
        return false;
    // Without its stored entry the page is not restored at the next start.
    if (UserPrefs *prefs = prefs_of(settings()))
        prefs->remove_pref(ANALYSIS, page->page_key());
    page->on_exit();
    // The page leaves the list and the collection before the carousel moves on, so that the
    // handlers which run during that move no longer find it there. The carousel then makes a
    // neighbour current, which enters through _on_current_slide().
    m_pages.removeAll(page);
    m_collection.remove_screen(page);
    // The carousel shows the page that takes the removed one's place.
    if (m_tabs)
        m_tabs->remove_widget(page);
    page->setParentItem(nullptr);
    // Deleted later, from the event loop, so that code of the page that may still be running can
    // return first.
    page->deleteLater();
    emit pages_changed();
    return true;
}

void DashboardScreen::_update_playback_progress(const SourceRef &source, std::optional<int> index)
{
    // Also a marker without an index: the control pauses.
    if (m_control)
        m_control->update_playback_progress(source, index);
}

// ------------------------------------------------------------------ live stream

void DashboardScreen::_on_livestream_started(const QVariant &eventdevice_id, const QVariant &)
{
    if (m_laps)
        m_laps->set_livestream_state(eventdevice_id, true);
}

void DashboardScreen::_on_livestream_ended(const QVariant &eventdevice_id, const QVariant &)
{
    if (m_laps)
        m_laps->set_livestream_state(eventdevice_id, false);
}

void DashboardScreen::_on_livestream_list_telemetry_sessions(const QJsonObject &body)
{
    const QJsonArray values = body.value(QStringLiteral("values")).toArray();
    QSet<QString> active;
    // Ids are compared as text, since the same id can be a number in one place and a string in
    // another.
    for (const auto &v : values)
        active.insert(v.toVariant().toString());
    QList<BrimlaEventDevice> kept;
    // Splits the listed live devices by whether they still have a session. With 5 and 8 listed and
    // sessions for 8 and 9, the worker keeps 8, device 5 is marked as not live, and 8 and 9 are
    // marked as live.
    QList<QVariant> removed;
    for (const BrimlaEventDevice &device : m_worker->listed_eventdevices_livestream()) {
        if (active.contains(device.eventdevice_id.toString()))
            kept << device;
        else
            removed << device.eventdevice_id;
    }
    if (!removed.isEmpty())
        m_worker->set_listed_eventdevices_livestream(kept);
    if (!m_laps)
        return;
    for (const QVariant &id : removed)
        m_laps->set_livestream_state(id, false);
    for (const auto &v : values)
        m_laps->set_livestream_state(v.toVariant(), true);
}

void DashboardScreen::_on_livestream_eventdevice(const QJsonObject &body)
{
    // Of the messages about a device only those that report a finished lap matter here.
    if (!body.contains(QStringLiteral("newLap")))
        return;
    const QVariant id = body.value(QStringLiteral("eventDeviceId")).toVariant();
    const QVariant lap_time = body.value(QStringLiteral("newLap")).toObject().value(QStringLiteral("duration")).toVariant();
    if (m_laps)
        m_laps->append_new_lap_event(id, lap_time, body);
    log_info("DashboardScreen: got new lap {}", id.toString());
    const SourceRef live = SourceRef::live(id);
    // The finished lap is now in the laps list, so the live one starts again from nothing: first
    // its samples go, then what the pages hold of it. It stays selected, and the next sample
    // becomes its first.
    if (LapDataPtr lap = m_sources.selected_lap(live)) {
        lap->clear_lapdata();
        m_collection.clear_data(live);
    }
}

void DashboardScreen::_on_livestream_sensor_data(const SensorData &data)
{
    if (!data.has_values()) {
        log_warning("DashboardScreen: did not find values in sensor_data: {}",
                    QString::fromUtf8(QJsonDocument(data.body()).toJson(QJsonDocument::Compact)));
        return;
    }
    const SourceRef live = SourceRef::live(data.eventdevice_id());
    LapDataPtr lap = m_sources.selected_lap(live);
    if (!lap) {
        log_warning("DashboardScreen: No lap data available for source ref {}", live.to_string());
        // Nobody shows this device any more, so its registration for sensor data is withdrawn.
        // Samples already on their way end here as well.
        if (m_livestream)
            m_livestream->unregister_sensor_data(data.eventdevice_id());
        return;
    }
    // The longest column before the append tells whether the lap was already full; afterwards a
    // full lap could not be told from one that has just become full.
    int before = 0;
    for (const ChannelDataPtr &column : lap->channel_data().values())
        before = std::max(before, int(column->values.size()));
    const auto [length, room] = lap->append_lapdata(data.values());
    Q_UNUSED(room);
    // A message whose samples all name channels the lap has no column for appends nothing
    // (the length answered is 0): the pages, the markers and the alerts stay as they are.
    if (length <= 0)
        return;
    // With one sample less than the maximum, the pages add one and drop none; at the maximum they
    // add one and drop the oldest, so their data stays in step with the lap.
    const int remove_count = before >= LapData::MAX_DATA_SAMPLES ? 1 : 0;
    m_collection.update_data(live, 1, remove_count);
    // The index of the newest sample: a length of 120 gives 119.
    const int index = length - 1;
    for (const SourceRef &source : m_sources.selected_sources())
        m_collection.update_index_mark(source, index);
    // Comes after the append, because the rules are applied to the last value of each column.
    _check_alerts(*lap);
}

void DashboardScreen::_check_alerts(const LapData &lap)
{
    UserPrefs *prefs = prefs_of(settings());
    if (!prefs)
        return;
    const ConfigMap section = prefs->get_pref_section(ALERTS);
    const auto &columns = lap.channel_data();
    for (const QString &channel : columns.keys()) {
        const ChannelDataPtr column = columns.value(channel);
        if (!column || column->values.empty())
            continue;
        // Channels without rules are skipped, so only those set up for alerts reach the engine.
        AlertRuleCollectionPtr rules = BrimlaUserPrefs::collection_of(section.value(channel));
        if (!rules)
            continue;
        m_alert_engine.process_rules(rules, channel, column->values.back().value);
    }
    // The rules have run by now, so the alert state is up to date even when there is no popup to
    // show it.
    if (!m_popup)
        return;
    // Alerts are matched by the address of their action. One that is already on the popup is not
    // added a second time, although this runs with each live sample.
    QList<PopupAlertAction *> shown;
    for (AlertScreenBase *screen : m_popup->get_active_alerts())
        if (screen->popup_alertaction())
            shown << screen->popup_alertaction().get();
    const auto &active = m_dashboard_state.get_popupalerts();
    QSet<PopupAlertAction *> active_set;
    for (auto it = active.cbegin(); it != active.cend(); ++it) {
        // Squelched alerts go into the set as well: they are not put on the popup, but one that is
        // already there is not taken off for being squelched.
        active_set.insert(it.value().get());
        if (it.value() && !it.value()->is_squelched() && !shown.contains(it.value().get()))
            m_popup->add_alert(it.key(), it.value(), &m_alert_engine, false, 0, std::nullopt);
    }
    // Takes off the alerts that are no longer active. Only those raised with this screen's engine
    // are considered, since the popup can show alerts of other sources too.
    for (AlertScreenBase *screen : m_popup->get_active_alerts())
        if (screen->source() == &m_alert_engine && !active_set.contains(screen->popup_alertaction().get()))
            m_popup->remove_alert(screen->key());
}

void DashboardScreen::_on_livestream_connection_error(const QString &error)
{
    log_error("Error connecting to livestream: {}", error);
}

void DashboardScreen::_on_livestream_connection_open()
{
    log_info("DashboardScreen: Livestream connection opened");
    // Runs each time the connection opens, so also after a reconnect, and has the worker register
    // the current live streams with it again.
    m_worker->_register_current_livestreams();
}

void DashboardScreen::_on_livestream_connection_close()
{
    // Only logged: the selected laps and the samples received so far stay, and the next opening
    // registers the streams again.
    log_info("DashboardScreen: Livestream connection closed");
}

} // namespace brimla
