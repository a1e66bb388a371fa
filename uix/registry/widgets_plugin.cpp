// The plugin of Brimla.Widgets: importing the module the first time enters the application's
// widget classes into it (WidgetRegistry), before the importing file is built.
#include "uix/registry/widget_registry.h"

#include <QtQml/qqmlextensionplugin.h>

extern void qml_register_types_Brimla_Widgets();

class Brimla_WidgetsPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    explicit Brimla_WidgetsPlugin(QObject *parent = nullptr) : QQmlExtensionPlugin(parent)
    {
        // Keeps the module's own registrations linked in a static build.
        volatile auto registration = &qml_register_types_Brimla_Widgets;
        Q_UNUSED(registration);
    }

    void registerTypes(const char *) override { brimla::WidgetRegistry::register_application_widgets(); }
};

#include "widgets_plugin.moc"
