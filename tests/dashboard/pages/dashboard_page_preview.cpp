// A dashboard page tried alone: a page built from a stored configuration (the grouped or the
// free-form layout) in a window, fed with generated laps and a growing live lap whose marker
// follows the newest sample.
//
//   dashboard_page_preview [--layout flowgauge|freeform] [--ratio 4:3] [--locked]
//   dashboard_page_preview --layout freeform --grab out.png     grabs the window after 2 s
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "core/util/config_map.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/pages/analysis_view_factory.h"
#include "gauge_kinds/import_gauge_kinds_plugin.h"
#include "generated_lap_source.h"
#include "page_fixtures.h"
#include "uix/import_qml_plugins.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(Brimla_GaugePlugin)
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::page_testing;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("flowgauge or freeform."), QStringLiteral("type"),
                              QStringLiteral("flowgauge"));
    QCommandLineOption ratio(QStringLiteral("ratio"), QStringLiteral("The page's aspect ratio."), QStringLiteral("ratio"));
    QCommandLineOption locked(QStringLiteral("locked"), QStringLiteral("Lock the page."));
    QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Grab the window into <file> and quit."),
                            QStringLiteral("file"));
    parser.addOptions({layout, ratio, locked, grab});
    parser.addHelpOption();
    parser.process(app);

    // The preferences live in a temporary folder that goes away with this object, so a run leaves
    // no stored settings behind. It is declared before the settings so that it outlives them.
    QTemporaryDir dir;
    SystemSettings settings(dir.path(), QStringLiteral(BRIMLA_BASE_DIR), &BrimlaUserPrefs::create_instance);
    // Loading has to be finished before the preview page is written below, or the loaded values
    // could replace it.
    settings.userPrefs()->wait_until_loaded();
    const bool freeform = parser.value(layout) == QLatin1String("freeform");
    ConfigMap stored = ConfigMap::from_json(freeform ? freeform_page() : grouped_page());
    // The options change the stored configuration before it is saved and before the page is built,
    // so they take the same path as settings kept from an earlier run.
    if (parser.isSet(ratio))
        stored.set_value(QStringLiteral("dash_aspect_ratio"), parser.value(ratio));
    if (parser.isSet(locked))
        stored.set_value(QStringLiteral("locked"), true);
    settings.userPrefs()->set_pref_dict(QStringLiteral("analysis"), QStringLiteral("preview"), QVariant::fromValue(stored));

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    window.resize(1200, 675);
    window.setColor(QColor(QStringLiteral("#263238")));

    GeneratedLapSource source;
    DashboardColorSequence colors;
    DashboardState state;
    // The page class follows from dash_type in the configuration, not from the command line. An
    // unknown type gives null and ends the program with code 1.
    BaseConfigurableAnalysisPage *page =
        AnalysisViewFactory::create_view_for_type(&engine, stored.value(QStringLiteral("dash_type")).toString());
    if (!page)
        return 1;
    page->set_settings(&settings);
    page->set_datastore(&source);
    page->set_color_sequence(&colors);
    page->set_dashboard_state(&state);
    // Key and section must match the pair used in set_pref_dict above, as that is where the
    // configuration was put. All of this is set before on_enter.
    page->set_page_key(QStringLiteral("preview"));
    page->set_prefs_section(QStringLiteral("analysis"));
    // This sets only the visual parent, which does not own the page; hence the delete after the
    // event loop.
    page->setParentItem(window.contentItem());
    page->on_enter();
    page->add_lap(source.add_lap(3, 1001));
    page->add_lap(source.add_lap(4, 1001));
    const SourceRef live = source.add_live(1001);
    page->add_lap(live);
    window.show();

    // Live samples at 10 Hz; the marker follows the newest one.
    ClockTrigger feed(0.1, true);
    QObject::connect(&feed, &ClockTrigger::triggered, [&] {
        // The numbers of samples added and dropped go on to the page, so it can follow the column
        // without reading it anew.
        const auto [appended, removed] = source.append_live(live, 1);
        page->update_data(live, appended, removed);
        // The mark is an index into the column: with 50 samples held, the newest is 49.
        page->update_index_mark(live, int(source.columns(live).values().first()->values.size()) - 1);
    });
    feed.start();

    if (parser.isSet(grab))
        Clock::default_clock()->schedule(2.0, &app, [&] {
            // Two seconds at 10 Hz give about 20 live samples in the picture. The lambda may refer
            // to local variables because it runs inside exec, while main is still active.
            window.grabWindow().save(parser.value(grab));
            app.quit();
        });
    const int rc = app.exec();
    // The page holds pointers to source, colors, state and settings, which are local to main, so
    // it has to go before they do.
    delete page;
    // Pending saves must end before the temporary folder is removed.
    settings.userPrefs()->wait_for_saves();
    return rc;
}
