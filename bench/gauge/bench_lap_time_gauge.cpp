// One lap-time gauge's cost per live sample at a full live buffer: a sample is appended to each
// of the live lap's five 6000-sample columns (the oldest dropped), the host moves the gauge to
// the newest index (the elapsed time changes every sample), time moves on by one sample (50 Hz),
// and one frame is rendered. The gauge shows a recorded lap above the live stream, through its
// QML face. The anchor is the same frame of a bare QQuickPaintedItem of the same size that
// repaints one rectangle. The last line is "ratio: X", the gauge's time per sample over the
// anchor's.
#include "bench/gauge/offscreen_scene.h"
#include "gauge/laptime/lap_time_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QGuiApplication>


using namespace brimla;
using namespace brimla::bench;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(300, 300);
const QStringList CHANNELS{"ElapsedTime", "PredTime", "LapTime", "CurrentLap", "LapCount"};
OffscreenScene *g_scene = nullptr;

// Five columns of 6000 samples: a lap of 2 minutes at 50 Hz, lap 4 running.
ChannelResults full_lap(const SourceRef &source)
{
    std::vector<double> columns[5];
    for (int i = 0; i < 6000; ++i) {
        columns[0].push_back(i / 3000.0);
        columns[1].push_back(0);
        columns[2].push_back(1.98);
        columns[3].push_back(4);
        columns[4].push_back(3);
    }
    ChannelResults results;
    for (int c = 0; c < 5; ++c)
        results.insert(CHANNELS[c], make_column(CHANNELS[c], source, columns[c]));
    return results;
}

void BM_bare_painted_item_repaint(benchmark::State &state) { g_scene->run_anchor(state); }

void BM_lap_time_gauge_sample(benchmark::State &state)
{
    ManualClock clock;
    DefaultClockScope clock_scope(&clock);
    auto gauge = make_scene_gauge<LapTimeGauge>(*g_scene, "LapTimeGauge", "bench_lap_time_gauge");
    const SourceRef lap(3, 1234), live = SourceRef::live(1234);
    gauge->add_results(CHANNELS, full_lap(lap));
    const ChannelResults live_columns = full_lap(live);
    gauge->add_results(CHANNELS, live_columns);
    clock.advance(0.3); // the elements are made
    gauge->update_data_index(lap, 100);
    g_scene->frame();
    int i = 0;
    for (auto _ : state) {
        ++i;
        const double values[] = {(i % 6000) / 3000.0, 0, 1.98, 4, 3};
        for (int c = 0; c < 5; ++c)
            append_samples(live_columns.value(CHANNELS[c]), {values[c]});
        gauge->update_data_index(live, 5999);
        clock.advance(0.02);
        g_scene->frame();
    }
    gauge->setParentItem(nullptr);
}

BENCHMARK(BM_bare_painted_item_repaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_lap_time_gauge_sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    import_gauge_plugins();
    return run_against_bare_item(argc, argv, SIZE, g_scene, "BM_lap_time_gauge_sample");
}
