// The dev service's own checks and the hooks other parts of it build on.
#include "service_client/brimla_request.h"
#include "tests/service_client/common/raw_http_server.h"
#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/dev_service.h"

#include <QFile>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHttpServerResponse>
#include <QTest>

using namespace brimla;
using brimla::dev::DevCall;
using brimla::dev::DevResponse;
using brimla::dev::DevService;

namespace {

const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

struct Answer
{
    bool done = false;
    int status = 0;
    QVariant body;
};

// One request with exactly the given headers; the answer's status and decoded body.
Answer send(const QString &url, const QString &method, const BrimlaHeaders &headers,
            const std::optional<BrimlaPairs> &body = std::nullopt)
{
    Answer answer;
    BrimlaRequestHandlers handlers;
    const auto keep = [&answer](BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data) {
        answer = Answer{true, data.status, results};
    };
    handlers.on_success = keep;
    handlers.on_failure = keep;
    handlers.on_redirect = [&answer](BrimlaHttpRequest *, const BrimlaHeaders &, BrimlaRequestData &data) {
        answer = Answer{true, data.status, {}};
    };
    handlers.on_error = [&answer](BrimlaHttpRequest *, const BrimlaTransportError &, BrimlaRequestData &) { answer.done = true; };
    make_request(url, method, handlers, body, headers);
    [&] { QTRY_VERIFY(answer.done); }();
    return answer;
}

BrimlaHeaders user_headers(const QByteArray &authorization)
{
    return {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", authorization}, {"Accept", "application/json"}};
}

} // namespace

class TestDevService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bearer_token_forms_data();
    void bearer_token_forms();
    void sign_in_checks_the_application_data();
    void sign_in_checks_the_application();
    void request_headers_are_checked_data();
    void request_headers_are_checked();
    void unknown_form_fields_are_422();
    void unknown_paths_and_methods();
    void routes_of_other_parts_take_precedence();
    void generated_data_is_deterministic();

private:
    std::unique_ptr<DevService> m_service;
};

void TestDevService::init()
{
    m_service = std::make_unique<DevService>();
    QVERIFY(m_service->listen() != 0);
    register_brimla_application(APP_ID, QString(), m_service->base_url());
}

void TestDevService::cleanup()
{
    m_service.reset();
    unregister_brimla_application();
}

void TestDevService::bearer_token_forms_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::newRow("valid") << QByteArray("Bearer {token}") << 200;
    QTest::newRow("missing") << QByteArray() << 401;
    QTest::newRow("lower-case scheme") << QByteArray("bearer {token}") << 401;
    QTest::newRow("other scheme") << QByteArray("Token {token}") << 401;
    QTest::newRow("unknown token") << QByteArray("Bearer 0000") << 401;
    QTest::newRow("extra space") << QByteArray("Bearer  {token}") << 401;
}

void TestDevService::bearer_token_forms()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    const QString token = m_service->issue_token(1);
    authorization.replace("{token}", token.toLatin1());
    BrimlaHeaders headers = user_headers(authorization);
    if (authorization.isEmpty())
        headers.removeAt(1);
    const Answer answer = send(m_service->base_url() + QStringLiteral("/api/v1/account"), QStringLiteral("GET"), headers);
    QCOMPARE(answer.status, status);
    if (status == 401)
        QCOMPARE(answer.body.toMap().value(QStringLiteral("error")).toString(), QStringLiteral("unauthorized"));
}

void TestDevService::sign_in_checks_the_application_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    const QByteArray plain = "Basic " + APP_ID.toLatin1() + ':';
    QTest::newRow("any 64 hex digits") << QString() << plain << 200;
    QTest::newRow("the configured one") << APP_ID << plain << 200;
    QTest::newRow("another one") << QString(64, QLatin1Char('f')) << plain << 401;
    QTest::newRow("not 64 digits") << QString() << QByteArray("Basic abc:") << 401;
    QTest::newRow("base64 form") << QString() << "Basic " + (APP_ID.toLatin1() + ':').toBase64() << 401;
    QTest::newRow("bearer") << QString() << QByteArray("Bearer x") << 401;
}

void TestDevService::sign_in_checks_the_application()
{
    QFETCH(QString, accepted);
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    m_service->set_app_id(accepted);
    m_service->set_password(QStringLiteral("racer@brimla.dev"), QStringLiteral("secret"));
    const Answer answer = send(m_service->base_url() + QStringLiteral("/oauth/token"), QStringLiteral("POST"), user_headers(authorization),
                               BrimlaPairs{{"grant_type", "password"}, {"username", "racer@brimla.dev"}, {"password", "secret"}});
    QCOMPARE(answer.status, status);
    if (status == 200)
        QVERIFY(m_service->user_for_token(answer.body.toMap().value(QStringLiteral("access_token")).toString()));
}

void TestDevService::request_headers_are_checked_data()
{
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("content_type");
    QTest::addColumn<int>("status");
    QTest::newRow("as the client sends them") << QByteArray("application/json") << QByteArray("application/x-www-form-urlencoded") << 302;
    QTest::newRow("no accept") << QByteArray() << QByteArray("application/x-www-form-urlencoded") << 406;
    QTest::newRow("accept anything") << QByteArray("*/*") << QByteArray("application/x-www-form-urlencoded") << 406;
    QTest::newRow("json body type") << QByteArray("application/json") << QByteArray("application/json") << 415;
    QTest::newRow("no body type") << QByteArray("application/json") << QByteArray() << 415;
}

void TestDevService::request_headers_are_checked()
{
    QFETCH(QByteArray, accept);
    QFETCH(QByteArray, content_type);
    QFETCH(int, status);
    BrimlaHeaders headers{{"Authorization", "Bearer " + m_service->issue_token(1).toLatin1()}};
    if (!accept.isEmpty())
        headers.append({"Accept", accept});
    if (!content_type.isEmpty())
        headers.append({"Content-Type", content_type});
    const Answer answer = send(m_service->base_url() + QStringLiteral("/api/v1/devices"), QStringLiteral("POST"), headers,
                               BrimlaPairs{{"device[name]", "x"}, {"device[private]", "0"}});
    QCOMPARE(answer.status, status);
}

void TestDevService::unknown_form_fields_are_422()
{
    const QString token = m_service->issue_token(1);
    const Answer answer = send(m_service->base_url() + QStringLiteral("/api/v1/devices"), QStringLiteral("POST"),
                               user_headers("Bearer " + token.toLatin1()),
                               BrimlaPairs{{"device[name]", "x"}, {"device[private]", "0"}, {"name", "y"}});
    QCOMPARE(answer.status, 422);
    QCOMPARE(answer.body.toMap().value(QStringLiteral("errors")).toMap().value(QStringLiteral("name")).toList().value(0).toString(),
             QStringLiteral("is not a known field"));
    QCOMPARE(m_service->data().devices.size(), 5);
}

void TestDevService::unknown_paths_and_methods()
{
    const BrimlaHeaders headers = user_headers("Bearer " + m_service->issue_token(1).toLatin1());
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/nothing"), QStringLiteral("GET"), headers).status, 404);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/account"), QStringLiteral("DELETE"), headers).status, 405);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/events/999"), QStringLiteral("GET"), headers).status, 404);
    // A lap's raw data is not served until a route for it is registered.
    const brimla::dev::DevLap lap = m_service->data().laps.first();
    QCOMPARE(send(m_service->raw_data_uri(lap), QStringLiteral("GET"), headers).status, 404);
}

void TestDevService::routes_of_other_parts_take_precedence()
{
    const BrimlaHeaders headers = user_headers("Bearer " + m_service->issue_token(1).toLatin1());
    m_service->http().route(QStringLiteral("/event/<arg>/device/<arg>/lap/<arg>"),
                            [](const QString &event, const QString &device, const QString &lap) {
                                return QHttpServerResponse("application/x-json-stream",
                                                           QStringLiteral("%1/%2/%3\n").arg(event, device, lap).toUtf8());
                            });
    m_service->add_route("GET", QStringLiteral("/api/v1/ping/(\\d+)"), [](DevCall &call) {
        return DevResponse::json(QJsonObject{{QStringLiteral("pong"), call.id()}, {QStringLiteral("user"), call.user->id}});
    });
    m_service->add_route("GET", QStringLiteral("/public"), [](DevCall &) { return DevResponse::json(QJsonObject{}); }, false);

    const brimla::dev::DevLap lap = m_service->data().laps.first();
    const Answer raw = send(m_service->raw_data_uri(lap), QStringLiteral("GET"), headers);
    QCOMPARE(raw.status, 200);
    QCOMPARE(raw.body.toByteArray(), QByteArray("1/1/1\n"));

    const Answer ping = send(m_service->base_url() + QStringLiteral("/api/v1/ping/5"), QStringLiteral("GET"), headers);
    QCOMPARE(ping.body.toMap().value(QStringLiteral("pong")).toInt(), 5);
    QCOMPARE(ping.body.toMap().value(QStringLiteral("user")).toInt(), 1);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/ping/5"), QStringLiteral("GET"), {}).status, 401);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/public"), QStringLiteral("GET"), {}).status, 200);
}

void TestDevService::generated_data_is_deterministic()
{
    DevService other;
    QCOMPARE(other.data().events.size(), m_service->data().events.size());
    QCOMPARE(other.data().laps.last().lap_time, m_service->data().laps.last().lap_time);
    QCOMPARE(other.data().laps.last().end_time, m_service->data().laps.last().end_time);
    const QJsonObject entry = m_service->eventdevice_json(m_service->data().eventdevices.first());
    QStringList names;
    for (const QJsonValue &channel : entry.value(QStringLiteral("channels")).toArray())
        names.append(channel.toObject().value(QStringLiteral("name")).toString());
    for (const char *name : {"ElapsedTime", "Distance", "Position", "RPM", "Speed"})
        QVERIFY2(names.contains(QLatin1String(name)), name);

    // Every channel is one of the application's catalogue, with the catalogue's metadata.
    QFile file(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/channel_meta/system_channels.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QHash<QString, QJsonObject> catalogue;
    for (const QJsonValue &channel : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("channels")).toArray())
        catalogue.insert(channel.toObject().value(QStringLiteral("nm")).toString(), channel.toObject());
    for (const brimla::dev::DevChannel &channel : brimla::dev::dev_channels()) {
        QVERIFY2(catalogue.contains(channel.name), qPrintable(channel.name));
        const QJsonObject meta = catalogue.value(channel.name);
        QCOMPARE(channel.units, meta.value(QStringLiteral("ut")).toString());
        QCOMPARE(channel.min, meta.value(QStringLiteral("min")).toDouble());
        QCOMPARE(channel.max, meta.value(QStringLiteral("max")).toDouble());
        QCOMPARE(channel.precision, meta.value(QStringLiteral("prec")).toInt());
        QCOMPARE(channel.sample_rate, meta.value(QStringLiteral("sr")).toInt());
    }
    // The simulated car's channels are catalogue channels too.
    for (const QString &name : brimla::dev::CarSimulator::base_channel_names())
        QVERIFY2(catalogue.contains(name), qPrintable(name));
    // Generated accounts have passwords nobody knows.
    QVERIFY(other.data().users.first().password != m_service->data().users.first().password);
}

QTEST_GUILESS_MAIN(TestDevService)
#include "tst_dev_service.moc"
