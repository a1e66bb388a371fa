# The digital gauge's editor and its Settings tab: files (paths relative to gauge/).
set(BRIMLA_GAUGE_DIGITAL_SOURCES
  visual_editors/digital/digital_editor_logic.h visual_editors/digital/digital_editor_logic.cpp
  visual_editors/digital/digital_customization_logic.h visual_editors/digital/digital_customization_logic.cpp)
set(BRIMLA_GAUGE_DIGITAL_QML
  visual_editors/digital/DigitalGaugeEditor.qml
  visual_editors/digital/DigitalGaugeCustomizationView.qml)
set(BRIMLA_GAUGE_DIGITAL_RESOURCES)
