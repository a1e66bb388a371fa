# The widgets of the toolkit's labels, layouts, tabs, value fields, dialogs, menus, lists,
# fly-in panel and spinner: sources, QML files and resources of the Brimla.Uix module.
set(BRIMLA_UIX_WIDGET_SOURCES
  timing/clock_timer.h timing/clock_timer.cpp
  input/value_field_logic.h input/value_field_logic.cpp
  input/value_field_rules.h input/value_field_rules.cpp
  popup/dialog_geometry.h popup/dialog_geometry.cpp
  popup/dialog_sizing.h popup/dialog_sizing.cpp
  popup/overlay_host.h popup/overlay_host.cpp
  flyin/flyin_panel_logic.h flyin/flyin_panel_logic.cpp
  container/refresh_logic.h container/refresh_logic.cpp
  label/compact_label.h label/compact_label.cpp
  icons/live_pulse.h icons/live_pulse.cpp)
set(BRIMLA_UIX_WIDGET_QML)
set(BRIMLA_UIX_WIDGET_RESOURCES)
