#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace brimla::testing {

// The QML types a module's qmldir lists (components written in QML; singletons and internal
// types left out).
QStringList qml_module_types(const QString& uri);

// Creates one instance of each type of the module (and of each extra type, such as C++ items)
// inside an Item in a shown window, lets it settle for a few event-loop turns, and answers one
// line per load error or warning ("Type: message"). `bodies` gives a type's QML body where it
// needs properties set ("source: 'x.png'").
QStringList smoke_load_types(const QString& uri, const QStringList& types, const QMap<QString, QString>& bodies = {},
                             const QStringList& extra_imports = {});

} // namespace brimla::testing
