# The heat chart gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_HEATCHART_SOURCES
  heatchart/heat_chart_band.h heatchart/heat_chart_band.cpp
  heatchart/heat_chart_gauge.h heatchart/heat_chart_gauge.cpp)
set(BRIMLA_HEATCHART_QML heatchart/HeatChartBand.qml heatchart/HeatChartGauge.qml)
set(BRIMLA_HEATCHART_RESOURCES)
