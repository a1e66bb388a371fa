# The settings tabs of the gauge editor (track, overview, video, bitmap): files (paths relative to gauge/).
set(BRIMLA_GAUGE_SETTINGS_TABS_SOURCES
  settings_tabs/settings_panel_view.h settings_tabs/settings_panel_view.cpp
  settings_tabs/overview_customization.h settings_tabs/overview_customization.cpp
  settings_tabs/bitmap_customization.h settings_tabs/bitmap_customization.cpp)
set(BRIMLA_GAUGE_SETTINGS_TABS_QML
  settings_tabs/MidHighEditor.qml
  settings_tabs/SettingOverviewThreshold.qml
  settings_tabs/SpinValueEditor.qml
  settings_tabs/SpinValueSetting.qml
  settings_tabs/ChannelOverrideSetting.qml
  settings_tabs/OverviewCustomizationView.qml
  settings_tabs/VideoCustomizationView.qml
  settings_tabs/TrackCustomizationView.qml
  settings_tabs/BitmapCustomizationView.qml)
set(BRIMLA_GAUGE_SETTINGS_TABS_RESOURCES)
