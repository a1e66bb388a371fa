#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>

namespace brimla {

// Enters one widget class into a QML module under a name: answers the QML type id (negative on
// failure). The class itself is looked up only when a widget rule first creates one.
using WidgetRegistrar = std::function<int(const char *uri, const char *name)>;

// A widget class defined by a QML file of the application's resources (qrc:/qt/qml/...).
WidgetRegistrar qml_file_class(const QUrl &url);

// A widget class written in C++.
template<typename T>
WidgetRegistrar cpp_class()
{
    return [](const char *uri, const char *name) { return qmlRegisterType<T>(uri, 1, 0, name); };
}

// The widget package's table of names known to widget rules: one `import Brimla.Widgets` names
// every widget class entered here, whichever module defines it. The first registration of a name
// stays in force; a later one is ignored with a warning.
class WidgetRegistry
{
public:
    static constexpr const char *URI = "Brimla.Widgets";

    // Enters `name` (the class of `module`); false, with a warning, when the name is taken.
    static bool register_class(const QString &name, const QString &module, const WidgetRegistrar &registrar);
    // The module whose class the name stands for; empty for a name not registered.
    static QString module_of(const QString &name);
    // The registered names in registration order.
    static QStringList names();

    // The application's widget classes, in order; runs once per process (later calls do nothing).
    static void register_application_widgets();
};

} // namespace brimla
