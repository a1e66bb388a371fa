// Navigation of the main frame by the selection events, with its lazily added tabs.
#include "app/main_frame/app_main_frame.h"
#include "core/util/logger.h"
#include "tests/app/support/fake_sign_in.h"
#include "core/timing/clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimla;
using brimla::testing::FakeBackend;

namespace {
// Drives one AppMainFrame over a fake backend, an in-memory key store and a manual clock, and
// checks which tabs exist, which one is current and which screen signals fire. Each test builds
// its own Frame, calls the handlers that a tap or a selection would reach, and compares the names
// its signal connections have recorded. The frame's delayed work waits for the clock, so a test
// sees the state before a step and again after it; advance(0.0) stands for the next frame.
struct Frame
{
    // The frame gets the addresses of the store, backend and clock. Members are destroyed in
    // reverse order, so declaring these first keeps them alive until the frame is gone.
    MemoryKeyStore store;
    FakeBackend backend;
    ManualClock clock;
    int track_inits = 0, preset_inits = 0;
    std::unique_ptr<AppMainFrame> frame;
    QStringList entered, exited, built;

    explicit Frame(bool setup_enabled = false, bool setup_available = false)
    {
        MainFrameServices s;
        s.key_store = &store;
        s.backend = &backend;
        s.clock = &clock;
        s.app_key = QStringLiteral("velquist.BrimlaApp");
        // Tracks succeed and presets fail, both within the call, so start_sequence can check both
        // log messages after a single clock step.
        s.init_tracks = [this](auto ok, auto) { ++track_inits; ok(); };
        s.init_presets = [this](auto, auto fail) { ++preset_inits; fail("presets folder missing"); };
        s.setup_enabled = [setup_enabled] { return setup_enabled; };
        s.setup_available = setup_available;
        frame = std::make_unique<AppMainFrame>(ConnectionParams{"id", "", "http://127.0.0.1:1", "ws://127.0.0.1:2"},
                                               "/tmp/user", "/tmp/base", s);
        // Connected after construction, so the lists hold nothing that the constructor itself may
        // have emitted.
        QObject::connect(frame.get(), &AppMainFrame::screen_entered, [this](const QString &n) { entered << n; });
        QObject::connect(frame.get(), &AppMainFrame::screen_exited, [this](const QString &n) { exited << n; });
        QObject::connect(frame.get(), &AppMainFrame::screen_built, [this](const QString &n) { built << n; });
    }
    QStringList tabs() const { return frame->tabs()->names(); }
    // Compares by name because indexes shift: a page tab can be inserted before one that is
    // already open.
    QString current() const { return frame->tabs()->name_at(frame->current_index()); }
    // The token must be stored before login_check looks for it, and login_check must have opened a
    // session by the time last_session is dereferenced.
    void sign_in_as(const QString &)
    {
        testing::put_token(store, "velquist.BrimlaApp", "t", "Bearer", "1");
        frame->sign_in().login_check();
        backend.last_session->success();
    }
};
const QString OWN = QStringLiteral("http://127.0.0.1/api/v1/users/7"); // the fake account's user
} // namespace

class TestMainFrameNavigation : public QObject
{
    Q_OBJECT
private slots:
    void start_sequence()
    {
        // The log history is shared by the whole process, so messages of earlier tests would
        // otherwise satisfy the checks below.
        Logger::clear_history();
        Frame f;
        QSignalSpy dialog(f.frame.get(), &AppMainFrame::login_dialog_requested);
        QCOMPARE(f.tabs(), (QStringList{"HOME", "EVENTS", "TRACKS"}));
        QCOMPARE(f.frame->screens_count(), 3);
        QCOMPARE(f.track_inits, 0);
        f.clock.advance(0.0); // the next frame: stores, then the login check
        QCOMPARE(f.track_inits, 1);
        QCOMPARE(f.preset_inits, 1);
        // The failed presets do not hold up the login check: the dialog is requested in the same
        // clock step.
        QCOMPARE(dialog.size(), 1);
        const QString log = Logger::history_text();
        QVERIFY(log.contains("AppMainFrame: TrackManger initialized"));
        QVERIFY(log.contains("AppMainFrame: Error initializing presets: presets folder missing"));
    }

    void wizard_first_when_enabled()
    {
        Frame f(true, true);
        QSignalSpy setup(f.frame.get(), &AppMainFrame::setup_requested);
        QSignalSpy dialog(f.frame.get(), &AppMainFrame::login_dialog_requested);
        f.clock.advance(0.0);
        QCOMPARE(setup.size(), 1);
        QCOMPARE(dialog.size(), 0);
        // Completing the setup only schedules the login check. The dialog count is still 0 right
        // after the call and becomes 1 with the next clock step.
        f.frame->on_setup_complete();
        QCOMPARE(dialog.size(), 0);
        f.clock.advance(0.0);
        QCOMPARE(dialog.size(), 1);
    }

    void page_tabs_keep_their_order()
    {
        Frame f;
        f.clock.advance(0.0);
        f.frame->on_eventdevice_selected("http://127.0.0.1/api/v1/eventdevices/3");
        QCOMPARE(f.tabs(), (QStringList{"HOME", "EVENTS", "TRACKS", "DASHBOARD"}));
        QCOMPARE(f.current(), QStringLiteral("DASHBOARD"));
        QCOMPARE(f.frame->selected_eventdevice_uri(), QStringLiteral("http://127.0.0.1/api/v1/eventdevices/3"));
        // A user while the dashboard exists: between the fixed tabs and the dashboard.
        f.frame->on_user_selected("http://127.0.0.1/api/v1/users/99");
        QCOMPARE(f.tabs(), (QStringList{"HOME", "EVENTS", "TRACKS", "USER", "DASHBOARD"}));
        QCOMPARE(f.current(), QStringLiteral("USER"));
        // An event then goes before both.
        f.frame->on_event_selected("http://127.0.0.1/api/v1/events/5");
        QCOMPARE(f.tabs(), (QStringList{"HOME", "EVENTS", "TRACKS", "EVENT", "USER", "DASHBOARD"}));
        QCOMPARE(f.current(), QStringLiteral("EVENT"));
        QCOMPARE(f.frame->screens_count(), 6);
        // DASHBOARD was added at index 3, moved to 4 when USER came in before it and to 5 with
        // EVENT, which leaves USER at 4.
        QCOMPARE(f.frame->tabs()->at(5).icon, QStringLiteral("play-box"));
        QCOMPARE(f.frame->tabs()->at(4).text, QStringLiteral("Profile"));
        // Built screens are listed in the order they were opened, which here is the reverse of
        // their tab order.
        QCOMPARE(f.built, (QStringList{"DASHBOARD", "USER", "EVENT"}));
        // Three selections give two exits, because the first one has no earlier target to leave.
        QCOMPARE(f.exited, (QStringList{"DASHBOARD", "USER"}));
    }

    void own_user_shows_home()
    {
        Frame f;
        f.clock.advance(0.0);
        f.sign_in_as(OWN);
        // Leaves home first, so that HOME below can only come from selecting the own user.
        f.frame->on_view_tracks();
        QCOMPARE(f.current(), QStringLiteral("TRACKS"));
        f.frame->on_user_selected(OWN);
        QCOMPARE(f.current(), QStringLiteral("HOME"));
        QVERIFY(!f.frame->is_built("USER"));
        QVERIFY(f.frame->profile_reread_active());
        // Signed out, the same URI is another user's.
        f.frame->on_logout();
        QVERIFY(!f.frame->profile_reread_active());
        QVERIFY(!f.frame->is_own_account(OWN));
        f.frame->on_user_selected(OWN);
        QCOMPARE(f.current(), QStringLiteral("USER"));
    }

    void same_event_again_dispatches()
    {
        Frame f;
        QSignalSpy spy(f.frame.get(), &AppMainFrame::selected_event_uri_changed);
        f.frame->on_event_selected("http://127.0.0.1/api/v1/events/5");
        f.frame->on_event_selected("http://127.0.0.1/api/v1/events/5");
        // The signal fires for each selection, even with an unchanged URI, while the screen is
        // built just once.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(f.built, QStringList{"EVENT"});
        QCOMPARE(f.exited, QStringList{"EVENT"}); // on_exit goes to the last target, itself too
    }

    void events_list_type_changes_only_when_different()
    {
        Frame f;
        QSignalSpy spy(f.frame.get(), &AppMainFrame::view_events_type_changed);
        f.frame->on_view_events("live");
        f.frame->on_view_events("live");
        // Unlike the event URI, the list type is compared first: live, live, recent gives 1, 1 and
        // then 2 signals.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(f.current(), QStringLiteral("EVENTS"));
        f.frame->on_view_events("recent");
        QCOMPARE(spy.size(), 2);
    }

    void first_tap_builds_fixed_tab_once()
    {
        Frame f;
        f.frame->on_tab_switch(1); // "Events"
        QCOMPARE(f.built, QStringList{"EVENTS"});
        // Tapping home and coming back adds nothing to the list: HOME is not reported as built,
        // and EVENTS already exists.
        f.frame->on_tab_switch(0);
        f.frame->on_tab_switch(1);
        QCOMPARE(f.built, QStringList{"EVENTS"});
        f.frame->on_tab_switch(2);
        QCOMPARE(f.built, (QStringList{"EVENTS", "TRACKS"}));
    }

    void tab_change_enters_every_built_screen()
    {
        Frame f;
        f.frame->on_view_events("live");
        f.frame->on_view_tracks();
        f.frame->on_eventdevice_selected("http://127.0.0.1/api/v1/eventdevices/3");
        f.frame->on_tab_switch(0);
        // The setup above has filled both lists; clearing them leaves just the effect of the one
        // tap below.
        f.entered.clear();
        f.exited.clear();
        f.frame->on_tab_switch(2); // home -> Tracks
        // One tap on Tracks also enters EVENTS and DASHBOARD, in tab order, so screen_entered does
        // not tell which screen is showing.
        QCOMPARE(f.entered, (QStringList{"EVENTS", "TRACKS", "DASHBOARD"}));
        QVERIFY(f.exited.isEmpty()); // taps send no on_exit
    }

    void dashboard_container_initialises_on_first_enter()
    {
        Frame f;
        QSignalSpy init(f.frame.get(), &AppMainFrame::dashboard_container_initialized_event);
        f.frame->on_eventdevice_selected("http://127.0.0.1/api/v1/eventdevices/3");
        // Selecting the device shows the dashboard at once, but its container is initialised only
        // with the next clock step.
        QVERIFY(!f.frame->dashboard_container_initialized());
        f.clock.advance(0.0);
        QVERIFY(f.frame->dashboard_container_initialized());
        f.frame->on_tab_switch(0);
        f.frame->on_eventdevice_selected("http://127.0.0.1/api/v1/eventdevices/4");
        f.clock.advance(0.0);
        // The second selection changes the URI without initialising the container again.
        QCOMPARE(init.size(), 1);
        QCOMPARE(f.frame->selected_eventdevice_uri(), QStringLiteral("http://127.0.0.1/api/v1/eventdevices/4"));
    }

    void profile_reread_runs_only_on_home()
    {
        Frame f;
        QSignalSpy reads(f.frame.get(), &AppMainFrame::read_user_profile);
        f.frame->on_tab_switch(1);
        f.frame->on_tab_switch(0);
        // 4.999 s and 0.001 s add up to the 5 s period, which pins the first read to its exact
        // moment after the return to home.
        f.clock.advance(4.999);
        QCOMPARE(reads.size(), 0);
        f.clock.advance(0.001);
        QCOMPARE(reads.size(), 1);
        f.clock.advance(5.0);
        QCOMPARE(reads.size(), 2);
        f.frame->on_tab_switch(2);
        // Four more periods would fit into 20 s, so an unchanged count shows that leaving home
        // stops the timer.
        f.clock.advance(20.0);
        QCOMPARE(reads.size(), 2);
    }
};

// Runs under QCoreApplication, so nothing reached from these tests may need a window.
QTEST_GUILESS_MAIN(TestMainFrameNavigation)
#include "tst_main_frame_navigation.moc"
