// The histogram gauge's cost per live sample at a full live window of 6000 samples: the
// dashboard appends the sample (the oldest dropped), tells the gauge (update_data: one bin
// counted in, one counted out, 20 bars re-laid), moves it to the newest index (the highlight),
// time moves on by one sample (50 Hz) and one frame is rendered. Two recorded laps' histograms
// lie under the stream's. The anchor is the same frame of a bare QQuickPaintedItem of the same
// size that repaints one rectangle. The last line is "ratio: X", the gauge's time per sample
// over the anchor's.
#include "bench/gauge/offscreen_scene.h"
#include "gauge/histogram/histogram_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QGuiApplication>

#include <cmath>

using namespace brimla;
using namespace brimla::bench;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(300, 300);
OffscreenScene *g_scene = nullptr;

// A value between 10 and 90 in steps of 0.1: the first 6000 reach both ends, so the stream's
// later samples stay within its bins.
double sample(int i) { return std::round((50 + 40 * std::sin(i * 0.01)) * 10) / 10; }

void BM_bare_painted_item_repaint(benchmark::State &state) { g_scene->run_anchor(state); }

void BM_histogram_gauge_sample(benchmark::State &state)
{
    ManualClock clock;
    DefaultClockScope clock_scope(&clock);
    auto gauge = make_scene_gauge<HistogramGauge>(*g_scene, "HistogramGauge", "bench_histogram_gauge");
    std::vector<double> samples;
    for (int i = 0; i < 6000; ++i)
        samples.push_back(sample(i));
    for (int lap = 1; lap <= 2; ++lap)
        gauge->add_results({"Speed"}, make_results({make_column("Speed", SourceRef(lap, 1234), samples, 0, 100)}));
    const SourceRef live = SourceRef::live(1234);
    const ChannelDataPtr column = make_column("Speed", live, samples, 0, 100);
    gauge->add_results({"Speed"}, make_results({column}));
    clock.advance(0.3);
    g_scene->frame();
    int i = 6000;
    for (auto _ : state) {
        const auto [appended, removed] = append_samples(column, {sample(++i)});
        gauge->update_data(live, appended, removed);
        gauge->update_data_index(live, int(column->values.size()) - 1);
        clock.advance(0.02);
        g_scene->frame();
    }
    if (gauge->view_for(live)->rebuild_pending())
        qWarning("bench_histogram_gauge: the stream left its bins; the figure includes rebuilds");
    gauge->setParentItem(nullptr);
}

BENCHMARK(BM_bare_painted_item_repaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_histogram_gauge_sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    import_gauge_plugins();
    return run_against_bare_item(argc, argv, SIZE, g_scene, "BM_histogram_gauge_sample");
}
