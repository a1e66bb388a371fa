# The thermal image gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_THERMAL_SOURCES)
set(BRIMLA_THERMAL_QML)
set(BRIMLA_THERMAL_RESOURCES)
