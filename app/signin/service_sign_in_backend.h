#pragma once

#include "app/signin/sign_in_backend.h"
#include "core/live/brimla_livestream.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_builders.h"

#include <QPointer>

#include <memory>

namespace brimla {

BrimlaToken to_brimla_token(const StoredToken &token);
// One line for the log: the failure's result without the request's data.
QString failure_result_text(const QVariant &result);

// The facade of one sign-in on the service: loads the account, then its user.
class ServiceSignInSession : public SignInSession
{
public:
    explicit ServiceSignInSession(const StoredToken &token);
    ~ServiceSignInSession() override;

    void init_connection(std::function<void()> success,
                         std::function<void(const ServiceFailure &)> failure) override;
    QString user_uri() const override { return m_account.user_uri; }
    std::shared_ptr<BrimlaAPI> facade() const override { return m_facade; }
    BrimlaAccount account() const override { return m_account; }
    const BrimlaUser &user() const { return m_user; }

private:
    std::shared_ptr<BrimlaAPI> m_facade;
    BrimlaAccount m_account;
    BrimlaUser m_user;
    // Answers that arrive after this session is gone find the flag cleared.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The live-telemetry connection of one sign-in, opened with the token's headers.
class ServiceLiveSession : public LiveSession
{
public:
    explicit ServiceLiveSession(const StoredToken &token);
    ~ServiceLiveSession() override;

    void open(const QString &websocket_uri) override;
    void close() override;
    void list_telemetry_sessions() override;

    BrimlaLivestream *livestream() const override { return m_livestream; }

private:
    BrimlaToken m_token;
    QPointer<BrimlaLivestream> m_livestream;
};

class ServiceSignInBackend : public SignInBackend
{
public:
    std::unique_ptr<SignInSession> make_session(const StoredToken &token) override;
    std::unique_ptr<LiveSession> make_livestream(const StoredToken &token) override;
};

} // namespace brimla
