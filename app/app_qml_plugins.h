#pragma once

// Include once in each executable that runs the shell's QML (the application, its tests and
// benchmarks): the modules are static plugins. Screens may host anything of these modules,
// gauges of every kind included, and widget rules may import the widget registry.
#include <QtQml/qqmlextensionplugin.h>

#include "gauge_kinds/import_gauge_kinds_plugin.h"
#include "uix/import_qml_plugins.h"
#include "uix/registry/import_widgets_plugin.h"

Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Brimla_GaugePlugin)
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Brimla_AppPlugin)
