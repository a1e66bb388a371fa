/*
 * Keeps the editor's row of tabs in step with the gauge configuration. A new configuration sets
 * the base tabs at once and schedules the chosen type's tabs; both ways, and a tab's own request
 * for other tabs, end in set_screen_builders, which removes, creates, places and selects. Tabs
 * report back through signals, and set_current_index shows the one selected. Indices count the
 * living tabs given by tabs(), and the generation counter lets a scheduled step notice that a
 * newer configuration has replaced its own.
 */
#include "gauge/editor/gauge_editor_logic.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/editor/gauge_config_map.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>

namespace brimla {

namespace {

// Compiles a one-line QML document that instantiates the named type and returns the item, which
// the caller then owns. It returns null, with an error logged, when there is no engine, the
// creation fails or the result is not a QQuickItem.
QQuickItem *make_gauge_view(QQmlEngine *engine, const QString &type)
{
    if (!engine) {
        log_error("GaugeEditorView: No QML engine to make {}", type);
        return nullptr;
    }
    QQmlComponent component(engine);
    component.setData(QStringLiteral("import Brimla.Gauge\n%1 {}\n").arg(type).toUtf8(),
                      QUrl(QStringLiteral("qrc:/brimla/gauge_editor/%1.qml").arg(type)));
    QObject *object = component.create();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        log_error("GaugeEditorView: Could not make {}: {}", type, component.errorString().trimmed());
        // The object may exist without being an item, so it is released here; deleting null does
        // nothing when the creation itself failed.
        delete object;
        return nullptr;
    }
    // The view is held from C++, so the QML garbage collector must not collect it.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

} // namespace

GaugeEditorLogic::GaugeEditorLogic(QQuickItem *parent) : QQuickItem(parent), m_clock(Clock::default_clock()) {}

GaugeEditorLogic::~GaugeEditorLogic()
{
    // The tabs go while this object's members still exist. Each deleted tab also leaves the list
    // of QObject children, so the base destructor does not delete it again, and a tab that is
    // already gone reads as null here.
    m_following = false;
    for (auto &entry : m_tabs)
        delete entry.second.data();
}

// An engine that was set but has since been destroyed reads as null, and the item's own engine
// takes over. That one is null too for an item created outside QML.
QQmlEngine *GaugeEditorLogic::engine() const { return m_engine ? m_engine.data() : qmlEngine(this); }

CustomizationBuilder GaugeEditorLogic::gauge_selection_builder()
{
    CustomizationBuilder builder;
    builder.title = GAUGE_TYPE_TAB;
    builder.view_class = QStringLiteral("GaugeSelectionView");
    builder.builder = [](QQmlEngine *engine) { return make_gauge_view(engine, QStringLiteral("GaugeSelectionView")); };
    return builder;
}

ScreenBuilders GaugeEditorLogic::base_screen_builders() const
{
    if (m_static_gauge)
        return {};
    return {gauge_selection_builder()};
}

QString GaugeEditorLogic::builder_key(const CustomizationBuilder &builder)
{
    // The title alone does not identify a tab: the same title with another view class is another
    // tab. The line break keeps the two parts from running together, as in "Gauge
    // Type\nGaugeSelectionView".
    return builder.title + QLatin1Char('\n') + builder.view_class;
}

// --- inputs ---

void GaugeEditorLogic::set_static_gauge(bool on)
{
    if (m_static_gauge == on)
        return;
    m_static_gauge = on;
    emit static_gauge_changed();
}

void GaugeEditorLogic::set_available_channels(const QList<ChannelMeta> &channels)
{
    // The tabs get no copy of the list: they ask for it through a signal or through
    // get_channel_meta, so their next request sees the new channels.
    m_available_channels = channels;
    emit available_channels_changed();
}

QVariantList GaugeEditorLogic::available_channels_variant() const { return channel_metas_to_variant(m_available_channels); }

void GaugeEditorLogic::set_available_channels_variant(const QVariantList &channels)
{
    set_available_channels(channel_metas_from_variant(channels));
}

void GaugeEditorLogic::set_gauge_config(const ConfigMap &config)
{
    m_gauge_config = config;
    m_has_gauge_config = true;
    // Two configurations set within one frame take, say, generations 1 and 2; when the first
    // scheduled step runs it finds 2 and stops, so only the later one adds its tabs.
    const quint64 generation = ++m_config_generation;
    emit gauge_config_changed();
    set_screen_builders(base_screen_builders());
    if (const auto section = config.map(gauge_config_map::GAUGE_TYPE); section && !section->isEmpty()) {
        // The type's tabs come on the next frame, once the host has set the other inputs.
        m_clock->schedule(0, this, [this, generation] {
            if (generation != m_config_generation)
                return;
            // The type is read when the step runs, not when it was scheduled, so a type written
            // into the map in between is the one used.
            const auto type_key = gauge_config_map::gauge_type(m_gauge_config);
            if (!type_key)
                return;
            on_extended_screen_builders(gauge_factory_get_config_screen_builders(*type_key));
        });
    }
}

QVariant GaugeEditorLogic::gauge_config_variant() const
{
    // An invalid value means that no configuration was ever set, which an empty map could not
    // express.
    return m_has_gauge_config ? QVariant::fromValue(m_gauge_config) : QVariant();
}

void GaugeEditorLogic::set_gauge_config_variant(const QVariant &config)
{
    // When the value is not a map, the previous configuration and its tabs stay as they are.
    if (const auto map = as_config_map(config))
        set_gauge_config(*map);
    else
        log_warning("GaugeEditorView: Ignoring a configuration that is not a map");
}

void GaugeEditorLogic::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
}

void GaugeEditorLogic::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

void GaugeEditorLogic::set_popup_save_callback(const QJSValue &callback)
{
    m_popup_save_callback = callback;
    emit popup_save_callback_changed();
}

void GaugeEditorLogic::set_selected_gauge(BaseGauge *gauge)
{
    if (m_selected_gauge == gauge)
        return;
    m_selected_gauge = gauge;
    emit selected_gauge_changed();
}

void GaugeEditorLogic::do_save_callback(const QVariantList &arguments)
{
    if (!m_popup_save_callback.isCallable())
        return;
    QJSEngine *js = qjsEngine(this);
    QJSValueList values;
    // Without a script engine each argument becomes undefined, which keeps the number and
    // positions of the arguments.
    for (const QVariant &argument : arguments)
        values << (js ? js->toScriptValue(argument) : QJSValue());
    m_popup_save_callback.call(values);
}

std::optional<ChannelMeta> GaugeEditorLogic::get_channel_meta() const
{
    return gauge_config_map::channel_meta_with_overrides(m_gauge_config, m_available_channels);
}

// --- tabs ---

void GaugeEditorLogic::set_screen_builders(const ScreenBuilders &builders)
{
    m_screen_builders = builders;

    // 1. Stop following the current tab while the tabs change.
    m_following = false;

    // 2. Every tab that is not a base tab goes, even one the new builders name again.
    QStringList base_keys;
    for (const CustomizationBuilder &builder : base_screen_builders())
        base_keys << builder_key(builder);
    // Base tabs keep their place and their built content, and new tabs are appended after them, so
    // the base tabs stay first.
    for (auto it = m_tabs.begin(); it != m_tabs.end();) {
        if (!base_keys.contains(it->first)) {
            if (it->second) {
                it->second->setParentItem(nullptr);
                // The tab being removed can be the one whose extended_screen_builders signal led
                // here, so it must outlive the running emission. It leaves the scene and the list
                // now and is deleted later.
                it->second->deleteLater();
            }
            it = m_tabs.erase(it);
        } else {
            ++it;
        }
    }

    // 3. A tab for each pair not yet present, its section made when missing.
    for (const CustomizationBuilder &builder : builders) {
        const QString key = builder_key(builder);
        bool present = false;
        for (const auto &entry : std::as_const(m_tabs))
            present = present || entry.first == key;
        // This also covers a pair that occurs twice in the builders: the second one finds the tab
        // made for the first.
        if (present)
            continue;
        const ConfigMap section = m_gauge_config.child(builder.title);
        auto *tab = new TabScreenContainer(builder, section);
        tab->setParent(this);
        // These inputs are handed over here, when the tab is made. A host that sets track_manager
        // just after gauge_config still reaches the type's tabs, because those are made on the
        // next frame.
        tab->set_engine(engine());
        tab->set_track_manager(m_track_manager);
        tab->set_settings(m_settings);
        tab->set_selected_gauge(m_selected_gauge);
        // The tab keeps this function, so it watches the editor through a guarded pointer and
        // answers nothing once the editor is gone.
        QPointer<GaugeEditorLogic> guard(this);
        tab->set_get_channel_meta_fn([guard]() -> std::optional<ChannelMeta> {
            return guard ? guard->get_channel_meta() : std::nullopt;
        });
        connect(tab, &TabScreenContainer::extended_screen_builders, this, &GaugeEditorLogic::on_extended_screen_builders);
        connect(tab, &TabScreenContainer::config_updated, this, [this, tab] { on_config_updated(tab); });
        connect(tab, &TabScreenContainer::request_available_channels, this,
                [this](const ChannelsAnswer &answer) { answer(m_available_channels); });
        m_tabs.append({key, tab});
    }
    place_tabs();

    // 4 and 5. Follow the current tab again and show the first.
    m_following = true;
    // Resetting the index makes the selection of tab 0 count as a change even if tab 0 was current
    // before, so visibility is set anew and the signal is sent. With no tabs at all the index
    // stays at -1 and current_tab() is null.
    m_current_index = -1;
    emit tabs_changed();
    set_current_index(0);
}

void GaugeEditorLogic::on_extended_screen_builders(const ScreenBuilders &builders)
{
    // The base builders go in front, because the order of the builders decides the order of new
    // tabs.
    set_screen_builders(base_screen_builders() + builders);
}

void GaugeEditorLogic::on_config_updated(TabScreenContainer *tab)
{
    const QList<TabScreenContainer *> all = tabs();
    const int index = int(all.indexOf(tab));
    // The last tab has no successor, so the selection stays there. A tab already removed but not
    // yet deleted has index -1 and is ignored.
    if (index >= 0 && index + 1 < all.size())
        set_current_index(index + 1);
}

QList<TabScreenContainer *> GaugeEditorLogic::tabs() const
{
    QList<TabScreenContainer *> list;
    for (const auto &entry : m_tabs)
        if (entry.second)
            list << entry.second.data();
    return list;
}

TabScreenContainer *GaugeEditorLogic::tab(const QString &title) const
{
    // Tabs may share a title when their view classes differ; the first in tab order is returned.
    for (TabScreenContainer *tab : tabs())
        if (tab->title() == title)
            return tab;
    return nullptr;
}

QStringList GaugeEditorLogic::tab_titles() const
{
    QStringList titles;
    for (TabScreenContainer *tab : tabs())
        titles << tab->title();
    return titles;
}

TabScreenContainer *GaugeEditorLogic::current_tab() const
{
    const QList<TabScreenContainer *> all = tabs();
    return m_current_index >= 0 && m_current_index < all.size() ? all.at(m_current_index) : nullptr;
}

void GaugeEditorLogic::set_current_index(int index)
{
    const QList<TabScreenContainer *> all = tabs();
    if (index < 0 || index >= all.size())
        return;
    if (index != m_current_index) {
        m_current_index = index;
        for (int i = 0; i < all.size(); ++i)
            all.at(i)->setVisible(i == index);
        emit current_index_changed();
    }
    // This stands outside the change check, so selecting the current tab again still calls show()
    // on it.
    if (m_following)
        all.at(index)->show();
}

void GaugeEditorLogic::set_tab_area(QQuickItem *area)
{
    if (m_tab_area == area)
        return;
    // The former area's size must no longer move the tabs, which now belong to another item.
    if (m_tab_area)
        disconnect(m_tab_area, nullptr, this, nullptr);
    m_tab_area = area;
    if (area) {
        connect(area, &QQuickItem::widthChanged, this, &GaugeEditorLogic::place_tabs);
        connect(area, &QQuickItem::heightChanged, this, &GaugeEditorLogic::place_tabs);
    }
    place_tabs();
    emit tab_area_changed();
}

void GaugeEditorLogic::place_tabs()
{
    // Without a tab area the editor itself holds the tabs, and they fill it completely.
    QQuickItem *area = m_tab_area ? m_tab_area.data() : this;
    const QList<TabScreenContainer *> all = tabs();
    for (int i = 0; i < all.size(); ++i) {
        TabScreenContainer *tab = all.at(i);
        tab->setParentItem(area);
        tab->setPosition({0, 0});
        tab->setSize(area->size());
        tab->setVisible(i == m_current_index);
    }
}

void GaugeEditorLogic::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // The editor's own size matters only while it stands in for the tab area; a real area reports
    // its changes through the connections made in set_tab_area.
    if (!m_tab_area)
        place_tabs();
}

} // namespace brimla
