/*
 * Ties the sign-in interfaces to the service client. The backend makes an account session or a
 * live session from a stored token, and each converts the token in its constructor. Signals and
 * answers can outlast the session they belong to, so the account session guards its callbacks with
 * a shared flag, and the live session disconnects its client before letting it go.
 */
#include "app/signin/service_sign_in_backend.h"

#include "core/util/logger.h"

namespace brimla {

BrimlaToken to_brimla_token(const StoredToken &token)
{
    BrimlaToken t;
    t.token = token.token;
    t.token_type = token.token_type;
    t.created = token.created;
    return t;
}

QString failure_result_text(const QVariant &result)
{
    // The exact type is required: a result that could merely be converted to a transport error is
    // logged as what it is.
    if (result.canConvert<BrimlaTransportError>() && result.userType() == qMetaTypeId<BrimlaTransportError>())
        return result.value<BrimlaTransportError>().message;
    return to_log_text(result);
}

namespace {
// The failure's data field stays unset, so of the request data only the status is passed on.
ServiceFailure to_failure(const QString &kind, const QVariant &result, const BrimlaRequestData &data)
{
    ServiceFailure f;
    f.kind = kind;
    f.status = data.status;
    f.result = failure_result_text(result);
    return f;
}
} // namespace

ServiceSignInSession::ServiceSignInSession(const StoredToken &token)
    : m_facade(std::make_shared<BrimlaAPI>(to_brimla_token(token)))
{
}

ServiceSignInSession::~ServiceSignInSession()
{
    *m_alive = false;
}

void ServiceSignInSession::init_connection(std::function<void()> success,
                                           std::function<void(const ServiceFailure &)> failure)
{
    // The callbacks hold the flag weakly. Once the session is destroyed, lock() gives null and
    // they return before using its members through a dangling pointer.
    const std::weak_ptr<bool> alive = m_alive;
    m_facade->init_connection(
        [this, alive, success](const BrimlaAccount &account, const BrimlaUser &user) {
            if (!alive.lock() || !*alive.lock())
                return;
            // Both records are stored before success runs, so user_uri() called from it already
            // reads the new account.
            m_account = account;
            m_user = user;
            if (success)
                success();
        },
        [alive, failure](const QString &kind, const QVariant &result, const BrimlaRequestData &data) {
            if (alive.lock() && *alive.lock() && failure)
                failure(to_failure(kind, result, data));
        });
}

ServiceLiveSession::ServiceLiveSession(const StoredToken &token)
    : m_token(to_brimla_token(token)), m_livestream(new BrimlaLivestream)
{
    // The session is no QObject, so the client serves as the context of its own connections, and
    // they last until the destructor cuts them. Each handler is looked up when the signal arrives,
    // because the owner assigns it after construction; an unset one is skipped.
    QObject::connect(m_livestream, &BrimlaLivestream::connection_close, m_livestream, [this] {
        if (on_connection_close)
            on_connection_close();
    });
    QObject::connect(m_livestream, &BrimlaLivestream::connection_error, m_livestream,
                     [this](const QString &error) {
                         if (on_connection_error)
                             on_connection_error(error);
                     });
    QObject::connect(m_livestream, &BrimlaLivestream::reconnect_warning, m_livestream,
                     [this](const QString &message) {
                         if (on_reconnect_warning)
                             on_reconnect_warning(message);
                     });
}

ServiceLiveSession::~ServiceLiveSession()
{
    if (m_livestream) {
        // Disconnecting comes first, so that signals sent while closing cannot call into a session
        // being destroyed. It cuts the connections that others made to the client's signals as
        // well.
        QObject::disconnect(m_livestream, nullptr, nullptr, nullptr);
        m_livestream->close_connection();
        // Screens may still hold the client until they hear of the logout.
        m_livestream->deleteLater();
    }
}

void ServiceLiveSession::open(const QString &websocket_uri)
{
    QMap<QString, QString> header;
    for (const auto &[name, value] : get_json_header_token(m_token))
        header.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    m_livestream->open_connection(websocket_uri, header);
}

void ServiceLiveSession::close()
{
    if (m_livestream)
        m_livestream->close_connection();
}

void ServiceLiveSession::list_telemetry_sessions()
{
    if (m_livestream)
        m_livestream->list_telemetry_sessions();
}

std::unique_ptr<SignInSession> ServiceSignInBackend::make_session(const StoredToken &token)
{
    return std::make_unique<ServiceSignInSession>(token);
}

std::unique_ptr<LiveSession> ServiceSignInBackend::make_livestream(const StoredToken &token)
{
    return std::make_unique<ServiceLiveSession>(token);
}

} // namespace brimla
