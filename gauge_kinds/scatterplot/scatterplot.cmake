# The scatter plot gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_SCATTERPLOT_SOURCES)
set(BRIMLA_SCATTERPLOT_QML)
set(BRIMLA_SCATTERPLOT_RESOURCES)
