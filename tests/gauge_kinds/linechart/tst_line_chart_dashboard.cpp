// The line chart on a page of the real dashboard screen, against the dev service: recorded laps
// ticked in the laps list, the live car followed. One lap is drawn in its channel's colour, two
// laps in their laps' colours; the read-out writes the marker's time or distance and the mode
// toggle says which with its toasts; a marker moved on the chart moves the page's other gauges
// and the playback; the live line starts at its own origin in the live colour.
#include "core/live/brimla_livestream.h"
#include "core/tracks/track_manager.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/playback/data_playback_control.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/linechart/line_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tests/gauge_kinds/support/kind_dashboard.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/format/formatters.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;
using brimla::gauge_testing::KindDashboard;
using brimla::gauge_testing::KindLiveFeed;

namespace {

QVariantMap gauge(const QString &type, const QString &key, const QVariant &channel)
{
    return {{"config", QVariantMap{{"Gauge Type", QVariantMap{{"gauge", type}}}, {key, QVariantMap{{"channel", channel}}}}}};
}

// A page of two rows: the speed chart across the top, the speed dial and the engine speed chart
// under it.
QVariantMap charts_page()
{
    return {{"dash_type", "flowgauge"},
            {"dash_name", "Charts"},
            {"locked", false},
            {"gauges", QVariantList{QVariantList{gauge("Line Chart", "Channel", QStringList{"Speed"})},
                                    QVariantList{gauge("Analog", "Channel", "Speed"),
                                                 gauge("Line Chart", "Channel", QStringList{"RPM"})}}}};
}

// The dashboard screen in a window, the charts page added and shown.
struct ChartsScreen : KindDashboard
{
    using KindDashboard::KindDashboard;

    // The charts page, with the event device's laps listed.
    BaseConfigurableAnalysisPage *open(DevServiceFixture &dev, ManualClock &clock)
    {
        return KindDashboard::open(dev, clock, charts_page());
    }

    // The chart of the speed channel (the one across the top).
    LineChartGaugeBase *speed_chart(QQuickItem *page) const
    {
        for (ChannelAnalysisWidget *host : hosts(page))
            if (host->selected_channels().contains(QStringLiteral("Speed")))
                if (auto *chart = qobject_cast<LineChartGaugeBase *>(host->gauge()))
                    return chart;
        return nullptr;
    }

    // The pointer over the chart at the x value, half way up.
    void hover(LineChartGaugeBase *chart, double x)
    {
        const QPointF p = chart->mapToScene(QPointF(chart->chart()->position_of(x), chart->height() / 2));
        QTest::mouseMove(harness.window(), p.toPoint() + QPoint(4, 0));
        QTest::mouseMove(harness.window(), p.toPoint());
    }
};

// Pixels of the colour inside the chart.
int pixels_in(const QImage &shot, LineChartGaugeBase *chart, const QColor &color)
{
    return RenderHarness::count_color(shot, color, 12, RenderHarness::item_rect(chart));
}

} // namespace

class TestLineChartDashboard : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};

    // The laps' columns reach the gauges half a second after they are shown, the laps panel
    // slides away.
    void show_laps(ChartsScreen &s, BaseConfigurableAnalysisPage *page, const QList<SourceRef> &laps)
    {
        QVERIFY(pump_until(m_clock, [&] { return page->source_refs() == laps; }));
        m_clock.advance_in_steps(0.7, 0.05);
        LineChartGaugeBase *chart = s.speed_chart(page);
        QVERIFY(chart);
        QVERIFY(pump_until(m_clock, [&] {
            for (const SourceRef &lap : laps)
                if (!chart->x_index(lap) || chart->x_index(lap)->empty())
                    return false;
            return true;
        }));
        s.screen->set_laps_showing(false);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        QTest::qWait(30);
    }

private slots:
    void initTestCase()
    {
        keep_test_log();
        gauge_kinds_testing::import_gauge_kinds_plugins();
    }
    void init() { start_on_clock(m_clock); }
    void cleanup() { end_on_clock(); }

    void one_lap_in_its_channels_colour_two_laps_in_their_laps_colours()
    {
        DevServiceFixture dev(200);
        ChartsScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        QCOMPARE(s.gauges<LineChartGaugeBase>(page).size(), 2);
        QVERIFY(s.toggle_lap(12));
        show_laps(s, page, {SourceRef(12, 1)});
        LineChartGaugeBase *chart = s.speed_chart(page);
        auto *sequence = qobject_cast<ColorSequence *>(chart->color_sequence());
        QVERIFY(sequence);
        const QColor channel_colour = to_qcolor(sequence->get_color(ColorKey(QStringLiteral("Speed"))));
        const ChannelPlot *line = chart->channel_plot(ChannelPlot::key(SourceRef(12, 1), "Speed"));
        QVERIFY(line && line->plot);
        QCOMPARE(line->plot->color(), channel_colour);
        QImage shot = s.harness.grab_window();
        QVERIFY2(pixels_in(shot, chart, channel_colour) > 300, qPrintable(QString::number(pixels_in(shot, chart, channel_colour))));
        s.shot("line_chart_one_lap.png");

        s.screen->set_laps_showing(true);
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QVERIFY(s.toggle_lap(11));
        show_laps(s, page, {SourceRef(12, 1), SourceRef(11, 1)});
        const QColor lap12 = to_qcolor(sequence->get_color(ColorKey(SourceRef(12, 1))));
        const QColor lap11 = to_qcolor(sequence->get_color(ColorKey(SourceRef(11, 1))));
        QVERIFY(lap12 != lap11);
        QCOMPARE(chart->channel_plot(ChannelPlot::key(SourceRef(12, 1), "Speed"))->plot->color(), lap12);
        QCOMPARE(chart->channel_plot(ChannelPlot::key(SourceRef(11, 1), "Speed"))->plot->color(), lap11);
        shot = s.harness.grab_window();
        QVERIFY(pixels_in(shot, chart, lap12) > 300);
        QVERIFY(pixels_in(shot, chart, lap11) > 300);
        if (channel_colour != lap12 && channel_colour != lap11)
            QCOMPARE(pixels_in(shot, chart, channel_colour), 0);
        // The value table names each lap's channel in the lap's colour.
        QCOMPARE(chart->marker_view()->row_color("Speed", SourceRef(11, 1)), lap11);
        s.shot("line_chart_two_laps.png");
    }

    void the_read_out_writes_time_or_distance_and_the_toggle_says_which()
    {
        DevServiceFixture dev(200);
        ChartsScreen s(dev);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        QVERIFY(s.toggle_lap(12));
        show_laps(s, page, {SourceRef(12, 1)});
        LineChartGaugeBase *chart = s.speed_chart(page);
        ChannelAnalysisWidget *host = nullptr;
        for (ChannelAnalysisWidget *h : s.hosts(page))
            if (h->gauge() == chart)
                host = h;
        QVERIFY(host && host->option_buttons().size() == 2);
        QQuickItem *toggle = host->option_buttons()[0];
        QQuickItem *readout = host->option_buttons()[1];
        // A new chart says it draws over time.
        bool said_time = false;
        for (const auto &t : toasts)
            said_time = said_time || t.first().toString() == QStringLiteral("Time");
        QVERIFY(said_time);

        const double x = chart->chart()->xmax() * 0.4;
        s.hover(chart, x);
        QVERIFY(chart->chart()->marker_x());
        const double marker = *chart->chart()->marker_x();
        QVERIFY(std::abs(marker - x) < chart->chart()->xmax() * 0.01);
        QCOMPARE(readout->property("text").toString(), format_laptime(marker));
        QVERIFY(QRegularExpression("^\\d+:\\d\\d\\.\\d\\d$").match(readout->property("text").toString()).hasMatch());

        // The toggle: distance, the toast says so, the lap comes again and the read-out writes metres.
        // (The read-out is pressed: on the first row the page's arrow lies over the toggle.)
        const QString time_glyph = toggle->property("text").toString();
        click_middle(s.harness.window(), readout);
        m_clock.advance(0);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Distance"));
        QCOMPARE(chart->line_chart_mode(), LineChartMode::DISTANCE);
        QVERIFY(toggle->property("text").toString() != time_glyph);
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            return chart->x_index(SourceRef(12, 1)) && !chart->x_index(SourceRef(12, 1))->empty();
        }));
        QCOMPARE(chart->chart()->x_ticks_major(), 0.5);
        s.hover(chart, chart->chart()->xmax() * 0.5);
        const QString distance = readout->property("text").toString();
        QVERIFY2(QRegularExpression("^\\d+\\.\\d\\d$").match(distance).hasMatch(), qPrintable(distance));
        QCOMPARE(distance, QString::number(*chart->chart()->marker_x(), 'f', 2));
        s.shot("line_chart_distance.png");

        // And back to time.
        click_middle(s.harness.window(), readout);
        m_clock.advance(0);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Time"));
        QCOMPARE(chart->line_chart_mode(), LineChartMode::TIME);
        QCOMPARE(toggle->property("text").toString(), time_glyph);
    }

    void a_marker_moved_on_the_chart_moves_the_page_and_the_playback()
    {
        DevServiceFixture dev(200);
        ChartsScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        QVERIFY(s.toggle_lap(12));
        QVERIFY(s.toggle_lap(11));
        show_laps(s, page, {SourceRef(12, 1), SourceRef(11, 1)});
        auto *control = qobject_cast<DataPlaybackControl *>(s.screen->playback_control());
        QVERIFY(control && control->is_ready());
        m_clock.advance_in_steps(1.2, 0.1); // past the playback's own interaction delay
        LineChartGaugeBase *chart = s.speed_chart(page);
        LineChartGaugeBase *rpm_chart = nullptr;
        for (LineChartGaugeBase *c : s.gauges<LineChartGaugeBase>(page))
            if (c != chart)
                rpm_chart = c;
        const QList<AnalogGauge *> dials = s.gauges<AnalogGauge>(page);
        QCOMPARE(dials.size(), 1);
        const double progress_before = control->playback_progress();

        s.hover(chart, chart->chart()->xmax() * 0.6);
        const QList<MarkerEvent> events = chart->marker_events();
        QCOMPARE(events.size(), 2);
        for (const MarkerEvent &event : events) {
            QVERIFY(event.data_index);
            const ChannelDataPtr speed = s.screen->sources()->selected_lap(event.sourceref)->channel_data().value("Speed");
            // The dial shows the lap's speed at that sample; the other chart stands at its time.
            QCOMPARE(dials.first()->current_value(event.sourceref), speed->values[std::size_t(*event.data_index)].value);
            const auto x = rpm_chart->x_index(event.sourceref)->x_of(*event.data_index);
            QVERIFY(x);
            if (event.sourceref == events.first().sourceref)
                QCOMPARE(rpm_chart->chart()->marker_x(), x);
        }
        // The playback pauses on the longest lap's time under the marker.
        QCOMPARE(control->state(), QStringLiteral("pause"));
        QVERIFY(control->playback_progress() != progress_before);
        QVERIFY(std::abs(control->playback_progress() - 0.6) < 0.05);
        s.shot("line_chart_marker.png");
    }

    void the_live_car_draws_from_its_own_origin_in_the_live_colour()
    {
        DevServiceFixture dev(200);
        KindLiveFeed feed;
        QVERIFY(feed.connect(dev));
        ChartsScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        QVERIFY(s.toggle_lap(12));
        show_laps(s, page, {SourceRef(12, 1)});
        s.screen->_on_livestream_started(1, 1);
        const SourceRef source = SourceRef::live(1);
        QVERIFY(pump_until(m_clock, [&] { return s.screen->sources()->is_selected(source); }));
        LapDataPtr lap = s.screen->sources()->selected_lap(source);
        lap->clear_lapdata();
        LineChartGaugeBase *chart = s.speed_chart(page);
        // The car's samples, from elapsed time 7.5 minutes.
        auto sample = [&](int i) {
            const double t = 7.5 + i * 0.05 / 60;
            s.screen->_on_livestream_sensor_data(SensorData(
                1,
                {LiveSample{QStringLiteral("ElapsedTime"), ChannelValue(t)},
                 LiveSample{QStringLiteral("Distance"), ChannelValue(i * 2.0)},
                 LiveSample{QStringLiteral("Speed"), ChannelValue(80 + 30 * std::sin(i * 0.02))}},
                QString()));
        };
        for (int i = 0; i < 20; ++i)
            sample(i);
        m_clock.advance_in_steps(0.7, 0.05); // the live columns are asked for and arrive
        QVERIFY(pump_until(m_clock, [&] { return chart->x_index(source) && !chart->x_index(source)->empty(); }));
        for (int i = 20; i < 900; ++i)
            sample(i);
        QCOMPARE(chart->time_origin(source), std::optional<double>(7.5));
        const LinePlot *line = chart->channel_plot(ChannelPlot::key(source, "Speed"))->plot.get();
        QCOMPARE(line->points().size(), std::size_t(900));
        QCOMPARE(line->points().front().x(), 0.0);
        QVERIFY(std::abs(line->points().back().x() - 899 * 0.05 / 60) < 1e-9);
        const QColor green = to_qcolor(get_color_from_hex(DashboardColorSequence::LIVE_COLOR));
        QCOMPARE(line->color(), green);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        QTest::qWait(30);
        const QImage shot = s.harness.grab_window();
        QVERIFY(pixels_in(shot, chart, green) > 100);
        s.shot("line_chart_live.png");
        feed.stream.close_connection();
    }
};

QTEST_MAIN(TestLineChartDashboard)
#include "tst_line_chart_dashboard.moc"
