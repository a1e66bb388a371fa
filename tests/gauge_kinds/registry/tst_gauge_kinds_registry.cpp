// The gauge registry with Brimla.GaugeKinds imported: the module loads, each chart, map and
// media row makes its kind where the type has landed and the placeholder named after the kind
// where it has not, and the rows' editor tabs come as the rows name them.
#include "gauge/base/base_gauge.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge_kinds/linechart/line_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/qml_engine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace brimla;

// Checks the gauge registry against the imported module in three steps: a bare import, a walk over
// the registry's rows that creates a gauge for each row of this module, and a close look at the
// "Line Chart" row. Each test sets up its own engine, and what it creates must be destroyed before
// that engine.
class TestGaugeKindsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }

    void the_module_loads()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        QQmlComponent component(&engine);
        // The source only imports the module, so a failure here points to the import and not to a
        // gauge.
        component.setData("import QtQuick\nimport Brimla.GaugeKinds\nItem {}\n", QUrl());
        // create() returns null when the component has errors, and errorString() then gives the
        // reason.
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
    }

    void every_row_of_the_module_makes_its_kind_or_the_placeholder()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        const auto map = get_gauge_map();
        for (const QString &key : map.keys()) {
            // Rows naming another module are skipped, since this test imports only the plugins of
            // Brimla.GaugeKinds.
            const GaugeTypeRow row = map.value(key);
            if (row.gauge_module != GAUGE_KINDS_MODULE)
                continue;
            // The gauge is owned here and is deleted at the end of each pass, while the engine
            // lives on.
            std::unique_ptr<BaseGauge> gauge(gauge_factory_create(key, &engine));
            QVERIFY2(gauge, qPrintable(key));
            // QML adds a generated suffix to the class names of types written in QML, so the names
            // are matched by prefix or substring, not for equality.
            const QString class_name = QString::fromLatin1(gauge->metaObject()->className());
            if (class_name.startsWith("PlaceholderGauge"))
                QCOMPARE(gauge->property("kind_name").toString(), row.display_name);
            else
                QVERIFY2(class_name.contains(row.gauge_class), qPrintable(key + ": " + class_name));
        }
    }

    // The walk over the rows accepts a placeholder; this test does not, because the cast requires
    // a LineChartGaugeBase.
    void the_line_chart_row_makes_the_line_chart_and_its_channel_tab()
    {
        QQmlEngine engine;
        setup_qml_engine(&engine);
        std::unique_ptr<BaseGauge> gauge(gauge_factory_create(QStringLiteral("Line Chart"), &engine));
        QVERIFY(qobject_cast<LineChartGaugeBase *>(gauge.get()));
        const QList<CustomizationBuilder> tabs = gauge_factory_get_config_screen_builders(QStringLiteral("Line Chart"));
        // This must come before first(), which needs a list that is not empty.
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.first().title, QStringLiteral("Channel"));
        // The builder makes the tab when called with an engine; the unique_ptr, declared after the
        // engine, deletes it first.
        std::unique_ptr<QQuickItem> tab(tabs.first().builder(&engine));
        QVERIFY(tab && QString::fromLatin1(tab->metaObject()->className()).startsWith("MultiChannelSelectionView"));
        QCOMPARE(tab->property("override_color").toBool(), true); // with the colour choice
        QCOMPARE(gauge_factory_get_preset_channels(QStringLiteral("Line Chart")),
                 (QStringList{"ElapsedTime", "Distance"}));
        QCOMPARE(gauge_factory_get_user_channel_keys(QStringLiteral("Line Chart")), QStringList{"Channel"});
    }
};

QTEST_MAIN(TestGaugeKindsRegistry)
#include "tst_gauge_kinds_registry.moc"
