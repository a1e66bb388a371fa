#include "app/keystore/keychain_key_store.h"

#include "core/util/logger.h"

#include <qt6keychain/keychain.h>

#ifdef BRIMLA_KEYCHAIN_OVER_DBUS
#include <QDBusConnection>
#include <QtConcurrent/QtConcurrentRun>
#endif

namespace brimla {

namespace {
// Errors meaning that there is no usable keychain on this machine at all.
bool is_missing_keychain(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
           || error == QKeychain::OtherError;
}
} // namespace

KeychainKeyStore::KeychainKeyStore(QObject *parent) : QObject(parent)
{
#ifdef BRIMLA_KEYCHAIN_OVER_DBUS
    // The keychain speaks to its service over the session bus. Connected on a worker now,
    // while the window is being built, the first read does not wait for the connection on
    // the GUI thread, nor (where no session bus address is set) for the bus library starting
    // a bus of its own, which begins with a copy of the whole process.
    m_bus_ahead = QtConcurrent::run([] { QDBusConnection::sessionBus(); });
#endif
}

KeychainKeyStore::~KeychainKeyStore()
{
    m_bus_ahead.waitForFinished();
}

void KeychainKeyStore::switch_to_session_store(int error, const QString &reason)
{
    if (m_session_only)
        return;
    m_session_only = true;
    log_warning("KeychainKeyStore: No keychain available ({} {}): the sign-in is kept for this "
                "session only",
                error, reason);
}

void KeychainKeyStore::read(const QString &service, const QString &key, ReadCallback done)
{
    if (m_session_only) {
        m_session_store.read(service, key, std::move(done));
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(service, this);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [this, job, service, key, done](QKeychain::Job *) {
        const auto error = job->error();
        if (error == QKeychain::NoError) {
            if (done)
                done(true, job->textData());
        } else if (is_missing_keychain(error)) {
            switch_to_session_store(int(error), job->errorString());
            m_session_store.read(service, key, done);
        } else {
            if (error != QKeychain::EntryNotFound)
                log_warning("KeychainKeyStore: Reading {} failed: {}", key, job->errorString());
            if (done)
                done(false, QString());
        }
    });
    job->start();
}

void KeychainKeyStore::write(const QString &service, const QString &key, const QString &value,
                             WriteCallback done)
{
    if (m_session_only) {
        m_session_store.write(service, key, value, std::move(done));
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(service, this);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this,
            [this, job, service, key, value, done](QKeychain::Job *) {
                const auto error = job->error();
                if (error == QKeychain::NoError) {
                    // Kept in memory too, so that a later switch to the session store
                    // still finds every entry of this session.
                    m_session_store.write(service, key, value, {});
                    if (done)
                        done(true);
                } else {
                    // A keychain that is missing or refuses the entry (access denied, locked):
                    // keep the sign-in for this session rather than lose it, never in a file.
                    if (!is_missing_keychain(error))
                        log_warning("KeychainKeyStore: Writing {} failed: {}", key, job->errorString());
                    switch_to_session_store(int(error), job->errorString());
                    m_session_store.write(service, key, value, done);
                }
            });
    job->start();
}

} // namespace brimla
