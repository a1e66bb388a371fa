// The heat chart on a page of the real dashboard screen, against the dev service: the recorded
// laps ticked in the laps list get one band each, coloured from their speed, and the followed
// live car's band is redrawn from its growing columns once a second.
#include "core/live/brimla_livestream.h"
#include "core/tracks/track_manager.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/heatchart/heat_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tests/gauge_kinds/support/kind_dashboard.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/testing/render_harness.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;
using brimla::gauge_testing::KindDashboard;
using brimla::gauge_testing::KindLiveFeed;

namespace {

// A page of one heat chart of the speed.
QVariantMap heat_page()
{
    const QVariantMap config{{"Gauge Type", QVariantMap{{"gauge", "Heat Chart"}}},
                             {"Channel", QVariantMap{{"channel", QStringList{"Speed"}}}}};
    return {{"dash_type", "flowgauge"},
            {"dash_name", "Heat"},
            {"locked", false},
            {"gauges", QVariantList{QVariantList{QVariantMap{{"config", config}}}}}};
}

struct HeatScreen : KindDashboard
{
    using KindDashboard::KindDashboard;

    // The heat page, with the event device's laps listed; its chart.
    HeatChartGaugeBase *open(DevServiceFixture &dev, ManualClock &clock)
    {
        page = KindDashboard::open(dev, clock, heat_page());
        if (!page)
            return nullptr;
        return gauge<HeatChartGaugeBase>(page);
    }

    BaseConfigurableAnalysisPage *page = nullptr;
};

// The band of a lap.
HeatChartBandBase *band_of(HeatChartGaugeBase *chart, const SourceRef &source)
{
    for (HeatChartBandBase *band : chart->band_items())
        if (band->value_channel_data() && band->value_channel_data()->source == source)
            return band;
    return nullptr;
}

// Pixels of a band's top rows (above its name) that show a heat colour: neither black nor
// grey nor white.
int heat_pixels(const QImage &shot, const HeatChartBandBase *band)
{
    const QRect r = RenderHarness::item_rect(band).intersected(shot.rect());
    int n = 0;
    for (int y = r.top() + 1; y < r.top() + 4; ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            if (high > 200 && low < 40)
                ++n;
        }
    return n;
}

} // namespace

class TestHeatChartDashboard : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};

    // The laps' columns reach the chart and its bands are rebuilt; the laps panel slides away.
    void show_laps(HeatScreen &s, HeatChartGaugeBase *chart, const QList<SourceRef> &laps)
    {
        QVERIFY(pump_until(m_clock, [&] { return s.page->source_refs() == laps; }));
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            for (const SourceRef &lap : laps)
                if (!band_of(chart, lap) || band_of(chart, lap)->x_index()->empty())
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

    void ticked_laps_get_bands_and_the_live_band_redraws_as_samples_arrive()
    {
        DevServiceFixture dev(200);
        KindLiveFeed feed;
        QVERIFY(feed.connect(dev));
        HeatScreen s(dev);
        HeatChartGaugeBase *chart = s.open(dev, m_clock);
        QVERIFY(chart);
        QVERIFY(chart->band_items().isEmpty());

        // Two recorded laps: a band each, in the order they were ticked, over the whole chart.
        QVERIFY(s.toggle_lap(12));
        QVERIFY(s.toggle_lap(11));
        show_laps(s, chart, {SourceRef(12, 1), SourceRef(11, 1)});
        QList<HeatChartBandBase *> bands = chart->band_items();
        QCOMPARE(bands.size(), 2);
        QCOMPARE(bands[0]->value_channel_data()->source, SourceRef(12, 1));
        QCOMPARE(bands[1]->value_channel_data()->source, SourceRef(11, 1));
        QCOMPARE(bands[0]->x_channel_data()->channel, QStringLiteral("Distance"));
        QCOMPARE(bands[0]->height(), chart->height() / 2);
        QCOMPARE(bands[0]->width(), chart->width());
        QImage shot = s.harness.grab_window();
        for (HeatChartBandBase *band : bands)
            QVERIFY2(heat_pixels(shot, band) > 3 * 0.9 * band->width(), qPrintable(QString::number(heat_pixels(shot, band))));
        s.shot("heat_chart_two_laps.png");

        // The live car: its band joins the others and fills from the left as its samples come.
        s.screen->_on_livestream_started(1, 1);
        const SourceRef source = SourceRef::live(1);
        QVERIFY(pump_until(m_clock, [&] { return s.screen->sources()->is_selected(source); }));
        LapDataPtr lap = s.screen->sources()->selected_lap(source);
        lap->clear_lapdata();
        const double length = std::max(bands[0]->x_channel_data()->get_last_value().value,
                                       bands[1]->x_channel_data()->get_last_value().value);
        QVERIFY(length > 100);
        int sent = 0;
        auto samples = [&](int count) {
            for (int end = sent + count; sent < end; ++sent)
                s.screen->_on_livestream_sensor_data(SensorData(
                    1,
                    {LiveSample{QStringLiteral("ElapsedTime"), ChannelValue(7.5 + sent * 0.05 / 60)},
                     LiveSample{QStringLiteral("Distance"), ChannelValue(sent * length / 400)},
                     LiveSample{QStringLiteral("Speed"), ChannelValue(80 + 30 * std::sin(sent * 0.02))}},
                    QString()));
        };
        samples(20);
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            return band_of(chart, source) && !band_of(chart, source)->x_index()->empty();
        }));
        HeatChartBandBase *live_band = band_of(chart, source);
        QCOMPARE(chart->band_items().size(), 3);
        QCOMPARE(chart->band_items().last(), live_band);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        QTest::qWait(30);
        shot = s.harness.grab_window();
        const int early = heat_pixels(shot, live_band);
        const std::size_t early_samples = live_band->x_index()->size();
        QVERIFY(early < 3 * 0.2 * live_band->width());

        // Half a lap more: the band keeps its drawing until its redraw a second later.
        samples(180);
        QCOMPARE(live_band->x_index()->size(), early_samples);
        QVERIFY(live_band->redraw_pending());
        m_clock.advance_in_steps(1.05, 1.0 / 60);
        QTest::qWait(30);
        QCOMPARE(chart->band_items().last(), live_band); // redrawn, not rebuilt
        QCOMPARE(live_band->x_index()->size(), std::size_t(200));
        shot = s.harness.grab_window();
        const int later = heat_pixels(shot, live_band);
        QVERIFY2(later > early + 3 * 0.3 * live_band->width(), qPrintable(QString("%1 %2").arg(early).arg(later)));
        QVERIFY(later < 3 * 0.6 * live_band->width()); // half the scale: the rest is black
        s.shot("heat_chart_live.png");
        feed.stream.close_connection();
    }
};

QTEST_MAIN(TestHeatChartDashboard)
#include "tst_heat_chart_dashboard.moc"
