#pragma once

#include "app/keystore/key_store.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

namespace brimla {

// The platform's secure key store through QtKeychain (Secret Service or KWallet
// on Linux, the Keychain on Apple systems, the Credential Vault on Windows).
// Where no keychain answers (a headless box without a keychain daemon answers
// "no backend" or error 7, "Unknown error"), every entry lives in memory for
// this session only: nothing is ever written to a plain file.
class KeychainKeyStore : public QObject, public KeyStore
{
    Q_OBJECT
public:
    explicit KeychainKeyStore(QObject *parent = nullptr);
    ~KeychainKeyStore() override;

    void read(const QString &service, const QString &key, ReadCallback done) override;
    void write(const QString &service, const QString &key, const QString &value,
               WriteCallback done) override;

    // True once the keychain was found missing; the session store serves from then on.
    bool session_only() const { return m_session_only; }

private:
    void switch_to_session_store(int error, const QString &reason);

    MemoryKeyStore m_session_store;
    bool m_session_only = false;
    // The session bus connected ahead (where the keychain speaks over it).
    QFuture<void> m_bus_ahead;
};

} // namespace brimla
