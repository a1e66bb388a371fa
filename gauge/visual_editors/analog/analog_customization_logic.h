#pragma once

#include "gauge/visual_editors/common/look_tab_logic.h"
#include "gauge/visual_editors/analog/analog_editor_logic.h"

#include <QtQml/qqmlregistration.h>

namespace brimla {

// The analog gauge's "Settings" tab (AnalogGaugeCustomizationView.qml is its face): the button that
// opens the analog gauge editor and the preset button of "analog_gauge" presets (LookTabLogic says
// how SAVE, CANCEL and presets treat the look).
class AnalogGaugeCustomizationLogic : public LookTabLogic
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString MAPPING_TYPE = QStringLiteral("analog_gauge");
    static inline const QString POPUP_KEY = QStringLiteral("analog_gauge_editor_popup");

    explicit AnalogGaugeCustomizationLogic(QQuickItem *parent = nullptr);

    AnalogGaugeEditorLogic *editor() const { return qobject_cast<AnalogGaugeEditorLogic *>(editor_object()); }
};

} // namespace brimla
