# The track map gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_TRACKMAP_SOURCES)
set(BRIMLA_TRACKMAP_QML)
set(BRIMLA_TRACKMAP_RESOURCES)
