#pragma once

#include "core/data/channel_data.h"
#include "core/util/config_map.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brimla {

// The image settings of a thermal image gauge, read from its "Settings" section.
struct ThermalOptions
{
    static constexpr int MAX_SIDE = 128;           // rows and columns, each
    static constexpr int MAX_PIXELS_PER_CHANNEL = 8; // the bytes of a 64-bit sample

    bool configured = false; // false without "thermalimage" -> "thermalimage_prefs"
    int rows = 0;
    int cols = 0;
    int pixels_per_channel = 1;
    QString prefix;
    bool show_thermal_scale = true;
    double min_value = 0;
    double max_value = 255;

    int pixel_count() const { return rows * cols; }
    // The number of channels the image needs: pixel_count / pixels_per_channel, rounded up.
    int channel_count() const;
    // An image can be drawn: a section was found and neither side is 0.
    bool drawable() const { return configured && rows > 0 && cols > 0; }
};

// Reads the options of "Settings" -> "thermalimage" -> "thermalimage_prefs" (texts, or numbers).
// The range starts from `current_min` / `current_max`: a bound missing from "channel_overrides"
// keeps its current value, and both are kept when the text is not JSON. Sides beyond MAX_SIDE,
// negative values and texts that are no number are logged and take their defaults (1; the
// legend shown); "None" counts as 1.
ThermalOptions read_thermal_options(const ConfigMap &gauge_config, double current_min, double current_max);

// The same from the options map itself ("thermalimage_prefs").
ThermalOptions read_thermal_prefs(const ConfigMap &prefs, double current_min, double current_max);

// The channel names the image is read from: prefix + "1" ... prefix + channel_count().
QStringList thermal_channel_names(const QString &prefix, int channel_count);

// The 8-bit pixel values of one sample: pixel (j - 1) * k + b is byte b (least significant
// first) of channel j's value taken as a whole number (cut toward zero, negative values in
// two's complement). A channel without a value at `index` (or a column left out) leaves its
// pixels at 0. `columns` are the channels in order 1 ... C.
QList<int> thermal_pixel_values(const QList<std::shared_ptr<const ChannelData>> &columns, int pixels_per_channel,
                                int pixel_count, int index);

// The heat gradient's colour of a pixel value over [min_value, max_value] (0 % for an empty or
// reversed range) as 0xRRGGBB.
QRgb thermal_pixel_color(int value, double min_value, double max_value);

// The image of one sample (cols x rows, RGB): pixel p in column p mod cols and row p / cols,
// rows counted upward from the bottom edge.
QImage thermal_image(const QList<std::shared_ptr<const ChannelData>> &columns, const ThermalOptions &options,
                     int index);

// The message of a view lacking channels: "Missing channels:\r\n<first>", and
// "\r\n...and <n> more" for the others; empty when nothing is missing.
QString missing_channels_message(const QStringList &missing);

} // namespace brimla
