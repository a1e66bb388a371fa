#include "gauge/analog/analog_visual_settings.h"

#include "gauge/base/setting_readers.h"

namespace brimla::analog {

namespace {

using namespace setting_readers;
using S = AnalogVisualSettings;

// Reasonable bounds of what a shared preset may ask for: fractions of D stay within a few
// diameters, so no setting can make the gauge draw (or allocate) something enormous.
constexpr double ANGLE_LIMIT = 3600;
constexpr double PCT_LIMIT = 2;

constexpr unsigned DIAL = DirtyBackground | DirtyTicks | DirtyLabels | DirtySweep | DirtyNeedles;

const SettingKeys<S> &keys()
{
    static const SettingKeys<S> table{
        {"angle_start", number_key(&S::angle_start, -ANGLE_LIMIT, ANGLE_LIMIT, DIAL)},
        {"angle_end", number_key(&S::angle_end, -ANGLE_LIMIT, ANGLE_LIMIT, DIAL)},
        {"extra_angle", number_key(&S::extra_angle, -ANGLE_LIMIT, ANGLE_LIMIT, DirtyBackground)},
        {"major_ticks_value_interval",
         number_key(&S::major_ticks_value_interval, -1e300, 1e300, DirtyTicks | DirtyLabels | DirtyNeedles)},
        {"minor_ticks_count", whole_key(&S::minor_ticks_count, 0, 100, DirtyTicks)},
        {"background_color", color_key(&S::background_color, DirtyBackground)},
        {"label_markers_color", color_key(&S::label_markers_color, DirtyLabels)},
        {"major_ticks_color", color_key(&S::major_ticks_color, DirtyTicks)},
        {"minor_ticks_color", color_key(&S::minor_ticks_color, DirtyTicks)},
        {"needle_color", color_key(&S::needle_color, DirtyNeedles)},
        {"needle_encoded_image", text_key(&S::needle_encoded_image, DirtyNeedleImage | DirtyNeedles)},
        {"value_markers_encoded_font", text_key(&S::value_markers_encoded_font, DirtyFont)},
        {"background_encoded_image", text_key(&S::background_encoded_image, DirtyBackgroundImage | DirtyBackground)},
        {QStringLiteral("assets_md5_hash"),
         SettingKey<S>{DirtyFont,
             [](S &s, const QVariant &v, Reason r) {
                 const auto map = as_config_map(v);
                 if (!map)
                     return refuse(r, QStringLiteral("not a map"));
                 QVariantMap hashes = s.assets_md5_hash;
                 for (const QString &name : {QStringLiteral("background"), QStringLiteral("needle"),
                                             QStringLiteral("mask"), QStringLiteral("font")}) {
                     if (!map->contains(name))
                         continue;
                     const QVariant entry = map->value(name);
                     if (entry.typeId() != QMetaType::QString || entry.toString().size() > 64)
                         return refuse(r, QStringLiteral("%1 is not a digest text").arg(name));
                     hashes.insert(name, entry.toString());
                 }
                 s.assets_md5_hash = hashes;
                 return true;
             },
             [](const S &s) { return QVariant(s.assets_md5_hash); }}},
        {"label_markers_offset_pct", number_key(&S::label_markers_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyLabels)},
        {"label_markers_font_size_pct", number_key(&S::label_markers_font_size_pct, 0, 1, DirtyLabels)},
        {"major_ticks_offset_pct", number_key(&S::major_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks)},
        {"major_ticks_height_pct", number_key(&S::major_ticks_height_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks)},
        {"major_ticks_width_pct", number_key(&S::major_ticks_width_pct, 0, PCT_LIMIT, DirtyTicks)},
        {"minor_ticks_offset_pct", number_key(&S::minor_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks)},
        {"minor_ticks_height_pct", number_key(&S::minor_ticks_height_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks)},
        {"minor_ticks_width_pct", number_key(&S::minor_ticks_width_pct, 0, PCT_LIMIT, DirtyTicks)},
        {"needle_size_pct", numbers_key(&S::needle_size_pct, 2, 0, PCT_LIMIT, DirtyNeedles | DirtyNeedleImage)},
        {"needle_offset_pct", number_key(&S::needle_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyNeedles)},
        {"show_label_markers", bool_key(&S::show_label_markers, DirtyLabels | DirtyNeedles | DirtySweep)},
        {"show_major_ticks", bool_key(&S::show_major_ticks, DirtyTicks | DirtyNeedles | DirtySweep)},
        {"show_minor_ticks", bool_key(&S::show_minor_ticks, DirtyTicks)},
        {"channel_value_multiplier", multiplier_key(&S::channel_value_multiplier, DirtyLabels | DirtyTexts)},
        {"show_central_value_label", bool_key(&S::show_central_value_label, DirtyTexts)},
        {"show_central_channel_name", bool_key(&S::show_central_channel_name, DirtyTexts)},
        {"show_central_channel_unit", bool_key(&S::show_central_channel_unit, DirtyTexts)},
        {"central_markers_color", color_pair_key(&S::central_markers_color, DirtyTexts)},
        {"central_markers_offsets_pct",
         offset_pair_key(&S::central_markers_offsets_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTexts)},
        {"central_markers_font_size_pct", numbers_key(&S::central_markers_font_size_pct, 2, 0, 1, DirtyTexts)},
        {"show_needle", bool_key(&S::show_needle, DirtyNeedles)},
        {"show_sweep_line_drawing", bool_key(&S::show_sweep_line_drawing, DirtySweep)},
        {QStringLiteral("sweep_line_properties"),
         SettingKey<S>{DirtySweep,
             [](S &s, const QVariant &v, Reason r) {
                 SweepLineProperties &p = s.sweep_line_properties;
                 return read_sweep_line(v, QStringLiteral("not [colour, colour, glow, width, offset]"), PCT_LIMIT,
                                        {&p.track_color, &p.active_color, &p.glow, &p.width_pct, &p.offset_pct}, r);
             },
             [](const S &s) {
                 const SweepLineProperties &p = s.sweep_line_properties;
                 return QVariant(QVariantList{color_variant(p.track_color), color_variant(p.active_color), p.glow,
                                              p.width_pct, p.offset_pct});
             }}},
        {"channel_alert_element",
         choice_key(&S::channel_alert_element,
                    {QStringLiteral("background"), QStringLiteral("needle"), QStringLiteral("sweep")}, ANY_LENGTH,
                    QStringLiteral("not \"background\", \"needle\" or \"sweep\""),
                    DirtyBackground | DirtyNeedles | DirtySweep)},
    };
    return table;
}

} // namespace

const QStringList &visual_setting_keys()
{
    static const QStringList order{
        "angle_start", "angle_end", "extra_angle", "major_ticks_value_interval", "minor_ticks_count",
        "background_color", "label_markers_color", "major_ticks_color", "minor_ticks_color", "needle_color",
        "needle_encoded_image", "value_markers_encoded_font", "background_encoded_image", "assets_md5_hash",
        "label_markers_offset_pct", "label_markers_font_size_pct", "major_ticks_offset_pct",
        "major_ticks_height_pct", "major_ticks_width_pct", "minor_ticks_offset_pct", "minor_ticks_height_pct",
        "minor_ticks_width_pct", "needle_size_pct", "needle_offset_pct", "show_label_markers", "show_major_ticks",
        "show_minor_ticks", "channel_value_multiplier", "show_central_value_label", "show_central_channel_name",
        "show_central_channel_unit", "central_markers_color", "central_markers_offsets_pct",
        "central_markers_font_size_pct", "show_needle", "show_sweep_line_drawing", "sweep_line_properties",
        "channel_alert_element"};
    return order;
}

unsigned dirty_of(const QString &key) { return setting_dirty(keys(), key, DirtyNone); }

bool apply_visual_setting(AnalogVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    return apply_setting(keys(), settings, key, value, reason);
}

QVariant visual_setting(const AnalogVisualSettings &settings, const QString &key)
{
    return setting_value(keys(), settings, key);
}

ConfigMap legacy_visual_settings(int laps, double min, double max)
{
    const bool many = laps > 1;
    const QVariantList white{1.0, 1.0, 1.0, 1.0};
    QVariantMap m{
        {"angle_start", -180},
        {"angle_end", 90},
        {"extra_angle", 0.0},
        {"major_ticks_value_interval", max - min},
        {"minor_ticks_count", 0},
        {"background_color", QVariantList{0, 0, 0, 0}},
        {"label_markers_color", QVariantList{0, 0, 0, 1}},
        {"major_ticks_color", QVariantList{1, 0, 0, 0}},
        {"minor_ticks_color", QVariantList{0, 0, 0, 1}},
        {"needle_color", QVariantList{1, 0, 0, 1}},
        {"needle_encoded_image", QString()},
        {"value_markers_encoded_font", QString()},
        {"background_encoded_image", QString()},
        {"assets_md5_hash",
         QVariantMap{{"background", QString()}, {"needle", QString()}, {"mask", QString()}, {"font", QString()}}},
        {"label_markers_offset_pct", 0.15},
        {"label_markers_font_size_pct", 0.07},
        {"major_ticks_offset_pct", 0.0},
        {"major_ticks_height_pct", 0.1},
        {"major_ticks_width_pct", 0.06},
        {"minor_ticks_offset_pct", 0},
        {"minor_ticks_height_pct", 0.06},
        {"minor_ticks_width_pct", 0.01},
        {"needle_size_pct", QVariantList{0.1, 0.514}},
        {"needle_offset_pct", -0.1},
        {"show_label_markers", false},
        {"show_major_ticks", false},
        {"show_minor_ticks", false},
        {"channel_value_multiplier", 1},
        {"show_central_value_label", true},
        {"show_central_channel_name", true},
        {"show_central_channel_unit", false},
        {"central_markers_color", QVariantList{white, white}},
        {"central_markers_offsets_pct", many ? QVariantList{QVariantList{0.75, 0.2}, QVariantList{0.5, 0.5}}
                                             : QVariantList{QVariantList{0.5, 0.5}, QVariantList{0.5, 0.25}}},
        {"central_markers_font_size_pct", many ? QVariantList{0.12, 0.07} : QVariantList{0.2, 0.08}},
        {"show_needle", false},
        {"show_sweep_line_drawing", true},
        {"sweep_line_properties", QVariantList{QVariantList{0.0, 0.0, 0.0, 0.5}, QVariantList{1.0, 0.0, 0.0, 1.0},
                                               false, qMin(0.35, 0.13 * laps), 0.0}},
        {"channel_alert_element", "sweep"},
    };
    return ordered_settings(visual_setting_keys(), m); // keys in the table's order
}

} // namespace brimla::analog
