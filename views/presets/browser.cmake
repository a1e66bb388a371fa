# Preset views (browser): files relative to views/ (BRIMLA_PRESETS_BROWSER_SOURCES, _QML, _RESOURCES).
# PresetsButton (the "PRESETS" menu of import, save and manage), PresetBrowserView (the System,
# Yours and Shared tabs and the detail dialog) and PresetBrowserSupport (what they read of a
# preset, local or cloud).
set(BRIMLA_PRESETS_BROWSER_SOURCES
  presets/browser/preset_browser_support.h presets/browser/preset_browser_support.cpp)
set(BRIMLA_PRESETS_BROWSER_QML
  presets/browser/PresetsButton.qml
  presets/browser/PresetBrowserView.qml
  presets/browser/ReportPresetRow.qml)
set(BRIMLA_PRESETS_BROWSER_RESOURCES)
# The module's type registrations include the headers by their file names.
include_directories(${CMAKE_CURRENT_SOURCE_DIR}/presets/browser)
