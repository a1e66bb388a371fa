#pragma once

#include "core/data/channel_meta.h"
#include "core/util/config_map.h"

#include <QList>
#include <QString>

#include <optional>

// The gauge configuration map: one nested map per gauge whose sections are named after the tab
// titles of the gauge editor, each tab editing exactly its own section. The host, its gauge and
// the dashboard page hold the same map object; the editor edits a deep copy, which replaces the
// live map only on SAVE.
//
//   "Gauge Type"       {"gauge": type key of the registry}
//   "Channel"          {"channel": a name or a list of names, "overrides": {name: override map}}
//   "X Axis", "Y Axis" as "Channel" with one name
//   "Heat"             as "Channel" with one name, or "channel" null once the user cleared it
//   "Settings"         the kind's own ("visual_settings", "bitmap", "overview", "video", ...)
//   "Text Values"      {"comparison_rules": [{"comparator": "=", "key": text, "value": text}]}
//   "Track"            {"track_id": id, "last_center": [latitude, longitude]}
//   "Splitter height"  a number, not a map: the grouped page's row height
//
// Override map: "min_value", "max_value" (numbers), "precision" (0 to 6), "autoselect_color"
// (boolean), "base_color" ([r, g, b, a], white by default).
//
// The readers below never throw: a missing level, or a value of the wrong kind (a stored page
// from another version, a damaged preferences file), reads as nothing.
namespace brimla::gauge_config_map {

inline const QString GAUGE_TYPE = QStringLiteral("Gauge Type");
inline const QString GAUGE = QStringLiteral("gauge");
inline const QString CHANNEL_SECTION = QStringLiteral("Channel");
inline const QString CHANNEL = QStringLiteral("channel");
inline const QString OVERRIDES = QStringLiteral("overrides");
inline const QString SETTINGS = QStringLiteral("Settings");
inline const QString VISUAL_SETTINGS = QStringLiteral("visual_settings");
inline const QString TEXT_VALUES = QStringLiteral("Text Values");
inline const QString COMPARISON_RULES = QStringLiteral("comparison_rules");
inline const QString TRACK = QStringLiteral("Track");
inline const QString SPLITTER_HEIGHT = QStringLiteral("Splitter height");

inline const QString MIN_VALUE = QStringLiteral("min_value");
inline const QString MAX_VALUE = QStringLiteral("max_value");
inline const QString PRECISION = QStringLiteral("precision");
inline const QString AUTOSELECT_COLOR = QStringLiteral("autoselect_color");
inline const QString BASE_COLOR = QStringLiteral("base_color");

// "Gauge Type" / "gauge" as a non-empty text, else nothing.
std::optional<QString> gauge_type(const ConfigMap &config);
// Sets "Gauge Type" / "gauge", creating the section when missing.
void set_gauge_type(ConfigMap &config, const QString &type_key);
// "Settings" / "visual_settings" when it is a map, else nothing.
std::optional<ConfigMap> visual_settings(const ConfigMap &config);

// "Splitter height" as a whole number: any number (a whole one, one with a fraction, rounded)
// and a text holding one are accepted; anything else, and a value that is not finite, reads as
// nothing. Every reader of the map takes it through here.
std::optional<int> splitter_height(const ConfigMap &config);
void set_splitter_height(ConfigMap &config, int height);

// The single channel name of a section's "channel": a text as it is, nothing for anything else
// (a list, a null, a missing entry).
std::optional<QString> single_channel(const ConfigMap &section);
// The channel names of a section's "channel": a list's texts, a single name as a list of one.
QStringList channel_names(const ConfigMap &section);
// The override map of a channel in a section, when there is one.
std::optional<ConfigMap> channel_overrides(const ConfigMap &section, const QString &channel);

// What the editor's get_channel_meta_fn answers: the channel named by "Channel" / "channel",
// looked up in `available` (the last record of that name counts), as a copy whose min, max and
// precision are the channel's override values when the section holds them. Nothing when the
// list is empty, no single channel is chosen or no record has its name.
std::optional<ChannelMeta> channel_meta_with_overrides(const ConfigMap &config, const QList<ChannelMeta> &available);

} // namespace brimla::gauge_config_map
