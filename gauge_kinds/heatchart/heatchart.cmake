# The heat chart gauge's files (paths relative to gauge_kinds/).
set(BRIMLA_HEATCHART_SOURCES)
set(BRIMLA_HEATCHART_QML)
set(BRIMLA_HEATCHART_RESOURCES)
