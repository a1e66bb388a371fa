// The linear and histogram gauges of gauge_preview (--kind linear, --kind histogram), fed with
// generated data as the dashboard feeds them: recorded laps moved to a sample index, and a live
// stream that grows by one sample every 20 ms, its oldest samples dropped beyond a short window
// so that the live histogram is seen losing counts.
#include "bench/gauge/preview_linear_histogram.h"

#include "bench/gauge/preview_feed.h"
#include "bench/gauge/preview_window.h"
#include "gauge/histogram/histogram_gauge.h"
#include "gauge/linear/linear_gauge.h"

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::preview;

namespace {

const QByteArray LINEAR_SCENE = R"(
import QtQuick
import Brimla.Gauge
Rectangle {
    width: 1000; height: 560
    color: "#151515"
    LinearGauge { objectName: "plain"; x: 20; y: 20; width: 460; height: 150 }
    LinearGauge { objectName: "laps"; x: 20; y: 190; width: 460; height: 350 }
    LinearGauge { objectName: "vertical"; x: 500; y: 20; width: 200; height: 520 }
    LinearGauge { objectName: "legacy"; x: 720; y: 20; width: 260; height: 520 }
}
)";

const QByteArray HISTOGRAM_SCENE =
    row_scene(QSize(1000, 340), "HistogramGauge", {{"one", 300, 300}, {"two", 300, 300}, {"live", 300, 300}});

// Speed over a lap: long straights, braking into corners.
double speed_at(double t) { return 150 + 90 * std::sin(t * 0.7) * std::abs(std::sin(t * 0.21 + 0.3)); }

std::vector<double> lap_of(double phase, double scale)
{
    std::vector<double> values;
    for (int i = 0; i < 600; ++i)
        values.push_back(speed_at(i * 0.05 + phase) * scale);
    return values;
}

// The look of a linear gauge on a dark dashboard, with labels every `interval`.
QVariantMap dark_look(double interval)
{
    return QVariantMap{{"background_color", QVariantList{0.12, 0.12, 0.13, 1}},
                       {"needle_color", QVariantList{1, 0.8, 0, 1}},
                       {"major_ticks_value_interval", interval},
                       {"sweep_line_properties", QVariantList{QVariantList{1, 1, 1, 0.15}, QVariantList{0.2, 0.6, 1, 1},
                                                              true, 0.05, 0.4}}};
}

} // namespace

int run_dial_preview(QGuiApplication &app, const QString &kind, const QString &grab_file)
{
    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    Services services;
    const SourceRef lap3(3, 1234), lap4(4, 1234), live = SourceRef::live(1234);
    const std::vector<double> recorded = lap_of(0, 1), recorded2 = lap_of(0.6, 0.93);
    const ChannelDataPtr live_column = make_column("Speed", live, {}, 0, 250, 0, "km/h");
    auto alert = std::make_shared<ColorAlertAction>(QList<double>{0.9, 0.1, 0.1, 1});
    std::function<void(int)> feed_step;

    QQuickItem *root = load_scene(engine, window, kind == QLatin1String("linear") ? LINEAR_SCENE : HISTOGRAM_SCENE,
                                  QStringLiteral("gauge_preview_dial.qml"));
    if (!root)
        return 1;
    if (kind == QLatin1String("linear")) {
        auto *plain = root->findChild<LinearGauge *>(QStringLiteral("plain"));
        auto *laps = root->findChild<LinearGauge *>(QStringLiteral("laps"));
        auto *vertical = root->findChild<LinearGauge *>(QStringLiteral("vertical"));
        auto *legacy = root->findChild<LinearGauge *>(QStringLiteral("legacy"));
        services.attach({plain, laps, vertical, legacy});
        // The default look with a scale every 25 km/h, one recorded lap.
        plain->load_visual_settings(dark_look(25));
        plain->add_results({"Speed"}, make_results({make_column("Speed", lap3, recorded, 0, 250, 0, "km/h")}));
        // Two recorded laps and the live stream: one element each, in a 2 x 2 grid.
        QVariantMap look = dark_look(50);
        look.insert("channel_alert_element", "sweep");
        laps->load_visual_settings(look);
        laps->add_results({"Speed"}, make_results({make_column("Speed", lap3, recorded, 0, 250, 0, "km/h")}));
        laps->add_results({"Speed"}, make_results({make_column("Speed", lap4, recorded2, 0, 250, 0, "km/h")}));
        laps->add_results({"Speed"}, make_results({live_column}));
        // Vertical, filling from the bottom, a multiplier on the labels.
        QVariantMap upright = dark_look(1);
        upright.insert("orientation", "vertical");
        upright.insert("movement_direction", "bottom-to-top");
        upright.insert("channel_value_multiplier", 10);
        upright.insert("label_markers_font_size_pct", 0.1);
        upright.insert("major_ticks_offset_pct", 0.26);
        upright.insert("minor_ticks_offset_pct", 0.3);
        vertical->load_visual_settings(upright);
        vertical->add_results({"Oil Pressure"},
                              make_results({make_column("Oil Pressure", lap3, lap_of(1.1, 0.028), 0, 7, 1, "bar")}));
        // The legacy look: a configuration without visual settings.
        legacy->set_gauge_config(legacy_config(QStringLiteral("Bargraph")));
        legacy->add_results({"Speed"}, make_results({make_column("Speed", lap3, recorded, 0, 250, 0, "km/h")}));
        legacy->add_results({"Speed"}, make_results({make_column("Speed", lap4, recorded2, 0, 250, 0, "km/h")}));
        feed_step = [=, &services](int step) {
            const int index = step % 600;
            for (LinearGauge *g : {plain, laps, vertical, legacy})
                g->update_data_index(lap3, index);
            laps->update_data_index(lap4, index);
            legacy->update_data_index(lap4, index);
            feed_alerted(services.state, live_column, speed_at(step * 0.05 + 2.0), 215, alert, 300);
            laps->update_data_index(live, int(live_column->values.size()) - 1);
        };
    } else {
        auto *one = root->findChild<HistogramGauge *>(QStringLiteral("one"));
        auto *two = root->findChild<HistogramGauge *>(QStringLiteral("two"));
        auto *live_gauge = root->findChild<HistogramGauge *>(QStringLiteral("live"));
        for (HistogramGauge *g : {one, two, live_gauge})
            g->set_color_sequence(&services.sequence);
        one->add_results({"Speed"}, make_results({make_column("Speed", lap3, recorded, 0, 250, 0, "km/h")}));
        two->add_results({"Speed"}, make_results({make_column("Speed", lap3, recorded, 0, 250, 0, "km/h")}));
        two->add_results({"Speed"}, make_results({make_column("Speed", lap4, recorded2, 0, 250, 0, "km/h")}));
        live_gauge->add_results({"Speed"}, make_results({live_column}));
        feed_step = [=](int step) {
            const int index = step % 600;
            one->update_data_index(lap3, index);
            two->update_data_index(lap3, index);
            two->update_data_index(lap4, index);
            const auto [appended, removed] = append_samples(live_column, {speed_at(step * 0.05 + 2.0)}, 300);
            live_gauge->update_data(live, appended, removed);
            live_gauge->update_data_index(live, int(live_column->values.size()) - 1);
        };
    }

    // When grabbing: far enough into the lap that the live window is full and drops samples.
    int first_step = 0;
    if (!grab_file.isEmpty())
        for (; first_step < 420; ++first_step)
            feed_step(first_step);
    return run_fed(app, window, feed_step, first_step, grab_file);
}
