/*
 * Answers questions about gauge kinds from a table written out by hand, and makes gauges and
 * editor tabs from the QML type names in it. Look-ups by type key go through find_row, which
 * builds the table with get_gauge_map, takes one row out by value and logs a warning for an
 * unknown key. The closures in a row run later: given an engine, they instantiate their QML type
 * and turn to a placeholder when that fails. Display names and channel lists come from the same
 * rows, so a new kind needs only a new row here.
 */
#include "gauge/registry/gauge_registry.h"

#include "core/data/channel_data.h"
#include "core/util/logger.h"
#include "gauge/base/base_gauge.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace brimla {

namespace {

// Makes a QML type through the engine; the module and type always come from the table below,
// never from a stored configuration.
QObject *create_qml_object(QQmlEngine *engine, const QString &module, const QString &type,
                           const QVariantMap &properties, QString *error)
{
    if (!engine) {
        if (error)
            *error = QStringLiteral("no QML engine");
        return nullptr;
    }
    QQmlComponent component(engine);
    // The document is one import and one empty object, so a missing module or type shows up as a
    // component error right here. The made-up URL has no file behind it; it gives error messages a
    // name that includes the type.
    component.setData(QStringLiteral("import %1\n%2 {}\n").arg(module, type).toUtf8(),
                      QUrl(QStringLiteral("qrc:/brimla/gauge_registry/%1.qml").arg(type)));
    if (component.isError()) {
        if (error)
            *error = component.errorString().trimmed();
        return nullptr;
    }
    // Initial properties are set before creation completes, so the object's own start-up code
    // already sees them. Setting them afterwards would first run that code with the defaults.
    QObject *object = component.createWithInitialProperties(properties);
    if (!object) {
        if (error)
            *error = component.errorString().trimmed();
        return nullptr;
    }
    // Without this the QML engine's garbage collector could delete the object once it has no
    // parent and script has touched it. In return, the C++ caller has to delete it or hand it to
    // an owner.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

GaugeFactory qml_gauge(const QString &module, const QString &type, const QString &display_name)
{
    // The strings are captured by value because the closure outlives both this call and the table
    // row that holds it.
    return [module, type, display_name](QQmlEngine *engine) -> BaseGauge * {
        if (!engine) {
            log_error("GaugeRegistry: No QML engine to make a {} gauge", display_name);
            return nullptr;
        }
        QString error;
        if (BaseGauge *gauge = create_qml_gauge(engine, module, type, {}, &error))
            return gauge;
        log_info("GaugeRegistry: {} is not available ({}); a placeholder stands in", type, error);
        // The placeholder is made without an error pointer: if it cannot be made either, the
        // caller just gets nullptr. It receives the display name, so a missing LinearGauge shows
        // as "Linear".
        return create_qml_gauge(engine, GAUGE_MODULE, QStringLiteral("PlaceholderGauge"),
                                {{QStringLiteral("kind_name"), display_name}});
    };
}

CustomizationBuilder tab(const QString &title, const QString &module, const QString &view_class,
                         const QVariantMap &properties = {})
{
    CustomizationBuilder builder{title, view_class, properties, nullptr};
    // The view class and properties are held twice, as readable fields of the builder and as
    // copies inside the closure. Changing the fields of a finished builder therefore does not
    // change the tab it makes.
    builder.builder = [title, module, view_class, properties](QQmlEngine *engine) -> QQuickItem * {
        QString error;
        QObject *object = create_qml_object(engine, module, view_class, properties, &error);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            return item;
        // Reached when nothing was made or when the object is no QQuickItem. Such an object
        // belongs to C++ and has no other owner, and deleting nullptr does nothing.
        delete object;
        if (!engine) {
            log_error("GaugeRegistry: No QML engine to make the tab {}", title);
            return nullptr;
        }
        log_info("GaugeRegistry: {} is not available ({}); a placeholder stands in", view_class, error);
        object = create_qml_object(engine, GAUGE_MODULE, QStringLiteral("PlaceholderCustomizationView"),
                                   {{QStringLiteral("title"), title}, {QStringLiteral("view_class"), view_class}},
                                   nullptr);
        return qobject_cast<QQuickItem *>(object);
    };
    return builder;
}

// The channel pickers of the editor.
CustomizationBuilder single_picker(const QString &title, bool colour = true, bool deselectable = false)
{
    // Only departures from the view's own defaults go into the map. The heat pickers pass false
    // and true, which gives override_color false and allow_deselect true; a plain channel picker
    // passes an empty map.
    QVariantMap properties;
    if (!colour)
        properties.insert(QStringLiteral("override_color"), false);
    if (deselectable)
        properties.insert(QStringLiteral("allow_deselect"), true);
    return tab(title, GAUGE_MODULE, QStringLiteral("SingleChannelSelectionView"), properties);
}

CustomizationBuilder multi_picker(const QString &title, bool colour = true)
{
    QVariantMap properties;
    if (!colour)
        properties.insert(QStringLiteral("override_color"), false);
    return tab(title, GAUGE_MODULE, QStringLiteral("MultiChannelSelectionView"), properties);
}

void add_row(OrderedMap<QString, GaugeTypeRow> &map, const QString &key, const QString &display_name,
             const QString &module, const QString &gauge_class, QList<CustomizationBuilder> tabs,
             QStringList preset_channels, QStringList user_channel_keys)
{
    GaugeTypeRow row;
    row.type_key = key;
    row.display_name = display_name;
    row.gauge_module = module;
    row.gauge_class = gauge_class;
    // The factory gets the display name rather than the key, since that is the text its log lines
    // and placeholder show.
    row.factory = qml_gauge(module, gauge_class, display_name);
    row.customization_builders = std::move(tabs);
    row.preset_channels = std::move(preset_channels);
    row.user_channel_keys = std::move(user_channel_keys);
    map.insert(key, row);
}

// Returns the row by value because the table is a temporary that is gone after the look-up. A
// caller can keep the row's closures and lists as long as it likes.
std::optional<GaugeTypeRow> find_row(const QString &type_key)
{
    const auto row = get_gauge_map().find(type_key);
    if (!row)
        log_warning("GaugeRegistry: Unknown gauge type '{}'", type_key);
    return row;
}

} // namespace

// Row order is visible outside: it sets the order of get_gauges_info_from_factory and decides
// which key get_gauge_factory_name finds first. A picker's title is also the section its channel
// is read from, so it must match an entry of the row's user channel keys, as "X Axis", "Y Axis"
// and "Heat" do for the scatter plot. The module given to a tab is independent of the gauge's: a
// kind from GAUGE_KINDS_MODULE can use a tab from GAUGE_MODULE.
OrderedMap<QString, GaugeTypeRow> get_gauge_map()
{
    const QString time = GaugeConfig::time_channel;
    const QString distance = GaugeConfig::distance_channel;
    const QString position = GaugeConfig::position_channels.first();
    const QString channel = QStringLiteral("Channel");
    const QString settings = QStringLiteral("Settings");
    const QString heat = QStringLiteral("Heat");
    const QString &g = GAUGE_MODULE;
    const QString &k = GAUGE_KINDS_MODULE;

    OrderedMap<QString, GaugeTypeRow> map;
    add_row(map, "Line Chart", "Line Chart", k, "LineChartGauge", {multi_picker(channel)}, {time, distance},
            {channel});
    add_row(map, "Time Gap", "Time Gap", k, "TimeGapGauge", {}, {time, distance, time}, {});
    add_row(map, "Heat Chart", "Heat Chart", k, "HeatChartGauge", {multi_picker(channel, false)}, {time, distance},
            {channel});
    add_row(map, "Thermal Image", "Thermal Image", k, "ThermalImageGauge",
            {tab(settings, k, "ThermalImageCustomizationView")}, {}, {settings});
    add_row(map, "Analog", "Analog", g, "AnalogGauge",
            {single_picker(channel), tab(settings, g, "AnalogGaugeCustomizationView")}, {}, {channel});
    add_row(map, "Digital", "Digital", g, "DigitalGauge",
            {single_picker(channel), tab("Text Values", g, "DigitalGaugeTextValues"),
             tab(settings, g, "DigitalGaugeCustomizationView")},
            {}, {channel});
    add_row(map, "Lap Time", "Lap Time", g, "LapTimeGauge", {},
            {time, "PredTime", "LapTime", "CurrentLap", "LapCount"}, {});
    add_row(map, "Time Delta", "Time Delta", k, "TimeDeltaGauge", {}, {"LapDelta"}, {});
    add_row(map, "Raw Channels", "Raw Channels", k, "RawChannelsGauge", {}, {"*"}, {});
    // Key and display name differ only in this row. The key is what configurations store, so
    // renaming it would leave stored gauges without a row, while the display name can change
    // freely.
    add_row(map, "Bargraph", "Linear", g, "LinearGauge",
            {single_picker(channel), tab(settings, g, "LinearGaugeCustomizationView")}, {}, {channel});
    add_row(map, "Scatter Plot", "Scatter Plot", k, "ScatterplotGauge",
            {single_picker("X Axis"), single_picker("Y Axis"), single_picker(heat, false, true)}, {},
            {"X Axis", "Y Axis", heat});
    add_row(map, "Histogram", "Histogram", g, "HistogramGauge", {single_picker(channel)}, {}, {channel});
    add_row(map, "Video", "Video", k, "VideoGauge", {tab(settings, g, "VideoCustomizationView")},
            {time, "SessionTime"}, {});
    add_row(map, "Track Map", "Track Map", k, "TrackmapGauge",
            {tab("Track", g, "TrackCustomizationView"), single_picker(heat, false, true)}, {position}, {heat});
    add_row(map, "Overview", "Overview", k, "OverviewGauge", {tab(settings, g, "OverviewCustomizationView")}, {},
            {settings});
    add_row(map, "Bitmap", "Bitmap", g, "BitmapGauge",
            {single_picker(channel), tab(settings, g, "BitmapCustomizationView")}, {}, {channel});
    return map;
}

BaseGauge *gauge_factory_create(const QString &type_key, QQmlEngine *engine)
{
    const auto row = find_row(type_key);
    return row ? row->factory(engine) : nullptr;
}

QList<CustomizationBuilder> gauge_factory_get_config_screen_builders(const QString &type_key)
{
    const auto row = find_row(type_key);
    return row ? row->customization_builders : QList<CustomizationBuilder>();
}

QStringList gauge_factory_get_preset_channels(const QString &type_key)
{
    const auto row = find_row(type_key);
    return row ? row->preset_channels : QStringList();
}

QStringList gauge_factory_get_user_channel_keys(const QString &type_key)
{
    const auto row = find_row(type_key);
    return row ? row->user_channel_keys : QStringList();
}

OrderedMap<QString, GaugeInfo> get_gauges_info_from_factory()
{
    OrderedMap<QString, GaugeInfo> info;
    const auto map = get_gauge_map();
    for (const QString &key : map.keys())
        info.insert(key, GaugeInfo{map.value(key).display_name});
    return info;
}

// Compares the whole text with case, so "Linear" gives "Bargraph" while "Bargraph" or "linear"
// gives nothing.
std::optional<QString> get_gauge_factory_name(const QString &display_name)
{
    const auto info = get_gauges_info_from_factory();
    for (const QString &key : info.keys())
        if (info.value(key).display_name == display_name)
            return key;
    return std::nullopt;
}

// The look-ups do not call this themselves. A stored key has to pass through here first, because
// "Tiny Digital" has no row and would be treated as unknown.
QString migrate_gauge_type(const QString &type_key)
{
    if (type_key == QLatin1String("Tiny Digital"))
        return QStringLiteral("Digital");
    return type_key;
}

// The hidden entries are matched against display names, not type keys: "Linear" hides the bar
// gauge, "Bargraph" hides nothing.
QStringList gauge_type_display_names(const QStringList &hidden)
{
    QStringList names;
    const auto info = get_gauges_info_from_factory();
    for (const QString &key : info.keys()) {
        const QString name = info.value(key).display_name;
        if (!hidden.contains(name))
            names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// For a scatter plot with "Speed" on the X axis, "RPM" on the Y axis and "Speed" again as heat,
// the result is "Speed", "RPM". A preset "*" is passed on as it stands, so the caller has to
// expand it.
QStringList gauge_channel_list(const QString &type_key, const ConfigMap &gauge_config)
{
    const auto row = find_row(type_key);
    if (!row)
        return {};
    QStringList channels;
    // Accepts only real, non-empty strings and converts nothing, so a null or a number in a
    // damaged configuration is skipped. The search through the list keeps the first place of a
    // repeated name.
    auto add = [&channels](const QVariant &name) {
        if (name.typeId() == QMetaType::QString && !name.toString().isEmpty() && !channels.contains(name.toString()))
            channels << name.toString();
    };
    for (const QString &key : row->user_channel_keys) {
        const auto section = as_config_map(gauge_config.value(key));
        if (!section)
            continue;
        const QVariant entry = section->value(QStringLiteral("channel"));
        // Multi-channel sections hold a list and single ones a bare name; both end in the same
        // check. An absent entry is an invalid QVariant and is dropped there.
        if (const auto list = as_config_list(entry)) {
            for (const QVariant &name : list->items())
                add(name);
        } else {
            add(entry);
        }
    }
    for (const QString &name : row->preset_channels)
        add(name);
    return channels;
}

// Builds a factory and calls it at once, so the IMU view gets the same placeholder and
// missing-engine handling as the kinds in the table.
BaseGauge *imu_gauge_create(QQmlEngine *engine)
{
    return qml_gauge(GAUGE_KINDS_MODULE, QStringLiteral("IMUGauge"), QStringLiteral("IMU"))(engine);
}

BaseGauge *create_qml_gauge(QQmlEngine *engine, const QString &module, const QString &type,
                            const QVariantMap &properties, QString *error)
{
    QObject *object = create_qml_object(engine, module, type, properties, error);
    if (auto *gauge = qobject_cast<BaseGauge *>(object))
        return gauge;
    // The reason is written here only if an object was made but has the wrong type. Otherwise
    // create_qml_object has already filled it in, and overwriting it would lose the QML error.
    if (object && error)
        *error = QStringLiteral("%1 is no gauge").arg(type);
    delete object;
    return nullptr;
}

} // namespace brimla
