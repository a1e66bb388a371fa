#include "core/connection/brimla_connection.h"

namespace brimla {

BrimlaConnection::BrimlaConnection(const BrimlaToken &token, std::shared_ptr<BrimlaAPI> brimla,
                                   const BrimlaAccount &account, BrimlaLivestream *livestream, QObject *parent)
    : QObject(parent), m_token(token), m_brimla(std::move(brimla)), m_account(account), m_livestream(livestream)
{
}

} // namespace brimla
