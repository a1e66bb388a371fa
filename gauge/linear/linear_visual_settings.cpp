/*
 * Describes the linear gauge's visual settings in one table and answers questions about them from
 * it. A row ties a key to the rule its values must meet, to the member of LinearVisualSettings
 * that holds it, and to the Dirty flags of the parts a change touches. Setting, reading, comparing
 * and listing all go through that table, so a new setting starts as a new row.
 * legacy_visual_settings is written by hand beside it and builds a complete set of values under
 * the same keys, put into the table's order.
 */
#include "gauge/linear/linear_visual_settings.h"

#include "gauge/base/setting_readers.h"
#include "gauge/base/visual_settings_check.h"

namespace brimla::linear {

namespace {

using namespace setting_readers;
using namespace visual_settings_check;
using S = LinearVisualSettings;

// Bounds of what a shared preset may ask for: fractions of an element stay within a few
// element sizes, so no setting makes the gauge draw (or allocate) something enormous.
constexpr double PCT_LIMIT = 2;
// A font name is a path.
constexpr qsizetype MAX_PATH_TEXT = 4096;

// table() reads this list while building its rows, so its first call has to come after the statics
// of this file are initialised.
const QStringList DIRECTIONS{QStringLiteral("left-to-right"), QStringLiteral("right-to-left"),
                             QStringLiteral("bottom-to-top"), QStringLiteral("top-to-bottom")};

// A short text out of `choices`, refused with the choices listed bare.
Rule listed_choice(const QStringList &choices)
{
    // The refusal for an orientation reads "not one of horizontal, vertical".
    return Rule::choice(choices, 64, QStringLiteral("not one of %1").arg(choices.join(QLatin1String(", "))));
}

// Built on the first call and shared from then on; as a function-local static its construction is
// guarded when several threads arrive at once. The references handed out by visual_settings_schema
// and visual_setting_keys rest on this one object.
const Table<S> &table()
{
    // The flags in a row must name each part that depends on the setting, since difference reports
    // nothing else. Orientation therefore marks layout, scale and texts, and a font marks the
    // scale and the texts besides the font itself. show_channel_name and show_channel_unit carry
    // DirtyNone. Offsets may be negative, while lengths, thicknesses and sizes start at 0. The
    // sweep line row spreads one list value over five members of SweepLineProperties, in the order
    // colour, colour, glow, thickness, offset. The last row spells out its setter and getter
    // because it merges into a map instead of replacing a member.
    static const Table<S> t{
        key("needle_encoded_image", Rule::encoded_image(), &S::needle_encoded_image, DirtyImages),
        key("background_encoded_image", Rule::encoded_image(), &S::background_encoded_image, DirtyImages),
        key("mask_encoded_image", Rule::encoded_image(), &S::mask_encoded_image, DirtyImages),
        key("show_needle", Rule::boolean(), &S::show_needle, DirtyNeedle),
        key("show_sweep_line_drawing", Rule::boolean(), &S::show_sweep_line_drawing, DirtySweep),
        key("show_central_value_label", Rule::boolean(), &S::show_central_value_label, DirtyTexts),
        key("show_central_channel_name", Rule::boolean(), &S::show_central_channel_name, DirtyTexts),
        key("show_central_channel_unit", Rule::boolean(), &S::show_central_channel_unit, DirtyTexts),
        key("show_label_markers", Rule::boolean(), &S::show_label_markers, DirtyScale),
        key("show_major_ticks", Rule::boolean(), &S::show_major_ticks, DirtyScale),
        key("show_minor_ticks", Rule::boolean(), &S::show_minor_ticks, DirtyScale),
        key("show_channel_name", Rule::boolean(), &S::show_channel_name, DirtyNone),
        key("show_channel_unit", Rule::boolean(), &S::show_channel_unit, DirtyNone),
        key("channel_alert_element",
            listed_choice({QStringLiteral("background"), QStringLiteral("needle"), QStringLiteral("sweep")}),
            &S::channel_alert_element, DirtyBackground | DirtyNeedle | DirtySweep),
        key("orientation", listed_choice({QStringLiteral("horizontal"), QStringLiteral("vertical")}), &S::orientation,
            DirtyLayout | DirtyScale | DirtyTexts),
        key("movement_direction", listed_choice(DIRECTIONS), &S::movement_direction,
            DirtyScale | DirtySweep | DirtyNeedle),
        key("channel_value_multiplier", Rule::multiplier(), &S::channel_value_multiplier, DirtyScale | DirtyTexts),
        key("major_ticks_value_interval", Rule::number(-1e300, 1e300), &S::major_ticks_value_interval, DirtyScale),
        key("label_markers_font_name", Rule::text(MAX_PATH_TEXT), &S::label_markers_font_name,
            DirtyFont | DirtyScale | DirtyTexts),
        sweep_line_key("sweep_line_properties",
                       Rule::sweep_line(PCT_LIMIT, QStringLiteral("not [colour, colour, glow, thickness, offset]")),
                       &S::sweep_line_properties, &SweepLineProperties::primary_color,
                       &SweepLineProperties::secondary_color, &SweepLineProperties::glow,
                       &SweepLineProperties::thickness_pct, &SweepLineProperties::offset_pct, DirtySweep),
        key("minor_ticks_count", Rule::whole(0, 50), &S::minor_ticks_count, DirtyScale),
        key("gauge_grouping_layout", Rule::grid(4), &S::gauge_grouping_layout, DirtyLayout),
        key("major_ticks_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::major_ticks_offset_pct, DirtyScale),
        key("major_ticks_length_pct", Rule::number(0, PCT_LIMIT), &S::major_ticks_length_pct, DirtyScale),
        key("major_ticks_thickness_pct", Rule::number(0, PCT_LIMIT), &S::major_ticks_thickness_pct, DirtyScale),
        key("minor_ticks_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::minor_ticks_offset_pct, DirtyScale),
        key("minor_ticks_length_pct", Rule::number(0, PCT_LIMIT), &S::minor_ticks_length_pct, DirtyScale),
        key("minor_ticks_thickness_pct", Rule::number(0, PCT_LIMIT), &S::minor_ticks_thickness_pct, DirtyScale),
        key("needle_size_pct", Rule::numbers(2, 0, PCT_LIMIT), &S::needle_size_pct, DirtyNeedle),
        key("needle_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::needle_offset_pct, DirtyNeedle),
        key("central_markers_font_size_pct", Rule::numbers(2, 0, 1), &S::central_markers_font_size_pct, DirtyTexts),
        key("label_markers_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::label_markers_offset_pct, DirtyScale),
        key("label_markers_font_size_pct", Rule::number(0, 1), &S::label_markers_font_size_pct, DirtyScale),
        key("central_markers_offsets_pct", Rule::offsets(-PCT_LIMIT, PCT_LIMIT), &S::central_markers_offsets_pct,
            DirtyTexts),
        key("background_color", Rule::color(), &S::background_color, DirtyBackground),
        key("label_markers_color", Rule::color(), &S::label_markers_color, DirtyScale),
        key("major_ticks_color", Rule::color(), &S::major_ticks_color, DirtyScale),
        key("minor_ticks_color", Rule::color(), &S::minor_ticks_color, DirtyScale),
        key("needle_color", Rule::color(), &S::needle_color, DirtyNeedle),
        key("central_markers_color", Rule::colors(2, QStringLiteral("not a pair of colours")),
            &S::central_markers_color, DirtyTexts),
        key("value_markers_encoded_font", Rule::encoded_font(), &S::value_markers_encoded_font,
            DirtyFont | DirtyScale | DirtyTexts),
        {QStringLiteral("assets_md5_hash"), Rule::digests({QStringLiteral("font")}), DirtyFont | DirtyScale | DirtyTexts,
         [](S &s, const QVariant &v) {
             // Entries are inserted over the ones already there: a name that is not given keeps
             // its digest, and an empty map changes nothing.
             const QVariantMap given = v.toMap();
             for (auto it = given.cbegin(); it != given.cend(); ++it)
                 s.assets_md5_hash.insert(it.key(), it.value());
         },
         [](const S &s) { return QVariant(s.assets_md5_hash); }},
    };
    return t;
}

} // namespace

const visual_settings_check::Schema &visual_settings_schema() { return table().schema(); }

const QStringList &visual_setting_keys() { return table().keys(); }

bool is_image_key(const QString &key)
{
    // Decided by the kind of the row's rule, not by the spelling of the key, so a new row with an
    // image rule is recognised without a change here. An unknown key finds no rule and answers
    // false.
    const visual_settings_check::KeyRule *rule = table().schema().find(key);
    return rule && rule->rule.kind == Kind::EncodedImage;
}

unsigned dirty_of(const QString &key) { return table().dirty(key, DirtyNone); }

unsigned difference(const LinearVisualSettings &a, const LinearVisualSettings &b)
{
    // Equal settings leave early, without a walk over the table.
    if (a == b)
        return DirtyNone;
    unsigned dirty = DirtyNone;
    // Flags of all differing keys add up: a new needle_color and a new orientation together give
    // DirtyNeedle, DirtyLayout, DirtyScale and DirtyTexts. DirtyNone does not prove the settings
    // equal, because two that differ in show_channel_name alone also give it.
    for (const QString &key : table().differing(a, b))
        dirty |= dirty_of(key);
    return dirty;
}

bool apply_visual_setting(LinearVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    // The settings are changed in place through the key's row. The result has to be checked by the
    // caller, as a value can be refused; `reason` is handed on for the explanation.
    return table().apply(settings, key, value, reason);
}

QVariant visual_setting(const LinearVisualSettings &settings, const QString &key)
{
    return table().value(settings, key);
}

// Describes a plain horizontal bar with its value as text. A thickness of 1.0 with offset 0 makes
// sweep_geometry centre the bar at half the height with a half-width of the same size, so it fills
// the element from bottom to top. The given colour goes into the second colour slot; the first is
// fully transparent. Needle, ticks and labels are switched off but still get usable values, so
// turning one on needs no further setting.
ConfigMap legacy_visual_settings(const Rgba &legacy_sweep_active_color)
{
    // Channels run from 0 to 1 with alpha last, which makes the background below transparent and
    // the needle opaque black.
    const QVariantList white{1.0, 1.0, 1.0, 1.0};
    // The fractions fit together: offset plus length is 0.40 for major ticks (0.18 + 0.22) and for
    // minor ones (0.22 + 0.18), so both end at the same height. In an element 200 high the needle
    // is 38 x 34 with its bottom at 126. An interval of 25 puts major ticks on 0, 25, 50, 75 and
    // 100 of a 0 .. 100 scale.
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
        {"value_markers_encoded_font", QString()},
        {"assets_md5_hash", QVariantMap{{"font", QString()}}},
    };
    // A QVariantMap sorts by key, so the order written above is already lost and has to be
    // restored from the table. A key added to the table needs an entry above as well for this set
    // to stay complete.
    return ordered_settings(visual_setting_keys(), m); // keys in the table's order
}

} // namespace brimla::linear
