# The bitmap gauge: files (paths relative to gauge/).
set(BRIMLA_GAUGE_BITMAP_SOURCES
  bitmap/bitmap_geometry.h bitmap/bitmap_geometry.cpp
  bitmap/bitmap_gauge.h bitmap/bitmap_gauge.cpp)
set(BRIMLA_GAUGE_BITMAP_QML)
set(BRIMLA_GAUGE_BITMAP_RESOURCES)
