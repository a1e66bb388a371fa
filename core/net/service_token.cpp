/*
 * Ties a token to one origin and answers whether a request to a given address may carry it.
 */
#include "core/net/service_token.h"

#include "core/net/synchronous_url_request.h"

namespace brimla {

ServiceToken::ServiceToken(QString token, const QUrl &origin) : m_token(std::move(token))
{
    // Any path, query or user info is left behind.
    if (origin.isValid() && !origin.host().isEmpty()) {
        m_origin.setScheme(origin.scheme().toLower());
        m_origin.setHost(origin.host());
        m_origin.setPort(origin.port());
    }
}

bool ServiceToken::may_send_to(const QUrl &url) const
{
    return has_origin() && url.isValid() && same_origin(url, m_origin);
}

} // namespace brimla
