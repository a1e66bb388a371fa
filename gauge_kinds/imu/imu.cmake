# The IMU gauge and the 3D vehicle view of Brimla.GaugeKinds (imu/): the OBJ reader and its
# Qt Quick 3D geometry, the view, the gauge with its model picker, and the models of
# resource/imu (car.obj, drawn by make_car_model.py there), reachable as
# qrc:/qt/qml/Brimla/GaugeKinds/imu/models/<name>.
# GLOBAL: the executables that link the module (app/, tests/) finalise against these targets.
find_package(Qt6 REQUIRED COMPONENTS Quick3D GLOBAL)
set(BRIMLA_IMU_SOURCES
  imu/obj_model.h imu/obj_model.cpp
  imu/imu_view.h imu/imu_view.cpp
  imu/imu_gauge.h imu/imu_gauge.cpp)
set(BRIMLA_IMU_QML
  imu/ImuView.qml imu/ImuLabel.qml imu/ImuBar.qml imu/IMUGauge.qml
  imu/ModelSelectorView.qml imu/ModelSelectorItemView.qml)
set(BRIMLA_IMU_RESOURCES models.json car.obj car_preview.png)
list(TRANSFORM BRIMLA_IMU_RESOURCES PREPEND ${CMAKE_SOURCE_DIR}/resource/imu/)
foreach(file ${BRIMLA_IMU_RESOURCES})
  get_filename_component(name ${file} NAME)
  set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS imu/models/${name})
endforeach()
set(BRIMLA_IMU_LIBS Qt6::Quick3D)
