/*
 * Stores one sign-in as three separate texts in a key store and reads them back as one value. Both
 * directions are chains of callbacks: each read or write starts inside the callback of the one
 * before, and the caller's callback runs last. What the steps gather lives in shared state, and
 * from_entries() alone decides whether the texts make a token.
 */
#include "app/signin/token_store.h"

#include <memory>

namespace brimla {

TokenStore::TokenStore(KeyStore &store, QString service)
    : m_store(store), m_service(std::move(service))
{
}

std::optional<StoredToken> TokenStore::from_entries(const QString &token, const QString &token_type,
                                                    const QString &created)
{
    if (token.isEmpty() || token_type.isEmpty() || created.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Spaces around the number are dropped, so " 1700 " gives 1700, while "12.5" or a text of
    // spaces alone gives no token.
    const qint64 when = created.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return StoredToken{token, token_type, when};
}

void TokenStore::load(std::function<void(std::optional<StoredToken>)> done)
{
    // The three reads run one after the other; the answer comes after the last.
    struct Entries
    {
        QString token, token_type, created;
    };
    auto entries = std::make_shared<Entries>();
    // The callbacks capture the key store's address and a copy of the service name rather than
    // this object, so a chain under way needs the KeyStore to stay alive but not the TokenStore.
    KeyStore *store = &m_store;
    const QString service = m_service;
    store->read(service, TOKEN_KEY, [store, service, entries, done](bool, const QString &token) {
        entries->token = token;
        store->read(service, TOKEN_TYPE_KEY, [store, service, entries, done](bool, const QString &type) {
            entries->token_type = type;
            store->read(service, TOKEN_CREATED_KEY,
                         [entries, done](bool, const QString &created) {
                             entries->created = created;
                             if (done)
                                 done(from_entries(entries->token, entries->token_type,
                                                   entries->created));
                         });
        });
    });
}

void TokenStore::save(const QString &token, const QString &token_type, const QString &created,
                      std::function<void(bool ok)> done)
{
    // A failed write does not stop the chain: results of true, false and true still write all
    // three entries and reach the caller as false.
    auto all_ok = std::make_shared<bool>(true);
    KeyStore *store = &m_store;
    const QString service = m_service;
    store->write(service, TOKEN_KEY, token, [store, service, all_ok, token_type, created, done](bool ok1) {
        *all_ok = *all_ok && ok1;
        store->write(service, TOKEN_TYPE_KEY, token_type, [store, service, all_ok, created, done](bool ok2) {
            *all_ok = *all_ok && ok2;
            store->write(service, TOKEN_CREATED_KEY, created, [all_ok, done](bool ok3) {
                *all_ok = *all_ok && ok3;
                if (done)
                    done(*all_ok);
            });
        });
    });
}

void TokenStore::clear(std::function<void(bool ok)> done)
{
    // "0" reads as a number, so it is the empty token and type that make from_entries() return
    // nothing afterwards.
    save(QString(), QString(), QStringLiteral("0"), std::move(done));
}

} // namespace brimla
