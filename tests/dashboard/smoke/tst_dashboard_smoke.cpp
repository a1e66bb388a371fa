// Every QML type of Brimla.Dashboard, and its C++ items, load in a shown window without a warning.
#include "gauge/testing/gauge_testing.h"
#include "uix/testing/qml_smoke.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Pulls in the statically linked QML plugin, without which the module could not be imported by
// name. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::testing;

class TestDashboardSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gauge_testing::import_gauge_plugins(); }

    void every_type_loads_without_a_warning()
    {
        const QStringList types = qml_module_types(QStringLiteral("Brimla.Dashboard"));
        // Guards the load below: with a list that is empty or lacks types, loading everything in
        // it would pass without testing much.
        for (const char *expected : {"FlowGaugeView", "FreeformView", "GaugePanel", "GaugePanelButtons", "AddGaugeNote",
                                     "DashboardPageSettings", "AnalysisViewSelectionView", "LapsList",
                                     "SelectableLapLabel", "PlaybackControl"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        // Items written in C++ are named by hand and added to the list for loading, so a new one
        // must be entered here to be covered.
        const QStringList cpp_items{"GaugeBoxLayout", "DragCorner",
                                    "AnalysisCarousel", "LapsListView", "DataPlaybackControl"};
        // Each entry is the text put inside that type's braces: a size, or values for the
        // properties it needs. Types without an entry are loaded with nothing set.
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.Dashboard"), types + cpp_items,
            {{"FlowGaugeView", "width: 600; height: 400"},
             {"FreeformView", "width: 600; height: 400"},
             {"GaugePanel", "width: 600; height: 200"},
             {"DashboardPageSettings", "width: 400; dashboard_page_name: 'Main'; dashboard_aspect_ratio: '16:9'"},
             {"AnalysisViewSelectionView", "width: 300; height: 200"},
             {"DragCorner", "corner: 'tl'; background_alpha: 1"},
             {"LapsList", "width: 250; height: 400"},
             {"SelectableLapLabel", "width: 250; index: 0; kind: 0; title: '3 :: 1:30.00'; live: true; "
                                    "selc: 'red'; selected: true; picture: ''; laps_view: LapsListView {}"},
             {"PlaybackControl", "window_width: 800"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

// Needs a GUI application, since the types are shown in a window.
QTEST_MAIN(TestDashboardSmoke)
#include "tst_dashboard_smoke.moc"
