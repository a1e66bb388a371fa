#include "gauge/digital/digital_visual_settings.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace brimla::digital {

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

bool read_choice(const QVariant &v, const QStringList &choices, QString &out, Reason reason)
{
    QString text;
    if (!read_text(v, text, reason))
        return false;
    if (!choices.contains(text))
        return refuse(reason, QStringLiteral("not one of \"%1\"").arg(choices.join(QStringLiteral("\", \""))));
    out = text;
    return true;
}

QVariant color_variant(const Rgba &c)
{
    QVariantList list;
    for (double d : c)
        list << d;
    return list;
}

struct Key
{
    std::function<bool(DigitalVisualSettings &, const QVariant &, Reason)> write;
    std::function<QVariant(const DigitalVisualSettings &)> read;
};

// Bounds of what a shared preset may ask for: radii and strokes stay within a couple of
// element sizes and fonts within one element height, so no setting makes the gauge draw (or
// allocate) something enormous; the grid has at most 4 x 4 cells.
constexpr double PCT_LIMIT = 2;
constexpr int MAX_GRID_SIDE = 4;

const QStringList POSITIONS{QStringLiteral("top"), QStringLiteral("bottom")};
const QStringList ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("outline"),
                                 QStringLiteral("channel_value")};

#define NUMBER_KEY(field, lo, hi)                                                                         \
    {#field, Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {                              \
                     return read_number(v, lo, hi, s.field, r);                                           \
                 },                                                                                       \
                 [](const DigitalVisualSettings &s) { return QVariant(s.field); }}}
#define BOOL_KEY(field)                                                                                   \
    {#field, Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) { return read_bool(v, s.field, r); }, \
                 [](const DigitalVisualSettings &s) { return QVariant(s.field); }}}
#define COLOR_KEY(field)                                                                                  \
    {#field, Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) { return read_color(v, s.field, r); }, \
                 [](const DigitalVisualSettings &s) { return color_variant(s.field); }}}
#define CHOICE_KEY(field, choices)                                                                        \
    {#field, Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {                              \
                     return read_choice(v, choices, s.field, r);                                          \
                 },                                                                                       \
                 [](const DigitalVisualSettings &s) { return QVariant(s.field); }}}

const QHash<QString, Key> &keys()
{
    static const QHash<QString, Key> table{
        NUMBER_KEY(corner_radius_pct, 0, PCT_LIMIT),
        NUMBER_KEY(outline_thickness_pct, 0, PCT_LIMIT),
        COLOR_KEY(background_color),
        COLOR_KEY(outline_color),
        CHOICE_KEY(channel_alert_element, ALERT_ELEMENTS),
        CHOICE_KEY(channel_name_position, POSITIONS),
        CHOICE_KEY(channel_unit_position, POSITIONS),
        {QStringLiteral("channel_labels_colors"),
         Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {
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
             [](const DigitalVisualSettings &s) {
                 QVariantList list;
                 for (const Rgba &c : s.channel_labels_colors)
                     list << color_variant(c);
                 return QVariant(list);
             }}},
        {QStringLiteral("background_encoded_image"),
         Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {
                 return read_text(v, s.background_encoded_image, r);
             },
             [](const DigitalVisualSettings &s) { return QVariant(s.background_encoded_image); }}},
        {QStringLiteral("assets_md5_hash"),
         Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {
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
             [](const DigitalVisualSettings &s) { return QVariant(s.assets_md5_hash); }}},
        BOOL_KEY(show_channel_name),
        BOOL_KEY(show_channel_unit),
        BOOL_KEY(show_outline),
        {QStringLiteral("channel_labels_font_size_pct"),
         Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 3)
                     return refuse(r, QStringLiteral("not a list of 3 numbers"));
                 QList<double> sizes;
                 for (const QVariant &item : items) {
                     double d = 0;
                     if (!read_number(item, 0, 1, d, r))
                         return false;
                     sizes << d;
                 }
                 s.channel_labels_font_size_pct = sizes;
                 return true;
             },
             [](const DigitalVisualSettings &s) {
                 QVariantList list;
                 for (double d : s.channel_labels_font_size_pct)
                     list << d;
                 return QVariant(list);
             }}},
        {QStringLiteral("gauge_grouping_layout"),
         Key{[](DigitalVisualSettings &s, const QVariant &v, Reason r) {
                 const QVariantList items = to_plain(v).toList();
                 if (items.size() != 2)
                     return refuse(r, QStringLiteral("not [columns, rows]"));
                 QList<int> layout;
                 for (const QVariant &item : items) {
                     double d = 0;
                     if (!read_number(item, 1, MAX_GRID_SIDE, d, r))
                         return false;
                     if (d != std::trunc(d))
                         return refuse(r, QStringLiteral("not a whole number"));
                     layout << int(d);
                 }
                 s.gauge_grouping_layout = layout;
                 return true;
             },
             [](const DigitalVisualSettings &s) {
                 return QVariant(QVariantList{s.gauge_grouping_layout.value(0), s.gauge_grouping_layout.value(1)});
             }}},
    };
    return table;
}

#undef NUMBER_KEY
#undef BOOL_KEY
#undef COLOR_KEY
#undef CHOICE_KEY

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
    const auto it = keys().constFind(key);
    if (it == keys().constEnd())
        return refuse(reason, QStringLiteral("no such display property"));
    return it->write(settings, value, reason);
}

QVariant visual_setting(const DigitalVisualSettings &settings, const QString &key)
{
    const auto it = keys().constFind(key);
    return it == keys().constEnd() ? QVariant() : it->read(settings);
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
    ConfigMap map;
    for (const QString &key : visual_setting_keys())
        map.set_value(key, m.value(key));
    return map;
}

} // namespace brimla::digital
