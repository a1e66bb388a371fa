/*
 * Ties each key of the digital gauge's settings map to a check rule and to the
 * DigitalVisualSettings member that holds its value. The public functions for keys, schema and
 * single values are thin calls into that one table, which keeps them in step with each other. A
 * new property needs a member in the struct, a row in the table and a value in
 * legacy_visual_settings, which spells out its own map.
 */
#include "gauge/digital/digital_visual_settings.h"

#include "gauge/base/setting_readers.h"
#include "gauge/base/visual_settings_check.h"

namespace brimla::digital {

namespace {

using namespace setting_readers;
using namespace visual_settings_check;
using S = DigitalVisualSettings;

// Bounds of what a shared preset may ask for: radii and strokes stay within a couple of
// element sizes and fonts within one element height, so no setting makes the gauge draw (or
// allocate) something enormous; the grid has at most 4 x 4 cells.
constexpr double PCT_LIMIT = 2;
constexpr int MAX_GRID_SIDE = 4;

// label_runs compares positions by exact text, so a name or unit position outside this list would
// match neither label and that part would be left out.
const QStringList POSITIONS{QStringLiteral("top"), QStringLiteral("bottom")};
const QStringList ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("outline"),
                                 QStringLiteral("channel_value")};

const Table<S> &table()
{
    // Built once, at the first call, and kept until the program ends; C++ lets only one thread run
    // this initialization. The order of the rows is the order visual_setting_keys() returns.
    static const Table<S> t{
        key("corner_radius_pct", Rule::number(0, PCT_LIMIT), &S::corner_radius_pct),
        key("outline_thickness_pct", Rule::number(0, PCT_LIMIT), &S::outline_thickness_pct),
        key("background_color", Rule::color(), &S::background_color),
        key("outline_color", Rule::color(), &S::outline_color),
        key("channel_alert_element", Rule::choice(ALERT_ELEMENTS), &S::channel_alert_element),
        key("channel_name_position", Rule::choice(POSITIONS), &S::channel_name_position),
        key("channel_unit_position", Rule::choice(POSITIONS), &S::channel_unit_position),
        key("channel_labels_colors", Rule::colors(3, QStringLiteral("not three colours")), &S::channel_labels_colors),
        key("background_encoded_image", Rule::encoded_image(), &S::background_encoded_image),
        // Carried along unread: texts of digest size under a few names.
        key("assets_md5_hash", Rule::digests({}, 8), &S::assets_md5_hash),
        key("show_channel_name", Rule::boolean(), &S::show_channel_name),
        key("show_channel_unit", Rule::boolean(), &S::show_channel_unit),
        key("show_outline", Rule::boolean(), &S::show_outline),
        key("channel_labels_font_size_pct", Rule::numbers(3, 0, 1), &S::channel_labels_font_size_pct),
        key("gauge_grouping_layout", Rule::grid(MAX_GRID_SIDE), &S::gauge_grouping_layout),
    };
    return t;
}

} // namespace

const visual_settings_check::Schema &visual_settings_schema() { return table().schema(); }

const QStringList &visual_setting_keys() { return table().keys(); }

bool is_visual_setting_key(const QString &key) { return table().contains(key); }

bool apply_visual_setting(DigitalVisualSettings &settings, const QString &key, const QVariant &value, QString *reason)
{
    return table().apply(settings, key, value, reason);
}

QVariant visual_setting(const DigitalVisualSettings &settings, const QString &key)
{
    return table().value(settings, key);
}

ConfigMap legacy_visual_settings(const Rgba &background_color)
{
    const QVariantList black{0.0, 0.0, 0.0, 1.0};
    // All 15 keys are written out, so changing a default in DigitalVisualSettings leaves this look
    // as it is. The lists of three run value, name, unit: in an element 200 pixels high the font
    // sizes come to 100, 50 and 0.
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
    // A QVariantMap sorts its entries by key, so the table's order has to be supplied separately.
    return ordered_settings(visual_setting_keys(), m);
}

} // namespace brimla::digital
