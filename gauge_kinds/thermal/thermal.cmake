# The thermal image gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_THERMAL_SOURCES
  thermal/thermal_image.h thermal/thermal_image.cpp
  thermal/thermal_image_gauge.h thermal/thermal_image_gauge.cpp)
set(BRIMLA_THERMAL_QML
  thermal/ThermalImageGauge.qml
  thermal/ThermalImageView.qml)
set(BRIMLA_THERMAL_RESOURCES)
