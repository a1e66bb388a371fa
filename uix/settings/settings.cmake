# Settings panels built from JSON descriptions: files (paths relative to uix/).
set(BRIMLA_UIX_SETTINGS_SOURCES)
set(BRIMLA_UIX_SETTINGS_QML)
set(BRIMLA_UIX_SETTINGS_RESOURCES)
