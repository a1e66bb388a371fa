# The analog gauge's visual editor and its "Settings" tab: files (paths relative to gauge/).
set(BRIMLA_GAUGE_ANALOG_SOURCES
  visual_editors/analog/analog_editor_logic.h visual_editors/analog/analog_editor_logic.cpp
  visual_editors/analog/analog_customization_logic.h visual_editors/analog/analog_customization_logic.cpp)
set(BRIMLA_GAUGE_ANALOG_QML
  visual_editors/analog/AnalogGaugeEditor.qml
  visual_editors/analog/AnalogGaugeCustomizationView.qml)
set(BRIMLA_GAUGE_ANALOG_RESOURCES)
