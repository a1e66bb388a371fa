#pragma once

#include "gauge/visual_editors/common/look_tab_logic.h"
#include "gauge/visual_editors/digital/digital_editor_logic.h"

#include <QtQml/qqmlregistration.h>

namespace brimla {

// The digital gauge's "Settings" tab (DigitalGaugeCustomizationView.qml is its face): the button that
// opens the digital gauge editor and the preset button of "digital_gauge" presets (LookTabLogic says
// how SAVE, CANCEL and presets treat the look).
class DigitalGaugeCustomizationLogic : public LookTabLogic
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString MAPPING_TYPE = QStringLiteral("digital_gauge");
    static inline const QString POPUP_KEY = QStringLiteral("digital_gauge_editor_popup");

    explicit DigitalGaugeCustomizationLogic(QQuickItem *parent = nullptr);

    DigitalGaugeEditorLogic *editor() const { return qobject_cast<DigitalGaugeEditorLogic *>(editor_object()); }
};

} // namespace brimla
