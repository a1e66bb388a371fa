/*
 * Keeps a shared facade alive for its holders and forwards error texts from it.
 */
#include "core/connection/brimla_service.h"

namespace brimla {

BrimlaService::BrimlaService(std::shared_ptr<BrimlaAPI> api, QObject *parent)
    : QObject(parent), m_api(std::move(api))
{
}

QString BrimlaService::extract_api_error(const QVariant &result)
{
    return BrimlaAPI::extract_api_error(result);
}

} // namespace brimla
