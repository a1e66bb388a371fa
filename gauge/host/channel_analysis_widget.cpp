/*
 * Hosts one gauge at a time and feeds it with data. Selected laps and channels become delayed
 * requests; each answer goes to the gauge and is recorded per channel and source, so that columns
 * can later be removed or asked for again. A generation number, raised whenever a gauge is added
 * or removed, lets scheduled work and late answers notice that their gauge is gone. Editing runs
 * on a deep copy of the configuration, which reaches the host through update_gauge when saved.
 * Controls and the options panel are made once an engine is available, and touches and the lock
 * brighten or fade the panel.
 */
#include "gauge/host/channel_analysis_widget.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/editor/customize_channel_popup.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/host/controls_placement.h"
#include "gauge/registry/gauge_registry.h"
#include "uix/popup/overlay_host.h"
#include "uix/popup/toasts.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>

namespace brimla {

namespace {

// Stands for all channels: in an answer it is replaced by the names that came, in remove_channel
// by the names recorded for the source.
const QString ALL_CHANNELS = QStringLiteral("*");
constexpr double OPTION_BUTTON_WIDTH = 40;
constexpr double OPTION_BAR_SPACING = 5;
constexpr double OPTION_BAR_PADDING = 5;
constexpr double SETTLE_DELAY = 1.0;
// The room the options panel leaves around a control it keeps clear of.
constexpr double KEEP_CLEAR_GAP = 5;

// Makes a QML type of Brimla.Gauge through the engine, in the context of `context_of` when it
// has one.
QObject *make_gauge_module_object(QQmlEngine *engine, const QString &type, const QVariantMap &properties,
                                  QObject *context_of)
{
    if (!engine)
        return nullptr;
    QQmlComponent component(engine);
    component.setData(QStringLiteral("import Brimla.Gauge\n%1 {}\n").arg(type).toUtf8(),
                      QUrl(QStringLiteral("qrc:/brimla/gauge_host/%1.qml").arg(type)));
    QQmlContext *context = context_of ? qmlContext(context_of) : nullptr;
    // Creation is split in two so that the properties are set before completeCreate runs the
    // bindings and completion handlers; a dialog or controls item therefore finds its host already
    // there.
    QObject *object = component.beginCreate(context ? context : engine->rootContext());
    if (!object) {
        log_error("ChannelAnalysisWidget: Could not make {}: {}", type, component.errorString().trimmed());
        return nullptr;
    }
    for (auto it = properties.begin(); it != properties.end(); ++it)
        object->setProperty(it.key().toUtf8().constData(), it.value());
    component.completeCreate();
    // The QML garbage collector must not free the object while only C++ points at it. In return
    // the caller has to give it a parent or delete it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

// The class name of a meta object without its namespace and without the suffix QML gives the
// types it builds from files ("FreeScatter_QMLTYPE_12").
QString plain_class_name(const QMetaObject *meta)
{
    // "brimla::FreeScatter_QMLTYPE_12" loses everything up to the last "::" and then the suffix,
    // which leaves "FreeScatter". A suffix such as "_QML_5" is removed as well.
    QString name = QString::fromLatin1(meta->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    if (colons >= 0)
        name = name.mid(colons + 2);
    static const QRegularExpression qml_suffix(QStringLiteral("_QML(TYPE)?_\\d+$"));
    name.remove(qml_suffix);
    return name;
}

} // namespace

ChannelAnalysisWidget::ChannelAnalysisWidget(QQuickItem *parent)
    : AnalysisWidget(parent), m_clock(Clock::default_clock())
{
    m_gauge_area = new QQuickItem(this);
    m_gauge_area->setObjectName(QStringLiteral("gauge_area"));
    m_gauge_area->setZ(0);
    m_option_bar = new QQuickItem(this);
    m_option_bar->setObjectName(QStringLiteral("option_bar"));
    m_option_bar->setZ(2);
    // Presses that land on the gauge or the controls never reach the host's own handlers, so the
    // filter is what lets the host notice them and brighten the panel.
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);

    // The options panel settles a second after the host is made.
    m_clock->schedule(SETTLE_DELAY, this, [this] {
        // Until this flag is set, place_option_buttons fades the panel whatever the lock says;
        // afterwards the lock decides.
        m_options_settled = true;
        settle_options_panel();
    });
}

ChannelAnalysisWidget::~ChannelAnalysisWidget()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

ChannelAnalysisWidget *ChannelAnalysisWidget::create(QQmlEngine *engine, QQuickItem *parent)
{
    QObject *object = make_gauge_module_object(engine, QStringLiteral("ChannelAnalysisWidget"), {}, nullptr);
    auto *host = qobject_cast<ChannelAnalysisWidget *>(object);
    if (!host) {
        delete object;
        return nullptr;
    }
    host->set_engine(engine);
    // Without a parent the host belongs to the caller, since it was made with C++ ownership.
    if (parent) {
        host->setParentItem(parent);
        host->setParent(parent);
    }
    return host;
}

QQmlEngine *ChannelAnalysisWidget::engine() const
{
    // An engine set by hand wins. The fallback gives null for a host made directly in C++ outside
    // a QML context, and then neither gauges nor controls can be made through it.
    if (m_engine)
        return m_engine;
    return qmlEngine(this);
}

void ChannelAnalysisWidget::set_engine(QQmlEngine *engine)
{
    m_engine = engine;
    ensure_customize_popup();
}

void ChannelAnalysisWidget::componentComplete()
{
    AnalysisWidget::componentComplete();
    ensure_customize_popup();
    // The window can arrive before or after completion, so both this method and itemChange ask for
    // the controls; ensure_controls makes them only once.
    if (window())
        ensure_controls();
}

void ChannelAnalysisWidget::itemChange(ItemChange change, const ItemChangeData &value)
{
    AnalysisWidget::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Called on leaving a window too, so the frame connection is dropped from the old window
        // and made again only if there is a new one.
        follow_window_frames();
        if (value.window) {
            ensure_controls();
            ensure_customize_popup();
        }
    }
}

void ChannelAnalysisWidget::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    AnalysisWidget::geometryChange(new_geometry, old_geometry);
    // Nothing here is anchored to the host, so each new size has to be passed on by hand. The
    // option bar is left out because its width follows from its buttons.
    m_gauge_area->setSize(size());
    if (m_gauge)
        m_gauge->setSize(size());
    if (m_controls)
        m_controls->setSize(size());
}

// --- building the gauge ---

bool ChannelAnalysisWidget::update_gauge(const QVariant &config)
{
    const auto map = as_config_map(config);
    if (!map) {
        log_warning("ChannelAnalysisWidget: update_gauge needs a configuration map");
        toast(QStringLiteral("Please select a gauge type"));
        return false;
    }
    return update_gauge(*map);
}

bool ChannelAnalysisWidget::update_gauge(const ConfigMap &config)
{
    // The type is read on the next line, before set_gauge_config gets to do its own migration, so
    // a retired key has to be replaced here or the factory would be asked for it.
    migrate_gauge_config(config);
    const std::optional<QString> type_key = gauge_config_map::gauge_type(config);
    // The new gauge is made before the old one is touched; if that fails, the host still shows
    // what it had.
    BaseGauge *new_gauge = type_key ? gauge_factory_create(*type_key, engine()) : nullptr;
    if (!new_gauge) {
        // The previous gauge and its map stay; a host without a gauge keeps the map so that
        // the page still saves what it was given.
        if (type_key)
            log_warning("ChannelAnalysisWidget: Could not make a gauge of type '{}'", *type_key);
        if (!m_gauge)
            set_gauge_config(config);
        toast(QStringLiteral("Please select a gauge type"));
        return false;
    }

    set_gauge_config(config);
    // Has to come before add_gauge, which refuses a second gauge. The swap raises the generation
    // twice: from 3 to 4 here and to 5 in add_gauge, so work scheduled under 3 is dropped.
    remove_gauge();

    // The gauge gets its configuration and helpers before it is placed in the scene, so it has
    // them when its size is set and when gauge_changed is emitted.
    new_gauge->set_gauge_config(config);
    new_gauge->set_settings(m_settings);
    new_gauge->set_track_manager(m_track_manager);
    new_gauge->set_dashboard_state(m_dashboard_state);
    new_gauge->set_color_sequence(m_color_sequence);
    new_gauge->set_datastore_wrapper(m_datastore_wrapper);
    new_gauge->set_livestream_mode(m_livestream_mode);
    new_gauge->set_update_playback_state_cb(m_update_playback_state_cb);
    new_gauge->set_data_index_callback(m_data_index_callback);
    if (copies_lock_into_gauge())
        new_gauge->set_locked(m_locked);
    add_gauge(new_gauge);

    const QStringList channels = gauge_channel_list(*type_key, config);
    emit gauge_updated(this, channels);
    return true;
}

void ChannelAnalysisWidget::add_gauge(BaseGauge *gauge)
{
    // The host takes over the gauge even when it refuses it: the refused one is deleted later, so
    // the caller must not use the pointer afterwards.
    if (m_gauge) {
        log_error("ChannelAnalysisWidget: {}", one_gauge_failure());
        gauge->deleteLater();
        return;
    }
    // Partly repeats what update_gauge has set, so that a gauge handed in directly gets these
    // values as well.
    gauge->set_livestream_mode(m_livestream_mode);
    gauge->set_datastore_wrapper(m_datastore_wrapper);
    gauge->set_update_playback_state_cb(m_update_playback_state_cb);
    gauge->setParent(m_gauge_area);
    gauge->setParentItem(m_gauge_area);
    gauge->setPosition({0, 0});
    gauge->setSize(size());
    m_gauge = gauge;
    ++m_gauge_generation;
    connect(gauge, &BaseGauge::reload_data, this, &ChannelAnalysisWidget::on_reload_gauge_data);
    emit gauge_changed();

    // The buttons are placed from a zero-delay callback rather than in this call. The captured
    // number makes the callback do nothing if the gauge has been replaced by then.
    const quint64 generation = m_gauge_generation;
    m_clock->schedule(0, this, [this, generation] { place_option_buttons(generation); });
}

void ChannelAnalysisWidget::remove_gauge()
{
    if (!m_gauge)
        return;
    BaseGauge *gauge = m_gauge;
    // The gauge is told to shut down while it is still connected and in the scene; only then are
    // its signals cut and its buttons taken away.
    gauge->destroy_gauge();
    disconnect(gauge, nullptr, this, nullptr);
    clear_option_buttons();
    gauge->setParentItem(nullptr);
    // Deferred, so that a removal started from one of the gauge's own signals does not free it
    // while its code is still running.
    gauge->deleteLater();
    m_gauge = nullptr;
    ++m_gauge_generation;
    emit gauge_changed();
}

void ChannelAnalysisWidget::place_option_buttons(quint64 generation)
{
    if (generation != m_gauge_generation || !m_gauge)
        return;
    // Clearing first keeps a repeated call for the same gauge from adding a second set. The
    // buttons then belong to the option bar, not to the gauge.
    clear_option_buttons();
    for (QQuickItem *button : m_gauge->create_option_buttons()) {
        if (!button)
            continue;
        button->setParent(m_option_bar);
        button->setParentItem(m_option_bar);
        m_option_buttons << button;
    }
    layout_option_bar();
    // A new gauge's panel fades once its buttons are placed; a gauge rebuilt after the panel
    // settled (the editor's SAVE) leaves it as the lock has it.
    if (fades_after_option_buttons())
        m_clock->schedule(0, this, [this] {
            if (m_options_settled)
                settle_options_panel();
            else
                fade_options_panel();
        });
}

void ChannelAnalysisWidget::clear_option_buttons()
{
    // The list holds guarded pointers because a button may have been destroyed elsewhere in the
    // meantime; such entries read as null and are skipped.
    for (const QPointer<QQuickItem> &button : std::as_const(m_option_buttons)) {
        if (!button)
            continue;
        button->setParentItem(nullptr);
        button->deleteLater();
    }
    m_option_buttons.clear();
    layout_option_bar();
}

void ChannelAnalysisWidget::layout_option_bar()
{
    // Buttons with implicit widths 30, 60 and 0 get widths 40, 60 and 40 at x = 5, 50 and 115. x
    // ends at 160, the last spacing is taken off again (155), and the padding makes the bar 160
    // wide. Without buttons the bar is 10 wide, just its two paddings.
    const double height = option_bar_height();
    double x = OPTION_BAR_PADDING;
    for (const QPointer<QQuickItem> &button : std::as_const(m_option_buttons)) {
        if (!button)
            continue;
        // A button asking for more room than the bar's own per button (a chart's read-out of
        // 60 dp) keeps it, so its text is not cut.
        const double width = std::max(OPTION_BUTTON_WIDTH, button->implicitWidth());
        button->setPosition({x, 0});
        button->setSize({width, height});
        x += width + OPTION_BAR_SPACING;
    }
    const double used = x > OPTION_BAR_PADDING ? x - OPTION_BAR_SPACING : x;
    m_option_bar->setPosition({0, 0});
    m_option_bar->setSize({used + OPTION_BAR_PADDING, height});
}

QList<QQuickItem *> ChannelAnalysisWidget::option_buttons() const
{
    QList<QQuickItem *> buttons;
    for (const QPointer<QQuickItem> &button : m_option_buttons)
        if (button)
            buttons << button.data();
    return buttons;
}

// --- laps and channels ---

void ChannelAnalysisWidget::add_lap(const SourceRef &source)
{
    if (m_selected_laps.contains(source)) {
        on_lap_added_twice(source);
        return;
    }
    // Read before the insertion, so the signal goes out only when the first lap arrives and not
    // for each further one.
    const bool had_laps = laps_selected();
    m_selected_laps.insert(source, source);
    // With no channel selected there is normally nothing to ask for; the lap is then requested
    // later, when select_channels runs over all selected laps.
    if (!m_selected_channels.isEmpty() || requests_without_channels())
        schedule_request(m_selected_channels, source);
    if (!had_laps)
        emit laps_selected_changed();
}

// A lap added again is ignored here: no second request and no signal.
void ChannelAnalysisWidget::on_lap_added_twice(const SourceRef &) {}

void ChannelAnalysisWidget::remove_lap(const SourceRef &source)
{
    if (!m_selected_laps.contains(source))
        return;
    for (const QString &channel : QStringList(m_selected_channels))
        remove_channel(channel, source);
    // While the lap is not selected, requests still waiting for it and answers still on their way
    // are dropped, because fire_request and on_data_answer both look it up here.
    m_selected_laps.remove(source);
    m_current_indexes.remove(source);
    if (!laps_selected())
        emit laps_selected_changed();
}

void ChannelAnalysisWidget::clear_laps()
{
    for (const SourceRef &source : selected_laps())
        remove_lap(source);
}

void ChannelAnalysisWidget::select_channels(const QStringList &channels)
{
    // With A and B selected, a call with B, C, C removes A, adds C once and leaves B, C. Channels
    // that stay keep their old order, and new ones follow in the order given.
    const bool had_channels = channels_selected();
    QStringList removed;
    for (const QString &channel : std::as_const(m_selected_channels))
        if (!channels.contains(channel))
            removed << channel;
    QStringList added;
    for (const QString &channel : channels)
        if (!m_selected_channels.contains(channel) && !added.contains(channel))
            added << channel;

    for (const QString &channel : removed) {
        m_selected_channels.removeAll(channel);
        for (const SourceRef &source : selected_laps())
            remove_channel(channel, source);
    }
    m_selected_channels << added;
    // Asks for the whole selection, not just the added channels, so each selected lap gets a new
    // request even when the list has not changed.
    for (const SourceRef &source : selected_laps())
        schedule_request(m_selected_channels, source);
    if (had_channels != channels_selected())
        emit channels_selected_changed();
}

void ChannelAnalysisWidget::remove_channel(const QString &channel, const SourceRef &source)
{
    // The names are collected before anything is removed, so the map is not changed while its keys
    // are walked. The selection itself is left alone: only the gauge's data and the recorded
    // columns go.
    QStringList names;
    if (channel == ALL_CHANNELS) {
        for (const ChannelKey &key : m_channel_data.keys())
            if (key.second == source && !names.contains(key.first))
                names << key.first;
    } else {
        names << channel;
    }
    for (const QString &name : names) {
        if (m_gauge)
            m_gauge->remove_channel(name, source);
        m_channel_data.remove(ChannelKey(name, source));
    }
}

void ChannelAnalysisWidget::update_data_index(const SourceRef &source, std::optional<int> index)
{
    if (!index)
        return;
    // The index is remembered only for selected laps, so that on_data_answer can show it once the
    // lap's data arrives. The gauge gets it in either case.
    if (m_selected_laps.contains(source))
        m_current_indexes.insert(source, *index);
    if (m_gauge)
        m_gauge->deliver_data_index(source, index);
}

void ChannelAnalysisWidget::update_data(const SourceRef &source, int appended_count, int removed_count)
{
    if (!m_gauge)
        return;
    m_gauge->update_data(source, appended_count, removed_count);
}

void ChannelAnalysisWidget::clear_data(const SourceRef &source)
{
    // The lap starts again: its old index names no sample of the new one.
    m_current_indexes.remove(source);
    if (!m_gauge)
        return;
    m_gauge->clear_data(source);
}

void ChannelAnalysisWidget::on_reload_gauge_data()
{
    // The names have to be gathered first: remove_channel empties the very map they come from.
    // Only channels with a recorded answer are asked for again, each lap with the full list of
    // names.
    QStringList names;
    for (const ChannelKey &key : m_channel_data.keys())
        if (!names.contains(key.first))
            names << key.first;
    const QList<SourceRef> laps = selected_laps();
    for (const SourceRef &source : laps)
        for (const QString &name : names)
            remove_channel(name, source);
    for (const SourceRef &source : laps)
        schedule_request(names, source);
}

// --- data requests ---

void ChannelAnalysisWidget::schedule_request(const QStringList &channels, const SourceRef &source)
{
    // The generation is taken now and not when the delay ends, which ties the request to the gauge
    // present at this moment. Calls are not merged: two within half a second lead to two requests.
    const quint64 generation = m_gauge_generation;
    m_clock->schedule(ADD_LIVE_LAP_DELAY, this,
                      [this, channels, source, generation] { fire_request(channels, source, generation); });
}

void ChannelAnalysisWidget::fire_request(const QStringList &channels, const SourceRef &source, quint64 generation)
{
    // Half a second has passed since scheduling, so the gauge may have been replaced or removed
    // and the lap deselected; each of these ends the request here.
    if (generation != m_gauge_generation || !m_gauge || !m_selected_laps.contains(source)) {
        log_debug("ChannelAnalysisWidget: Dropping a request for {} made for an earlier gauge", source.to_string());
        return;
    }
    ++m_requests_fired;
    // The receiver may keep the answer object longer than the host lives. The guarded pointer
    // turns a late call into nothing instead of a call on a destroyed host.
    QPointer<ChannelAnalysisWidget> guard(this);
    DataAnswer answer([guard, channels, source, generation](const ChannelAnswer &columns) {
        if (guard)
            guard->on_data_answer(channels, source, generation, columns);
    });
    emit request_data(this, channels, source, answer);
}

void ChannelAnalysisWidget::on_data_answer(const QStringList &channels, const SourceRef &source, quint64 generation,
                                           const ChannelAnswer &answer)
{
    // The same test as in fire_request, needed again because the answer may come long after the
    // request was sent.
    if (!m_gauge || generation != m_gauge_generation || !m_selected_laps.contains(source)) {
        log_debug("ChannelAnalysisWidget: Dropping an answer for {} that came after its gauge", source.to_string());
        return;
    }
    const QStringList names = channels == QStringList{ALL_CHANNELS} ? answer.keys() : channels;
    m_gauge->add_results(names, answer);
    // Handing over the results runs the gauge's code, which may lead to the gauge being replaced;
    // the rest must not touch another gauge.
    if (!m_gauge || generation != m_gauge_generation)
        return;
    // Records the names asked for and not only the columns that came, so a reload asks for all of
    // them again.
    for (const QString &name : names)
        m_channel_data.insert(ChannelKey(name, source), answer.value(name));
    // The range starts from the gauge's own and can only widen here: a gauge at 0 to 100 that
    // receives a column from 20 to 130 ends at 0 to 130.
    double minval = m_gauge->minval();
    double maxval = m_gauge->maxval();
    for (const QString &name : answer.keys()) {
        const ChannelDataPtr column = answer.value(name);
        if (!column)
            continue;
        minval = std::min(minval, column->min);
        maxval = std::max(maxval, column->max);
    }
    m_gauge->set_minval(minval);
    m_gauge->set_maxval(maxval);
    // The lap's data came after its index (a gauge just built): show the sample now.
    if (const std::optional<int> index = m_current_indexes.find(source))
        m_gauge->deliver_data_index(source, index);
}

// --- the gear menu ---

bool ChannelAnalysisWidget::sits_in_free_form_container(const QQuickItem *item)
{
    // Only the direct parent counts, not containers further up.
    const QQuickItem *parent = item ? item->parentItem() : nullptr;
    if (!parent)
        return false;
    // Walks up the base classes, so a type derived from FreeScatter is recognised too.
    for (const QMetaObject *meta = parent->metaObject(); meta; meta = meta->superClass())
        if (plain_class_name(meta) == QLatin1String("FreeScatter"))
            return true;
    return false;
}

QStringList ChannelAnalysisWidget::customize_menu_items()
{
    // The list is fixed at the first call, so the host has to be in its container by then for the
    // raise and lower entries to appear.
    if (!m_menu_items) {
        QStringList items{EDIT, DELETE};
        if (sits_in_free_form_container(this))
            items << RAISE << LOWER << RAISE_TO_TOP << LOWER_TO_BOTTOM;
        m_menu_items = items;
    }
    return *m_menu_items;
}

void ChannelAnalysisWidget::open_customize_menu()
{
    if (m_locked)
        return;
    const QStringList items = customize_menu_items();
    // The menu is opened through the controls, which may not exist yet. They stay null without an
    // engine or for a host that has no options panel.
    ensure_controls();
    if (!m_controls) {
        log_warning("ChannelAnalysisWidget: No controls to open the menu in");
        return;
    }
    QMetaObject::invokeMethod(m_controls, "open_menu", Q_ARG(QVariant, QVariant(items)));
}

void ChannelAnalysisWidget::menu_item_chosen(const QString &item)
{
    if (item == EDIT) {
        show_customize_dialog();
    } else if (item == DELETE) {
        // The host only emits the wish; it neither deletes itself nor changes its own stacking
        // here.
        if (!m_locked)
            emit remove(this);
    } else if (item == RAISE || item == LOWER || item == RAISE_TO_TOP || item == LOWER_TO_BOTTOM) {
        if (!m_locked)
            emit update_z_index(this, item);
    } else {
        log_warning("ChannelAnalysisWidget: Unknown menu item '{}'", item);
    }
}

// --- the customize dialog ---

void ChannelAnalysisWidget::show_customize_dialog()
{
    begin_customize();
}

void ChannelAnalysisWidget::begin_customize()
{
    // The editor changes a deep copy, so the running gauge and the map it shares see nothing until
    // the edit is saved.
    m_edited_config = gauge_config().deep_copy();
    // Numbers this edit: if the menu is used twice before the channels arrive, only the answer to
    // the second request opens an editor.
    const quint64 edit = ++m_edit_generation;
    QPointer<ChannelAnalysisWidget> guard(this);
    ChannelsAnswer answer([guard, edit](const QList<ChannelMeta> &channels) {
        if (guard)
            guard->open_editor(channels, edit);
    });
    emit request_available_channels(this, selected_laps(), answer);
}

void ChannelAnalysisWidget::open_editor(const QList<ChannelMeta> &channels, quint64 edit)
{
    // Drops the channel list of an older edit, and one that comes after the edit was saved or
    // cancelled, since both of those reset the edited copy.
    if (edit != m_edit_generation || !m_edited_config)
        return;
    close_dialog();
    QQmlEngine *qml = engine();
    if (!qml) {
        log_warning("ChannelAnalysisWidget: No QML engine to open the gauge editor");
        return;
    }
    QQuickItem *overlay = window() ? window()->contentItem() : uix::OverlayHost().root_item();
    if (!overlay) {
        log_warning("ChannelAnalysisWidget: No window to open the gauge editor in");
        return;
    }
    const QString title = m_gauge ? QStringLiteral("Customize Gauge") : QStringLiteral("Add Gauge");
    QObject *dialog = make_gauge_module_object(
        qml, QStringLiteral("GaugeCustomizeDialog"),
        {{QStringLiteral("host"), QVariant::fromValue<QObject *>(this)}, {QStringLiteral("title"), title},
         {QStringLiteral("static_gauge"), static_editor()}},
        this);
    if (!dialog)
        return;
    // A dialog is a popup, not an item: it opens above the window's content.
    dialog->setParent(this);
    // Two different parents: the QObject parent set above ties the dialog's lifetime to the host,
    // while this property names the item the popup is shown over.
    dialog->setProperty("parent", QVariant::fromValue<QObject *>(overlay));
    m_dialog = dialog;
    // save_customize_dialog reads the result from m_edited_config, so the editor has to work on
    // this very map and not on a copy of it. A static editor is given no gauge.
    QMetaObject::invokeMethod(dialog, "open_editor", Q_ARG(QVariant, QVariant::fromValue(*m_edited_config)),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_settings.data())),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_track_manager.data())),
                              Q_ARG(QVariant, channel_metas_to_variant(channels)),
                              Q_ARG(QVariant, static_editor() ? QVariant::fromValue<QObject *>(nullptr)
                                                              : QVariant::fromValue<QObject *>(m_gauge.data())));
}

bool ChannelAnalysisWidget::save_customize_dialog()
{
    if (!m_edited_config)
        return false;
    const ConfigMap edited = *m_edited_config;
    // Must run before update_gauge, because the new gauge is built from this map and would
    // otherwise start with the look of the old type.
    post_process_visual_settings(gauge_config(), edited);
    // On failure the edited copy and the dialog both stay, so the user can choose another type and
    // save again.
    if (!update_gauge(edited))
        return false;
    m_edited_config.reset();
    close_dialog();
    return true;
}

void ChannelAnalysisWidget::cancel_customize_dialog()
{
    m_edited_config.reset();
    // Makes a channel list still on its way for this edit count as outdated.
    ++m_edit_generation;
    close_dialog();
    // Cancelling the editor of a host that never got a gauge leaves nothing to show, so it asks to
    // be removed.
    if (!m_gauge)
        emit remove(this);
}

void ChannelAnalysisWidget::close_dialog()
{
    if (!m_dialog)
        return;
    QObject *dialog = m_dialog;
    // Cleared before the dialog is dismissed, so that a call coming back here while it closes
    // returns at once.
    m_dialog = nullptr;
    QMetaObject::invokeMethod(dialog, "dismiss");
    dialog->deleteLater();
}

// --- the controls ---

void ChannelAnalysisWidget::ensure_controls()
{
    // Safe to repeat: several places call this, and the first call that finds an engine makes the
    // controls.
    if (m_controls || !has_options_panel())
        return;
    QQmlEngine *qml = engine();
    if (!qml)
        return;
    QObject *object = make_gauge_module_object(
        qml, QStringLiteral("GaugeHostControls"), {{QStringLiteral("host"), QVariant::fromValue<QObject *>(this)}},
        this);
    auto *controls = qobject_cast<QQuickItem *>(object);
    if (!controls) {
        delete object;
        return;
    }
    controls->setParent(this);
    controls->setParentItem(this);
    controls->setZ(1);
    controls->setSize(size());
    m_controls = controls;
    m_options_panel = controls->property("panel").value<QQuickItem *>();
    emit controls_changed();
}

void ChannelAnalysisWidget::ensure_customize_popup()
{
    // Skipped while there is no engine or a cached popup already exists, so completion, a window
    // change and set_engine can all call it.
    if (engine() && !cached_alerts_editor_popup())
        build_alerts_editor_popup(engine());
}

void ChannelAnalysisWidget::fade_options_panel()
{
    if (m_options_panel)
        QMetaObject::invokeMethod(m_options_panel, "fade");
}

void ChannelAnalysisWidget::brighten_options_panel()
{
    if (m_options_panel)
        QMetaObject::invokeMethod(m_options_panel, "brighten");
}

void ChannelAnalysisWidget::settle_options_panel()
{
    if (m_locked)
        fade_options_panel();
    else
        brighten_options_panel();
}

void ChannelAnalysisWidget::set_controls_keep_clear(QQuickItem *reference, const QList<QRectF> &rects)
{
    // The rectangles are in the coordinates of this item and are mapped to the host each time the
    // panel is placed, so they stay right while the page scrolls.
    m_keep_clear_reference = reference;
    m_keep_clear = rects;
    follow_window_frames();
    place_options_panel();
}

void ChannelAnalysisWidget::follow_window_frames()
{
    // The page scrolls and lays out its hosts without telling them: the panel's place is
    // checked at every frame while there is something to keep clear of.
    disconnect(m_frame_connection);
    if (window() && !m_keep_clear.isEmpty())
        m_frame_connection = connect(window(), &QQuickWindow::afterAnimating, this,
                                     &ChannelAnalysisWidget::place_options_panel);
}

void ChannelAnalysisWidget::place_options_panel()
{
    // Stays zero, the panel's normal place, when there is no panel, no reference item or nothing
    // to keep clear of.
    QPointF offset;
    if (m_options_panel && m_keep_clear_reference && !m_keep_clear.isEmpty()) {
        const QSizeF panel = m_options_panel->size();
        // The normal place is centred at the top edge: in a host 400 wide, a panel 100 wide starts
        // at x = 150.
        const QRectF home(QPointF((width() - panel.width()) / 2, 0), panel);
        QList<QRectF> obstacles;
        for (const QRectF &rect : std::as_const(m_keep_clear))
            obstacles << mapRectFromItem(m_keep_clear_reference, rect)
                             .adjusted(-KEEP_CLEAR_GAP, -KEEP_CLEAR_GAP, KEEP_CLEAR_GAP, KEEP_CLEAR_GAP);
        offset = keep_clear_offset(home, QRectF(QPointF(), size()), obstacles);
    }
    // This runs at every frame while there are obstacles, so the signal must go out only when the
    // offset really moves.
    if (offset == m_options_panel_offset)
        return;
    m_options_panel_offset = offset;
    emit options_panel_offset_changed();
}

void ChannelAnalysisWidget::touched()
{
    if (!m_locked)
        brighten_options_panel();
}

bool ChannelAnalysisWidget::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    // Only watches: the event goes on to the base class, and the child still gets its press.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        touched();
    return AnalysisWidget::childMouseEventFilter(item, event);
}

void ChannelAnalysisWidget::mousePressEvent(QMouseEvent *event)
{
    touched();
    // Ignored so that the press travels on to whatever lies beneath the host; the host wanted only
    // to notice it.
    event->ignore();
}

void ChannelAnalysisWidget::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchBegin)
        touched();
    event->ignore();
}

// --- properties ---

void ChannelAnalysisWidget::set_options_enabled(bool enabled)
{
    if (m_options_enabled == enabled)
        return;
    m_options_enabled = enabled;
    m_option_bar->setVisible(enabled);
    if (enabled)
        m_option_bar->stackAfter(childItems().isEmpty() ? nullptr : childItems().last());
    emit options_enabled_changed();
}

void ChannelAnalysisWidget::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    // Not passed on to a gauge already in place; update_gauge hands it to the next one. The
    // setters below work the same way, apart from set_locked.
    m_settings = settings;
    emit settings_changed();
}

void ChannelAnalysisWidget::set_dashboard_state(DashboardState *state)
{
    if (m_dashboard_state == state)
        return;
    m_dashboard_state = state;
    emit dashboard_state_changed();
}

void ChannelAnalysisWidget::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
}

void ChannelAnalysisWidget::set_color_sequence(ColorSequence *sequence)
{
    if (m_color_sequence == sequence)
        return;
    m_color_sequence = sequence;
    emit color_sequence_changed();
}

void ChannelAnalysisWidget::set_locked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    // The lock is the one value passed to the running gauge at once, and only by hosts that copy
    // it into their gauge.
    if (m_gauge && copies_lock_into_gauge())
        m_gauge->set_locked(locked);
    if (locked)
        fade_options_panel();
    else
        brighten_options_panel();
    emit locked_changed();
}

void ChannelAnalysisWidget::set_datastore_wrapper(QObject *wrapper)
{
    if (m_datastore_wrapper == wrapper)
        return;
    m_datastore_wrapper = wrapper;
    emit datastore_wrapper_changed();
}

void ChannelAnalysisWidget::set_livestream_mode(bool live)
{
    if (m_livestream_mode == live)
        return;
    m_livestream_mode = live;
    emit livestream_mode_changed();
}

void ChannelAnalysisWidget::set_data_index_callback(DataIndexCallback callback)
{
    // Replaces the stored callback without a signal, and a gauge receives it when update_gauge
    // builds it.
    m_data_index_callback = std::move(callback);
}

void ChannelAnalysisWidget::set_update_playback_state_cb(PlaybackStateCallback callback)
{
    m_update_playback_state_cb = std::move(callback);
}

} // namespace brimla
