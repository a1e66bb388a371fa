/*
 * Turns stored settings into ThermalOptions and packed channel samples into a heat-coloured
 * picture. read_thermal_options() walks down to the options map and leaves the parsing to
 * read_thermal_prefs(); the resulting prefix and channel count give the names of the columns to
 * fetch. thermal_image() then unpacks one sample of those columns into bytes, colours each byte
 * and places it in the picture. Unusable settings are logged and replaced, so a caller gets a
 * filled struct either way.
 */
#include "gauge_kinds/thermal/thermal_image.h"

#include "core/util/checked_integer.h"
#include "core/util/logger.h"
#include "uix/color/color_gradients.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <climits>
#include <cmath>
#include <cstdint>

namespace brimla {

namespace {

const QString SETTINGS = QStringLiteral("Settings");
const QString THERMAL = QStringLiteral("thermalimage");
const QString PREFS = QStringLiteral("thermalimage_prefs");

// One whole-number option: `missing` when absent, 1 for "None", the default (logged) for a
// text that is no number or a value outside [lowest, highest].
int read_whole_option(const ConfigMap &prefs, const QString &key, int missing, int lowest, int highest, int fallback)
{
    const QVariant raw = prefs.value(key);
    // An absent option differs from a bad one: absent rows or cols give 0, which makes the options
    // not drawable, while an unreadable text gives the fallback 1.
    if (!raw.isValid() || raw.isNull())
        return missing;
    const QString text = raw.toString().trimmed();
    if (text == QLatin1String("None"))
        return 1;
    bool ok = false;
    // Texts are parsed after trimming, so " 4 " reads as 4; other types are converted directly.
    const double number = raw.typeId() == QMetaType::QString ? text.toDouble(&ok) : raw.toDouble(&ok);
    const std::optional<int> whole = ok ? checked_integer<int>(number) : std::nullopt;
    // The bounds are inclusive: 128 rows are accepted, while 200 is logged and becomes 1.
    if (!whole || *whole < lowest || *whole > highest) {
        log_warning("ThermalImageGauge: option '{}' is '{}', not a whole number from {} to {}: using {}", key, text,
                    lowest, highest, fallback);
        return fallback;
    }
    return *whole;
}

// A bound of "channel_overrides": its number, else the current value.
double read_bound(const QJsonObject &overrides, const char *key, double current)
{
    const QJsonValue value = overrides.value(QLatin1String(key));
    // Absence is normal and stays unlogged; only a present value of the wrong kind gives a
    // warning.
    if (value.isUndefined())
        return current;
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        log_warning("ThermalImageGauge: '{}' of the channel overrides is not a number: kept at {}",
                    QString::fromLatin1(key), current);
        return current;
    }
    return value.toDouble();
}

} // namespace

int ThermalOptions::channel_count() const
{
    // Guards the division below.
    if (pixels_per_channel <= 0)
        return 0;
    // Adding k - 1 before dividing rounds up: 10 pixels at 8 per channel give 17 / 8 = 2 channels,
    // the second one partly used.
    return (pixel_count() + pixels_per_channel - 1) / pixels_per_channel;
}

ThermalOptions read_thermal_options(const ConfigMap &gauge_config, double current_min, double current_max)
{
    ThermalOptions options;
    options.min_value = current_min;
    options.max_value = current_max;
    const std::optional<ConfigMap> settings = gauge_config.map(SETTINGS);
    const std::optional<ConfigMap> thermal = settings ? settings->map(THERMAL) : std::nullopt;
    const std::optional<ConfigMap> prefs = thermal ? thermal->map(PREFS) : std::nullopt;
    // On this path configured stays false, so drawable() is false, but the caller's range is still
    // carried over.
    if (!prefs)
        return options;
    return read_thermal_prefs(*prefs, current_min, current_max);
}

ThermalOptions read_thermal_prefs(const ConfigMap &prefs_map, double current_min, double current_max)
{
    ThermalOptions options;
    options.min_value = current_min;
    options.max_value = current_max;
    const std::optional<ConfigMap> prefs = prefs_map;
    // Set as soon as the map exists, even if each option in it is absent.
    options.configured = true;
    options.rows = read_whole_option(*prefs, QStringLiteral("rows"), 0, 0, ThermalOptions::MAX_SIDE, 1);
    options.cols = read_whole_option(*prefs, QStringLiteral("cols"), 0, 0, ThermalOptions::MAX_SIDE, 1);
    options.pixels_per_channel = read_whole_option(*prefs, QStringLiteral("pixels_per_channel"), 1, 1,
                                                   ThermalOptions::MAX_PIXELS_PER_CHANNEL, 1);
    options.prefix = prefs->value(QStringLiteral("thermalimage_prefix")).toString();
    // The full int range is accepted here because only zero matters: "0" hides the legend, "2"
    // shows it.
    options.show_thermal_scale =
        read_whole_option(*prefs, QStringLiteral("thermal_scale_enabled"), 1, INT_MIN, INT_MAX, 1) != 0;

    const QVariant overrides_text = prefs->value(QStringLiteral("channel_overrides"));
    if (overrides_text.isValid() && !overrides_text.isNull()) {
        const QJsonDocument document = QJsonDocument::fromJson(overrides_text.toString().toUtf8());
        if (document.isObject()) {
            // The bounds are read independently, so {"min_value": 10} changes the lower one and
            // keeps current_max. Their order is not checked here; thermal_pixel_color() copes with
            // a reversed range.
            options.min_value = read_bound(document.object(), "min_value", current_min);
            options.max_value = read_bound(document.object(), "max_value", current_max);
        } else {
            log_warning("ThermalImageGauge: channel overrides '{}' are not a JSON map: range kept at {} to {}",
                        overrides_text.toString(), current_min, current_max);
        }
    }
    return options;
}

QStringList thermal_channel_names(const QString &prefix, int channel_count)
{
    QStringList names;
    names.reserve(qMax(0, channel_count));
    for (int j = 1; j <= channel_count; ++j)
        names.append(prefix + QString::number(j));
    return names;
}

QList<int> thermal_pixel_values(const QList<std::shared_ptr<const ChannelData>> &columns, int pixels_per_channel,
                                int pixel_count, int index)
{
    // Filled with zeros up front, so the early return and each skipped column still leave a list
    // of full length.
    QList<int> pixels(qMax(0, pixel_count), 0);
    if (index < 0 || pixels_per_channel <= 0)
        return pixels;
    for (qsizetype j = 0; j < columns.size(); ++j) {
        const std::shared_ptr<const ChannelData> &column = columns[j];
        if (!column || std::size_t(index) >= column->values.size())
            continue;
        const std::optional<std::int64_t> whole = checked_integer<std::int64_t>(column->values[std::size_t(index)].value);
        if (!whole)
            continue;
        const auto bits = std::uint64_t(*whole); // two's complement for negative values
        // With 2 pixels per channel, the value 258 (0x0102) in the first column sets pixel 0 to 2
        // and pixel 1 to 1; the second column starts at pixel 2. The limit of 8 keeps the shift
        // below 64 bits, beyond which it is undefined.
        for (int b = 0; b < pixels_per_channel && b < 8; ++b) {
            const qsizetype p = j * pixels_per_channel + b;
            // The last channel can carry more bytes than there are pixels left; the surplus is
            // ignored.
            if (p >= pixels.size())
                break;
            pixels[p] = int((bits >> (8 * b)) & 0xFF);
        }
    }
    return pixels;
}

QRgb thermal_pixel_color(int value, double min_value, double max_value)
{
    const double range = max_value - min_value;
    // Over 0 to 255 the value 51 gives 0.2. The test also avoids dividing by zero when both bounds
    // are equal.
    const double pct = range > 0 ? (value - min_value) / range : 0.0;
    // Built on the first call and then shared, since this function runs once per pixel.
    static const HeatColorGradient gradient;
    const std::array<int, 3> rgb = gradient.get_color_value_rgb(pct);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

QImage thermal_image(const QList<std::shared_ptr<const ChannelData>> &columns, const ThermalOptions &options,
                     int index)
{
    if (options.rows <= 0 || options.cols <= 0)
        return QImage();
    QImage image(options.cols, options.rows, QImage::Format_RGB888);
    const QList<int> pixels = thermal_pixel_values(columns, options.pixels_per_channel, options.pixel_count(), index);
    for (int p = 0; p < pixels.size(); ++p) {
        const int column = p % options.cols;
        const int row_from_bottom = p / options.cols;
        // QImage counts y from the top, so the row is flipped: with 3 columns and 2 rows, pixel 0
        // lands at (0, 1) and pixel 4 at (1, 0).
        image.setPixel(column, options.rows - 1 - row_from_bottom,
                       thermal_pixel_color(pixels[p], options.min_value, options.max_value));
    }
    return image;
}

QString missing_channels_message(const QStringList &missing)
{
    // first() below needs a non-empty list.
    if (missing.isEmpty())
        return QString();
    QString message = QStringLiteral("Missing channels:\r\n") + missing.first();
    // Three missing channels give the first name and "...and 2 more".
    if (missing.size() > 1)
        message += QStringLiteral("\r\n...and %1 more").arg(missing.size() - 1);
    return message;
}

} // namespace brimla
