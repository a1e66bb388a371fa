# The time gap gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_TIMEGAP_SOURCES)
set(BRIMLA_TIMEGAP_QML)
set(BRIMLA_TIMEGAP_RESOURCES)
