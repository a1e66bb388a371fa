// The linear gauge's cost per live sample at a full live window of 6000 samples: the dashboard
// appends the sample (the oldest dropped), tells the gauge (update_data), moves it to the newest
// index, time moves on by one sample (50 Hz) and one frame is rendered. The gauge shows the
// default look (ticks, labels, glowing bar, needle, texts) with two recorded laps beside the
// stream. The anchor is the same frame of a bare QQuickPaintedItem of the same size that
// repaints one rectangle. The last line is "ratio: X", the gauge's time per sample over the
// anchor's.
#include "bench/gauge/offscreen_scene.h"
#include "gauge/linear/linear_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QGuiApplication>

#include <cmath>

using namespace brimla;
using namespace brimla::bench;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(500, 300);
OffscreenScene *g_scene = nullptr;

void BM_bare_painted_item_repaint(benchmark::State &state) { g_scene->run_anchor(state); }

void BM_linear_gauge_sample(benchmark::State &state)
{
    ManualClock clock;
    DefaultClockScope clock_scope(&clock);
    auto gauge = make_scene_gauge<LinearGauge>(*g_scene, "LinearGauge", "bench_linear_gauge");
    gauge->load_visual_settings(QVariantMap{{"major_ticks_value_interval", 1000}});
    const std::vector<double> samples = rpm_wave();
    for (int lap = 1; lap <= 2; ++lap)
        gauge->add_results({"RPM"}, make_results({make_column("RPM", SourceRef(lap, 1234), samples, 0, 9000, 0, "rpm")}));
    const SourceRef live = SourceRef::live(1234);
    const ChannelDataPtr column = make_column("RPM", live, samples, 0, 9000, 0, "rpm");
    gauge->add_results({"RPM"}, make_results({column}));
    clock.advance(3.0); // past the first seconds of deferred rebuilds
    g_scene->frame();
    int i = 0;
    for (auto _ : state) {
        const auto [appended, removed] = append_samples(column, {4500 + 3500 * std::sin(++i * 0.013)});
        gauge->update_data(live, appended, removed);
        gauge->update_data_index(live, int(column->values.size()) - 1);
        clock.advance(0.02);
        g_scene->frame();
    }
    gauge->setParentItem(nullptr);
}

BENCHMARK(BM_bare_painted_item_repaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_linear_gauge_sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    import_gauge_plugins();
    return run_against_bare_item(argc, argv, SIZE, g_scene, "BM_linear_gauge_sample");
}
