/*
 * Fits the shared look tab to the analog gauge by handing its base the popup key, names, settings
 * schema and a cast test that accepts only AnalogGauge objects.
 */
#include "gauge/visual_editors/analog/analog_customization_logic.h"

#include "gauge/analog/analog_gauge.h"
#include "gauge/analog/analog_visual_settings.h"

namespace brimla {

AnalogGaugeCustomizationLogic::AnalogGaugeCustomizationLogic(QQuickItem *parent)
    : LookTabLogic({POPUP_KEY, QStringLiteral("AnalogGaugeCustomizationView"), QStringLiteral("an analog gauge"),
                    &analog::visual_settings_schema(),
                    [](const BaseGauge *gauge) { return qobject_cast<const AnalogGauge *>(gauge) != nullptr; }},
                   parent)
{
}

} // namespace brimla
