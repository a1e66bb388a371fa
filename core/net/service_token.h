#pragma once

#include <QString>
#include <QUrl>

namespace brimla {

// A user's access token together with the one origin (scheme, host and port) it may be
// sent to: the REST origin of the connection profile the token was issued for. Requests
// to any other origin go without it. A token without an origin goes nowhere; the
// signed-in connection hands out the right pair (BrimlaConnection::service_token).
class ServiceToken
{
public:
    ServiceToken() = default;
    ServiceToken(QString token, const QUrl &origin);

    const QString &token() const { return m_token; }
    // Scheme, host and port only.
    const QUrl &origin() const { return m_origin; }
    bool has_origin() const { return m_origin.isValid() && !m_origin.host().isEmpty(); }

    // Whether the token may go with a request to this address: same scheme, host and
    // port (default ports filled in) as the origin.
    bool may_send_to(const QUrl &url) const;

private:
    QString m_token;
    QUrl m_origin;
};

} // namespace brimla
