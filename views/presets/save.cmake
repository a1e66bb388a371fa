# Preset views (save): files relative to views/ (BRIMLA_PRESETS_SAVE_SOURCES, _QML, _RESOURCES).
set(BRIMLA_PRESETS_SAVE_SOURCES
  presets/save/preset_preview.h presets/save/preset_preview.cpp
  presets/save/base_preset_saveable_view.h presets/save/base_preset_saveable_view.cpp
  presets/save/preset_editor_logic.h presets/save/preset_editor_logic.cpp
  presets/save/preset_save_logic.h presets/save/preset_save_logic.cpp
  presets/save/preset_manage_logic.h presets/save/preset_manage_logic.cpp)
set(BRIMLA_PRESETS_SAVE_QML
  presets/save/PresetEditor.qml
  presets/save/PresetEditorDialog.qml
  presets/save/CreateNewTab.qml
  presets/save/PresetSaveView.qml
  presets/save/PresetManageView.qml)
set(BRIMLA_PRESETS_SAVE_RESOURCES)
# The module's type registrations include the headers by their file names.
include_directories(${CMAKE_CURRENT_SOURCE_DIR}/presets/save)
