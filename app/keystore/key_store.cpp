/*
 * Keeps the entries of all services in one hash and calls the callbacks before read or write
 * returns, so callers must expect the answer inside their own call.
 */
#include "app/keystore/key_store.h"

namespace brimla {

namespace {
QString entry_name(const QString &service, const QString &key)
{
    // The line break keeps "ab" with "c" apart from "a" with "bc", provided names contain none.
    return service + QLatin1Char('\n') + key;
}
} // namespace

void MemoryKeyStore::read(const QString &service, const QString &key, ReadCallback done)
{
    const auto it = m_entries.constFind(entry_name(service, key));
    if (done)
        done(it != m_entries.cend(), it != m_entries.cend() ? *it : QString());
}

void MemoryKeyStore::write(const QString &service, const QString &key, const QString &value,
                           WriteCallback done)
{
    m_entries.insert(entry_name(service, key), value);
    ++m_write_count;
    if (done)
        done(true);
}

bool MemoryKeyStore::contains(const QString &service, const QString &key) const
{
    return m_entries.contains(entry_name(service, key));
}

QString MemoryKeyStore::value(const QString &service, const QString &key) const
{
    return m_entries.value(entry_name(service, key));
}

} // namespace brimla
