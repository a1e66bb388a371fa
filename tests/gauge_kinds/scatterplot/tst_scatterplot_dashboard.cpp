// The scatter plot on a page of the real dashboard screen, against the dev service: speed
// against engine speed. One ticked lap draws its dots in the colour of the channel pair, two
// laps in their laps' colours; the live car's dots grow with its samples in the live colour.
#include "core/live/brimla_livestream.h"
#include "core/tracks/track_manager.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/scatterplot/scatterplot_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tests/gauge_kinds/support/kind_dashboard.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/testing/render_harness.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Runs each case through one path: a fixture, then a ScatterScreen on it, a page opened, laps
// ticked, a wait for dots, and a pixel count on a grabbed window. Expected colours come from the
// plot's own colour sequence, or from the fixed live colour, and dot_pixels blends them with the
// chart background before counting. All cases share one manual clock, which the tests advance
// themselves. The fixture must be made before the screen, which keeps a plain pointer to its
// connection. The import pulls in the statically linked dashboard QML module that the screen is
// loaded from.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;
using brimla::gauge_testing::KindDashboard;
using brimla::gauge_testing::KindLiveFeed;
using brimla::gauge_testing::save_shot;

namespace {

// One scatter plot filling the page: speed over engine speed.
QVariantMap scatter_page()
{
    const QVariantMap config{{"Gauge Type", QVariantMap{{"gauge", "Scatter Plot"}}},
                             {"X Axis", QVariantMap{{"channel", "RPM"}}},
                             {"Y Axis", QVariantMap{{"channel", "Speed"}}}};
    // "gauges" is a list of rows, each a list of gauges; one row of one gauge gives the plot the
    // whole page.
    return {{"dash_type", "flowgauge"},
            {"dash_name", "Scatter"},
            {"locked", false},
            {"gauges", QVariantList{QVariantList{QVariantMap{{"config", config}}}}}};
}

struct ScatterScreen : KindDashboard
{
    using KindDashboard::KindDashboard;

    BaseConfigurableAnalysisPage *open(DevServiceFixture &dev, ManualClock &clock)
    {
        return KindDashboard::open(dev, clock, scatter_page());
    }

    ScatterplotGaugeBase *plot(QQuickItem *page) const { return gauge<ScatterplotGaugeBase>(page); }

    // The window as shown, saved as a shot too.
    QImage shot(const QString &name)
    {
        // Grabs in every run, unlike the base's shot(), because the tests count pixels in the
        // result; the file is written only when BRIMLA_SHOT_DIR is set.
        const QImage image = harness.grab_window();
        save_shot(image, name);
        return image;
    }
};

// Pixels of dots of `color` (at alpha 0.5; about 2 px wide on this short row) inside the chart, over its background as drawn
// near its top left corner, where no dot lies.
int dot_pixels(const QImage &shot, ScatterplotGaugeBase *plot, const Rgba &color)
{
    const QRect chart = RenderHarness::item_rect(plot->chart());
    // Samples 1/20 of the way in from the top left, so 20 px in on a chart 400 px wide. A dot at
    // that point would falsify every expected colour below.
    const QColor under = shot.pixelColor(chart.left() + chart.width() / 20, chart.top() + chart.height() / 20);
    // Half dot colour, half background: a channel of 1.0 over 0.2 gives 0.6. Where two dots blend
    // over each other the share rises to 0.75 and the pixel no longer matches, so callers compare
    // against loose minimums, not exact dot areas.
    const QColor expected = QColor::fromRgbF(float(color[0] * 0.5 + under.redF() * 0.5),
                                             float(color[1] * 0.5 + under.greenF() * 0.5),
                                             float(color[2] * 0.5 + under.blueF() * 0.5));
    return RenderHarness::count_color(shot, expected, 10, chart);
}

} // namespace

class TestScatterplotDashboard : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};

    void show_laps(ScatterScreen &s, BaseConfigurableAnalysisPage *page, const QList<SourceRef> &laps)
    {
        // List equality includes the order, so `laps` must be in the order the page holds them,
        // here the order of ticking.
        QVERIFY(pump_until(m_clock, [&] { return page->source_refs() == laps; }));
        ScatterplotGaugeBase *plot = s.plot(page);
        QVERIFY(plot);
        // Each poll moves the clock on 0.05 s so that timed work can run. The layer index is
        // tested first, as it is negative until the lap has a layer and dot_count needs a real
        // one.
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            for (const SourceRef &lap : laps)
                if (plot->dots_layer(lap) < 0 || plot->dots()->dot_count(plot->dots_layer(lap)) == 0)
                    return false;
            return true;
        }));
        // Puts the laps list away before any shot, then plays 1.2 s in 72 steps and gives the
        // event loop 30 ms of real time. A caller that wants to tick another lap must show the
        // list again first.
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

    void ticked_laps_draw_their_dots()
    {
        DevServiceFixture dev(200);
        ScatterScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        ScatterplotGaugeBase *plot = s.plot(page);
        QVERIFY(plot);
        QVERIFY(s.toggle_lap(12));
        show_laps(s, page, {SourceRef(12, 1)});
        auto *sequence = plot->color_sequence();
        QVERIFY(sequence);
        // With a single lap the colour belongs to the channel pair, so the key combines both
        // names, X before Y.
        const Rgba pair = sequence->get_color(ColorKey::combined({ColorKey("RPM"), ColorKey("Speed")}));
        QImage shot = s.shot("scatterplot_one_lap.png");
        // At roughly 4 pixels a dot, 100 pixels stand for about 25 dots lying clear of each other.
        QVERIFY2(dot_pixels(shot, plot, pair) > 100, qPrintable(QString::number(dot_pixels(shot, plot, pair))));
        QVERIFY(plot->x_axis_label().contains("RPM"));
        QVERIFY(plot->y_axis_label().contains("Speed"));

        // toggle_lap clicks the real check box in the window, so the list has to be back, its 0.6
        // s of movement played, before lap 11 can be ticked.
        s.screen->set_laps_showing(true);
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QVERIFY(s.toggle_lap(11));
        show_laps(s, page, {SourceRef(12, 1), SourceRef(11, 1)});
        const Rgba lap12 = sequence->get_color(ColorKey(SourceRef(12, 1)));
        const Rgba lap11 = sequence->get_color(ColorKey(SourceRef(11, 1)));
        QVERIFY(lap12 != lap11);
        shot = s.shot("scatterplot_two_laps.png");
        QVERIFY(dot_pixels(shot, plot, lap12) > 100);
        QVERIFY(dot_pixels(shot, plot, lap11) > 100);
        // The pair's colour must be gone once two laps show, but this can only be checked when the
        // sequence did not give a lap that same colour.
        if (pair != lap12 && pair != lap11)
            QCOMPARE(dot_pixels(shot, plot, pair), 0);
    }

    void the_live_cars_dots_grow()
    {
        DevServiceFixture dev(200);
        KindLiveFeed feed;
        // Replaces the fixture's connection, so it must come before the screen is made, which
        // takes the pointer in its constructor.
        QVERIFY(feed.connect(dev));
        ScatterScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        QVERIFY(s.toggle_lap(12));
        show_laps(s, page, {SourceRef(12, 1)});
        ScatterplotGaugeBase *plot = s.plot(page);
        // The recorded lap's minimum and maximum scale the live samples below, keeping them inside
        // the range it already covers.
        const ChannelDataPtr rpm = s.screen->sources()->selected_lap(SourceRef(12, 1))->channel_data().value("RPM");
        const ChannelDataPtr speed = s.screen->sources()->selected_lap(SourceRef(12, 1))->channel_data().value("Speed");
        QVERIFY(rpm && speed);

        s.screen->_on_livestream_started(1, 1);
        const SourceRef source = SourceRef::live(1);
        QVERIFY(pump_until(m_clock, [&] { return s.screen->sources()->is_selected(source); }));
        // Empties the live lap of whatever it has gathered by now, before the test feeds it
        // samples of its own.
        s.screen->sources()->selected_lap(source)->clear_lapdata();
        // A loop through the middle of both ranges.
        auto sample = [&](int i) {
            // Sample 0 lies at 80 % of the RPM range and 50 % of the Speed range, sample 157 at
            // about 50 % and 80 %. The last, 599, reaches 5.99 rad, short of a full turn of 6.28,
            // so the loop never runs over its own start.
            const double a = i * 0.01;
            s.screen->_on_livestream_sensor_data(SensorData(
                1,
                {LiveSample{QStringLiteral("ElapsedTime"), ChannelValue(7.5 + i * 0.05 / 60)},
                 LiveSample{QStringLiteral("RPM"), ChannelValue(rpm->min + (rpm->max - rpm->min) * (0.5 + 0.3 * std::cos(a)))},
                 LiveSample{QStringLiteral("Speed"),
                            ChannelValue(speed->min + (speed->max - speed->min) * (0.5 + 0.3 * std::sin(a)))}},
                QString()));
        };
        for (int i = 0; i < 20; ++i)
            sample(i);
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            return plot->dots_layer(source) >= 0 && plot->dots()->dot_count(plot->dots_layer(source)) > 0;
        }));
        // Taken before the second batch, as the baseline for both the layer and the count.
        const int layer = plot->dots_layer(source);
        const int before = plot->dots()->dot_count(layer);
        const Rgba green = get_color_from_hex(DashboardColorSequence::LIVE_COLOR);
        s.screen->set_laps_showing(false);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        QTest::qWait(30);
        const int green_before = dot_pixels(s.harness.grab_window(), plot, green);

        for (int i = 20; i < 600; ++i)
            sample(i);
        // The clock and event loop have not run since the samples were sent, so each one must have
        // added its dot within the call itself: 600 - 20 = 580 more.
        QCOMPARE(plot->dots_layer(source), layer); // grown in place, not redrawn
        QCOMPARE(plot->dots()->dot_count(layer), before + 580);
        QTest::qWait(30);
        const QImage shot = s.shot("scatterplot_live.png");
        const int green_after = dot_pixels(shot, plot, green);
        // Neighbouring dots overlap, so 580 new dots are asked for only 300 more matching pixels.
        QVERIFY2(green_after > green_before + 300, qPrintable(QStringLiteral("%1 -> %2").arg(green_before).arg(green_after)));
        feed.stream.close_connection();
    }
};

QTEST_MAIN(TestScatterplotDashboard)
#include "tst_scatterplot_dashboard.moc"
