/*
 * Sets up the shared look tab for digital gauges by handing it their popup key, log name, wording,
 * settings schema and type test; the schema is held by pointer, so it must outlive the tab.
 */
#include "gauge/visual_editors/digital/digital_customization_logic.h"

#include "gauge/digital/digital_gauge.h"
#include "gauge/digital/digital_visual_settings.h"

namespace brimla {

DigitalGaugeCustomizationLogic::DigitalGaugeCustomizationLogic(QQuickItem *parent)
    : LookTabLogic({POPUP_KEY, QStringLiteral("DigitalGaugeCustomizationView"), QStringLiteral("a digital gauge"),
                    &digital::visual_settings_schema(),
                    [](const BaseGauge *gauge) { return qobject_cast<const DigitalGauge *>(gauge) != nullptr; }},
                   parent)
{
}

} // namespace brimla
