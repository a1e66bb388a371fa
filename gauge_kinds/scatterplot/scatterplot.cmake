# The scatter plot gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_SCATTERPLOT_SOURCES
  scatterplot/scatter_dots.h scatterplot/scatter_dots.cpp
  scatterplot/scatterplot_gauge.h scatterplot/scatterplot_gauge.cpp)
set(BRIMLA_SCATTERPLOT_QML scatterplot/ScatterplotGauge.qml)
set(BRIMLA_SCATTERPLOT_RESOURCES)
