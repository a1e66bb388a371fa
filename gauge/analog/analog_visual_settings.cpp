#include "gauge/analog/analog_visual_settings.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace brimla::analog {

namespace {

using Reason = QString *;

bool refuse(Reason reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

bool read_number(const QVariant &v, double lo, double hi, double &out, Reason reason)
{
    if (!is_json_number(v))
        return refuse(reason, QStringLiteral("not a number"));
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < lo || d > hi)
        return refuse(reason, QStringLiteral("%1 is outside %2 .. %3").arg(d).arg(lo).arg(hi));
    out = d;
    return true;
}

bool read_bool(const QVariant &v, bool &out, Reason reason)
{
    if (v.typeId() != QMetaType::Bool)
        return refuse(reason, QStringLiteral("not true or false"));
    out = v.toBool();
    return true;
}

bool read_color(const QVariant &v, Rgba &out, Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != 4)
        return refuse(reason, QStringLiteral("not a colour of four numbers"));
    Rgba color;
    for (const QVariant &item : items) {
        double d = 0;
        if (!read_number(item, -1e9, 1e9, d, nullptr))
            return refuse(reason, QStringLiteral("not a colour of four numbers"));
        color << qBound(0.0, d, 1.0);
    }
    out = color;
    return true;
}

bool read_text(const QVariant &v, QString &out, Reason reason)
{
    if (v.typeId() != QMetaType::QString)
        return refuse(reason, QStringLiteral("not a text"));
    out = v.toString();
    return true;
}

bool read_numbers(const QVariant &v, int count, double lo, double hi, QList<double> &out, Reason reason)
{
    const QVariantList items = to_plain(v).toList();
    if (items.size() != count)
        return refuse(reason, QStringLiteral("not a list of %1 numbers").arg(count));
    QList<double> numbers;
    for (const QVariant &item : items) {
        double d = 0;
        if (!read_number(item, lo, hi, d, reason))
            return false;
        numbers << d;
    }
    out = numbers;
    return true;
}

QVariant color_variant(const Rgba &c)
{
    QVariantList list;
    for (double d : c)
        list << d;
    return list;
}

QVariant numbers_variant(const QList<double> &numbers)
{
    QVariantList list;
    for (double d : numbers)
        list << d;
    return list;
}

struct Key
{
    unsigned dirty;
    std::function<bool(AnalogVisualSettings &, const QVariant &, Reason)> write;
    std::function<QVariant(const AnalogVisualSettings &)> read;
};

// Reasonable bounds of what a shared preset may ask for: fractions of D stay within a few
// diameters, so no setting can make the gauge draw (or allocate) something enormous.
constexpr double ANGLE_LIMIT = 3600;
constexpr double PCT_LIMIT = 2;

#define NUMBER_KEY(field, lo, hi, dirty)                                                                  \
    {#field, Key{dirty, [](AnalogVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_number(v, lo, hi, s.field, r);                                           \
                 },                                                                                       \
                 [](const AnalogVisualSettings &s) { return QVariant(s.field); }}}
#define BOOL_KEY(field, dirty)                                                                            \
    {#field, Key{dirty, [](AnalogVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_bool(v, s.field, r);                                                     \
                 },                                                                                       \
                 [](const AnalogVisualSettings &s) { return QVariant(s.field); }}}
#define COLOR_KEY(field, dirty)                                                                           \
    {#field, Key{dirty, [](AnalogVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_color(v, s.field, r);                                                    \
                 },                                                                                       \
                 [](const AnalogVisualSettings &s) { return color_variant(s.field); }}}
#define TEXT_KEY(field, dirty)                                                                            \
    {#field, Key{dirty, [](AnalogVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_text(v, s.field, r);                                                     \
                 },                                                                                       \
                 [](const AnalogVisualSettings &s) { return QVariant(s.field); }}}

const QHash<QString, Key> &keys()
{
    static const QHash<QString, Key> table{
        NUMBER_KEY(angle_start, -ANGLE_LIMIT, ANGLE_LIMIT,
                   DirtyBackground | DirtyTicks | DirtyLabels | DirtySweep | DirtyNeedles),
        NUMBER_KEY(angle_end, -ANGLE_LIMIT, ANGLE_LIMIT,
                   DirtyBackground | DirtyTicks | DirtyLabels | DirtySweep | DirtyNeedles),
        NUMBER_KEY(extra_angle, -ANGLE_LIMIT, ANGLE_LIMIT, DirtyBackground),
        NUMBER_KEY(major_ticks_value_interval, -1e300, 1e300, DirtyTicks | DirtyLabels | DirtyNeedles),
        {QStringLiteral("minor_ticks_count"),
         Key{DirtyTicks,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 double d = 0;
                 if (!read_number(v, 0, 100, d, r))
                     return false;
                 if (d != std::trunc(d))
                     return refuse(r, QStringLiteral("not a whole number"));
                 s.minor_ticks_count = int(d);
                 return true;
             },
             [](const AnalogVisualSettings &s) { return QVariant(s.minor_ticks_count); }}},
        COLOR_KEY(background_color, DirtyBackground),
        COLOR_KEY(label_markers_color, DirtyLabels),
        COLOR_KEY(major_ticks_color, DirtyTicks),
        COLOR_KEY(minor_ticks_color, DirtyTicks),
        COLOR_KEY(needle_color, DirtyNeedles),
        TEXT_KEY(needle_encoded_image, DirtyNeedleImage | DirtyNeedles),
        TEXT_KEY(value_markers_encoded_font, DirtyFont),
        TEXT_KEY(background_encoded_image, DirtyBackgroundImage | DirtyBackground),
        {QStringLiteral("assets_md5_hash"),
         Key{DirtyFont,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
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
             [](const AnalogVisualSettings &s) { return QVariant(s.assets_md5_hash); }}},
        NUMBER_KEY(label_markers_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyLabels),
        NUMBER_KEY(label_markers_font_size_pct, 0, 1, DirtyLabels),
        NUMBER_KEY(major_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks),
        NUMBER_KEY(major_ticks_height_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks),
        NUMBER_KEY(major_ticks_width_pct, 0, PCT_LIMIT, DirtyTicks),
        NUMBER_KEY(minor_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks),
        NUMBER_KEY(minor_ticks_height_pct, -PCT_LIMIT, PCT_LIMIT, DirtyTicks),
        NUMBER_KEY(minor_ticks_width_pct, 0, PCT_LIMIT, DirtyTicks),
        {QStringLiteral("needle_size_pct"),
         Key{DirtyNeedles | DirtyNeedleImage,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 return read_numbers(v, 2, 0, PCT_LIMIT, s.needle_size_pct, r);
             },
             [](const AnalogVisualSettings &s) { return numbers_variant(s.needle_size_pct); }}},
        NUMBER_KEY(needle_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyNeedles),
        BOOL_KEY(show_label_markers, DirtyLabels | DirtyNeedles | DirtySweep),
        BOOL_KEY(show_major_ticks, DirtyTicks | DirtyNeedles | DirtySweep),
        BOOL_KEY(show_minor_ticks, DirtyTicks),
        {QStringLiteral("channel_value_multiplier"),
         Key{DirtyLabels | DirtyTexts,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 double d = 0;
                 if (!read_number(v, 1, 10000, d, r))
                     return false;
                 if (d != 1 && d != 10 && d != 100 && d != 1000 && d != 10000)
                     return refuse(r, QStringLiteral("not 1, 10, 100, 1000 or 10000"));
                 s.channel_value_multiplier = d;
                 return true;
             },
             [](const AnalogVisualSettings &s) { return QVariant(s.channel_value_multiplier); }}},
        BOOL_KEY(show_central_value_label, DirtyTexts),
        BOOL_KEY(show_central_channel_name, DirtyTexts),
        BOOL_KEY(show_central_channel_unit, DirtyTexts),
        {QStringLiteral("central_markers_color"),
         Key{DirtyTexts,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 2)
                     return refuse(r, QStringLiteral("not a pair of colours"));
                 QList<Rgba> colors(2);
                 if (!read_color(items[0], colors[0], r) || !read_color(items[1], colors[1], r))
                     return false;
                 s.central_markers_color = colors;
                 return true;
             },
             [](const AnalogVisualSettings &s) {
                 return QVariant(QVariantList{color_variant(s.central_markers_color.value(0)),
                                              color_variant(s.central_markers_color.value(1))});
             }}},
        {QStringLiteral("central_markers_offsets_pct"),
         Key{DirtyTexts,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 2)
                     return refuse(r, QStringLiteral("not a pair of [x, y] offsets"));
                 QList<QPointF> offsets;
                 for (const QVariant &item : items) {
                     QList<double> xy;
                     if (!read_numbers(item, 2, -PCT_LIMIT, PCT_LIMIT, xy, r))
                         return false;
                     offsets << QPointF(xy[0], xy[1]);
                 }
                 s.central_markers_offsets_pct = offsets;
                 return true;
             },
             [](const AnalogVisualSettings &s) {
                 QVariantList list;
                 for (const QPointF &p : s.central_markers_offsets_pct)
                     list << QVariant(QVariantList{p.x(), p.y()});
                 return QVariant(list);
             }}},
        {QStringLiteral("central_markers_font_size_pct"),
         Key{DirtyTexts,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 return read_numbers(v, 2, 0, 1, s.central_markers_font_size_pct, r);
             },
             [](const AnalogVisualSettings &s) { return numbers_variant(s.central_markers_font_size_pct); }}},
        BOOL_KEY(show_needle, DirtyNeedles),
        BOOL_KEY(show_sweep_line_drawing, DirtySweep),
        {QStringLiteral("sweep_line_properties"),
         Key{DirtySweep,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 5)
                     return refuse(r, QStringLiteral("not [colour, colour, glow, width, offset]"));
                 SweepLineProperties p;
                 if (!read_color(items[0], p.track_color, r) || !read_color(items[1], p.active_color, r) ||
                     !read_bool(items[2], p.glow, r) || !read_number(items[3], 0, PCT_LIMIT, p.width_pct, r) ||
                     !read_number(items[4], -PCT_LIMIT, PCT_LIMIT, p.offset_pct, r))
                     return false;
                 s.sweep_line_properties = p;
                 return true;
             },
             [](const AnalogVisualSettings &s) {
                 const SweepLineProperties &p = s.sweep_line_properties;
                 return QVariant(QVariantList{color_variant(p.track_color), color_variant(p.active_color), p.glow,
                                              p.width_pct, p.offset_pct});
             }}},
        {QStringLiteral("channel_alert_element"),
         Key{DirtyBackground | DirtyNeedles | DirtySweep,
             [](AnalogVisualSettings &s, const QVariant &v, Reason r) {
                 QString element;
                 if (!read_text(v, element, r))
                     return false;
                 if (element != QLatin1String("background") && element != QLatin1String("needle") &&
                     element != QLatin1String("sweep"))
                     return refuse(r, QStringLiteral("not \"background\", \"needle\" or \"sweep\""));
                 s.channel_alert_element = element;
                 return true;
             },
             [](const AnalogVisualSettings &s) { return QVariant(s.channel_alert_element); }}},
    };
    return table;
}

#undef NUMBER_KEY
#undef BOOL_KEY
#undef COLOR_KEY
#undef TEXT_KEY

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

unsigned dirty_of(const QString &key)
{
    const auto it = keys().constFind(key);
    return it == keys().constEnd() ? DirtyNone : it->dirty;
}

bool apply_visual_setting(AnalogVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    const auto it = keys().constFind(key);
    if (it == keys().constEnd())
        return refuse(reason, QStringLiteral("no such display property"));
    return it->write(settings, value, reason);
}

QVariant visual_setting(const AnalogVisualSettings &settings, const QString &key)
{
    const auto it = keys().constFind(key);
    return it == keys().constEnd() ? QVariant() : it->read(settings);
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
    // Keys in the table's order.
    ConfigMap map;
    for (const QString &key : visual_setting_keys())
        map.set_value(key, m.value(key));
    return map;
}

} // namespace brimla::analog
