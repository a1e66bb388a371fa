# Helpers shared by the visual gauge editors (analog, digital, linear): picture and font imports,
# the base of their editors' logic, and the logic of their Settings tabs.
set(BRIMLA_GAUGE_COMMON_SOURCES
  visual_editors/common/visual_import.h visual_editors/common/visual_import.cpp
  visual_editors/common/look_editor_logic.h visual_editors/common/look_editor_logic.cpp
  visual_editors/common/look_tab_logic.h visual_editors/common/look_tab_logic.cpp)
set(BRIMLA_GAUGE_COMMON_QML)
set(BRIMLA_GAUGE_COMMON_RESOURCES)
