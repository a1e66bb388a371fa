// A window of analog gauges fed with generated data, to look at them as a user would until the
// dashboard hosts gauges: the default look with one lap, a dark look with two laps and a glowing
// sweep, and the legacy look with a live lap whose colour alert switches on and off.
//
//   gauge_preview                  shows the window until it is closed
//   gauge_preview --grab out.png   grabs the window after 1.5 s and quits
//   gauge_preview --kind linear    the linear gauges instead (--kind histogram: the histograms)
#include "core/alerts/alert_action.h"
#include "core/alerts/dashboard_state.h"
#include "bench/gauge/preview_linear_histogram.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/color/color_sequence.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

const char *SCENE = R"(
import QtQuick
import Brimla.Gauge
Rectangle {
    width: 960; height: 340
    color: "#151515"
    Row {
        anchors.centerIn: parent
        spacing: 20
        AnalogGauge { objectName: "plain"; width: 300; height: 300 }
        AnalogGauge { objectName: "dark"; width: 300; height: 300 }
        AnalogGauge { objectName: "legacy"; width: 300; height: 300 }
    }
}
)";

// Engine speed of a lap: revving up through the gears and braking into a corner.
double rpm_at(double t) { return 4500 + 3500 * std::sin(t * 0.9) * std::abs(std::sin(t * 0.23 + 0.4)); }

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Grab the window into <file> and quit."),
                            QStringLiteral("file"));
    parser.addOption(grab);
    QCommandLineOption kind(QStringLiteral("kind"), QStringLiteral("The gauges to show: analog, linear or histogram."),
                            QStringLiteral("kind"), QStringLiteral("analog"));
    parser.addOption(kind);
    parser.addHelpOption();
    parser.process(app);
    import_gauge_plugins();
    if (parser.value(kind) == QLatin1String("linear") || parser.value(kind) == QLatin1String("histogram"))
        return run_dial_preview(app, parser.value(kind), parser.isSet(grab) ? parser.value(grab) : QString());

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    window.resize(960, 340);
    QQmlComponent component(&engine);
    component.setData(SCENE, QUrl(QStringLiteral("qrc:/gauge_preview.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        qCritical("%s", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());

    ColorSequence sequence;
    DashboardState state;
    auto *plain = root->findChild<AnalogGauge *>(QStringLiteral("plain"));
    auto *dark = root->findChild<AnalogGauge *>(QStringLiteral("dark"));
    auto *legacy = root->findChild<AnalogGauge *>(QStringLiteral("legacy"));

    // The default look, one recorded lap.
    const SourceRef lap3(3, 1234), lap4(4, 1234), live = SourceRef::live(1234);
    std::vector<double> recorded, recorded2;
    for (int i = 0; i < 600; ++i) {
        recorded.push_back(rpm_at(i * 0.05));
        recorded2.push_back(rpm_at(i * 0.05 + 0.6) * 0.93);
    }
    for (AnalogGauge *g : {plain, dark, legacy}) {
        g->set_color_sequence(&sequence);
        g->set_dashboard_state(&state);
    }
    plain->add_results({"RPM"}, make_results({make_column("RPM", lap3, recorded, 0, 9000, 0, "rpm", "Car 12")}));

    // A dark look with two laps and a glowing sweep.
    dark->load_visual_settings(QVariantMap{
        {"angle_start", -135}, {"angle_end", 135}, {"extra_angle", 8}, {"major_ticks_value_interval", 1000},
        {"background_color", QVariantList{0.11, 0.11, 0.12, 1}}, {"label_markers_color", QVariantList{0.9, 0.9, 0.9, 1}},
        {"major_ticks_color", QVariantList{0.9, 0.9, 0.9, 1}}, {"minor_ticks_color", QVariantList{0.6, 0.6, 0.6, 1}},
        {"central_markers_color", QVariantList{QVariantList{1, 1, 1, 1}, QVariantList{0.7, 0.7, 0.7, 1}}},
        {"central_markers_offsets_pct", QVariantList{QVariantList{0.5, 0.22}, QVariantList{0.5, 0.7}}},
        {"central_markers_font_size_pct", QVariantList{0.12, 0.06}}, {"channel_value_multiplier", 1000},
        {"sweep_line_properties", QVariantList{QVariantList{1, 1, 1, 0.08}, QVariantList{1, 0.3, 0.1, 1}, true, 0.04, 0.02}},
        {"channel_alert_element", "sweep"}});
    dark->add_results({"RPM"}, make_results({make_column("RPM", lap3, recorded, 0, 9000, 0, "rpm", "Car 12")}));
    dark->add_results({"RPM"}, make_results({make_column("RPM", lap4, recorded2, 0, 9000, 0, "rpm", "Car 12")}));

    // The legacy look (a configuration without visual settings), fed live.
    ConfigMap legacy_config;
    legacy_config.set_value(QStringLiteral("Gauge Type"), QStringLiteral("Analog"));
    legacy->set_gauge_config(legacy_config);
    const ChannelDataPtr live_column = make_column("Oil Temp", live, {}, 60, 140, 1, "C", "");
    legacy->add_results({"Oil Temp"}, make_results({live_column}));
    auto alert = std::make_shared<ColorAlertAction>(QList<double>{1, 0.8, 0, 1});

    int step = 0;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        ++step;
        const int index = step % 600;
        plain->update_data_index(lap3, index);
        dark->update_data_index(lap3, index);
        dark->update_data_index(lap4, index);
        const double oil = 100 + 30 * std::sin(step * 0.02);
        append_samples(live_column, {oil});
        if (oil > 118)
            state.set_channel_color(QStringLiteral("Oil Temp"), alert);
        else
            state.clear_channel_color(QStringLiteral("Oil Temp"), alert);
        legacy->update_data_index(live, int(live_column->values.size()) - 1);
    });
    feed.start(20);

    window.show();
    if (parser.isSet(grab)) {
        // Far enough into the lap that the needles stand apart and the oil alert is on.
        step = 70;
        QTimer::singleShot(1500, [&] {
            window.grabWindow().save(parser.value(grab));
            app.quit();
        });
    }
    return app.exec();
}
