#pragma once

#include "app/signin/token_store.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_records.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace brimla {

class BrimlaLivestream;

// A failed service request as the sign-in sees it: the kind ("failure": the
// service answered with an error status; "error": no answer), the HTTP status
// (0 without an answer), and the failure's result and request data.
struct ServiceFailure
{
    QString kind;
    int status = 0;
    QVariant result;
    QVariant data;
};

// Only a refusal of the token counts as a failed sign-in: 401 or 403 from the
// account or user read. Anything else (5xx, 429, other statuses, no answer) is
// a connection problem.
bool is_token_refusal(const ServiceFailure &failure);

// The facade of one sign-in, built from its token: loads the account and then
// the account's user.
class SignInSession
{
public:
    virtual ~SignInSession() = default;
    virtual void init_connection(std::function<void()> success,
                                 std::function<void(const ServiceFailure &)> failure) = 0;
    // The signed-in user's URI, once init_connection has succeeded.
    virtual QString user_uri() const = 0;
    // The facade built from the token, and the account once loaded.
    virtual std::shared_ptr<BrimlaAPI> facade() const = 0;
    virtual BrimlaAccount account() const = 0;
};

// The live-telemetry connection of one sign-in.
class LiveSession
{
public:
    virtual ~LiveSession() = default;
    // Opens the connection with the sign-in token's handshake headers.
    virtual void open(const QString &websocket_uri) = 0;
    // Ends the connection for good; may throw.
    virtual void close() = 0;
    virtual void list_telemetry_sessions() = 0;
    // The client itself, for the screens; nothing when there is none.
    virtual BrimlaLivestream *livestream() const = 0;

    std::function<void()> on_connection_close;
    std::function<void(const QString &error)> on_connection_error;
    // The connection dropped while the dashboard shows: a notice for the user.
    std::function<void(const QString &message)> on_reconnect_warning;
};

// Builds the per-sign-in collaborators: one facade and one live connection per
// successful login check.
class SignInBackend
{
public:
    virtual ~SignInBackend() = default;
    virtual std::unique_ptr<SignInSession> make_session(const StoredToken &token) = 0;
    virtual std::unique_ptr<LiveSession> make_livestream(const StoredToken &token) = 0;
};

} // namespace brimla
