// The histogram gauge without a window: its views per source and their colours, the counts of
// recorded and live columns (new samples counted in, dropped samples counted out, samples
// outside the bins rebuilding them), the highlighted bar, the grid, and the coalesced rebuild.
#include "core/timing/clock.h"
#include "gauge/histogram/histogram_gauge.h"
#include "gauge/histogram/histogram_geometry.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

// The counts of the column's samples in the view's present bins: what the bars must show.
QList<int> recount(const HistogramView &view)
{
    QList<int> counts(view.histogram().bin_counts().size(), 0);
    for (const ChannelValue &sample : view.channel_data()->values)
        counts[view.histogram().select_bin(sample.value)] += 1;
    return counts;
}

Rgba with_alpha(Rgba color, double alpha)
{
    color[3] = alpha;
    return color;
}

} // namespace

class TestHistogramGauge : public GaugeTestCase
{
    Q_OBJECT


private slots:

    void geometry()
    {
        using namespace histogram;
        QCOMPARE(grid_line_ys(100), (QList<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
        QCOMPARE(grid_line_ys(25), (QList<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}));
        QVERIFY(grid_line_ys(9.5).isEmpty()); // below 10 pixels: no grid, never a zero step
        QVERIFY(grid_line_ys(0).isEmpty());
        QCOMPARE(bar_rect(3, 20, 5, 10, QSizeF(200, 100)), QRectF(30, 0, 9, 50));
        QCOMPARE(top_count({0, 0}), 1);
        QCOMPARE(top_count({3, 7, 2}), 7);
    }

    void one_view_per_source()
    {
        HistogramGauge gauge;
        ColorSequence sequence;
        gauge.set_color_sequence(&sequence);
        gauge.setSize(QSizeF(200, 100));
        const SourceRef a(7, 42), b(8, 42);
        std::vector<double> values;
        for (int i = 0; i < 100; ++i)
            values.push_back(i % 10);
        const auto first = make_column("Speed", a, values, 0, 300);
        gauge.add_results({"Speed"}, make_results({first}));
        QCOMPARE(gauge.views_count(), 0);
        m_clock.advance(0.2);
        QCOMPARE(gauge.views_count(), 0); // coalesced: 0.25 s after the last arrival
        m_clock.advance(0.1);
        QCOMPARE(gauge.views_count(), 1);
        HistogramView *view = gauge.view_for(a);
        QVERIFY(view->simple_view());
        QCOMPARE(view->bar_color(0), sequence.get_color(QStringLiteral("Speed"))); // the channel's colour
        QCOMPARE(view->counts().size(), 20);
        QCOMPARE(view->counts(), recount(*view));
        QCOMPARE(view->size(), QSizeF(200, 100));
        // Each value 0 .. 9 ten times: the ten bars that hold one are all of full height.
        int full = 0;
        for (const QRectF &bar : view->bar_rects())
            full += bar.height() == 100 ? 1 : 0;
        QCOMPARE(full, 10);
        QCOMPARE(view->grid_lines().size(), 10);

        // The same column again is not held twice; a second lap: two views at alpha 0.5 in
        // their laps' colours, each scaled to its own samples.
        gauge.add_results({"Speed"}, make_results({first}));
        gauge.add_results({"Speed"}, make_results({make_column("Speed", b, {100, 200, 200}, 0, 300)}));
        m_clock.advance(0.3);
        QCOMPARE(gauge.views_count(), 2);
        QCOMPARE(gauge.views().first(), gauge.view_for(a));
        QVERIFY(!gauge.view_for(a)->simple_view());
        QCOMPARE(gauge.view_for(a)->bar_color(0), with_alpha(sequence.get_color(BaseGauge::lap_color_key(a)), 0.5));
        QCOMPARE(gauge.view_for(b)->bar_color(0), with_alpha(sequence.get_color(BaseGauge::lap_color_key(b)), 0.5));
        QCOMPARE(gauge.view_for(b)->histogram().min(), 100.0);
        QCOMPARE(gauge.view_for(b)->bar_rects().last().height(), 100.0);
        QCOMPARE(gauge.view_for(b)->bar_rects().first().height(), 50.0);

        // A source lacking a requested channel gets no histogram.
        gauge.add_results({"Speed", "RPM"},
                          make_results({make_column("Speed", SourceRef(9, 42), {1}), make_column("Other", SourceRef(9, 42), {1})}));
        m_clock.advance(0.3);
        QCOMPARE(gauge.views_count(), 2);

        gauge.remove_channel(QStringLiteral("Speed"), a);
        m_clock.advance(0.3);
        QCOMPARE(gauge.views_count(), 1);
        QVERIFY(gauge.view_for(b)->simple_view());
        gauge.remove_channel(QStringLiteral("Speed"), b);
        m_clock.advance(0.3);
        QCOMPARE(gauge.views_count(), 0);
        gauge.remove_channel(QStringLiteral("Speed"), b); // nothing left: ignored
    }

    void all_samples_equal()
    {
        HistogramGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        const SourceRef lap(7, 42);
        gauge.add_results({"T"}, make_results({make_column("T", lap, {4, 4, 4})}));
        m_clock.advance(0.3);
        const HistogramView *view = gauge.view_for(lap);
        // Every edge is the value; every sample counts in the last bin.
        QCOMPARE(view->counts().last(), 3);
        QCOMPARE(view->bar_rects().last(), QRectF(190, 0, 9, 100));
        for (int i = 0; i < 19; ++i)
            QCOMPARE(view->bar_rects()[i].height(), 0.0);
    }

    void live_counts_follow_the_window()
    {
        HistogramGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        const SourceRef live = SourceRef::live(42);
        const auto stream = make_column("T", live, {0, 10});
        gauge.add_results({"T"}, make_results({stream}));
        m_clock.advance(0.3);
        HistogramView *view = gauge.view_for(live);
        QCOMPARE(view->histogram().min(), 0.0);
        QCOMPARE(view->histogram().max(), 10.0);
        // Samples within the bins are counted in; the oldest ones, dropped from a window of 50,
        // are counted out from their own bins.
        QRandomGenerator random(7);
        for (int i = 0; i < 400; ++i) {
            const auto [appended, removed] = append_samples(stream, {random.bounded(0, 11) * 1.0}, 50);
            gauge.update_data(live, appended, removed);
            QVERIFY(!view->rebuild_pending());
            QCOMPARE(gauge.view_for(live), view); // no rebuild
        }
        QCOMPARE(stream->values.size(), std::size_t(50));
        QCOMPARE(view->counts(), recount(*view));
        int total = 0;
        for (int c : view->counts())
            total += c;
        QCOMPARE(total, 50);
        // Bars follow the counts, scaled to the tallest.
        const int top = histogram::top_count(view->counts());
        for (int i = 0; i < 20; ++i)
            QCOMPARE(view->bar_rects()[i].height(), view->counts()[i] * 100.0 / top);
    }

    void samples_outside_the_bins_rebuild_them_data()
    {
        QTest::addColumn<double>("sample");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("inside") << 5.0 << false;
        QTest::newRow("above the largest edge") << 12.0 << true;
        QTest::newRow("below the smallest edge") << -1.0 << true;
    }
    void samples_outside_the_bins_rebuild_them()
    {
        QFETCH(double, sample);
        QFETCH(bool, rebuilt);
        HistogramGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        const SourceRef live = SourceRef::live(42);
        const auto stream = make_column("T", live, {0, 10, 3});
        gauge.add_results({"T"}, make_results({stream}));
        m_clock.advance(0.3);
        HistogramView *view = gauge.view_for(live);
        const auto [appended, removed] = append_samples(stream, {sample});
        gauge.update_data(live, appended, removed);
        QCOMPARE(view->rebuild_pending(), rebuilt);
        m_clock.advance(0); // the next frame
        QCOMPARE(view->histogram().min(), qMin(0.0, sample));
        QCOMPARE(view->histogram().max(), qMax(10.0, sample));
        QCOMPARE(view->counts(), recount(*view));
    }

    void a_live_stream_that_starts_empty()
    {
        HistogramGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        const SourceRef live = SourceRef::live(42);
        const auto stream = make_column("T", live, {});
        gauge.add_results({"T"}, make_results({stream}));
        m_clock.advance(0.3);
        HistogramView *view = gauge.view_for(live);
        QVERIFY(!view->has_bins());
        QVERIFY(view->bar_rects().isEmpty()); // only the grid
        QCOMPARE(view->grid_lines().size(), 10);
        const auto [appended, removed] = append_samples(stream, {3});
        gauge.update_data(live, appended, removed);
        m_clock.advance(0); // no bins yet: built on the next frame
        QCOMPARE(view->counts().last(), 1);
        // A new live lap empties the column: redrawn empty 0.25 s later.
        stream->values.clear();
        gauge.clear_data(live);
        m_clock.advance(0.3);
        QVERIFY(!gauge.view_for(live)->has_bins());
        append_samples(stream, {1, 2, 3, 4});
        gauge.update_data(live, 4, 0);
        m_clock.advance(0);
        view = gauge.view_for(live);
        QCOMPARE(view->counts(), recount(*view));
        // A column that does not match what was counted (samples the gauge was not told
        // about) is counted again from scratch.
        append_samples(stream, {2, 3});
        gauge.update_data(live, 1, 0);
        QVERIFY(view->rebuild_pending());
        m_clock.advance(0);
        QCOMPARE(view->counts(), recount(*view));
        int total = 0;
        for (int c : view->counts())
            total += c;
        QCOMPARE(total, 6);
    }

    void the_current_sample_is_highlighted()
    {
        HistogramGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        const SourceRef lap(7, 42);
        std::vector<double> values;
        for (int i = 0; i <= 19; ++i)
            values.push_back(i);
        gauge.add_results({"T"}, make_results({make_column("T", lap, values, 0, 19)}));
        m_clock.advance(0.3);
        HistogramView *view = gauge.view_for(lap);
        QCOMPARE(view->highlighted_bar(), -1);
        const Rgba bar = view->bar_color(0);
        gauge.update_data_index(lap, 7);
        QCOMPARE(view->highlighted_bar(), 7);
        QCOMPARE(view->bar_color(7), HistogramGauge::HIGHLIGHT_COLOR);
        gauge.update_data_index(lap, 12);
        QCOMPARE(view->bar_color(7), bar);
        QCOMPARE(view->bar_color(12), HistogramGauge::HIGHLIGHT_COLOR);
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, gauge.update_data_index(lap, 20));
        QCOMPARE(view->highlighted_bar(), 12);
        gauge.update_data_index(SourceRef(99, 1), 3); // no such view: ignored
    }

    void sizes_rebuild_at_once()
    {
        HistogramGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        const SourceRef lap(7, 42);
        gauge.add_results({"T"}, make_results({make_column("T", lap, {1, 2, 3, 3})}));
        m_clock.advance(0.3);
        gauge.setSize(QSizeF(400, 8));
        HistogramView *view = gauge.view_for(lap);
        QCOMPARE(view->size(), QSizeF(400, 8));
        QVERIFY(view->grid_lines().isEmpty()); // under 10 pixels high
        QCOMPARE(view->bar_rects().last(), QRectF(380, 0, 19, 8));
    }
};

QTEST_MAIN(TestHistogramGauge)
#include "tst_histogram_gauge.moc"
