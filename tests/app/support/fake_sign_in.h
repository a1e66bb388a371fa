/*
 * Stands in for the key store, the session and the live feed behind a sign-in, so that the test
 * picks the moment and the outcome of an answer. FakeBackend makes the two per-sign-in objects and
 * keeps a handle on what it made: a plain pointer to the latest session and a shared record for
 * each live feed. A load stays open until the test calls the success or failure callback that
 * init_connection() stored in the session.
 */
#pragma once

// Scripted per-sign-in collaborators: the test answers each account load by hand.
#include "app/signin/sign_in_backend.h"

#include <QList>

#include <memory>
#include <stdexcept>

namespace brimla::testing {

// Writes a stored sign-in (token, type, creation time) under the service's keys.
inline void put_token(KeyStore &store, const QString &service, const QString &token, const QString &type,
                      const QString &created)
{
    store.write(service, "token", token, {});
    store.write(service, "token_type", type, {});
    store.write(service, "token_created", created, {});
}

// A key store that answers reads only when the test says so (a keychain daemon that is
// slow to start), from the entries it holds; writes go straight to the entries.
struct SilentKeyStore : KeyStore
{
    MemoryKeyStore entries;
    QList<std::function<void()>> waiting;
    int reads = 0;
    void read(const QString &service, const QString &key, ReadCallback done) override
    {
        ++reads;
        // The entries are looked up when the test answers, not here, so a value written in between
        // is what the reader gets.
        waiting << [this, service, key, done] { entries.read(service, key, done); };
    }
    void write(const QString &service, const QString &key, const QString &value, WriteCallback done) override
    {
        entries.write(service, key, value, std::move(done));
    }
    // Answers every read, also those the answers lead to.
    void answer()
    {
        // Each read leaves the queue before it runs, so a callback may queue another one and the
        // loop picks that up too.
        while (!waiting.isEmpty())
            waiting.takeFirst()();
    }
};

struct FakeSession : SignInSession
{
    explicit FakeSession(StoredToken t) : token(std::move(t)) {}
    void init_connection(std::function<void()> s, std::function<void(const ServiceFailure &)> f) override
    {
        ++init_calls;
        // A second call replaces the callbacks of the first, which can then no longer be answered.
        success = std::move(s);
        failure = std::move(f);
    }
    QString user_uri() const override { return QStringLiteral("http://127.0.0.1/api/v1/users/7"); }
    std::shared_ptr<BrimlaAPI> facade() const override
    {
        // Built once from the token held at that time; later calls return the same object.
        if (!m_facade) {
            BrimlaToken t;
            t.token = token.token;
            t.token_type = token.token_type;
            t.created = token.created;
            m_facade = std::make_shared<BrimlaAPI>(t);
        }
        return m_facade;
    }
    mutable std::shared_ptr<BrimlaAPI> m_facade;
    BrimlaAccount account() const override
    {
        BrimlaAccount a;
        a.user_uri = user_uri();
        return a;
    }
    StoredToken token;
    int init_calls = 0;
    std::function<void()> success;
    std::function<void(const ServiceFailure &)> failure;
};

// Shared between the backend and the live session, so closes and alive can still be read after the
// session is destroyed.
struct LiveRecord
{
    QString token;
    QString opened_at;
    int lists = 0;
    int closes = 0;
    bool alive = true;
};

struct FakeLive : LiveSession
{
    FakeLive(std::shared_ptr<LiveRecord> r, bool throw_on_close) : record(std::move(r)), throws(throw_on_close) {}
    ~FakeLive() override { record->alive = false; }
    void open(const QString &uri) override { record->opened_at = uri; }
    void close() override
    {
        // Counted before the throw, so a close that fails still shows up.
        ++record->closes;
        if (throws)
            throw std::runtime_error("socket still connecting");
    }
    void list_telemetry_sessions() override { ++record->lists; }
    BrimlaLivestream *livestream() const override { return nullptr; }
    std::shared_ptr<LiveRecord> record;
    bool throws;
};

struct FakeBackend : SignInBackend
{
    std::unique_ptr<SignInSession> make_session(const StoredToken &token) override
    {
        auto s = std::make_unique<FakeSession>(token);
        // Not owned: the pointer dangles once the caller drops the returned session.
        last_session = s.get();
        ++sessions;
        return s;
    }
    std::unique_ptr<LiveSession> make_livestream(const StoredToken &token) override
    {
        auto r = std::make_shared<LiveRecord>();
        r->token = token.token;
        lives.append(r);
        return std::make_unique<FakeLive>(r, throw_on_close);
    }
    FakeSession *last_session = nullptr;
    int sessions = 0;
    QList<std::shared_ptr<LiveRecord>> lives;
    // Copied into each live session as it is made; a later change leaves existing ones alone.
    bool throw_on_close = false;
};

} // namespace brimla::testing
