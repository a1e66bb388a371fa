#pragma once

#include "core/theme/color_scheme.h"
#include "core/util/config_map.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace brimla::visual_settings_check {
class Schema;
}

namespace brimla::digital {

// The whole look of a digital gauge: the 15 display properties that its visual settings (a
// flat map kept under "Settings" -> "visual_settings" of the gauge configuration, and the
// payload of digital-gauge presets) hold. Defaults are a new gauge's. The background image is
// held with one base64 layer (the map holds two).
struct DigitalVisualSettings
{
    double corner_radius_pct = 0.25;
    double outline_thickness_pct = 0.05;
    Rgba background_color{0.5, 0.5, 0.5, 1};
    Rgba outline_color{0, 0, 1, 1};
    QString channel_alert_element = QStringLiteral("background");
    QString channel_name_position = QStringLiteral("bottom");
    QString channel_unit_position = QStringLiteral("bottom");
    // Colours of the value, the name and the unit.
    QList<Rgba> channel_labels_colors{{0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 1.0}};
    QString background_encoded_image;
    QVariantMap assets_md5_hash{{QStringLiteral("background"), QString()}, {QStringLiteral("font"), QString()}};
    bool show_channel_name = true;
    bool show_channel_unit = true;
    bool show_outline = false;
    // Font sizes of the value, the name and the unit as fractions of an element's height.
    QList<double> channel_labels_font_size_pct{0.2, 0.08, 0.08};
    // [columns, rows] of the grid of elements.
    QList<int> gauge_grouping_layout{2, 2};

    bool operator==(const DigitalVisualSettings &) const = default;
};

// The 15 keys, in the order of the table of the visual settings.
const QStringList &visual_setting_keys();
bool is_visual_setting_key(const QString &key);
// The keys' rules and defaults, for reading a stored look (visual_settings_check).
const visual_settings_check::Schema &visual_settings_schema();

// Writes one value in its map form (the image already stripped of its outer layer) into the
// settings after checking it; false with the reason when the value does not fit the key (the
// settings then keep the old value). An unknown key is refused too.
bool apply_visual_setting(DigitalVisualSettings &settings, const QString &key, const QVariant &value,
                          QString *reason = nullptr);
// One value in its map form (one base64 layer for the image).
QVariant visual_setting(const DigitalVisualSettings &settings, const QString &key);

// The legacy look: one column of four rows, fully rounded short sides, the name at the bottom
// at a quarter of the height, no unit, the value at half the height, on `background_color`.
ConfigMap legacy_visual_settings(const Rgba &background_color);

} // namespace brimla::digital
