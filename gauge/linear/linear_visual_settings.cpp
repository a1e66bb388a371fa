#include "gauge/linear/linear_visual_settings.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace brimla::linear {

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

bool read_whole(const QVariant &v, int lo, int hi, int &out, Reason reason)
{
    double d = 0;
    if (!read_number(v, lo, hi, d, reason))
        return false;
    if (d != std::trunc(d))
        return refuse(reason, QStringLiteral("not a whole number"));
    out = int(d);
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

// A text of at most max_length characters.
bool read_text(const QVariant &v, qsizetype max_length, QString &out, Reason reason)
{
    if (v.typeId() != QMetaType::QString)
        return refuse(reason, QStringLiteral("not a text"));
    if (v.toString().size() > max_length)
        return refuse(reason, QStringLiteral("a text longer than %1 characters").arg(max_length));
    out = v.toString();
    return true;
}

bool read_choice(const QVariant &v, const QStringList &choices, QString &out, Reason reason)
{
    QString text;
    if (!read_text(v, 64, text, reason))
        return false;
    if (!choices.contains(text))
        return refuse(reason, QStringLiteral("not one of %1").arg(choices.join(QLatin1String(", "))));
    out = text;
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
    std::function<bool(LinearVisualSettings &, const QVariant &, Reason)> write;
    std::function<QVariant(const LinearVisualSettings &)> read;
};

// Bounds of what a shared preset may ask for: fractions of an element stay within a few
// element sizes, so no setting makes the gauge draw (or allocate) something enormous.
constexpr double PCT_LIMIT = 2;
// An image text holds at most the image cap of gauge_images as base64 (checked again when
// decoded); a font name is a path.
constexpr qsizetype MAX_IMAGE_TEXT = (8 * 1024 * 1024 / 3 + 2) * 4;
constexpr qsizetype MAX_PATH_TEXT = 4096;

const QStringList DIRECTIONS{QStringLiteral("left-to-right"), QStringLiteral("right-to-left"),
                             QStringLiteral("bottom-to-top"), QStringLiteral("top-to-bottom")};

#define NUMBER_KEY(field, lo, hi, dirty)                                                                  \
    {#field, Key{dirty, [](LinearVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_number(v, lo, hi, s.field, r);                                           \
                 },                                                                                       \
                 [](const LinearVisualSettings &s) { return QVariant(s.field); }}}
#define BOOL_KEY(field, dirty)                                                                            \
    {#field, Key{dirty, [](LinearVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_bool(v, s.field, r);                                                     \
                 },                                                                                       \
                 [](const LinearVisualSettings &s) { return QVariant(s.field); }}}
#define COLOR_KEY(field, dirty)                                                                           \
    {#field, Key{dirty, [](LinearVisualSettings &s, const QVariant &v, Reason r) {                        \
                     return read_color(v, s.field, r);                                                    \
                 },                                                                                       \
                 [](const LinearVisualSettings &s) { return color_variant(s.field); }}}
#define IMAGE_KEY(field)                                                                                  \
    {#field, Key{DirtyImages, [](LinearVisualSettings &s, const QVariant &v, Reason r) {                  \
                     return read_text(v, MAX_IMAGE_TEXT, s.field, r);                                     \
                 },                                                                                       \
                 [](const LinearVisualSettings &s) { return QVariant(s.field); }}}

const QHash<QString, Key> &keys()
{
    static const QHash<QString, Key> table{
        IMAGE_KEY(needle_encoded_image),
        IMAGE_KEY(background_encoded_image),
        IMAGE_KEY(mask_encoded_image),
        BOOL_KEY(show_needle, DirtyNeedle),
        BOOL_KEY(show_sweep_line_drawing, DirtySweep),
        BOOL_KEY(show_central_value_label, DirtyTexts),
        BOOL_KEY(show_central_channel_name, DirtyTexts),
        BOOL_KEY(show_central_channel_unit, DirtyTexts),
        BOOL_KEY(show_label_markers, DirtyScale),
        BOOL_KEY(show_major_ticks, DirtyScale),
        BOOL_KEY(show_minor_ticks, DirtyScale),
        BOOL_KEY(show_channel_name, DirtyNone),
        BOOL_KEY(show_channel_unit, DirtyNone),
        {QStringLiteral("channel_alert_element"),
         Key{DirtyBackground | DirtyNeedle | DirtySweep,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_choice(v, {QStringLiteral("background"), QStringLiteral("needle"), QStringLiteral("sweep")},
                                    s.channel_alert_element, r);
             },
             [](const LinearVisualSettings &s) { return QVariant(s.channel_alert_element); }}},
        {QStringLiteral("orientation"),
         Key{DirtyLayout | DirtyScale | DirtyTexts,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_choice(v, {QStringLiteral("horizontal"), QStringLiteral("vertical")}, s.orientation, r);
             },
             [](const LinearVisualSettings &s) { return QVariant(s.orientation); }}},
        {QStringLiteral("movement_direction"),
         Key{DirtyScale | DirtySweep | DirtyNeedle,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_choice(v, DIRECTIONS, s.movement_direction, r);
             },
             [](const LinearVisualSettings &s) { return QVariant(s.movement_direction); }}},
        {QStringLiteral("channel_value_multiplier"),
         Key{DirtyScale | DirtyTexts,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 double d = 0;
                 if (!read_number(v, 1, 10000, d, r))
                     return false;
                 if (d != 1 && d != 10 && d != 100 && d != 1000 && d != 10000)
                     return refuse(r, QStringLiteral("not 1, 10, 100, 1000 or 10000"));
                 s.channel_value_multiplier = d;
                 return true;
             },
             [](const LinearVisualSettings &s) { return QVariant(s.channel_value_multiplier); }}},
        NUMBER_KEY(major_ticks_value_interval, -1e300, 1e300, DirtyScale),
        {QStringLiteral("label_markers_font_name"),
         Key{DirtyFont | DirtyScale | DirtyTexts,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_text(v, MAX_PATH_TEXT, s.label_markers_font_name, r);
             },
             [](const LinearVisualSettings &s) { return QVariant(s.label_markers_font_name); }}},
        {QStringLiteral("sweep_line_properties"),
         Key{DirtySweep,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 5)
                     return refuse(r, QStringLiteral("not [colour, colour, glow, thickness, offset]"));
                 SweepLineProperties p;
                 if (!read_color(items[0], p.primary_color, r) || !read_color(items[1], p.secondary_color, r) ||
                     !read_bool(items[2], p.glow, r) || !read_number(items[3], 0, PCT_LIMIT, p.thickness_pct, r) ||
                     !read_number(items[4], -PCT_LIMIT, PCT_LIMIT, p.offset_pct, r))
                     return false;
                 s.sweep_line_properties = p;
                 return true;
             },
             [](const LinearVisualSettings &s) {
                 const SweepLineProperties &p = s.sweep_line_properties;
                 return QVariant(QVariantList{color_variant(p.primary_color), color_variant(p.secondary_color), p.glow,
                                              p.thickness_pct, p.offset_pct});
             }}},
        {QStringLiteral("minor_ticks_count"),
         Key{DirtyScale,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_whole(v, 0, 50, s.minor_ticks_count, r);
             },
             [](const LinearVisualSettings &s) { return QVariant(s.minor_ticks_count); }}},
        {QStringLiteral("gauge_grouping_layout"),
         Key{DirtyLayout,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 2)
                     return refuse(r, QStringLiteral("not [columns, rows]"));
                 QList<int> layout(2);
                 if (!read_whole(items[0], 1, 4, layout[0], r) || !read_whole(items[1], 1, 4, layout[1], r))
                     return false;
                 s.gauge_grouping_layout = layout;
                 return true;
             },
             [](const LinearVisualSettings &s) {
                 return QVariant(QVariantList{s.gauge_grouping_layout.value(0), s.gauge_grouping_layout.value(1)});
             }}},
        NUMBER_KEY(major_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyScale),
        NUMBER_KEY(major_ticks_length_pct, 0, PCT_LIMIT, DirtyScale),
        NUMBER_KEY(major_ticks_thickness_pct, 0, PCT_LIMIT, DirtyScale),
        NUMBER_KEY(minor_ticks_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyScale),
        NUMBER_KEY(minor_ticks_length_pct, 0, PCT_LIMIT, DirtyScale),
        NUMBER_KEY(minor_ticks_thickness_pct, 0, PCT_LIMIT, DirtyScale),
        {QStringLiteral("needle_size_pct"),
         Key{DirtyNeedle,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_numbers(v, 2, 0, PCT_LIMIT, s.needle_size_pct, r);
             },
             [](const LinearVisualSettings &s) { return numbers_variant(s.needle_size_pct); }}},
        NUMBER_KEY(needle_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyNeedle),
        {QStringLiteral("central_markers_font_size_pct"),
         Key{DirtyTexts,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 return read_numbers(v, 2, 0, 1, s.central_markers_font_size_pct, r);
             },
             [](const LinearVisualSettings &s) { return numbers_variant(s.central_markers_font_size_pct); }}},
        NUMBER_KEY(label_markers_offset_pct, -PCT_LIMIT, PCT_LIMIT, DirtyScale),
        NUMBER_KEY(label_markers_font_size_pct, 0, 1, DirtyScale),
        {QStringLiteral("central_markers_offsets_pct"),
         Key{DirtyTexts,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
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
             [](const LinearVisualSettings &s) {
                 QVariantList list;
                 for (const QPointF &p : s.central_markers_offsets_pct)
                     list << QVariant(QVariantList{p.x(), p.y()});
                 return QVariant(list);
             }}},
        COLOR_KEY(background_color, DirtyBackground),
        COLOR_KEY(label_markers_color, DirtyScale),
        COLOR_KEY(major_ticks_color, DirtyScale),
        COLOR_KEY(minor_ticks_color, DirtyScale),
        COLOR_KEY(needle_color, DirtyNeedle),
        {QStringLiteral("central_markers_color"),
         Key{DirtyTexts,
             [](LinearVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 2)
                     return refuse(r, QStringLiteral("not a pair of colours"));
                 QList<Rgba> colors(2);
                 if (!read_color(items[0], colors[0], r) || !read_color(items[1], colors[1], r))
                     return false;
                 s.central_markers_color = colors;
                 return true;
             },
             [](const LinearVisualSettings &s) {
                 return QVariant(QVariantList{color_variant(s.central_markers_color.value(0)),
                                              color_variant(s.central_markers_color.value(1))});
             }}},
    };
    return table;
}

#undef NUMBER_KEY
#undef BOOL_KEY
#undef COLOR_KEY
#undef IMAGE_KEY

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

unsigned dirty_of(const QString &key)
{
    const auto it = keys().constFind(key);
    return it == keys().constEnd() ? DirtyNone : it->dirty;
}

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
    const auto it = keys().constFind(key);
    if (it == keys().constEnd())
        return refuse(reason, QStringLiteral("no such display property"));
    return it->write(settings, value, reason);
}

QVariant visual_setting(const LinearVisualSettings &settings, const QString &key)
{
    const auto it = keys().constFind(key);
    return it == keys().constEnd() ? QVariant() : it->read(settings);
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
    ConfigMap map; // keys in the table's order
    for (const QString &key : visual_setting_keys())
        map.set_value(key, m.value(key));
    return map;
}

} // namespace brimla::linear
