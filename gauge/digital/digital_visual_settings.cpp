#include "gauge/digital/digital_visual_settings.h"

#include "gauge/base/setting_readers.h"

namespace brimla::digital {

namespace {

using namespace setting_readers;
using S = DigitalVisualSettings;

// Bounds of what a shared preset may ask for: radii and strokes stay within a couple of
// element sizes and fonts within one element height, so no setting makes the gauge draw (or
// allocate) something enormous; the grid has at most 4 x 4 cells.
constexpr double PCT_LIMIT = 2;
constexpr int MAX_GRID_SIDE = 4;

const QStringList POSITIONS{QStringLiteral("top"), QStringLiteral("bottom")};
const QStringList ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("outline"),
                                 QStringLiteral("channel_value")};

const SettingKeys<S> &keys()
{
    static const SettingKeys<S> table{
        {"corner_radius_pct", number_key(&S::corner_radius_pct, 0, PCT_LIMIT)},
        {"outline_thickness_pct", number_key(&S::outline_thickness_pct, 0, PCT_LIMIT)},
        {"background_color", color_key(&S::background_color)},
        {"outline_color", color_key(&S::outline_color)},
        {"channel_alert_element", choice_key(&S::channel_alert_element, ALERT_ELEMENTS)},
        {"channel_name_position", choice_key(&S::channel_name_position, POSITIONS)},
        {"channel_unit_position", choice_key(&S::channel_unit_position, POSITIONS)},
        {QStringLiteral("channel_labels_colors"),
         SettingKey<S>{0,
             [](S &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 3)
                     return refuse(r, QStringLiteral("not three colours"));
                 QList<Rgba> colors(3);
                 for (int i = 0; i < 3; ++i)
                     if (!read_color(items[i], colors[i], r))
                         return false;
                 s.channel_labels_colors = colors;
                 return true;
             },
             [](const S &s) {
                 QVariantList list;
                 for (const Rgba &c : s.channel_labels_colors)
                     list << color_variant(c);
                 return QVariant(list);
             }}},
        {"background_encoded_image", text_key(&S::background_encoded_image)},
        {QStringLiteral("assets_md5_hash"),
         SettingKey<S>{0,
             [](S &s, const QVariant &v, Reason r) {
                 // Carried along unread: texts of digest size under a few names.
                 const auto map = as_config_map(v);
                 if (!map)
                     return refuse(r, QStringLiteral("not a map"));
                 if (map->size() > 8)
                     return refuse(r, QStringLiteral("more than 8 entries"));
                 QVariantMap hashes;
                 for (const QString &name : map->keys()) {
                     const QVariant entry = map->value(name);
                     if (name.size() > 32 || entry.typeId() != QMetaType::QString || entry.toString().size() > 64)
                         return refuse(r, QStringLiteral("%1 is not a digest text").arg(name.left(32)));
                     hashes.insert(name, entry.toString());
                 }
                 s.assets_md5_hash = hashes;
                 return true;
             },
             [](const S &s) { return QVariant(s.assets_md5_hash); }}},
        {"show_channel_name", bool_key(&S::show_channel_name)},
        {"show_channel_unit", bool_key(&S::show_channel_unit)},
        {"show_outline", bool_key(&S::show_outline)},
        {"channel_labels_font_size_pct", numbers_key(&S::channel_labels_font_size_pct, 3, 0, 1)},
        {"gauge_grouping_layout", grid_layout_key(&S::gauge_grouping_layout, MAX_GRID_SIDE)},
    };
    return table;
}

} // namespace

const QStringList &visual_setting_keys()
{
    static const QStringList order{"corner_radius_pct",
                                   "outline_thickness_pct",
                                   "background_color",
                                   "outline_color",
                                   "channel_alert_element",
                                   "channel_name_position",
                                   "channel_unit_position",
                                   "channel_labels_colors",
                                   "background_encoded_image",
                                   "assets_md5_hash",
                                   "show_channel_name",
                                   "show_channel_unit",
                                   "show_outline",
                                   "channel_labels_font_size_pct",
                                   "gauge_grouping_layout"};
    return order;
}

bool is_visual_setting_key(const QString &key) { return keys().contains(key); }

bool apply_visual_setting(DigitalVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    return apply_setting(keys(), settings, key, value, reason);
}

QVariant visual_setting(const DigitalVisualSettings &settings, const QString &key)
{
    return setting_value(keys(), settings, key);
}

ConfigMap legacy_visual_settings(const Rgba &background_color)
{
    const QVariantList black{0.0, 0.0, 0.0, 1.0};
    const QVariantMap m{
        {"corner_radius_pct", 0.5},
        {"outline_thickness_pct", 0.05},
        {"background_color", color_variant(background_color)},
        {"outline_color", QVariantList{0, 0, 1, 1}},
        {"channel_alert_element", "background"},
        {"channel_name_position", "bottom"},
        {"channel_unit_position", "top"},
        {"channel_labels_colors", QVariantList{black, black, black}},
        {"background_encoded_image", QString()},
        {"assets_md5_hash", QVariantMap{{"background", QString()}}},
        {"show_channel_name", true},
        {"show_channel_unit", false},
        {"show_outline", false},
        {"channel_labels_font_size_pct", QVariantList{0.5, 0.25, 0.0}},
        {"gauge_grouping_layout", QVariantList{1, 4}},
    };
    return ordered_settings(visual_setting_keys(), m);
}

} // namespace brimla::digital
