// The read-outs', wheel corners' and car overview's QML types of Brimla.GaugeKinds, and their C++ items, load in
// a shown window without a warning.
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/testing/qml_smoke.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

// Loads QML types of Brimla.GaugeKinds by name and fails on any problem reported. The plugins are
// imported once, then one list of type names drives two checks: that the module lists the names,
// and that the types load with the property text given for some of them.
class TestReadoutsSmoke : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the test functions, so the module's types are registered before
    // they are looked up.
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }

    void every_type_loads_without_a_warning()
    {
        // The last entry is special: the listing check below leaves it out, though it is still
        // loaded. A new type that the module should list goes before it.
        const QStringList types{"RawChannelsGauge", "RawChannelsElement", "RawChannelItem", "TimeDeltaGauge",
                                "TimeDeltaElement", "TireHeatGauge", "BrakeHeatGauge", "TireHeatLabel",
                                "TireSideLabels", "TireBox", "TireCornerLeft", "TireCornerRight", "BrakeCorner",
                                "TirePressureLabel", "HeatmapCorner", "HeatmapCornerLeft", "HeatmapCornerRight",
                                "OverviewGauge", "OverviewPanel", "OverviewPicture", "OverviewFieldLabel",
                                "SensorIcon", "VEngineWidget", "DriverView", "FrontEngineRearDriveOverview",
                                "ChannelDataContext"};
        const QStringList listed = qml_module_types(QStringLiteral("Brimla.GaugeKinds"));
        // mid() drops only the final name, ChannelDataContext. QVERIFY2 returns at the first name
        // not listed, so nothing is loaded in that case.
        for (const QString &type : types.mid(0, types.size() - 1))
            QVERIFY2(listed.contains(type), qPrintable(type));
        // Each pair is a type name and the QML property text for it. The heatmap corners differ on
        // purpose: the left one gets four zones with brake and pressure on, the right one a single
        // zone and an empty data_contexts object.
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.GaugeKinds"), types,
            {{"RawChannelsGauge", "width: 400; height: 200"},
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
        // Problems of all the types are joined, so one failed run shows them together.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestReadoutsSmoke)
#include "tst_readouts_smoke.moc"
