#pragma once

// Include once in each executable whose widget rules `import Brimla.Widgets` (the module is a
// static plugin).
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_WidgetsPlugin)
