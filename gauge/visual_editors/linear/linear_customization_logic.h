#pragma once

#include "gauge/visual_editors/common/look_tab_logic.h"
#include "gauge/visual_editors/linear/linear_editor_logic.h"

#include <QtQml/qqmlregistration.h>

namespace brimla {

// The linear gauge's "Settings" tab (LinearGaugeCustomizationView.qml is its face): the button that
// opens the linear gauge editor and the preset button of "linear_gauge" presets (LookTabLogic says
// how SAVE, CANCEL and presets treat the look).
class LinearGaugeCustomizationLogic : public LookTabLogic
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString MAPPING_TYPE = QStringLiteral("linear_gauge");
    static inline const QString POPUP_KEY = QStringLiteral("linear_gauge_editor_popup");

    explicit LinearGaugeCustomizationLogic(QQuickItem *parent = nullptr);

    LinearGaugeEditorLogic *editor() const { return qobject_cast<LinearGaugeEditorLogic *>(editor_object()); }
};

} // namespace brimla
