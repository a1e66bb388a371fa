# The time gap gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_TIMEGAP_SOURCES timegap/time_gap_gauge.h timegap/time_gap_gauge.cpp)
set(BRIMLA_TIMEGAP_QML timegap/TimeGapGauge.qml timegap/TimeDiffMarkerValueView.qml)
set(BRIMLA_TIMEGAP_RESOURCES)
