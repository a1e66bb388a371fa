/*
 * Turns the text options of the car overview into defaults, validity checks and the list of
 * channels to request. The base class asks for the defaults and passes stored texts through
 * accepts before they reach the parser. After a write, after_write reads the parser back and
 * stores the enabled channels beside the options, so the list follows them. Option names are put
 * together from stems and suffixes in several methods, and the spellings must agree: a name that
 * is not found reads as empty text, which counts as switched off.
 */
#include "gauge/settings_tabs/overview_customization.h"

#include "core/util/checked_integer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace brimla {

namespace {

// One row gives three options: "oil_temp" becomes oil_temp_en, oil_temp_channel and
// oil_temp_thresholds. The same stem must stand in CHANNEL_ORDER, or the sensor can be switched on
// without its channel being requested.
struct Sensor
{
    const char *key;
    const char *enabled;
    const char *channel;
    const char *thresholds;
};
// The car's sensors with their defaults, in the panel's order.
constexpr Sensor SENSORS[] = {
    {"engine_temp", "1", "EngineTemp", R"({"warn":210, "alert":230, "inverted":false})"},
    {"coolant_press", "0", "CoolantPres", R"({"warn":10, "alert":5, "inverted":true})"},
    {"oil_temp", "1", "OilTemp", R"({"warn":230, "alert":250, "inverted":false})"},
    {"oil_press", "1", "OilPress", R"({"warn":10, "alert":5, "inverted":true})"},
    {"trans_temp", "0", "TransTemp", R"({"warn":220, "alert":250, "inverted":false})"},
    {"diff_temp", "0", "DiffTemp", R"({"warn":220, "alert":250, "inverted":false})"},
    {"fuel_level", "1", "FuelLevel", R"({"warn":30, "alert":10, "inverted":true})"},
    {"heart_rate", "0", "HeartRate", R"({"warn":100, "alert":120, "inverted":false})"}};
// The order of the sensors' channels in the channel list.
constexpr const char *CHANNEL_ORDER[] = {"engine_temp", "coolant_press", "oil_temp", "oil_press",
                                         "trans_temp",  "fuel_level",    "heart_rate", "diff_temp"};
constexpr const char *CORNERS[] = {"LF", "RF", "LR", "RR"};
// The limit is inclusive: 16 zones pass, 17 do not.
constexpr int MAX_ZONES = 16;

// The match is exact, so "true", " 1" and the empty text are all refused.
bool is_switch(const QString &text)
{
    return text == QLatin1String("0") || text == QLatin1String("1");
}

// Checks before reading so that an absent option gives empty text, which the callers take as off
// or as no zones.
QString option_or_empty(const EnhancedConfigParser &parser, const QString &section, const QString &option)
{
    return parser.has_option(section, option) ? parser.get(section, option) : QString();
}

} // namespace

SettingsPanelCustomizationView::Defaults OverviewCustomizationLogic::defaults() const
{
    Defaults d{{"tire_temp_channel_prefix", "TireTmp"},
               {"brake_temp_channel_prefix", "BrakeTmp"},
               {"tire_pressure_channel_prefix", "TPress"}};
    // Corner names are lower case in option names but stay upper case in channel names, as in
    // tire_zones_lf and TireTmpLF1.
    for (const char *corner : CORNERS)
        d.append({QStringLiteral("tire_zones_") + QString::fromLatin1(corner).toLower(), QStringLiteral("4")});
    for (const char *corner : CORNERS)
        d.append({QStringLiteral("brake_temp_%1_en").arg(QString::fromLatin1(corner).toLower()), QStringLiteral("0")});
    for (const char *corner : CORNERS)
        d.append({QStringLiteral("tire_press_%1_en").arg(QString::fromLatin1(corner).toLower()), QStringLiteral("1")});
    for (const Sensor &sensor : SENSORS) {
        const QString key = QLatin1String(sensor.key);
        d.append({key + QStringLiteral("_en"), QLatin1String(sensor.enabled)});
        d.append({key + QStringLiteral("_channel"), QLatin1String(sensor.channel)});
        d.append({key + QStringLiteral("_thresholds"), QLatin1String(sensor.thresholds)});
    }
    return d;
}

std::optional<int> OverviewCustomizationLogic::zone_count(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    // Parsing as a double lets a whole number written as "4.0" or "1e1" through as 4 or 10.
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const auto whole = checked_integer<int>(number);
    // Comparing the integer with the number it came from refuses fractions such as 4.5.
    if (!whole || double(*whole) != number || *whole < 0 || *whole > MAX_ZONES)
        return std::nullopt;
    return whole;
}

bool OverviewCustomizationLogic::accepts(const QString &option, const QString &text) const
{
    if (option.endsWith(QLatin1String("_en")))
        return is_switch(text);
    if (option.startsWith(QLatin1String("tire_zones_")))
        return zone_count(text).has_value();
    if (option.endsWith(QLatin1String("_thresholds"))) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        const QJsonObject map = document.object();
        // Both limits must be JSON numbers, so "210" in quotes fails. A missing "inverted" is
        // fine, but one that is present must be a boolean.
        return document.isObject() && map.value(QLatin1String("warn")).isDouble()
               && map.value(QLatin1String("alert")).isDouble()
               && (!map.contains(QLatin1String("inverted")) || map.value(QLatin1String("inverted")).isBool());
    }
    return true;
}

// Appends sensors first, then tyre pressures, brake temperatures and tyre zones. With the defaults
// this gives 4 sensors, 4 pressures, no brakes and 4 x 4 zones, 24 channels in all, from
// EngineTemp to TireTmpRR4.
QStringList OverviewCustomizationLogic::enabled_channels(const EnhancedConfigParser &parser, const QString &section)
{
    const auto text = [&](const QString &option) { return option_or_empty(parser, section, option); };
    QStringList channels;
    for (const char *sensor : CHANNEL_ORDER) {
        const QString key = QLatin1String(sensor);
        if (text(key + QStringLiteral("_en")) == QLatin1String("1"))
            channels << text(key + QStringLiteral("_channel"));
    }
    for (const char *corner : CORNERS)
        if (text(QStringLiteral("tire_press_%1_en").arg(QString::fromLatin1(corner).toLower())) == QLatin1String("1"))
            channels << text(QStringLiteral("tire_pressure_channel_prefix")) + QLatin1String(corner);
    for (const char *corner : CORNERS)
        if (text(QStringLiteral("brake_temp_%1_en").arg(QString::fromLatin1(corner).toLower())) == QLatin1String("1"))
            channels << text(QStringLiteral("brake_temp_channel_prefix")) + QLatin1String(corner);
    for (const char *corner : CORNERS) {
        // Text that is no valid count gives 0 here, so the corner adds no channels.
        const int zones = zone_count(text(QStringLiteral("tire_zones_") + QString::fromLatin1(corner).toLower())).value_or(0);
        for (int zone = 1; zone <= zones; ++zone)
            channels << text(QStringLiteral("tire_temp_channel_prefix")) + QLatin1String(corner) + QString::number(zone);
    }
    return channels;
}

void OverviewCustomizationLogic::after_write()
{
    // Sets the key directly, because write_section calls this method and going through it again
    // would recurse without end.
    ConfigMap section = gauge_config();
    section.set_value(QStringLiteral("channel"), enabled_channels(config()->parser(), panel_section()));
}

} // namespace brimla
