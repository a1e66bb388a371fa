# The thermal image gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_THERMAL_SOURCES
  thermal/thermal_image.h thermal/thermal_image.cpp
  thermal/thermal_image_gauge.h thermal/thermal_image_gauge.cpp
  thermal/thermal_customization.h thermal/thermal_customization.cpp)
set(BRIMLA_THERMAL_QML
  thermal/ThermalImageGauge.qml
  thermal/ThermalImageView.qml
  thermal/ThermalImageCustomizationView.qml)
set(BRIMLA_THERMAL_RESOURCES
  thermal/thermalimage_settings.json)
