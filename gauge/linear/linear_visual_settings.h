#pragma once

#include "core/theme/color_scheme.h"
#include "core/util/config_map.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brimla::visual_settings_check {
class Schema;
}

namespace brimla::linear {

// The default font of every text: a font file under the resource folder. Where that file is not
// installed, the texts use the application's regular text font.
inline const QString DEFAULT_FONT = QStringLiteral("resource/fonts/VLQ_regular.ttf");

// The sweep bar's look: [primary colour, secondary colour, glow, thickness, offset].
struct SweepLineProperties
{
    Rgba primary_color{1.0, 1.0, 1.0, 1.0};   // the whole bar
    Rgba secondary_color{1.0, 1.0, 1.0, 1.0}; // the active part of a single element
    bool glow = true;
    double thickness_pct = 0.02; // fraction of the element's height
    double offset_pct = 0.4;     // fraction of the element's height
    bool operator==(const SweepLineProperties &) const = default;
};

// The whole look of a linear gauge: the 40 display properties that its visual settings (a flat
// map kept under "Settings" -> "visual_settings" of the gauge configuration, and the payload of
// linear-gauge presets) hold. Defaults are a new gauge's. Images are held with one base64
// layer (the map holds two); the gauge puts the default needle in at construction.
struct LinearVisualSettings
{
    QString needle_encoded_image;
    QString background_encoded_image;
    QString mask_encoded_image;
    bool show_needle = true;
    bool show_sweep_line_drawing = true;
    bool show_central_value_label = true;
    bool show_central_channel_name = true;
    bool show_central_channel_unit = true;
    bool show_label_markers = true;
    bool show_major_ticks = true;
    bool show_minor_ticks = true;
    bool show_channel_name = true; // stored and copied, never drawn
    bool show_channel_unit = true; // stored and copied, never drawn
    QString channel_alert_element = QStringLiteral("background");
    QString orientation = QStringLiteral("horizontal");
    QString movement_direction = QStringLiteral("left-to-right");
    double channel_value_multiplier = 1;
    double major_ticks_value_interval = 1;
    QString label_markers_font_name = DEFAULT_FONT;
    SweepLineProperties sweep_line_properties;
    int minor_ticks_count = 4;
    QList<int> gauge_grouping_layout{2, 2}; // columns, rows
    double major_ticks_offset_pct = 0.18;
    double major_ticks_length_pct = 0.22;
    double major_ticks_thickness_pct = 0.05;
    double minor_ticks_offset_pct = 0.22;
    double minor_ticks_length_pct = 0.18;
    double minor_ticks_thickness_pct = 0.02;
    QList<double> needle_size_pct{0.19, 0.17}; // width, length
    double needle_offset_pct = 0.63;
    QList<double> central_markers_font_size_pct{0.17, 0.1}; // value, name; of the smaller side
    double label_markers_offset_pct = 0;                    // of the smaller side
    double label_markers_font_size_pct = 0.14;
    QList<QPointF> central_markers_offsets_pct{{1.0, 1.0}, {0.0, 1.0}};
    Rgba background_color{1, 1, 1, 1};
    Rgba label_markers_color{1, 1, 1, 1};
    Rgba major_ticks_color{1, 1, 1, 1};
    Rgba minor_ticks_color{1, 1, 1, 1};
    Rgba needle_color{0, 0, 0, 1};
    QList<Rgba> central_markers_color{{1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}};
    // The imported font, embedded as the analog gauge's is: its bytes as base64 (one layer here,
    // two in a stored map) and its MD5 digest under "font". Empty: label_markers_font_name names
    // the font.
    QString value_markers_encoded_font;
    QVariantMap assets_md5_hash{{QStringLiteral("font"), QString()}};

    bool vertical() const { return orientation == QLatin1String("vertical"); }
    // "right-to-left" and "top-to-bottom" run from the far end of an element.
    bool reversed() const
    {
        return movement_direction == QLatin1String("right-to-left") ||
               movement_direction == QLatin1String("top-to-bottom");
    }

    bool operator==(const LinearVisualSettings &) const = default;
};

// The 40 keys of the look, then the embedded font's two, in the order in which the editor
// writes them.
const QStringList &visual_setting_keys();
// The keys' rules and defaults, for reading a stored look (visual_settings_check).
const visual_settings_check::Schema &visual_settings_schema();
// The three image keys (two base64 layers in a stored map, one on the gauge).
bool is_image_key(const QString &key);

// What a key's change invalidates in an element or the gauge.
enum Dirty : unsigned {
    DirtyNone = 0,
    DirtyBackground = 1u << 0, // the background's tint or picture
    DirtyScale = 1u << 1,      // ticks and value labels
    DirtySweep = 1u << 2,      // the sweep bar
    DirtyNeedle = 1u << 3,     // the needle's size, place or tint
    DirtyTexts = 1u << 4,      // the central texts
    DirtyImages = 1u << 5,     // the gauge's textures
    DirtyLayout = 1u << 6,     // the grid and the orientation
    DirtyFont = 1u << 7,       // every text's font
};
unsigned dirty_of(const QString &key);
// The union of dirty_of over the keys whose values differ.
unsigned difference(const LinearVisualSettings &a, const LinearVisualSettings &b);

// Writes one value in its map form (images already stripped of their outer layer) into the
// settings after checking it; false with the reason when the value does not fit the key (the
// settings then keep the old value). An unknown key is refused too.
bool apply_visual_setting(LinearVisualSettings &settings, const QString &key, const QVariant &value,
                          QString *reason = nullptr);
// One value in its map form (one base64 layer for images).
QVariant visual_setting(const LinearVisualSettings &settings, const QString &key);

// The legacy look in map form (images empty), its active bar colour given.
ConfigMap legacy_visual_settings(const Rgba &legacy_sweep_active_color);

} // namespace brimla::linear
