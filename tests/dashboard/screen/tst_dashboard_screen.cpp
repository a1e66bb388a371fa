// The dashboard screen in a window against the dev service: pages from the default
// dashboards sorted by name, the wrapping carousel, the live stream appended to the followed
// device's live lap (the 6001st sample dropping the oldest), a completed lap adding a row and
// restarting the live lap, samples of a device not followed withdrawn, re-registration on
// reconnect, and the live colour only for live sources.
#include "core/alerts/alert_action.h"
#include "core/alerts/alert_rule.h"
#include "core/alerts/alert_rule_collection.h"
#include "core/live/brimla_livestream.h"
#include "core/quick/item_tree.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/theme/color_scheme.h"
#include "core/settings/system_settings.h"
#include "core/tracks/track_manager.h"
#include "dashboard/dashboard_color_sequence.h"
#include "gauge/editor/gauge_selection_logic.h"
#include "dashboard/screen/dashboard_screen.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/testing/render_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::dashboard_testing;
using brimla::testing::RenderHarness;

namespace {

struct ShownScreen
{
    explicit ShownScreen(DevServiceFixture &dev) : harness(QSize(1400, 800))
    {
        settings = std::make_unique<SystemSettings>(dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                    &BrimlaUserPrefs::create_instance);
        settings->userPrefs()->wait_until_loaded();
        tracks = std::make_unique<TrackManager>(dir.path() + "/tracks", QStringLiteral(BRIMLA_BASE_DIR));
        screen = qobject_cast<DashboardScreen *>(
            harness.show("import Brimla.Dashboard\nDashboardScreen { width: 1400; height: 800 }"));
        screen->set_settings(settings.get());
        screen->set_track_manager(tracks.get());
        screen->set_brimla_connection(dev.connection.get());
        screen->dispatch_enter();
    }
    QTemporaryDir dir;
    RenderHarness harness;
    std::unique_ptr<SystemSettings> settings;
    std::unique_ptr<TrackManager> tracks;
    DashboardScreen *screen = nullptr;
};

std::vector<LiveSample> rpm_sample(double value) { return {LiveSample{QStringLiteral("RPM"), ChannelValue(value)}}; }

} // namespace

class TestDashboardScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::install();
        Logger::set_history_limit(200000);
    }
    void init()
    {
        Clock::set_default_clock(&m_clock);
        Logger::clear_history();
    }
    void cleanup() { Clock::set_default_clock(nullptr); }

    void pages_from_default_dashboards_sorted_and_wrapping()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        // The gauge editor stops offering the video gauge once a dashboard is loaded.
        QCOMPARE(GaugeSelectionLogic::default_hidden_gauges(), QStringList{QStringLiteral("Video")});
        // The section was seeded from the landscape defaults and the pages are in name order.
        QCOMPARE(s.settings->userPrefs()->get_pref_section("analysis").size(), 2);
        QCOMPARE(screen->pages_count(), 2);
        QCOMPARE(screen->pages().at(0)->dash_name(), QStringLiteral("Engine"));
        QCOMPARE(screen->pages().at(1)->dash_name(), QStringLiteral("Race"));
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        QVERIFY(screen->pages().at(0)->isVisible());
        // The arrows do nothing while the laps panel shows.
        QVERIFY(screen->laps_showing());
        screen->screen_right();
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        screen->set_laps_showing(false);
        screen->screen_right();
        QCOMPARE(screen->current_screen(), screen->pages().at(1));
        QVERIFY(!screen->pages().at(0)->isVisible());
        // Next from the last page wraps to the first, previous from the first to the last.
        screen->screen_right();
        QCOMPARE(screen->current_screen(), screen->pages().at(0));
        QTest::keyClick(s.harness.window(), Qt::Key_Left);
        QCOMPARE(screen->current_screen(), screen->pages().at(1));
        // The lock follows the current page.
        const bool locked = screen->current_locked();
        screen->_toggle_lock();
        QCOMPARE(screen->pages().at(1)->locked(), !locked);
        // A page can be added and removed; the last one stays.
        screen->add_page();
        QCOMPARE(screen->pages_count(), 3);
        QVERIFY(screen->remove_current_page());
        QVERIFY(screen->remove_current_page());
        QVERIFY(!screen->remove_current_page());
        QCOMPARE(screen->pages_count(), 1);
        QCOMPARE(s.settings->userPrefs()->get_pref_section("analysis").size(), 1);
    }

    void live_stream_feeds_the_live_lap()
    {
        DevServiceFixture dev;
        dev::LiveTelemetryServer live;
        live.attach(dev.service);
        live.set_sample_rate(0.1);
        QVERIFY(live.listen());
        BrimlaLivestream stream;
        stream.open_connection(live.url().toString(), {{"Authorization", "Bearer " + dev.token.token}});
        QTRY_VERIFY(live.connection_count() == 1);
        dev.connection.reset(new BrimlaConnection(dev.token, std::make_shared<BrimlaAPI>(dev.token), BrimlaAccount(), &stream));
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        screen->add_eventdevice(dev.eventdevice_uri(1));
        QVERIFY(pump_until(m_clock, [&] { return screen->listed_count() == 1 && !screen->laps_view()->laps_loading(); }));
        const int rows_before = screen->laps_view()->laps_of(1).size();

        // The service says the car streams: the device is marked live and followed.
        screen->_on_livestream_started(1, 1);
        const SourceRef source = SourceRef::live(1);
        QVERIFY(pump_until(m_clock, [&] { return screen->sources()->is_selected(source); }));
        QVERIFY(pump_until(m_clock, [&] { return live.registered_addresses().contains(QStringLiteral("sensorData.1")); }));
        LapDataPtr lap = screen->sources()->selected_lap(source);
        lap->clear_lapdata();

        for (int i = 0; i < 6000; ++i)
            screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(i), QString()));
        ChannelDataPtr rpm = lap->channel_data().value("RPM");
        QCOMPARE(int(rpm->values.size()), 6000);
        QCOMPARE(rpm->values.front().value, 0.0);
        screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(6000), QString()));
        QCOMPARE(int(rpm->values.size()), 6000);
        QCOMPARE(rpm->values.front().value, 1.0);
        QCOMPARE(rpm->values.back().value, 6000.0);

        // Samples of a device not followed: logged and withdrawn.
        screen->_on_livestream_sensor_data(SensorData(2, rpm_sample(1), QString()));
        QCOMPARE(log_count("DashboardScreen: No lap data available for source ref live_2"), 1);

        // A completed lap adds its row and restarts the live lap.
        QJsonObject body{{"eventDeviceId", 1},
                         {"newLap", QJsonObject{{"duration", 61.5}}},
                         {"timestamp", QJsonObject{{"$date", 1765800000000.0}}},
                         {"lapStats", QJsonObject{{"aggregates", QJsonObject()}}}};
        screen->_on_livestream_eventdevice(body);
        QVERIFY(pump_until(m_clock, [&] { return screen->laps_view()->laps_of(1).size() == rows_before + 1; }));
        QCOMPARE(int(rpm->values.size()), 0);

        // The connection opens again: the followed device is registered again.
        const int registers = log_count("DashboardScreen: Livestream connection opened");
        live.clear_received_frames();
        emit stream.connection_open();
        QVERIFY(pump_until(m_clock, [&] {
            for (const QString &frame : live.received_frames())
                if (frame.contains(QStringLiteral("\"register\"")) && frame.contains(QStringLiteral("sensorData.1")))
                    return true;
            return false;
        }));
        QCOMPARE(log_count("DashboardScreen: Livestream connection opened"), registers + 1);
        stream.close_connection();
    }

    void alert_tints_gauge_and_fills_the_alert_bar()
    {
        DevServiceFixture dev;
        ShownScreen s(dev);
        DashboardScreen *screen = s.screen;
        auto colour = std::make_shared<ColorAlertAction>(QList<double>{1, 0, 0, 1});
        auto popup = std::make_shared<PopupAlertAction>(QStringLiteral("Over rev"));
        auto rule = std::make_shared<AlertRule>(true, AlertRule::RANGE_BETWEEN, 7000, 20000, 0, 0,
                                                QList<AlertActionPtr>{colour, popup});
        static_cast<BrimlaUserPrefs *>(s.settings->userPrefs())
            ->set_alertrules(QStringLiteral("RPM"), std::make_shared<AlertRuleCollection>(QStringLiteral("RPM"),
                                                                                          QList<AlertRulePtr>{rule}));
        // A followed live lap with an RPM column.
        const SourceRef source = SourceRef::live(1);
        LapData::MetaMap metas;
        metas.insert(QStringLiteral("RPM"), std::make_shared<ChannelMeta>(QStringLiteral("RPM")));
        screen->sources()->select(source, std::make_shared<LapData>(metas, source));

        for (int i = 0; i < 3; ++i)
            screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(8000), QString()));
        QVERIFY(screen->dashboard_state()->get_gauge_color(QStringLiteral("RPM")) == colour);
        QVERIFY(pump_until(m_clock, [&] { return screen->popup_alert()->alert_count() == 1; }));
        QCOMPARE(screen->popup_alert()->get_active_alerts().first()->popup_alertaction(), popup);
        // Back in range: the tint and the popup go.
        for (int i = 0; i < 3; ++i)
            screen->_on_livestream_sensor_data(SensorData(1, rpm_sample(3000), QString()));
        QVERIFY(!screen->dashboard_state()->get_gauge_color(QStringLiteral("RPM")));
        QVERIFY(pump_until(m_clock, [&] { return screen->popup_alert()->alert_count() == 0; }));
    }

    void live_colour_only_for_live_sources_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<bool>("live");
        QTest::newRow("live source") << QVariant::fromValue(SourceRef::live(3)) << true;
        QTest::newRow("recorded lap") << QVariant::fromValue(SourceRef(7, 3)) << false;
        QTest::newRow("channel holding the letters") << QVariant(QStringLiteral("DeliveryPress")) << false;
        QTest::newRow("channel named live") << QVariant(QStringLiteral("OilTemp_live")) << false;
    }

    void live_colour_only_for_live_sources()
    {
        QFETCH(QVariant, key);
        QFETCH(bool, live);
        DashboardColorSequence colors;
        const Rgba green = get_color_from_hex(DashboardColorSequence::LIVE_COLOR);
        QCOMPARE(colors.get_color(ColorKey::from_variant(key)) == green, live);
    }

private:
    ManualClock m_clock{100.0};
};

QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboard_screen.moc"
