#pragma once

#include "core/util/config_map.h"
#include "core/util/ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QQmlEngine;
class QQuickItem;

namespace brimla {

class BaseGauge;

// The gauge registry: the one table that turns a gauge type key, as stored under "Gauge Type"
// of a gauge configuration, into how to make the gauge, its editor tabs, the channels it always
// needs and the configuration sections that hold the channels the user chose. A set of free
// functions; the table is built anew at every call and nothing is kept between calls.
//
// Gauges and editor tabs are QML types (C++ items with QML_ELEMENT or QML files), named in the
// table by module and type and made through a QML engine, so that the table can name the kinds
// of later modules (Brimla.GaugeKinds) without linking them. A kind or tab whose type is not
// available (yet) is stood in for by PlaceholderGauge / PlaceholderCustomizationView of
// Brimla.Gauge, which show the kind's name; nothing else changes when the real type lands.
//
// A type key without a row (a page stored by another version, a damaged preferences file) is
// treated like a missing type: every look-up logs "GaugeRegistry: Unknown gauge type '<key>'"
// and answers nothing or an empty list; nothing throws.

// Makes a new gauge of a kind, with no properties set; nullptr when it cannot.
using GaugeFactory = std::function<BaseGauge *(QQmlEngine *engine)>;
// Makes a new, empty editor tab; nullptr when it cannot.
using CustomizationViewBuilder = std::function<QQuickItem *(QQmlEngine *engine)>;

// One editor tab of a kind, after the "Gauge Type" tab.
struct CustomizationBuilder
{
    QString title;          // the tab title, also the configuration section the tab edits
    QString view_class;     // the tab's QML type, e.g. "SingleChannelSelectionView"
    QVariantMap properties; // set when the tab is made: override_color false, allow_deselect true
    CustomizationViewBuilder builder;
};

// One row of the table.
struct GaugeTypeRow
{
    QString type_key;
    QString display_name;
    QString gauge_module; // QML module of the gauge's type
    QString gauge_class;  // QML type of the gauge, e.g. "AnalogGauge"
    GaugeFactory factory;
    QList<CustomizationBuilder> customization_builders;
    QStringList preset_channels;   // "*" stands for every channel of the lap
    QStringList user_channel_keys; // sections whose "channel" holds the user's channels
};

struct GaugeInfo
{
    QString display_name;
    bool operator==(const GaugeInfo &) const = default;
};

inline const QString GAUGE_MODULE = QStringLiteral("Brimla.Gauge");
inline const QString GAUGE_KINDS_MODULE = QStringLiteral("Brimla.GaugeKinds");

// The whole table, newly built, keyed by type key in table order.
OrderedMap<QString, GaugeTypeRow> get_gauge_map();

// A new gauge of the row's kind (the placeholder while the kind's type is not available);
// nullptr for a key without a row or without an engine.
BaseGauge *gauge_factory_create(const QString &type_key, QQmlEngine *engine);
// The row's editor tabs in table order; empty for kinds without tabs.
QList<CustomizationBuilder> gauge_factory_get_config_screen_builders(const QString &type_key);
QStringList gauge_factory_get_preset_channels(const QString &type_key);
QStringList gauge_factory_get_user_channel_keys(const QString &type_key);

// Type key to display name, in table order ("Bargraph" shows as "Linear").
OrderedMap<QString, GaugeInfo> get_gauges_info_from_factory();
// The first type key, in table order, whose display name is the text; nothing when none is.
std::optional<QString> get_gauge_factory_name(const QString &display_name);
// "Digital" for the retired "Tiny Digital", otherwise the key unchanged.
QString migrate_gauge_type(const QString &type_key);

// The display names the "Gauge Type" tab lists: sorted in text order, less `hidden`.
QStringList gauge_type_display_names(const QStringList &hidden = {});
// The channels a gauge of the type needs for a configuration: for each user channel key the
// section's "channel" (a name or a list of names; a missing section or entry adds nothing),
// then the preset channels, duplicates removed, first place kept.
QStringList gauge_channel_list(const QString &type_key, const ConfigMap &gauge_config);

// The IMU view: a constructor beside the factories, without a row (it can be neither chosen
// nor made by type key).
BaseGauge *imu_gauge_create(QQmlEngine *engine);

// Makes `type` of `module` through the engine with the given properties; nullptr (and the
// reason in *error) when the module or the type is not available or it is no BaseGauge.
BaseGauge *create_qml_gauge(QQmlEngine *engine, const QString &module, const QString &type,
                            const QVariantMap &properties = {}, QString *error = nullptr);

} // namespace brimla
