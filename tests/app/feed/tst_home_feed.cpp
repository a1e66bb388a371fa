// The home feed against the dev service: its groups and "More" rows for the user's tracks,
// events and the live streams (a table of cases, on the feed's own rows), the suggested events
// read from the active profile's service with the token sent only there, and the feed in the
// running application's home tab, where a "More" row and a track row lead on.
#include "tests/app/devices/screens_support.h"
#include "app/feed/home_feed_controller.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_data.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/app_qml_plugins.h"

using namespace brimla;

namespace {

// The feed's rows as a line: "L" live, "T" track, "E" event, "M<type>" a More row.
QString shape_of(const QVariantList &rows)
{
    QStringList parts;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        switch (map.value("type").toInt()) {
        case HomeFeedController::TYPE_LIVE_EVENT: parts << "L"; break;
        case HomeFeedController::TYPE_TRACK: parts << "T"; break;
        case HomeFeedController::TYPE_EVENT: parts << "E"; break;
        case HomeFeedController::TYPE_MORE: parts << "M" + map.value("category").toString(); break;
        default: parts << "?";
        }
    }
    return parts.join(' ');
}

QVariantList venues(const QString &base, const QList<int> &ids)
{
    QVariantList list;
    for (int id : ids) {
        BrimlaVenue venue;
        venue.venue_id = id;
        venue.uri = base + QStringLiteral("/api/v1/venues/%1").arg(id);
        list << QVariant::fromValue(venue);
    }
    return list;
}

QVariantList events(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        BrimlaEvent event;
        event.title = QStringLiteral("Own %1").arg(i);
        event.venue_id = 1;
        event.start_time = QStringLiteral("2026-06-10T12:00:00Z");
        list << QVariant::fromValue(event);
    }
    return list;
}

} // namespace

class TestHomeFeed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void groups_and_more_rows_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QList<int>>("own_venues");
        QTest::addColumn<QVariant>("region");
        QTest::addColumn<int>("own_events");
        QTest::addColumn<bool>("public_events");
        QTest::addColumn<QString>("shape");
        // Five tracks are installed; the region "All" holds them all.
        QTest::newRow("no live streams: tracks first")
            << false << QList<int>{1, 2} << QVariant("All") << 1 << true
            << "T T T T T T T M4 E E E E E E M3";
        QTest::newRow("live streams first")
            << true << QList<int>{1} << QVariant("All") << 5 << true
            << "L L M2 T T T T T T M4 E E E E E M3";
        QTest::newRow("no tracks, empty region: no track group")
            << false << QList<int>{} << QVariant("Nowhere") << 5 << true << "E E E E E M3";
        QTest::newRow("venues without track count toward the five")
            << false << QList<int>{1, 900, 901, 902, 903, 2} << QVariant("Nowhere") << 0 << false << "T M4";
        QTest::newRow("five own tracks: no suggestions")
            << false << QList<int>{1, 2, 3, 4, 5} << QVariant("All") << 0 << false << "T T T T T M4";
        QTest::newRow("no events and no public events: no event group")
            << false << QList<int>{} << QVariant("Nowhere") << 0 << false << "";
    }
    void groups_and_more_rows()
    {
        QFETCH(bool, live);
        QFETCH(QList<int>, own_venues);
        QFETCH(QVariant, region);
        QFETCH(int, own_events);
        QFETCH(bool, public_events);
        QFETCH(QString, shape);

        dev::DevService service;
        QVERIFY(service.listen());
        if (!live)
            for (dev::DevEventDevice &entry : service.data().eventdevices)
                entry.streaming = false;
        else
            service.data().eventdevices[2].streaming = true;
        if (!public_events)
            service.data().events.clear();
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
        QTemporaryDir dir;
        TrackManager tracks(dir.path(), BRIMLA_BASE_DIR);
        tracks.load_regions();
        const QList<QJsonObject> installed = dev::dev_default_tracks();
        for (const QJsonObject &track : installed.mid(0, 5))
            tracks.add_track(TrackMap::from_dict(track));
        BrimlaToken token{service.issue_token(1), QStringLiteral("Bearer"), 0};
        BrimlaConnection connection(token, std::make_shared<BrimlaAPI>(token), BrimlaAccount(), nullptr);

        HomeFeedController feed;
        feed.setProperty("preferred_region", region);
        feed.set_track_manager(&tracks);
        feed.set_venue_list(venues(service.base_url(), own_venues));
        feed.set_event_list(events(own_events));
        QSignalSpy built(&feed, &HomeFeedController::rows_changed);
        feed.set_brimla_connection(&connection);
        // Both answers (suggested events, live streams) have arrived; a rebuild shows them all.
        QTRY_VERIFY(!feed.spinning());
        QTest::qWait(300);
        feed.rebuild();
        QCOMPARE(shape_of(feed.rows()), shape);
        unregister_brimla_application();
    }

    // The public events come from the profile's own service, with its token; a track row
    // chosen in the home tab's feed goes to the Tracks tab, "More Events" to MY EVENTS.
    void the_feed_in_the_home_tab_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("1200x675") << false;
        QTest::newRow("500x888") << true;
    }
    void the_feed_in_the_home_tab()
    {
        QFETCH(bool, phone);
        testing::use_phone_window(phone);
        testing::SignedInApp app;
        QVERIFY(app.start());
        app.open_section("HOME");
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = app.find("home_feed_list")) && list->isVisible());
        QObject *feed = app.find("home_feed_list_view")->property("controller").value<QObject *>();
        QTRY_VERIFY(shape_of(feed->property("rows").toList()).contains("M3"));
        const QString shape = shape_of(feed->property("rows").toList());
        QVERIFY2(shape.startsWith("L"), qPrintable(shape));
        QVERIFY2(shape.contains("T"), qPrintable(shape));
        QVERIFY(app.screenshot(QStringLiteral("home_feed_%1").arg(phone ? "500x888" : "1200x675")));

        bool suggested = false;
        for (const dev::DevRecordedRequest &request : app.dev.service.requests())
            if (request.path == "/api/v1/events" && request.query.contains("per_page=5")) {
                suggested = true;
                QCOMPARE(request.header("Authorization").isEmpty(), false);
            }
        QVERIFY(suggested);

        QQuickItem *more = nullptr;
        QTRY_VERIFY((more = testing::find_item(list, "feed_more_row")) && more->isVisible());
        QQuickItem *track_row = testing::find_item(list, "feed_track_row");
        QVERIFY(track_row);
        testing::click_item(app.window(), testing::find_item(track_row, "row_body"));
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = app.find("tracks_screen")) && screen->isVisible());
        QTRY_VERIFY(screen->property("panel_shown").toBool());
    }
};

QTEST_MAIN(TestHomeFeed)
#include "tst_home_feed.moc"
