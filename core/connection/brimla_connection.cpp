/*
 * Stores what a sign-in produced and pairs its access token with the service address on request.
 */
#include "core/connection/brimla_connection.h"

#include "service_client/brimla_request.h"

#include <QUrl>

namespace brimla {

BrimlaConnection::BrimlaConnection(const BrimlaToken &token, std::shared_ptr<BrimlaAPI> brimla,
                                   const BrimlaAccount &account, BrimlaLivestream *livestream, QObject *parent)
    : QObject(parent), m_token(token), m_brimla(std::move(brimla)), m_account(account), m_livestream(livestream)
{
}

ServiceToken BrimlaConnection::service_token() const
{
    // Looked up on each call, so the result follows the application registered at that moment.
    const BrimlaApplication *app = brimla_app();
    return ServiceToken(m_token.token, app ? QUrl(app->brimla_url) : QUrl());
}

} // namespace brimla
