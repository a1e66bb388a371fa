/*
 * Tests the preferences store and the section parser beneath it: typed reads, change signals,
 * saving, loading, damaged files, import and export. Each test that uses a store works on a
 * temporary folder of its own. The usual path is to open the store, wait for the load, create a
 * section, change an option, wait for the save and then read prefs.json back. Loading and saving
 * run beside the caller, so a check of the file or of the log must come after the matching wait.
 * Saves are counted through the lines they leave in the log.
 */
#include "core/settings/user_prefs.h"
#include "core/util/json.h"
#include "core/util/logger.h"
#include "tests/core/common/test_files.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;
using namespace brimla::test;

namespace {

// Counts the history lines that contain the text since init() last cleared them. The tests use it
// as a counter of saves.
int count_log(const QString &text)
{
    int n = 0;
    for (const QString &line : Logger::history())
        if (line.contains(text))
            ++n;
    return n;
}

// A started store on the folder; waits until it has loaded.
std::unique_ptr<UserPrefs> open_store(const QString &dir)
{
    auto prefs = UserPrefs::create_instance(dir, dir);
    prefs->wait_until_loaded();
    return prefs;
}

} // namespace

class TestPrefs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Installing comes first so that messages land in the history, and clearing then drops
        // what an earlier test or row left there.
        Logger::install();
        Logger::clear_history();
    }

    // Where a stored value should be understood, the fallback differs from the expected value, so
    // a getter that merely returned its fallback would fail the row.
    void typed_getters_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: the option is missing
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<QVariant>("expected");
        const QVariant missing;
        QTest::newRow("bool 1") << QVariant("1") << "bool" << QVariant(false) << QVariant(true);
        QTest::newRow("bool yes") << QVariant("yes") << "bool" << QVariant(false) << QVariant(true);
        QTest::newRow("bool TRUE") << QVariant("TRUE") << "bool" << QVariant(false) << QVariant(true);
        QTest::newRow("bool On") << QVariant("On") << "bool" << QVariant(false) << QVariant(true);
        QTest::newRow("bool 0") << QVariant("0") << "bool" << QVariant(true) << QVariant(false);
        QTest::newRow("bool No") << QVariant("No") << "bool" << QVariant(true) << QVariant(false);
        // A real bool is stored as the text "False", which the getter must read back as false.
        QTest::newRow("bool False (as set)") << QVariant(false) << "bool" << QVariant(true) << QVariant(false);
        QTest::newRow("bool off") << QVariant("off") << "bool" << QVariant(true) << QVariant(false);
        // An unknown word gives the fallback. The parser's own getboolean throws in such a case.
        QTest::newRow("bool other word") << QVariant("maybe") << "bool" << QVariant(true) << QVariant(true);
        QTest::newRow("bool missing") << missing << "bool" << QVariant(true) << QVariant(true);
        QTest::newRow("int") << QVariant("12") << "int" << QVariant(0) << QVariant(12);
        QTest::newRow("int blanks") << QVariant(" -7 ") << "int" << QVariant(0) << QVariant(-7);
        // A fraction is not cut down to 1; the text is no whole number, so the fallback 3 is
        // returned.
        QTest::newRow("int fraction") << QVariant("1.5") << "int" << QVariant(3) << QVariant(3);
        QTest::newRow("int text") << QVariant("abc") << "int" << QVariant(3) << QVariant(3);
        QTest::newRow("int missing") << missing << "int" << QVariant(4) << QVariant(4);
        QTest::newRow("float") << QVariant("1.5") << "float" << QVariant(0.0) << QVariant(1.5);
        QTest::newRow("float whole") << QVariant("2") << "float" << QVariant(0.0) << QVariant(2.0);
        QTest::newRow("float from number") << QVariant(0.25) << "float" << QVariant(0.0) << QVariant(0.25);
        QTest::newRow("float text") << QVariant("x") << "float" << QVariant(9.5) << QVariant(9.5);
        QTest::newRow("float missing") << missing << "float" << QVariant(9.5) << QVariant(9.5);
        QTest::newRow("list") << QVariant("a,b") << "list" << QVariant(QStringList{}) << QVariant(QStringList{"a", "b"});
        // An empty text is still a stored value. Splitting it gives a list with one empty text,
        // neither an empty list nor the fallback.
        QTest::newRow("list empty text") << QVariant("") << "list" << QVariant(QStringList{"d"}) << QVariant(QStringList{""});
        QTest::newRow("list missing") << missing << "list" << QVariant(QStringList{"d"}) << QVariant(QStringList{"d"});
        QTest::newRow("text") << QVariant("hello") << "text" << QVariant("x") << QVariant("hello");
        QTest::newRow("text of number") << QVariant(5) << "text" << QVariant("x") << QVariant("5");
        QTest::newRow("text missing") << missing << "text" << QVariant("x") << QVariant("x");
    }
    void typed_getters()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, getter);
        QFETCH(QVariant, fallback);
        QFETCH(QVariant, expected);
        QTemporaryDir dir;
        auto prefs = open_store(dir.path());
        // The section must exist first, since set_pref throws for an unknown one, as the last
        // check of this test shows.
        prefs->init_pref_section("s");
        // Written as "Opt" and read as "opt", so the rows with a value also check that case does
        // not matter in option names. An invalid value leaves the option unset.
        if (stored.isValid())
            prefs->set_pref("s", "Opt", stored);
        QVariant got;
        if (getter == "bool")
            got = prefs->get_pref_bool("s", "opt", fallback.toBool());
        else if (getter == "int")
            got = int(prefs->get_pref_int("s", "opt", fallback.toInt()));
        else if (getter == "float")
            got = prefs->get_pref_float("s", "opt", fallback.toDouble());
        else if (getter == "list")
            got = prefs->get_pref_list("s", "opt", fallback.toStringList());
        else
            got = prefs->get_pref("s", "opt", fallback.toString());
        QCOMPARE(got, expected);

        // A missing section is not a missing option.
        QVERIFY_THROWS_EXCEPTION(NoSectionError, prefs->get_pref("nosuch", "opt"));
        // The fallback stands in for an absent option only; an absent section throws even when a
        // fallback is given.
        QVERIFY_THROWS_EXCEPTION(NoSectionError, prefs->get_pref_int("nosuch", "opt", 1));
        QVERIFY_THROWS_EXCEPTION(NoSectionError, prefs->set_pref("nosuch", "opt", "v"));
    }

    void parser_sections_and_options()
    {
        // A bare parser, with no store, no file and no thread behind it.
        EnhancedConfigParser c;
        c.adddefaultsection("b");
        c.adddefaultsection("a");
        c.adddefaultsection("b"); // no error, no change
        // add_section refuses a name that exists, while adddefaultsection above accepts it
        // quietly. The list of sections keeps the order of creation, b before a.
        QVERIFY_THROWS_EXCEPTION(DuplicateSectionError, c.add_section("a"));
        QCOMPARE(c.sections(), (QStringList{"b", "a"}));
        QStringList calls;
        c.add_callback([&](const QString &s, const QString &o, const QString &v) { calls << s + "/" + o + "=" + v; });
        // This callback is bound to one option, "K" of section a. No option of that name is set
        // below, so its text must be absent from the recorded calls.
        c.add_callback([&](const QString &, const QString &, const QString &v) { calls << "only a.k:" + v; }, "a", "K");
        c.set("a", "Key", true);
        // "Key" and "KEY" are one option. It keeps its first place in items() and takes the last
        // value, 3, and the callback runs for both calls.
        c.set("a", "KEY", 3);
        c.set("a", "half", 0.5);
        c.set("a", "two", 2.0);
        // The option exists, so the value stays 3 and no callback runs; the recorded calls have no
        // entry for it.
        c.setdefault("a", "key", "ignored");
        // An invalid value is stored as the text "None" and is not treated as a removal.
        c.set("b", "x", QVariant());
        QCOMPARE(c.items("a"), (QList<QPair<QString, QString>>{{"key", "3"}, {"half", "0.5"}, {"two", "2.0"}}));
        QCOMPARE(c.get("a", "kEy"), QStringLiteral("3"));
        QCOMPARE(c.get("b", "x"), QStringLiteral("None"));
        QCOMPARE(calls, (QStringList{"a/key=True", "a/key=3", "a/half=0.5", "a/two=2.0", "b/x=None"}));
        QVERIFY_THROWS_EXCEPTION(NoOptionError, c.get("a", "nope"));
        QVERIFY_THROWS_EXCEPTION(NoSectionError, c.get("c", "key"));
        // Half is stored as "0.5", which is no boolean word, so the parser throws.
        QVERIFY_THROWS_EXCEPTION(ConfigValueError, c.getboolean("a", "half"));
        QCOMPARE(c.getint("a", "key"), 3);
        QCOMPARE(c.getfloat("a", "two"), 2.0);
        c.write(); // does nothing
    }

    void first_start_logs_and_first_change_writes_a_complete_file()
    {
        QTemporaryDir dir;
        // The load logs the error as soon as the store is opened, so the expectation has to be
        // registered before that.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("^UserPrefs: Error loading preferences, using defaults. No such file"));
        auto prefs = open_store(dir.path());
        // A load that finds no file creates none, and there is nothing to set aside as .bad
        // either.
        QVERIFY(!QFile::exists(prefs->prefs_file()));
        QVERIFY(!QFile::exists(prefs->prefs_file() + ".bad"));
        prefs->init_pref_section("setup");
        // A section without options still appears in the file as an empty object. It is created
        // after "setup" but written before it, since the keys are sorted.
        prefs->init_pref_section("empty");
        prefs->set_pref("setup", "setup_enabled", false);
        prefs->wait_for_saves();
        // One changed option writes the whole store, and the bool appears as the text "False". The
        // exact bytes are compared, so indentation and the absent final line break count too.
        QCOMPARE(read_file(prefs->prefs_file()),
                 QByteArray("{\n  \"general_prefs\": {\n    \"empty\": {},\n    \"setup\": {\n"
                            "      \"setup_enabled\": \"False\"\n    }\n  }\n}"));
        QCOMPARE(prefs->get_pref("setup", "setup_enabled"), QStringLiteral("False"));
        QCOMPARE(prefs->get_pref_bool("setup", "setup_enabled", true), false);
        // The file is replaced atomically: no temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"prefs.json"});
    }

    void set_pref_saves_and_notifies_only_on_change()
    {
        QTemporaryDir dir;
        auto prefs = open_store(dir.path());
        prefs->init_pref_section("s");
        QSignalSpy spy(prefs.get(), &UserPrefs::pref_change);
        // The wait comes before the count; otherwise a save still under way could be left out.
        auto saves = [&] {
            prefs->wait_for_saves();
            return count_log("UserPrefs: Saving preferences");
        };
        prefs->set_pref("s", "o", "a");
        QCOMPARE(saves(), 1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0], (QVariantList{"s", "o", "a"}));
        // Equal to the stored text, so there is neither a save nor a signal and both counts stay
        // at 1.
        prefs->set_pref("s", "o", "a"); // the stored text: nothing
        QCOMPARE(saves(), 1);
        QCOMPARE(spy.size(), 1);
        prefs->set_pref("s", "o", "b");
        QCOMPARE(saves(), 2);
        QCOMPARE(spy.size(), 2);
        prefs->set_pref("s", "n", 5);
        QCOMPARE(saves(), 3);
        // The store holds the text "5" and the new value is the number 5, so the two never compare
        // equal and the call saves again.
        prefs->set_pref("s", "n", 5); // not a text: always differs
        QCOMPARE(saves(), 4);
        QCOMPARE(spy.size(), 4);
        // The signal carries the value as the caller gave it, the number 5, not the stored text.
        QCOMPARE(spy[3], (QVariantList{"s", "n", 5}));
    }

    void set_pref_list_joins_texts()
    {
        QTemporaryDir dir;
        auto prefs = open_store(dir.path());
        prefs->init_pref_section("analysis_map");
        prefs->set_pref_list("analysis_map", "track_selections", QStringList{"a", "b"});
        QCOMPARE(prefs->get_pref("analysis_map", "track_selections"), QStringLiteral("a,b"));
        QCOMPARE(prefs->get_pref_list("analysis_map", "track_selections"), (QStringList{"a", "b"}));
        // Item 1 is the number 3, which cannot be joined. The failure is logged, not thrown, and
        // the whole list is refused: "a,b" stays and "c" is not stored alone.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(R"(^UserPrefs: failed to set preference list for analysis_map:track_selections - .* sequence item 1: expected str instance)"));
        prefs->set_pref_list("analysis_map", "track_selections", QVariantList{"c", 3});
        QCOMPARE(prefs->get_pref("analysis_map", "track_selections"), QStringLiteral("a,b"));
    }

    void shared_map_edits_reach_the_file()
    {
        QTemporaryDir dir;
        auto prefs = open_store(dir.path());
        // A missing option gets a live empty map, kept but not saved.
        ConfigMap page = prefs->get_pref_dict("pages", "p1").value<ConfigMap>();
        // Waiting first proves that no save was pending. Without it, the check for an absent file
        // could pass just because the writer was slow.
        prefs->wait_for_saves();
        QVERIFY(!QFile::exists(prefs->prefs_file()));
        QVERIFY(prefs->get_pref_dict("pages", "p1").value<ConfigMap>().is_same(page));

        // Another holder of the same map, as a gauge host and a page share a configuration.
        ConfigMap held_by_gauge = prefs->get_pref_section("pages").map("p1").value();
        // The handles refer to one map. The child "Settings" is created through this one, and the
        // page sees its zoom value without any call to the store.
        held_by_gauge.child("Settings").set_value("zoom", 2);
        QCOMPARE(page.map("Settings")->value("zoom"), QVariant(2));

        // Handing the same map back is what starts the save; the edit alone did not write
        // anything.
        prefs->set_pref_dict("pages", "p1", QVariant::fromValue(page));
        prefs->wait_for_saves();
        const ConfigMap on_disk = ConfigMap::from_json(read_file(prefs->prefs_file()));
        // A whole number read from JSON comes back as a 64-bit integer, hence the qint64.
        QCOMPARE(on_disk.map("pages")->map("p1")->map("Settings")->value("zoom"), QVariant(qint64(2)));

        // An edit in place reaches the file with the next save of any change.
        page.set_value("locked", true);
        prefs->init_pref_section("s");
        prefs->set_pref("s", "o", "x");
        prefs->wait_for_saves();
        QCOMPARE(ConfigMap::from_json(read_file(prefs->prefs_file())).map("pages")->map("p1")->value("locked"),
                 QVariant(true));

        // remove_pref saves even when nothing was removed.
        const int before = count_log("UserPrefs: Saving preferences");
        prefs->remove_pref("pages", "absent");
        prefs->wait_for_saves(); // a writer that finds a newer text on disk writes nothing
        prefs->remove_pref("pages", "p1");
        prefs->wait_for_saves();
        // One save for the absent name and one for "p1". The wait between the two calls keeps the
        // second from overtaking the first, which would leave only one.
        QCOMPARE(count_log("UserPrefs: Saving preferences"), before + 2);
        QVERIFY(!ConfigMap::from_json(read_file(prefs->prefs_file())).map("pages")->contains("p1"));
    }

    void quick_saves_leave_the_last_state()
    {
        QTemporaryDir dir;
        auto prefs = open_store(dir.path());
        prefs->init_pref_section("s");
        // Three changes without a wait. A text that is already outdated may be skipped by its
        // writer, so the test checks only that the last value, "2", is on disk and not how often
        // the file was written.
        for (int i = 0; i < 3; ++i)
            prefs->set_pref("s", "n", QString::number(i));
        prefs->wait_for_saves();
        QCOMPARE(ConfigMap::from_json(read_file(prefs->prefs_file())).map("general_prefs")->map("s")->value("n"),
                 QVariant("2"));
    }

    void loaded_file_is_seen_by_the_first_caller()
    {
        QTemporaryDir dir;
        // A large file, so the loader is still busy when the first calls arrive.
        ConfigMap big;
        // child() returns a handle into the big map, so what is set through these handles ends up
        // in its JSON.
        ConfigMap general = big.child("general_prefs");
        general.child("s").set_value("kept", "yes");
        ConfigMap pages = big.child("pages");
        for (int i = 0; i < 20000; ++i)
            pages.set_value(QString::number(i), QVariant::fromValue(ConfigMap::from_json(R"({"a": [1, 2.5, "x"]})")));
        write_file(QDir(dir.path()).filePath("prefs.json"), big.to_json());

        // open_store is not used here, because its wait would hide what the test is about.
        auto prefs = UserPrefs::create_instance(dir.path(), dir.path());
        // No wait: the store waits for the loader itself.
        QCOMPARE(prefs->get_pref("s", "kept"), QStringLiteral("yes"));
        // If this change were saved before the load had ended, the file would lose the 20000 pages
        // and the kept option. The checks below look for both.
        prefs->set_pref("s", "new", "1");
        prefs->wait_for_saves();
        const ConfigMap on_disk = ConfigMap::from_json(read_file(prefs->prefs_file()));
        QCOMPARE(on_disk.map("general_prefs")->map("s")->value("kept"), QVariant("yes"));
        QCOMPARE(on_disk.map("general_prefs")->map("s")->value("new"), QVariant("1"));
        QCOMPARE(on_disk.map("pages")->size(), 20000);
    }

    void load_applies_options_and_notifies_changes()
    {
        QTemporaryDir dir;
        write_file(QDir(dir.path()).filePath("prefs.json"),
                   R"({"general_prefs": {"s": {"a": "1", "b": "same"}, "t": {}}, "other": {"k": 1.0}})");
        // Built directly and not through create_instance, so that the parser can be filled before
        // start() begins to load.
        UserPrefs prefs(dir.path(), dir.path());
        QSignalSpy spy(&prefs, &UserPrefs::pref_change);
        prefs.config().adddefaultsection("s");
        // The spy is already listening, yet a set on the parser itself is not announced. Loading
        // finds the same text for "b", so only "a" gives a signal.
        prefs.config().set("s", "b", "same");
        prefs.start();
        prefs.wait_until_loaded();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0], (QVariantList{"s", "a", "1"}));
        // Sections are made for the options read; the empty "t" brings none.
        QCOMPARE(prefs.config().sections(), (QStringList{"s"}));
        // Top-level entries other than general_prefs are kept as maps, and 1.0 stays a fraction
        // and is written as 1.0 again.
        QCOMPARE(prefs.get_pref_section("other").value("k"), QVariant(1.0));
        // The empty section "t" was not created on load, so it is gone from the text too.
        QCOMPARE(prefs.to_json(), QByteArray("{\n  \"general_prefs\": {\n    \"s\": {\n      \"a\": \"1\",\n"
                                             "      \"b\": \"same\"\n    }\n  },\n  \"other\": {\n"
                                             "    \"k\": 1.0\n  }\n}"));
    }

    // The rows cover a text cut off in the middle, a wrong outermost type, valid JSON whose
    // general_prefs has the wrong type, and a file with no bytes. An empty file counts as
    // unreadable, not as absent, so it is kept aside too.
    void unreadable_file_is_kept_aside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("truncated") << QByteArray("{\"general_prefs\": {\"s\": {\"a\": \"1\"}}, \"alerts\": {\"RP");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("general_prefs not an object") << QByteArray(R"({"general_prefs": 3})");
        QTest::newRow("empty file") << QByteArray("");
    }
    void unreadable_file_is_kept_aside()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("prefs.json");
        write_file(path, text);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences, using defaults. "));
        // This second message appears only when there is a file to keep; a first start logs the
        // error alone.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UserPrefs: Kept the preferences file that could not be read as .*prefs.json.bad$"));
        auto prefs = open_store(dir.path());
        QCOMPARE(read_file(path + ".bad"), text);
        prefs->init_pref_section("s");
        // This save writes a new prefs.json under the old name. The earlier content survives only
        // because it was put aside during the load.
        prefs->set_pref("s", "b", "2");
        prefs->wait_for_saves();
        QCOMPARE(read_file(path + ".bad"), text); // the save did not touch it
        QVERIFY(ConfigMap::from_json(read_file(path)).contains("general_prefs"));
    }

    void failed_write_keeps_the_store()
    {
        QTemporaryDir dir;
        // A plain file stands where the folder should be, so no file below it can be read or
        // created.
        const QString blocked = QDir(dir.path()).filePath("not_a_folder");
        write_file(blocked, "x");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences"));
        auto prefs = open_store(blocked);
        prefs->init_pref_section("s");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Failed to save preferences to "));
        prefs->set_pref("s", "a", "1");
        prefs->wait_for_saves();
        // The failed save does not undo the change; the value stays available in memory.
        QCOMPARE(prefs->get_pref("s", "a"), QStringLiteral("1"));
    }

    void import_and_export()
    {
        QTemporaryDir dir;
        auto prefs = open_store(dir.path());
        // No section is created beforehand: the import makes "x" itself, keeps "m" as a map and
        // saves without a further call.
        prefs->import_prefs(json::parse(R"({"general_prefs": {"x": {"y": "z"}}, "m": {"n": [1]}})"));
        prefs->wait_for_saves();
        QCOMPARE(prefs->get_pref("x", "y"), QStringLiteral("z"));
        QCOMPARE(prefs->export_prefs().map("m")->list("n")->size(), 1);
        QCOMPARE(read_file(prefs->prefs_file()), prefs->to_json());
    }

    void dashboard_camera_list()
    {
        QTemporaryDir dir;
        {
            // The inner block destroys the first store before the second opens the same folder, so
            // the addresses read afterwards must come from the disk.
            auto prefs = open_store(dir.path());
            QCOMPARE(prefs->get_dashboard_camera_urls(), QStringLiteral("{}")); // no section yet: no failure
            // The setter creates its section when needed, so no init_pref_section call precedes
            // it.
            prefs->set_dashboard_camera_urls({{"0", "/dev/video0"}, {"1", "rtsp://10.0.0.5/cam"}});
            prefs->wait_for_saves();
        }
        auto prefs = open_store(dir.path());
        const QVariant cameras = json::parse(prefs->get_dashboard_camera_urls().toUtf8());
        QCOMPARE(as_config_map(cameras)->value("0").toString(), QStringLiteral("/dev/video0"));
        QCOMPARE(as_config_map(cameras)->value("1").toString(), QStringLiteral("rtsp://10.0.0.5/cam"));
        // A list written by hand with single quotes is handed over as it stands; the gauge reads both.
        prefs->set_pref("dashboard_preferences", "dashboard_camera_urls", "{'0': '/dev/video2'}");
        QCOMPARE(prefs->get_dashboard_camera_urls(), QStringLiteral("{'0': '/dev/video2'}"));
    }
};

// No window is needed, so this runs with a core application only.
QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
