/*
 * Builds and drives the analysis pages of the dashboard: a base page that paints its background
 * and border, a configurable page that fills itself with gauge hosts, and a collection that passes
 * calls on to its pages. Entering a page builds its view once the datastore is open. Gauge hosts
 * register themselves under their channels when their gauge is updated, and that map is how laps,
 * data and index marks later reach them. Hosts send their requests back through signals, which the
 * page answers from the datastore. Changes to the layout end in a delayed save, unless the page is
 * still loading or its stored configuration was refused.
 */
#include "dashboard/pages/analysis_page.h"

#include "core/quick/item_tree.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "dashboard/pages/page_config.h"
#include "dashboard/pages/page_dialogs.h"
#include "gauge/host/channel_analysis_widget.h"
#include "uix/popup/toasts.h"

#include <QSGSimpleRectNode>

#include <algorithm>

namespace brimla {

namespace {

const QColor PAGE_BACKGROUND = Qt::black;
const QColor PAGE_BORDER = QColor(QStringLiteral("#27AE60"));
constexpr double BORDER_WIDTH = 1.0; // dp
constexpr double BORDER_INSET = 1.0; // dp

// Gives "{a, b}" for two sources and "{}" for none; add_lap uses it for its log message.
QString source_set_text(const QList<SourceRef> &sources)
{
    QStringList parts;
    for (const SourceRef &s : sources)
        parts << s.to_string();
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

// The green line along the edges of an unlocked page, drawn over the layout's content.
class PageBorder : public QQuickItem
{
public:
    explicit PageBorder(AnalysisPage *page) : QQuickItem(page), m_page(page)
    {
        // Without this flag Qt Quick does not call updatePaintNode. The high z keeps the line
        // above siblings with a lower z, whatever order they are added in, and with no accepted
        // buttons mouse presses go to the items below.
        setFlag(ItemHasContents, true);
        setZ(1e6);
        setAcceptedMouseButtons(Qt::NoButton);
    }

protected:
    // Runs on the render thread while the GUI thread is blocked, which is why the page's lock
    // state can be read here directly. The four child nodes are made once and afterwards only get
    // new rectangles, matched to the edges by index.
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        QSGNode *root = old;
        if (!root) {
            root = new QSGNode;
            for (int i = 0; i < 4; ++i)
                root->appendChildNode(new QSGSimpleRectNode(QRectF(), PAGE_BORDER));
        }
        const double w = width(), h = height();
        // A locked page keeps its four nodes, but with thickness 0 nothing of them is visible.
        // That way locking and unlocking needs just a repaint and no change of the node tree.
        const double i = BORDER_INSET, b = m_page->locked() ? 0.0 : BORDER_WIDTH;
        // For an unlocked page of 200 x 100 with inset 1 and width 1, the top line is (1, 1, 198,
        // 1), the bottom one starts at y = 100 - 1 - 1 = 98 and the right one at x = 198. The max
        // with 0 keeps lengths from going negative while the page is smaller than two insets.
        const QRectF edges[4] = {
            {i, i, std::max(0.0, w - 2 * i), b},         // top
            {i, h - i - b, std::max(0.0, w - 2 * i), b}, // bottom
            {i, i, b, std::max(0.0, h - 2 * i)},         // left
            {w - i - b, i, b, std::max(0.0, h - 2 * i)}, // right
        };
        for (int k = 0; k < 4; ++k)
            static_cast<QSGSimpleRectNode *>(root->childAtIndex(k))->setRect(edges[k]);
        return root;
    }

private:
    // The page is also the border's parent item and QObject parent, so this plain pointer does not
    // own it.
    AnalysisPage *m_page;
};

} // namespace

// ---------------------------------------------------------------- AnalysisPage

AnalysisPage::AnalysisPage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setClip(true);
    m_border = new PageBorder(this);
    // The border reads the lock state while painting, so it has to be asked for a repaint when
    // that state changes.
    connect(this, &AnalysisPage::locked_changed, m_border, &QQuickItem::update);
}

void AnalysisPage::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    // The base call has to stay: Qt sends the width and height change signals from there, and
    // bindings and anchors depend on them.
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // The border has no anchors, so it follows the page's size through this call alone.
    m_border->setSize(new_geometry.size());
    update();
}

AnalysisPage::~AnalysisPage() = default;

// Initialisation is tried before the page becomes visible, but it may not succeed yet: with a
// closed datastore the page is visible and uninitialised until a later poll builds the view.
void AnalysisPage::on_enter()
{
    if (!m_is_initialized)
        try_init_view();
    if (!m_is_visible) {
        m_is_visible = true;
        emit is_visible_changed();
    }
}

void AnalysisPage::on_exit()
{
    if (m_is_visible) {
        m_is_visible = false;
        emit is_visible_changed();
    }
}

// Builds the view once. While there is no open datastore it starts a trigger that calls this
// method again after OPEN_POLL_INTERVAL, so a datastore set or opened later is found without any
// signal from it. The first test makes a late poll harmless when on_enter has already done the
// work.
void AnalysisPage::try_init_view()
{
    if (m_is_initialized)
        return;
    if (!m_datastore || !m_datastore->is_open()) {
        if (!m_open_poll) {
            // Made on the first wait and reused afterwards, so that repeated calls do not pile up
            // triggers. The page is its parent and deletes it.
            m_open_poll = new ClockTrigger(OPEN_POLL_INTERVAL, false, this);
            connect(m_open_poll, &ClockTrigger::triggered, this, &AnalysisPage::try_init_view);
        }
        m_open_poll->start();
        return;
    }
    init_view();
    // Set after init_view, so that code reacting to is_initialized_changed finds the view already
    // built.
    m_is_initialized = true;
    emit is_initialized_changed();
}

// The scene graph passes in the node returned last time, or null on the first call, and owns what
// is returned.
QSGNode *AnalysisPage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGSimpleRectNode *>(old);
    if (!node)
        node = new QSGSimpleRectNode(QRectF(), PAGE_BACKGROUND);
    node->setRect(0, 0, width(), height());
    return node;
}

// The early return limits locked_changed to real changes, as in the similar setters below; the
// border repaints on that signal.
void AnalysisPage::set_locked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit locked_changed();
}

void AnalysisPage::set_datastore_wrapper(QObject *wrapper)
{
    if (m_datastore_wrapper == wrapper)
        return;
    m_datastore_wrapper = wrapper;
    emit datastore_wrapper_changed();
}

void AnalysisPage::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
}

void AnalysisPage::set_datastore(AnalysisDataSource *datastore)
{
    if (m_datastore == datastore)
        return;
    m_datastore = datastore;
    emit datastore_changed();
}

void AnalysisPage::set_dash_aspect_ratio(const QString &ratio)
{
    if (m_dash_aspect_ratio == ratio)
        return;
    m_dash_aspect_ratio = ratio;
    emit dash_aspect_ratio_changed();
}

void AnalysisPage::set_dash_name(const QString &name)
{
    if (m_dash_name == name)
        return;
    m_dash_name = name;
    emit dash_name_changed();
}

void AnalysisPage::set_dash_type(const QString &type)
{
    if (m_dash_type == type)
        return;
    m_dash_type = type;
    emit dash_type_changed();
}

void AnalysisPage::set_dashboard_state(DashboardState *state)
{
    if (m_dashboard_state == state)
        return;
    m_dashboard_state = state;
    emit dashboard_state_changed();
}

void AnalysisPage::set_page_key(const QString &key)
{
    if (m_page_key == key)
        return;
    m_page_key = key;
    emit page_key_changed();
}

void AnalysisPage::set_prefs_section(const QString &section)
{
    if (m_prefs_section == section)
        return;
    m_prefs_section = section;
    emit prefs_section_changed();
}

void AnalysisPage::set_is_loading(bool loading)
{
    if (m_is_loading == loading)
        return;
    m_is_loading = loading;
    emit is_loading_changed();
}

// Has no equality test, unlike the setters around it, so setting the same configuration again
// still emits the signal.
void AnalysisPage::set_preset_config(const QVariant &config)
{
    m_preset_config = config;
    emit preset_config_changed();
}

void AnalysisPage::set_livestream_mode(bool live)
{
    if (m_livestream_mode == live)
        return;
    m_livestream_mode = live;
    emit livestream_mode_changed();
}

// ---------------------------------------------------- BaseConfigurableAnalysisPage

BaseConfigurableAnalysisPage::BaseConfigurableAnalysisPage(QQuickItem *parent) : AnalysisPage(parent)
{
    // Starting at the current time means that marks from outside the page are also ignored for the
    // first USER_INTERACTION_DELAY after construction; see update_index_mark.
    m_last_user_marker_time = Clock::default_clock()->now();
    m_save_trigger = new ClockTrigger(UPDATE_CONFIG_DELAY, false, this);
    connect(m_save_trigger, &ClockTrigger::triggered, this, &BaseConfigurableAnalysisPage::_do_save);
    connect(this, &AnalysisPage::dash_aspect_ratio_changed, this, &BaseConfigurableAnalysisPage::_adjust_size);
}

BaseConfigurableAnalysisPage::~BaseConfigurableAnalysisPage()
{
    if (m_confirmation)
        dismiss_dialog(m_confirmation);
}

void BaseConfigurableAnalysisPage::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

void BaseConfigurableAnalysisPage::set_color_sequence(ColorSequence *sequence)
{
    if (m_color_sequence == sequence)
        return;
    m_color_sequence = sequence;
    emit color_sequence_changed();
}

// The page sizes itself to its parent, so it must follow that parent's size. On a change of parent
// the old connections are dropped first; otherwise resizing a former parent would still trigger
// _adjust_size. A null item means the page was taken out of the tree, and then nothing is watched.
void BaseConfigurableAnalysisPage::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemParentHasChanged) {
        if (m_watched_parent)
            disconnect(m_watched_parent, nullptr, this, nullptr);
        m_watched_parent = value.item;
        if (m_watched_parent) {
            connect(m_watched_parent, &QQuickItem::widthChanged, this, &BaseConfigurableAnalysisPage::_adjust_size);
            connect(m_watched_parent, &QQuickItem::heightChanged, this, &BaseConfigurableAnalysisPage::_adjust_size);
            _adjust_size();
        }
    }
    AnalysisPage::itemChange(change, value);
}

// Fits the page into its parent at the chosen aspect ratio and centres it. If the fitted size is
// 1440 x 1080 in a parent of 1920 x 1080, the position is ((1920 - 1440) / 2, 0) = (240, 0).
void BaseConfigurableAnalysisPage::_adjust_size()
{
    QQuickItem *parent = parentItem();
    if (!parent)
        return;
    bool known = true;
    const QSizeF parent_size(parent->width(), parent->height());
    const QSizeF size = aspect_fit_size(parent_size, dash_aspect_ratio(), &known);
    // This method runs on each resize of the parent, so the ratio last warned about is remembered
    // to keep one bad value from flooding the log.
    if (!known && m_warned_ratio != dash_aspect_ratio()) {
        m_warned_ratio = dash_aspect_ratio();
        log_warning("BaseConfigurableAnalysisPage: unknown aspect ratio '{}'; the page is unconstrained",
                    dash_aspect_ratio());
    }
    setSize(size);
    setPosition({(parent_size.width() - size.width()) / 2.0, (parent_size.height() - size.height()) / 2.0});
}

QStringList BaseConfigurableAnalysisPage::get_available_channels()
{
    QStringList names;
    if (datastore())
        for (const ChannelMeta &meta : datastore()->get_channel_list())
            names << meta.name;
    return names;
}

void BaseConfigurableAnalysisPage::set_controls_keep_clear(const QList<QRectF> &rects)
{
    if (m_controls_keep_clear == rects)
        return;
    // Kept as well as passed on, because create_analysis_widget hands the stored list to hosts
    // made later.
    m_controls_keep_clear = rects;
    // Every host of the page, also one whose new gauge is not built yet.
    for (QQuickItem *item : tree_find_item_class(this, ChannelAnalysisWidget::staticMetaObject))
        static_cast<ChannelAnalysisWidget *>(item)->set_controls_keep_clear(this, rects);
}

// Makes a host, gives it the page's shared objects, wires its signals and adds the laps already
// selected. The host is not placed here: the caller has to put it into a container item that
// itself sits in the page, because remove_analysis_widget and update_z_index work on that
// container. The host joins m_channel_widgets later, in on_gauge_updated.
ChannelAnalysisWidget *BaseConfigurableAnalysisPage::create_analysis_widget()
{
    ChannelAnalysisWidget *host = ChannelAnalysisWidget::create(qmlEngine(this));
    if (!host) {
        host = new ChannelAnalysisWidget();
        log_error("BaseConfigurableAnalysisPage: the page has no QML engine to make gauge hosts");
    }
    host->set_gauge_config(ConfigMap());
    host->set_dashboard_state(dashboard_state());
    host->set_settings(settings());
    host->set_track_manager(track_manager());
    host->set_color_sequence(color_sequence());
    host->set_datastore_wrapper(datastore_wrapper());
    host->set_livestream_mode(livestream_mode());
    host->set_update_playback_state_cb(update_playback_state_cb());
    host->set_controls_keep_clear(this, m_controls_keep_clear);
    // A plain callback is not disconnected when the page is destroyed, so it checks a guarded
    // pointer. The connections below name the page as their context object, and Qt drops them with
    // it.
    QPointer<BaseConfigurableAnalysisPage> self(this);
    host->set_data_index_callback([self](BaseGauge *gauge, const QList<MarkerEvent> &events) {
        if (self)
            self->on_gauge_data_index(gauge, events);
    });
    connect(host, &ChannelAnalysisWidget::request_data, this,
            [this](ChannelAnalysisWidget *h, const QStringList &channels, const SourceRef &source, const DataAnswer &answer) {
                on_request_data(h, channels, source, [answer](const ChannelResults &results) { answer(results); });
            });
    connect(host, &ChannelAnalysisWidget::remove, this, &BaseConfigurableAnalysisPage::on_remove_analysis_widget);
    connect(host, &ChannelAnalysisWidget::request_available_channels, this,
            [this](ChannelAnalysisWidget *h, const QList<SourceRef> &sources, const ChannelsAnswer &answer) {
                on_request_available_channels(h, sources, [answer](const QList<ChannelMeta> &metas) { answer(metas); });
            });
    connect(host, &ChannelAnalysisWidget::gauge_updated, this, &BaseConfigurableAnalysisPage::on_gauge_updated);
    connect(host, &ChannelAnalysisWidget::update_z_index, this, &BaseConfigurableAnalysisPage::update_z_index);
    for (const SourceRef &source : m_source_refs)
        host->add_lap(source);
    return host;
}

// Does nothing while the page loads, since building gauges also reports updates that would end
// here. It also does nothing after a refusal in take_page_config, so that a configuration this
// layout could not read is not overwritten by an empty one. Otherwise the trigger calls _do_save
// after UPDATE_CONFIG_DELAY.
void BaseConfigurableAnalysisPage::schedule_save_config()
{
    if (is_loading() || m_config_refused)
        return;
    m_save_trigger->start();
}

void BaseConfigurableAnalysisPage::_do_save()
{
    save_config();
    emit config_saved();
}

void BaseConfigurableAnalysisPage::store_page_config(const ConfigMap &config)
{
    if (!settings() || !settings()->userPrefs()) {
        log_warning("BaseConfigurableAnalysisPage: no preferences to save page {}", page_key());
        return;
    }
    // The store keeps (and its writer serialises) a copy of this moment: hosts may change their
    // own maps afterwards without touching what is being written.
    settings()->userPrefs()->set_pref_dict(prefs_section(), page_key(), QVariant::fromValue(config.deep_copy()));
}

// Picks the configuration to build from: a non-empty preset first, then the stored preferences,
// then an empty map. Returns nothing if validation fails or the type belongs to another layout;
// both cases also set m_config_refused, which blocks scheduled saves.
std::optional<ConfigMap> BaseConfigurableAnalysisPage::take_page_config()
{
    QVariant source;
    const auto preset = as_config_map(preset_config());
    if (preset && !preset->isEmpty())
        source = QVariant::fromValue(preset->deep_copy());
    else if (settings() && settings()->userPrefs())
        source = settings()->userPrefs()->get_pref_dict(prefs_section(), page_key());
    else
        source = QVariant::fromValue(ConfigMap());
    auto config = as_config_map(source);
    QVariant to_check = source;
    if (config && !config->contains(page_config::DASH_TYPE)) {
        // A page never stored (an empty map), or one stored without its type: the layout's own.
        ConfigMap typed = config->deep_copy();
        // The type is added to a copy made for the check. The map returned to the caller stays as
        // it was stored, without the type.
        typed.set_value(page_config::DASH_TYPE, dash_type());
        to_check = QVariant::fromValue(typed);
    }
    const PageConfigCheck check = validate_page_config(to_check);
    if (!check) {
        m_config_refused = true;
        log_error("BaseConfigurableAnalysisPage: page {} refused: {}", page_key(), check.error);
        return std::nullopt;
    }
    // A configuration can be valid and still belong to another kind of page. A missing type
    // passes, as it was treated as this layout's own above.
    if (config->contains(page_config::DASH_TYPE) && config->value(page_config::DASH_TYPE).toString() != dash_type()) {
        m_config_refused = true;
        log_error("BaseConfigurableAnalysisPage: page {} refused: a '{}' page cannot be built by the '{}' layout",
                  page_key(), config->value(page_config::DASH_TYPE).toString(), dash_type());
        return std::nullopt;
    }
    return config;
}

ConfigMap BaseConfigurableAnalysisPage::page_config_header() const
{
    ConfigMap map;
    map.set_value(page_config::LOCKED, locked());
    map.set_value(page_config::DASH_TYPE, dash_type());
    map.set_value(page_config::DASH_NAME, dash_name());
    // An unconstrained ratio is left out of the map, so the key's absence stands for it.
    if (dash_aspect_ratio() != page_config::UNCONSTRAINED)
        map.set_value(page_config::DASH_ASPECT_RATIO, dash_aspect_ratio());
    return map;
}

// For use at the start of an edit: true means the page is locked, the user has been told so by a
// toast, and the caller should stop.
bool BaseConfigurableAnalysisPage::refuse_when_locked() const
{
    if (!locked())
        return false;
    toast(DASHBOARD_LOCKED_MSG);
    return true;
}

// Saving is switched off here, otherwise clearing a page would store it without its gauges. The
// loop runs over a list built beforehand, so the removals can change the channel map.
void BaseConfigurableAnalysisPage::remove_all_gauges()
{
    for (ChannelAnalysisWidget *host : analysis_widgets())
        remove_analysis_widget(host, false);
}

// Collects the living hosts from the channel map, each once: a host registered under both "Speed"
// and "RPM" appears a single time. A host whose gauge has not yet reported channels is not in the
// map and so is not in this list.
QList<ChannelAnalysisWidget *> BaseConfigurableAnalysisPage::analysis_widgets() const
{
    QList<ChannelAnalysisWidget *> hosts;
    for (const QString &channel : m_channel_widgets.keys())
        for (const QPointer<ChannelAnalysisWidget> &host : m_channel_widgets.value(channel))
            if (host && !hosts.contains(host.data()))
                hosts.append(host.data());
    return hosts;
}

QList<BaseGauge *> BaseConfigurableAnalysisPage::gauges() const
{
    QList<BaseGauge *> out;
    for (ChannelAnalysisWidget *host : analysis_widgets())
        if (BaseGauge *g = host->gauge())
            out.append(g);
    return out;
}

void BaseConfigurableAnalysisPage::update_data(const SourceRef &source, int appended_count, int remove_count)
{
    for (ChannelAnalysisWidget *host : analysis_widgets())
        host->update_data(source, appended_count, remove_count);
}

void BaseConfigurableAnalysisPage::clear_data(const SourceRef &source)
{
    for (ChannelAnalysisWidget *host : analysis_widgets())
        host->clear_data(source);
}

// Moves the index mark in the hosts, except in the one whose gauge reported it. A call without a
// source widget comes from outside the page, for example through the collection, and is dropped
// for USER_INTERACTION_DELAY after the user last moved a mark, so that playback does not pull the
// mark away from the user's hand.
void BaseConfigurableAnalysisPage::update_index_mark(const SourceRef &source, std::optional<int> index,
                                                     BaseGauge *source_widget)
{
    if (!source_widget && Clock::default_clock()->now() - m_last_user_marker_time < USER_INTERACTION_DELAY)
        return;
    for (ChannelAnalysisWidget *host : analysis_widgets())
        if (host->gauge() != source_widget)
            host->update_data_index(source, index);
}

void BaseConfigurableAnalysisPage::session_updated()
{
    for (BaseGauge *gauge : gauges())
        gauge->refresh_view();
}

void BaseConfigurableAnalysisPage::update_gauge_state(const QString &state)
{
    // The property is looked up first because QObject::setProperty would otherwise add a dynamic
    // property to gauges that declare no state.
    for (BaseGauge *gauge : gauges())
        if (gauge->metaObject()->indexOfProperty("state") >= 0)
            gauge->setProperty("state", state);
}

// Remembers the source for hosts made or updated later and passes it to the registered ones. A
// source already present is skipped, so hosts do not get it twice from here. The mutex is not
// recursive and stays held during the host calls, so a host must not call add_lap or remove_lap on
// the page from within them.
void BaseConfigurableAnalysisPage::add_lap(const SourceRef &source)
{
    std::lock_guard<std::mutex> guard(m_add_remove_lap_lock);
    if (m_source_refs.contains(source)) {
        log_info("BaseConfigurableAnalysisPage: source ref {} already in {}; skipping", source.to_string(),
                 source_set_text(m_source_refs));
        return;
    }
    m_source_refs.append(source);
    for (ChannelAnalysisWidget *host : analysis_widgets())
        host->add_lap(source);
}

void BaseConfigurableAnalysisPage::remove_lap(const SourceRef &source)
{
    std::lock_guard<std::mutex> guard(m_add_remove_lap_lock);
    m_source_refs.removeAll(source);
    for (ChannelAnalysisWidget *host : analysis_widgets())
        host->remove_lap(source);
}

QList<SourceRef> BaseConfigurableAnalysisPage::source_refs() const { return m_source_refs; }

// Handles a mark moved in a gauge by the user. The time is stamped first, so that marks coming
// back from the playback update below already fall into the ignored interval. The other gauges are
// then moved, and playback is told the new position.
void BaseConfigurableAnalysisPage::on_gauge_data_index(BaseGauge *gauge, const QList<MarkerEvent> &marker_events)
{
    m_last_user_marker_time = Clock::default_clock()->now();
    for (const MarkerEvent &event : marker_events) {
        update_index_mark(event.sourceref, event.data_index, gauge);
        update_playback_progress_cb()(event.sourceref, event.data_index);
    }
}

void BaseConfigurableAnalysisPage::on_request_data(ChannelAnalysisWidget *, const QStringList &channels,
                                                   const SourceRef &source,
                                                   const AnalysisDataSource::DataCallback &callback)
{
    if (datastore())
        datastore()->get_channel_data(source, channels, callback);
}

void BaseConfigurableAnalysisPage::on_request_available_channels(
    ChannelAnalysisWidget *, const QList<SourceRef> &sources,
    const std::function<void(const QList<ChannelMeta> &)> &callback)
{
    QList<ChannelMeta> merged;
    // Merges by channel name: a later entry replaces the earlier one but keeps its place. If one
    // session gives Speed and RPM and the next gives Speed and Brake, the result is Speed (from
    // the second), RPM, Brake.
    auto merge = [&merged](const QList<ChannelMeta> &metas) {
        for (const ChannelMeta &meta : metas) {
            auto it = std::find_if(merged.begin(), merged.end(), [&](const ChannelMeta &m) { return m.name == meta.name; });
            if (it != merged.end())
                *it = meta;
            else
                merged.append(meta);
        }
    };
    // With no sources the datastore's overall list is used, otherwise the list of each source's
    // session. Without a datastore the callback still gets an answer, an empty list.
    if (datastore()) {
        if (sources.isEmpty())
            merge(datastore()->get_channel_list());
        else
            for (const SourceRef &source : sources)
                merge(datastore()->get_channel_list(source.session()));
    }
    if (callback)
        callback(merged);
}

void BaseConfigurableAnalysisPage::on_remove_analysis_widget(ChannelAnalysisWidget *host)
{
    if (!host)
        return;
    // An empty host holds nothing the user could lose, so it goes without a question.
    if (!host->has_current_gauge()) {
        remove_analysis_widget(host);
        return;
    }
    // A confirmation still open from an earlier request is closed first, so that m_confirmation
    // refers to the newest dialog.
    if (m_confirmation)
        dismiss_dialog(m_confirmation);
    // The answer comes later, when the host or the whole page may be gone, so both are held by
    // guarded pointers and tested in the callback.
    QPointer<ChannelAnalysisWidget> h(host);
    QPointer<BaseConfigurableAnalysisPage> self(this);
    m_confirmation = open_confirm_popup(this, QStringLiteral("Confirm"), QStringLiteral("Remove gauge?"),
                                        [self, h](bool confirmed) {
                                            if (!self)
                                                return;
                                            // The member is cleared before the dialog is
                                            // dismissed, so that neither the destructor nor the
                                            // next removal request reaches for this dialog again.
                                            QObject *dialog = self->m_confirmation;
                                            self->m_confirmation = nullptr;
                                            dismiss_dialog(dialog);
                                            if (confirmed && h)
                                                self->remove_analysis_widget(h);
                                        });
}

// Takes the host's container out of the page, drops the gauge and unregisters the host. A host
// without a placed container is ignored, which also makes a second call for the same host
// harmless: the first one has already detached the container.
void BaseConfigurableAnalysisPage::remove_analysis_widget(ChannelAnalysisWidget *host, bool auto_save_config)
{
    if (!host)
        return;
    QQuickItem *container = host->parentItem();
    if (!container || !container->parentItem())
        return;
    container->setParentItem(nullptr);
    host->remove_gauge();
    for (const QString &channel : m_channel_widgets.keys()) {
        QList<QPointer<ChannelAnalysisWidget>> list = m_channel_widgets.value(channel);
        // removeAll matters here, since on_gauge_updated can have entered the same host more than
        // once under a channel.
        list.removeAll(QPointer<ChannelAnalysisWidget>(host));
        m_channel_widgets.insert(channel, list);
    }
    // Deletion waits for the event loop because the removal may have been started by a signal of
    // the host, whose code is then still running.
    container->deleteLater();
    if (auto_save_config)
        schedule_save_config();
}

// Restacks a gauge's frame among its siblings and saves the new order. With children A, B, C in
// Qt's order, C is on top and the reversed list is C, B, A. "LOWER" on C moves it from index 0 to
// 1, giving B, C, A; the loop then stacks C after A and B after C, so Qt's order becomes A, C, B.
// Locked pages and unknown modes change nothing.
void BaseConfigurableAnalysisPage::update_z_index(ChannelAnalysisWidget *host, const QString &mode)
{
    if (!host || locked())
        return;
    QQuickItem *container = frame_container();
    QQuickItem *frame = host->parentItem();
    if (!container || !frame)
        return;
    // Index 0 is the top of the stacking order (drawn last): the reverse of Qt's child order.
    QList<QQuickItem *> order = container->childItems();
    std::reverse(order.begin(), order.end());
    const int index = int(order.indexOf(frame));
    if (index < 0)
        return;
    int target = index;
    if (mode == QLatin1String("RAISE"))
        target = index - 1;
    else if (mode == QLatin1String("LOWER"))
        target = index + 1;
    else if (mode == QLatin1String("RAISE TO TOP"))
        target = 0;
    else if (mode == QLatin1String("LOWER TO BOTTOM"))
        target = int(order.size()) - 1;
    else
        return;
    // Raising the top frame gives target -1 and lowering the bottom one gives the list's size.
    // Both end here, so no save is scheduled for a move that changes nothing.
    if (target < 0 || target >= order.size() || target == index)
        return;
    order.removeAt(index);
    order.insert(target, frame);
    // Back to Qt's order, bottom first.
    for (int i = int(order.size()) - 2; i >= 0; --i)
        order.at(i)->stackAfter(order.at(i + 1));
    schedule_save_config();
}

// Registers the host under its gauge's channels, which makes it reachable for laps, data and
// marks. Repeated updates may enter it again; analysis_widgets filters such duplicates out.
void BaseConfigurableAnalysisPage::on_gauge_updated(ChannelAnalysisWidget *host, const QStringList &channels)
{
    if (!host)
        return;
    for (const QString &channel : channels) {
        QList<QPointer<ChannelAnalysisWidget>> list = m_channel_widgets.value(channel);
        list.append(QPointer<ChannelAnalysisWidget>(host));
        m_channel_widgets.insert(channel, list);
    }
    host->select_channels(channels);
    // While it was unregistered, the host was not reached by add_lap on the page, so it is given
    // the current laps now.
    for (const SourceRef &source : m_source_refs)
        host->add_lap(source);
    schedule_save_config();
}

// ---------------------------------------------------------- AnalysisPageCollection

QList<AnalysisPage *> AnalysisPageCollection::screens() const
{
    QList<AnalysisPage *> out;
    for (const QPointer<AnalysisPage> &p : m_screens)
        if (p)
            out.append(p.data());
    return out;
}

void AnalysisPageCollection::add_screen(AnalysisPage *page) { m_screens.append(page); }

void AnalysisPageCollection::remove_screen(AnalysisPage *page)
{
    if (auto *configurable = qobject_cast<BaseConfigurableAnalysisPage *>(page))
        configurable->remove_all_gauges();
    m_screens.removeAll(QPointer<AnalysisPage>(page));
}

void AnalysisPageCollection::update_data(const SourceRef &source, int appended_count, int remove_count)
{
    for (AnalysisPage *page : screens())
        if (page->is_visible())
            page->update_data(source, appended_count, remove_count);
}

void AnalysisPageCollection::update_index_mark(const SourceRef &source, std::optional<int> index)
{
    for (AnalysisPage *page : screens())
        if (page->is_visible())
            page->update_index_mark(source, index);
}

void AnalysisPageCollection::clear_data(const SourceRef &source)
{
    for (AnalysisPage *page : screens())
        page->clear_data(source);
}

void AnalysisPageCollection::add_lap(const SourceRef &source)
{
    for (AnalysisPage *page : screens())
        page->add_lap(source);
}

void AnalysisPageCollection::remove_lap(const SourceRef &source)
{
    for (AnalysisPage *page : screens())
        page->remove_lap(source);
}

AnalysisPage *AnalysisPageCollection::get_next_screen(AnalysisPage *page) const
{
    const QList<AnalysisPage *> list = screens();
    const qsizetype i = list.indexOf(page);
    if (i < 0)
        return nullptr;
    return list.at((i + 1) % list.size());
}

AnalysisPage *AnalysisPageCollection::get_previous_screen(AnalysisPage *page) const
{
    const QList<AnalysisPage *> list = screens();
    const qsizetype i = list.indexOf(page);
    if (i < 0)
        return nullptr;
    return list.at((i - 1 + list.size()) % list.size());
}

AnalysisPage *AnalysisPageCollection::get_screen_by_key(const QString &key) const
{
    for (AnalysisPage *page : screens())
        if (page->page_key() == key)
            return page;
    return nullptr;
}

void AnalysisPageCollection::session_updated()
{
    for (AnalysisPage *page : screens())
        page->session_updated();
}

void AnalysisPageCollection::update_gauge_state(const QString &state)
{
    for (AnalysisPage *page : screens())
        if (page->is_visible())
            if (auto *configurable = qobject_cast<BaseConfigurableAnalysisPage *>(page))
                configurable->update_gauge_state(state);
}

void AnalysisPageCollection::set_track_manager(TrackManager *track_manager)
{
    for (AnalysisPage *page : screens())
        page->set_track_manager(track_manager);
}

void AnalysisPageCollection::set_datastore(AnalysisDataSource *datastore)
{
    for (AnalysisPage *page : screens())
        page->set_datastore(datastore);
}

} // namespace brimla
