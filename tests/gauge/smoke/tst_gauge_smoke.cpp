// Every QML type of Brimla.Gauge, and its C++ items, load in a shown window without a warning.
#include "gauge/testing/gauge_testing.h"
#include "uix/testing/qml_smoke.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

// Takes the list of QML types from the module itself, adds the C++ items by name and hands both to
// smoke_load_types(), whose reported problems fail the test.
class TestGaugeSmoke : public QObject
{
    Q_OBJECT

private slots:
    // The plugins are imported once, before the module is asked for its types.
    void initTestCase() { gauge_testing::import_gauge_plugins(); }

    void every_type_loads_without_a_warning()
    {
        const QStringList types = qml_module_types(QStringLiteral("Brimla.Gauge"));
        // Guards the list itself: if it came back empty or incomplete, the smoke load would pass
        // without having tried these types.
        for (const char *expected : {"GaugeIconButton", "PlaceholderGauge", "PlaceholderCustomizationView",
                                     "LapTimeGauge", "LapTimeGaugeElement"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        // Written out by hand, so a new C++ item has to be added here to be covered.
        const QStringList cpp_items{"BaseGauge", "AnalogGauge", "LinearGauge", "HistogramGauge", "DigitalGauge",
                                    "DigitalGaugeElement", "LapTimeGaugeBase", "LapTimeGaugeElementBase"};
        // The snippets give some types a size or a property to load with.
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.Gauge"), types + cpp_items,
            {{"AnalogGauge", "width: 200; height: 200"},
             {"LinearGauge", "width: 300; height: 120"},
             {"HistogramGauge", "width: 200; height: 200"},
             {"DigitalGauge", "width: 200; height: 200"},
             {"DigitalGaugeElement", "width: 200; height: 100"},
             {"LapTimeGauge", "width: 200; height: 200"},
             {"LapTimeGaugeElement", "width: 200; height: 100"},
             {"PlaceholderGauge", "width: 200; height: 200; kind_name: 'Line Chart'"},
             {"GaugeIconButton", "text: '+'"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestGaugeSmoke)
#include "tst_gauge_smoke.moc"
