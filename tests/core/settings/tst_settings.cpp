/*
 * Checks the preferences store and the settings object by writing, loading and importing real
 * files in a temporary folder. Most tests open a store through open_store(), which returns once
 * loading has ended, change it through its setters, then wait for the saves and compare the bytes
 * on disk. Expected log messages are registered with QTest::ignoreMessage() before the call that
 * logs them, because Qt Test fails a test whose announced message never arrives. The last tests
 * build the whole settings object and choose the documents folder for each platform.
 */
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/util/json.h"
#include "core/util/logger.h"
#include "tests/core/common/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;
using namespace brimla::test;

namespace {

// Loading runs on another thread, so the helper waits for it here. Without the wait a test could
// read a value before the file or the defaults have been applied.
std::unique_ptr<BrimlaUserPrefs> open_store(const QString &dir, const QString &user_files = "/home/u/Documents")
{
    // user_files becomes the default of preset_file_dir, which two of the tests look for.
    auto prefs = BrimlaUserPrefs::create_instance(dir, user_files);
    prefs->wait_until_loaded();
    return prefs;
}

// One complete rule for channel A, with the keys deliberately usable as raw text inside a larger
// document. They are not in sorted order here, so the exact-bytes test also shows that the writer
// sorts them. The open upper end is a JSON null and has to survive as null.
const QByteArray rule_a = R"({"channel": "A", "alert_rules": [{"enabled": true, "range_type": ">=",
    "low_threshold": 100, "high_threshold": null, "activate_sec": 0, "deactivate_sec": 1,
    "alert_actions": [{"popup_alertaction": {"message": "Hot", "shape": "triangle", "color": [1.0, 0.5, 0.0, 1.0]}}]}]})";

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a test starts with an
    // empty log history.
    void init()
    {
        Logger::install();
        Logger::clear_history();
    }

    void fresh_store_has_the_application_defaults()
    {
        QTemporaryDir dir;
        // No prefs.json exists in the new folder. That is reported as a loading error, and the
        // store then goes on with its defaults.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences, using defaults."));
        auto prefs = open_store(dir.path());
        // The default is held as the text "2". get_pref() answers it unchanged and get_pref_int()
        // converts it to the number 2.
        QCOMPARE(prefs->get_pref("dashboard_preferences", "alerts_dwell_time"), QStringLiteral("2"));
        QCOMPARE(prefs->get_pref_int("dashboard_preferences", "alerts_dwell_time"), 2);
        QCOMPARE(prefs->get_pref_int("dashboard_preferences", "alerts_minimize_time"), 5);
        QCOMPARE(prefs->get_pref("preferences", "preset_file_dir"), QStringLiteral("/home/u/Documents"));
    }

    // Pins the file format down to the byte, so a change of key order, indent, number form or
    // escaping shows up here.
    void written_file_has_exact_bytes()
    {
        QTemporaryDir dir;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences"));
        auto prefs = open_store(dir.path(), QStringLiteral("/home/ü/Documents"));
        // This section gets no values, yet it is written as an empty object.
        prefs->init_pref_section("user_prefs");
        prefs->init_pref_section("setup");
        auto rules = AlertRuleCollection::from_json(rule_a);
        prefs->set_alertrules("A", rules);
        // page shares its content with the store: the values set on it below appear in the file
        // although page is never handed back.
        ConfigMap page = prefs->get_pref_dict("analysis", "page_1").value<ConfigMap>();
        page.set_value("dash_name", QStringLiteral("Main"));
        // A whole floating-point number keeps its fraction and is written as 1.0, while the
        // integer 100 of the rule stays 100.
        page.set_value("dash_aspect_ratio", 1.0);
        page.set_value("gauges", QVariantList{});
        // A bool in general_prefs is written as the text "False", not as a JSON false. No save()
        // is called in this test: the writes that wait_for_saves() waits for are started by the
        // calls above it.
        prefs->set_pref("setup", "setup_enabled", false);
        prefs->wait_for_saves();
        // Keys are sorted at every level, the indent is two spaces, and no line end follows the
        // last brace.
        QCOMPARE(read_file(prefs->prefs_file()), QByteArray(R"JSON({
  "alerts": {
    "A": {
      "alert_rules": [
        {
          "activate_sec": 0,
          "alert_actions": [
            {
              "popup_alertaction": {
                "color": [
                  1.0,
                  0.5,
                  0.0,
                  1.0
                ],
                "message": "Hot",
                "shape": "triangle"
              }
            }
          ],
          "deactivate_sec": 1,
          "enabled": true,
          "high_threshold": null,
          "low_threshold": 100,
          "range_type": ">="
        }
      ],
      "channel": "A"
    }
  },
  "analysis": {
    "page_1": {
      "dash_aspect_ratio": 1.0,
      "dash_name": "Main",
      "gauges": []
    }
  },
  "general_prefs": {
    "dashboard_preferences": {
      "alerts_dwell_time": "2",
      "alerts_minimize_time": "5"
    },
    "preferences": {
      "preset_file_dir": "/home/\u00fc/Documents"
    },
    "setup": {
      "setup_enabled": "False"
    },
    "user_prefs": {}
  }
})JSON"));

        // Read back by a new store, the same bytes come out.
        const QByteArray first = read_file(prefs->prefs_file());
        // The first store is destroyed before a second one opens the same file, so two stores
        // never work on it at once.
        prefs.reset();
        auto again = open_store(dir.path(), QStringLiteral("/home/ü/Documents"));
        again->init_pref_section("user_prefs"); // as the application does at start: an empty
        again->init_pref_section("setup");      // section in the file makes no section
        QCOMPARE(again->to_json(), first);
        // The fallback passed is true, so a false answer can only come from the "False" text in
        // the file.
        QCOMPARE(again->get_pref_bool("setup", "setup_enabled", true), false);
    }

    // A top-level member the store does not know, here foo, is dropped at the next save, and the
    // two known members absent from the file are added.
    void only_the_three_members_are_written()
    {
        QTemporaryDir dir;
        write_file(QDir(dir.path()).filePath("prefs.json"), R"({"foo": {"x": 1}, "analysis": {"p": {"locked": true}}})");
        auto prefs = open_store(dir.path());
        prefs->save();
        prefs->wait_for_saves();
        const ConfigMap on_disk = ConfigMap::from_json(read_file(prefs->prefs_file()));
        QCOMPARE(on_disk.keys(), (QStringList{"alerts", "analysis", "general_prefs"}));
        // Inside analysis the value comes back as a boolean.
        QCOMPARE(on_disk.map("analysis")->map("p")->value("locked"), QVariant(true));
    }

    // An import merges alerts by channel: a channel in the document gets a new collection, and a
    // channel it does not name keeps the one it has.
    void loaded_alerts_replace_only_the_channels_named()
    {
        QTemporaryDir dir;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences"));
        auto prefs = open_store(dir.path());
        auto b = std::make_shared<AlertRuleCollection>("B");
        prefs->set_alertrules("A", std::make_shared<AlertRuleCollection>("A"));
        prefs->set_alertrules("B", b);
        prefs->import_prefs(json::parse(R"({"general_prefs": {}})"));
        // Comparing shared pointers compares addresses, so this asks for the very same object and
        // not just for equal rules.
        QCOMPARE(prefs->get_alertrules("B"), b); // a file without "alerts" keeps them
        prefs->import_prefs(json::parse("{\"alerts\": {\"A\": " + rule_a + "}}"));
        // The collection set for A was empty, so the one rule counted here came from the import.
        QCOMPARE(prefs->get_alertrules("A")->alert_rules().size(), 1);
        QCOMPARE(prefs->get_alertrules("B"), b);
        prefs->import_prefs(json::parse("null")); // applies nothing
        QCOMPARE(prefs->get_alertrules("A")->alert_rules().size(), 1);
    }

    // Callers share the collection with the store. An unknown channel gets an empty collection
    // that carries its name but is not entered in the store until set_alertrules() is called with
    // it.
    void get_alertrules_answers_the_live_collection()
    {
        QTemporaryDir dir;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences"));
        auto prefs = open_store(dir.path());
        const auto none = prefs->get_alertrules("RPM");
        QCOMPARE(none->channel_name(), QStringLiteral("RPM"));
        QVERIFY(none->alert_rules().isEmpty());
        QVERIFY(!prefs->get_pref_section("alerts").contains("RPM"));

        prefs->set_alertrules("RPM", none);
        const auto live = prefs->get_alertrules("RPM");
        QCOMPARE(live, none);
        // The alerts section holds each collection wrapped in a variant, and collection_of() takes
        // the same object out again.
        QCOMPARE(BrimlaUserPrefs::collection_of(prefs->get_pref_section("alerts").value("RPM")), none);
        // An edit in place is what the next save writes.
        live->append(std::make_shared<AlertRule>(true, "<=", QVariant(), 3000));
        // Setting the collection that is already stored is what starts the write after an edit in
        // place.
        prefs->set_alertrules("RPM", live);
        prefs->wait_for_saves();
        const ConfigMap on_disk = ConfigMap::from_json(read_file(prefs->prefs_file()));
        QCOMPARE(on_disk.map("alerts")->map("RPM")->list("alert_rules")->size(), 1);
    }

    // Damage is contained at the smallest level that can be dropped. B lacks its channel and D is
    // a list, so both collections are left out. C is sound but its only rule is incomplete, so C
    // stays with no rules.
    void unreadable_alert_rules_are_skipped()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("prefs.json");
        // The neighbouring raw literals are joined by the compiler before the + operators run, so
        // rule_a goes in whole as the value of A.
        const QByteArray text = R"({"alerts": {)"
                                R"("A": )" + rule_a + ","
                                R"("B": {"alert_rules": []},)"
                                R"("C": {"channel": "C", "alert_rules": [{"enabled": true}]},)"
                                R"("D": [1]},)"
                                R"("general_prefs": {"setup": {"setup_enabled": "False"}}})";
        write_file(path, text);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: skipping unreadable alert rules of B: "));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^AlertRuleCollection: skipping unreadable alert rule of C: "));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: skipping unreadable alert rules of D: "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UserPrefs: Kept the preferences file that could not be read as "));
        auto prefs = open_store(dir.path());
        const auto a = prefs->get_alertrules("A");
        QCOMPARE(a->alert_rules().size(), 1);
        // Read on the loader thread, the objects belong to the store's thread.
        QCOMPARE(a->thread(), prefs->thread());
        // Moving a QObject to another thread takes its children along but not objects it merely
        // points to, so collection, rule and action are each checked.
        QCOMPARE(a->alert_rules()[0]->thread(), prefs->thread());
        QCOMPARE(a->alert_rules()[0]->alert_actions()[0]->thread(), prefs->thread());
        QVERIFY(!prefs->get_pref_section("alerts").contains("B"));
        QVERIFY(prefs->get_pref_section("alerts").contains("C"));
        QCOMPARE(prefs->get_alertrules("C")->alert_rules().size(), 0);
        QCOMPARE(prefs->get_pref_bool("setup", "setup_enabled", true), false); // the rest was applied
        QCOMPARE(read_file(path + ".bad"), text);                             // the original is kept
        QCOMPARE(read_file(path), text);                                      // untouched until a save
    }

    // Builds the settings with a factory for the preferences store, so the concrete type can be
    // checked through the base pointer.
    void settings_object_builds_its_parts()
    {
        QTemporaryDir dir;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^UserPrefs: Error loading preferences"));
        SystemSettings settings(dir.path(), QStringLiteral(BRIMLA_BASE_DIR), &BrimlaUserPrefs::create_instance);
        QCOMPARE(settings.data_dir(), dir.path());
        QCOMPARE(settings.get_default_data_dir(), dir.path());
        QVERIFY(qobject_cast<BrimlaUserPrefs *>(settings.userPrefs()));
        QCOMPARE(settings.userPrefs()->data_dir(), dir.path());
        QCOMPARE(settings.userPrefs()->user_files_dir(), QDir::home().filePath("Documents"));
        QVERIFY(settings.systemChannels()->channel_names().contains("ElapsedTime"));
        // The runtime channels start out with the same names as the system channels.
        QCOMPARE(settings.runtimeChannels()->channel_names(), settings.systemChannels()->channel_names());
        // The user directory is "." until setUserDir() is called.
        QCOMPARE(settings.appConfig().userDir(), QStringLiteral("."));
        QTest::ignoreMessage(QtInfoMsg, "AppConfig: using user storage directory: /x");
        settings.appConfig().setUserDir("/x");
        QCOMPARE(settings.appConfig().userDir(), QStringLiteral("/x"));

        QTemporaryDir no_resources;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^SystemChannels: Error loading system channels: "));
        // An empty base folder has no channel definitions. The constructor then logs the error and
        // throws, so no half-built settings object is left behind.
        QVERIFY_THROWS_EXCEPTION(ChannelMetaError, SystemSettings(dir.path(), no_resources.path()));
    }

    // Qt Test calls this function first and then runs documents_folder() once for each row.
    void documents_folder_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("expected");
        // The column type is int, so the enum value is converted here and converted back in the
        // test.
        const int win = int(SystemSettings::Platform::Windows);
        const int other = int(SystemSettings::Platform::Other);
        // toNativeSeparators() changes slashes only on Windows, so the expected text fits
        // whichever host runs the test.
        QTest::newRow("windows known folder") << win << "C:/Users/user1" << "C:/Users/user1/OneDrive/Documents"
                                              << QDir::toNativeSeparators("C:/Users/user1/OneDrive/Documents");
        // With no known documents folder, Documents under the home folder is used.
        QTest::newRow("windows in the home folder") << win << "C:/Users/user1" << ""
                                                    << QDir::toNativeSeparators("C:/Users/user1/Documents");
        // On the other platforms the reported documents folder is ignored: /home/user1/Docs is
        // given and /home/user1/Documents comes out.
        QTest::newRow("linux") << other << "/home/user1" << "/home/user1/Docs" << "/home/user1/Documents";
    }
    void documents_folder()
    {
        QFETCH(int, platform);
        QFETCH(QString, home);
        QFETCH(QString, documents);
        QFETCH(QString, expected);
        // The platform is an argument and not read from the host, so the Windows rows run
        // everywhere.
        QCOMPARE(SystemSettings::desktop_config_dir_for(SystemSettings::Platform(platform), home, documents), expected);
    }
};

// Supplies a main() with a QCoreApplication and no GUI. The moc include below is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
