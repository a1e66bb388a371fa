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

namespace brimla::analog {

// The sweep arcs' look: [track colour, active colour, glow, width, offset].
struct SweepLineProperties
{
    Rgba track_color{0.0, 0.0, 0.0, 0.5};
    Rgba active_color{1.0, 0.0, 0.0, 1.0};
    bool glow = false;
    double width_pct = 0.03;  // stroke of all arcs together, fraction of D
    double offset_pct = 0.0;  // inward offset of the outermost arc, fraction of D
    bool operator==(const SweepLineProperties &) const = default;
};

// The whole look of an analog gauge: the 38 display properties that its visual settings (a
// flat map kept under "Settings" -> "visual_settings" of the gauge configuration, and the
// payload of analog-gauge presets) hold. Defaults are a new gauge's. Images and the font are
// held with one base64 layer (the map holds two).
struct AnalogVisualSettings
{
    double angle_start = 0;
    double angle_end = 270;
    double extra_angle = 0;
    double major_ticks_value_interval = 10;
    int minor_ticks_count = 4;
    Rgba background_color{1, 1, 1, 1};
    Rgba label_markers_color{0, 0, 0, 1};
    Rgba major_ticks_color{0, 0, 0, 1};
    Rgba minor_ticks_color{0, 0, 0, 1};
    Rgba needle_color{1, 0, 0, 1};
    QString needle_encoded_image; // set to the default needle by AnalogGauge
    QString value_markers_encoded_font;
    QString background_encoded_image;
    QVariantMap assets_md5_hash{{QStringLiteral("background"), QString()},
                                {QStringLiteral("needle"), QString()},
                                {QStringLiteral("mask"), QString()},
                                {QStringLiteral("font"), QString()}};
    double label_markers_offset_pct = 0.15;
    double label_markers_font_size_pct = 0.07;
    double major_ticks_offset_pct = 0.0;
    double major_ticks_height_pct = 0.1;
    double major_ticks_width_pct = 0.06;
    double minor_ticks_offset_pct = 0;
    double minor_ticks_height_pct = 0.06;
    double minor_ticks_width_pct = 0.01;
    QList<double> needle_size_pct{0.1, 0.514};
    double needle_offset_pct = -0.1;
    bool show_label_markers = true;
    bool show_major_ticks = true;
    bool show_minor_ticks = true;
    double channel_value_multiplier = 1;
    bool show_central_value_label = true;
    bool show_central_channel_name = true;
    bool show_central_channel_unit = true;
    QList<Rgba> central_markers_color{{1.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 1.0}};
    QList<QPointF> central_markers_offsets_pct{{0.5, 0.75}, {0.5, 0.25}};
    QList<double> central_markers_font_size_pct{0.08, 0.08};
    bool show_needle = true;
    bool show_sweep_line_drawing = true;
    SweepLineProperties sweep_line_properties;
    QString channel_alert_element = QStringLiteral("background");

    bool operator==(const AnalogVisualSettings &) const = default;
};

// The 38 keys, in the order of the table of the visual settings.
const QStringList &visual_setting_keys();
// The keys' rules and defaults, for reading a stored look (visual_settings_check).
const visual_settings_check::Schema &visual_settings_schema();

// What a key's change invalidates.
enum Dirty : unsigned {
    DirtyNone = 0,
    DirtyBackground = 1u << 0,
    DirtyTicks = 1u << 1,
    DirtyLabels = 1u << 2,
    DirtySweep = 1u << 3,
    DirtyNeedles = 1u << 4,
    DirtyTexts = 1u << 5,
    DirtyBackgroundImage = 1u << 6,
    DirtyNeedleImage = 1u << 7,
    DirtyFont = 1u << 8,
};
unsigned dirty_of(const QString &key);

// Writes one value in its map form (images and fonts already stripped of their outer layer)
// into the settings after checking it; false with the reason when the value does not fit the
// key (the settings then keep the old value). An unknown key is refused too.
bool apply_visual_setting(AnalogVisualSettings &settings, const QString &key, const QVariant &value,
                          QString *reason = nullptr);
// One value in its map form (one base64 layer for images and the font).
QVariant visual_setting(const AnalogVisualSettings &settings, const QString &key);

// The legacy look for n laps and the range [min, max], in map form.
ConfigMap legacy_visual_settings(int laps, double min, double max);

} // namespace brimla::analog
