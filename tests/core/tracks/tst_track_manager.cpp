/*
 * Runs the track store against a local catalogue service and a temporary folder of venue files.
 * The tests cover the whole life of a track: seeding from the default archive, loading, a first
 * full download, later refreshes that fetch only differences, and the searches by name, region and
 * position. Long work runs on a worker thread while its callbacks arrive on the calling thread, so
 * tests start a call and then let the event loop run with QTRY_VERIFY until the outcome is
 * recorded. The service is served by that same event loop, so blocking it would stop the downloads
 * as well. Log lines and recorded requests show which path the store has taken.
 */
#include "core/tracks/track_manager.h"
#include "core/util/logger.h"
#include "tests/core/common/catalogue_fixture.h"
#include "tests/core/common/store_outcome.h"
#include "tools/dev_service/car_simulator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace brimla;
using namespace brimla::dev;
using namespace brimla::test;

namespace {

using Outcome = StoreOutcome;

// Builds a venue in the catalogue's form. created is used for updated too, so a fresh venue counts
// as unchanged until its date is touched. The id doubles as the file name in store_with().
QJsonObject venue(const QString &id, const QString &name, double lat, double lon,
                  const QString &created = QStringLiteral("2020-01-01T00:00:00Z"))
{
    // Three points forming a corner, each leg 0.001 degrees long, which is about 111 metres from
    // south to north.
    QJsonArray outline{QJsonArray{lat, lon}, QJsonArray{lat + 0.001, lon}, QJsonArray{lat + 0.001, lon + 0.001}};
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"configuration", ""},
                       {"created", created},
                       {"updated", created},
                       {"length", 1.5},
                       {"country_code", "DE"},
                       {"custom", false},
                       {"start_finish", QJsonArray{lat, lon}},
                       {"track_map_array", outline},
                       {"sector_points", QJsonArray{}}};
}

// The file names of the default archive without their ending are the track ids. Counting them here
// lets most expectations follow the archive when tracks are added or removed.
QStringList archive_ids()
{
    QStringList ids;
    const QDir dir(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/defaults_src/tracks"));
    for (const QString &f : dir.entryList({QStringLiteral("*.json")}, QDir::Files))
        ids.append(QFileInfo(f).completeBaseName());
    return ids;
}

// Takes the list by value, so the caller's order is left alone. It is used where a comparison
// should not depend on the order of the ids.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// The fixture base supplies the temporary folder, the service and the catalogue behind the m_
// members used here. It is inherited privately, as the default for a class, and QObject comes
// first in the list because moc requires that.
class TestTrackManager : public QObject, CatalogueFixture
{
    Q_OBJECT

    std::unique_ptr<TrackManager> make_store(const QString &base_dir = QStringLiteral(BRIMLA_BASE_DIR))
    {
        // Tests that need a missing archive pass another base folder. The others take the defaults
        // from the project's own one.
        return make_catalogue_store<TrackManager>(base_dir);
    }
    QString venue_file(const QString &id) const { return m_dir->filePath(QStringLiteral("venues/") + id + ".json"); }
    // A store holding exactly these venues, loaded from its folder.
    std::unique_ptr<TrackManager> store_with(const QList<QJsonObject> &venues)
    {
        for (const QJsonObject &v : venues)
            write_file(venue_file(v.value("id").toString()), QJsonDocument(v).toJson());
        auto store = make_store();
        // Called without callbacks, load_tracks() works in the calling thread, so the store is
        // filled when this helper returns.
        store->load_tracks();
        return store;
    }

private slots:
    void init() { start_catalogue(); }
    // Runs after each test, also after a failed one, so no service is left over for the next test.
    void cleanup() { stop_catalogue(); }

    void seeds_from_the_archive_and_loads_on_a_worker()
    {
        auto store = make_store();
        Outcome o;
        store->init(o.progress_cb(), o.success_cb(), o.fail_cb());
        // Checked without waiting: the decision to seed the folder is made and logged before
        // init() returns, and only the loading goes on in the background.
        QVERIFY(logged("TrackManager: No tracks found; loading defaults"));
        QTRY_VERIFY(o.done);
        QVERIFY(o.ok);
        // Callbacks must arrive on the thread that made the call, since they may touch objects
        // living there.
        QCOMPARE(o.thread, QThread::currentThread());
        QCOMPARE(sorted(store->track_ids()), sorted(archive_ids()));
        // With no region chosen yet, the region selection is the full list in the same order.
        QCOMPARE(store->get_track_ids_in_region(), store->track_ids());
        // One report for each track, the last one with count equal to total.
        QCOMPARE(o.progress.size(), archive_ids().size());
        QCOMPARE(o.progress.last().count, archive_ids().size());
        QCOMPARE(o.progress.last().total, archive_ids().size());
        QVERIFY(o.progress.last().message.has_value());
        for (QThread *t : o.progress_threads)
            QCOMPARE(t, QThread::currentThread());

        const QList<Region> regions = store->regions();
        QVERIFY(regions.size() > 3);
        // The first entry has no boundary points and stands for no restriction at all.
        QCOMPARE(regions.first().name, QStringLiteral("All"));
        QVERIFY(regions.first().points.isEmpty());

        // A second start leaves a folder with files alone.
        Logger::clear_history();
        // With one file gone, the second store must come up one track short. Seeding again would
        // bring the full number back.
        QFile::remove(venue_file(archive_ids().first()));
        auto again = make_store();
        again->init({}, [] {}, [](const QString &) {});
        QVERIFY(!logged("loading defaults"));
        QTRY_COMPARE(again->track_ids().size(), archive_ids().size() - 1);
    }

    // Neither a missing archive nor missing region data makes init() fail. Both are logged and the
    // success callback still runs, with an empty store.
    void missing_archive_leaves_the_store_empty()
    {
        QTemporaryDir empty_base;
        auto store = make_store(empty_base.path());
        Outcome o;
        store->init({}, o.success_cb(), o.fail_cb());
        QTRY_VERIFY(o.done);
        QVERIFY(o.ok);
        QVERIFY(store->track_ids().isEmpty());
        QVERIFY(store->regions().isEmpty());
        QVERIFY(logged("TrackManager: Could not load default tracks: "));
        QVERIFY(logged("TrackManager: Error loading regions data "));
    }

    // Four files show the cases: text that is not JSON, a venue without the needed fields, a venue
    // inside a "venue" wrapper, and a plain one. The first two are logged and skipped, and the
    // wrapped one is loaded and its file written anew without the wrapper.
    void damaged_files_are_skipped_and_wrapped_venues_rewritten()
    {
        write_file(venue_file("broken"), "{ not json");
        write_file(venue_file("nocreated"), QJsonDocument(QJsonObject{{"id", "nocreated"}}).toJson());
        const QJsonObject wrapped = venue("wrapped", QStringLiteral("Ring des Gen\u00eats"), 50.1, 7.1);
        write_file(venue_file("wrapped"), QJsonDocument(QJsonObject{{"venue", wrapped}}).toJson());
        write_file(venue_file("plain"), QJsonDocument(venue("plain", "Plain Park", 51.1, 7.1)).toJson());
        auto store = make_store();
        store->load_tracks();
        QCOMPARE(sorted(store->track_ids()), (QStringList{"plain", "wrapped"}));
        QVERIFY(logged("TrackManager: failed to read track file broken.json;\n"));
        QVERIFY(logged("TrackManager: failed to read track file nocreated.json;\nCould not parse trackMap: short_id is invalid"));

        QFile f(venue_file("wrapped"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The local writing form: sorted keys, indent 2, ASCII escapes, no line end.
        QVERIFY2(text.startsWith("{\n  \"URI\": null,\n  \"configuration\": \"\",\n"), text.left(80).constData());
        QVERIFY(text.contains("\"name\": \"Ring des Gen\\u00eats\""));
        QVERIFY(text.contains("\"length\": 1.5,\n"));
        QVERIFY(text.contains("\"track_map_array\": [\n    [\n      50.1,\n      7.1\n    ],"));
        QVERIFY(text.endsWith("}"));
        const QJsonObject rewritten = QJsonDocument::fromJson(text).object();
        QVERIFY(!rewritten.contains("venue"));
        // The rewritten file holds just what to_dict() gives, so loading it again yields the same
        // track.
        QCOMPARE(rewritten, store->get_track_by_id("wrapped")->to_dict());
    }

    // With an empty store, the list is asked for with expand=1 and carries the full venues, so no
    // venue is requested singly.
    void full_download_pages_through_the_catalogue()
    {
        // The service gives at most 5 venues a page although 100 are asked for. The store
        // therefore has to continue from the number received, start=5, and not from start=100.
        m_catalogue->set_max_page_size(5);
        const int served = m_catalogue->venues().size();
        auto store = make_store();
        Outcome o;
        store->refresh(o.progress_cb(), o.success_cb(), o.fail_cb());
        QCOMPARE(o.progress.size(), 1); // reported at once, before the worker runs
        QCOMPARE(o.progress.first().message, QStringLiteral("Fetching list of Tracks..."));
        QTRY_VERIFY_WITH_TIMEOUT(o.done, 20000);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(o.thread, QThread::currentThread());
        QCOMPARE(store->track_ids().size(), served);
        QVERIFY(logged("TrackManager: No tracks found locally, fetching all tracks"));
        QVERIFY(logged(QStringLiteral("TrackManager: fetched list of %1 tracks").arg(served)));

        const auto lists = requests_to("/api/v1/venues");
        // Rounds up to whole pages: 12 venues would need (12 + 4) / 5 = 3 requests.
        QCOMPARE(lists.size(), (served + 4) / 5);
        QCOMPARE(lists.first().query, QStringLiteral("start=0&per_page=100&expand=1"));
        QCOMPARE(lists.at(1).query, QStringLiteral("start=5&per_page=100&expand=1"));
        for (const auto &r : lists) {
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.header("Accept"), QByteArray("application/json"));
            QCOMPARE(r.header("Accept-encoding"), QByteArray("gzip"));
            // The catalogue is read without credentials.
            QVERIFY(r.header("Authorization").isEmpty());
        }
        // Progress: the second message, then one report per track with its name.
        QCOMPARE(o.progress.at(1).message, QStringLiteral("Fetching list of Tracks..."));
        // Two messages about the list come first, then one report for each track, hence served +
        // 2.
        QCOMPARE(o.progress.size(), served + 2);
        QCOMPARE(o.progress.last().count, served);
        QCOMPARE(o.progress.last().total, served);
        // Each track is stored as a file too, so the next start can load it without the service.
        for (const QString &id : store->track_ids())
            QVERIFY(QFile::exists(venue_file(id)));
    }

    // With tracks at hand, a refresh reads the short list, compares the dates and requests single
    // venues only where something differs.
    void refresh_downloads_only_new_and_changed_venues()
    {
        auto store = make_store();
        store->init({}, [] {}, [](const QString &) {});
        QTRY_COMPARE(store->track_ids().size(), archive_ids().size());
        const QString changed = archive_ids().at(3);
        // A newer updated date alone marks the venue as changed.
        m_catalogue->touch_venue(changed, QStringLiteral("2025-02-02T10:00:00Z"));
        m_catalogue->put_venue(venue("brandnew", "Brand New Raceway", 48.0, 11.0));
        m_catalogue->set_max_page_size(7);
        // Drops requests recorded so far, so the checks below see those of the refresh alone.
        m_service->clear_requests();

        Outcome o;
        store->refresh(o.progress_cb(), o.success_cb(), o.fail_cb());
        QTRY_VERIFY_WITH_TIMEOUT(o.done, 20000);
        QVERIFY2(o.ok, qPrintable(o.error));
        QVERIFY(logged("TrackManager: refreshing tracks"));
        QVERIFY(logged("TrackManager: existing map changed " + changed));
        QVERIFY(logged("TrackManager: new track detected brandnew"));

        QStringList singles;
        for (const auto &r : requests_to("/api/v1/venues/"))
            singles.append(r.path);
        QCOMPARE(sorted(singles), sorted({"/api/v1/venues/" + changed, QStringLiteral("/api/v1/venues/brandnew")}));
        // No expand=1 here: the list is only needed for ids and dates.
        QCOMPARE(requests_to("/api/v1/venues").first().query, QStringLiteral("start=0&per_page=100"));
        QCOMPARE(store->get_track_by_id(changed)->updated, QStringLiteral("2025-02-02T10:00:00Z"));
        QCOMPARE(store->get_track_by_id("brandnew")->name, QStringLiteral("Brand New Raceway"));
        QVERIFY(QFile::exists(venue_file("brandnew")));
        // Unchanged venues report count and total only; downloaded ones their name.
        int named = 0;
        // The first two reports concern the list and are skipped. The total is the archive's
        // venues plus the new one.
        for (const StoreProgress &p : o.progress.mid(2)) {
            QCOMPARE(p.total, qsizetype(archive_ids().size() + 1));
            named += p.message.has_value() ? 1 : 0;
        }
        // One changed and one new venue.
        QCOMPARE(named, 2);
    }

    void malformed_page_ends_the_paging()
    {
        m_catalogue->set_max_page_size(6);
        // Pages are counted from 0, so this damages the second page, the one requested with
        // start=6.
        m_catalogue->break_list_page(1);
        auto store = make_store();
        const QJsonArray list = store->fetch_venue_list(false);
        // The six venues of the first page are kept. Paging stops at the damaged one, and the
        // mismatch with the announced total is logged.
        QCOMPARE(list.size(), 6);
        QVERIFY(logged("TrackManager: Malformed venue JSON from url " + m_base + "/api/v1/venues?start=6&per_page=100; json =  {"));
        QVERIFY(logged("Venue list JSON: could not get venue list"));
        QVERIFY(logged(QStringLiteral("TrackManager: track list count does not reflect downloaded track list size %1/6")
                           .arg(m_catalogue->venues().size())));
    }

    // A read is tried three times in all. Two failures are still recovered by the third try, while
    // three in a row end the refresh with an error that names the address.
    void retries_then_fails_with_the_address()
    {
        auto store = make_store();
        const QString url = m_base + "/api/v1/venues?start=0&per_page=100";
        m_catalogue->fail_next(2, "/api/v1/venues");
        QCOMPARE(store->load_json(url).toObject().value("total").toInt(), m_catalogue->venues().size());
        QVERIFY(logged("TrackManager: Failed to read: from " + url + " : Error fetching URL " + url + ": 503"));
        QVERIFY(logged("TrackManager: retrying in 0.05 seconds..."));

        Logger::clear_history();
        m_catalogue->fail_next(3, "/api/v1/venues");
        Outcome o;
        store->refresh({}, o.success_cb(), o.fail_cb());
        QTRY_VERIFY_WITH_TIMEOUT(o.done, 20000);
        QVERIFY(!o.ok);
        // The store is still empty, so the refresh asks for the full list, and the address in the
        // error has expand=1 at its end.
        QCOMPARE(o.error, "Error reading json doc from: " + url + "&expand=1");
        QCOMPARE(o.thread, QThread::currentThread());
        // Clearing the log does not clear the requests. The first read made 2 failed and 1 good
        // request, and the refresh made 3 failed ones.
        QCOMPARE(requests_to("/api/v1/venues").size(), 2 + 1 + 3);
        QVERIFY(store->track_ids().isEmpty());
    }

    // One unusable venue in a first full download is skipped; the rest arrives,
    // and nothing is written outside the tracks folder.
    void refused_venues_are_skipped()
    {
        QJsonObject no_created = venue("nocreated", "No Date", 40.0, 10.0);
        no_created.remove("created");
        m_catalogue->put_venue(no_created);
        // Used as a file name, this id would lead out of the venues folder to escape.json one
        // level up, which is looked for below.
        m_catalogue->put_venue(venue("../escape", "Escape", 41.0, 10.0));
        // An id of 70 characters is refused as well.
        m_catalogue->put_venue(venue(QString(70, QLatin1Char('a')), "Long Id", 41.0, 10.0));
        // The three venues added above are the ones that must not arrive.
        const int good = m_catalogue->venues().size() - 3;
        auto store = make_store();
        Outcome o;
        store->refresh({}, o.success_cb(), o.fail_cb());
        QTRY_VERIFY_WITH_TIMEOUT(o.done, 20000);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(store->track_ids().size(), good);
        // The id may appear in the log with or without quotes, so either form is accepted. A venue
        // lacking its created date is reported with the short_id text.
        QVERIFY(logged("TrackManager: Skipping venue \"nocreated\": Could not parse trackMap: short_id is invalid")
                || logged("TrackManager: Skipping venue nocreated: Could not parse trackMap: short_id is invalid"));
        QVERIFY(logged("TrackManager: Skipping venue ../escape"));
        QVERIFY(!QFile::exists(m_dir->filePath("escape.json")));
        // Tracks belong in the venues subfolder, so no file may lie directly in the base folder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);

        // Later, listed one by one: refused and logged, never requested by that id.
        m_catalogue->put_venue(venue("bad?id=1", "Bad", 42.0, 10.0));
        m_service->clear_requests();
        Outcome again;
        store->refresh({}, again.success_cb(), again.fail_cb());
        QTRY_VERIFY_WITH_TIMEOUT(again.done, 20000);
        QVERIFY2(again.ok, qPrintable(again.error));
        QVERIFY(logged("TrackManager: Skipping venue with an unusable id: bad?id=1"));
        QVERIFY(logged("TrackManager: Skipping venue with an unusable id: ../escape"));
        for (const auto &r : requests_to("/api/v1/venues/"))
            QVERIFY2(!r.path.contains("bad") && !r.path.contains("escape"), qPrintable(r.path));
        // add_track() applies the same rule to ids and throws, so a track cannot enter by that way
        // either.
        QVERIFY_THROWS_EXCEPTION(StoreError, store->add_track(TrackMap::from_dict(venue("../x", "X", 1, 1))));
    }

    void venue_lookup_answers_at_once_and_downloads_in_the_background()
    {
        auto store = store_with({venue("local1", "Local Ring", 50.0, 8.0)});
        QCOMPARE(store->get_track_by_venue_uri(m_base + "/api/v1/venues/local1")->name, QStringLiteral("Local Ring"));
        QVERIFY(!store->get_track_by_venue_uri(QString()).has_value());
        QVERIFY(!store->get_track_by_venue_uri(QStringLiteral("")).has_value());
        // A known venue, a null text and an empty text are all answered without asking the
        // service.
        QVERIFY(m_service->requests().isEmpty());

        const QString remote = archive_ids().at(0);
        const QString uri = m_base + "/api/v1/venues/" + remote;
        QSignalSpy arrived(store.get(), &TrackManager::venue_downloaded);
        std::optional<TrackMap> got;
        bool called = false;
        // The return value reflects only what is stored now, hence nothing. The download goes on
        // in the background, and its result reaches both the callback and the venue_downloaded
        // signal.
        QVERIFY(!store->get_track_by_venue_uri(uri, [&](const std::optional<TrackMap> &t) {
                          called = true;
                          got = t;
                      }).has_value());
        QTRY_VERIFY(called);
        QVERIFY(got.has_value());
        QCOMPARE(got->track_id, remote);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.first().at(0).toString(), uri);
        QCOMPARE(m_service->requests().last().query, QStringLiteral("expand=True"));
        QVERIFY(logged("TrackManager: Downloading track " + uri + "?expand=True"));
        QVERIFY(!store->get_track_by_id(remote).has_value()); // not stored

        // Unknown at the service: the callback hears nothing after the retries.
        called = false;
        // got is filled on purpose, so that finding it empty later proves the callback was called
        // with nothing.
        got = TrackMap();
        store->get_track_by_venue_uri(m_base + "/api/v1/venues/missing?expand=1", [&](const std::optional<TrackMap> &t) {
            called = true;
            got = t;
        });
        QTRY_VERIFY_WITH_TIMEOUT(called, 10000);
        QVERIFY(!got.has_value());
        // The query in the address does not matter for this count. Each permitted try makes one
        // request.
        QCOMPARE(requests_to("/api/v1/venues/missing").size(), TrackManager::READ_RETRIES);
    }

    // Lookups and loads while a refresh holds the store's lock return at once. The
    // catalogue answers only when the main loop runs, so a call that waited for
    // the refresh would never come back.
    void a_running_refresh_never_blocks_the_main_loop()
    {
        auto store = store_with({venue("local1", "Local Ring", 50.0, 8.0)});
        Outcome refresh;
        store->refresh({}, refresh.success_cb(), refresh.fail_cb());
        QTRY_VERIFY(!m_service->requests().isEmpty()); // the worker holds the lock now
        Outcome load;
        // This load has to wait for the refresh to release the lock, so it must do so on a worker
        // and not in this call.
        store->load_tracks({}, load.success_cb(), load.fail_cb());
        QCOMPARE(store->get_track_by_id("local1")->name, QStringLiteral("Local Ring"));
        bool looked_up = false;
        QVERIFY(!store->get_track_by_venue_uri(m_base + "/api/v1/venues/nowhere",
                                               [&](const std::optional<TrackMap> &) { looked_up = true; })
                     .has_value());
        // Nothing has run the event loop since the first request was seen, so the service cannot
        // have answered yet. This confirms the calls above ran during the refresh.
        QVERIFY(!refresh.done);
        QTRY_VERIFY_WITH_TIMEOUT(refresh.done && load.done && looked_up, 20000);
        QVERIFY(refresh.ok && load.ok);
        // The refresh adds the whole catalogue and keeps local1, which the catalogue does not
        // list.
        QCOMPARE(store->track_ids().size(), m_catalogue->venues().size() + 1);
    }

    // A store destroyed while its refresh waits between retries stops the worker
    // and reports nothing afterwards.
    void destroyed_during_a_refresh()
    {
        m_catalogue->fail_next(100, "/api/v1/venues");
        // The outcome lives outside the inner block because its callbacks refer to it and the
        // store is destroyed first.
        Outcome o;
        {
            auto store = make_store();
            // A delay this long makes sure the worker is still waiting when the store goes away. A
            // destructor that sat out the delay would hold the test for 30 seconds.
            store->set_retry_delay(30.0);
            store->refresh({}, o.success_cb(), o.fail_cb());
            QTRY_VERIFY(logged("TrackManager: retrying in 30.0 seconds..."));
        }
        // Lets the event loop deliver a callback that might still be queued. Without it the check
        // below would pass too early.
        QTest::qWait(50);
        QVERIFY(!o.done);
    }

    // The search ignores case and surrounding blanks and finds the text anywhere in the name. The
    // order follows character codes, so capitals come before small letters: Alpine, Beta, Zalpen,
    // alpha, gamma gives c, b, e, a, d.
    void filter_by_name_sorts_by_code()
    {
        auto store = store_with({venue("a", "alpha Ring", 50, 8), venue("b", "Beta Park", 50, 8),
                                 venue("c", "Alpine Circuit", 50, 8), venue("d", "gamma Loop", 50, 8),
                                 venue("e", "Zalpen", 50, 8)});
        QCOMPARE(store->filter_tracks_by_name("  aLp "), (QStringList{"c", "e", "a"}));
        QCOMPARE(store->filter_tracks_by_name(""), (QStringList{"c", "b", "e", "a", "d"}));
        // A given id list limits the search. b is in the list but does not match, and zz is
        // unknown and passed over.
        QCOMPARE(store->filter_tracks_by_name("alp", QStringList{"a", "b", "zz"}), (QStringList{"a"}));
        QVERIFY(store->filter_tracks_by_name("nothing").isEmpty());
    }

    // filter_tracks_by_region() returns the ids and also remembers them, and
    // get_track_ids_in_region() answers the last selection.
    void filter_by_region()
    {
        auto store = make_store();
        store->init({}, [] {}, [](const QString &) {});
        QTRY_COMPARE(store->track_ids().size(), archive_ids().size());
        // A null region name means no restriction, just like "All".
        const QStringList all = store->filter_tracks_by_region(QString());
        QCOMPARE(all.size(), archive_ids().size());
        QCOMPARE(store->get_track_ids_in_region(), all);
        QCOMPARE(store->filter_tracks_by_region("All"), all);
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(store->get_track_by_id(all.at(i - 1))->name <= store->get_track_by_id(all.at(i))->name);

        const QStringList europe = store->filter_tracks_by_region("Europe");
        QVERIFY(europe.size() >= 5);
        QCOMPARE(store->get_track_ids_in_region(), europe);
        // The country code serves as a cross-check of the region result, so a new European default
        // track from another country needs its code added here.
        const QStringList european{"GB", "DE", "IT", "FR", "ES", "SE", "NL", "AT", "CH"};
        for (const QString &id : europe)
            QVERIFY(european.contains(store->get_track_by_id(id)->country_code));
        for (const QString &id : store->filter_tracks_by_region("Oceania"))
            QVERIFY(QStringList({"AU", "NZ"}).contains(store->get_track_by_id(id)->country_code));
        QCOMPARE(store->filter_tracks_by_region("South America").size(), 1);

        // An unknown region matches nothing and also replaces the earlier selection with an empty
        // one.
        QVERIFY(store->filter_tracks_by_region("Atlantis").isEmpty());
        QVERIFY(store->get_track_ids_in_region().isEmpty());
    }

    // The dev service's simulated car drives on the first default track: every
    // position of its lap finds that track nearby and lies on its outline.
    void the_simulated_laps_run_on_a_default_track()
    {
        auto store = make_store();
        store->init({}, [] {}, [](const QString &) {});
        QTRY_COMPARE(store->track_ids().size(), archive_ids().size());
        const CarSimulator car;
        int positions = 0;
        // Spreads 40 steps evenly over one lap. Rounding in the sum may add a step at the end, so
        // the count below asks for at least 40.
        for (double t = 0; t < car.lap_time_seconds(); t += car.lap_time_seconds() / 40) {
            for (const SimSample &s : car.sample(2, t)) {
                if (!s.is_position)
                    continue;
                ++positions;
                const GeoPoint at(s.latitude, s.longitude);
                const QList<TrackMap> near = store->find_nearby_tracks(at);
                QCOMPARE(near.size(), 1);
                QCOMPARE(near.first().track_id, QStringLiteral("1"));
                // Starts above any real distance, so the first outline point always replaces it.
                double closest = 1e12;
                for (const GeoPoint &p : near.first().map_points)
                    closest = std::min(closest, p.dist_pythag(at));
                // The distance is taken to the nearest outline point, not to the line between two
                // points, so the limit leaves room for their spacing.
                QVERIFY2(closest < 25, qPrintable(QString::number(closest)));
            }
        }
        QVERIFY(positions >= 40);
    }

    // The nearby search reaches as far east-west as north-south at any latitude,
    // and answers newest first.
    void nearby_tracks_data()
    {
        QTest::addColumn<double>("lat");
        QTest::newRow("near the equator") << 1.5;
        QTest::newRow("mid latitude") << 47.0;
        QTest::newRow("far north") << 66.0;
        QTest::newRow("far south") << -45.0;
    }
    void nearby_tracks()
    {
        QFETCH(double, lat);
        const GeoPoint centre(lat, 10.0);
        // old and new share one spot and differ in date only, which settles their order. far lies
        // 30000 to the north of them.
        auto store = store_with({venue("old", "Old", lat, 10.0, "2001-01-01T00:00:00Z"),
                                 venue("new", "New", lat, 10.0, "2021-01-01T00:00:00Z"),
                                 venue("far", "Far", centre.destination_point(30000, 0).latitude, 10.0)});
        for (double bearing : {0.0, 90.0, 180.0, 270.0}) {
            const GeoPoint at5 = centre.destination_point(5000, bearing);
            const QList<TrackMap> near = store->find_nearby_tracks(at5);
            QCOMPARE(near.size(), 2);
            QCOMPARE(near.at(0).track_id, QStringLiteral("new"));
            QCOMPARE(near.at(1).track_id, QStringLiteral("old"));
            // At 20000 the centre is out of the default range. Going north, far is only 10000 away
            // and may be found, so up to one result is allowed.
            QVERIFY(store->find_nearby_tracks(centre.destination_point(20000, bearing)).size() <= 1);
            // A radius of 25000 reaches back over the 20000 to the centre, so old and new are
            // found in every direction, and far may join them in the north.
            QVERIFY(store->find_nearby_tracks(centre.destination_point(20000, bearing), 25000).size() >= 2);
        }
        // To the east, far is about 36000 away, from sides of 20000 and 30000, so not even that
        // one is found.
        QVERIFY(store->find_nearby_tracks(centre.destination_point(20000, 90)).isEmpty());
    }
};

// The application object made here runs the event loop that the callbacks and the local service
// depend on.
QTEST_GUILESS_MAIN(TestTrackManager)
#include "tst_track_manager.moc"
