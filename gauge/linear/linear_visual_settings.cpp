#include "gauge/linear/linear_visual_settings.h"

#include "gauge/base/setting_readers.h"

namespace brimla::linear {

namespace {

using namespace setting_readers;
using S = LinearVisualSettings;

// Bounds of what a shared preset may ask for: fractions of an element stay within a few
// element sizes, so no setting makes the gauge draw (or allocate) something enormous.
constexpr double PCT_LIMIT = 2;
// An image text holds at most the image cap of gauge_images as base64 (checked again when
// decoded); a font name is a path.
constexpr qsizetype MAX_IMAGE_TEXT = (8 * 1024 * 1024 / 3 + 2) * 4;
constexpr qsizetype MAX_PATH_TEXT = 4096;

const QStringList DIRECTIONS{QStringLiteral("left-to-right"), QStringLiteral("right-to-left"),
                             QStringLiteral("bottom-to-top"), QStringLiteral("top-to-bottom")};

// A short text out of `choices`, refused with the choices listed bare.
SettingKey<S> listed_choice_key(QString S::*field, const QStringList &choices, unsigned dirty)
{
    return choice_key(field, choices, 64, QStringLiteral("not one of %1").arg(choices.join(QLatin1String(", "))),
                      dirty);
}

const SettingKeys<S> &keys()
{
    static const SettingKeys<S> table{
        {"needle_encoded_image", text_key(&S::needle_encoded_image, MAX_IMAGE_TEXT, DirtyImages)},
        {"background_encoded_image", text_key(&S::background_encoded_image, MAX_IMAGE_TEXT, DirtyImages)},
        {"mask_encoded_image", text_key(&S::mask_encoded_image, MAX_IMAGE_TEXT, DirtyImages)},
        {"show_needle", bool_key(&S::show_needle, DirtyNeedle)},
        {"show_sweep_line_drawing", bool_key(&S::show_sweep_line_drawing, DirtySweep)},
        {"show_central_value_label", bool_key(&S::show_central_value_label, DirtyTexts)},
        {"show_central_channel_name", bool_key(&S::show_central_channel_name, DirtyTexts)},
        {"show_central_channel_unit", bool_key(&S::show_central_channel_unit, DirtyTexts)},
        {"show_label_markers", bool_key(&S::show_label_markers, DirtyScale)},
        {"show_major_ticks", bool_key(&S::show_major_ticks, DirtyScale)},
        {"show_minor_ticks", bool_key(&S::show_minor_ticks, DirtyScale)},
        {"show_channel_name", bool_key(&S::show_channel_name, DirtyNone)},
        {"show_channel_unit", bool_key(&S::show_channel_unit, DirtyNone)},
        {"channel_alert_element",
         listed_choice_key(&S::channel_alert_element,
                           {QStringLiteral("background"), QStringLiteral("needle"), QStringLiteral("sweep")},
                           DirtyBackground | DirtyNeedle | DirtySweep)},
        {"orientation", listed_choice_key(&S::orientation, {QStringLiteral("horizontal"), QStringLiteral("vertical")},
                                          DirtyLayout | DirtyScale | DirtyTexts)},
        {"movement_direction",
         listed_choice_key(&S::movement_direction, DIRECTIONS, DirtyScale | DirtySweep | DirtyNeedle)},
        {"channel_value_multiplier", multiplier_key(&S::channel_value_multiplier, DirtyScale | DirtyTexts)},
        {"major_ticks_value_interval", number_key(&S::major_ticks_value_interval, -1e300, 1e300, DirtyScale)},
        {"label_markers_font_name",
         text_key(&S::label_markers_font_name, MAX_PATH_TEXT, DirtyFont | DirtyScale | DirtyTexts)},
        {QStringLiteral("sweep_line_properties"),
         SettingKey<S>{DirtySweep,
             [](S &s, const QVariant &v, Reason r) {
                 SweepLineProperties &p = s.sweep_line_properties;
                 return read_sweep_line(v, QStringLiteral("not [colour, colour, glow, thickness, offset]"), PCT_LIMIT,
                                        {&p.primary_color, &p.secondary_color, &p.glow, &p.thickness_pct,
                                         &p.offset_pct},
                                        r);
             },
             [](const S &s) {
                 const SweepLineProperties &p = s.sweep_line_properties;
                 return QVariant(QVariantList{color_variant(p.primary_color), color_variant(p.secondary_color), p.glow,
                                              p.thickness_pct, p.offset_pct});
             }}},
        {"minor_ticks_count", whole_key(&S::minor_ticks_count, 0, 50, DirtyScale)},
        {"gauge_grouping_layout", grid_layout_key(&S::gauge_grouping_layout, 4, DirtyLayout)},
        {"major_ticks_offset_pct", number_key(&S::major_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyScale)},
        {"major_ticks_length_pct", number_key(&S::major_ticks_length_pct, 0, PCT_LIMIT, DirtyScale)},
        {"major_ticks_thickness_pct", number_key(&S::major_ticks_thickness_pct, 0, PCT_LIMIT, DirtyScale)},
        {"minor_ticks_offset_pct", number_key(&S::minor_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyScale)},
        {"minor_ticks_length_pct", number_key(&S::minor_ticks_length_pct, 0, PCT_LIMIT, DirtyScale)},
        {"minor_ticks_thickness_pct", number_key(&S::minor_ticks_thickness_pct, 0, PCT_LIMIT, DirtyScale)},
        {"needle_size_pct", numbers_key(&S::needle_size_pct, 2, 0, PCT_LIMIT, DirtyNeedle)},
        {"needle_offset_pct", number_key(&S::needle_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyNeedle)},
        {"central_markers_font_size_pct", numbers_key(&S::central_markers_font_size_pct, 2, 0, 1, DirtyTexts)},
        {"label_markers_offset_pct", number_key(&S::label_markers_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyScale)},
        {"label_markers_font_size_pct", number_key(&S::label_markers_font_size_pct, 0, 1, DirtyScale)},
        {"central_markers_offsets_pct",
         offset_pair_key(&S::central_markers_offsets_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTexts)},
        {"background_color", color_key(&S::background_color, DirtyBackground)},
        {"label_markers_color", color_key(&S::label_markers_color, DirtyScale)},
        {"major_ticks_color", color_key(&S::major_ticks_color, DirtyScale)},
        {"minor_ticks_color", color_key(&S::minor_ticks_color, DirtyScale)},
        {"needle_color", color_key(&S::needle_color, DirtyNeedle)},
        {"central_markers_color", color_pair_key(&S::central_markers_color, DirtyTexts)},
    };
    return table;
}

} // namespace

const QStringList &visual_setting_keys()
{
    static const QStringList order{
        "needle_encoded_image", "background_encoded_image", "mask_encoded_image", "show_needle",
        "show_sweep_line_drawing", "show_central_value_label", "show_central_channel_name",
        "show_central_channel_unit", "show_label_markers", "show_major_ticks", "show_minor_ticks",
        "show_channel_name", "show_channel_unit", "channel_alert_element", "orientation", "movement_direction",
        "channel_value_multiplier", "major_ticks_value_interval", "label_markers_font_name",
        "sweep_line_properties", "minor_ticks_count", "gauge_grouping_layout", "major_ticks_offset_pct",
        "major_ticks_length_pct", "major_ticks_thickness_pct", "minor_ticks_offset_pct", "minor_ticks_length_pct",
        "minor_ticks_thickness_pct", "needle_size_pct", "needle_offset_pct", "central_markers_font_size_pct",
        "label_markers_offset_pct", "label_markers_font_size_pct", "central_markers_offsets_pct",
        "background_color", "label_markers_color", "major_ticks_color", "minor_ticks_color", "needle_color",
        "central_markers_color"};
    return order;
}

bool is_image_key(const QString &key)
{
    return key == QLatin1String("needle_encoded_image") || key == QLatin1String("background_encoded_image") ||
           key == QLatin1String("mask_encoded_image");
}

unsigned dirty_of(const QString &key) { return setting_dirty(keys(), key, DirtyNone); }

unsigned difference(const LinearVisualSettings &a, const LinearVisualSettings &b)
{
    if (a == b)
        return DirtyNone;
    unsigned dirty = DirtyNone;
    for (auto it = keys().cbegin(); it != keys().cend(); ++it)
        if (it->read(a) != it->read(b))
            dirty |= it->dirty;
    return dirty;
}

bool apply_visual_setting(LinearVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    return apply_setting(keys(), settings, key, value, reason);
}

QVariant visual_setting(const LinearVisualSettings &settings, const QString &key)
{
    return setting_value(keys(), settings, key);
}

ConfigMap legacy_visual_settings(const Rgba &legacy_sweep_active_color)
{
    const QVariantList white{1.0, 1.0, 1.0, 1.0};
    const QVariantMap m{
        {"needle_encoded_image", QString()},
        {"background_encoded_image", QString()},
        {"mask_encoded_image", QString()},
        {"show_needle", false},
        {"show_sweep_line_drawing", true},
        {"show_central_value_label", true},
        {"show_central_channel_name", false},
        {"show_central_channel_unit", false},
        {"show_label_markers", false},
        {"show_major_ticks", false},
        {"show_minor_ticks", false},
        {"show_channel_name", true},
        {"show_channel_unit", true},
        {"channel_alert_element", "background"},
        {"orientation", "horizontal"},
        {"movement_direction", "left-to-right"},
        {"channel_value_multiplier", 1},
        {"major_ticks_value_interval", 25},
        {"label_markers_font_name", DEFAULT_FONT},
        {"sweep_line_properties", QVariantList{QVariantList{1.0, 1.0, 1.0, 0.0}, color_variant(legacy_sweep_active_color),
                                               false, 1.0, 0.0}},
        {"minor_ticks_count", 4},
        {"gauge_grouping_layout", QVariantList{1, 4}},
        {"major_ticks_offset_pct", 0.18},
        {"major_ticks_length_pct", 0.22},
        {"major_ticks_thickness_pct", 0.05},
        {"minor_ticks_offset_pct", 0.22},
        {"minor_ticks_length_pct", 0.18},
        {"minor_ticks_thickness_pct", 0.02},
        {"needle_size_pct", QVariantList{0.19, 0.17}},
        {"needle_offset_pct", 0.63},
        {"central_markers_font_size_pct", QVariantList{0.5, 0.1}},
        {"label_markers_offset_pct", 0},
        {"label_markers_font_size_pct", 0.14},
        {"central_markers_offsets_pct", QVariantList{QVariantList{0.0, 0.5}, QVariantList{0.0, 1.0}}},
        {"background_color", QVariantList{0, 0, 0, 0}},
        {"label_markers_color", white},
        {"major_ticks_color", white},
        {"minor_ticks_color", white},
        {"needle_color", QVariantList{0, 0, 0, 1}},
        {"central_markers_color", QVariantList{white, white}},
    };
    return ordered_settings(visual_setting_keys(), m); // keys in the table's order
}

} // namespace brimla::linear
