// The widget registry as widget rules see it: one `import Brimla.Widgets` names each of the
// application's fourteen widget classes (toolkit, views and gauge kinds alike) and creates that
// very class; a name registered twice keeps its first class and logs a warning; `ColorScheme`
// and the icon font name "default_icon_font" work in a file that imports nothing for them.
#include "core/theme/color_scheme.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/qml_engine.h"
#include "uix/registry/import_widgets_plugin.h"
#include "uix/registry/widget_registry.h"
#include "uix/testing/warning_catcher.h"
#include "uix/theme/fonts.h"
#include "views/tracks/track_map_view.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;

namespace {

// The object that `qml` makes in a fresh engine set up as the application's, or null with the
// errors in `errors`.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml, QString *errors)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/registry_rule.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        *errors = component.errorString();
    return object;
}

// True when the class or one of its bases is called `class_name` ("brimla::RaceTrackView"), or
// is the QML type made from the file `qml_file` ("FileBrowser" for FileBrowser_QMLTYPE_3).
bool is_class(const QObject *object, const QString &class_name)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        if (name == class_name || name.startsWith(class_name + QStringLiteral("_QMLTYPE_")))
            return true;
    }
    return false;
}

} // namespace

class TestWidgetRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }

    // Each name, through the registry's import alone, creates the class of its module. The first
    // rows run before anything has imported the modules that define them.
    void every_name_creates_its_class_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("class_name");
        QTest::addColumn<QString>("module");
        const QString uix = QStringLiteral("Brimla.Uix"), views = QStringLiteral("Brimla.Views"),
                      kinds = QStringLiteral("Brimla.GaugeKinds");
        const struct {
            const char *name, *class_name;
            QString module;
        } rows[] = {
            {"FileBrowser", "FileBrowser", uix},
            {"RaceTrackView", "brimla::RaceTrackView", views},
            {"HeatmapCornerLeft", "HeatmapCornerLeft", kinds},
            {"HeatmapCornerRight", "HeatmapCornerRight", kinds},
            {"LabelButton", "LabelButton", uix},
            {"SpinValueField", "SpinValueField", uix},
            {"ColorBlock", "ColorBlock", uix},
            {"ImuView", "ImuView", kinds},
            {"FieldLabel", "FieldLabel", uix},
            {"TireHeatGauge", "TireHeatGauge", kinds},
            {"BrakeHeatGauge", "BrakeHeatGauge", kinds},
            {"TrackMapView", "brimla::TrackMapView", views},
            {"BetterToggleButton", "BetterToggleButton", uix},
            {"BetterSwitch", "BetterSwitch", uix},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.class_name) << row.module;
    }
    void every_name_creates_its_class()
    {
        QFETCH(QString, name);
        QFETCH(QString, class_name);
        QFETCH(QString, module);
        QQmlEngine engine;
        setup_qml_engine(&engine);
        QString errors;
        const auto object = create(engine, QStringLiteral("import QtQuick\nimport Brimla.Widgets\n%1 {}\n").arg(name).toUtf8(),
                                   &errors);
        QVERIFY2(object, qPrintable(errors));
        QVERIFY2(is_class(object.get(), class_name), object->metaObject()->className());
        QCOMPARE(WidgetRegistry::module_of(name), module);
    }

    void names_in_registration_order()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        QString errors;
        QVERIFY2(create(engine, "import QtQuick\nimport Brimla.Widgets\nItem {}\n", &errors), qPrintable(errors));
        QCOMPARE(WidgetRegistry::names().mid(0, 14),
                 QStringList({"HeatmapCornerLeft", "HeatmapCornerRight", "LabelButton", "SpinValueField", "ColorBlock",
                              "ImuView", "FieldLabel", "TireHeatGauge", "BrakeHeatGauge", "TrackMapView", "FileBrowser",
                              "RaceTrackView", "BetterToggleButton", "BetterSwitch"}));
    }

    void a_second_registration_keeps_the_first()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        QString errors;
        QVERIFY2(create(engine, "import QtQuick\nimport Brimla.Widgets\nItem {}\n", &errors), qPrintable(errors));

        int calls = 0;
        testing::WarningCatcher catcher;
        const bool entered = WidgetRegistry::register_class(QStringLiteral("TrackMapView"), QStringLiteral("Brimla.Tests"),
                                                            [&calls](const char *uri, const char *name) {
                                                                ++calls;
                                                                return qmlRegisterType<QQuickItem>(uri, 1, 0, name);
                                                            });
        QVERIFY(!entered);
        QCOMPARE(calls, 0);
        QCOMPARE(catcher.warnings().filter(QStringLiteral("WidgetRegistry: TrackMapView is registered already")).size(), 1);
        QCOMPARE(WidgetRegistry::module_of(QStringLiteral("TrackMapView")), QStringLiteral("Brimla.Views"));

        QQmlEngine second;
        setup_qml_engine(&second);
        const auto view = create(second, "import QtQuick\nimport Brimla.Widgets\nTrackMapView {}\n", &errors);
        QVERIFY2(view, qPrintable(errors));
        QVERIFY(qobject_cast<TrackMapView *>(view.get()));
    }

    // Widget rules that import nothing for them read the colour scheme and set the icon font's name.
    void color_scheme_and_icon_font_without_import()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        QString errors;
        const auto item = create(engine, R"(
import QtQuick
Item {
    property color primary: ColorScheme.get_primary()
    property color dark: ColorScheme.get_dark_background()
    property string icon_family: icon.fontInfo.family
    Text { id: icon; font.family: "default_icon_font"; text: "x" }
}
)",
                                 &errors);
        QVERIFY2(item, qPrintable(errors));
        QCOMPARE(item->property("primary").value<QColor>(), to_qcolor(ColorScheme::get_primary()));
        QCOMPARE(item->property("dark").value<QColor>(), to_qcolor(ColorScheme::get_dark_background()));
        QVERIFY(!FontRegistry::families().mdi.isEmpty());
        QCOMPARE(item->property("icon_family").toString(), FontRegistry::families().mdi);
    }
};

QTEST_MAIN(TestWidgetRegistry)
#include "tst_widget_registry.moc"
