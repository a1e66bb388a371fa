// The request layer and the sign-in against real loopback servers: the dev service and a
// raw server that shows the exact bytes on the wire.
#include "service_client/brimla_builders.h"
#include "service_client/brimla_login.h"
#include "service_client/brimla_request.h"
#include "tests/service_client/common/raw_http_server.h"
#include "tools/dev_service/dev_service.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTest>

using namespace brimla;
using brimla::dev::DevService;

namespace {

// Has 64 plain ASCII characters, so toLatin1() loses nothing when the expected headers are built.
// It is also one of the texts that nothing_secret_is_logged() searches the log for.
const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The whole request a user's delete of event 9 sends with the token "tok123", to a server on
// the port: exactly three headers after the host.
QByteArray event_9_delete_bytes(quint16 port)
{
    // The order of the headers is part of the expectation. There is no Content-Length, since this
    // request has no body at all, unlike one with an empty body.
    return "DELETE /api/v1/events/9 HTTP/1.1\r\n"
           "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Authorization: Bearer tok123\r\n"
           "Accept: application/json\r\n\r\n";
}

// Keeps what a failure callback was told, so that a test can wait for the call in the event loop
// and look at its arguments afterwards.
struct Failure
{
    // A counter and not a flag, so one object can serve two requests in a row, as in
    // nothing_secret_is_logged(), which waits for 1 and then for 2.
    int count = 0;
    QString kind;
    QVariant result;
    // Starts at -1 because 0 is a real outcome: it is reported when no HTTP answer was received.
    int status = -1;
};

// The returned callback holds a reference, so the Failure has to live until the request is over. A
// later call overwrites kind, result and status and only adds to the count.
BrimlaFailureCallback record_failure(Failure &failure)
{
    return [&failure](const QString &kind, const QVariant &result, const BrimlaRequestData &data) {
        ++failure.count;
        failure.kind = kind;
        failure.result = result;
        failure.status = data.status;
    };
}

// Everything logged while alive.
struct LogCapture
{
    // Static because a message handler is a plain function pointer: the lambda installed below
    // can't capture the object. All captures share this list, so two of them must not overlap.
    static inline QStringList lines;
    QtMessageHandler previous;
    LogCapture()
    {
        // Drops what an earlier capture collected. While this one lives, messages go into the list
        // and are not passed on to the previous handler.
        lines.clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            lines.append(message);
        });
    }
    // Puts the old handler back even when a failed check leaves the test early.
    ~LogCapture() { qInstallMessageHandler(previous); }
};

} // namespace

// The function init() runs before each test and each data row, and cleanup() after it, so a test
// starts with a new dev service and a registration that points to it. Tests that need exact bytes,
// broken answers or a stalled peer start a raw server and register its address over that one.
class TestRequestLayer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form_encoding_data();
    void form_encoding();
    void sign_in_sends_password_grant();
    void sign_in_answer_with_extra_keys();
    void sign_in_refused_data();
    void sign_in_refused();
    void sign_in_before_registration_sends_nothing();
    void user_request_headers_are_exactly_three();
    void refused_token_reaches_failure_with_status();
    void refused_connection_is_error();
    void stalled_request_times_out();
    void tls_peer_is_verified_data();
    void tls_peer_is_verified();
    void unreadable_answer_is_error();
    void fault_in_caller_callback_is_not_a_failure();
    void failure_results_data();
    void failure_results();
    void chunked_answers_data();
    void chunked_answers();
    void params_after_question_mark();
    void authorization_only_to_registered_origin();
    void ordered_body_repeats_keys();
    void progress_before_success();
    void outcomes_without_callbacks_are_dropped();
    void nothing_secret_is_logged();

private:
    BrimlaToken sign_in(const QString &email, const QString &password);

    // Belongs to a single test or row: made in init(), destroyed in cleanup().
    std::unique_ptr<DevService> m_service;
};

void TestRequestLayer::init()
{
    m_service = std::make_unique<DevService>();
    // When this check fails, QTest skips the test body, so no test runs against a service that
    // isn't listening.
    QVERIFY(m_service->listen() != 0);
    register_brimla_application(APP_ID, QString(), m_service->base_url());
    // The password contains a space, an ampersand and an equals sign. Sent without encoding, it
    // would fall apart into separate form fields and the sign-in would fail.
    m_service->add_account(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"), QStringLiteral("tester"));
}

void TestRequestLayer::cleanup()
{
    // The timeout is shared by the requests of the process. Setting it back here, not at the end
    // of stalled_request_times_out(), works even if that test stops at a failed check.
    BrimlaHttpRequest::set_transfer_timeout(60000);
    m_service.reset();
    unregister_brimla_application();
}

// Signs in and blocks until the success callback has run, spinning the event loop meanwhile. If no
// success arrives in time, the failure is recorded and an empty token is returned.
BrimlaToken TestRequestLayer::sign_in(const QString &email, const QString &password)
{
    BrimlaToken token;
    bool done = false;
    make_login_post(email, password, {.success_callback = [&](const BrimlaToken &t) { token = t; done = true; }});
    // QTRY_VERIFY contains a bare return, which would not compile in a function that returns a
    // token. The lambda takes that return instead.
    [&] { QTRY_VERIFY(done); }();
    return token;
}

void TestRequestLayer::form_encoding_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("brackets") << QVariant(QStringLiteral("event[title]")) << QByteArray("event%5Btitle%5D");
    // Form encoding writes a space as a plus sign, so a real plus has to become %2B, as the row
    // with the reserved characters expects.
    QTest::newRow("space is plus") << QVariant(QStringLiteral("a b")) << QByteArray("a+b");
    QTest::newRow("unreserved stay") << QVariant(QStringLiteral("A-z_0.9~")) << QByteArray("A-z_0.9~");
    QTest::newRow("reserved encoded") << QVariant(QStringLiteral("+&=/?%")) << QByteArray("%2B%26%3D%2F%3F%25");
    // The ü is two bytes in UTF-8, C3 and BC, and each is written as a percent sign with
    // upper-case digits.
    QTest::newRow("utf-8") << QVariant(QStringLiteral("Nürburg")) << QByteArray("N%C3%BCrburg");
    // Truth values are spelled with a capital letter, unlike in JSON. The same spelling shows up
    // in the query "expand=True" of params_after_question_mark().
    QTest::newRow("true") << QVariant(true) << QByteArray("True");
    QTest::newRow("false") << QVariant(false) << QByteArray("False");
    QTest::newRow("whole number") << QVariant(qlonglong(42)) << QByteArray("42");
    QTest::newRow("fraction") << QVariant(1.5) << QByteArray("1.5");
    // A double without a fraction loses its decimal point, and in the next row 100000 must not
    // turn into exponent notation.
    QTest::newRow("whole double") << QVariant(4.0) << QByteArray("4");
    QTest::newRow("large whole double") << QVariant(100000.0) << QByteArray("100000");
    QTest::newRow("small fraction") << QVariant(0.0001) << QByteArray("0.0001");
    QTest::newRow("negative fraction") << QVariant(-2.25) << QByteArray("-2.25");
    // An invalid variant still sends its key, giving "k=" with nothing behind the equals sign.
    QTest::newRow("nothing") << QVariant() << QByteArray("");
}

void TestRequestLayer::form_encoding()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, encoded);
    QCOMPARE(form_encode({{QStringLiteral("k"), value}}), "k=" + encoded);
    // Keys go through the same encoding as values, which matters for names such as event[title].
    // Only text rows can be used as a key, so the numbers and truth values are left out.
    if (value.typeId() == QMetaType::QString)
        QCOMPARE(form_encode({{value.toString(), QStringLiteral("v")}}), encoded + "=v");
}

void TestRequestLayer::sign_in_sends_password_grant()
{
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"));
    QVERIFY(!token.token.isEmpty());
    QCOMPARE(token.token_type, QStringLiteral("Bearer"));
    QVERIFY(token.created > 0);
    // Asks the service itself whether it knows the token, which shows that the text was taken over
    // intact and not merely that it isn't empty.
    QVERIFY(m_service->user_for_token(token.token));

    const auto request = m_service->last_request();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/oauth/token"));
    QCOMPARE(request.query, QString());
    // The space becomes a plus, the ampersand %26 and the equals sign %3D, so the service sees one
    // password field. The order of the fields is fixed as well.
    QCOMPARE(request.body, QByteArray("grant_type=password&username=tester%40example.org&password=pa+ss%26%3Dword"));
    // Identifier and secret as plain text, the empty secret leaving the colon last.
    QCOMPARE(request.header("Authorization"), "Basic " + APP_ID.toLatin1() + ':');
}

void TestRequestLayer::sign_in_answer_with_extra_keys()
{
    RawHttpServer raw;
    // A raw server is used because this answer is fixed by the test: "expires_in", "refresh_token"
    // and "scope" must not disturb the three fields that are read.
    raw.reply = RawHttpServer::answer(200, "OK", "Content-Type: application/json; charset=utf-8\r\n",
                                      R"({"access_token":"abc","token_type":"bearer","created_at":1700000000,)"
                                      R"("expires_in":7200,"refresh_token":"r","scope":"public"})");
    // Takes the place of the registration from init() and adds a secret, so the header below ends
    // in ":s3" where the empty secret leaves only the colon.
    register_brimla_application(APP_ID, QStringLiteral("s3"), raw.base_url());
    // Empty until the callback runs, so waiting for a value doesn't depend on what the token
    // contains.
    std::optional<BrimlaToken> token;
    make_login_post(QStringLiteral("a@b.c"), QStringLiteral("pw"), {.success_callback = [&](const BrimlaToken &t) { token = t; }});
    QTRY_VERIFY(token.has_value());
    QCOMPARE(token->token, QStringLiteral("abc"));
    QCOMPARE(token->token_type, QStringLiteral("bearer"));
    QCOMPARE(token->created, qint64(1700000000));

    // The length of 48 counts the encoded body: 19 characters for the grant type, 17 for the user
    // name with its key, 10 for "password=" with its ampersand and 2 for "pw".
    const QByteArray expected = "POST /oauth/token HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" + QByteArray::number(raw.serverPort()) + "\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Authorization: Basic " + APP_ID.toLatin1() + ":s3\r\n"
                                "Accept: application/json\r\n"
                                "Content-Length: 48\r\n\r\n"
                                "grant_type=password&username=a%40b.c&password=pw";
    // Compares the complete request, so an added, missing or reordered header fails the test.
    // value(0) gives empty bytes if nothing was received, which fails too without reading out of
    // range.
    QCOMPARE(raw.requests.value(0), expected);
}

void TestRequestLayer::sign_in_refused_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << QStringLiteral("tester@example.org") << QStringLiteral("nope");
    QTest::newRow("unknown e-mail") << QStringLiteral("nobody@example.org") << QStringLiteral("pa ss&=word");
    // Empty input is not caught by the client: it is posted like any other, and the service
    // refuses it.
    QTest::newRow("empty e-mail") << QString() << QStringLiteral("pa ss&=word");
    QTest::newRow("empty password") << QStringLiteral("tester@example.org") << QString();
}

void TestRequestLayer::sign_in_refused()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    Failure failure;
    bool succeeded = false;
    make_login_post(email, password, {.success_callback = [&](const BrimlaToken &) { succeeded = true; },
                                      .failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QVERIFY(!succeeded);
    // "failure" stands for an answer with a refusing status. "error" is kept for requests that
    // brought no usable answer, as in refused_connection_is_error().
    QCOMPARE(failure.kind, QStringLiteral("failure"));
    // The service refuses a sign-in with 400 and "invalid_grant", as OAuth 2.0 has it, and not
    // with the 401 that a bad token gets.
    QCOMPARE(failure.status, 400);
    QCOMPARE(failure.result.toMap().value(QStringLiteral("error")).toString(), QStringLiteral("invalid_grant"));
    // Still posted as typed.
    QCOMPARE(m_service->requests().size(), 1);
}

void TestRequestLayer::sign_in_before_registration_sends_nothing()
{
    unregister_brimla_application();
    // The exception comes out of the call itself and not through a callback, since without a
    // registration there is no address to send to and no identifier to send.
    QVERIFY_THROWS_EXCEPTION(BrimlaApplicationNotRegistered,
                             make_login_post(QStringLiteral("tester@example.org"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(BrimlaApplicationNotRegistered, get_json_header_token(BrimlaToken{}));
    QVERIFY_THROWS_EXCEPTION(BrimlaApplicationNotRegistered, make_account_get(BrimlaToken{}));
    // Requests travel through the event loop, so one sent by mistake would reach the service only
    // later. Without this wait the check below could pass too early.
    QTest::qWait(50);
    QVERIFY(m_service->requests().isEmpty());
}

void TestRequestLayer::user_request_headers_are_exactly_three()
{
    RawHttpServer raw;
    raw.reply = RawHttpServer::answer(200, "OK", "Content-Type: application/json\r\n", R"({"ok":1})");
    register_brimla_application(APP_ID, QString(), raw.base_url());
    const BrimlaToken token{QStringLiteral("tok123"), QStringLiteral("Bearer"), 0};
    bool deleted = false;
    // The address is absolute and points to the raw server, which is also the registered origin.
    // That is why the token is sent along.
    make_event_delete(token, {.event_uri = raw.base_url() + QStringLiteral("/api/v1/events/9"),
                              .success_callback = [&](const QString &) { deleted = true; }});
    QTRY_VERIFY(deleted);
    QCOMPARE(raw.requests.value(0), event_9_delete_bytes(raw.serverPort()));
}

void TestRequestLayer::refused_token_reaches_failure_with_status()
{
    Failure failure;
    make_account_get(BrimlaToken{QStringLiteral("not-a-token"), QString(), 0}, {.failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QCOMPARE(failure.kind, QStringLiteral("failure"));
    // The callback gets the HTTP status besides the kind, which lets a caller tell a refused token
    // from other failures.
    QCOMPARE(failure.status, 401);
    // The token was built with an empty type and the header still says "Bearer", so the scheme
    // doesn't come from the record.
    QCOMPARE(m_service->last_request().header("Authorization"), QByteArray("Bearer not-a-token"));
}

void TestRequestLayer::refused_connection_is_error()
{
    quint16 closed_port = 0;
    {
        // The server lives only in this block. Its end closes the port, so the number stays known
        // while nobody listens on it any more.
        RawHttpServer raw;
        closed_port = raw.serverPort();
    }
    register_brimla_application(APP_ID, QString(), QStringLiteral("http://127.0.0.1:%1").arg(closed_port));
    Failure failure;
    make_account_get(BrimlaToken{QStringLiteral("t"), QString(), 0}, {.failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QCOMPARE(failure.kind, QStringLiteral("error"));
    // No HTTP answer was received, so there is no status to report, and 0 stands for that.
    QCOMPARE(failure.status, 0);
    QVERIFY(failure.result.value<BrimlaTransportError>().connection_refused());
}

void TestRequestLayer::stalled_request_times_out()
{
    RawHttpServer raw;
    // The server takes the request and doesn't answer, so only the timeout can end it.
    raw.stall = true;
    register_brimla_application(APP_ID, QString(), raw.base_url());
    // Has to run out well before QTRY_COMPARE gives up after its default five seconds. It must be
    // set before the request is made below.
    BrimlaHttpRequest::set_transfer_timeout(300);
    Failure failure;
    make_account_get(BrimlaToken{QStringLiteral("t"), QString(), 0}, {.failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QCOMPARE(failure.kind, QStringLiteral("error"));
    QCOMPARE(failure.result.value<BrimlaTransportError>().code, BrimlaHttpRequest::Error::Timeout);
    // The request did reach the server, so the time ran out while waiting for the answer, and it
    // was not sent a second time.
    QCOMPARE(raw.requests.size(), 1);
}

void TestRequestLayer::tls_peer_is_verified_data()
{
    // Self-signed test certificates made for this test alone, one naming 127.0.0.1, one
    // naming 127.0.0.2.
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("accepted");
    // Expects a refusal although the certificate names the right host, because its issuer isn't
    // among the authorities the client knows.
    QTest::newRow("unknown authority") << "tls_127.0.0.1" << false << false;
    QTest::newRow("trusted, names this host") << "tls_127.0.0.1" << true << true;
    QTest::newRow("trusted, names another host") << "tls_127.0.0.2" << true << false;
}

void TestRequestLayer::tls_peer_is_verified()
{
    QFETCH(QString, certificate);
    QFETCH(bool, trusted);
    QFETCH(bool, accepted);
    // Without a TLS backend the rows can't say anything about verification, so they are skipped
    // and not failed.
    if (!QSslSocket::supportsSsl())
        QSKIP("No TLS backend");

    const QString stem = QStringLiteral(BRIMLA_TEST_DATA_DIR "/") + certificate;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(stem + QStringLiteral(".crt"));
    // fromPath() gives an empty list when the file is missing, so the count must be checked before
    // first() is called below.
    QCOMPARE(certificates.size(), 1);
    QFile key_file(stem + QStringLiteral(".key"));
    QVERIFY(key_file.open(QIODevice::ReadOnly));
    const QSslKey key(&key_file, QSsl::Rsa);
    // A key that can't be read becomes a null key and not an exception, and the handshake would
    // then fail for a reason other than the one under test.
    QVERIFY(!key.isNull());

    RawHttpsServer raw;
    QSslConfiguration server_tls = QSslConfiguration::defaultConfiguration();
    server_tls.setLocalCertificate(certificates.first());
    server_tls.setPrivateKey(key);
    // The server asks the client for no certificate, so the outcome depends on the client's check
    // of the server alone.
    server_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    raw.setSslConfiguration(server_tls);
    raw.reply = RawHttpServer::answer(200, "OK", "Content-Type: application/json\r\n", R"({"ok":1})");

    // The client trusts what the process's certificate store holds: the system's
    // authorities, and here the test certificate when the row says so.
    const QSslConfiguration system_tls = QSslConfiguration::defaultConfiguration();
    if (trusted) {
        QSslConfiguration with_test_ca = system_tls;
        with_test_ca.addCaCertificates(certificates);
        QSslConfiguration::setDefaultConfiguration(with_test_ca);
    }
    // The default configuration belongs to the whole process. The guard restores it on every way
    // out, including the early return of a failed check, so the added certificate can't leak into
    // the next row.
    const auto restore = qScopeGuard([&system_tls] { QSslConfiguration::setDefaultConfiguration(system_tls); });

    register_brimla_application(APP_ID, QString(), raw.base_url());
    // Must be set up before the request. QTest also fails the test when an announced message
    // doesn't appear, so this line demands the warning as well as hiding it.
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BrimlaRequest: DELETE .* failed: .*"));
    Failure failure;
    bool deleted = false;
    make_event_delete(BrimlaToken{QStringLiteral("tok123"), QStringLiteral("Bearer"), 0},
                      {.event_uri = raw.base_url() + QStringLiteral("/api/v1/events/9"),
                       .success_callback = [&](const QString &) { deleted = true; },
                       .failure_callback = record_failure(failure)});
    // Waits for either outcome, so a wrong one is reported by the checks below at once and not
    // after the full waiting time.
    QTRY_VERIFY(deleted || failure.count > 0);
    if (accepted) {
        QVERIFY(deleted);
        QCOMPARE(raw.requests.value(0), event_9_delete_bytes(raw.serverPort()));
    } else {
        QCOMPARE(failure.kind, QStringLiteral("error"));
        // The code separates a failed verification from other transport errors, for example a
        // refused connection, which would also give "error" and status 0.
        QCOMPARE(failure.result.value<BrimlaTransportError>().code, BrimlaHttpRequest::Error::Tls);
        QCOMPARE(failure.status, 0);
        // Nothing, the token least of all, went to the unverified peer.
        QVERIFY(raw.requests.isEmpty());
    }
}

void TestRequestLayer::unreadable_answer_is_error()
{
    RawHttpServer raw;
    // A user without its required "links".
    raw.reply = RawHttpServer::answer(200, "OK", "Content-Type: application/json\r\n",
                                      R"({"user":{"id":1,"URI":"u","username":"x"}})");
    register_brimla_application(APP_ID, QString(), raw.base_url());
    Failure failure;
    bool succeeded = false;
    // The pattern requires the log line to name the method and to say that the answer was
    // unreadable.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("BrimlaRequest: GET .*: unreadable answer: .*"));
    make_user_get(BrimlaToken{QStringLiteral("t"), QString(), 0},
                  {.endpoint = raw.base_url() + QStringLiteral("/api/v1/users/1"),
                   .success_callback = [&](const BrimlaUser &) { succeeded = true; },
                   .failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QVERIFY(!succeeded);
    // The server said 200, but the record reader threw, so the caller gets "error" and not
    // "failure", and the success callback isn't called.
    QCOMPARE(failure.kind, QStringLiteral("error"));
    // The status of the answer is kept: 0 would wrongly suggest that nothing was received.
    QCOMPARE(failure.status, 200);
    QCOMPARE(failure.result.value<BrimlaTransportError>().code, BrimlaHttpRequest::Error::InvalidAnswer);
}

void TestRequestLayer::fault_in_caller_callback_is_not_a_failure()
{
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"));
    Failure failure;
    int successes = 0;
    // The fault has to be logged at critical level, because no callback tells the caller about it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^BrimlaRequest: GET .*: callback raised: .*"));
    BrimlaHttpRequest *request = make_laps_get(token, {.endpoint = m_service->base_url() + QStringLiteral("/api/v1/eventdevices/1/laps"),
                                                       .success_callback = [&](const BrimlaPagedResponse &page) {
                                                           ++successes;
                                                           // Throws a BrimlaRecordError inside the caller's own
                                                           // code, the same type the layer meets when an answer
                                                           // is unreadable. The layer has to tell the two
                                                           // apart.
                                                           page.events(); // a page of laps has no events
                                                       },
                                                       .failure_callback = record_failure(failure)});
    // Attaching the spy after the request was made is early enough, since finished() is emitted
    // from the event loop, which runs only in the wait below.
    QSignalSpy finished(request, &BrimlaHttpRequest::finished);
    // The request has to finish in spite of the exception, which must not escape into the event
    // loop.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(successes, 1);
    // An exception after a successful answer must not be turned into a failure, or the caller
    // would be told of both outcomes for one request.
    QCOMPARE(failure.count, 0);
}

void TestRequestLayer::failure_results_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QVariant>("result");
    // An error body in JSON is handed over decoded. A QVariantMap sorts its keys, so the order in
    // which the service listed the fields would be lost; "_errors_order" carries it separately.
    QTest::newRow("422 json") << RawHttpServer::answer(422, "Unprocessable Entity", "Content-Type: application/json\r\n",
                                                      R"({"errors":{"title":["can't be blank"]}})")
                              << 422
                              << QVariant(QVariantMap{{"errors", QVariantMap{{"title", QVariantList{"can't be blank"}}}},
                                                      {"_errors_order", QStringList{"title"}}});
    // A body that isn't JSON is passed on as the bytes that were received.
    QTest::newRow("500 text") << RawHttpServer::answer(500, "Internal Server Error", "Content-Type: text/plain\r\n", "boom")
                              << 500 << QVariant(QByteArray("boom"));
    // The chunks of 3 and 2 bytes have to be joined to "abcde", with the size lines removed, for
    // refusing answers just as for successful ones.
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 503 Service Unavailable\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
                             << 503 << QVariant(QByteArray("abcde"));
    // With neither a length nor chunks, the body ends where the server closes the connection. That
    // close is a normal end here and not an error.
    QTest::newRow("until close") << QByteArray("HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\n\r\n<p>down</p>")
                                 << 502 << QVariant(QByteArray("<p>down</p>"));
}

void TestRequestLayer::failure_results()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QVariant, result);
    RawHttpServer raw;
    raw.reply = reply;
    register_brimla_application(APP_ID, QString(), raw.base_url());
    Failure failure;
    // No success callback is given; only the failure path matters to these rows.
    make_events_get(BrimlaToken{QStringLiteral("t"), QString(), 0}, {.failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QCOMPARE(failure.kind, QStringLiteral("failure"));
    QCOMPARE(failure.status, status);
    QCOMPARE(failure.result, result);
}

void TestRequestLayer::chunked_answers_data()
{
    QTest::addColumn<QByteArray>("chunks"); // everything after the answer's head
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QByteArray>("body");   // the body of a complete answer
    // The first chunk has 2 bytes and the second has B, which is 11, so 13 bytes make up the body.
    // The text after the semicolon and the trailer line must not end up in it.
    QTest::newRow("chunks, an extension and a trailer")
        << QByteArray("2;name=x\r\n{\"\r\nB\r\na\":[1,2,3]}\r\n0\r\nX-Trailer: t\r\n\r\n") << true
        << QByteArray("{\"a\":[1,2,3]}");
    // Leading zeros and a blank after the size are accepted: 0000D is 13, the exact length of this
    // body.
    QTest::newRow("upper-case hex digits and blanks") << QByteArray("0000D \r\n{\"a\":\"bcdef\"}\r\n0\r\n\r\n") << true
                                                    << QByteArray("{\"a\":\"bcdef\"}");
    // Found by fuzzing: the size overflowed the counter and the framing became the body.
    QTest::newRow("size at the counter's limit") << QByteArray("7fffffffffffffff\r\n0\r\n\r\n") << false << QByteArray();
    // Held in a signed 64-bit number, this size would be -1.
    QTest::newRow("size of 64 bits") << QByteArray("ffffffffffffffff\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    // Has 17 digits. A counter that dropped the highest one would be left with 2, exactly the
    // length of the data that follows, and the broken answer would look correct.
    QTest::newRow("size beyond 64 bits") << QByteArray("10000000000000002\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    // One more than 2 to the power of 30, so it fits easily into 64 bits and has to be refused by
    // a limit and not by an overflow check.
    QTest::newRow("size beyond the limit") << QByteArray("40000001\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    // A general parser such as strtoll with base 16 reads this size and the two in the next rows
    // without complaint. The framing allows hex digits only, so all three must be refused.
    QTest::newRow("negative size") << QByteArray("-2\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    QTest::newRow("size with a prefix") << QByteArray("0x2\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    QTest::newRow("size with a sign") << QByteArray("+2\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    QTest::newRow("no size") << QByteArray("\r\n{}\r\n0\r\n\r\n") << false << QByteArray();
    // The two bytes after the data must be a line end. Skipping them unseen would accept this
    // answer.
    QTest::newRow("no line end after the data") << QByteArray("2\r\n{}XX0\r\n\r\n") << false << QByteArray();
    // The data is valid JSON, but the closing chunk of size 0 is missing. The answer must count as
    // broken, since more might have followed.
    QTest::newRow("cut short") << QByteArray("2\r\n{}\r\n") << false << QByteArray();
}

void TestRequestLayer::chunked_answers()
{
    QFETCH(QByteArray, chunks);
    QFETCH(bool, complete);
    QFETCH(QByteArray, body);
    RawHttpServer raw;
    raw.reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
    // Uses the request class directly, without callbacks or a record reader, so that the decoded
    // bytes and the exact error can be seen.
    BrimlaHttpRequest request("GET", QUrl(raw.base_url() + "/api/v1/events"), {}, std::nullopt);
    // The spy is attached before start(), so the signal can't be missed.
    QSignalSpy finished(&request, &BrimlaHttpRequest::finished);
    request.start();
    QTRY_COMPARE(finished.size(), 1);
    if (complete) {
        QCOMPARE(request.error(), BrimlaHttpRequest::Error::None);
        QCOMPARE(request.body(), body);
        // The complete bodies are no page of events, so these rows end before the part that goes
        // through make_events_get().
        return;
    }
    QVERIFY(request.error() != BrimlaHttpRequest::Error::None);
    // Most broken rows should be explained by their chunk framing. "closed" covers an answer that
    // stopped too soon, like the one cut short.
    QVERIFY2(request.error_string().contains("chunk") || request.error_string().contains("closed"),
             qPrintable(request.error_string()));

    // Through the request layer: an error, never a success.
    register_brimla_application(APP_ID, QString(), raw.base_url());
    Failure failure;
    bool succeeded = false;
    make_events_get(BrimlaToken{QStringLiteral("t"), QString(), 0},
                    {.success_callback = [&](const BrimlaPagedResponse &) { succeeded = true; },
                     .failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    QVERIFY(!succeeded);
    QCOMPARE(failure.kind, QStringLiteral("error"));
}

void TestRequestLayer::params_after_question_mark()
{
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"));
    int pages = 0;
    make_events_get(token, {.per_page = 5, .endpoint = m_service->base_url() + QStringLiteral("/api/v1/events?start=10"),
                            .success_callback = [&](const BrimlaPagedResponse &) { ++pages; }});
    QTRY_COMPARE(pages, 1);
    // The endpoint already has a query, so the parameters are joined with an ampersand and not
    // with a second question mark. Its own part stays first, and "expand=True" is added although
    // the caller didn't set it.
    QCOMPARE(m_service->last_request().query, QStringLiteral("start=10&expand=True&per_page=5"));

    // No parameters: the endpoint is sent untouched.
    bool done = false;
    make_request_default(m_service->base_url() + QStringLiteral("/api/v1/events?x=1"),
                         {.success_callback = BrimlaResultCallback([&](const QVariant &, const BrimlaRequestData &) { done = true; }),
                          .header = get_json_header_token(token)});
    QTRY_VERIFY(done);
    // An extra "expand" or a trailing ampersand would show up here: make_request_default() adds
    // nothing on its own.
    QCOMPARE(m_service->last_request().query, QStringLiteral("x=1"));
}

void TestRequestLayer::authorization_only_to_registered_origin()
{
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"));
    // Same host as the dev service but another port, which makes it a different origin.
    RawHttpServer other;
    other.reply = RawHttpServer::answer(200, "OK", "Content-Type: application/json\r\n", R"({"laps":[],"total":0})");
    bool done = false;
    // The address of a next page comes out of an answer, and it may point anywhere. This one leads
    // to a server that isn't registered.
    make_laps_get(token, {.endpoint = other.base_url() + QStringLiteral("/api/v1/eventdevices/1/laps?start=20"),
                          .success_callback = [&](const BrimlaPagedResponse &) { done = true; }});
    QTRY_VERIFY(done);
    const QByteArray sent = other.requests.value(0);
    // The request is still sent, with its parameters; only the credentials are held back.
    QVERIFY(sent.startsWith("GET /api/v1/eventdevices/1/laps?start=20&expand=True HTTP/1.1\r\n"));
    QVERIFY(!sent.contains("Authorization"));
    // Looks for the token anywhere in the request, so one placed in the address or under another
    // header name would be found as well.
    QVERIFY(!sent.contains(token.token.toLatin1()));
    QVERIFY(sent.contains("Accept: application/json\r\n"));

    // The registered origin itself gets it.
    bool own = false;
    make_laps_get(token, {.endpoint = m_service->base_url() + QStringLiteral("/api/v1/eventdevices/1/laps"),
                          .success_callback = [&](const BrimlaPagedResponse &) { own = true; }});
    QTRY_VERIFY(own);
    QCOMPARE(m_service->last_request().header("Authorization"), "Bearer " + token.token.toLatin1());
}

void TestRequestLayer::ordered_body_repeats_keys()
{
    RawHttpServer raw;
    // The raw server gets no reply of its own here, as only the bytes it received matter.
    register_brimla_application(APP_ID, QString(), raw.base_url());
    bool done = false;
    make_request_default(raw.base_url() + QStringLiteral("/x"),
                         {.method = QStringLiteral("PUT"),
                          .success_callback = BrimlaResultCallback([&](const QVariant &, const BrimlaRequestData &) { done = true; }),
                          .body = BrimlaPairs{{"a", "1"}, {"user[links][]", "x"}, {"b", "2"}, {"user[links][]", ""}}});
    QTRY_VERIFY(done);
    // A map would have sorted the keys and merged the two "user[links][]" entries. The pairs keep
    // their order and both links, and the empty one is sent with nothing behind its equals sign.
    QVERIFY(raw.requests.value(0).endsWith("\r\n\r\na=1&user%5Blinks%5D%5B%5D=x&b=2&user%5Blinks%5D%5B%5D="));

    // An empty body map gives an empty body with its length.
    done = false;
    make_request_default(raw.base_url() + QStringLiteral("/y"),
                         {.method = QStringLiteral("POST"),
                          .success_callback = BrimlaResultCallback([&](const QVariant &, const BrimlaRequestData &) { done = true; }),
                          .body = BrimlaPairs{}});
    QTRY_VERIFY(done);
    // An empty list of pairs still counts as a body and announces a length of 0. This differs from
    // the delete request, which has no body and sends no Content-Length.
    QVERIFY(raw.requests.value(1).endsWith("Content-Length: 0\r\n\r\n"));
}

void TestRequestLayer::progress_before_success()
{
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"));
    QList<QPair<qint64, qint64>> progress;
    bool succeeded = false;
    bool progress_after_success = false;
    make_laps_get(token, {.endpoint = m_service->base_url() + QStringLiteral("/api/v1/eventdevices/1/laps"),
                          .success_callback = [&](const BrimlaPagedResponse &) { succeeded = true; },
                          .progress_callback = [&](qint64 received, qint64 total, const BrimlaRequestData &) {
                              // Remembers a report that came after the success, which couldn't be
                              // told from the list of numbers afterwards.
                              progress_after_success |= succeeded;
                              progress.append({received, total});
                          }});
    QTRY_VERIFY(succeeded);
    QVERIFY(!progress.isEmpty());
    QVERIFY(!progress_after_success);
    // The last report has to cover the whole answer, so a progress bar driven by it ends full.
    QCOMPARE(progress.last().first, progress.last().second);
}

void TestRequestLayer::outcomes_without_callbacks_are_dropped()
{
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), QStringLiteral("pa ss&=word"));
    // Three requests without any callback: one that lists events, one refused for its bad token
    // and one that creates an event. Each has to run to its end without a receiver for the
    // outcome.
    QList<BrimlaHttpRequest *> requests{
        make_events_get(token),
        make_account_get(BrimlaToken{QStringLiteral("bad"), QString(), 0}),
        make_event_create(token, {.title = QStringLiteral("t"), .start_time = QStringLiteral("2026-01-01T09:00:00Z"),
                                  .end_time = QStringLiteral("2026-01-01T10:00:00Z")}),
    };
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // All spies are attached before the event loop runs, so none of the requests can finish
    // unseen.
    for (BrimlaHttpRequest *request : requests)
        spies.push_back(std::make_unique<QSignalSpy>(request, &BrimlaHttpRequest::finished));
    // A spy keeps the signals it has seen, so the order in which the requests end doesn't matter
    // to this loop.
    for (auto &spy : spies)
        QTRY_COMPARE(spy->size(), 1);
    // The sign-in is the first of the four; the other three are those in the list.
    QCOMPARE(m_service->requests().size(), 4);
}

void TestRequestLayer::nothing_secret_is_logged()
{
    // Starts before the sign-in, so that the log lines of that request are covered too.
    LogCapture capture;
    const QString password = QStringLiteral("pa ss&=word");
    const BrimlaToken token = sign_in(QStringLiteral("tester@example.org"), password);
    Failure failure;
    // The wrong current password makes this update fail, because failures are logged with details
    // in which a secret might slip through.
    make_user_update(token, {.user_uri = m_service->base_url() + QStringLiteral("/api/v1/users/4"),
                             .password = QStringLiteral("n3w-secret"), .current_password = QStringLiteral("wrong"),
                             .failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 1);
    make_login_post(QStringLiteral("tester@example.org"), QStringLiteral("wrong-one"), {.failure_callback = record_failure(failure)});
    QTRY_COMPARE(failure.count, 2);
    // Without this check the loop below would pass on an empty log and prove nothing.
    QVERIFY(!LogCapture::lines.isEmpty());
    for (const QString &line : std::as_const(LogCapture::lines)) {
        QVERIFY2(!line.contains(token.token), qPrintable(line));
        // Searching for "wrong" covers both the wrong current password and "wrong-one" from the
        // second sign-in.
        QVERIFY2(!line.contains(QStringLiteral("n3w-secret")) && !line.contains(QStringLiteral("wrong")), qPrintable(line));
        // The password is looked for as typed and, by its beginning, in its form encoding, because
        // a logged request body would contain only the encoded form.
        QVERIFY2(!line.contains(QStringLiteral("pa+ss")) && !line.contains(password), qPrintable(line));
        QVERIFY2(!line.contains(APP_ID), qPrintable(line));
    }
}

// The tests need an event loop for their sockets but no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestRequestLayer)
#include "tst_service_client_request.moc"
