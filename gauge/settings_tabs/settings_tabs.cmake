# The settings tabs of the gauge editor (track, overview, video, bitmap): files (paths relative to gauge/).
set(BRIMLA_GAUGE_SETTINGS_TABS_SOURCES)
set(BRIMLA_GAUGE_SETTINGS_TABS_QML)
set(BRIMLA_GAUGE_SETTINGS_TABS_RESOURCES)
