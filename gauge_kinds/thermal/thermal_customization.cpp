/*
 * Supplies the starting texts of the thermal settings panel and, after a write, derives the
 * section's channel list from the stored options, using the same parser as the gauge so that both
 * count channels alike.
 */
#include "gauge_kinds/thermal/thermal_customization.h"

#include "gauge_kinds/thermal/thermal_image.h"

namespace brimla {

SettingsPanelCustomizationView::Defaults ThermalImageCustomizationLogic::defaults() const
{
    return {{QStringLiteral("thermalimage_prefix"), QStringLiteral("Therm")},
            {QStringLiteral("rows"), QStringLiteral("1")},
            {QStringLiteral("cols"), QStringLiteral("1")},
            {QStringLiteral("pixels_per_channel"), QStringLiteral("1")},
            {QStringLiteral("channel_overrides"), QStringLiteral(R"({"min_value": 0, "max_value": 255})")},
            {QStringLiteral("thermal_scale_enabled"), QStringLiteral("1")}};
}

QStringList ThermalImageCustomizationLogic::needed_channels() const
{
    // What the last write stored, read as the gauge reads it.
    const std::optional<ConfigMap> stored = gauge_config().map(settings_key());
    const std::optional<ConfigMap> prefs = stored ? stored->map(panel_section()) : std::nullopt;
    // With nothing stored the list is empty, and after_write() then stores an empty "channel"
    // list.
    if (!prefs)
        return {};
    const ThermalOptions options = read_thermal_prefs(*prefs, 0, 255);
    // For example, 4 rows by 4 columns at 8 pixels per channel need 2 channels, "Therm1" and
    // "Therm2".
    return thermal_channel_names(options.prefix, options.channel_count());
}

void ThermalImageCustomizationLogic::after_write()
{
    ConfigMap section = gauge_config();
    section.set_value(QStringLiteral("channel"), needed_channels());
}

} // namespace brimla
