#pragma once

#include "app/signin/sign_in_backend.h"
#include "app/signin/token_store.h"
#include "core/timing/clock.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brimla {

// The sign-in state of the main frame: the stored token, the login check that
// turns it into a signed-in state (facade, account, user), the login dialog
// with its retries and notices, the live connection of each sign-in, and logout.
class SignInState : public QObject
{
    Q_OBJECT
public:
    // Delay before a new login check after a connection error, and the period
    // of the unstable-connection notice.
    static constexpr double ACCOUNT_RETRY_DELAY = 5.0;
    // Delay before the login dialog after logout, and before a new check after
    // the dialog was cancelled.
    static constexpr double ACCOUNT_LOGOUT_DELAY = 1.0;
    // Period of the live connection's request for the streaming event devices.
    static constexpr double TELEMETRY_SESSION_PING_DURATION = 5.0;
    // How long a login check waits for the key store before the dialog opens anyway (a
    // stored sign-in that arrives later takes the dialog down again).
    static constexpr double KEY_STORE_WAIT = 0.3;

    enum class State { Starting, Wizard, Checking, Connecting, Dialog, SignedIn, SignedOut };
    Q_ENUM(State)

    // Every delay runs on the clock (the default clock when none is given).
    SignInState(TokenStore &tokens, SignInBackend &backend, QString websocket_uri,
                Clock *clock = nullptr, QObject *parent = nullptr);
    ~SignInState() override;

    State state() const { return m_state; }
    const std::optional<StoredToken> &token() const { return m_token; }
    SignInSession *session() const { return m_session.get(); }
    LiveSession *livestream() const { return m_live.get(); }
    QString user_uri() const { return m_user_uri; }
    bool signed_in() const { return m_state == State::SignedIn; }

    // Reads the stored token and signs in with it, or asks for credentials.
    void login_check();
    // The wizard covers the frame; the check waits until it is done.
    void show_wizard();
    // Results of the login dialog.
    void login_succeeded(const QString &token, const QString &token_type, const QString &created);
    void login_cancelled();
    void logout();

signals:
    void state_changed(brimla::SignInState::State state);
    // A notice for the user (a toast).
    void notice(const QString &text);
    // The login dialog should open.
    void login_dialog_requested();
    // The dialog opened while the key store was silent is not needed: a stored sign-in
    // arrived. It closes without counting as cancelled.
    void login_dialog_withdrawn();
    // The facade changed: a new one was built from a token, or it was dropped.
    void session_changed();
    // A login check succeeded: account, user and live connection are ready.
    void signed_in_changed();
    void logged_out();

private:
    void set_state(State state);
    void open_dialog();
    void connect_with(const StoredToken &token);
    void on_connected(quint64 generation);
    void on_failed(quint64 generation, const ServiceFailure &failure);
    void open_livestream();
    void close_livestream();
    void stop_unstable_notice();
    // Runs `action` after `delay` seconds (0: on the next turn of the loop), replacing
    // whatever was scheduled before.
    void schedule(double delay, std::function<void()> action);
    void cancel_pending();

    TokenStore &m_tokens;
    SignInBackend &m_backend;
    Clock *m_clock;
    QString m_websocket_uri;

    State m_state = State::Starting;
    // Bumped whenever an answer still on its way must be ignored.
    quint64 m_generation = 0;
    std::optional<StoredToken> m_token;
    std::unique_ptr<SignInSession> m_session;
    std::unique_ptr<LiveSession> m_live;
    QString m_user_uri;

    ClockTrigger m_pending; // the next check or dialog, when one is scheduled
    std::function<void()> m_pending_action;
    ClockTrigger m_unstable; // the unstable-connection notice
    ClockTrigger m_streaming_list;
};

} // namespace brimla
