// The sign-in state machine with an in-memory key store, a hand-driven clock
// and scripted per-sign-in collaborators (the service itself is driven in
// tst_main_frame_service).
#include "app/signin/sign_in_state.h"
#include "core/util/logger.h"
#include "tests/app/support/fake_sign_in.h"
#include "core/timing/clock.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace brimla;
using brimla::testing::FakeBackend;
using brimla::testing::SilentKeyStore;

namespace {

// Drives SignInState through stored tokens, refusals, outages, dialog results, cancels and
// logouts, and checks what it signals, stores and asks of its collaborators. A test puts entries
// in the key store, calls login_check() and then plays the server by invoking the success or
// failure callback of the backend's last session. Time moves only when a test advances the clock,
// so delays are checked to the millisecond without real waiting. One fixture has a store that
// replies at once, the other a store that holds its reads back until answer() is called.
const QString SERVICE = QStringLiteral("velquist.BrimlaApp");
const QString WS = QStringLiteral("ws://127.0.0.1:9090/");

// The state machine on a key store of the given kind, its clock and scripted collaborators.
template<typename Store>
struct StateOn
{
    // Members are initialised in the order they are declared, and the later ones use the earlier:
    // tokens needs store, state needs tokens, backend and clock, and the spy needs state.
    // Destruction runs in reverse, so state is gone before the clock whose address it was given.
    Store store;
    TokenStore tokens{store, SERVICE};
    FakeBackend backend;
    ManualClock clock;
    SignInState state{tokens, backend, WS, &clock};
    // Counts openings since construction, so a dialog that is later withdrawn still counts.
    QSignalSpy dialogs{&state, &SignInState::login_dialog_requested};
};

struct Fixture : StateOn<MemoryKeyStore>
{
    QSignalSpy notices{&state, &SignInState::notice};

    // The creation time is passed as text, as it is stored, so that a test can also store a
    // malformed one.
    void put(const QString &token, const QString &type, const QString &created)
    {
        testing::put_token(store, SERVICE, token, type, created);
    }
    // Takes the first argument of each recorded signal, oldest first, so one comparison checks
    // both the wording and the order of the notices.
    QStringList notice_texts() const
    {
        QStringList out;
        for (const auto &args : notices)
            out << args.at(0).toString();
        return out;
    }
    // Needs a token the check accepts: success() is called on the last session, which exists only
    // once login_check() has started one. Leaves the state at SignedIn with a live connection
    // open.
    void sign_in(const QString &token = QStringLiteral("tok-1"))
    {
        put(token, "Bearer", "1700000000");
        state.login_check();
        backend.last_session->success();
    }
};

struct SilentFixture : StateOn<SilentKeyStore>
{
    QSignalSpy withdrawn{&state, &SignInState::login_dialog_withdrawn};

    void put_token()
    {
        // The qualifier is needed: inside this struct the plain name would find the member
        // function, which takes no arguments. The entries are written behind the store's back, so
        // nothing is answered yet.
        testing::put_token(store.entries, SERVICE, "tok-late", "Bearer", "1700000000");
    }
};

} // namespace

class TestSignInState : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and data row. The log history is shared by the whole
    // process, so lines left by an earlier case could otherwise satisfy a check here or break
    // token_never_logged().
    void init() { Logger::clear_history(); }

    void no_stored_token_opens_dialog_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("created");
        // Separates entries that are absent from entries that are present but empty.
        QTest::addColumn<bool>("stored");
        QTest::newRow("nothing stored") << QString() << QString() << QString() << false;
        // The same three values that logout() leaves behind, as logout_and_new_sign_in() checks.
        QTest::newRow("after logout") << "" << "" << "0" << true;
        // The creation time is read as a whole number, so a decimal makes the entire entry
        // unusable even though the token and type are present.
        QTest::newRow("created not a number") << "tok" << "Bearer" << "12.5" << true;
        QTest::newRow("type missing") << "tok" << "" << "1700000000" << true;
    }
    void no_stored_token_opens_dialog()
    {
        QFETCH(QString, token);
        QFETCH(QString, type);
        QFETCH(QString, created);
        QFETCH(bool, stored);
        Fixture f;
        if (stored)
            f.put(token, type, created);
        f.state.login_check();
        QCOMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.state.state(), SignInState::State::Dialog);
        // An unusable entry must not be tried against the server first; the dialog opens straight
        // away.
        QCOMPARE(f.backend.sessions, 0);
    }

    void stored_token_signs_in_and_lists_every_5s()
    {
        Fixture f;
        f.put("tok-1", "Bearer", "1700000000");
        f.state.login_check();
        QCOMPARE(f.state.state(), SignInState::State::Connecting);
        QCOMPARE(f.backend.sessions, 1);
        QCOMPARE(f.backend.last_session->token.token, QStringLiteral("tok-1"));
        QCOMPARE(f.backend.last_session->token.created, qint64(1700000000));
        QCOMPARE(f.backend.last_session->init_calls, 1);

        f.backend.last_session->success();
        QCOMPARE(f.state.state(), SignInState::State::SignedIn);
        QCOMPARE(f.state.user_uri(), QStringLiteral("http://127.0.0.1/api/v1/users/7"));
        QCOMPARE(f.backend.lives.size(), 1);
        QCOMPARE(f.backend.lives[0]->token, QStringLiteral("tok-1"));
        QCOMPARE(f.backend.lives[0]->opened_at, WS);

        // The two steps pin the interval from both sides: nothing at 4.999 s, the first listing at
        // 5 s.
        f.clock.advance(4.999);
        QCOMPARE(f.backend.lives[0]->lists, 0);
        f.clock.advance(0.001);
        QCOMPARE(f.backend.lives[0]->lists, 1);
        // One long advance runs the repeating timer each time it falls due, here at 10 s and 15 s,
        // which brings the count from 1 to 3.
        f.clock.advance(10.0);
        QCOMPARE(f.backend.lives[0]->lists, 3);
        QVERIFY(f.notice_texts().isEmpty());
        QCOMPARE(f.dialogs.size(), 0);
    }

    // These two statuses mean the credentials were refused. Other failures keep the token and are
    // covered by the retry test below.
    void refused_token_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    void refused_token()
    {
        QFETCH(int, status);
        Fixture f;
        f.put("tok-bad", "Bearer", "1700000000");
        f.state.login_check();
        // The status decides the outcome, not the kind: the same "failure" with 500 or 404 leads
        // to a retry instead.
        f.backend.last_session->failure({"failure", status, QStringLiteral("Unauthorized"), {}});
        QCOMPARE(f.notice_texts(), QStringList{"Login failed, please check your credentials"});
        QVERIFY(!f.state.token());
        // The refused token is deleted.
        QCOMPARE(f.store.value(SERVICE, "token"), QString());
        QCOMPARE(f.store.value(SERVICE, "token_created"), QStringLiteral("0"));
        // Still zero, because the dialog is not opened from inside the failure callback. An
        // advance of no length is then enough, so it is scheduled without a delay.
        QCOMPARE(f.dialogs.size(), 0);
        f.clock.advance(0.0); // the dialog opens on the next frame
        QCOMPARE(f.dialogs.size(), 1);
        QVERIFY(!f.state.session());
        f.clock.advance(60.0);
        QCOMPARE(f.backend.sessions, 1); // no retry without the user
        QVERIFY(Logger::history_text().contains("AppMainFrame: Login failed: Unauthorized"));
    }

    // None of these answers says the token is bad, so it stays in the store and in memory. Status
    // 0 with the kind "error" stands for a request that got no answer.
    void connection_problem_retries_with_token_kept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("500") << "failure" << 500;
        QTest::newRow("503") << "failure" << 503;
        QTest::newRow("429") << "failure" << 429;
        QTest::newRow("404") << "failure" << 404;
        QTest::newRow("no answer") << "error" << 0;
    }
    void connection_problem_retries_with_token_kept()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        Fixture f;
        f.put("tok-1", "Bearer", "1700000000");
        f.state.login_check();
        f.backend.last_session->failure({kind, status, QStringLiteral("Service Unavailable"), {}});
        QCOMPARE(f.notice_texts(), QStringList{"Connection error, retrying to connect"});
        QCOMPARE(f.store.value(SERVICE, "token"), QStringLiteral("tok-1"));
        QVERIFY(f.state.token());
        f.clock.advance(4.999);
        QCOMPARE(f.backend.sessions, 1);
        f.clock.advance(0.001);
        // A retry starts a new session with the kept token instead of reusing the failed one, so
        // the count goes from 1 to 2 after 5 s.
        QCOMPARE(f.backend.sessions, 2);
        QCOMPARE(f.backend.last_session->token.token, QStringLiteral("tok-1"));
        QCOMPARE(f.dialogs.size(), 0);
        QVERIFY(Logger::history_text().contains(
            QStringLiteral("AppMainFrame: Failed to get account: %1: Service Unavailable").arg(kind)));
        QVERIFY(Logger::history_text().contains("AppMainFrame: Connection error, retrying..."));
    }

    void outage_alternates_notices_and_retries_forever()
    {
        Fixture f;
        f.put("tok-1", "Bearer", "1700000000");
        f.state.login_check();
        // An attempt pending for 12 s: the unstable notice at 5 s and 10 s.
        f.clock.advance(12.0);
        QCOMPARE(f.notice_texts(),
                 (QStringList{"Unstable connection, trying to connect...",
                              "Unstable connection, trying to connect..."}));
        f.backend.last_session->failure({"error", 0, QStringLiteral("Connection refused"), {}});
        // Runs from 12 s to 16 s and so crosses 15 s, where a third unstable notice would fall if
        // its timer had outlived the failed attempt.
        f.clock.advance(4.0);
        QCOMPARE(f.notices.size(), 3); // no unstable notice while waiting for the retry
        // Each turn is one 5 s retry cycle: 1 s ends the wait, the attempt fails at once, and 4 s
        // of the next wait pass. Attempts 2 to 6 therefore fail at 17, 22, 27, 32 and 37 s.
        for (int attempt = 2; attempt <= 6; ++attempt) {
            f.clock.advance(1.0);
            QCOMPARE(f.backend.sessions, attempt);
            f.backend.last_session->failure({"error", 0, QStringLiteral("Connection refused"), {}});
            f.clock.advance(4.0);
        }
        // One from the first failure at 12 s and five from the loop.
        QCOMPARE(f.notice_texts().count("Connection error, retrying to connect"), 6);
        // Service back: the next attempt succeeds and the notices stop.
        f.clock.advance(1.0);
        f.backend.last_session->success();
        const auto before = f.notices.size();
        // Long enough for six 5 s periods, so a leftover retry or unstable-connection timer would
        // show up as a new notice.
        f.clock.advance(30.0);
        QCOMPARE(f.notices.size(), before);
        QCOMPARE(f.state.state(), SignInState::State::SignedIn);
    }

    void cancel_reopens_dialog_after_1s()
    {
        Fixture f;
        f.state.login_check();
        QCOMPARE(f.dialogs.size(), 1);
        f.state.login_cancelled();
        f.clock.advance(0.999);
        QCOMPARE(f.dialogs.size(), 1);
        f.clock.advance(0.001);
        QCOMPARE(f.dialogs.size(), 2);
        // A second cancel shows that the delay is armed again each time, not just once after
        // login_check().
        f.state.login_cancelled();
        f.clock.advance(1.0);
        QCOMPARE(f.dialogs.size(), 3);
    }

    void dialog_result_is_stored_and_checked_at_once()
    {
        Fixture f;
        f.state.login_check();
        // Storing the result and starting the session both happen inside this call; the clock is
        // not advanced before the checks.
        f.state.login_succeeded("tok-new", "Bearer", "1700000123");
        QCOMPARE(f.store.value(SERVICE, "token"), QStringLiteral("tok-new"));
        QCOMPARE(f.store.value(SERVICE, "token_type"), QStringLiteral("Bearer"));
        QCOMPARE(f.store.value(SERVICE, "token_created"), QStringLiteral("1700000123"));
        QCOMPARE(f.backend.sessions, 1);
        QCOMPARE(f.backend.last_session->token.token, QStringLiteral("tok-new"));
    }

    void logout_and_new_sign_in()
    {
        Fixture f;
        QSignalSpy out(&f.state, &SignInState::logged_out);
        f.sign_in("tok-1");
        f.clock.advance(5.0);
        QCOMPARE(f.backend.lives[0]->lists, 1);

        // The connection, session, token and stored entries are all dealt with inside the call.
        // Only the new dialog waits, for 1 s.
        f.state.logout();
        QCOMPARE(out.size(), 1);
        QCOMPARE(f.notice_texts(), QStringList{"Log out"});
        QCOMPARE(f.backend.lives[0]->closes, 1);
        // The backend's record stays readable after the state has dropped the connection, which
        // lets the test look at the old one here and again at the end.
        QVERIFY(!f.backend.lives[0]->alive);
        QVERIFY(!f.state.livestream());
        QVERIFY(!f.state.session());
        QVERIFY(!f.state.token());
        QCOMPARE(f.store.value(SERVICE, "token"), QString());
        QCOMPARE(f.store.value(SERVICE, "token_type"), QString());
        QCOMPARE(f.store.value(SERVICE, "token_created"), QStringLiteral("0"));
        QCOMPARE(f.clock.pending(), 1); // only the pending dialog
        f.clock.advance(0.999);
        QCOMPARE(f.dialogs.size(), 0);
        f.clock.advance(0.001);
        QCOMPARE(f.dialogs.size(), 1);

        f.state.login_succeeded("tok-2", "Bearer", "1700000999");
        f.backend.last_session->success();
        QCOMPARE(f.backend.lives.size(), 2);
        QCOMPARE(f.backend.lives[1]->token, QStringLiteral("tok-2"));
        f.clock.advance(5.0);
        QCOMPARE(f.backend.lives[1]->lists, 1);
        QCOMPARE(f.backend.lives[0]->lists, 1); // the old connection's timer is gone
    }

    void logout_while_live_close_fails()
    {
        Fixture f;
        // Makes close() throw during logout(). The exception has to be caught and logged there, or
        // the state would be left half signed out with no dialog to follow.
        f.backend.throw_on_close = true;
        f.sign_in();
        f.state.logout();
        QVERIFY(Logger::history_text().contains(
            "AppMainFrame: error closing livestream: socket still connecting"));
        QCOMPARE(f.state.state(), SignInState::State::SignedOut);
        QVERIFY(!f.state.livestream());
        f.clock.advance(1.0);
        QCOMPARE(f.dialogs.size(), 1);
    }

    void answer_after_logout_is_ignored()
    {
        Fixture f;
        f.put("tok-1", "Bearer", "1700000000");
        f.state.login_check();
        // Copied before logout() drops the session, so that the answer can still arrive
        // afterwards, as a reply already under way would.
        auto success = f.backend.last_session->success;
        f.state.logout();
        success();
        QCOMPARE(f.state.state(), SignInState::State::SignedOut);
        QCOMPARE(f.backend.lives.size(), 0);
    }

    // A key store that has not answered keeps nobody waiting: the dialog opens after
    // KEY_STORE_WAIT; a stored sign-in arriving later takes it down and signs in.
    void silent_key_store_does_not_hold_back_the_dialog()
    {
        SilentFixture f;
        f.put_token();
        f.state.login_check();
        // Derived from the constant, so the check on both sides of the limit follows if the wait
        // is changed.
        f.clock.advance(SignInState::KEY_STORE_WAIT - 0.01);
        QCOMPARE(f.dialogs.size(), 0);
        f.clock.advance(0.01);
        QCOMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.state.state(), SignInState::State::Dialog);
        f.store.answer();
        QCOMPARE(f.withdrawn.size(), 1);
        QCOMPARE(f.state.state(), SignInState::State::Connecting);
        QCOMPARE(f.backend.sessions, 1);
        QCOMPARE(f.backend.last_session->token.token, QStringLiteral("tok-late"));
        f.backend.last_session->success();
        QCOMPARE(f.state.state(), SignInState::State::SignedIn);
        // Still the one opening from before; taking the dialog down is reported by its own signal.
        QCOMPARE(f.dialogs.size(), 1);
    }

    void silent_key_store_outcomes_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("answer_in_time");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("sessions");
        QTest::newRow("token, in time: no dialog") << true << true << 0 << 1;
        QTest::newRow("nothing, in time: the dialog") << false << true << 1 << 0;
        QTest::newRow("nothing, late: the one dialog stays") << false << false << 1 << 0;
    }
    void silent_key_store_outcomes()
    {
        QFETCH(bool, stored);
        QFETCH(bool, answer_in_time);
        QFETCH(int, dialogs);
        QFETCH(int, sessions);
        SilentFixture f;
        if (stored)
            f.put_token();
        f.state.login_check();
        // The two delays must lie on either side of KEY_STORE_WAIT for the row names to hold;
        // adjust them if that constant moves past either.
        if (answer_in_time) {
            f.clock.advance(0.1);
            f.store.answer();
        } else {
            f.clock.advance(1.0);
            f.store.answer();
        }
        // Gives a wrongly scheduled second dialog or session time to appear before the totals are
        // compared.
        f.clock.advance(10.0);
        QCOMPARE(f.dialogs.size(), dialogs);
        QCOMPARE(f.backend.sessions, sessions);
        // No row has a token arriving while a dialog is open, so there is nothing to withdraw.
        QCOMPARE(f.withdrawn.size(), 0);
    }

    // The user signed in through the dialog before the key store answered: its late
    // answer changes nothing.
    void late_answer_after_a_sign_in_is_ignored()
    {
        SilentFixture f;
        f.put_token();
        f.state.login_check();
        f.clock.advance(1.0);
        QCOMPARE(f.dialogs.size(), 1);
        auto first_read = f.store.waiting; // the check's read, still unanswered
        // Emptied so that the next answer() delivers only reads queued from here on; the earlier
        // ones are run by hand afterwards, out of order.
        f.store.waiting.clear();
        f.state.login_succeeded("tok-typed", "Bearer", "1700000500");
        f.store.answer(); // the new check's reads
        QCOMPARE(f.backend.sessions, 1);
        QCOMPARE(f.backend.last_session->token.token, QStringLiteral("tok-typed"));
        for (const auto &late : first_read)
            late();
        // Delivers any reads the late answers may have set off, which would otherwise sit in the
        // queue unnoticed.
        f.store.answer();
        QCOMPARE(f.backend.sessions, 1);
        QCOMPARE(f.withdrawn.size(), 0);
        QCOMPARE(f.state.state(), SignInState::State::Connecting);
    }

    void token_never_logged()
    {
        Fixture f;
        f.put("secret-token-xyz", "Bearer", "1700000000");
        f.state.login_check();
        f.backend.last_session->failure({"error", 0, QStringLiteral("Connection refused"), {}});
        // Reaches the retry, so success() below answers the second session. The log then covers a
        // failure, a retry, a sign-in and a logout.
        f.clock.advance(5.0);
        f.backend.last_session->success();
        f.state.logout();
        QVERIFY(!Logger::history_text().contains("secret-token-xyz"));
    }
};

// Signals and a hand-driven clock need no window system, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestSignInState)
#include "tst_sign_in_state.moc"
