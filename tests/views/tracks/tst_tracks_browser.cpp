// The track picker and its rows, driven as a user would: regions, nearness, search, taps, the
// update from the service (a real dev service on loopback), and the race track view's lookup of a
// venue the store does not hold yet.
#include "core/tracks/track_manager.h"
#include "core/util/logger.h"
#include "tools/dev_service/dev_catalogue.h"
#include "tools/dev_service/dev_service.h"
#include "uix/testing/render_harness.h"
#include "views/tracks/race_track_view.h"
#include "views/tracks/tracks_browser_base.h"
#include "uix/theme/theme.h"

#include <QDir>
#include <QQmlContext>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;
using namespace brimla::dev;
using brimla::testing::RenderHarness;

namespace {

// Builds one venue record in the JSON form that make_store() writes to disk. The outline is an
// ellipse of 12 [latitude, longitude] points, with the start at point 0 and the sector points a
// third and two thirds of the way round.
QJsonObject venue(const QString &id, const QString &name, const QString &configuration, const QString &country,
                  double length, double lat, double lon, const QString &created)
{
    QJsonArray outline;
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees: i = 0 gives the eastern end, lon + 0.006, and i = 3 the northern
        // one, lat + 0.004. The last point is at 330 degrees, so the start is not repeated.
        const double a = 2 * M_PI * i / 12;
        outline.append(QJsonArray{lat + 0.004 * std::sin(a), lon + 0.006 * std::cos(a)});
    }
    QJsonObject v{{"id", id},
                  {"URI", "https://tracks.example/api/v1/venues/" + id},
                  {"name", name},
                  {"configuration", configuration},
                  {"length", length},
                  {"created", created},
                  {"updated", created},
                  {"track_map_array", outline},
                  {"start_finish", outline.first()},
                  {"sector_points", QJsonArray{outline[4], outline[8]}}};
    // Without a country the key is left out altogether, not stored as an empty string. The row for
    // such a venue is expected to show the blank flag.
    if (!country.isEmpty())
        v.insert("country_code", country);
    return v;
}

// The set is chosen so that the filters and orders give different answers. 101 and 102 lie beside
// the test location, 104 is in Europe but further off and has no country, and 103 is on another
// continent. Creation dates do not follow the names, and 102 has length 0 to test the empty length
// label.
const QList<QJsonObject> &venues()
{
    static const QList<QJsonObject> list{
        venue("101", "Alpha Ring", "", "DE", 2.5, 48.0, 11.0, "2020-01-01T10:00:00Z"),
        venue("102", "Beta Park", "Short", "DE", 0.0, 48.02, 11.02, "2021-01-01T10:00:00Z"),
        venue("103", "Gamma Speedway", "", "US", 1.5, 40.0, -100.0, "2019-01-01T10:00:00Z"),
        venue("104", "Delta Circuit", "", "", 3.1, 48.5, 11.5, "2022-01-01T10:00:00Z"),
    };
    return list;
}

// A name from the service that reads like markup is shown as it stands.
const QString MARKUP_NAME = QStringLiteral("<b>Zeta</b> &amp; Ring");
const QList<QJsonObject> &venues_with_markup()
{
    // The lambda extends a copy, so venues() keeps the four entries on which the other tests base
    // their row numbers and counts.
    static const QList<QJsonObject> list = [] {
        QList<QJsonObject> l = venues();
        l.append(venue("105", MARKUP_NAME, "", "IT", 1.0, 41.9, 12.5, "2018-01-01T10:00:00Z"));
        return l;
    }();
    return list;
}

// %1 is the selection mode and %2 the whole location binding. When located is false
// current_location is not assigned at all, which is the case where the region list must begin with
// "All".
QString browser_qml(bool multi, bool located)
{
    return QString::fromUtf8(R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    width: 600; height: 700
    property alias browser: browser
    TracksBrowser { id: browser; anchors.fill: parent; multi_select: %1; %2 }
}
)")
        .arg(multi ? "true" : "false", located ? "current_location: [48.01, 11.01]" : "");
}

// Here the view is the root object itself, and its red outline is what the test later counts in
// the grabbed image.
const char *RACE_TRACK_QML = "import QtQuick\nimport Brimla.Views\n"
                             "RaceTrackView { width: 300; height: 300; simplified_view: true; track_color: 'red' }\n";

// Searches all descendants by objectName, not root itself, and returns null when there is no
// match.
QQuickItem *find_item(QQuickItem *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}

} // namespace

// A test typically writes venue files with make_store(), loads the browser with show_browser(),
// acts through choose_region(), key clicks or tap(), and reads the result back from the row items.
// The harness is local to the test, so the window is gone before cleanup() destroys the store that
// the views point to.
class TestTracksBrowser : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Owned here; the browser and the race track view are handed the raw pointer, so the store has
    // to outlive them.
    std::unique_ptr<TrackManager> m_store;

    void make_store(const QList<QJsonObject> &list)
    {
        // QFile does not create missing directories, so "venues" has to exist before the first
        // file is opened.
        QDir().mkpath(m_dir->filePath("venues"));
        for (const QJsonObject &v : list) {
            QFile f(m_dir->filePath("venues/" + v.value("id").toString() + ".json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(v).toJson());
        }
        m_store = std::make_unique<TrackManager>(m_dir->path(), QStringLiteral(BRIMLA_BASE_DIR));
        m_store->set_retry_delay(0.05);
        m_store->load_regions();
        m_store->load_tracks();
        // Checks that every file written was loaded; otherwise a rejected record would only show
        // up later as a missing row.
        QCOMPARE(m_store->track_ids().size(), list.size());
    }

    // The QML is loaded first and the store is set afterwards, so a located browser already has
    // its location when the store arrives. The opposite situation, both declared in QML, has its
    // own test below. Returns null when the QML fails to load, after printing the errors.
    TracksBrowserBase *show_browser(RenderHarness &h, bool multi, bool located)
    {
        QQuickItem *root = h.show(browser_qml(multi, located).toUtf8());
        if (!root) {
            qWarning() << h.errors();
            return nullptr;
        }
        auto *browser = root->property("browser").value<TracksBrowserBase *>();
        browser->set_track_manager(m_store.get());
        return browser;
    }

    static QQuickItem *list_of(TracksBrowserBase *browser) { return find_item(browser, "tracks_list"); }
    static QQuickItem *row(TracksBrowserBase *browser, int index)
    {
        QQuickItem *item = nullptr;
        // The list is known here only as a QQuickItem, so its QML method is called by name. It
        // gives null for a row whose item has not been created.
        QMetaObject::invokeMethod(list_of(browser), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }
    // The names the rows show, top to bottom.
    static QStringList shown_names(TracksBrowserBase *browser)
    {
        QStringList names;
        const int count = list_of(browser)->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem *r = row(browser, i);
            // A row without an item becomes "?", which matches no expected name, so a caller using
            // QTRY_COMPARE keeps polling until the item exists.
            names.append(r ? r->property("venue_name").toString() : QStringLiteral("?"));
        }
        return names;
    }
    static void choose_region(TracksBrowserBase *browser, const QString &region)
    {
        QQuickItem *box = find_item(browser, "regions_spinner");
        const int index = browser->regions().indexOf(region);
        QVERIFY2(index >= 0, qPrintable(region));
        // Setting currentIndex from code does not emit activated, which a combo box sends only for
        // a user's choice. The signal is therefore raised by hand after the index is in place.
        box->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
    }
    static void tap(RenderHarness &h, QQuickItem *item)
    {
        // The click goes to the window, not to the item, so whatever lies on top at that point
        // receives it, as with a real tap.
        const QPoint centre = RenderHarness::item_rect(item).center();
        QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, centre);
    }

private slots:
    void init()
    {
        Logger::clear_history();
        // A new directory for each test and each data row, so venues saved by one cannot appear in
        // the next.
        m_dir = new QTemporaryDir;
    }
    void cleanup()
    {
        // The store goes first, while the directory it works on still exists.
        m_store.reset();
        delete m_dir;
    }

    void lists_tracks_by_region_nearness_and_search_data()
    {
        QTest::addColumn<bool>("located");
        QTest::addColumn<QString>("region"); // empty: the first entry, as shown at first
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("first_region");
        QTest::addColumn<QStringList>("names");
        // Both venues are about 0.01 degrees from the location in each direction; Delta Circuit is
        // 0.49 degrees away, more than 50 km, and drops out. Beta Park (2021) comes before Alpha
        // Ring (2020), the reverse of their order by name.
        QTest::newRow("nearby first, newest first")
            << true << "" << "" << "Nearby" << QStringList{"Beta Park (Short)", "Alpha Ring"};
        QTest::newRow("without a location, all tracks by name")
            << false << "" << "" << "All"
            << QStringList{"Alpha Ring", "Beta Park (Short)", "Delta Circuit", "Gamma Speedway"};
        // A chosen region overrides nearness and sorts by name. Delta Circuit belongs to Europe
        // although its record has no country code.
        QTest::newRow("a region") << true << "Europe" << "" << "Nearby"
                                  << QStringList{"Alpha Ring", "Beta Park (Short)", "Delta Circuit"};
        QTest::newRow("another region") << false << "North America" << "" << "All" << QStringList{"Gamma Speedway"};
        QTest::newRow("search stripped, any case, in the region")
            << false << "Europe" << "  dELTA " << "All" << QStringList{"Delta Circuit"};
        // "alpha" would match Alpha Ring, but that track is in Europe: search and region must both
        // match.
        QTest::newRow("search outside the region") << false << "North America" << "alpha" << "All" << QStringList{};
        QTest::newRow("a region without tracks") << true << "Africa" << "" << "Nearby" << QStringList{};
    }
    void lists_tracks_by_region_nearness_and_search()
    {
        QFETCH(bool, located);
        QFETCH(QString, region);
        QFETCH(QString, search);
        QFETCH(QString, first_region);
        QFETCH(QStringList, names);
        make_store(venues());
        RenderHarness h(QSize(600, 700));
        TracksBrowserBase *browser = show_browser(h, false, located);
        QVERIFY(browser);
        QCOMPARE(browser->regions().value(0), first_region);
        // Being first in the list is not enough; the combo box must also show that entry before
        // anything is chosen.
        QCOMPARE(find_item(browser, "regions_spinner")->property("currentText").toString(), first_region);
        if (!region.isEmpty())
            choose_region(browser, region);
        if (!search.isEmpty()) {
            QQuickItem *field = find_item(browser, "search_input");
            // Key clicks sent to the window reach the item with active focus, so the field must
            // have it before the typing starts.
            field->forceActiveFocus();
            QTest::keySequence(h.window(), QKeySequence()); for (const QChar c : search) QTest::keyClick(h.window(), c.toLatin1());
            QTest::keyClick(h.window(), Qt::Key_Return);
        }
        // Polled, because the rows may be rebuilt only after control returns to the event loop.
        QTRY_COMPARE(shown_names(browser), names);
        const QString notice = find_item(browser, "notice")->property("text").toString();
        QCOMPARE(notice, names.isEmpty() ? QStringLiteral("No tracks found - try checking for updates") : QString());
        // An empty result puts the cursor in the search field. The "Africa" row is the telling
        // one: nothing was typed there, so the test itself never moved the focus.
        if (names.isEmpty())
            QVERIFY(find_item(browser, "search_input")->hasActiveFocus());
    }

    // Store and location declared together: "Nearby" is offered whatever their order.
    void store_and_location_declared_together()
    {
        make_store(venues());
        RenderHarness h(QSize(600, 700));
        // The name must be in the root context before show() loads the QML that refers to it.
        h.engine()->rootContext()->setContextProperty("test_store", m_store.get());
        QQuickItem *root = h.show("import QtQuick\nimport Brimla.Views\n"
                                  "TracksBrowser { width: 600; height: 700; current_location: [48.01, 11.01].map(v => v);"
                                  " track_manager: test_store }\n");
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        // The browser is the root object here, so there is no "browser" alias to go through.
        auto *browser = qobject_cast<TracksBrowserBase *>(root);
        QCOMPARE(browser->regions().value(0), QStringLiteral("Nearby"));
        QTRY_COMPARE(shown_names(browser), (QStringList{"Beta Park (Short)", "Alpha Ring"}));
    }

    void taps_choose_tracks_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QList<int>>("selected_rows");
        // Rows of "Europe": 0 Alpha Ring (101), 1 Beta Park (102), 2 Delta Circuit (104).
        QTest::newRow("single: A then B") << false << QList<int>{0, 1} << QStringList{"102"} << QList<int>{1};
        // The second tap on A takes it out again: 101, then 101 and 102, then 102 alone. In single
        // mode a tap on another row replaces the choice instead.
        QTest::newRow("multiple: A, B, A") << true << QList<int>{0, 1, 0} << QStringList{"102"} << QList<int>{1};
        QTest::newRow("multiple: A, C") << true << QList<int>{0, 2} << QStringList{"101", "104"} << QList<int>{0, 2};
    }
    void taps_choose_tracks()
    {
        QFETCH(bool, multi);
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, chosen);
        QFETCH(QList<int>, selected_rows);
        make_store(venues());
        RenderHarness h(QSize(600, 700));
        TracksBrowserBase *browser = show_browser(h, multi, false);
        QVERIFY(browser);
        choose_region(browser, "Europe");
        QTRY_COMPARE(shown_names(browser).size(), 3);
        // The spy starts after the region is chosen, so that only signals caused by the taps are
        // counted.
        QSignalSpy updates(browser, &TracksBrowserBase::selected_tracks_updated);
        for (int index : taps) {
            tap(h, row(browser, index));
            // Lets the event loop run between taps, so that one tap has taken effect before the
            // next row is looked up.
            QTest::qWait(10);
        }
        // Exactly one signal per tap, including a tap that removes a track. The last signal, the
        // browser's own id list and the highlighted rows must then all agree.
        QCOMPARE(updates.size(), taps.size());
        QCOMPARE(updates.last().first().toStringList(), chosen);
        QCOMPARE(browser->selected_tracks_ids(), chosen);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(row(browser, i)->property("selected").toBool(), selected_rows.contains(i));
    }

    void choice_set_from_outside()
    {
        make_store(venues());
        RenderHarness h(QSize(600, 700));
        TracksBrowserBase *browser = show_browser(h, false, false);
        QVERIFY(browser);
        choose_region(browser, "Europe");
        QTRY_COMPARE(shown_names(browser).size(), 3);
        QSignalSpy updates(browser, &TracksBrowserBase::selected_tracks_updated);
        // The choice is passed as full track records, but the signal reports ids. 104 is row 2 of
        // "Europe", the row checked below.
        browser->update_selected_tracks({m_store->get_track_by_id("104")->to_dict().toVariantMap()});
        // At least one signal is required, not an exact number; what counts is that the last one
        // carries the final choice.
        QVERIFY(updates.size() >= 1);
        QCOMPARE(updates.last().first().toStringList(), QStringList{"104"});
        QVERIFY(row(browser, 2)->property("selected").toBool());
        // An empty list clears the choice, and the row must lose its highlight as well.
        browser->update_selected_tracks({});
        QCOMPARE(updates.last().first().toStringList(), QStringList{});
        QVERIFY(!row(browser, 2)->property("selected").toBool());
    }

    void rows_show_the_track()
    {
        make_store(venues_with_markup());
        RenderHarness h(QSize(600, 800));
        TracksBrowserBase *browser = show_browser(h, false, false);
        QVERIFY(browser);
        QTRY_COMPARE(shown_names(browser).size(), 5);
        struct Expect { QString name, length, flag; };
        // In order of name, where "<" sorts before the letters. A whole number loses its decimals,
        // so 1.0 reads "1 mi.", and length 0 gives an empty label instead of "0 mi.".
        const QList<Expect> expected{{MARKUP_NAME, "1 mi.", "flags/it.png"},
                                     {"Alpha Ring", "2.5 mi.", "flags/de.png"},
                                     {"Beta Park (Short)", "", "flags/de.png"},
                                     {"Delta Circuit", "3.1 mi.", "flags/blank.png"},
                                     {"Gamma Speedway", "1.5 mi.", "flags/us.png"}};
        for (int i = 0; i < expected.size(); ++i) {
            QQuickItem *r = row(browser, i);
            QCOMPARE(r->property("venue_name").toString(), expected[i].name);
            QCOMPARE(find_item(r, "length_label")->property("text").toString(), expected[i].length);
            QVERIFY(find_item(r, "flag_image")->property("source").toString().endsWith(expected[i].flag));
            // The property alone would hold the markup unchanged in any format; plain text is what
            // makes the label draw the characters instead of interpreting them.
            QCOMPARE(find_item(r, "venue_name")->property("textFormat").toInt(), int(Qt::PlainText));
        }
        // Each row draws its outline in the theme's primary colour.
        const QRect first = RenderHarness::item_rect(find_item(row(browser, 0), "track_view"));
        // A collapsed item would leave no area to count pixels in, so the width is checked before
        // the colour.
        QVERIFY(first.width() >= 79);
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), Theme::colors().primary_color, 30, first) > 30);
    }

    // "Update" refreshes the store from the service: the progress popup shows while the worker
    // runs, then the list holds the service's tracks; a failure reports "Error Updating".
    void updates_from_the_service_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("success") << false;
        QTest::newRow("failure") << true;
    }
    void updates_from_the_service()
    {
        QFETCH(bool, fail);
        DevService service;
        DevCatalogue catalogue;
        catalogue.attach(service);
        // Port 0 lets the system pick a free one. The base URL is read only after this call, since
        // the port is not known earlier.
        QVERIFY(service.listen(0) != 0);
        make_store({venues().first()});
        m_store->set_catalogue_base_url(service.base_url());
        // The failures are set up before the button is tapped, so the first request for the venues
        // already meets one.
        if (fail)
            catalogue.fail_next(100, "/api/v1/venues");
        const int served = catalogue.venues().size();
        // The catalogue has to be clearly larger than the single local venue, or the count after
        // the update would prove little.
        QVERIFY(served > 3);

        RenderHarness h(QSize(600, 700));
        TracksBrowserBase *browser = show_browser(h, false, false);
        QVERIFY(browser);
        QTRY_COMPARE(shown_names(browser).size(), 1);
        QQuickItem *update = find_item(browser, "update_button");
        QVERIFY(update->isEnabled());
        tap(h, update);
        // Checked straight after the tap, without waiting: the browser must enter its updating
        // state and lock the controls within the click itself, before a second tap could start
        // another update.
        QVERIFY(browser->updating());
        QVERIFY(!browser->controls_enabled());
        QObject *popup = browser->property("progress_popup").value<QObject *>();
        QVERIFY(popup);
        QCOMPARE(popup->property("title").toString(), QStringLiteral("Checking for updates"));
        // The download runs in a worker, so the end is awaited with a generous limit. The controls
        // are polled separately on the next line, as they may come back slightly later than the
        // flag changes.
        QTRY_VERIFY_WITH_TIMEOUT(!browser->updating(), 20000);
        QTRY_VERIFY(browser->controls_enabled());
        QVERIFY(!browser->property("progress_popup").value<QObject *>());
        if (!fail) {
            // The update adds to the store and does not replace it: with n venues served the list
            // ends at n + 1, because the local venue stays.
            QTRY_COMPARE(list_of(browser)->property("count").toInt(), served + 1); // and the local one
            return;
        }
        // A failed update leaves the list as it was, with the one local track.
        QCOMPARE(list_of(browser)->property("count").toInt(), 1);
        bool error_shown = false;
        // The browser offers no property for the error popup here, so the objects below the
        // window's content are searched by title. The lambda runs again on each attempt, which
        // catches a popup that opens late.
        QTRY_VERIFY([&] {
            for (QObject *o : h.window()->contentItem()->findChildren<QObject *>())
                if (o->property("title").toString() == QStringLiteral("Error Updating"))
                    error_shown = true;
            return error_shown;
        }());
        QVERIFY(Logger::history_text().contains("TracksBrowser: Error updating:"));
    }

    // A venue the store lacks is fetched in the background: the view answers at once with no
    // track, and the outline appears when the venue arrives.
    void race_track_view_waits_for_an_unknown_venue()
    {
        DevService service;
        DevCatalogue catalogue;
        catalogue.attach(service);
        QVERIFY(service.listen(0) != 0);
        // The store starts empty, so the lookup cannot be answered locally and has to go to the
        // service.
        make_store({});
        m_store->set_catalogue_base_url(service.base_url());
        // The id comes from the catalogue itself, so the service is certain to know the venue.
        const QString id = catalogue.venues().first().value("id").toString();

        RenderHarness h(QSize(300, 300));
        QQuickItem *root = h.show(RACE_TRACK_QML);
        QVERIFY2(root, qPrintable(h.errors().join('\n')));
        auto *view = qobject_cast<RaceTrackView *>(root);
        view->set_track_manager(m_store.get());
        // The store is already in place when the URI is set. The URI points at the same loopback
        // service as the store's catalogue address.
        view->set_venue_uri(service.base_url() + "/api/v1/venues/" + id);
        QVERIFY(!view->track_record()); // not blocked on the download
        // Waiting keeps the event loop running, which lets the result of the background fetch
        // reach the view.
        QTRY_VERIFY_WITH_TIMEOUT(view->track_record().has_value(), 10000);
        QCOMPARE(view->track_record()->track_id, id);
        QTRY_VERIFY(RenderHarness::count_color(h.grab_window(), Qt::red, 40) > 100);
    }
};

QTEST_MAIN(TestTracksBrowser)
#include "tst_tracks_browser.moc"
