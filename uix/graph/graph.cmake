# The plotting widget of the chart gauges (Graph, LinePlot): sources of the Brimla.Uix module.
list(APPEND BRIMLA_UIX_WIDGET_SOURCES
  graph/graph_geometry.h graph/graph_geometry.cpp
  graph/line_plot.h graph/line_plot.cpp
  graph/graph.h graph/graph.cpp)
