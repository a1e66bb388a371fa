#pragma once

#include "app/keystore/key_store.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace brimla {

// Passes everything on to another store, and reads chosen entries ahead of time: a platform
// keychain answers over IPC, so the sign-in entries asked for while the window is still being
// built are there when the first login check reads them. Each entry read ahead serves the first
// read of it only (later reads go to the store, as without it); a write of the entry drops it,
// so a read never sees a value older than a write made before it.
class PrefetchKeyStore : public KeyStore
{
public:
    explicit PrefetchKeyStore(KeyStore &store);
    ~PrefetchKeyStore() override;

    // Starts reading `keys` of `service` now.
    void prefetch(const QString &service, const QStringList &keys);

    void read(const QString &service, const QString &key, ReadCallback done) override;
    void write(const QString &service, const QString &key, const QString &value,
               WriteCallback done) override;

private:
    struct Entry
    {
        bool answered = false;
        bool found = false;
        QString value;
        // Reads that came before the answer.
        QList<ReadCallback> waiting;
    };

    KeyStore &m_store;
    // Service and key (joined by a newline) to the entry read ahead.
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    // False once destroyed: an answer that comes later finds nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brimla
