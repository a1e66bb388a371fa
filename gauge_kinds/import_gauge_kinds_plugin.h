#pragma once

// Include once in each executable that shows gauges of every kind (the application, the
// dashboard's previews): the module is a static plugin. With the kinds' rows of the gauge
// registry then making the real gauges, not their placeholders.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_GaugeKindsPlugin)
