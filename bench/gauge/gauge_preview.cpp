// A window of gauges fed with generated data, to look at them as a user would until the
// dashboard hosts gauges. Analog (the default): the default look with one lap, a dark look with
// two laps and a glowing sweep, and the legacy look with a live lap whose colour alert switches
// on and off. Digital: two recorded laps and the live stream in the default look, a gear
// read-out with an outline and text values, and the legacy look fed live with an alert. Lap
// Time: one recorded lap, and a recorded lap above the live stream, which flashes at each lap.
//
//   gauge_preview                      shows the window until it is closed
//   gauge_preview --type Digital       the digital gauges (types "Analog", "Digital", "Lap Time")
//   gauge_preview --grab out.png       grabs the window after 1.5 s and quits
//   gauge_preview --kind linear        the linear gauges instead (--kind histogram: the histograms)
#include "bench/gauge/preview_feed.h"
#include "bench/gauge/preview_linear_histogram.h"
#include "bench/gauge/preview_window.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/digital/digital_gauge.h"
#include "gauge/laptime/lap_time_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QCommandLineParser>

#include <cmath>
#include <functional>
#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::preview;

namespace {

const QByteArray SCENE = row_scene(QSize(960, 340), "AnalogGauge",
                                   {{"plain", 300, 300}, {"dark", 300, 300}, {"legacy", 300, 300}});
const QByteArray DIGITAL_SCENE = row_scene(QSize(960, 340), "DigitalGauge",
                                           {{"laps", 420, 300}, {"gear", 220, 300}, {"legacy", 260, 300}});
const QByteArray LAPTIME_SCENE =
    row_scene(QSize(960, 340), "LapTimeGauge", {{"single", 420, 300}, {"pair", 420, 300}});

// Engine speed of a lap: revving up through the gears and braking into a corner.
double rpm_at(double t) { return 4500 + 3500 * std::sin(t * 0.9) * std::abs(std::sin(t * 0.23 + 0.4)); }

// Two recorded laps of 600 samples: `first`, and `second` a little behind and lower.
struct RecordedLaps
{
    std::vector<double> first, second;
};

RecordedLaps recorded_rpm()
{
    RecordedLaps laps;
    for (int i = 0; i < 600; ++i) {
        laps.first.push_back(rpm_at(i * 0.05));
        laps.second.push_back(rpm_at(i * 0.05 + 0.6) * 0.93);
    }
    return laps;
}

// The live oil temperature of the legacy gauges at a step: 100 ± 30 C.
double oil_at(int step) { return 100 + 30 * std::sin(step * 0.02); }

using Feed = std::function<void(int step)>;

Feed setup_analog(QQuickItem *root, Services &services)
{
    auto *plain = root->findChild<AnalogGauge *>(QStringLiteral("plain"));
    auto *dark = root->findChild<AnalogGauge *>(QStringLiteral("dark"));
    auto *legacy = root->findChild<AnalogGauge *>(QStringLiteral("legacy"));

    // The default look, one recorded lap.
    const SourceRef lap3(3, 1234), lap4(4, 1234), live = SourceRef::live(1234);
    const auto [recorded, recorded2] = recorded_rpm();
    services.attach({plain, dark, legacy});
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
    legacy->set_gauge_config(legacy_config(QStringLiteral("Analog")));
    const ChannelDataPtr live_column = make_column("Oil Temp", live, {}, 60, 140, 1, "C", "");
    legacy->add_results({"Oil Temp"}, make_results({live_column}));
    auto alert = std::make_shared<ColorAlertAction>(QList<double>{1, 0.8, 0, 1});

    return [=, &services](int step) {
        const int index = step % 600;
        plain->update_data_index(lap3, index);
        dark->update_data_index(lap3, index);
        dark->update_data_index(lap4, index);
        feed_alerted(services.state, live_column, oil_at(step), 118, alert);
        legacy->update_data_index(live, int(live_column->values.size()) - 1);
    };
}

Feed setup_digital(QQuickItem *root, Services &services)
{
    auto *laps = root->findChild<DigitalGauge *>(QStringLiteral("laps"));
    auto *gear = root->findChild<DigitalGauge *>(QStringLiteral("gear"));
    auto *legacy = root->findChild<DigitalGauge *>(QStringLiteral("legacy"));
    services.attach({laps, gear, legacy});
    const SourceRef lap3(3, 1234), lap4(4, 1234), live = SourceRef::live(1234);

    // The default look: two recorded laps and the live stream, each in its own cell.
    ConfigMap laps_config = legacy_config(QStringLiteral("Digital"));
    laps_config.child(QStringLiteral("Settings"))
        .set_value(QStringLiteral("visual_settings"),
                   QVariantMap{{"background_color", QVariantList{0.16, 0.16, 0.18, 1}},
                               {"channel_labels_colors", QVariantList{QVariantList{1, 1, 1, 1}, QVariantList{0.7, 0.7, 0.7, 1},
                                                                      QVariantList{0.7, 0.7, 0.7, 1}}}});
    laps->set_gauge_config(laps_config);
    const auto [recorded, recorded2] = recorded_rpm();
    laps->add_results({"RPM"}, make_results({make_column("RPM", lap3, recorded, 0, 9000, 0, "rpm", "Car 12")}));
    laps->add_results({"RPM"}, make_results({make_column("RPM", lap4, recorded2, 0, 9000, 0, "rpm", "Car 12")}));
    const ChannelDataPtr live_rpm = make_column("RPM", live, {}, 0, 9000, 0, "rpm", "Car 12");
    laps->add_results({"RPM"}, make_results({live_rpm}));

    // A gear read-out: outline, name at the top, the unit below, neutral as "N".
    ConfigMap gear_config = legacy_config(QStringLiteral("Digital"));
    gear_config.child(QStringLiteral("Settings"))
        .set_value(QStringLiteral("visual_settings"),
                   QVariantMap{{"background_color", QVariantList{0.05, 0.05, 0.05, 1}},
                               {"outline_color", QVariantList{1, 0.55, 0, 1}},
                               {"show_outline", true},
                               {"outline_thickness_pct", 0.12},
                               {"corner_radius_pct", 0.35},
                               {"channel_name_position", "top"},
                               {"channel_labels_font_size_pct", QVariantList{0.55, 0.09, 0.07}},
                               {"channel_labels_colors", QVariantList{QVariantList{1, 0.85, 0.2, 1}, QVariantList{1, 1, 1, 1},
                                                                      QVariantList{0.6, 0.6, 0.6, 1}}},
                               {"channel_alert_element", "channel_value"}});
    gear_config.child(QStringLiteral("Text Values"))
        .set_value(QStringLiteral("comparison_rules"),
                   QVariantList{QVariantMap{{"comparator", "="}, {"key", "0"}, {"value", "N"}},
                                QVariantMap{{"comparator", "="}, {"key", "-1"}, {"value", "R"}}});
    gear->set_gauge_config(gear_config);
    std::vector<double> gears;
    for (int i = 0; i < 600; ++i)
        gears.push_back(i % 120 < 12 ? 0 : 1 + (i % 120) / 22);
    gear->add_results({"Gear"}, make_results({make_column("Gear", lap3, gears, -1, 6, 0, "gear", "Car 12")}));

    // The legacy look, fed live, its background taking the oil alert.
    legacy->set_gauge_config(legacy_config(QStringLiteral("Digital")));
    const ChannelDataPtr live_oil = make_column("Oil Temp", live, {}, 60, 140, 1, "C", "Car 12");
    legacy->add_results({"Oil Temp"}, make_results({live_oil}));
    auto alert = std::make_shared<ColorAlertAction>(QList<double>{0.85, 0.1, 0.1, 1});

    return [=, &services](int step) {
        const int index = step % 600;
        laps->update_data_index(lap3, index);
        laps->update_data_index(lap4, index);
        append_samples(live_rpm, {rpm_at(step * 0.05 + 1.7)});
        laps->update_data_index(live, int(live_rpm->values.size()) - 1);
        gear->update_data_index(lap3, (step / 5) % 600);
        feed_alerted(services.state, live_oil, oil_at(step), 118, alert);
        legacy->update_data_index(live, int(live_oil->values.size()) - 1);
    };
}

Feed setup_laptime(QQuickItem *root, Services &services)
{
    auto *single = root->findChild<LapTimeGauge *>(QStringLiteral("single"));
    auto *pair = root->findChild<LapTimeGauge *>(QStringLiteral("pair"));
    const QStringList channels{"ElapsedTime", "PredTime", "LapTime", "CurrentLap", "LapCount"};
    const SourceRef lap3(3, 1234), live = SourceRef::live(1234);
    // A recorded lap of 1:31 (in minutes, one sample every 0.1 s), its prediction settling.
    auto recorded = [&](const SourceRef &source) {
        std::vector<double> elapsed, pred, lap, current, count;
        for (int i = 0; i < 910; ++i) {
            elapsed.push_back(i / 600.0);
            pred.push_back(1.52 + 0.03 * std::sin(i * 0.01));
            lap.push_back(1.547);
            current.push_back(3);
            count.push_back(2);
        }
        ChannelResults results;
        const std::vector<double> *columns[] = {&elapsed, &pred, &lap, &current, &count};
        for (int c = 0; c < 5; ++c)
            results.insert(channels[c], make_column(channels[c], source, *columns[c]));
        return results;
    };
    for (LapTimeGauge *g : {single, pair})
        g->set_color_sequence(&services.sequence);
    single->add_results(channels, recorded(lap3));
    pair->add_results(channels, recorded(lap3));
    ChannelResults live_results;
    for (const QString &channel : channels)
        live_results.insert(channel, make_column(channel, live, {}));
    pair->add_results(channels, live_results);

    // Live laps of 6 s, so the flash at each new lap shows soon.
    return [=](int step) {
        const int index = step % 910;
        single->update_data_index(lap3, index);
        pair->update_data_index(lap3, index);
        const int lap_number = step / 300;
        const double values[] = {(step % 300) * 0.02 / 60.0, 0, lap_number > 0 ? 0.1 + 0.001 * lap_number : 0,
                                 double(lap_number + 1), double(lap_number)};
        for (int c = 0; c < 5; ++c)
            append_samples(live_results.value(channels[c]), {values[c]});
        pair->update_data_index(live, int(live_results.value(channels[0])->values.size()) - 1);
    };
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption grab = bench_preview::grab_option();
    QCommandLineOption type(QStringLiteral("type"), QStringLiteral("The gauge type: Analog, Digital or Lap Time."),
                            QStringLiteral("type"), QStringLiteral("Analog"));
    QCommandLineOption dial_kind(QStringLiteral("kind"), QStringLiteral("The dial gauges to show: linear or histogram."),
                                 QStringLiteral("kind"));
    parser.addOption(grab);
    parser.addOption(type);
    parser.addOption(dial_kind);
    parser.addHelpOption();
    parser.process(app);
    import_gauge_plugins();
    if (parser.value(dial_kind) == QLatin1String("linear") || parser.value(dial_kind) == QLatin1String("histogram"))
        return run_dial_preview(app, parser.value(dial_kind), parser.isSet(grab) ? parser.value(grab) : QString());

    const QString kind = parser.value(type);
    const QByteArray &scene = kind == QLatin1String("Digital")    ? DIGITAL_SCENE
                              : kind == QLatin1String("Lap Time") ? LAPTIME_SCENE
                                                                  : SCENE;
    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    QQuickItem *root = load_scene(engine, window, scene, QStringLiteral("gauge_preview.qml"));
    if (!root)
        return 1;

    Services services;
    const Feed feed_step = kind == QLatin1String("Digital")    ? setup_digital(root, services)
                           : kind == QLatin1String("Lap Time") ? setup_laptime(root, services)
                                                               : setup_analog(root, services);
    // When grabbing: far enough into the lap that the needles stand apart and the oil alert is
    // on (for the lap timer: just past the live stream's first lap, while it flashes).
    const int first_step = !parser.isSet(grab) ? 0 : kind == QLatin1String("Lap Time") ? 280 : 70;
    return run_fed(app, window, feed_step, first_step, parser.isSet(grab) ? parser.value(grab) : QString());
}
