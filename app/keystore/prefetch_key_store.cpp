/*
 * Reads keychain entries ahead and hands each answer to whoever asks for it. prefetch() puts an
 * Entry in m_entries and asks the store; read() takes the answer, queues on the entry while it is
 * still out, or goes to the store when there is no entry. write() drops the entry first. m_entries
 * holds the lasting owner of each entry, so removing it there also turns a late answer away.
 */
#include "app/keystore/prefetch_key_store.h"

#include <utility>

namespace brimla {

namespace {
QString entry_name(const QString &service, const QString &key)
{
    // The separator keeps "ab" + "c" apart from "a" + "bc".
    return service + QLatin1Char('\n') + key;
}
} // namespace

PrefetchKeyStore::PrefetchKeyStore(KeyStore &store) : m_store(store) {}

// Answers still out share this flag and test it before touching the object. Reads still waiting
// are dropped uncalled.
PrefetchKeyStore::~PrefetchKeyStore()
{
    *m_alive = false;
}

void PrefetchKeyStore::prefetch(const QString &service, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QString name = entry_name(service, key);
        if (m_entries.contains(name))
            continue;
        auto entry = std::make_shared<Entry>();
        m_entries.insert(name, entry);
        // Weak, so that a write that takes the entry out of the map also cancels this answer.
        const std::weak_ptr<Entry> weak = entry;
        const std::shared_ptr<bool> alive = m_alive;
        m_store.read(service, key, [this, alive, weak, name](bool found, const QString &value) {
            const std::shared_ptr<Entry> e = weak.lock();
            if (!*alive || !e)
                return; // written meanwhile (the answer may be older than the write) or gone
            if (e->waiting.isEmpty()) {
                e->answered = true;
                e->found = found;
                e->value = value;
                return;
            }
            // Read already: the answer goes to those reads, and the entry is used.
            m_entries.remove(name);
            // The entry left the map first, so a read made inside one of these callbacks goes to
            // the store.
            const QList<ReadCallback> waiting = std::exchange(e->waiting, {});
            for (const ReadCallback &done : waiting)
                if (done)
                    done(found, value);
        });
    }
}

void PrefetchKeyStore::read(const QString &service, const QString &key, ReadCallback done)
{
    const QString name = entry_name(service, key);
    const std::shared_ptr<Entry> entry = m_entries.value(name);
    if (!entry) {
        m_store.read(service, key, std::move(done));
        return;
    }
    // Several reads may queue here; the one answer serves them all.
    if (!entry->answered) {
        entry->waiting.append(std::move(done));
        return;
    }
    m_entries.remove(name);
    if (done)
        done(entry->found, entry->value);
}

void PrefetchKeyStore::write(const QString &service, const QString &key, const QString &value,
                             WriteCallback done)
{
    const QString name = entry_name(service, key);
    if (const std::shared_ptr<Entry> entry = m_entries.take(name)) {
        // Reads that waited for the old value get what the store answers after this write.
        const QList<ReadCallback> waiting = std::exchange(entry->waiting, {});
        m_store.write(service, key, value, std::move(done));
        for (const ReadCallback &callback : waiting)
            m_store.read(service, key, callback);
        return;
    }
    m_store.write(service, key, value, std::move(done));
}

} // namespace brimla
