// The track map on a page of the real dashboard screen, against the dev service, with the
// installed tracks: recorded laps ticked in the laps list show the track they were driven on with
// each lap's path in its colour, and the live car's marker moves along with its samples.
#include "core/live/brimla_livestream.h"
#include "core/tracks/track_manager.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/trackmap/trackmap_gauge.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tests/dashboard/common/shown_laps_support.h"
#include "tests/gauge_kinds/support/kind_dashboard.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/testing/render_harness.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives a dashboard screen with a single track map page through two recorded laps and then a live
// one, checking both the gauge's own state and the pixels of the grabbed window. MapScreen loads
// the tracks and opens the page, and show_laps waits until ticked laps have paths, then closes the
// laps list before the window is grabbed. The steps share one manual clock, which the test
// advances by hand between a change and its check. The live part sends samples taken from the
// track's own outline and compares the marker and path before and after.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;
using brimla::gauge_testing::KindDashboard;
using brimla::gauge_testing::KindLiveFeed;

namespace {

QVariantMap map_page()
{
    // The gauges value is a list within a list, with the gauge's map innermost; its config picks
    // the kind by the text "Track Map" under "Gauge Type".
    return {{"dash_type", "flowgauge"},
            {"dash_name", "Map"},
            {"locked", false},
            {"gauges", QVariantList{QVariantList{QVariantMap{{"config", QVariantMap{{"Gauge Type", QVariantMap{{"gauge", "Track Map"}}}}}}}}}};
}

// The dashboard screen in a window with the installed tracks, the map page added and shown.
struct MapScreen : KindDashboard
{
    // The callback checks the default tracks before it loads them, so that open() can find track
    // ids to wait for.
    explicit MapScreen(DevServiceFixture &dev)
        : KindDashboard(dev, [](TrackManager &installed) {
              installed.check_load_default_tracks();
              installed.load_tracks();
          })
    {
    }

    // Gives null when no track turns up before the wait runs out. Waiting first keeps the page
    // from being opened while the track list is still empty.
    BaseConfigurableAnalysisPage *open(DevServiceFixture &dev, ManualClock &clock)
    {
        if (!pump_until(clock, [&] { return !tracks->track_ids().isEmpty(); }))
            return nullptr;
        return KindDashboard::open(dev, clock, map_page());
    }

    TrackmapGaugeBase *map(QQuickItem *page) const { return gauge<TrackmapGaugeBase>(page); }
};

// A lap counts once its path has points. An entry with an empty path is treated as absent, so
// callers can poll this until positions have arrived.
bool holds_lap(TrackmapGaugeBase *map, const SourceRef &source)
{
    for (const TrackmapLapPath &path : map->lap_paths())
        if (path.source == source && path.size() > 0)
            return true;
    return false;
}

} // namespace

class TestTrackmapDashboard : public QObject
{
    Q_OBJECT

    ManualClock m_clock{100.0};

    // The page must first list exactly these laps in this order, so callers pass them in the order
    // they were ticked.
    void show_laps(MapScreen &s, BaseConfigurableAnalysisPage *page, const QList<SourceRef> &laps)
    {
        QVERIFY(pump_until(m_clock, [&] { return page->source_refs() == laps; }));
        m_clock.advance_in_steps(0.7, 0.05);
        TrackmapGaugeBase *map = s.map(page);
        QVERIFY(map);
        // Each try moves the clock by 0.05 s itself, so work scheduled on that clock can come due
        // during the wait.
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            for (const SourceRef &lap : laps)
                if (!holds_lap(map, lap))
                    return false;
            return true;
        }));
        s.screen->set_laps_showing(false);
        m_clock.advance_in_steps(1.2, 1.0 / 60);
        // Runs Qt's event loop for 30 ms of real time, so queued events are handled before a
        // caller grabs the window.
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

    void recorded_laps_show_their_track_and_the_live_marker_moves()
    {
        // Declared before the feed and the screen that use it, so it is destroyed after both.
        DevServiceFixture dev(200);
        KindLiveFeed feed;
        QVERIFY(feed.connect(dev));
        MapScreen s(dev);
        BaseConfigurableAnalysisPage *page = s.open(dev, m_clock);
        QVERIFY(page);
        TrackmapGaugeBase *map = s.map(page);
        QVERIFY(map);
        QCOMPARE(map->title(), QStringLiteral("No track selected"));

        QVERIFY(s.toggle_lap(12));
        show_laps(s, page, {SourceRef(12, 1)});
        // show_laps closed the laps list, so it is opened again and given 0.6 s of clock time
        // before the next tick.
        s.screen->set_laps_showing(true);
        m_clock.advance_in_steps(0.6, 1.0 / 60);
        QVERIFY(s.toggle_lap(11));
        show_laps(s, page, {SourceRef(12, 1), SourceRef(11, 1)});

        // The simulated car's track, by its name.
        QVERIFY(map->current_track());
        const std::optional<TrackMap> track_1 = s.tracks->get_track_by_id(QStringLiteral("1"));
        QVERIFY(track_1);
        QCOMPARE(map->current_track()->track_id, QStringLiteral("1"));
        QCOMPARE(map->title(), track_1->full_name());
        QCOMPARE(map->findChild<QQuickItem *>("title_label")->property("text").toString(), track_1->full_name());

        QImage shot = s.harness.grab_window();
        const QRect area = RenderHarness::item_rect(map);
        const QColor outline(128, 128, 128);
        const QColor lap12 = to_qcolor(map->lap_color(SourceRef(12, 1)));
        const QColor lap11 = to_qcolor(map->lap_color(SourceRef(11, 1)));
        // With equal colours the two pixel counts below would measure the same thing.
        QVERIFY(lap12 != lap11);
        const int o = RenderHarness::count_color(shot, outline, 10, area);
        const int p12 = RenderHarness::count_color(shot, lap12, 10, area);
        const int p11 = RenderHarness::count_color(shot, lap11, 10, area);
        // Both laps follow the same line, so the lap drawn last covers the other where they meet.
        for (const SourceRef &lap : {SourceRef(12, 1), SourceRef(11, 1)}) {
            const TrackPath *path = map->track_view()->path(TrackmapGaugeBase::path_key(lap));
            QVERIFY(path && path->path.size() > 50);
        }
        // Lap 11, ticked last, must show more than 100 pixels, while one pixel of lap 12 is enough
        // because lap 11 may cover it. The point counts above prove lap 12's path exists even
        // where it is hidden.
        QVERIFY2(o > 500 && p11 > 100 && p12 > 0, qPrintable(QString("%1 %2 %3").arg(o).arg(p12).arg(p11)));
        s.shot("trackmap_dashboard_laps.png");

        // The live car, driving around track 1's outline.
        s.screen->_on_livestream_started(1, 1);
        const SourceRef source = SourceRef::live(1);
        QVERIFY(pump_until(m_clock, [&] { return s.screen->sources()->is_selected(source); }));
        LapDataPtr lap = s.screen->sources()->selected_lap(source);
        lap->clear_lapdata();
        const QList<GeoPoint> outline_points = track_1->map_points;
        QVERIFY(outline_points.size() > 20);
        // Sends outline point i at an elapsed time of 7.5 plus i * 0.05 / 60 minutes, so samples
        // are 0.05 s apart and sample 10 stands at about 7.5083. The index would wrap at the
        // outline's end, but the loops below stay within its first half.
        auto sample = [&](int i) {
            const GeoPoint &p = outline_points[i % outline_points.size()];
            s.screen->_on_livestream_sensor_data(SensorData(
                1,
                {LiveSample{QStringLiteral("ElapsedTime"), ChannelValue(7.5 + i * 0.05 / 60)},
                 LiveSample{QStringLiteral("Position"), ChannelValue(p.latitude, p.longitude)}},
                QString()));
        };
        for (int i = 0; i < 5; ++i)
            sample(i);
        m_clock.advance_in_steps(0.7, 0.05);
        QVERIFY(pump_until(m_clock, [&] {
            m_clock.advance(0.05);
            return holds_lap(map, source) && map->track_view()->marker(TrackmapGaugeBase::path_key(source));
        }));
        // Reads the marker's position by calling update_marker with std::nullopt; (-1, -1) is the
        // answer when there is no position to give.
        auto marker_at = [&] {
            const auto at = map->track_view()->update_marker(TrackmapGaugeBase::path_key(source), std::nullopt);
            return at ? *at : QPointF(-1, -1);
        };
        for (int i = 5; i < 10; ++i)
            sample(i);
        m_clock.advance_in_steps(0.3, 1.0 / 60);
        const QPointF before = marker_at();
        const TrackPath *live_path = map->track_view()->path(TrackmapGaugeBase::path_key(source));
        QVERIFY(live_path);
        // Kept as a number because the path grows in place: its size read through the pointer
        // later would already include the new samples.
        const qsizetype drawn_before = live_path->path.size();
        // With 200 outline points this sends samples 10 to 99, taking the car about half-way
        // round.
        for (int i = 10; i < outline_points.size() / 2; ++i)
            sample(i);
        m_clock.advance_in_steps(0.3, 1.0 / 60);
        QTest::qWait(30);
        const QPointF after = marker_at();
        // The live path grew in place with the new samples.
        live_path = map->track_view()->path(TrackmapGaugeBase::path_key(source));
        QVERIFY2(live_path && live_path->path.size() > drawn_before + 5,
                 qPrintable(QString("%1 -> %2").arg(drawn_before).arg(live_path ? live_path->path.size() : -1)));
        QVERIFY2(QLineF(before, after).length() > 50,
                 qPrintable(QString("%1,%2 %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
        // The live marker stands in the live colour where it was moved to.
        shot = s.harness.grab_window();
        const QColor live_colour = to_qcolor(map->lap_color(source));
        // The marker's position is in the transform container's coordinates, so it is mapped to
        // the scene before its pixels are looked up. The square counted reaches 15 pixels each way
        // from it, 31 by 31 in all.
        const QPoint at = map->transform_container()->mapToScene(after).toPoint();
        const int ring = RenderHarness::count_color(shot, live_colour, 12, QRect(at - QPoint(15, 15), QSize(31, 31)));
        QVERIFY2(ring > 20, qPrintable(QString::number(ring)));
        s.shot("trackmap_dashboard_live.png");
        feed.stream.close_connection();
    }
};

QTEST_MAIN(TestTrackmapDashboard)
#include "tst_trackmap_dashboard.moc"
