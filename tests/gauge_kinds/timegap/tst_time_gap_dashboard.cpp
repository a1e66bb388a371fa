// The time gap chart on a page of the real dashboard screen, against the dev service, beside a
// line chart: two recorded laps ticked in the laps list, drawn in their laps' colours with the
// first lap flat at 0; a marker moved on either chart moves the other's to the same sample.
#include "core/tracks/track_manager.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/linechart/line_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/timegap/time_gap_gauge.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tests/gauge_kinds/support/kind_dashboard.h"
#include "uix/testing/render_harness.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;
using brimla::gauge_testing::KindDashboard;

namespace {

const SourceRef LAP12(12, 1);
const SourceRef LAP11(11, 1);

// A page of two rows: the time gap chart across the top, the speed chart under it.
QVariantMap gap_page()
{
    const QVariantMap time_gap{{"config", QVariantMap{{"Gauge Type", QVariantMap{{"gauge", "Time Gap"}}}}}};
    const QVariantMap speed{{"config", QVariantMap{{"Gauge Type", QVariantMap{{"gauge", "Line Chart"}}},
                                                   {"Channel", QVariantMap{{"channel", QStringList{"Speed"}}}}}}};
    return {{"dash_type", "flowgauge"},
            {"dash_name", "Gaps"},
            {"locked", false},
            {"gauges", QVariantList{QVariantList{time_gap}, QVariantList{speed}}}};
}

struct GapScreen : KindDashboard
{
    using KindDashboard::KindDashboard;

    BaseConfigurableAnalysisPage *open(DevServiceFixture &dev, ManualClock &clock)
    {
        return KindDashboard::open(dev, clock, gap_page());
    }

    // The pointer over a chart gauge at a fraction of its chart's width, half way up.
    void hover(ChartGaugeBase *gauge, Graph *chart, double fraction)
    {
        const graph::PlotArea area = chart->plot_area();
        const QPointF p = gauge->mapToScene(QPointF(area.left + fraction * area.width(), gauge->height() / 2));
        QTest::mouseMove(harness.window(), p.toPoint() + QPoint(4, 0));
        QTest::mouseMove(harness.window(), p.toPoint());
    }
};

} // namespace

class TestTimeGapDashboard : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};

private slots:
    void initTestCase()
    {
        keep_test_log();
        gauge_kinds_testing::import_gauge_kinds_plugins();
    }
    void init() { start_on_clock(m_clock); }
    void cleanup() { end_on_clock(); }

    void a_marker_moved_on_one_chart_moves_the_other()
    {
        DevServiceFixture dev(200);
        GapScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        auto *gap = s.gauge<TimeGapGaugeBase>(page);
        auto *speed = s.gauge<LineChartGaugeBase>(page);
        QVERIFY(gap && speed);
        QVERIFY(s.toggle_lap(12));
        QVERIFY(s.toggle_lap(11));
        QVERIFY(pump_until(m_clock, [&] { return page->source_refs() == (QList<SourceRef>{LAP12, LAP11}); }));
        m_clock.advance_in_steps(0.7, 0.05);
        QVERIFY(pump_until(m_clock, [&] {
            return gap->laps() == (QList<SourceRef>{LAP12, LAP11}) && !gap->track(LAP11)->x_index()->empty() &&
                   speed->x_index(LAP11) && !speed->x_index(LAP11)->empty();
        }));
        s.screen->set_laps_showing(false);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        QTest::qWait(30);

        // The first lap is the flat line at 0; both lines in their laps' colours.
        const LinePlot *reference = gap->channel_plot(ChannelPlot::key(LAP12, "ElapsedTime"))->plot.get();
        const LinePlot *other = gap->channel_plot(ChannelPlot::key(LAP11, "ElapsedTime"))->plot.get();
        QVERIFY(reference->points().size() > 100 && other->points().size() > 100);
        for (const QPointF &p : reference->points().to_vector())
            QCOMPARE(p.y(), 0.0);
        auto *sequence = gap->color_sequence();
        QCOMPARE(reference->color(), to_qcolor(sequence->get_color(ColorKey(LAP12))));
        QCOMPARE(other->color(), to_qcolor(sequence->get_color(ColorKey(LAP11))));
        const QImage shot = s.harness.grab_window();
        const QRect gap_rect = RenderHarness::item_rect(gap);
        QVERIFY(RenderHarness::count_color(shot, reference->color(), 12, gap_rect) > 300);
        QVERIFY(RenderHarness::count_color(shot, other->color(), 12, gap_rect) > 300);

        // The pointer on the time gap chart: the speed chart's marker stands at the same
        // sample (of the lap handed over last).
        s.hover(gap, gap->chart(), 0.6);
        QList<MarkerEvent> events = gap->marker_events();
        QCOMPARE(events.size(), 2);
        QVERIFY(events.last().data_index);
        QVERIFY(speed->chart()->marker_x());
        QCOMPARE(speed->chart()->marker_x(), speed->x_index(events.last().sourceref)->x_of(*events.last().data_index));

        // The pointer on the speed chart: the time gap's marker follows to that sample's
        // distance (of the lap handed over last), its table showing the gaps there.
        s.hover(speed, speed->chart(), 0.3);
        events = speed->marker_events();
        QCOMPARE(events.size(), 2);
        QVERIFY(events.first().data_index && events.last().data_index);
        const int index = *events.last().data_index;
        QVERIFY(gap->chart()->marker_x());
        QCOMPARE(gap->chart()->marker_x(), gap->track(events.last().sourceref)->x_index()->x_of(index));
        const auto rows = gap->marker_view()->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().second, QStringLiteral(" 0.00 "));
        QVERIFY2(QRegularExpression("^ -?\\d+\\.\\d\\d $").match(rows.last().second).hasMatch(), qPrintable(rows.last().second));
        m_clock.advance_in_steps(0.6, 0.1);
        s.harness.grab_window().save(QStringLiteral("time_gap_dashboard.png"));
    }
};

QTEST_MAIN(TestTimeGapDashboard)
#include "tst_time_gap_dashboard.moc"
