// One digital gauge's cost per live sample at a full live buffer: a sample is appended to the
// live lap's 6000-sample column (the oldest dropped), the host moves the gauge to the newest
// index (a new value text every time), time moves on by one sample (50 Hz), and one frame is
// rendered. The gauge shows a recorded lap beside the live stream, with the outline on. The
// anchor is the same frame of a bare QQuickPaintedItem of the same size that repaints one
// rectangle. The last line is "ratio: X", the gauge's time per sample over the anchor's.
#include "bench/gauge/offscreen_scene.h"
#include "gauge/digital/digital_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QGuiApplication>

#include <cmath>

using namespace brimla;
using namespace brimla::bench;
using namespace brimla::gauge_testing;

namespace {

constexpr QSize SIZE(300, 300);
OffscreenScene *g_scene = nullptr;

void BM_bare_painted_item_repaint(benchmark::State &state) { g_scene->run_anchor(state); }

void BM_digital_gauge_sample(benchmark::State &state)
{
    ManualClock clock;
    DefaultClockScope clock_scope(&clock);
    auto gauge = make_scene_gauge<DigitalGauge>(*g_scene, "DigitalGauge", "bench_digital_gauge");
    ColorSequence sequence;
    gauge->set_color_sequence(&sequence);
    gauge->load_visual_settings(QVariantMap{{"show_outline", true}, {"channel_name_position", "top"}});
    const std::vector<double> samples = rpm_wave();
    const SourceRef lap(3, 1234), live = SourceRef::live(1234);
    gauge->add_results({"RPM"}, make_results({make_column("RPM", lap, samples, 0, 9000, 0, "rpm")}));
    const ChannelDataPtr column = make_column("RPM", live, samples, 0, 9000, 0, "rpm");
    gauge->add_results({"RPM"}, make_results({column}));
    gauge->update_data_index(lap, 100);
    clock.advance(1.0);
    g_scene->frame();
    int i = 0;
    for (auto _ : state) {
        ++i;
        append_samples(column, {4500 + 3500 * std::sin(i * 0.013)});
        gauge->update_data_index(live, int(column->values.size()) - 1);
        clock.advance(0.02);
        g_scene->frame();
    }
    gauge->setParentItem(nullptr);
}

BENCHMARK(BM_bare_painted_item_repaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_digital_gauge_sample)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    import_gauge_plugins();
    return run_against_bare_item(argc, argv, SIZE, g_scene, "BM_digital_gauge_sample");
}
