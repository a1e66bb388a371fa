#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace brimla {

// A secure store of small secrets (the sign-in token), addressed by a service
// name and a key. Answers may arrive later on the main loop (a platform
// keychain works asynchronously) or at once (the in-memory store).
class KeyStore
{
public:
    using ReadCallback = std::function<void(bool found, const QString &value)>;
    using WriteCallback = std::function<void(bool ok)>;

    virtual ~KeyStore() = default;

    virtual void read(const QString &service, const QString &key, ReadCallback done) = 0;
    virtual void write(const QString &service, const QString &key, const QString &value,
                       WriteCallback done) = 0;
};

// Keeps the entries in memory for the life of the object: the store of tests
// and the session-only store where no platform keychain answers.
class MemoryKeyStore : public KeyStore
{
public:
    void read(const QString &service, const QString &key, ReadCallback done) override;
    void write(const QString &service, const QString &key, const QString &value,
               WriteCallback done) override;

    bool contains(const QString &service, const QString &key) const;
    QString value(const QString &service, const QString &key) const;
    int write_count() const { return m_write_count; }

private:
    QHash<QString, QString> m_entries;
    int m_write_count = 0;
};

} // namespace brimla
