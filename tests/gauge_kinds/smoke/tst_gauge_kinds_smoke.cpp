// Every QML type of Brimla.GaugeKinds, and its C++ items, load in a shown window without a
// warning.
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/testing/qml_smoke.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

// Asks the QML module for its own list of types, checks that list against some known names, and
// loads the listed types plus a few C++ items with the properties given for them. Whatever goes
// wrong is gathered as text, and the test passes only when that list is empty. The plugins are
// imported once beforehand, since both the listing and the loading depend on the module being
// there.
class TestGaugeKindsSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }

    void every_type_loads_without_a_warning()
    {
        const QStringList types = qml_module_types(QStringLiteral("Brimla.GaugeKinds"));
        // Guards the listing itself: if it came back empty or short, the missing types would
        // simply not be loaded and the check for problems could still pass. A failure prints the
        // names that were found.
        for (const char *expected : {"ChartLabelButton", "LineChartMarkerFieldLabel", "LineChartMarkerValueView",
                                     "HeatLegend", "LineChartGauge", "RawChannelsGauge", "TimeDeltaGauge",
                                     "HeatmapCornerLeft", "HeatmapCornerRight", "OverviewGauge"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        // C++ items a module listing does not name, and the read-outs' data record.
        const QStringList cpp_items{"LineChartMarkerValueViewBase", "HeatLegendBar", "LineChartGaugeBase",
                                    "ChannelDataContext"};
        // The pairs give a type its QML property text, mostly a size so that it has an area to
        // draw in; a type without a pair, such as LineChartMarkerFieldLabel, gets none. In
        // `data_contexts: ({})` the parentheses make QML read an empty object, where bare braces
        // would be a code block.
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.GaugeKinds"), types + cpp_items,
            {{"LineChartGauge", "width: 400; height: 200"},
             {"LineChartGaugeBase", "width: 400; height: 200"},
             {"HeatLegend", "width: 180; height: 100; min_value: 0; max_value: 12.5; title: 'Speed'"},
             {"HeatLegendBar", "width: 20; height: 100"},
             {"ChartLabelButton", "text: '1:30.00'"},
             {"RawChannelsGauge", "width: 400; height: 200"},
             {"TimeDeltaGauge", "width: 400; height: 200"},
             {"TireHeatGauge", "width: 60; height: 120; zones: 3"},
             {"BrakeHeatGauge", "width: 30; height: 60; enabled: true"},
             {"TireSideLabels", "width: 80; height: 100; corner: TireCornerBase { zones: 3 }"},
             {"TireBox", "width: 80; height: 100; corner: TireCornerBase { zones: 1 }"},
             {"HeatmapCornerLeft", "width: 300; height: 200; tire_zones: 4; brake_enabled: true; "
                                   "tire_pressure_enabled: true; tire_range: [20, 120]"},
             {"HeatmapCornerRight", "width: 300; height: 200; tire_zones: 1; data_contexts: ({})"},
             {"OverviewGauge", "width: 500; height: 400"},
             {"OverviewPanel", "width: 400; height: 400"},
             {"OverviewPicture", "width: 100; height: 50; picture: 'fuel_cell.png'; aspect: 2"},
             {"SensorIcon", "width: 100; height: 100; key: 'fuel_level'; picture: 'fuel_cell.png'"},
             {"FrontEngineRearDriveOverview", "width: 200; height: 400; data_contexts: ({})"}});
        // Prints every problem on its own line, so one run names all the failing types.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestGaugeKindsSmoke)
#include "tst_gauge_kinds_smoke.moc"
