#pragma once

// Include once in each executable that loads the toolkit's QML (the modules are static).
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Brimla_UixPlugin)
