/*
 * Sets up the shared look tab for linear gauges by handing it their popup key, log name, wording,
 * settings schema and type test; the schema is held by pointer, so it must outlive the tab.
 */
#include "gauge/visual_editors/linear/linear_customization_logic.h"

#include "gauge/linear/linear_gauge.h"
#include "gauge/linear/linear_visual_settings.h"

namespace brimla {

LinearGaugeCustomizationLogic::LinearGaugeCustomizationLogic(QQuickItem *parent)
    : LookTabLogic({POPUP_KEY, QStringLiteral("LinearGaugeCustomizationView"), QStringLiteral("a linear gauge"),
                    &linear::visual_settings_schema(),
                    [](const BaseGauge *gauge) { return qobject_cast<const LinearGauge *>(gauge) != nullptr; }},
                   parent)
{
}

} // namespace brimla
