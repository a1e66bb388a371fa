# The bitmap gauge: files (paths relative to gauge/).
set(BRIMLA_GAUGE_BITMAP_SOURCES)
set(BRIMLA_GAUGE_BITMAP_QML)
set(BRIMLA_GAUGE_BITMAP_RESOURCES)
