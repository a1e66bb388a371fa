// The Tracks tab and the user's tracks list in the running application against the dev
// service: a track searched and chosen in the browser slides the venue panel up with the
// events held there and titles the tab; a venue the store lacks says so once; the home tab's
// MY TRACKS lists the racer's venues.
#include "tests/app/devices/screens_support.h"
#include "service_client/brimla_records.h"
#include "uix/popup/toasts.h"

#include <QSignalSpy>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::click_item;

namespace {

QVariantList rows_of(QQuickItem *list)
{
    return list ? list->property("row_data").toList() : QVariantList();
}

QString tab_text(const testing::SignedInApp &app, const QString &name)
{
    QQuickItem *tab = app.find("tab_" + name);
    return tab ? tab->property("text").toString() : QString();
}

QStringList event_titles(QQuickItem *list)
{
    QStringList titles;
    for (const QVariant &row : rows_of(list))
        titles << row.toMap().value("title").toString();
    return titles;
}

// The browser's row of the track named so.
QQuickItem *track_row(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->property("venue_name").toString() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = track_row(child, name))
            return found;
    return nullptr;
}

} // namespace

class TestTracksScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void a_searched_track_shows_its_events_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("1200x675") << false;
        QTest::newRow("500x888") << true;
    }
    void a_searched_track_shows_its_events()
    {
        QFETCH(bool, phone);
        testing::use_phone_window(phone);
        testing::SignedInApp app;
        // The venue addresses answered by the public catalogue, as the dev program serves them.
        QVERIFY(app.start(testing::DevServices::Catalogue));
        click_item(app.window(), app.find("tab_TRACKS"));
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = app.find("tracks_screen")) && screen->isVisible());
        QQuickItem *browser = app.find("track_browser");
        QQuickItem *panel = app.find("tracks_view");
        QVERIFY(browser && panel);
        QVERIFY(!screen->property("panel_shown").toBool());

        // The track's row in the browser, as the user taps it.
        QQuickItem *rows = browser->property("tracks_list").value<QQuickItem *>();
        QVERIFY(rows);
        // Scrolled to it first (again while the list is still being refilled as the store's
        // tracks arrive).
        QQuickItem *row = nullptr;
        const auto row_in_view = [&] {
            QQuickItem *track = track_row(rows, "Columbia Bend Raceway");
            if (!track)
                return false;
            rows->setProperty("contentY", track->y() - 10);
            row = testing::find_item(track, "row_body");
            if (!row)
                return false;
            const QPointF centre = row->mapToItem(rows, QPointF(row->width() / 2, row->height() / 2));
            return centre.y() > 0 && centre.y() < rows->height();
        };
        QTRY_VERIFY(row_in_view());
        QTest::qWait(200);
        QVERIFY(row_in_view());
        QVERIFY(app.screenshot(QStringLiteral("tracks_search_%1").arg(phone ? "500x888" : "1200x675")));
        click_item(app.window(), row);

        QTRY_VERIFY(screen->property("panel_shown").toBool());
        QTRY_COMPARE(panel->y(), 50.0);
        QTRY_COMPARE(tab_text(app, "TRACKS"), QStringLiteral("Columbia Bend Raceway"));
        QQuickItem *events = app.find("venue_event_list");
        QTRY_VERIFY(event_titles(events).contains("Club Race Day"));
        // Only the events held at this track.
        QVERIFY(!event_titles(events).contains("Sprint Race"));
        QVERIFY(app.screenshot(QStringLiteral("tracks_venue_%1").arg(phone ? "500x888" : "1200x675")));

        // Back to the search: the panel slides away and the choice is cleared.
        QVERIFY(QMetaObject::invokeMethod(screen, "_on_searching"));
        QTRY_VERIFY(!screen->property("panel_shown").toBool());
        QCOMPARE(browser->property("selected_tracks_ids").toList().size(), 0);
    }

    // A venue chosen elsewhere goes to the tab; one the store cannot have is reported once.
    void a_venue_without_track_is_reported_once()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        app.frame()->on_venue_selected(app.dev.service.base_url() + "/api/v1/venues/999");
        QQuickItem *screen = nullptr;
        QTRY_VERIFY((screen = app.find("tracks_screen")) && screen->isVisible());
        QTRY_VERIFY(screen->property("panel_shown").toBool());
        QTRY_VERIFY(!toasts.isEmpty());
        QTest::qWait(1000);
        int missing = 0;
        for (const QList<QVariant> &toast : toasts)
            missing += toast.first().toString() == QLatin1String("Error loading track info") ? 1 : 0;
        QCOMPARE(missing, 1);
    }

    void my_tracks_lists_the_racers_venues()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        app.open_section("MY TRACKS");
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = app.find("my_tracks_list")) && list->isVisible());
        QTRY_VERIFY(!rows_of(list).isEmpty());
        QStringList names;
        for (const QVariant &row : rows_of(list))
            names << row.toMap().value("track").toMap().value("name").toString();
        QVERIFY(names.contains("Columbia Bend Raceway"));
        QCOMPARE(names.removeDuplicates(), 0);
        QVERIFY(app.screenshot("my_tracks"));
    }
};

QTEST_MAIN(TestTracksScreens)
#include "tst_tracks_screens.moc"
