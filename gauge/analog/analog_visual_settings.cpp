/*
 * Ties the flat key/value form of an analog gauge's look to the fields of AnalogVisualSettings.
 * One static table holds a row per key: the rule its value is checked against, the field it fills
 * and the Dirty flags its change raises. The public lookups and the checked write all go through
 * that table, so the schema, the key order, reading and writing stay in step. Writing a value does
 * not redraw anything; dirty_of answers separately what the same key invalidates. The legacy look
 * is built apart from this as a plain map and takes only its key order from the table.
 */
#include "gauge/analog/analog_visual_settings.h"

#include "gauge/base/setting_readers.h"
#include "gauge/base/visual_settings_check.h"

namespace brimla::analog {

namespace {

using namespace setting_readers;
using namespace visual_settings_check;
using S = AnalogVisualSettings;

// Reasonable bounds of what a shared preset may ask for: fractions of D stay within a few
// diameters, so no setting can make the gauge draw (or allocate) something enormous.
constexpr double ANGLE_LIMIT = 3600;
// On a dial of D = 400 pixels a fraction of 2 reaches 800 pixels. Offsets and tick heights may lie
// on either side of zero, tick widths and needle sizes start at 0, and font sizes stop earlier, at
// 1.
constexpr double PCT_LIMIT = 2;

// What a change of either end of the arc invalidates: ticks, labels, sweep and needles are all
// placed along it. The central texts are left out because central_text_origin works from the
// diameter and offsets, not from an angle.
constexpr unsigned DIAL = DirtyBackground | DirtyTicks | DirtyLabels | DirtySweep | DirtyNeedles;

// The digests of the four assets; a map naming only some of them changes only those.
Table<S>::Key digests_key()
{
    // Spelled out instead of made with key(), because a write here has to merge into the held map;
    // plain assignment to the field would drop the digests that the new map does not name. Any
    // write raises DirtyFont alone, whichever digests it carries.
    return {QStringLiteral("assets_md5_hash"),
            Rule::digests({QStringLiteral("background"), QStringLiteral("needle"), QStringLiteral("mask"),
                           QStringLiteral("font")}),
            DirtyFont,
            [](S &s, const QVariant &v) {
                // Held in a local so that both iterators belong to one map; two calls of toMap()
                // would give iterators of two different temporaries.
                const QVariantMap given = v.toMap();
                for (auto it = given.cbegin(); it != given.cend(); ++it)
                    s.assets_md5_hash.insert(it.key(), it.value());
            },
            [](const S &s) { return QVariant(s.assets_md5_hash); }};
}

// Built on the first call and then kept for the life of the program; C++ runs this initialisation
// once even when two threads arrive together. The order of the rows is the order of
// visual_setting_keys(), so moving a row also reorders the legacy map. A new property needs a
// field in the struct, a row here and, if the legacy look shall state it, an entry there.
const Table<S> &table()
{
    // Some flags reach beyond what the key names. scale_top depends on the tick and label switches
    // and on the scale values, and needle_angle holds the value within that top, so
    // show_major_ticks, show_label_markers and major_ticks_value_interval raise DirtyNeedles as
    // well. The multiplier changes only the texts of numbers, never a needle's angle, so it raises
    // labels and texts alone.
    static const Table<S> t{
        key("angle_start", Rule::number(-ANGLE_LIMIT, ANGLE_LIMIT), &S::angle_start, DIAL),
        key("angle_end", Rule::number(-ANGLE_LIMIT, ANGLE_LIMIT), &S::angle_end, DIAL),
        key("extra_angle", Rule::number(-ANGLE_LIMIT, ANGLE_LIMIT), &S::extra_angle, DirtyBackground),
        key("major_ticks_value_interval", Rule::number(-1e300, 1e300), &S::major_ticks_value_interval,
            DirtyTicks | DirtyLabels | DirtyNeedles),
        key("minor_ticks_count", Rule::whole(0, 100), &S::minor_ticks_count, DirtyTicks),
        key("background_color", Rule::color(), &S::background_color, DirtyBackground),
        key("label_markers_color", Rule::color(), &S::label_markers_color, DirtyLabels),
        key("major_ticks_color", Rule::color(), &S::major_ticks_color, DirtyTicks),
        key("minor_ticks_color", Rule::color(), &S::minor_ticks_color, DirtyTicks),
        key("needle_color", Rule::color(), &S::needle_color, DirtyNeedles),
        key("needle_encoded_image", Rule::encoded_image(), &S::needle_encoded_image, DirtyNeedleImage | DirtyNeedles),
        key("value_markers_encoded_font", Rule::encoded_font(), &S::value_markers_encoded_font, DirtyFont),
        key("background_encoded_image", Rule::encoded_image(), &S::background_encoded_image,
            DirtyBackgroundImage | DirtyBackground),
        digests_key(),
        key("label_markers_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::label_markers_offset_pct, DirtyLabels),
        key("label_markers_font_size_pct", Rule::number(0, 1), &S::label_markers_font_size_pct, DirtyLabels),
        key("major_ticks_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::major_ticks_offset_pct, DirtyTicks),
        key("major_ticks_height_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::major_ticks_height_pct, DirtyTicks),
        key("major_ticks_width_pct", Rule::number(0, PCT_LIMIT), &S::major_ticks_width_pct, DirtyTicks),
        key("minor_ticks_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::minor_ticks_offset_pct, DirtyTicks),
        key("minor_ticks_height_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::minor_ticks_height_pct, DirtyTicks),
        key("minor_ticks_width_pct", Rule::number(0, PCT_LIMIT), &S::minor_ticks_width_pct, DirtyTicks),
        key("needle_size_pct", Rule::numbers(2, 0, PCT_LIMIT), &S::needle_size_pct, DirtyNeedles | DirtyNeedleImage),
        key("needle_offset_pct", Rule::number(-PCT_LIMIT, PCT_LIMIT), &S::needle_offset_pct, DirtyNeedles),
        key("show_label_markers", Rule::boolean(), &S::show_label_markers, DirtyLabels | DirtyNeedles | DirtySweep),
        key("show_major_ticks", Rule::boolean(), &S::show_major_ticks, DirtyTicks | DirtyNeedles | DirtySweep),
        key("show_minor_ticks", Rule::boolean(), &S::show_minor_ticks, DirtyTicks),
        key("channel_value_multiplier", Rule::multiplier(), &S::channel_value_multiplier, DirtyLabels | DirtyTexts),
        key("show_central_value_label", Rule::boolean(), &S::show_central_value_label, DirtyTexts),
        key("show_central_channel_name", Rule::boolean(), &S::show_central_channel_name, DirtyTexts),
        key("show_central_channel_unit", Rule::boolean(), &S::show_central_channel_unit, DirtyTexts),
        key("central_markers_color", Rule::colors(2, QStringLiteral("not a pair of colours")),
            &S::central_markers_color, DirtyTexts),
        key("central_markers_offsets_pct", Rule::offsets(-PCT_LIMIT, PCT_LIMIT), &S::central_markers_offsets_pct,
            DirtyTexts),
        key("central_markers_font_size_pct", Rule::numbers(2, 0, 1), &S::central_markers_font_size_pct, DirtyTexts),
        key("show_needle", Rule::boolean(), &S::show_needle, DirtyNeedles),
        key("show_sweep_line_drawing", Rule::boolean(), &S::show_sweep_line_drawing, DirtySweep),
        sweep_line_key("sweep_line_properties",
                       Rule::sweep_line(PCT_LIMIT, QStringLiteral("not [colour, colour, glow, width, offset]")),
                       &S::sweep_line_properties, &SweepLineProperties::track_color,
                       &SweepLineProperties::active_color, &SweepLineProperties::glow, &SweepLineProperties::width_pct,
                       &SweepLineProperties::offset_pct, DirtySweep),
        key("channel_alert_element",
            Rule::choice({QStringLiteral("background"), QStringLiteral("needle"), QStringLiteral("sweep")}, ANY_LENGTH,
                         QStringLiteral("not \"background\", \"needle\" or \"sweep\"")),
            &S::channel_alert_element, DirtyBackground | DirtyNeedles | DirtySweep),
    };
    return t;
}

} // namespace

const visual_settings_check::Schema &visual_settings_schema() { return table().schema(); }

const QStringList &visual_setting_keys() { return table().keys(); }

// The flags are single bits, so the answers for several keys can be joined with |. For
// "angle_start" the result is 1 + 2 + 4 + 8 + 16 = 31; DirtyNone is handed over as the fallback
// for a key without a row.
unsigned dirty_of(const QString &key) { return table().dirty(key, DirtyNone); }

bool apply_visual_setting(AnalogVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    return table().apply(settings, key, value, reason);
}

// The counterpart of apply_visual_setting. For assets_md5_hash it gives the whole merged map, not
// just the entries written last.
QVariant visual_setting(const AnalogVisualSettings &settings, const QString &key)
{
    return table().value(settings, key);
}

// Only the value, the channel name and the sweep arcs are switched on; ticks, labels and needle
// stay hidden. The range serves just for the tick interval: 0 to 100 gives 100, which makes two
// major ticks, one at each end.
ConfigMap legacy_visual_settings(int laps, double min, double max)
{
    const bool many = laps > 1;
    const QVariantList white{1.0, 1.0, 1.0, 1.0};
    // The sweep stroke takes 0.13 of D per lap and is held at 0.35: one lap gives 0.13, two give
    // 0.26, and three would need 0.39 and get 0.35. With more than one lap the central texts also
    // move and shrink, from sizes 0.2 and 0.08 to 0.12 and 0.07.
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
    // A QVariantMap sorts its keys alphabetically, so the order written above is already lost at
    // this point.
    return ordered_settings(visual_setting_keys(), m); // keys in the table's order
}

} // namespace brimla::analog
