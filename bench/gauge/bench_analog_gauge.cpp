// One analog gauge's cost per live sample: the host moves it to the newest index, time moves on
// by one sample (50 Hz), and one frame is rendered (polish, sync, render, finish). The anchor
// is the same frame of a bare QQuickPaintedItem of the same size that repaints one rectangle.
// Frames render into an offscreen OpenGL target through QQuickRenderControl, so both measure
// exactly one frame each and nothing waits for a screen. Run under xvfb-run (Mesa's OpenGL).
// The last line is "ratio: X", the gauge's time per sample over the anchor's.
#include "bench/gauge/offscreen_scene.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QGuiApplication>

using namespace brimla;
using namespace brimla::bench;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(300, 300);
OffscreenScene *g_scene = nullptr;

void BM_bare_painted_item_repaint(benchmark::State &state) { g_scene->run_anchor(state); }

void BM_analog_gauge_sample(benchmark::State &state)
{
    ManualClock clock;
    DefaultClockScope clock_scope(&clock);
    auto gauge = make_scene_gauge<AnalogGauge>(*g_scene, "AnalogGauge", "bench_analog_gauge");
    // A full live lap of 6000 samples, the default look (ticks, labels, sweep, needle, texts).
    const SourceRef live = SourceRef::live(1234);
    const ChannelDataPtr column = make_column("RPM", live, rpm_wave(), 0, 9000, 0, "rpm");
    gauge->add_results({"RPM"}, make_results({column}));
    clock.advance(3.0); // past the first seconds of deferred rebuilds
    g_scene->frame();
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 6000;
        gauge->update_data_index(live, index);
        clock.advance(0.02);
        g_scene->frame();
    }
    gauge->setParentItem(nullptr);
}

BENCHMARK(BM_bare_painted_item_repaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_analog_gauge_sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    import_gauge_plugins();
    return run_against_bare_item(argc, argv, SIZE, g_scene, "BM_analog_gauge_sample");
}
