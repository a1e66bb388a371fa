/*
 * Exercises the key stores and the token store on top of them through their callbacks. An
 * in-memory store answers within the call, and a late store queues its read answers so a test can
 * place writes and further reads before they arrive. The prefetch tests compare both the values
 * delivered and the number of reads that reached the late store. The last test uses the machine's
 * own keychain or its session fallback, so it waits on the event loop. Each test builds its own
 * stores and shares no fields with the others.
 */
#include "app/keystore/keychain_key_store.h"
#include "app/keystore/prefetch_key_store.h"
#include "app/signin/token_store.h"
#include "core/util/logger.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;

namespace {
// A store that answers when told, as a keychain does over IPC: each read answers the value the
// entry had when it was asked (the keychain serves its requests in order), writes take at once.
class LateKeyStore : public KeyStore
{
public:
    void read(const QString &service, const QString &key, ReadCallback done) override
    {
        ++reads;
        const bool found = memory.contains(service, key);
        const QString value = memory.value(service, key);
        // The captures are copies, so a write made while this answer is queued leaves it holding
        // the old value, which is the case the prefetch tests need.
        pending.append([found, value, done] { done(found, value); });
    }
    void write(const QString &service, const QString &key, const QString &value, WriteCallback done) override
    {
        memory.write(service, key, value, std::move(done));
    }
    void answer()
    {
        // Each answer leaves the queue before it runs, so a callback that reads again can append
        // safely and gets its answer in this same call.
        while (!pending.isEmpty())
            pending.takeFirst()();
    }
    // Tests reach this directly to seed or change entries without passing through the store under
    // test or raising the read count.
    MemoryKeyStore memory;
    QList<std::function<void()>> pending;
    int reads = 0;
};
} // namespace

class TestKeyStore : public QObject
{
    Q_OBJECT
private slots:
    void token_entries_round_trip()
    {
        MemoryKeyStore store;
        TokenStore tokens(store, "velquist.BrimlaApp");
        std::optional<StoredToken> loaded;
        bool answered = false;
        // An empty result and a callback that never ran both leave loaded empty; the flag tells
        // them apart.
        tokens.load([&](std::optional<StoredToken> t) { answered = true; loaded = t; });
        QVERIFY(answered);
        QVERIFY(!loaded);

        tokens.save("abc", "Bearer", "1700000000", {});
        QCOMPARE(store.value("velquist.BrimlaApp", "token"), QStringLiteral("abc"));
        tokens.load([&](std::optional<StoredToken> t) { loaded = t; });
        QVERIFY(loaded);
        QCOMPARE(loaded->token, QStringLiteral("abc"));
        QCOMPARE(loaded->token_type, QStringLiteral("Bearer"));
        QCOMPARE(loaded->created, qint64(1700000000));

        tokens.clear({});
        QCOMPARE(store.value("velquist.BrimlaApp", "token_created"), QStringLiteral("0"));
        // loaded still holds the token from the load before, so the check below passes only if
        // this callback runs and empties it.
        tokens.load([&](std::optional<StoredToken> t) { loaded = t; });
        QVERIFY(!loaded);
    }

    // Steps: "answer" (the store answers what was asked), "read" (the value read is noted once
    // answered), "write <value>", "outside <value>" (the entry changes behind this process's back).
    void prefetch_serves_the_first_read_and_never_a_stale_value_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("values_read");
        // Includes the read made by the prefetch itself, so 1 means that no later read reached the
        // store.
        QTest::addColumn<int>("store_reads");
        QTest::newRow("answered before the read") << QStringList{"answer", "read"} << QStringList{"old"} << 1;
        QTest::newRow("read before the answer") << QStringList{"read", "answer"} << QStringList{"old"} << 1;
        // The prefetch is read 1 and its "old" goes to the first reader. The second reader causes
        // read 2, which sees "new".
        QTest::newRow("a later read asks the store")
            << QStringList{"answer", "read", "outside new", "read", "answer"} << QStringList{"old", "new"} << 2;
        QTest::newRow("written after the answer")
            << QStringList{"answer", "write new", "read", "answer"} << QStringList{"new"} << 2;
        // The prefetch was asked before the write, so its answer still carries "old". It must be
        // dropped on arrival, and the later read asks again.
        QTest::newRow("written before the answer")
            << QStringList{"write new", "answer", "read", "answer"} << QStringList{"new"} << 2;
        // The waiting reader must be called once, with "new", although the first answer to arrive
        // is "old".
        QTest::newRow("read waiting, then written")
            << QStringList{"read", "write new", "answer"} << QStringList{"new"} << 2;
    }
    void prefetch_serves_the_first_read_and_never_a_stale_value()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, values_read);
        QFETCH(int, store_reads);
        const QString service = QStringLiteral("velquist.BrimlaApp");
        LateKeyStore late;
        late.memory.write(service, "token", "old", {});
        late.memory.write(service, "token_type", "Bearer", {});
        PrefetchKeyStore store(late);
        // Asked after the seeding, so the queued answer is "old". The type entry is left out on
        // purpose for the check after the steps.
        store.prefetch(service, {"token"});
        QStringList read;
        for (const QString &step : steps) {
            // Everything after the first space: "write new" gives "new", while "answer" gives an
            // empty string that goes unused.
            const QString arg = step.section(' ', 1);
            if (step == "answer")
                late.answer();
            else if (step == "read")
                store.read(service, "token", [&read](bool, const QString &v) { read << v; });
            else if (step.startsWith("write "))
                store.write(service, "token", arg, {});
            else if (step.startsWith("outside "))
                late.memory.write(service, "token", arg, {});
        }
        QCOMPARE(read, values_read);
        // Compared before the type entry is read, since that read raises the count too.
        QCOMPARE(late.reads, store_reads);
        // Entries not read ahead go to the store as they are.
        bool answered = false;
        store.read(service, "token_type", [&](bool found, const QString &v) {
            answered = found && v == "Bearer";
        });
        QVERIFY(!answered);
        late.answer();
        QVERIFY(answered);
    }

    // The sign-in entries through the token store: read once, ahead, and in order after.
    void token_store_reads_prefetched_entries()
    {
        const QString service = QStringLiteral("velquist.BrimlaApp");
        LateKeyStore late;
        // Saved straight into the memory store, so the entries exist before the prefetch asks for
        // them.
        TokenStore(late.memory, service).save("abc", "Bearer", "1700000000", {});
        PrefetchKeyStore store(late);
        store.prefetch(service, {"token", "token_type", "token_created"});
        QCOMPARE(late.reads, 3);
        late.answer();
        std::optional<StoredToken> loaded;
        TokenStore(store, service).load([&](std::optional<StoredToken> t) { loaded = t; });
        QVERIFY(loaded); // at once: nothing asked of the store again
        QCOMPARE(loaded->token, QStringLiteral("abc"));
        QCOMPARE(late.reads, 3);
    }

    // Whatever keychain this machine has (or none), a written entry reads back
    // in the same session and the secret never lands in a file.
    void keychain_or_session_store()
    {
        QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(".local/share").toUtf8());
        Logger::clear_history();

        KeychainKeyStore store;
        const QString service = QStringLiteral("velquist.BrimlaAppTest");
        // The time makes the value differ between runs, so an entry left by an earlier run cannot
        // satisfy the comparison.
        const QString secret = QStringLiteral("secret-%1").arg(QDateTime::currentMSecsSinceEpoch());
        bool written = false, write_ok = false;
        store.write(service, "token", secret, [&](bool ok) { written = true; write_ok = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(written, 30000);
        QVERIFY(write_ok);

        bool read = false, found = false;
        QString value;
        store.read(service, "token", [&](bool f, const QString &v) { read = true; found = f; value = v; });
        QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
        QVERIFY(found);
        QCOMPARE(value, secret);

        // Without the hidden flag the search would pass over .config and .local, where the
        // variables above send settings and data.
        QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(secret.toUtf8()), qPrintable(f.fileName()));
        }
        QVERIFY(!Logger::history_text().contains(secret));
        // Leave a real keychain as it was.
        if (!store.session_only()) {
            bool cleared = false;
            store.write(service, "token", "", [&](bool) { cleared = true; });
            // The callback writes to a local of this block, so the block must not end before it
            // has run.
            QTRY_VERIFY_WITH_TIMEOUT(cleared, 30000);
        }
    }
};

QTEST_GUILESS_MAIN(TestKeyStore)
#include "tst_key_store.moc"
