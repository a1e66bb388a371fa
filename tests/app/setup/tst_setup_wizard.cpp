// The first-run wizard of the running application against the dev service: from a first start
// through every step to the sign-in it stored and the preferred units, the skip question's two
// answers and what the next start makes of them, and what a missing, unreadable or unusual
// "setup.json" leads to.
#include "tests/app/devices/screens_support.h"
#include "app/setup/setup_controller.h"
#include "core/settings/brimla_user_prefs.h"
#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::testing;

namespace {

const QString APP_KEY = QStringLiteral("velquist.BrimlaApp");
// The key-store service the wizard must leave alone.
const QString OTHER_KEY = QStringLiteral("velquist.brimla_api.brimla_app");
const QStringList INTRO_STEPS{"IntroSetupView", "ForRacersSetupView", "ForPitCrewSetupView",
                              "ForRaceCoachesSetupView", "ForFansSetupView"};
const QStringList TOUR_STEPS{"TourSetupView", "EventsSetupView", "TracksSetupView", "DashboardSetupView"};

// An installed folder whose resources are the real ones but for resource/setup, which holds
// only what the test writes there.
struct BaseWithSetup
{
    QTemporaryDir dir;
    explicit BaseWithSetup(const QByteArray *setup_json)
    {
        const QDir real(QStringLiteral(BRIMLA_BASE_DIR));
        QDir base(dir.path());
        base.mkpath(QStringLiteral("resource/setup"));
        QFile::link(real.absoluteFilePath(QStringLiteral("defaults")), base.filePath(QStringLiteral("defaults")));
        const QDir resource(real.absoluteFilePath(QStringLiteral("resource")));
        for (const QString &entry : resource.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != QLatin1String("setup"))
                QFile::link(resource.absoluteFilePath(entry), base.filePath(QStringLiteral("resource/") + entry));
        for (const QString &picture : QDir(resource.filePath(QStringLiteral("setup"))).entryList({"*.jpg"}))
            QFile::link(resource.filePath(QStringLiteral("setup/") + picture),
                        base.filePath(QStringLiteral("resource/setup/") + picture));
        if (setup_json) {
            QFile file(base.filePath(QStringLiteral("resource/setup/setup.json")));
            file.open(QIODevice::WriteOnly);
            file.write(*setup_json);
        }
    }
    QString path() const { return dir.path(); }
};

QByteArray steps_json(const QList<QPair<QString, bool>> &steps)
{
    QByteArray text = "{\"steps\": [";
    for (qsizetype i = 0; i < steps.size(); ++i)
        text += (i ? ", " : "") + QStringLiteral("{\"key\": \"%1\", \"complete\": %2}")
                                      .arg(steps[i].first, steps[i].second ? "true" : "false")
                                      .toUtf8();
    return text + "]}";
}

// The running application on a first start, with the wizard on.
struct WizardApp
{
    DevServices dev;
    ShownApp shown;
    QString base_dir = QStringLiteral(BRIMLA_BASE_DIR);

    bool start_services() { return dev.start(DevServices::Plain); }
    bool open()
    {
        Application::Options options = dev.options(&shown.store);
        options.setup_wizard = true;
        options.base_dir = base_dir;
        return shown.open(options);
    }
    // The application ends as a user closes it; the key store and the preferences stay.
    void close() { shown.application.reset(); }
    QQuickWindow *window() const { return shown.window; }
    QQuickItem *root() const { return shown.root; }
    QQuickItem *find(const QString &name) const { return find_item(shown.root, name); }
    QQuickItem *wizard() const { return find(QStringLiteral("setup_view")); }
    // The step shown, once its wipe is over.
    QQuickItem *step() const
    {
        QQuickItem *screens = find(QStringLiteral("setup_screens"));
        if (!screens || screens->property("busy").toBool())
            return nullptr;
        return screens->property("currentItem").value<QQuickItem *>();
    }
    QString step_name() const { return step() ? step()->objectName() : QString(); }
    QQuickItem *in_step(const QString &name) const { return find_item(step(), name); }
    bool login_dialog_shown() const
    {
        QQuickItem *dialog = find(QStringLiteral("login_content"));
        return dialog && dialog->isVisible();
    }
    AppMainFrame *frame() const { return shown.frame(); }
    UserPrefs *prefs() const { return shown.application->app()->settings()->userPrefs(); }
};

void next_on(WizardApp &app, const QString &step)
{
    QTRY_COMPARE(app.step_name(), step);
    click_item(app.window(), app.in_step(QStringLiteral("setup_next")));
}

void screenshot(WizardApp &app, const QString &name)
{
    QTest::qWait(400);
    QVERIFY(app.window()->grabWindow().save(name + QStringLiteral(".png")));
}

} // namespace

class TestSetupWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // A home folder of its own: the preferences of these first starts touch no other test's.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        init_app_test_case();
        Logger::install();
    }

    void init()
    {
        // Every case is a first start: no preferences yet.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).removeRecursively();
        use_phone_window(false);
        Logger::clear_history();
    }

    // A first start on the desktop size: every step in order, a refused and an accepted login,
    // the units chosen, Done; the sign-in the wizard stored signs the user in without the
    // dialog, and the next start shows no wizard and keeps the units.
    void first_start_to_stored_units()
    {
        WizardApp app;
        QVERIFY(app.start_services());
        QVERIFY(app.open());
        QTRY_COMPARE(app.step_name(), QStringLiteral("IntroSetupView"));
        QCOMPARE(app.in_step("setup_title")->property("text").toString(), QStringLiteral("Welcome"));
        QVERIFY(app.in_step("setup_next")->property("pulsing").toBool());
        screenshot(app, "setup_intro_1200x675");
        for (const QString &step : INTRO_STEPS)
            next_on(app, step);

        // Login: Next is off until a login succeeds.
        QTRY_COMPARE(app.step_name(), QStringLiteral("BrimlaLoginSetupView"));
        QCOMPARE(app.in_step("setup_next")->property("enabled").toBool(), false);
        click_item(app.window(), app.in_step("setup_next"));
        QTest::qWait(300);
        QCOMPARE(app.step_name(), QStringLiteral("BrimlaLoginSetupView"));

        const QString wrong = QStringLiteral("not-the-password-42");
        app.in_step("setup_email")->setProperty("text", DEMO_EMAIL);
        app.in_step("setup_password")->setProperty("text", wrong);
        click_item(app.window(), app.in_step("setup_login"));
        QTRY_COMPARE(app.in_step("setup_login_status")->property("text").toString(), QStringLiteral("Login Failed"));
        QCOMPARE(app.shown.store.write_count(), 0);
        QVERIFY(app.in_step("setup_password")->hasActiveFocus());
        const QString failure = Logger::history().filter("LoginScreen: Login failed: ").join('\n');
        QVERIFY2(failure.contains("failure"), qPrintable(failure));
        for (const char *secret : {"not-the-password-42", "password=", "grant_type", "client_id", "Authorization"})
            QVERIFY2(!failure.contains(QLatin1String(secret)), qPrintable(failure));
        screenshot(app, "setup_login_failed_1200x675");

        app.in_step("setup_password")->setProperty("text", DEMO_PASSWORD);
        click_item(app.window(), app.in_step("setup_login"));
        QTRY_COMPARE(app.in_step("setup_login_status")->property("text").toString(), QStringLiteral("Login Success"));
        QVERIFY(app.in_step("setup_next")->property("enabled").toBool());
        // The three entries the login check reads, and nothing else.
        QTRY_COMPARE(app.shown.store.write_count(), 3);
        QVERIFY(!app.shown.store.value(APP_KEY, "token").isEmpty());
        QCOMPARE(app.shown.store.value(APP_KEY, "token_type"), QStringLiteral("Bearer"));
        QVERIFY(app.shown.store.value(APP_KEY, "token_created").toLongLong() > 0);
        QVERIFY(!app.shown.store.contains(OTHER_KEY, "token"));
        QVERIFY(!app.frame()->signed_in());
        // It moves on by itself.
        QTRY_COMPARE_WITH_TIMEOUT(app.step_name(), QStringLiteral("PreferencesSetupView"), 5000);

        // Preferences: never set, so "no conversion"; a choice is written at once.
        QQuickItem *units = app.in_step("setup_units");
        QCOMPARE(units->property("text").toString(), QStringLiteral("no conversion"));
        QVERIFY(!app.in_step("setup_next")->property("pulsing").toBool());
        click_item(app.window(), units);
        QQuickItem *metric = nullptr;
        QTRY_VERIFY((metric = shown_button(app.root(), "metric")));
        QTest::qWait(300); // the list's opening
        click_item(app.window(), metric);
        QTRY_COMPARE(app.prefs()->get_pref("user_prefs", "preferred_units"), QStringLiteral("metric"));
        screenshot(app, "setup_preferences_1200x675");
        // Enter moves on too.
        QTest::keyClick(app.window(), Qt::Key_Return);

        for (const QString &step : TOUR_STEPS)
            next_on(app, step);
        QTRY_COMPARE(app.step_name(), QStringLiteral("FinishSetupView"));
        QCOMPARE(app.in_step("setup_next")->property("title").toString(), QStringLiteral("Done"));
        QCOMPARE(app.in_step("setup_next")->property("icon").toString(), QString(QChar(0xf00c)));
        screenshot(app, "setup_finish_1200x675");
        click_item(app.window(), app.in_step("setup_next"));
        QTRY_COMPARE(app.prefs()->get_pref("setup", "setup_enabled"), QStringLiteral("False"));

        // The frame signs in with the stored sign-in: no dialog.
        QTRY_VERIFY_WITH_TIMEOUT(app.frame()->signed_in(), 10000);
        QVERIFY(!app.wizard());
        QVERIFY(!app.login_dialog_shown());
        QCOMPARE(app.shown.store.write_count(), 3);
        screenshot(app, "setup_done_signed_in_1200x675");

        // The next start: no wizard, the units kept.
        app.close();
        QVERIFY(app.open());
        QTRY_VERIFY_WITH_TIMEOUT(app.frame()->signed_in(), 10000);
        QVERIFY(!app.wizard());
        QCOMPARE(app.prefs()->get_pref("user_prefs", "preferred_units"), QStringLiteral("metric"));
    }

    // The skip question, by the Skip button or Escape: "OK" keeps the wizard for the next
    // start (from its first step), "NO THANKS" ends it; either way the login dialog follows.
    // Run at the phone size, with Enter moving on from the login step without a login.
    void skip_answers_data()
    {
        QTest::addColumn<bool>("by_escape");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Skip, OK") << false << "OK" << "True";
        QTest::newRow("Escape, NO THANKS") << true << "NO THANKS" << "False";
    }
    void skip_answers()
    {
        QFETCH(bool, by_escape);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        use_phone_window(true);
        WizardApp app;
        QVERIFY(app.start_services());
        QVERIFY(app.open());
        QCOMPARE(app.window()->size(), QSize(500, 888));
        QTRY_COMPARE(app.step_name(), QStringLiteral("IntroSetupView"));
        if (!by_escape)
            screenshot(app, "setup_intro_500x888");
        for (const QString &step : INTRO_STEPS) {
            QTRY_COMPARE(app.step_name(), step);
            QTest::keyClick(app.window(), Qt::Key_Return);
        }
        QTRY_COMPARE(app.step_name(), QStringLiteral("BrimlaLoginSetupView"));
        if (!by_escape)
            screenshot(app, "setup_login_500x888");
        // Enter before any login: on to the next step, nothing stored.
        QTest::keyClick(app.window(), Qt::Key_Return);
        QTRY_COMPARE(app.step_name(), QStringLiteral("PreferencesSetupView"));
        QCOMPARE(app.shown.store.write_count(), 0);
        if (!by_escape)
            screenshot(app, "setup_preferences_500x888");

        if (by_escape)
            QTest::keyClick(app.window(), Qt::Key_Escape);
        else
            click_item(app.window(), app.find("setup_skip"));
        QTRY_VERIFY(shown_button(app.root(), answer));
        if (!by_escape)
            screenshot(app, "setup_skip_500x888");
        // While the question shows, Enter does not move the wizard on.
        QTest::keyClick(app.window(), Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(app.step_name(), QStringLiteral("PreferencesSetupView"));
        click_item(app.window(), shown_button(app.root(), answer));
        QTRY_COMPARE(app.prefs()->get_pref("setup", "setup_enabled"), stored);
        // Finished once: a later Escape asks nothing.
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(app.login_dialog_shown(), 5000);
        QVERIFY(!app.wizard());
        QVERIFY(!shown_button(app.root(), "NO THANKS"));
        QCOMPARE(app.prefs()->get_pref("setup", "setup_enabled"), stored);

        app.close();
        QVERIFY(app.open());
        if (stored == QLatin1String("True")) {
            // Back from the first step the file marks incomplete.
            QTRY_COMPARE(app.step_name(), QStringLiteral("IntroSetupView"));
            QVERIFY(!app.login_dialog_shown());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(app.login_dialog_shown(), 5000);
            QVERIFY(!app.wizard());
        }
    }

    // Enter in the password field logs in and moves on at once; the answer, which comes after
    // the step was left, is still stored, and the frame signs in with it after a skip.
    void enter_in_the_password_field()
    {
        WizardApp app;
        QVERIFY(app.start_services());
        QVERIFY(app.open());
        for (const QString &step : INTRO_STEPS) {
            QTRY_COMPARE(app.step_name(), step);
            QTest::keyClick(app.window(), Qt::Key_Return);
        }
        QTRY_COMPARE(app.step_name(), QStringLiteral("BrimlaLoginSetupView"));
        QVERIFY(app.in_step("setup_email")->hasActiveFocus());
        app.in_step("setup_email")->setProperty("text", DEMO_EMAIL);
        QTest::keyClick(app.window(), Qt::Key_Tab);
        QTRY_VERIFY(app.in_step("setup_password")->hasActiveFocus());
        app.in_step("setup_password")->setProperty("text", DEMO_PASSWORD);
        QTest::keyClick(app.window(), Qt::Key_Return);
        QTRY_COMPARE(app.step_name(), QStringLiteral("PreferencesSetupView"));
        QTRY_COMPARE(app.shown.store.write_count(), 3);
        QVERIFY(!app.shown.store.value(APP_KEY, "token").isEmpty());

        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTRY_VERIFY(shown_button(app.root(), "NO THANKS"));
        click_item(app.window(), shown_button(app.root(), "NO THANKS"));
        QTRY_VERIFY_WITH_TIMEOUT(app.frame()->signed_in(), 10000);
        QVERIFY(!app.login_dialog_shown());
    }

    // A missing or unreadable "setup.json": no steps, a warning, the login dialog at once and
    // nothing stored, so the wizard comes back once the file does.
    void without_a_usable_file_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("not JSON") << true << QByteArray("{\"steps\": [");
        QTest::newRow("no steps list") << true << QByteArray("{\"steps\": {\"key\": \"intro\"}}");
    }
    void without_a_usable_file()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, contents);
        BaseWithSetup base(present ? &contents : nullptr);
        WizardApp app;
        app.base_dir = base.path();
        QVERIFY(app.start_services());
        QVERIFY(app.open());
        QTRY_VERIFY_WITH_TIMEOUT(app.login_dialog_shown(), 5000);
        QVERIFY(!app.wizard());
        QVERIFY2(!Logger::history().filter("WARNING SetupView: No setup steps").isEmpty(),
                 qPrintable(Logger::history().filter("SetupView").join('\n')));
        QCOMPARE(app.prefs()->get_pref("setup", "setup_enabled", "absent"), QStringLiteral("absent"));
    }

    // What the wizard makes of the file's steps, without a window: the first incomplete step,
    // "Done" only on the list's last entry, unknown keys passed over, and a list with nothing
    // left to show finishing at once with "setup_enabled" False.
    void steps_of_the_file_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("shown"); // each step with "*" when it reads "Done"
        QTest::newRow("all complete") << steps_json({{"intro", true}, {"finish", true}}) << QStringList{};
        QTest::newRow("only the last")
            << steps_json({{"intro", true}, {"tour", true}, {"finish", false}}) << QStringList{"finish*"};
        QTest::newRow("last but one")
            << steps_json({{"intro", true}, {"tour", false}, {"finish", true}}) << QStringList{"tour"};
        QTest::newRow("unknown key")
            << steps_json({{"warp_drive", false}, {"intro", false}, {"finish", false}})
            << QStringList{"intro", "finish*"};
        QTest::newRow("entry without a key")
            << QByteArray("{\"steps\": [{\"complete\": false}, 3, {\"key\": \"for_fans\"}]}")
            << QStringList{"for_fans*"};
    }
    void steps_of_the_file()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, shown);
        QTemporaryDir data;
        BaseWithSetup base(&contents);
        SystemSettings settings(data.path(), base.path(), [](const QString &d, const QString &u) {
            return BrimlaUserPrefs::create_instance(d, u);
        });
        settings.userPrefs()->init_pref_section("setup");
        SetupController controller;
        controller.set_settings(&settings);
        QSignalSpy complete(&controller, &SetupController::setup_complete);
        controller.load();
        QStringList seen;
        for (QVariantMap step = controller.show_next(); !step.isEmpty(); step = controller.advance())
            seen << step.value("key").toString() + (step.value("is_last").toBool() ? "*" : "");
        QCOMPARE(seen, shown);
        QVERIFY(controller.finished());
        QCOMPARE(settings.userPrefs()->get_pref("setup", "setup_enabled"), QStringLiteral("False"));
        QVERIFY(complete.isEmpty()); // 1.0 s after the result is stored
        QTRY_COMPARE(complete.count(), 1);
        controller.finish(true);
        QCOMPARE(settings.userPrefs()->get_pref("setup", "setup_enabled"), QStringLiteral("False"));
    }
};

QTEST_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"
