/*
 * Runs the sign-in as a state machine. login_check loads the stored token, connect_with builds a
 * session from it and loads the account, and the answer ends in on_connected, which opens the live
 * connection, or in on_failed, which leads to the dialog or to a new check. Answers from the store
 * and the session carry the generation they were started in and are dropped once it is outdated. A
 * single timer holds the next step, so at most one is scheduled.
 */
#include "app/signin/sign_in_state.h"

#include "core/util/logger.h"

#include <QPointer>

#include <exception>

namespace brimla {

bool is_token_refusal(const ServiceFailure &failure)
{
    // The kind must match as well as the status. A "failure" with 403 is a refusal and ends in the
    // dialog; a "failure" with 503, or an "error", is retried with the stored token.
    return failure.kind == QLatin1String("failure") && (failure.status == 401 || failure.status == 403);
}

SignInState::SignInState(TokenStore &tokens, SignInBackend &backend, QString websocket_uri,
                         Clock *clock, QObject *parent)
    : QObject(parent),
      m_tokens(tokens),
      m_backend(backend),
      m_clock(clock ? clock : Clock::default_clock()),
      m_websocket_uri(std::move(websocket_uri)),
      m_pending(0.0, false, this, m_clock),
      m_unstable(ACCOUNT_RETRY_DELAY, true, this, m_clock),
      m_streaming_list(TELEMETRY_SESSION_PING_DURATION, true, this, m_clock)
{
    connect(&m_pending, &ClockTrigger::triggered, this, [this] {
        // The action may schedule the next one.
        auto action = std::move(m_pending_action);
        // Emptied before the action runs; clearing it afterwards would wipe out a step that the
        // action has just scheduled.
        m_pending_action = nullptr;
        if (action)
            action();
    });
    connect(&m_unstable, &ClockTrigger::triggered, this,
            [this] { emit notice(QStringLiteral("Unstable connection, trying to connect...")); });
    connect(&m_streaming_list, &ClockTrigger::triggered, this, [this] {
        if (m_live)
            m_live->list_telemetry_sessions();
    });
}

void SignInState::schedule(double delay, std::function<void()> action)
{
    m_pending_action = std::move(action);
    m_pending.set_interval(delay);
    m_pending.start();
}

void SignInState::cancel_pending()
{
    m_pending.cancel();
    m_pending_action = nullptr;
}

SignInState::~SignInState()
{
    ++m_generation;
    close_livestream();
}

void SignInState::set_state(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit state_changed(state);
}

void SignInState::show_wizard()
{
    // Outdates the answers of a running check, which could otherwise move the state away from the
    // wizard.
    ++m_generation;
    cancel_pending();
    set_state(State::Wizard);
}

void SignInState::login_check()
{
    cancel_pending();
    const quint64 generation = ++m_generation;
    set_state(State::Checking);
    const QPointer<SignInState> self(this);
    // The store may answer before load returns or long after. The flag is shared because a late
    // answer outlives this call. After an immediate answer the wait is not scheduled, since it
    // would replace a step that the answer itself may have set up.
    const auto answered = std::make_shared<bool>(false);
    m_tokens.load([this, self, generation, answered](std::optional<StoredToken> stored) {
        *answered = true;
        // The pointer is tested first, because m_generation belongs to an object that may be gone
        // by now.
        if (!self || generation != m_generation)
            return;
        // Opening the dialog does not change the generation, so a late token still counts. One
        // that arrives after 0.2 seconds cancels the wait and no dialog opens; one after 0.5
        // seconds withdraws the dialog opened at 0.3.
        if (stored) {
            cancel_pending();
            if (m_state == State::Dialog)
                emit login_dialog_withdrawn();
            connect_with(*stored);
        } else {
            open_dialog();
        }
    });
    // A key store that has not answered keeps nobody from signing in.
    if (!*answered)
        schedule(KEY_STORE_WAIT, [this] { open_dialog(); });
}

void SignInState::open_dialog()
{
    cancel_pending();
    if (m_state == State::Dialog)
        return; // one dialog at a time
    set_state(State::Dialog);
    emit login_dialog_requested();
}

void SignInState::connect_with(const StoredToken &token)
{
    // The state must be Connecting before the request starts, since answers in any other state are
    // ignored, even one given at once.
    set_state(State::Connecting);
    const quint64 generation = m_generation;
    m_token = token;
    m_user_uri.clear();
    m_session = m_backend.make_session(token);
    // Listeners get the new session here before its account is loaded.
    emit session_changed();

    // Started before the request, so that an immediate answer can cancel it; started afterwards,
    // the notice would go on repeating.
    m_unstable.start();

    m_session->init_connection([this, generation] { on_connected(generation); },
                               [this, generation](const ServiceFailure &failure) {
                                   on_failed(generation, failure);
                               });
}

void SignInState::stop_unstable_notice()
{
    m_unstable.cancel();
}

void SignInState::on_connected(quint64 generation)
{
    if (generation != m_generation || m_state != State::Connecting)
        return;
    stop_unstable_notice();
    m_user_uri = m_session ? m_session->user_uri() : QString();
    // The user URI and the live connection are set up before the state changes, so handlers of
    // state_changed can already use both.
    open_livestream();
    set_state(State::SignedIn);
    emit signed_in_changed();
}

void SignInState::on_failed(quint64 generation, const ServiceFailure &failure)
{
    if (generation != m_generation || m_state != State::Connecting)
        return;
    stop_unstable_notice();
    if (is_token_refusal(failure)) {
        log_error("AppMainFrame: Login failed: {}", failure.result);
        emit notice(QStringLiteral("Login failed, please check your credentials"));
        // The refused token is of no further use: forget it, and the facade built on it.
        ++m_generation;
        m_token.reset();
        m_tokens.clear({});
        // This runs inside a callback of the session, so the session is destroyed on the next turn
        // of the loop and not under its own feet. Until then the state stays Connecting, and the
        // raised generation shuts out a second answer.
        schedule(0.0, [this] {
            m_session.reset();
            emit session_changed();
            open_dialog();
        });
        return;
    }
    log_error("AppMainFrame: Failed to get account: {}: {}", failure.kind, failure.result);
    log_error("AppMainFrame: Connection error, retrying...");
    emit notice(QStringLiteral("Connection error, retrying to connect"));
    set_state(State::Checking);
    // The retry goes through the store again instead of reusing the token in memory, and the old
    // session stays until connect_with replaces it.
    schedule(ACCOUNT_RETRY_DELAY, [this] { login_check(); });
}

void SignInState::open_livestream()
{
    close_livestream();
    if (!m_token)
        return;
    m_live = m_backend.make_livestream(*m_token);
    // The handlers are set before open, so that trouble while opening is reported too.
    m_live->on_connection_close = [] { log_warning("AppMainFrame: Livestream connection closed"); };
    m_live->on_connection_error = [](const QString &error) {
        log_warning("AppMainFrame: Livestream connection error {}", error);
    };
    m_live->on_reconnect_warning = [this](const QString &message) { emit notice(message); };
    m_live->open(m_websocket_uri);
    m_streaming_list.start();
}

void SignInState::close_livestream()
{
    m_streaming_list.cancel();
    if (!m_live)
        return;
    // The destructor comes through here as well, where an escaping exception would end the
    // program. A failed close must not keep the session from being dropped either.
    try {
        m_live->close();
    } catch (const std::exception &e) {
        log_error("AppMainFrame: error closing livestream: {}", e.what());
    } catch (...) {
        log_error("AppMainFrame: error closing livestream: {}", "unknown error");
    }
    // Cleared after the close, which may still report through them, and before the reset, so that
    // nothing sent during destruction reaches this object.
    m_live->on_connection_close = nullptr;
    m_live->on_connection_error = nullptr;
    m_live->on_reconnect_warning = nullptr;
    m_live.reset();
}

void SignInState::login_succeeded(const QString &token, const QString &token_type,
                                  const QString &created)
{
    cancel_pending();
    const quint64 generation = ++m_generation;
    set_state(State::Checking);
    const QPointer<SignInState> self(this);
    // The new token is not used directly: it goes to the store, and login_check reads it back, so
    // a fresh sign-in takes the same path as a stored one.
    m_tokens.save(token, token_type, created, [this, self, generation](bool ok) {
        if (!self || generation != m_generation)
            return;
        if (!ok)
            log_warning("AppMainFrame: The sign-in could not be stored in the key store");
        login_check();
    });
}

void SignInState::login_cancelled()
{
    // A stored token still on its way is dropped, so nothing connects during the one-second pause
    // before the new check.
    ++m_generation;
    set_state(State::Checking);
    schedule(ACCOUNT_LOGOUT_DELAY, [this] { login_check(); });
}

void SignInState::logout()
{
    ++m_generation;
    cancel_pending();
    stop_unstable_notice();
    m_tokens.clear({});
    m_token.reset();
    m_user_uri.clear();
    m_session.reset();
    // session() is already null here while the live connection still exists, so listeners can let
    // go of the facade before the connection closes.
    emit session_changed();
    close_livestream();
    set_state(State::SignedOut);
    emit logged_out();
    emit notice(QStringLiteral("Log out"));
    // The dialog opens without another look at the store, which was cleared above. A login_check
    // within that second cancels it.
    schedule(ACCOUNT_LOGOUT_DELAY, [this] { open_dialog(); });
}

} // namespace brimla
