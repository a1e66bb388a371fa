# The track map gauge (trackmap/): TrackmapGaugeBase with its QML face, and the placeholder
# picture shown while no track is known (drawn by make_generic_trackmap.py beside it).
set(BRIMLA_TRACKMAP_SOURCES trackmap/trackmap_gauge.h trackmap/trackmap_gauge.cpp)
set(BRIMLA_TRACKMAP_QML trackmap/TrackmapGauge.qml)
set(BRIMLA_TRACKMAP_RESOURCES trackmap/generic_trackmap.png)
