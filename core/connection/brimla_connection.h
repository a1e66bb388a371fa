#pragma once

#include "core/live/brimla_livestream.h"
#include "core/net/service_token.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_login.h"
#include "service_client/brimla_records.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace brimla {

// The record of a signed-in connection that the main frame hands to every screen
// (as `brimla_connection`): the user's access token, the service facade built
// from it, the signed-in account and the live-telemetry connection. Set once by
// the constructor.
class BrimlaConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(brimla::BrimlaToken token READ token CONSTANT)
    Q_PROPERTY(brimla::BrimlaAccount account READ account CONSTANT)
    Q_PROPERTY(brimla::BrimlaLivestream *livestream READ livestream CONSTANT)

public:
    BrimlaConnection(const BrimlaToken &token, std::shared_ptr<BrimlaAPI> brimla, const BrimlaAccount &account,
                     BrimlaLivestream *livestream, QObject *parent = nullptr);

    const BrimlaToken &token() const { return m_token; }
    // The access token with the one origin it may go to: the REST origin of the
    // registered application (the connection profile's REST base URL). Lap data and any
    // other blocking read of the service take it from here, so the token never reaches
    // another host and always reaches the service. Read it on the main thread and hand
    // it to workers. Without a registered application the token has no origin and is
    // sent nowhere.
    ServiceToken service_token() const;
    // The facade; shared, so a connection never outlives the facade it names.
    BrimlaAPI *brimla() const { return m_brimla.get(); }
    const std::shared_ptr<BrimlaAPI> &brimla_ptr() const { return m_brimla; }
    const BrimlaAccount &account() const { return m_account; }
    // The live stream is owned by the main frame; nothing once it is gone.
    BrimlaLivestream *livestream() const { return m_livestream; }

private:
    const BrimlaToken m_token;
    const std::shared_ptr<BrimlaAPI> m_brimla;
    const BrimlaAccount m_account;
    const QPointer<BrimlaLivestream> m_livestream;
};

} // namespace brimla
