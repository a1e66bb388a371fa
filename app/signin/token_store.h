#pragma once

#include "app/keystore/key_store.h"

#include <QString>

#include <functional>
#include <optional>

namespace brimla {

// The sign-in entries of the secure key store, as stored: texts.
struct StoredToken
{
    QString token;
    QString token_type;
    qint64 created = 0;
};

// The three sign-in entries ("token", "token_type", "token_created") under the
// application's key-store service name.
class TokenStore
{
public:
    static constexpr const char *TOKEN_KEY = "token";
    static constexpr const char *TOKEN_TYPE_KEY = "token_type";
    static constexpr const char *TOKEN_CREATED_KEY = "token_created";

    TokenStore(KeyStore &store, QString service);

    const QString &service() const { return m_service; }

    // A stored token exists only when all three entries are non-empty and the
    // creation time reads as a whole number.
    static std::optional<StoredToken> from_entries(const QString &token, const QString &token_type,
                                                   const QString &created);

    void load(std::function<void(std::optional<StoredToken>)> done);
    void save(const QString &token, const QString &token_type, const QString &created,
              std::function<void(bool ok)> done);
    // Writes the signed-out entries: "", "" and "0".
    void clear(std::function<void(bool ok)> done);

private:
    KeyStore &m_store;
    QString m_service;
};

} // namespace brimla
