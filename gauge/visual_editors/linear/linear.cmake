# The linear gauge's editor and its Settings tab: files (paths relative to gauge/).
set(BRIMLA_GAUGE_LINEAR_SOURCES
  visual_editors/linear/linear_editor_logic.h visual_editors/linear/linear_editor_logic.cpp
  visual_editors/linear/linear_customization_logic.h visual_editors/linear/linear_customization_logic.cpp)
set(BRIMLA_GAUGE_LINEAR_QML
  visual_editors/linear/LinearGaugeEditor.qml
  visual_editors/linear/LinearGaugeCustomizationView.qml)
set(BRIMLA_GAUGE_LINEAR_RESOURCES)
