# Settings panels built from JSON descriptions: files (paths relative to uix/).
set(BRIMLA_UIX_SETTINGS_SOURCES
  settings/settings_config.h settings/settings_config.cpp)
set(BRIMLA_UIX_SETTINGS_QML
  settings/SettingsPanel.qml
  settings/SettingItem.qml
  settings/SettingTitle.qml
  settings/SettingBoolean.qml
  settings/SettingTextEditor.qml
  settings/SettingString.qml
  settings/SettingNumeric.qml
  settings/SettingPath.qml
  settings/SettingOptions.qml)
set(BRIMLA_UIX_SETTINGS_RESOURCES)
