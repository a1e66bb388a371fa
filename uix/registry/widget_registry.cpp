/*
 * Keeps a process-wide table of widget names and enters each newly named class into the one QML
 * module given by URI. A registrar, made from a QML file's URL or a C++ type, does the QML
 * registration, while the table records which module a name came from and turns away a second use
 * of it. The table is reached through a single accessor, and its mutex guards reads as well as
 * writes. The application's own list goes through the same path, once per process.
 */
#include "uix/registry/widget_registry.h"

#include "core/util/logger.h"
#include "views/tracks/race_track_view.h"
#include "views/tracks/track_map_view.h"

#include <QHash>
#include <QMutex>

#include <mutex>

namespace brimla {

namespace {

// The list keeps registration order, which a hash does not, and the hash answers lookups by name.
// Both change together under the mutex, so they hold the same names.
struct Table {
    QMutex mutex;
    QStringList names;
    QHash<QString, QString> modules;
};

Table &table()
{
    // Built on first use, so a registration made while other statics are still being initialised
    // finds a ready table.
    static Table t;
    return t;
}

QUrl module_file(const char *module_path, const char *file)
{
    // For example, "Brimla/Uix" and "button/LabelButton.qml" give
    // qrc:/qt/qml/Brimla/Uix/button/LabelButton.qml.
    return QUrl(QStringLiteral("qrc:/qt/qml/%1/%2").arg(QLatin1String(module_path), QLatin1String(file)));
}

} // namespace

WidgetRegistrar qml_file_class(const QUrl &url)
{
    // The URL is captured by value because the registrar can outlive the caller's argument.
    return [url](const char *uri, const char *name) { return qmlRegisterType(url, uri, 1, 0, name); };
}

bool WidgetRegistry::register_class(const QString &name, const QString &module, const WidgetRegistrar &registrar)
{
    Table &t = table();
    {
        // The lock ends with this block, before the registrar runs: QMutex is not recursive, so a
        // registrar that asked for names() or module_of() would otherwise deadlock.
        QMutexLocker lock(&t.mutex);
        if (t.modules.contains(name)) {
            log_warning("WidgetRegistry: {} is registered already (class of {}); the registration from {} is ignored",
                        name, t.modules.value(name), module);
            return false;
        }
        t.names.append(name);
        t.modules.insert(name, module);
    }
    // The UTF-8 buffer is a temporary that lives until this call returns, so a registrar must not
    // keep the pointer.
    if (registrar(URI, name.toUtf8().constData()) < 0) {
        log_error("WidgetRegistry: Could not register {} of {}", name, module);
        return false;
    }
    return true;
}

QString WidgetRegistry::module_of(const QString &name)
{
    QMutexLocker lock(&table().mutex);
    return table().modules.value(name);
}

QStringList WidgetRegistry::names()
{
    QMutexLocker lock(&table().mutex);
    return table().names;
}

void WidgetRegistry::register_application_widgets()
{
    static std::once_flag once;
    // Threads arriving during the first run wait here until the whole list is entered.
    std::call_once(once, [] {
        const QString uix = QStringLiteral("Brimla.Uix");
        const QString views = QStringLiteral("Brimla.Views");
        const QString kinds = QStringLiteral("Brimla.GaugeKinds");
        const auto uix_file = [](const char *file) { return qml_file_class(module_file("Brimla/Uix", file)); };
        const auto kinds_file = [](const char *file) {
            return qml_file_class(module_file("Brimla/GaugeKinds", file));
        };
        register_class(QStringLiteral("HeatmapCornerLeft"), kinds, kinds_file("overview/HeatmapCornerLeft.qml"));
        register_class(QStringLiteral("HeatmapCornerRight"), kinds, kinds_file("overview/HeatmapCornerRight.qml"));
        register_class(QStringLiteral("LabelButton"), uix, uix_file("button/LabelButton.qml"));
        register_class(QStringLiteral("SpinValueField"), uix, uix_file("input/SpinValueField.qml"));
        register_class(QStringLiteral("ColorBlock"), uix, uix_file("pickers/ColorBlock.qml"));
        register_class(QStringLiteral("ImuView"), kinds, kinds_file("imu/ImuView.qml"));
        register_class(QStringLiteral("FieldLabel"), uix, uix_file("label/FieldLabel.qml"));
        register_class(QStringLiteral("TireHeatGauge"), kinds, kinds_file("overview/TireHeatGauge.qml"));
        register_class(QStringLiteral("BrakeHeatGauge"), kinds, kinds_file("overview/BrakeHeatGauge.qml"));
        register_class(QStringLiteral("TrackMapView"), views, cpp_class<TrackMapView>());
        register_class(QStringLiteral("FileBrowser"), uix, uix_file("file/FileBrowser.qml"));
        register_class(QStringLiteral("RaceTrackView"), views, cpp_class<RaceTrackView>());
        register_class(QStringLiteral("BetterToggleButton"), uix, uix_file("button/BetterToggleButton.qml"));
        register_class(QStringLiteral("BetterSwitch"), uix, uix_file("button/BetterSwitch.qml"));
    });
}

} // namespace brimla
