// The BrimlaAPI facade: loading account and user, the resource groups and the error text.
#include "service_client/brimla_api.h"
#include "tests/service_client/common/raw_http_server.h"
#include "tools/dev_service/dev_service.h"

#include <QTest>

using namespace brimla;
using brimla::dev::DevService;

namespace {

// Passed to register_brimla_application() by each test here that sends a request, because
// cleanup() drops the registration after every test.
const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The reason phrase depends on the status alone: 200 gives "OK", anything else, such as 422, gives
// "Error".
QByteArray json_answer(int status, const QByteArray &body)
{
    return RawHttpServer::answer(status, status == 200 ? "OK" : "Error", "Content-Type: application/json\r\n", body);
}

// init_connection_user_failure_keeps_account() replaces the text USER_URI with an address on its
// raw server, so that the user request lands there. answers_after_the_facade_is_gone_are_dropped()
// sends the text as it is, since no user request may follow there.
const QByteArray ACCOUNT = R"({"account": {"id": 9, "username": "racer", "email": "r@x", "account_type": "pro", "features": "{}",
    "devices_uri": "d", "exports_uri": "x", "streams_uri": "s", "user_uri": "USER_URI", "events_uri": "e"}})";

// Successes and failures are counted separately, so a test can show that one callback ran and the
// other did not. The callbacks keep a pointer to this object, so it has to stay where it is until
// they have run.
struct Connection
{
    int successes = 0;
    int failures = 0;
    QString kind;
    QVariant result;
    // Copied from the request data on failure; it stays 0 while no failure has been reported.
    int status = 0;
    // Both names joined by a slash, such as "tester/tester", so one comparison covers the account
    // and the user.
    QString username;

    // Starts the facade's connection, recording what its callbacks report.
    void start(BrimlaAPI &api)
    {
        api.init_connection(
            [this](const BrimlaAccount &account, const BrimlaUser &user) {
                ++successes;
                username = account.username + '/' + user.username;
            },
            [this](const QString &failure_kind, const QVariant &failure_result, const BrimlaRequestData &data) {
                ++failures;
                kind = failure_kind;
                result = failure_result;
                status = data.status;
            });
    }
};

} // namespace

class TestApi : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void init_connection_loads_account_then_user();
    void init_connection_refused_token();
    void init_connection_refused_connection();
    void init_connection_null_account();
    void init_connection_user_failure_keeps_account();
    void answers_after_the_facade_is_gone_are_dropped();
    void groups_use_the_facade_token();
    void extract_api_error_data();
    void extract_api_error();
    void extract_api_error_keeps_field_order();
};

// Qt Test runs this after each test function and each data row. The registration outlives a single
// test, so without this the next one could start with the address of a server that is already
// gone.
void TestApi::cleanup()
{
    unregister_brimla_application();
}

// Follows the successful path: the account is fetched first, and the address of the user request
// is taken from it.
void TestApi::init_connection_loads_account_then_user()
{
    DevService service;
    QVERIFY(service.listen());
    register_brimla_application(APP_ID, QString(), service.base_url());
    const qint64 id = service.add_account(QStringLiteral("t@example.org"), QStringLiteral("pw"), QStringLiteral("tester"));
    BrimlaAPI api(BrimlaToken{service.issue_token(id), QStringLiteral("Bearer"), 0});
    QVERIFY(!api.brimla_account && !api.brimla_user);

    Connection connection;
    // The messages have to be announced before the connection starts. Qt Test also fails the test
    // if an announced message never appears, so these two lines check the log output as well.
    QTest::ignoreMessage(QtInfoMsg, "BrimlaAPI: Loaded Account tester");
    QTest::ignoreMessage(QtInfoMsg, "BrimlaAPI: Loaded User tester");
    connection.start(api);
    QTRY_COMPARE(connection.successes, 1);
    QCOMPARE(connection.failures, 0);
    QCOMPARE(connection.username, QStringLiteral("tester/tester"));
    QVERIFY(api.brimla_account && api.brimla_user);
    // Ties the second request to the first answer: the loaded user is the one the account's
    // user_uri points to.
    QCOMPARE(api.brimla_user->uri, api.brimla_account->user_uri);

    // The order matters here: the account request comes first and the user request second, with
    // nothing in between or after.
    const auto &requests = service.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].path, QStringLiteral("/api/v1/account"));
    QCOMPARE(requests[0].query, QStringLiteral("expand=False"));
    QCOMPARE(requests[1].path, QStringLiteral("/api/v1/users/%1").arg(id));
    QCOMPARE(requests[1].query, QStringLiteral("expand=False"));
}

// The service never issued the token "stale", so it answers 401. An answer with an error status is
// reported with the kind "failure", and no account is stored.
void TestApi::init_connection_refused_token()
{
    DevService service;
    QVERIFY(service.listen());
    register_brimla_application(APP_ID, QString(), service.base_url());
    BrimlaAPI api(BrimlaToken{QStringLiteral("stale"), QStringLiteral("Bearer"), 0});
    Connection connection;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^BrimlaAPI: Failed to load account: failure: .*unauthorized"));
    connection.start(api);
    QTRY_COMPARE(connection.failures, 1);
    QCOMPARE(connection.kind, QStringLiteral("failure"));
    QCOMPARE(connection.status, 401);
    QCOMPARE(connection.successes, 0);
    QVERIFY(!api.brimla_account);
}

void TestApi::init_connection_refused_connection()
{
    // The inner scope gets a port number from a listening server and then destroys that server, so
    // the connection attempt below meets a port where nothing listens.
    quint16 closed_port = 0;
    {
        RawHttpServer raw;
        closed_port = raw.serverPort();
    }
    register_brimla_application(APP_ID, QString(), QStringLiteral("http://127.0.0.1:%1").arg(closed_port));
    BrimlaAPI api(BrimlaToken{QStringLiteral("t"), QString(), 0});
    Connection connection;
    connection.start(api);
    QTRY_COMPARE(connection.failures, 1);
    // No HTTP answer arrived, so the kind is "error" and not "failure", and the result carries a
    // transport error that extract_api_error() can put into words.
    QCOMPARE(connection.kind, QStringLiteral("error"));
    QCOMPARE(BrimlaAPI::extract_api_error(connection.result), QStringLiteral("Connection Refused"));
}

// The answer is a valid 200 whose record is null. That counts as a failure of the kind "None", and
// the user is not requested.
void TestApi::init_connection_null_account()
{
    RawHttpServer raw;
    raw.reply = json_answer(200, R"({"account": null})");
    register_brimla_application(APP_ID, QString(), raw.base_url());
    BrimlaAPI api(BrimlaToken{QStringLiteral("t"), QString(), 0});
    Connection connection;
    connection.start(api);
    QTRY_COMPARE(connection.failures, 1);
    QCOMPARE(connection.kind, QStringLiteral("None"));
    // Gives a wrongly sent user request time to arrive before the requests are counted.
    QTest::qWait(50);
    QCOMPARE(raw.requests.size(), 1);
}

void TestApi::init_connection_user_failure_keeps_account()
{
    RawHttpServer raw;
    register_brimla_application(APP_ID, QString(), raw.base_url());
    // The first reply serves the account request, the second the user request. The server's
    // address is known only at run time, so it is put into the account text here.
    raw.replies = {json_answer(200, QByteArray(ACCOUNT).replace("USER_URI", raw.base_url().toLatin1() + "/api/v1/users/9")),
                   RawHttpServer::answer(503, "Service Unavailable", "Content-Type: text/plain\r\n", "maintenance")};
    BrimlaAPI api(BrimlaToken{QStringLiteral("t"), QString(), 0});
    Connection connection;
    QTest::ignoreMessage(QtCriticalMsg, "BrimlaAPI: Failed to load user: failure: maintenance");
    connection.start(api);
    QTRY_COMPARE(connection.failures, 1);
    QCOMPARE(connection.kind, QStringLiteral("failure"));
    QCOMPARE(BrimlaAPI::extract_api_error(connection.result), QStringLiteral("maintenance"));
    // A failed user request does not undo the first step: the account stays loaded while the user
    // stays empty.
    QVERIFY(api.brimla_account);
    QVERIFY(!api.brimla_user);
    QCOMPARE(raw.requests.size(), 2);
    QVERIFY(raw.requests[1].startsWith("GET /api/v1/users/9?expand=False HTTP/1.1\r\n"));
}

// The facade is destroyed before the event loop has run. The request still reaches the server, but
// its answer must call neither callback nor start the user request.
void TestApi::answers_after_the_facade_is_gone_are_dropped()
{
    RawHttpServer raw;
    raw.reply = json_answer(200, ACCOUNT);
    register_brimla_application(APP_ID, QString(), raw.base_url());
    int calls = 0;
    auto api = std::make_unique<BrimlaAPI>(BrimlaToken{QStringLiteral("t"), QString(), 0});
    api->init_connection([&](const BrimlaAccount &, const BrimlaUser &) { ++calls; },
                         [&](const QString &, const QVariant &, const BrimlaRequestData &) { ++calls; });
    api.reset();
    QTRY_COMPARE(raw.requests.size(), 1);
    // Leaves time for the answer to come back; without the wait, zero calls would prove nothing.
    QTest::qWait(100);
    QCOMPARE(calls, 0);
    QCOMPARE(raw.requests.size(), 1);
}

void TestApi::groups_use_the_facade_token()
{
    DevService service;
    QVERIFY(service.listen());
    register_brimla_application(APP_ID, QString(), service.base_url());
    const BrimlaToken token{service.issue_token(1), QStringLiteral("Bearer"), 0};
    BrimlaAPI api(token);
    // Compares through pointers to the groups' own token members, so a group set up without the
    // facade's token is caught.
    for (const BrimlaToken *group : {&api.account.token, &api.events.token, &api.devices.token, &api.friendships.token,
                                     &api.users.token, &api.eventdevices.token, &api.laps.token, &api.alertmessages.token,
                                     &api.presets.token, &api.ratings.token, &api.logfiles.token})
        QCOMPARE(group->token, token.token);

    int pages = 0;
    // The second list call is made from inside the first one's callback, with the laps address
    // taken from the first entry of the page.
    api.eventdevices.list({.endpoint = service.base_url() + QStringLiteral("/api/v1/events/1/devices"),
                           .success_callback = [&](const BrimlaPagedResponse &page) {
                               ++pages;
                               const BrimlaEventDevice entry = page.eventdevices().first();
                               api.laps.list({.endpoint = entry.laps_uri.toString(), .per_page = 3,
                                              .success_callback = [&](const BrimlaPagedResponse &laps) {
                                                  // Counted before the checks, since a failing
                                                  // QCOMPARE returns from the lambda; the wait on
                                                  // pages then still ends.
                                                  ++pages;
                                                  QCOMPARE(laps.laps().size(), 3);
                                                  QVERIFY(!laps.next_uri.isEmpty());
                                              }});
                           }});
    QTRY_COMPARE(pages, 2);
    QCOMPARE(service.last_request().path, QStringLiteral("/api/v1/eventdevices/1/laps"));
    QCOMPARE(service.last_request().header("Authorization"), "Bearer " + token.token.toLatin1());
}

void TestApi::extract_api_error_data()
{
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("text");
    // Wraps a value as {"errors": value}, the shape from which extract_api_error() reads field
    // messages.
    const auto errors = [](const QVariant &value) { return QVariant(QVariantMap{{"errors", value}}); };
    QTest::newRow("refused") << QVariant::fromValue(BrimlaTransportError{BrimlaHttpRequest::Error::ConnectionRefused, "x"})
                             << "Connection Refused";
    // A time-out is also a transport error, but unlike a refused connection it has no text of its
    // own.
    QTest::newRow("time-out") << QVariant::fromValue(BrimlaTransportError{BrimlaHttpRequest::Error::Timeout, "x"}) << "Unknown error";
    QTest::newRow("text answer") << QVariant(QByteArray("Service down")) << "Service down";
    QTest::newRow("empty answer") << QVariant(QByteArray()) << "";
    // Text answers are limited to 300 characters: 1000 go in and 300 come out.
    QTest::newRow("long page is cut") << QVariant(QByteArray(1000, 'x')) << QString(300, QLatin1Char('x'));
    // The byte 0xff cannot occur in UTF-8, so it is decoded to the replacement character instead
    // of making the text fail.
    QTest::newRow("not utf-8") << QVariant(QByteArray("ok\xff")) << QStringLiteral("ok\uFFFD");
    // Of several messages for a field, the first one is used.
    QTest::newRow("one field") << errors(QVariantMap{{"name", QVariantList{"can't be blank", "is too short"}}}) << "name: can't be blank";
    // With no first message to take, the empty list itself is written out.
    QTest::newRow("empty list") << errors(QVariantMap{{"name", QVariantList{}}}) << "name: []";
    QTest::newRow("number") << errors(QVariantMap{{"rating", QVariantList{5}}}) << "rating: 5";
    QTest::newRow("no errors") << QVariant(QVariantMap{{"error", "invalid_grant"}}) << "Unknown error";
    QTest::newRow("empty errors") << errors(QVariantMap{}) << "Unknown error";
    QTest::newRow("errors not a map") << errors(QVariantList{"bad"}) << "Unknown error";
    QTest::newRow("nothing") << QVariant() << "Unknown error";
    QTest::newRow("a number") << QVariant(3) << "Unknown error";
}

void TestApi::extract_api_error()
{
    QFETCH(QVariant, result);
    QFETCH(QString, text);
    QCOMPARE(BrimlaAPI::extract_api_error(result), text);
}

// A QVariantMap sorts its keys, which would put the quoted field first and "title" last. The
// expected text keeps the order in which the server sent them.
void TestApi::extract_api_error_keeps_field_order()
{
    RawHttpServer raw;
    // Covers a list, of which the first entry is taken, a plain string, and a nested object
    // written as compact JSON. The escaped quotes and the brace inside a string must not end a
    // name or an object early, and "after" lies outside "errors", so it must not show up.
    raw.reply = json_answer(422, R"({"errors": {"title": ["is taken", "is too long"], "start_time": "is not a time",
                                                "a \"quoted\" field": {"nested": [1, {"x": "}"}]}}, "after": 1})");
    register_brimla_application(APP_ID, QString(), raw.base_url());
    QString text;
    make_event_create(BrimlaToken{QStringLiteral("t"), QString(), 0},
                      {.title = "t", .start_time = "s", .end_time = "e",
                       .failure_callback = [&](const QString &, const QVariant &result, const BrimlaRequestData &) {
                           text = BrimlaAPI::extract_api_error(result);
                       }});
    QTRY_VERIFY(!text.isEmpty());
    QCOMPARE(text, QStringLiteral("title: is taken; start_time: is not a time; a \"quoted\" field: {\"nested\":[1,{\"x\":\"}\"}]}"));
}

// Runs the tests under a QCoreApplication, which supplies the event loop that the requests need,
// without a display.
QTEST_GUILESS_MAIN(TestApi)
#include "tst_service_client_api.moc"
