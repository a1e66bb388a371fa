# The per-lap read-outs of Brimla.GaugeKinds: the raw channels and time delta gauges
# (rawchannels/, timedelta/, on per_lap_gauge) and the car overview with its widgets (overview/), with
# the overview's pictures (resource/images/overview, drawn by make_overview_images.py there),
# reachable as qrc:/qt/qml/Brimla/GaugeKinds/overview/images/<name>.png.
set(BRIMLA_READOUT_SOURCES
  per_lap_gauge.h per_lap_gauge.cpp
  rawchannels/raw_channels_gauge.h rawchannels/raw_channels_gauge.cpp
  timedelta/time_delta_gauge.h timedelta/time_delta_gauge.cpp
  overview/heat_corner.h overview/heat_corner.cpp
  overview/overview_gauge.h overview/overview_gauge.cpp)
set(BRIMLA_READOUT_QML
  rawchannels/RawChannelsGauge.qml rawchannels/RawChannelsElement.qml rawchannels/RawChannelItem.qml
  timedelta/TimeDeltaGauge.qml timedelta/TimeDeltaElement.qml
  overview/TireHeatGauge.qml overview/BrakeHeatGauge.qml overview/TireHeatLabel.qml overview/TireSideLabels.qml
  overview/TireBox.qml overview/TireCornerLeft.qml overview/TireCornerRight.qml overview/BrakeCorner.qml
  overview/TirePressureLabel.qml overview/HeatmapCorner.qml overview/HeatmapCornerLeft.qml
  overview/HeatmapCornerRight.qml overview/OverviewGauge.qml overview/OverviewPanel.qml overview/OverviewPicture.qml
  overview/OverviewFieldLabel.qml overview/SensorIcon.qml overview/VEngineWidget.qml overview/DriverView.qml
  overview/FrontEngineRearDriveOverview.qml)
set(BRIMLA_READOUT_RESOURCES tire car_shadow v_engine front_rear_transmission front_rear_differential fuel_cell
    heart helmet blank_circle)
list(TRANSFORM BRIMLA_READOUT_RESOURCES PREPEND ${CMAKE_SOURCE_DIR}/resource/images/overview/)
list(TRANSFORM BRIMLA_READOUT_RESOURCES APPEND .png)
foreach(image ${BRIMLA_READOUT_RESOURCES})
  get_filename_component(name ${image} NAME)
  set_source_files_properties(${image} PROPERTIES QT_RESOURCE_ALIAS overview/images/${name})
endforeach()
