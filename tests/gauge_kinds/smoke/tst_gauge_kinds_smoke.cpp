// Every QML type of Brimla.GaugeKinds, and its C++ items, load in a shown window without a
// warning.
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/testing/qml_smoke.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

class TestGaugeKindsSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }

    void every_type_loads_without_a_warning()
    {
        const QStringList types = qml_module_types(QStringLiteral("Brimla.GaugeKinds"));
        for (const char *expected : {"ChartLabelButton", "LineChartMarkerFieldLabel", "LineChartMarkerValueView",
                                     "HeatLegend", "LineChartGauge"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        const QStringList cpp_items{"LineChartMarkerValueViewBase", "HeatLegendBar", "LineChartGaugeBase"};
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.GaugeKinds"), types + cpp_items,
            {{"LineChartGauge", "width: 400; height: 200"},
             {"LineChartGaugeBase", "width: 400; height: 200"},
             {"HeatLegend", "width: 180; height: 100; min_value: 0; max_value: 12.5; title: 'Speed'"},
             {"HeatLegendBar", "width: 20; height: 100"},
             {"ChartLabelButton", "text: '1:30.00'"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestGaugeKindsSmoke)
#include "tst_gauge_kinds_smoke.moc"
