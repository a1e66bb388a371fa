#include "core/connection/brimla_connection.h"

#include <QTest>

using namespace brimla;

class TestBrimlaConnection : public QObject
{
    Q_OBJECT

private slots:
    void holds_what_it_was_given()
    {
        BrimlaToken token;
        token.token = QStringLiteral("abc");
        token.token_type = QStringLiteral("Bearer");
        token.created = 1714566615;
        auto api = std::make_shared<BrimlaAPI>(token);
        BrimlaAccount account;
        account.username = QStringLiteral("driver");
        account.user_uri = QStringLiteral("/api/v1/users/7");
        auto *livestream = new BrimlaLivestream();

        BrimlaConnection connection(token, api, account, livestream);
        QCOMPARE(connection.token().token, QStringLiteral("abc"));
        QCOMPARE(connection.brimla(), api.get());
        QCOMPARE(connection.brimla()->token.token, QStringLiteral("abc"));
        QCOMPARE(connection.account().username, QStringLiteral("driver"));
        QCOMPARE(connection.livestream(), livestream);

        // Widget rules read the record through its properties.
        QCOMPARE(connection.property("token").value<BrimlaToken>().token_type, QStringLiteral("Bearer"));
        QCOMPARE(connection.property("account").value<BrimlaAccount>().user_uri, QStringLiteral("/api/v1/users/7"));
        QCOMPARE(connection.property("livestream").value<BrimlaLivestream *>(), livestream);

        // The facade lives as long as a connection names it.
        std::weak_ptr<BrimlaAPI> weak = api;
        api.reset();
        QVERIFY(!weak.expired());

        delete livestream;
        QCOMPARE(connection.livestream(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestBrimlaConnection)
#include "tst_brimla_connection.moc"
