#include "app/keystore/keychain_key_store.h"
#include "app/signin/token_store.h"
#include "core/util/logger.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;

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
        tokens.load([&](std::optional<StoredToken> t) { loaded = t; });
        QVERIFY(!loaded);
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
            QTRY_VERIFY_WITH_TIMEOUT(cleared, 30000);
        }
    }
};

QTEST_GUILESS_MAIN(TestKeyStore)
#include "tst_key_store.moc"
