// The histogram gauge as a user sees it: rendered in a real window (run under xvfb-run), the bar
// heights of a recorded lap with its current sample highlighted, two laps drawn on top of each
// other, and a live stream's bars before and after its window drops its oldest samples.
#include "core/timing/clock.h"
#include "gauge/histogram/histogram_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor GREEN(0, 255, 0);
const QColor WHITE(255, 255, 255);

// The gauge fills a 200 x 100 window: bar i covers x = 10 i .. 10 i + 8.
constexpr int W = 200, H = 100;

// The drawn height of bar i: pixels of the colour in the middle column of the bar.
int bar_height(const QImage &shot, int bar, const QColor &color)
{
    return RenderHarness::count_color(shot, color, 40, QRect(bar * 10 + 4, 0, 1, H));
}

QList<int> bar_heights(const QImage &shot, const QColor &color)
{
    QList<int> heights;
    for (int i = 0; i < 20; ++i)
        heights << bar_height(shot, i, color);
    return heights;
}

// The channel drawn in one given colour.
ConfigMap green_channel(const QString &channel)
{
    return ConfigMap::from_variant_map(QVariantMap{
        {"Gauge Type", "Histogram"},
        {"Channel", QVariantMap{{"channel", channel},
                                {"overrides", QVariantMap{{channel, QVariantMap{{"autoselect_color", false},
                                                                                {"base_color", QVariantList{0, 1, 0, 1}}}}}}}}});
}

} // namespace

class TestHistogramRender : public GaugeRenderTestOf<HistogramGauge>
{
    Q_OBJECT

    void show_gauge()
    {
        show_gauge_scene(QSize(W, H), Qt::black, QStringLiteral(R"(
import QtQuick
import Brimla.Gauge
HistogramGauge { objectName: "gauge"; width: 200; height: 100 }
)"));
    }

private slots:

    void recorded_lap()
    {
        show_gauge();
        m_gauge->set_gauge_config(green_channel("T"));
        const SourceRef lap(7, 42);
        // Between 0 and 19 (a bin per whole value): 0 once, 5 four times, 10 twice, 19 four times.
        m_gauge->add_results({"T"}, make_results({make_column("T", lap, {0, 5, 5, 5, 5, 10, 10, 19, 19, 19, 19})}));
        m_clock.advance(0.3);
        QImage shot = m_harness->grab_window();
        QList<int> expected(20, 0);
        expected[0] = 25;
        expected[5] = 100;
        expected[10] = 50;
        expected[19] = 100;
        QCOMPARE(bar_heights(shot, GREEN), expected);
        // The bar of the current sample turns white, the others keep their colour.
        m_gauge->update_data_index(lap, 6); // 10: bar 10
        shot = m_harness->grab_window();
        QCOMPARE(bar_height(shot, 10, WHITE), 50);
        QCOMPARE(bar_height(shot, 10, GREEN), 0);
        QCOMPARE(bar_height(shot, 5, GREEN), 100);
        m_gauge->update_data_index(lap, 0);
        shot = m_harness->grab_window();
        QCOMPARE(bar_height(shot, 10, GREEN), 50);
        QCOMPARE(bar_height(shot, 0, WHITE), 25);
    }

    void two_laps_on_top_of_each_other()
    {
        show_gauge();
        ColorSequence sequence;
        m_gauge->set_color_sequence(&sequence);
        const SourceRef a(7, 42), b(8, 42);
        m_gauge->add_results({"T"}, make_results({make_column("T", a, {0, 19, 19})}));
        m_gauge->add_results({"T"}, make_results({make_column("T", b, {0, 0, 19})}));
        m_clock.advance(0.3);
        const QImage shot = m_harness->grab_window();
        // Each lap in its own colour at half alpha over the half-black background: the first
        // bar is b's full height, a's half; so its top half shows b alone, its bottom both.
        const QColor ca = to_qcolor(sequence.get_color(BaseGauge::lap_color_key(a)));
        const QColor cb = to_qcolor(sequence.get_color(BaseGauge::lap_color_key(b)));
        auto over = [](const QColor &top, const QColor &below) {
            return QColor(int(top.red() * 0.5 + below.red() * 0.5), int(top.green() * 0.5 + below.green() * 0.5),
                          int(top.blue() * 0.5 + below.blue() * 0.5));
        };
        const QColor black(0, 0, 0);
        // Rows between the grid's lines (every 10 pixels from the bottom), in each half.
        const QRect top_rows(4, 21, 1, 8), bottom_rows(4, 71, 1, 8);
        QCOMPARE(RenderHarness::count_color(shot, over(cb, black), 12, top_rows), 8);
        QCOMPARE(RenderHarness::count_color(shot, over(cb, over(ca, black)), 12, bottom_rows), 8);
        QCOMPARE(RenderHarness::count_color(shot, over(ca, black), 12, top_rows.translated(190, 0)), 8);
        QCOMPARE(RenderHarness::count_color(shot, over(cb, over(ca, black)), 12, bottom_rows.translated(190, 0)), 8);
    }

    void live_stream_before_and_after_dropping()
    {
        show_gauge();
        m_gauge->set_gauge_config(green_channel("T"));
        const SourceRef live = SourceRef::live(42);
        const auto stream = make_column("T", live, {});
        m_gauge->add_results({"T"}, make_results({stream}));
        m_clock.advance(0.3);
        // A window of 10 samples: 0 twice, 5 four times, 10 twice and 19 twice.
        for (double v : {0, 19, 5, 5, 5, 5, 10, 10, 19, 0}) {
            const auto [appended, removed] = append_samples(stream, {v}, 10);
            m_gauge->update_data(live, appended, removed);
            m_clock.advance(0); // a sample without bins yet builds them on the next frame
        }
        QImage shot = m_harness->grab_window();
        QList<int> before(20, 0);
        before[0] = 50;
        before[5] = 100;
        before[10] = 50;
        before[19] = 50;
        QCOMPARE(bar_heights(shot, GREEN), before);
        // One more 5: the oldest sample, the first 0, leaves the window and its bar loses it.
        const auto [appended, removed] = append_samples(stream, {5}, 10);
        QCOMPARE(removed, 1);
        m_gauge->update_data(live, appended, removed);
        QVERIFY(!m_gauge->view_for(live)->rebuild_pending());
        shot = m_harness->grab_window();
        QList<int> after(20, 0);
        after[0] = 20;
        after[5] = 100;
        after[10] = 40;
        after[19] = 40;
        QCOMPARE(bar_heights(shot, GREEN), after);
        // Two more: the 19 and a 5 leave.
        for (double v : {10, 10}) {
            const auto [a, r] = append_samples(stream, {v}, 10);
            m_gauge->update_data(live, a, r);
        }
        shot = m_harness->grab_window();
        after[0] = 25;
        after[5] = 100;
        after[10] = 100;
        after[19] = 25;
        QCOMPARE(bar_heights(shot, GREEN), after);
    }
};

QTEST_MAIN(TestHistogramRender)
#include "tst_histogram_render.moc"
