/*
 * Tests the preset store against a catalogue service that runs inside the test. The fixture starts
 * the service before each test and stops it afterwards, and the stores work on the fixture's
 * folder. Long operations report through an Outcome, so the tests keep the event loop turning
 * until it is done and only then look at the store. They compare three things: the presets in
 * memory, the files in the presets folder and the requests that the service recorded. Many
 * expected counts rest on the four presets, 1001 to 1004, that the catalogue starts with.
 */
#include "core/presets/preset_manager.h"
#include "core/util/logger.h"
#include "tests/core/common/catalogue_fixture.h"
#include "tests/core/common/store_outcome.h"
#include "tests/core/net/raw_http_server.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace brimla;
using namespace brimla::dev;
using namespace brimla::test;

namespace {

using Outcome = StoreOutcome;

// Records share the same dates, so one differs from its stored copy only after a test changes it
// on purpose. The mapping mixes a whole number with a list of fractions, which lets a test check
// how numbers are written to disk.
QJsonObject preset_record(qint64 id, const QString &type, const QString &image_url = QString())
{
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("Preset %1").arg(id)},
                       {"notes", "Test look"},
                       {"created", "2022-01-01T00:00:00Z"},
                       {"updated", "2022-01-01T00:00:00Z"},
                       {"more_info_url", ""},
                       {"image_url", image_url},
                       {"mapping", QJsonObject{{"angle_end", 270}, {"needle_size_pct", QJsonArray{0.1, 0.5}}}},
                       {"mapping_type_id", 11},
                       {"mapping_type", type}};
}

} // namespace

// The moc tool requires QObject to be the first base class, so the fixture has to come second.
class TestPresetManager : public QObject, CatalogueFixture
{
    Q_OBJECT

    std::unique_ptr<PresetManager> make_store()
    {
        return make_catalogue_store<PresetManager>(QStringLiteral(BRIMLA_BASE_DIR));
    }
    QString preset_file(const QString &name) const { return m_dir->filePath(QStringLiteral("presets/") + name); }
    // Starts a refresh and runs the event loop until a callback has ended it, for at most 20
    // seconds. A timeout leaves only this helper and not the calling test, so callers check the
    // outcome themselves.
    void run_refresh(PresetManager &store, Outcome &o)
    {
        store.refresh(o.progress_cb(), o.success_cb(), o.fail_cb());
        QTRY_VERIFY_WITH_TIMEOUT(o.done, 20000);
    }

private slots:
    void init() { start_catalogue(); }
    void cleanup() { stop_catalogue(); }

    void a_record_put_twice_keeps_its_place_and_its_last_form()
    {
        RecordSet<qint64, QString> set;
        set.put(3, "three");
        set.put(1, "one");
        // A second put of id 3 replaces the value but not the position: the order stays 3, 1 and
        // then 2, which is added last.
        set.put(3, "three again");
        set.put(2, "two");
        QCOMPARE(set.ids, (QList<qint64>{3, 1, 2}));
        QCOMPARE(set.values(), (QList<QString>{"three again", "one", "two"}));
        QCOMPARE(set.find(3), std::optional<QString>("three again"));
        QVERIFY(!set.find(4).has_value());
    }

    void seeds_from_the_archive()
    {
        auto store = make_store();
        Outcome o;
        // The folder holds no presets, which is what makes init fall back to the defaults.
        store->init(o.progress_cb(), o.success_cb(), o.fail_cb());
        // Checked before the event loop runs, so this line must already be logged when init
        // returns.
        QVERIFY(logged("PresetManager: No presets found; loading defaults"));
        QTRY_VERIFY(o.done);
        QVERIFY(o.ok);
        // The callback arrives on the thread that called init, so callers may touch their own
        // objects in it.
        QCOMPARE(o.thread, QThread::currentThread());
        QCOMPARE(o.progress.size(), 4);
        // Progress ends at 4 of 4, with one report for each default preset.
        QCOMPARE(o.progress.last().count, 4);
        QCOMPARE(o.progress.last().total, 4);

        // One valid preset with a preview picture per kind that the screens use.
        for (const QString &kind : QStringList{"brimla_dash", "analog_gauge", "digital_gauge", "linear_gauge"}) {
            const auto found = store->get_presets_by_type(kind);
            QCOMPARE(found.size(), 1);
            const Preset &p = found.first().second;
            QCOMPARE(found.first().first, p.mapping_id);
            QVERIFY(p.mapping.has_value() && !p.mapping->isEmpty());
            QVERIFY(!p.name.isEmpty());
            QCOMPARE(p.local_image_path, preset_file(QString::number(p.mapping_id) + ".png"));
            QVERIFY(!QImage(p.local_image_path).isNull());
        }
        const Preset dash = store->get_presets_by_type("brimla_dash").first().second;
        QCOMPARE(dash.mapping->value("dash_type").toString(), QStringLiteral("flowgauge"));
        QVERIFY(store->get_presets_by_type("qv_dash").isEmpty());
        // The type is compared exactly, with its case; an unknown type gives an empty list and not
        // an error.
        QVERIFY(store->get_presets_by_type("Analog_gauge").isEmpty());
        QCOMPARE(store->get_preset_by_id(1002)->mapping_type, QStringLiteral("analog_gauge"));
        QVERIFY(!store->get_preset_by_id(999).has_value());
    }

    void stray_and_damaged_files_are_skipped()
    {
        write_file(preset_file("notes.txt"), "not a preset");
        write_file(preset_file("broken.json"), "{\"id\": ");
        // The replacement relies on the indented form of toJson, which puts a blank after the
        // colon. It turns the id into a text, which the reader must refuse.
        write_file(preset_file("textid.json"), QJsonDocument(preset_record(1, "x")).toJson().replace("\"id\": 1", "\"id\": \"abc\""));
        write_file(preset_file("7.json"), QJsonDocument(preset_record(7, "analog_gauge", "http://x/7.jpg")).toJson());
        // An empty file is enough here: loading looks only for the file's presence and does not
        // decode the picture.
        write_file(preset_file("7.jpg"), QByteArray());
        write_file(preset_file("8.json"), QJsonDocument(preset_record(8, "analog_gauge", "http://x/8.png")).toJson());
        auto store = make_store();
        Outcome o;
        // The progress callback may be left empty.
        store->init({}, o.success_cb(), o.fail_cb());
        QTRY_VERIFY(o.done);
        QVERIFY(o.ok);
        // Two readable presets are enough to keep the defaults out, whatever else lies in the
        // folder.
        QVERIFY(!logged("loading defaults"));
        QCOMPARE(store->preset_ids(), (QList<qint64>{7, 8}));
        // Both damaged files are named in the log, while notes.txt is passed over.
        QVERIFY(logged("PresetManager: failed to read preset file broken.json;\n"));
        QVERIFY(logged("PresetManager: failed to read preset file textid.json;\n"));
        QCOMPARE(store->get_preset_by_id(7)->local_image_path, preset_file("7.jpg"));
        QVERIFY(store->get_preset_by_id(8)->local_image_path.isEmpty()); // no picture on disk
        QCOMPARE(store->get_presets_by_type("analog_gauge").size(), 2);
    }

    // Found by fuzzing: ids beyond a whole number's range all converted to one id, so such
    // presets counted as equal and shared one preview file. Now the record is refused.
    void ids_beyond_a_whole_number_are_refused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("number");       // of one preset
        QTest::addColumn<QByteArray>("other_number"); // of another
        QTest::newRow("id 1e300") << "id" << QByteArray("1e300") << QByteArray("2e300");
        QTest::newRow("id -1e300") << "id" << QByteArray("-1e300") << QByteArray("-2e300");
        // 2^63 is one more than the largest qint64. The other number is 2048 higher, the next
        // value that a double can hold, so the two differ even after JSON has read them as
        // doubles.
        QTest::newRow("id 2^63") << "id" << QByteArray("9223372036854775808") << QByteArray("9223372036854777856");
        // The second id field of a record has to pass the same range check.
        QTest::newRow("mapping_type_id 1e300") << "mapping_type_id" << QByteArray("1e300") << QByteArray("2e300");
    }

    void ids_beyond_a_whole_number_are_refused()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, other_number);
        // Edits the JSON text so that the number reaches the reader exactly as the row spells it:
        // "id":1 becomes "id":1e300. It needs the compact form, without a blank after the colon,
        // and a field that is followed by a comma. Both fields used here are, because the object's
        // keys are written in sorted order.
        const auto record = [&](qint64 id, const QByteArray &value) {
            QByteArray text = QJsonDocument(preset_record(id, "analog_gauge", "http://x/p.png")).toJson(QJsonDocument::Compact);
            const QByteArray field = "\"" + key.toUtf8() + "\":";
            const qsizetype at = text.indexOf(field) + field.size();
            return text.left(at) + value + text.mid(text.indexOf(',', at));
        };
        write_file(preset_file("a.json"), record(1, number));
        write_file(preset_file("b.json"), record(2, other_number));
        // A good preset beside the two bad ones shows that a refused file does not stop the load.
        write_file(preset_file("7.json"), QJsonDocument(preset_record(7, "analog_gauge")).toJson());
        auto store = make_store();
        store->_load_presets();
        QCOMPARE(store->preset_ids(), (QList<qint64>{7}));
        QVERIFY(logged("PresetManager: failed to read preset file a.json;\n"));
        QVERIFY(logged("PresetManager: failed to read preset file b.json;\n"));
        // The refusal comes from the record itself, so presets that arrive by other ways than a
        // file are checked as well.
        QVERIFY_THROWS_EXCEPTION(PresetError, Preset::from_dict(QJsonDocument::fromJson(record(3, number)).object()));
    }

    void refresh_of_an_empty_store_downloads_records_and_previews()
    {
        // The address has no picture ending, so the store makes no request for this preview.
        m_catalogue->put_mapping(preset_record(2001, "digital_gauge", m_base + "/images/mappings/2001"));
        m_catalogue->put_mapping(preset_record(2002, "digital_gauge"));
        m_catalogue->set_preview_image(2002, QByteArray()); // its address answers 404
        m_catalogue->put_mapping(preset_record(2003, "linear_gauge"));
        m_catalogue->set_preview_image(2003, QByteArray("not a picture"));
        // Seven presets at three a page take three requests, of 3, 3 and 1 records, although the
        // store asks for 100.
        m_catalogue->set_max_page_size(3);

        auto store = make_store();
        Outcome o;
        run_refresh(*store, o);
        QVERIFY2(o.ok, qPrintable(o.error));
        QCOMPARE(o.thread, QThread::currentThread());
        QVERIFY(logged("PresetManager: No presets found locally, fetching all presets"));
        QCOMPARE(store->preset_ids().size(), 7);
        // With expand=1 the list already carries complete records, so an empty store needs no
        // request for single presets.
        QCOMPARE(requests_to("/api/v1/mappings").first().query, QStringLiteral("start=0&per_page=100&expand=1"));
        QCOMPARE(requests_to("/api/v1/mappings").size(), 3);
        QCOMPARE(o.progress.first().message, QStringLiteral("Fetching list of Presets..."));
        QCOMPARE(o.progress.last().count, 7);

        // Every preview that decodes is written and pointed to.
        for (qint64 id : {1001, 1002, 1003, 1004}) {
            const Preset p = *store->get_preset_by_id(id);
            QCOMPARE(p.local_image_path, preset_file(QString::number(id) + ".png"));
            QVERIFY(!QImage(p.local_image_path).isNull());
            QVERIFY(QFile::exists(preset_file(QString::number(id) + ".json")));
        }
        const auto images = requests_to("/images/mappings/");
        QCOMPARE(images.size(), 6); // 1001..1004, 2002, 2003; 2001 has no picture ending
        for (const auto &r : images)
            QCOMPARE(r.header("User-Agent"), QByteArray("VLQ mapping builder"));
        // A preview that is absent or cannot be decoded costs only the picture. The preset is kept
        // with an empty path, and the refresh still succeeds.
        QVERIFY(store->get_preset_by_id(2001)->local_image_path.isEmpty());
        QVERIFY(store->get_preset_by_id(2002)->local_image_path.isEmpty());
        QVERIFY(store->get_preset_by_id(2003)->local_image_path.isEmpty());
        QVERIFY(!QFile::exists(preset_file("2003.png")));
        QVERIFY(logged("PresetManager: Could not fetch the preview image " + m_base + "/images/mappings/2002.png"));
        QVERIFY(logged("PresetManager: Could not fetch the preview image " + m_base
                       + "/images/mappings/2003.png of preset 2003: the answer is not an image"));

        // The file holds the record in the local writing form, numbers as they came.
        QFile f(preset_file("2001.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Keys are sorted and indented by two blanks, and the text ends without a line break. The
        // 270 must not turn into 270.0 on its way to the file.
        QVERIFY(text.startsWith("{\n  \"URI\": \"" + m_base.toUtf8() + "/api/v1/mappings/2001\",\n  \"created\""));
        QVERIFY(text.contains("\"mapping\": {\n    \"angle_end\": 270,\n    \"needle_size_pct\": [\n      0.1,\n      0.5\n    ]\n  },"));
        QVERIFY(text.endsWith("\n}"));
    }

    void refresh_downloads_only_new_and_changed_presets()
    {
        auto store = make_store();
        // Seeds the four defaults first, so that the refresh has something to compare with.
        store->init({}, [] {}, [](const QString &) {});
        QTRY_COMPARE(store->preset_ids().size(), 4);
        // Only the date of last change is moved forward; that alone must make the store fetch this
        // preset again.
        m_catalogue->touch_mapping(1003, "2024-05-05T05:05:05Z");
        m_catalogue->put_mapping(preset_record(3001, "analog_gauge"));
        QFile picture(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/flags/se.png"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        // A real picture is needed, since an answer that does not decode would leave the path
        // empty.
        m_catalogue->set_preview_image(3001, picture.readAll());
        Outcome o;
        run_refresh(*store, o);
        QVERIFY2(o.ok, qPrintable(o.error));
        QVERIFY(logged("PresetManager: refreshing presets"));
        QVERIFY(logged("PresetManager: existing preset changed: 1003"));
        QVERIFY(logged("PresetManager: new preset detected: 3001"));
        QStringList singles;
        // The final slash leaves out the list requests and keeps those for a single preset.
        for (const auto &r : requests_to("/api/v1/mappings/"))
            singles.append(r.path);
        // Sorted first, so the check does not depend on the order in which the two were fetched.
        singles.sort();
        QCOMPARE(singles, (QStringList{"/api/v1/mappings/1003", "/api/v1/mappings/3001"}));
        QCOMPARE(requests_to("/images/mappings/").size(), 2);
        QCOMPARE(store->get_preset_by_id(1003)->updated, QStringLiteral("2024-05-05T05:05:05Z"));
        QCOMPARE(store->get_preset_by_id(3001)->local_image_path, preset_file("3001.png"));
        QCOMPARE(store->get_presets_by_type("analog_gauge").size(), 2);
        // A new preset is added at the end, after those already known.
        QCOMPARE(store->get_presets_by_type("analog_gauge").last().first, 3001);
        // The stored file of the changed preset now reads back as the service's record.
        auto reloaded = make_store();
        reloaded->_load_presets();
        QCOMPARE(reloaded->get_preset_by_id(1003)->updated, QStringLiteral("2024-05-05T05:05:05Z"));
    }

    void retries_and_failure_text()
    {
        auto store = make_store();
        // Three failures use up all the attempts, so the refresh fails. With two failures, further
        // down, the third attempt succeeds.
        m_catalogue->fail_next(3, "/api/v1/mappings");
        Outcome o;
        run_refresh(*store, o);
        QVERIFY(!o.ok);
        const QString url = m_base + "/api/v1/mappings?start=0&per_page=100&expand=1";
        QCOMPARE(o.error, "Error reading json doc from: " + url);
        QVERIFY(logged("PresetManager: Failed to read: from " + url + " : Error fetching URL " + url));
        QVERIFY(logged("PresetManager: retrying in 0.05 seconds..."));
        QCOMPARE(requests_to("/api/v1/mappings").size(), 3);

        // Drops the messages of the failed run before the same store is used again; a failure must
        // not keep it from refreshing later.
        Logger::clear_history();
        m_catalogue->fail_next(2, "/api/v1/mappings");
        Outcome again;
        run_refresh(*store, again);
        QVERIFY2(again.ok, qPrintable(again.error));
        QCOMPARE(store->preset_ids().size(), 4);
    }

    void malformed_page_ends_the_paging()
    {
        m_catalogue->set_max_page_size(2);
        // Pages count from 0 here, so the second page is broken, the one that starts at 2.
        m_catalogue->break_list_page(1);
        auto store = make_store();
        // The unexpanded list, which has the dates but no mappings. That is enough to find out
        // which presets are new or changed.
        const QJsonArray list = store->fetch_preset_list();
        QCOMPARE(list.size(), 2);
        QVERIFY(list.first().toObject().contains("updated"));
        QVERIFY(!list.first().toObject().contains("mapping"));
        QVERIFY(logged("PresetManager: Malformed venue JSON from url " + m_base
                       + "/api/v1/mappings?start=2&per_page=100; json =  {"));
        QVERIFY(logged("Mapping list JSON: could not get preset list"));
        // The service announced 4 presets and 2 arrived. The difference is logged, and the
        // readable part is still returned.
        QVERIFY(logged("PresetManager: mappings list count does not reflect downloaded size 4/2"));
    }

    // The catalogue's pages name their successors; the store follows them only on the
    // catalogue's origin, each once, and only so many, and the refresh fails with the reason.
    void next_pages_are_bounded_data()
    {
        // The "nextURI" of each page in turn (the last one for every later page); {asked}: the
        // address of the page asked for, {port}: the catalogue's port, {other}: another
        // server's port, {n}: a new start index with every page.
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<int>("pages"); // pages read before the list is refused
        QTest::addColumn<QString>("error");
        const QString first = "http://127.0.0.1:{port}/api/v1/mappings?start=0&per_page=100&expand=1";
        // The page names its own address, so the loop is noticed after a single request.
        QTest::newRow("a page naming itself") << QStringList{"{asked}"} << 1 << "names the page " + first + " twice";
        // The first page leads to a second, which names the first again, so two pages are read
        // before the repeat is noticed.
        QTest::newRow("a page naming the first again")
            << QStringList{"http://127.0.0.1:{port}/api/v1/mappings?start=100", first} << 2
            << "names the page " + first + " twice";
        // localhost may well be the same machine, but the origin is compared by its host name as
        // written.
        QTest::newRow("another host") << QStringList{"http://localhost:{port}/api/v1/mappings?start=100"} << 1
                                      << "page http://localhost:{port}/api/v1/mappings?start=100 is not on the "
                                         "catalogue's origin http://127.0.0.1:{port}";
        QTest::newRow("another port") << QStringList{"http://127.0.0.1:{other}/api/v1/mappings?start=100"} << 1
                                      << "is not on the catalogue's origin";
        QTest::newRow("another scheme") << QStringList{"https://127.0.0.1:{port}/api/v1/mappings?start=100"} << 1
                                        << "is not on the catalogue's origin";
        // A relative address is refused and not completed with the catalogue's origin.
        QTest::newRow("a relative address") << QStringList{"/api/v1/mappings?start=100"} << 1
                                            << "is not on the catalogue's origin";
        // Each address is new and on the right origin, so only the limit on the number of pages
        // can end this row.
        QTest::newRow("pages without end") << QStringList{"http://127.0.0.1:{port}/api/v1/mappings?start={n}"}
                                           << MAX_CATALOGUE_PAGES << "has more than 1000 pages";
    }

    void next_pages_are_bounded()
    {
        QFETCH(QStringList, next);
        QFETCH(int, pages);
        QFETCH(QString, error);
        // This server would give a proper answer, so a request that wrongly followed a link to it
        // would show in its record.
        RawHttpServer other([](const RawHttpRequest &) {
            return RawHttpResponse::with(200, "OK", "application/json", R"({"total":0,"mappings":[]})");
        });
        quint16 port = 0;
        int served = 0;
        // {n} becomes a hundred times the pages served so far, so the third page points to
        // start=300. The texts are filled in while serving because the ports are known only once
        // the servers run.
        const auto fill = [&](QString text, const QString &asked) {
            return text.replace("{asked}", asked)
                .replace("{port}", QString::number(port))
                .replace("{other}", QString::number(other.port()))
                .replace("{n}", QString::number(served * 100));
        };
        // The counter moves first, so page 1 takes entry 0 of the row; beyond the end of the list
        // the last entry is repeated.
        RawHttpServer server([&](const RawHttpRequest &request) {
            ++served;
            const QString asked = QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromUtf8(request.target);
            // The total is far above what is ever served, so the paging cannot end by reaching it.
            // Each page brings one preset with an id of its own.
            const QJsonObject page{{"total", 100000},
                                   {"mappings", QJsonArray{preset_record(served, "analog_gauge")}},
                                   {"nextURI", fill(next.value(served - 1, next.last()), asked)}};
            return RawHttpResponse::with(200, "OK", "application/json", QJsonDocument(page).toJson());
        });
        // Must be set before the refresh starts, since the handler builds its addresses from it.
        port = server.port();
        // Built by hand, because this store has to talk to the server above and not to the
        // fixture's catalogue.
        auto store = std::make_unique<PresetManager>(m_dir->path(), QStringLiteral(BRIMLA_BASE_DIR));
        store->set_catalogue_base_url(server.url(""));
        store->set_retry_delay(0.05);
        Outcome o;
        run_refresh(*store, o);
        QVERIFY(!o.ok);
        QVERIFY2(o.error.startsWith("PresetManager: the preset list"), qPrintable(o.error));
        QVERIFY2(o.error.contains(fill(error, QString())), qPrintable(o.error));
        // An exact count also shows that a refused list is not asked for again, unlike a failed
        // request.
        QCOMPARE(served, pages);
        QVERIFY(other.requests().isEmpty());
        // Nothing from the pages read before the refusal may be kept.
        QVERIFY(store->preset_ids().isEmpty());
    }

    void a_running_refresh_never_blocks_lookups()
    {
        // A preset already on disk gives the lookup something to find before the refresh delivers
        // anything.
        write_file(preset_file("7.json"), QJsonDocument(preset_record(7, "analog_gauge")).toJson());
        auto store = make_store();
        store->_load_presets();
        Outcome refresh;
        store->refresh({}, refresh.success_cb(), refresh.fail_cb());
        // Waits for the first request to reach the service, so the refresh is really under way
        // when the load is started.
        QTRY_VERIFY(!m_service->requests().isEmpty());
        Outcome load;
        store->_load_presets({}, load.success_cb(), load.fail_cb());
        QCOMPARE(store->get_preset_by_id(7)->name, QStringLiteral("Preset 7"));
        // Confirms that the lookup above was answered while the refresh was still open.
        QVERIFY(!refresh.done);
        QTRY_VERIFY_WITH_TIMEOUT(refresh.done && load.done, 20000);
        QVERIFY(refresh.ok && load.ok);
        // The local preset 7 and the four from the catalogue. Neither job may drop what the other
        // one brought, whichever ends first.
        QCOMPARE(store->preset_ids().size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestPresetManager)
#include "tst_preset_manager.moc"
