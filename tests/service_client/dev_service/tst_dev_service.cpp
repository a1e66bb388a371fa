// The dev service's own checks and the hooks other parts of it build on.
#include "service_client/brimla_builders.h"
#include "service_client/brimla_request.h"
#include "tests/service_client/common/raw_http_server.h"
#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/dev_password.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace brimla;
using brimla::dev::DevCall;
using brimla::dev::DevResponse;
using brimla::dev::DevService;

namespace {

// The id the client registers with in init(), and the one the sign-in tests put in the
// Authorization header. It has 64 hex digits because the service refuses a shorter id with 401,
// even when no particular id is configured.
const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// What send() hands back. A status of 0 means that no HTTP answer came, which matches none of the
// expected statuses, so the caller's own comparison fails.
struct Answer
{
    // Set by whichever handler runs, since send() waits for this flag and not for a status: a
    // transport error ends the wait too.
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
    // Success and failure share one handler, because the tests expect many refusals (401, 404,
    // 422) and look at their bodies in the same way as at a good answer.
    const auto keep = [&answer](BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data) {
        answer = Answer{true, data.status, results};
    };
    handlers.on_success = keep;
    handlers.on_failure = keep;
    // A redirect counts as the final answer, so that a creation can be checked by its 302. The
    // body stays empty.
    handlers.on_redirect = [&answer](BrimlaHttpRequest *, const BrimlaHeaders &, BrimlaRequestData &data) {
        answer = Answer{true, data.status, {}};
    };
    // Only the flag is set and the status stays 0, so a failed connection shows up at once in the
    // caller's comparison and does not use up the whole waiting time.
    handlers.on_error = [&answer](BrimlaHttpRequest *, const BrimlaTransportError &, BrimlaRequestData &) { answer.done = true; };
    make_request(url, method, handlers, body, headers);
    // QTRY_VERIFY runs the event loop until the flag is set. On failure it executes a bare return,
    // which would not compile in a function that returns a value, hence the lambda around it. A
    // timeout therefore leaves just the lambda, after recording the failure.
    [&] { QTRY_VERIFY(answer.done); }();
    return answer;
}

// The headers a regular client call carries. The order matters: bearer_token_forms() removes the
// Authorization entry by its index, 1, so a new header belongs at the end.
BrimlaHeaders user_headers(const QByteArray &authorization)
{
    return {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", authorization}, {"Accept", "application/json"}};
}

// A whole answer as the network stack received it: status, headers and raw body.
struct Reply
{
    int status = 0;
    QByteArray content_type;
    QByteArray location;
    QByteArray body;

    // A body that is not a JSON object gives an empty object. Lookups in it then give empty
    // strings, zeros and empty arrays, so a wrong answer shows up in the checks on the values.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Complements send(): this goes through Qt's network classes directly, so a test also gets the
// content type, the Location header and the undecoded body. An empty token sends no Authorization
// header at all, which is how the picture tests act as an image loader.
Reply fetch(const QString &url, const QByteArray &method = "GET", const QString &token = QString(),
            const QList<QPair<QString, QString>> &form = {})
{
    // One manager serves all the calls, since a reply needs its manager to stay alive until it has
    // finished.
    static QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    // Qt would otherwise follow a redirect by itself, and the tests would see the status of the
    // target page in place of the 302 and its Location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    // Names and values are both percent-encoded: the pair "device[avatar_name]" and "my car.jpg"
    // becomes device%5Bavatar_name%5D=my%20car.jpg. Base64 picture data depends on this, because a
    // bare '+' in a form body is read as a blank.
    QByteArray body;
    for (const auto &[key, value] : form)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    Reply answer;
    // Wrapped in a lambda for the same reason as in send(): the macro's bare return does not fit a
    // function that returns a Reply.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000); }();
    // Without an HTTP response the attribute is an invalid QVariant, which turns into 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.content_type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    answer.location = reply->rawHeader("Location");
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

// The picture format is recognised from the bytes, not from the content type. Bytes that are no
// picture give a null image of size 0 x 0, so a size comparison on the result also proves that the
// body could be decoded.
QImage image_of(const Reply &reply)
{
    QImage image;
    image.loadFromData(reply.body);
    return image;
}

// Text that is no ISO date gives an invalid QDateTime, which the callers check for with isValid()
// where it matters.
QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

// A fixed "now" for the services whose generated data is compared. With the real clock, two
// services made a moment apart could differ in every time they hold.
const QDateTime ANCHOR(QDate(2030, 3, 10), QTime(12, 34), Qt::UTC);

} // namespace

// Each test, and each row of a data-driven test, gets a service of its own from init(), so it may
// change the data freely and still rely on the counts and ids of the generated data, such as 8
// devices or 30 events. Tests go through HTTP or the WebSocket as a client would, and look into
// m_service->data() to see what the service really stored. Tests that need a given time or two
// services at once make their own.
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

    void demo_password_is_kept_data();
    void demo_password_is_kept();
    void program_keeps_its_password();
    void web_pages_data();
    void web_pages();
    void pictures_are_served();
    void uploaded_pictures_are_served_back();
    void demo_data_is_relative_to_now();
    void events_are_paged_newest_first();
    void private_events_are_their_owners();
    void event_times_are_checked_data();
    void event_times_are_checked();
    void joins_and_withdrawals_data();
    void joins_and_withdrawals();
    void live_laps_are_listed_with_raw_data_addresses();
    void streams_follow_their_event_devices();

private:
    std::unique_ptr<DevService> m_service;
};

// Qt Test runs this before every test and every data row. The client is registered once the
// service listens, so that the address it is given is the one this service answers at; a failed
// listen() ends the setup before that.
void TestDevService::init()
{
    m_service = std::make_unique<DevService>();
    QVERIFY(m_service->listen() != 0);
    register_brimla_application(APP_ID, QString(), m_service->base_url());
}

// Takes back both halves of init(), so that the next test's registration does not meet one that
// points at a service already gone.
void TestDevService::cleanup()
{
    m_service.reset();
    unregister_brimla_application();
}

void TestDevService::bearer_token_forms_data()
{
    // "{token}" stands for a token issued when the row runs: the data function is called before
    // the service of that row exists. An empty value means that the header is left out.
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::newRow("valid") << QByteArray("Bearer {token}") << 200;
    QTest::newRow("missing") << QByteArray() << 401;
    // The service takes the scheme name literally, so a difference in case alone is refused.
    QTest::newRow("lower-case scheme") << QByteArray("bearer {token}") << 401;
    QTest::newRow("other scheme") << QByteArray("Token {token}") << 401;
    QTest::newRow("unknown token") << QByteArray("Bearer 0000") << 401;
    // Two blanks after the scheme: the second one is not skipped, so what follows the first is not
    // a known token.
    QTest::newRow("extra space") << QByteArray("Bearer  {token}") << 401;
}

void TestDevService::bearer_token_forms()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    const QString token = m_service->issue_token(1);
    authorization.replace("{token}", token.toLatin1());
    BrimlaHeaders headers = user_headers(authorization);
    // Index 1 is the Authorization entry of user_headers(). It is taken out because a header with
    // an empty value is not the same request as one without the header.
    if (authorization.isEmpty())
        headers.removeAt(1);
    const Answer answer = send(m_service->base_url() + QStringLiteral("/api/v1/account"), QStringLiteral("GET"), headers);
    QCOMPARE(answer.status, status);
    // A refusal is also told apart by its error code in the JSON body, not just by its status.
    if (status == 401)
        QCOMPARE(answer.body.toMap().value(QStringLiteral("error")).toString(), QStringLiteral("unauthorized"));
}

void TestDevService::sign_in_checks_the_application_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    // The id stands in the header as plain text, followed by a colon and an empty password. This
    // differs from standard HTTP Basic, which encodes the pair in base64; the "base64 form" row
    // below shows that the service refuses that form.
    const QByteArray plain = "Basic " + APP_ID.toLatin1() + ':';
    // An empty accepted id means that the service was not told which application to expect, so it
    // takes any id of the right form.
    QTest::newRow("any 64 hex digits") << QString() << plain << 200;
    QTest::newRow("the configured one") << APP_ID << plain << 200;
    // Here the service expects 64 times "f" while the client sends APP_ID: the form is right but
    // the id is not the configured one.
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
    // A service generates random passwords for its accounts, so a known one has to be set before
    // the test can sign in.
    m_service->set_password(QStringLiteral("racer@brimla.dev"), QStringLiteral("secret"));
    const Answer answer = send(m_service->base_url() + QStringLiteral("/oauth/token"), QStringLiteral("POST"), user_headers(authorization),
                               BrimlaPairs{{"grant_type", "password"}, {"username", "racer@brimla.dev"}, {"password", "secret"}});
    QCOMPARE(answer.status, status);
    // A 200 alone would not show that the token works, so the service itself is asked whether it
    // maps the returned token to a user.
    if (status == 200)
        QVERIFY(m_service->user_for_token(answer.body.toMap().value(QStringLiteral("access_token")).toString()));
}

void TestDevService::request_headers_are_checked_data()
{
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<QByteArray>("content_type");
    QTest::addColumn<int>("status");
    // A good creation answers 302, a redirect to the new object, so this row shows that the same
    // request passes when both headers are right. In the other rows one header is wrong: 406 is
    // for Accept and 415 for Content-Type.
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
    // The headers are put together here, not by user_headers(), because that one adds Accept and
    // Content-Type every time, and the rows need requests without them.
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
    // The two device fields alone would make a valid request; only the bare "name" outside of
    // device[...] is unknown. One unknown field is enough to refuse the whole form.
    const Answer answer = send(m_service->base_url() + QStringLiteral("/api/v1/devices"), QStringLiteral("POST"),
                               user_headers("Bearer " + token.toLatin1()),
                               BrimlaPairs{{"device[name]", "x"}, {"device[private]", "0"}, {"name", "y"}});
    QCOMPARE(answer.status, 422);
    QCOMPARE(answer.body.toMap().value(QStringLiteral("errors")).toMap().value(QStringLiteral("name")).toList().value(0).toString(),
             QStringLiteral("is not a known field"));
    // The generated data has 8 devices, so the refused form has not left a ninth behind.
    QCOMPARE(m_service->data().devices.size(), 8);
}

void TestDevService::unknown_paths_and_methods()
{
    const BrimlaHeaders headers = user_headers("Bearer " + m_service->issue_token(1).toLatin1());
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/nothing"), QStringLiteral("GET"), headers).status, 404);
    // A known path with a method it does not offer gives 405, as opposed to the 404 of a path
    // nobody handles.
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/account"), QStringLiteral("DELETE"), headers).status, 405);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/events/999"), QStringLiteral("GET"), headers).status, 404);
    // A lap's raw data is not served until a route for it is registered.
    const brimla::dev::DevLap lap = m_service->data().laps.first();
    // The service gives out the address of a lap's raw data whether or not anything answers there.
    // This is the counterpart of the next test, where the same address works once a route is
    // registered.
    QCOMPARE(send(m_service->raw_data_uri(lap), QStringLiteral("GET"), headers).status, 404);
}

void TestDevService::routes_of_other_parts_take_precedence()
{
    const BrimlaHeaders headers = user_headers("Bearer " + m_service->issue_token(1).toLatin1());
    // Routes can be added while the service is already listening. This one goes straight to the
    // QHttpServer, where each <arg> becomes a parameter of the handler.
    m_service->http().route(QStringLiteral("/event/<arg>/device/<arg>/lap/<arg>"),
                            [](const QString &event, const QString &device, const QString &lap) {
                                return QHttpServerResponse("application/x-json-stream",
                                                           QStringLiteral("%1/%2/%3\n").arg(event, device, lap).toUtf8());
                            });
    // add_route() takes a regular expression, and call.id() gives the number it captured: 5 for
    // /api/v1/ping/5. The handler may use call.user without a check because such a route needs a
    // token unless told otherwise; without one the request ends in 401 before it gets here.
    m_service->add_route("GET", QStringLiteral("/api/v1/ping/(\\d+)"), [](DevCall &call) {
        return DevResponse::json(QJsonObject{{QStringLiteral("pong"), call.id()}, {QStringLiteral("user"), call.user->id}});
    });
    // The last argument, false, lifts the need for a token. The handler therefore has no use for
    // call.user.
    m_service->add_route("GET", QStringLiteral("/public"), [](DevCall &) { return DevResponse::json(QJsonObject{}); }, false);

    const brimla::dev::DevLap lap = m_service->data().laps.first();
    const Answer raw = send(m_service->raw_data_uri(lap), QStringLiteral("GET"), headers);
    QCOMPARE(raw.status, 200);
    // The handler echoes its three arguments, so this shows that the first lap's address names
    // event 1, device 1 and lap 1 in that order.
    QCOMPARE(raw.body.toByteArray(), QByteArray("1/1/1\n"));

    const Answer ping = send(m_service->base_url() + QStringLiteral("/api/v1/ping/5"), QStringLiteral("GET"), headers);
    QCOMPARE(ping.body.toMap().value(QStringLiteral("pong")).toInt(), 5);
    QCOMPARE(ping.body.toMap().value(QStringLiteral("user")).toInt(), 1);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/api/v1/ping/5"), QStringLiteral("GET"), {}).status, 401);
    QCOMPARE(send(m_service->base_url() + QStringLiteral("/public"), QStringLiteral("GET"), {}).status, 200);
}

void TestDevService::generated_data_is_deterministic()
{
    // Two services with the same "now" must generate the same data. Neither listens, as their data
    // is read directly. The last entries are compared because a difference anywhere earlier in the
    // generation would most likely carry through to them.
    DevService one(ANCHOR), other(ANCHOR);
    QCOMPARE(other.data().events.size(), one.data().events.size());
    QCOMPARE(other.data().events.last().start_time, one.data().events.last().start_time);
    QCOMPARE(other.data().laps.last().lap_time, one.data().laps.last().lap_time);
    QCOMPARE(other.data().laps.last().end_time, one.data().laps.last().end_time);
    QCOMPARE(one.lap_json(one.data().laps.last()), other.lap_json(other.data().laps.last()));

    // Every event device sends the simulated car's channels, with the catalogue's metadata.
    const QJsonObject entry = one.eventdevice_json(one.data().eventdevices.first());
    QStringList names;
    for (const QJsonValue &channel : entry.value(QStringLiteral("channels")).toArray())
        names.append(channel.toObject().value(QStringLiteral("name")).toString());
    // Comparing the lists checks the order as well as the names.
    QCOMPARE(names, brimla::dev::CarSimulator::base_channel_names());
    QFile file(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/channel_meta/system_channels.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The catalogue is the file the application ships, indexed by channel name, so the service's
    // metadata is held against the real one.
    QHash<QString, QJsonObject> catalogue;
    for (const QJsonValue &channel : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("channels")).toArray())
        catalogue.insert(channel.toObject().value(QStringLiteral("nm")).toString(), channel.toObject());
    using brimla::dev::CarSimulator;
    const QString thermal_prefix = QLatin1String(CarSimulator::THERMAL_PREFIX);
    for (const brimla::dev::DevChannel &channel : brimla::dev::dev_channels()) {
        // The thermal channels are not looked up in the catalogue. Their upper limit is that of
        // four full bytes, 2^32 - 1 = 4294967295, which a double holds exactly.
        if (channel.name.startsWith(thermal_prefix)) {
            QCOMPARE(channel.max, 4294967295.0); // four 8-bit pixels
            continue;
        }
        QVERIFY2(catalogue.contains(channel.name), qPrintable(channel.name));
        const QJsonObject meta = catalogue.value(channel.name);
        QCOMPARE(channel.units, meta.value(QStringLiteral("ut")).toString());
        QCOMPARE(channel.min, meta.value(QStringLiteral("min")).toDouble());
        QCOMPARE(channel.max, meta.value(QStringLiteral("max")).toDouble());
        QCOMPARE(channel.precision, meta.value(QStringLiteral("prec")).toInt());
    }
    // The car's values lie in the catalogue's ranges (its units: mph, feet, Fahrenheit, psi).
    const brimla::dev::CarSimulator car;
    // Lap 1, the lap after it and a late one, each walked through in steps of 2.5 seconds, so that
    // both a cold and a warmed-up car are covered.
    for (int lap : {1, 2, 9}) {
        for (double t = 0; t < car.lap_time_seconds(lap); t += 2.5) {
            for (const brimla::dev::SimSample &sample : car.sample(lap, t, 0, true, 3)) {
                const QJsonObject meta = catalogue.value(sample.name);
                // Positions have no range to check. A channel that the catalogue does not know
                // gives an empty object, where both limits read as 0, so the same condition skips
                // it along with the entries that set no real range.
                if (sample.is_position || meta.value(QStringLiteral("max")).toDouble() <= meta.value(QStringLiteral("min")).toDouble())
                    continue;
                QVERIFY2(sample.value >= meta.value(QStringLiteral("min")).toDouble()
                             && sample.value <= meta.value(QStringLiteral("max")).toDouble(),
                         qPrintable(QStringLiteral("%1 = %2").arg(sample.name).arg(sample.value)));
            }
        }
    }
    // The thermal camera's channels pack 8 x 4 pixels of the tread, four to a value, lowest
    // byte first: a warm tyre reads warmer than a cold one, and hotter at its inside edge.
    const auto tread_image = [&car, &thermal_prefix](int lap, double t, QList<int> &pixels) {
        for (const brimla::dev::SimSample &sample : car.sample(lap, t, 0, false)) {
            if (!sample.name.startsWith(thermal_prefix))
                continue;
            // The channels must come in order and be numbered from 1. With no pixels read yet the
            // expected number is 0 / 4 + 1 = 1; after the first channel's four pixels it is 4 / 4
            // + 1 = 2, and so on up to 8 for the 32 pixels.
            QCOMPARE(sample.name, thermal_prefix + QString::number(pixels.size() / 4 + 1));
            const auto value = quint64(sample.value);
            // The way to an integer and back must not change the value: a fraction would mean that
            // it is not made of packed bytes.
            QCOMPARE(double(value), sample.value);
            QVERIFY(value <= 0xFFFFFFFFull);
            // Takes the bytes from the lowest up: 0x04030201 gives the pixels 1, 2, 3 and 4.
            for (int b = 0; b < CarSimulator::THERMAL_PIXELS_PER_CHANNEL; ++b)
                pixels.append(int((value >> (8 * b)) & 0xFF));
        }
    };
    QList<int> cold, warm;
    tread_image(1, 1.0, cold);
    tread_image(9, 30.0, warm);
    QCOMPARE(cold.size(), CarSimulator::THERMAL_COLS * CarSimulator::THERMAL_ROWS);
    QCOMPARE(warm.size(), cold.size());
    // The mean over all rows of the columns first_col to last_col, both included. Pixels are
    // stored row by row, so with 8 columns pixel 19 lies in column 19 % 8 = 3 of row 2.
    const auto mean = [](const QList<int> &pixels, int first_col, int last_col) {
        double sum = 0;
        int count = 0;
        for (int p = 0; p < pixels.size(); ++p) {
            if (p % CarSimulator::THERMAL_COLS >= first_col && p % CarSimulator::THERMAL_COLS <= last_col) {
                sum += pixels.at(p);
                ++count;
            }
        }
        return sum / count;
    };
    // Columns 0 to 7 are the whole width. The margin of 20, on the scale of 0 to 255, keeps a
    // small variation from passing for warming up.
    QVERIFY(mean(warm, 0, 7) > mean(cold, 0, 7) + 20);
    // Columns 0 and 1 are the inside edge of the tread, 6 and 7 the outside one.
    QVERIFY(mean(warm, 0, 1) > mean(warm, 6, 7));
    // No pixel sits at either end of the byte range, so the picture is not cut off by the limits
    // of its scale.
    QVERIFY(std::all_of(warm.begin(), warm.end(), [](int p) { return p > 0 && p < 255; }));

    // Laps differ from lap to lap and from car to car; a recorded lap's time is its data's.
    QVERIFY(car.lap_time_seconds(5) != car.lap_time_seconds(6));
    // The second argument picks the car. The same lap number must give different times for
    // different cars, or all competitors would drive in step.
    QVERIFY(car.lap_time_seconds(5, 0) != car.lap_time_seconds(5, 2));
    // The lap timer's channels, in minutes: the last lap's time, and a prediction that comes
    // to this lap's own time as it ends.
    const auto value_of = [&car](int lap, double t, const QString &name) {
        for (const brimla::dev::SimSample &sample : car.sample(lap, t, 0, false, 2))
            if (sample.name == name)
                return sample.value;
        // A missing channel gives -1, a value that none of the checks below accepts, so it cannot
        // pass for a real reading.
        return -1.0;
    };
    for (int n : {1, 4}) {
        const double end = car.lap_time_seconds(n, 2);
        QCOMPARE(value_of(n, 10, QStringLiteral("CurrentLap")), double(n));
        // On lap 1 there is no earlier lap, so the channel reads 0. From then on it shows the time
        // of the lap before, changed from seconds to minutes: 90 seconds would read 1.5.
        QCOMPARE(value_of(n, 10, QStringLiteral("LapTime")), n > 1 ? car.lap_time_seconds(n - 1, 2) / 60 : 0.0);
        // Sampled at the very moment the lap ends, where the prediction has nothing left to guess.
        QVERIFY(qAbs(value_of(n, end, QStringLiteral("PredTime")) - end / 60) < 1e-9);
        QVERIFY(value_of(n, end / 2, QStringLiteral("PredTime")) > 0);
    }
    const brimla::dev::DevLap lap = one.data().laps.first();
    const QList<QByteArray> lines = brimla::dev::generate_lap_stream(1, 1, lap.lap_number).split('\n');
    // Each record ends with a newline, so split() gives an empty last element and the last record
    // is the one before it, at size() - 2.
    const QJsonArray last_values = QJsonDocument::fromJson(lines.at(lines.size() - 2)).object().value(QStringLiteral("values")).toArray();
    QCOMPARE(last_values.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("ElapsedTime"));
    // Both times are in minutes, so the tolerance of 0.2 / 60 is 0.2 seconds. It leaves room for
    // the last sample to be taken a little before the lap's end.
    QVERIFY(qAbs(last_values.at(0).toObject().value(QStringLiteral("value")).toDouble() - lap.lap_time) < 0.2 / 60);

    // Generated accounts have passwords nobody knows.
    QVERIFY(other.data().users.first().password != one.data().users.first().password);
}

void TestDevService::demo_password_is_kept_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QByteArray>("stored"); // "-": no file
    QTest::addColumn<QString>("password");  // "*": a new one
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("file_after");
    using Source = brimla::dev::DemoPassword::Source;
    // The columns say what is there before the start and what must be there after it. A null
    // environment string means that the variable is not set.
    QTest::newRow("first start") << QString() << QByteArray("-") << "*" << int(Source::Generated) << QByteArray("*");
    QTest::newRow("later start") << QString() << QByteArray("kept-one\n") << "kept-one" << int(Source::Stored) << QByteArray("kept-one\n");
    // The blanks are trimmed from the password but stay in the file: a stored password is read and
    // never written back.
    QTest::newRow("blanks around it") << QString() << QByteArray("  kept-one \n\n") << "kept-one" << int(Source::Stored)
                                      << QByteArray("  kept-one \n\n");
    // A file with nothing but a newline counts as no password, so a new one is generated and
    // replaces the content.
    QTest::newRow("empty file") << QString() << QByteArray("\n") << "*" << int(Source::Generated) << QByteArray("*");
    // A password from the environment is used for this start alone. The stored one stays as it is,
    // and the row after this shows that no file is created either.
    QTest::newRow("environment wins") << QStringLiteral("from-env") << QByteArray("kept-one\n") << "from-env"
                                      << int(Source::Environment) << QByteArray("kept-one\n");
    QTest::newRow("environment, nothing written") << QStringLiteral("from-env") << QByteArray("-") << "from-env"
                                                  << int(Source::Environment) << QByteArray("-");
}

void TestDevService::demo_password_is_kept()
{
    QFETCH(QString, environment);
    QFETCH(QByteArray, stored);
    QFETCH(QString, password);
    QFETCH(int, source);
    QFETCH(QByteArray, file_after);
    QTemporaryDir home;
    // The folder lies two levels below the temporary one and does not exist yet. The rows without
    // a stored file leave it so, which shows that demo_password() creates the missing folders
    // itself.
    const QString folder = home.filePath(QStringLiteral("data/brimla-dev-service"));
    const QString path = folder + QStringLiteral("/demo_password");
    if (stored != "-") {
        QVERIFY(QDir().mkpath(folder));
        // The file is closed at the end of this block, which writes out its buffered content
        // before demo_password() reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    const brimla::dev::DemoPassword first = brimla::dev::demo_password(environment, folder);
    QCOMPARE(int(first.source), source);
    // A generated password cannot be known in advance, so its length is checked instead, at least
    // 12 characters.
    if (password == QLatin1String("*"))
        QVERIFY(first.password.size() >= 12);
    else
        QCOMPARE(first.password, password);
    QFile file(path);
    if (file_after == "-") {
        QVERIFY(!file.exists());
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A newly written file holds the password and a newline. In the other rows the bytes must be
    // just what they were before the call.
    QCOMPARE(file.readAll(), file_after == "*" ? first.password.toUtf8() + '\n' : file_after);
    if (file_after == "*") // written here: for its owner only
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), QFileDevice::Permissions());
    // The next start (without the environment's) finds the same one.
    if (environment.isEmpty()) {
        const brimla::dev::DemoPassword second = brimla::dev::demo_password(QString(), folder);
        QCOMPARE(second.password, first.password);
        QCOMPARE(second.source, brimla::dev::DemoPassword::Source::Stored);
    }
}

// The program, started twice on a fresh data folder, prints one password, and it signs in.
void TestDevService::program_keeps_its_password()
{
    QTemporaryDir home;
    // Runs the program once from start to end: reads the password and address from its output,
    // signs in with them and stops it. The temporary folder is made outside, so the second run
    // finds what the first one stored.
    const auto start = [&](QString *password, QString *base) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The settings of whoever runs the tests must not reach the program: a password in the
        // environment would win over the stored one, and another address would change the line
        // that is searched for.
        environment.remove(QStringLiteral("BRIMLA_DEV_PASSWORD"));
        environment.remove(QStringLiteral("BRIMLA_DEV_EMAIL"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("BRIMLA_DEV_APP_ID"), APP_ID);
        program.setProcessEnvironment(environment);
        // Standard output and error are read as one stream, so it does not matter which of them
        // the lines are printed to.
        program.setProcessChannelMode(QProcess::MergedChannels);
        // With port 0 the system picks a free one, so the test does not clash with a service that
        // is already running. The address is therefore known from the output alone.
        program.start(QStringLiteral(BRIMLA_DEV_SERVICE_PROGRAM), {"--port", "0", "--live-port", "0"});
        QVERIFY(program.waitForStarted());
        QByteArray output;
        static const QRegularExpression account(QStringLiteral("Demo account racer@brimla\\.dev, password (\\S+)"));
        static const QRegularExpression listening(QStringLiteral("Listening on (http://127\\.0\\.0\\.1:\\d+)"));
        // The comma operator makes each retry first add what has arrived since the last one and
        // then search the whole text, because the lines may come in several pieces. The program
        // gets 15 seconds to start.
        QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll(), account.match(QString::fromUtf8(output)).hasMatch()), 15000);
        *password = account.match(QString::fromUtf8(output)).captured(1);
        *base = listening.match(QString::fromUtf8(output)).captured(1);
        QVERIFY(!base->isEmpty());
        QVERIFY2(QString::fromUtf8(output).contains(QStringLiteral("kept in ") + home.filePath(QStringLiteral("data"))),
                 output.constData());
        // The printed password signs in.
        QNetworkRequest request{QUrl(*base + QStringLiteral("/oauth/token"))};
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        // fetch() sends Bearer tokens only, so this request is built by hand, with the application
        // id in the plain form that the sign-in tests describe.
        request.setRawHeader("Authorization", "Basic " + APP_ID.toLatin1() + ':');
        QNetworkAccessManager network;
        QNetworkReply *reply = network.post(request, "grant_type=password&username=racer%40brimla.dev&password="
                                                         + QUrl::toPercentEncoding(*password));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        delete reply;
        // Waiting for the end matters: the second run must begin after the first is gone and has
        // left its data folder as it will stay.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    };
    QString first, second, base;
    start(&first, &base);
    // A failed check inside the lambda does not leave this function. This one stops the test
    // before the second start, and two empty passwords cannot count as equal.
    QVERIFY(!first.isEmpty());
    start(&second, &base);
    QCOMPARE(second, first);
}

void TestDevService::web_pages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("sign-up") << "/users/sign_up" << "Sign up";
    QTest::newRow("pricing") << "/pricing" << "Pricing";
}

void TestDevService::web_pages()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // Opened in a browser: no token, no JSON accepted.
    QNetworkAccessManager network;
    // Made without fetch(), which asks for JSON on every call. The API paths refuse a request
    // without that header with 406, so this shows that the pages are exempt from the check.
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(m_service->base_url() + path)));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QStringLiteral("text/html")));
    const QString page = QString::fromUtf8(reply->readAll());
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(page.contains(QStringLiteral("<h1>%1</h1>").arg(title)));
    delete reply;
    // The pages exist for reading only: another method on the same path is refused as a wrong
    // method, not as an unknown path.
    QCOMPARE(fetch(m_service->base_url() + path, "POST").status, 405);
}

void TestDevService::pictures_are_served()
{
    const QString token = m_service->issue_token(1);
    const QJsonObject user = fetch(m_service->base_url() + QStringLiteral("/api/v1/users/1"), "GET", token).json().value("user").toObject();
    const QString avatar_url = user.value(QStringLiteral("avatar_url")).toString();
    // The address must be absolute and on this service, as the client fetches it just as it
    // stands.
    QVERIFY2(avatar_url.startsWith(m_service->base_url() + QStringLiteral("/")), qPrintable(avatar_url));

    // Without a token, as image loaders fetch them.
    const Reply avatar = fetch(avatar_url);
    QCOMPARE(avatar.status, 200);
    QCOMPARE(avatar.content_type, QByteArray("image/png"));
    const QImage round = image_of(avatar);
    QCOMPARE(round.size(), QSize(128, 128));
    // The circle has its centre at (64, 64) and a radius of about 64. The corner is some 90 pixels
    // from the centre and so transparent, while (20, 64) is 44 pixels away and opaque.
    QCOMPARE(qAlpha(round.pixel(0, 0)), 0);          // outside the circle
    QCOMPARE(qAlpha(round.pixel(20, 64)), 255);       // inside it, on the colour
    // Which pixels the letters cover depends on their shapes, and the exact centre may fall into
    // the gap between two of them. It is enough that one of the two points differs from the
    // background.
    QVERIFY(round.pixel(20, 64) != round.pixel(64, 64) || round.pixel(64, 40) != round.pixel(20, 64)); // initials on it
    QCOMPARE(fetch(avatar_url).body, avatar.body);     // the same picture every time

    const QImage profile = image_of(fetch(user.value(QStringLiteral("profile_image_url")).toString()));
    QCOMPARE(profile.size(), QSize(480, 270));
    const QJsonObject event = fetch(m_service->base_url() + QStringLiteral("/api/v1/events/1"), "GET", token).json().value("event").toObject();
    QCOMPARE(event.value(QStringLiteral("user_avatar_url")).toString(), avatar_url);
    const QJsonObject entry = fetch(m_service->base_url() + QStringLiteral("/api/v1/eventdevices/4"), "GET", token).json().value("eventdevice").toObject();
    const QImage device = image_of(fetch(entry.value(QStringLiteral("avatar_url")).toString()));
    QCOMPARE(device.size(), QSize(128, 128));
    // The point (20, 64) lies on the plain background in both pictures, left of the letters, so it
    // compares the colours of the two owners and not their initials.
    QVERIFY(device.pixel(20, 64) != round.pixel(20, 64)); // each owner its colour
    const QJsonObject preset = fetch(m_service->base_url() + QStringLiteral("/api/v1/presets/1"), "GET", token).json().value("preset").toObject();
    QVERIFY(!image_of(fetch(preset.value(QStringLiteral("preview_image_url")).toString())).isNull());

    // An account added at start has its pictures as well.
    const qint64 added = m_service->add_account(QStringLiteral("new@brimla.dev"), QStringLiteral("pw"), QStringLiteral("newcomer"));
    const QJsonObject newcomer = m_service->user_json(m_service->data().users.value(added), nullptr);
    QCOMPARE(image_of(fetch(newcomer.value(QStringLiteral("avatar_url")).toString())).size(), QSize(128, 128));
    QCOMPARE(image_of(fetch(newcomer.value(QStringLiteral("profile_image_url")).toString())).size(), QSize(480, 270));

    QCOMPARE(fetch(m_service->base_url() + QStringLiteral("/avatars/nobody.png")).status, 404);
}

void TestDevService::uploaded_pictures_are_served_back()
{
    const QString token = m_service->issue_token(1);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    // Saving through a QBuffer leaves the encoded file in this array. The test compares these
    // bytes and not the pixels, because JPEG does not give back exactly the colour that was filled
    // in.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPG"));

    // The base64 text travels in a form field, and the file name has a blank in it, so this also
    // checks that both survive the encoding in fetch() and the decoding in the service.
    const Reply updated = fetch(m_service->base_url() + QStringLiteral("/api/v1/devices/2"), "PUT", token,
                                {{"device[avatar_name]", "my car.jpg"}, {"device[avatar_data]", QString::fromLatin1(bytes.toBase64())}});
    QCOMPARE(updated.status, 200);
    const QString url = updated.json().value("device").toObject().value("avatar_url").toString();
    QVERIFY2(url.startsWith(m_service->base_url() + QStringLiteral("/devices/")), qPrintable(url));
    const Reply served = fetch(url);
    QCOMPARE(served.content_type, QByteArray("image/jpeg"));
    // The upload comes back byte for byte: the service keeps the file as it was sent and does not
    // encode it anew. The type of the answer is that of the upload, whereas generated pictures are
    // PNG.
    QCOMPARE(served.body, bytes);

    // Data that is no picture leaves a generated one there.
    const Reply other = fetch(m_service->base_url() + QStringLiteral("/api/v1/users/1"), "PUT", token,
                              {{"user[avatar_name]", "me.png"}, {"user[avatar_data]", "QUJD"}});
    // The update itself is accepted; it is only the picture that is not taken over.
    QCOMPARE(other.status, 200);
    const Reply generated = fetch(other.json().value("user").toObject().value("avatar_url").toString());
    QCOMPARE(generated.content_type, QByteArray("image/png"));
    QCOMPARE(image_of(generated).size(), QSize(128, 128));
}

void TestDevService::demo_data_is_relative_to_now()
{
    // Up to 100 events on one page, more than the generated data holds, so the tests below see the
    // complete list without paging.
    const auto events_of = [](DevService &service, const QString &token) {
        return fetch(service.base_url() + QStringLiteral("/api/v1/events?expand=True&per_page=100"), "GET", token)
            .json().value("events").toArray();
    };
    DevService service(ANCHOR);
    QVERIFY(service.listen() != 0);
    const QString token = service.issue_token(1);
    const QJsonArray events = events_of(service, token);
    QVERIFY(events.size() >= 20);

    QJsonObject live;
    int recent = 0, upcoming = 0;
    QSet<QString> owners;
    QSet<qint64> track_ids;
    // The ids of the tracks the service knows by default. Each event must take place at one of
    // them, so that its venue can be looked up.
    for (const QJsonObject &track : brimla::dev::dev_default_tracks())
        track_ids.insert(track.value("id").toVariant().toLongLong());
    for (const QJsonValue &value : events) {
        const QJsonObject event = value.toObject();
        const QDateTime start = utc(event.value("start_time").toString()), end = utc(event.value("end_time").toString());
        QVERIFY(start.isValid() && end > start);
        // A comparison adds 0 or 1. Events that are still running count as recent here as well,
        // because only their start is looked at.
        recent += start < ANCHOR;
        upcoming += start > ANCHOR;
        // The start belongs to the event and the end does not. If several events were running, the
        // last one in the list would be kept.
        if (start <= ANCHOR && ANCHOR < end)
            live = event;
        owners.insert(event.value("user_uri").toString());
        QVERIFY(track_ids.contains(event.value("venue_id").toInteger()));
    }
    QVERIFY2(recent >= 5 && upcoming >= 5, qPrintable(QStringLiteral("%1 recent, %2 upcoming").arg(recent).arg(upcoming)));
    QVERIFY(owners.size() >= 3);
    QVERIFY(!live.isEmpty());
    // The live event is at the track the simulated car drives on (the first installed one).
    QCOMPARE(live.value("venue_id").toInteger(), 1);
    const QJsonObject venue = fetch(live.value("venue_uri").toString(), "GET", token).json().value("venue").toObject();
    QCOMPARE(venue.value("name").toString(), brimla::dev::dev_default_tracks().first().value("name").toString());

    // Several competitors of several owners, one of them streaming.
    const QJsonArray competitors = fetch(live.value("devices_uri").toString(), "GET", token).json().value("eventdevices").toArray();
    QVERIFY(competitors.size() >= 4);
    QSet<QString> competitor_owners;
    for (const QJsonValue &competitor : competitors)
        competitor_owners.insert(competitor.toObject().value("user_uri").toString());
    QVERIFY(competitor_owners.size() >= 3);
    // The list covers all events, and just one entry is streaming there although the live event
    // has at least four competitors.
    const QJsonArray streaming = fetch(service.base_url() + QStringLiteral("/api/v1/livestreams"), "GET", token)
                                     .json().value("eventdevices").toArray();
    QCOMPARE(streaming.size(), 1);
    QCOMPARE(streaming.first().toObject().value("event_uri").toString(), live.value("URI").toString());
    // The streaming competitor has driven laps already, so a client that joins now has something
    // to show before the next lap is complete.
    QVERIFY(fetch(streaming.first().toObject().value("laps_uri").toString(), "GET", token).json().value("total").toInt() > 0);
    // The owner's picture is there.
    const QJsonObject owner = fetch(live.value("user_uri").toString(), "GET", token).json().value("user").toObject();
    QVERIFY(!image_of(fetch(owner.value("profile_image_url").toString())).isNull());

    // A day later, the same data a day later.
    DevService later(ANCHOR.addDays(1));
    QVERIFY(later.listen() != 0);
    const QJsonArray later_events = events_of(later, later.issue_token(1));
    QCOMPARE(later_events.size(), events.size());
    // Pairing by position works because both lists come in the same order. Each start must have
    // moved by exactly one day, which shows that the times hang on the given "now" and not on the
    // clock.
    for (qsizetype i = 0; i < events.size(); ++i)
        QCOMPARE(utc(later_events.at(i).toObject().value("start_time").toString()),
                 utc(events.at(i).toObject().value("start_time").toString()).addDays(1));
}

void TestDevService::events_are_paged_newest_first()
{
    BrimlaToken token{m_service->issue_token(1), QStringLiteral("Bearer"), 0};
    QList<BrimlaEvent> events;
    QStringList pages;
    // The callback has to call next again for the following page, and a lambda held in an auto
    // variable cannot name itself, so it is a std::function captured by reference. The first call
    // passes an empty address; later ones pass the next_uri of the page before, and an empty one
    // ends the chain.
    std::function<void(const QString &)> next = [&](const QString &endpoint) {
        make_events_get(token, {.per_page = 4, .endpoint = endpoint, .title = QStringLiteral("open track"),
                                .success_callback = [&](const BrimlaPagedResponse &page) {
                                    // The total counts all matches and not those on the page, so
                                    // it stays 10 throughout. With 4 to a page they arrive as 4 +
                                    // 4 + 2, which makes the 3 pages waited for below.
                                    QCOMPARE(page.total, 10);
                                    events += page.events();
                                    pages.append(page.next_uri);
                                    if (!page.next_uri.isEmpty())
                                        next(page.next_uri);
                                }});
    };
    next(QString());
    QTRY_COMPARE(pages.size(), 3);
    QCOMPARE(events.size(), 10);
    QSet<QString> seen;
    for (qsizetype i = 0; i < events.size(); ++i) {
        QVERIFY(events.at(i).title.toString().contains(QStringLiteral("Open Track Day")));
        // The set drops repeated addresses. Ten different ones among ten events mean that no event
        // appeared on two pages, and so none was left out between them.
        seen.insert(events.at(i).uri);
        // Equal start times are allowed next to each other; only a later start after an earlier
        // one breaks the order.
        if (i > 0)
            QVERIFY(utc(events.at(i - 1).start_time.toString()) >= utc(events.at(i).start_time.toString()));
    }
    QCOMPARE(seen.size(), 10);
    QVERIFY(pages.last().isEmpty());
    // A private event of another user is nobody else's business.
    const Reply all = fetch(m_service->base_url() + QStringLiteral("/api/v1/events?per_page=100"), "GET", token.token);
    QDateTime previous;
    for (const QJsonValue &event : all.json().value("events").toArray()) {
        // Reads as: if the event is private, its owner must be user 1, whose token made the
        // request.
        QVERIFY(!event.toObject().value("private").toBool() || event.toObject().value("user_uri").toString().endsWith(QStringLiteral("/users/1")));
        const QDateTime start = utc(event.toObject().value("start_time").toString());
        QVERIFY2(!previous.isValid() || previous >= start, qPrintable(event.toObject().value("title").toString()));
        previous = start;
    }
    // Exactly one event is private to another user. It is missing from the total as well as from
    // the list, so the number does not give away that it exists.
    QCOMPARE(all.json().value("total").toInt(), m_service->data().events.size() - 1);
}

// A private event's competitors, laps and lap data are its owner's alone.
void TestDevService::private_events_are_their_owners()
{
    // Registers the route for raw lap data. Without it the last address below would give 404 to
    // the owner too, and the check would say nothing about who may see it.
    brimla::dev::attach_lap_streams(*m_service);
    const brimla::dev::DevEvent event = m_service->data().events.value(5);
    QVERIFY(event.is_private);
    QCOMPARE(event.user_id, 1);
    // Any entry of the event will do for this test; the loop keeps the last one it meets.
    brimla::dev::DevEventDevice entry;
    for (const brimla::dev::DevEventDevice &candidate : m_service->data().eventdevices)
        if (candidate.event_id == event.id)
            entry = candidate;
    const brimla::dev::DevLap lap = m_service->data().laps_of(entry.id).first();
    const QString base = m_service->base_url();
    // The different ways to reach something that belongs to the event, most of them by the id of a
    // competitor or lap and not through the event. Each must lead back to the event's owner by
    // itself. A new route below an event belongs in this list.
    const QStringList addresses{
        base + QStringLiteral("/api/v1/events/5"),
        base + QStringLiteral("/api/v1/events/5/devices"),
        base + QStringLiteral("/api/v1/eventdevices/%1").arg(entry.id),
        base + QStringLiteral("/api/v1/eventdevices/%1/laps").arg(entry.id),
        base + QStringLiteral("/api/v1/laps/%1").arg(lap.id),
        base + QStringLiteral("/api/v1/events/5/devices/%1/alertmessages").arg(entry.device_id),
        m_service->raw_data_uri(lap),
    };
    const QString owner = m_service->issue_token(1), other = m_service->issue_token(2);
    for (const QString &address : addresses) {
        QCOMPARE(fetch(address, "GET", owner).status, 200);
        // 404 and not 403: to another user the answer is the same as for an id that does not
        // exist.
        QCOMPARE(fetch(address, "GET", other).status, 404);
    }
    QCOMPARE(fetch(base + QStringLiteral("/api/v1/eventdevices/%1").arg(entry.id), "DELETE", other).status, 404);
    QVERIFY(m_service->data().eventdevices.contains(entry.id));
    // Nor does its stream show to others.
    m_service->set_streaming(entry.id, true);
    const auto streaming = [&](const QString &token) {
        return fetch(base + QStringLiteral("/api/v1/livestreams"), "GET", token).json().value("total").toInt();
    };
    // One stream runs from the start, in the public live event, and the one just started makes
    // two. The other user still sees just the first.
    QCOMPARE(streaming(owner), 2);
    QCOMPARE(streaming(other), 1);
}

void TestDevService::event_times_are_checked_data()
{
    // An empty end means that the field is not sent, so the service has to compare the new start
    // with the end it has stored.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("status");
    const QString nine = QStringLiteral("2030-05-01T09:00:00Z"), five = QStringLiteral("2030-05-01T17:00:00Z");
    // A creation answers 302 and an update 200; both refuse bad times with 422. Equal times are
    // refused as well, so an event cannot have no length.
    QTest::newRow("create") << QByteArray("POST") << "/api/v1/events" << nine << five << 302;
    QTest::newRow("create ending as it starts") << QByteArray("POST") << "/api/v1/events" << nine << nine << 422;
    QTest::newRow("create ending before it starts") << QByteArray("POST") << "/api/v1/events" << five << nine << 422;
    QTest::newRow("update") << QByteArray("PUT") << "/api/v1/events/2" << nine << five << 200;
    QTest::newRow("update ending before it starts") << QByteArray("PUT") << "/api/v1/events/2" << five << nine << 422;
    // Event 2 ends on its own day: a start moved past that end is refused too.
    QTest::newRow("update of the start alone") << QByteArray("PUT") << "/api/v1/events/2" << "2031-01-01T09:00:00Z" << "" << 422;
}

void TestDevService::event_times_are_checked()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, status);
    // A copy of event 2 as it was, since the request may change the stored one.
    const brimla::dev::DevEvent before = m_service->data().events.value(2);
    QList<QPair<QString, QString>> form{{"event[title]", "Timed"}, {"event[start_time]", start}};
    if (!end.isEmpty())
        form.append({"event[end_time]", end});
    const Reply reply = fetch(m_service->base_url() + path, method, m_service->issue_token(1), form);
    QCOMPARE(reply.status, status);
    if (status == 422) {
        // The error is reported for the end time even in the row that sends only a start, so a
        // form shows it at the same field in both cases.
        QCOMPARE(reply.json().value("errors").toObject().value("end_time").toArray().first().toString(), QStringLiteral("must be after the start"));
        QCOMPARE(m_service->data().events.value(2).start_time, before.start_time);
        // The generated data has 30 events. A refused creation must not have added one, nor a
        // refused update have moved event 2.
        QCOMPARE(m_service->data().events.size(), 30);
    }
}

void TestDevService::joins_and_withdrawals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QPair<QString, QString>>>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome"); // the error line, the new entry's name, or empty
    using Form = QList<QPair<QString, QString>>;
    // Event 1 (the user's): entries 1 (device 1, #11), 2 (another's device 4, #41), 3 (device 2, #12), ...
    QTest::newRow("join") << QByteArray("POST") << "/api/v1/events/1/devices"
                          << Form{{"eventdevice[device_id]", "3"}, {"eventdevice[name]", "Bench"}, {"eventdevice[comp_number]", "9"}}
                          << 302 << "Bench";
    // An empty name is replaced by the device's own, here that of device 3, and an empty number is
    // accepted: a competitor need not have one.
    QTest::newRow("join without a name takes the device's")
        << QByteArray("POST") << "/api/v1/events/1/devices"
        << Form{{"eventdevice[device_id]", "3"}, {"eventdevice[name]", ""}, {"eventdevice[comp_number]", ""}} << 302 << "Bench Logger";
    QTest::newRow("device entered already") << QByteArray("POST") << "/api/v1/events/1/devices"
                                            << Form{{"eventdevice[device_id]", "1"}, {"eventdevice[name]", "x"}} << 422
                                            << "device_id: is already entered in this event";
    // Number 41 is held by entry 2 of the same event.
    QTest::newRow("number taken") << QByteArray("POST") << "/api/v1/events/1/devices"
                                  << Form{{"eventdevice[device_id]", "3"}, {"eventdevice[name]", "x"}, {"eventdevice[comp_number]", "41"}}
                                  << 422 << "comp_number: is already taken in this event";
    QTest::newRow("number with a blank") << QByteArray("POST") << "/api/v1/events/1/devices"
                                         << Form{{"eventdevice[device_id]", "3"}, {"eventdevice[name]", "x"}, {"eventdevice[comp_number]", "1 2"}}
                                         << 422 << "comp_number: only letters and digits are accepted";
    QTest::newRow("another's device") << QByteArray("POST") << "/api/v1/events/1/devices"
                                      << Form{{"eventdevice[device_id]", "6"}, {"eventdevice[name]", "x"}} << 422
                                      << "device_id: is not one of your devices";
    QTest::newRow("unknown event") << QByteArray("POST") << "/api/v1/events/999/devices"
                                   << Form{{"eventdevice[device_id]", "3"}, {"eventdevice[name]", "x"}} << 404 << "";
    QTest::newRow("edit to a taken number") << QByteArray("PUT") << "/api/v1/eventdevices/3"
                                            << Form{{"eventdevice[comp_number]", "77"}} << 422
                                            << "comp_number: is already taken in this event";
    // Entry 3 already has number 12. The search for a taken number must leave out the entry being
    // edited, or saving a form without changing the number would fail.
    QTest::newRow("edit keeps its own number") << QByteArray("PUT") << "/api/v1/eventdevices/3"
                                               << Form{{"eventdevice[name]", "Civic"}, {"eventdevice[comp_number]", "12"}} << 200 << "";
    QTest::newRow("edit to a device entered already") << QByteArray("PUT") << "/api/v1/eventdevices/3"
                                                      << Form{{"eventdevice[device_id]", "1"}} << 422
                                                      << "device_id: is already entered in this event";
    // Being the event's owner is not enough to edit someone else's entry, though it is enough to
    // withdraw it, as a later row shows. The refusal is 403 here because the entry may be seen,
    // unlike the entries of private events.
    QTest::newRow("edit another's entry") << QByteArray("PUT") << "/api/v1/eventdevices/2" << Form{{"eventdevice[comp_number]", "5"}}
                                          << 403 << "base: is not permitted";
    QTest::newRow("withdraw") << QByteArray("DELETE") << "/api/v1/eventdevices/3" << Form{} << 200 << "";
    QTest::newRow("withdraw another's from the own event") << QByteArray("DELETE") << "/api/v1/eventdevices/2" << Form{} << 200 << "";
    // Entry 10 is neither the user's own nor in one of the user's events, so neither of the two
    // grounds for withdrawing applies.
    QTest::newRow("withdraw another's elsewhere") << QByteArray("DELETE") << "/api/v1/eventdevices/10" << Form{} << 403
                                                  << "base: is not permitted";
}

void TestDevService::joins_and_withdrawals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    using Form = QList<QPair<QString, QString>>;
    QFETCH(Form, form);
    QFETCH(int, status);
    QFETCH(QString, outcome);
    const qsizetype entries = m_service->data().eventdevices.size();
    // Takes the id from the end of the path: "/api/v1/eventdevices/3" gives 3. For a join the last
    // part is "devices", which converts to 0 and gives a default entry; those rows make no use of
    // it.
    const brimla::dev::DevEventDevice before = m_service->data().eventdevices.value(path.section(QLatin1Char('/'), -1).toLongLong());
    const Reply reply = fetch(m_service->base_url() + path, method, m_service->issue_token(1), form);
    QCOMPARE(reply.status, status);
    if (status == 422 || status == 403) {
        const QJsonObject errors = reply.json().value("errors").toObject();
        QCOMPARE(errors.size(), 1);
        // Joins the field and its first message into the form used in the outcome column, such as
        // "device_id: is not one of your devices". The check before it makes sure that there is no
        // second error.
        QCOMPARE(errors.begin().key() + QStringLiteral(": ") + errors.begin().value().toArray().first().toString(), outcome);
        QCOMPARE(m_service->data().eventdevices.size(), entries);
        if (method == "PUT")
            QCOMPARE(m_service->data().eventdevices.value(before.id).comp_number, before.comp_number);
    } else if (status == 302) {
        // The entries are sorted by id and new ones get the highest, so the last key is the one
        // just created. The redirect must lead to it.
        const qint64 id = m_service->data().eventdevices.lastKey();
        QCOMPARE(reply.location, (m_service->base_url() + QStringLiteral("/api/v1/eventdevices/%1").arg(id)).toUtf8());
        QCOMPARE(m_service->data().eventdevices.value(id).name, outcome);
    } else if (method == "DELETE" && status == 200) {
        QVERIFY(!m_service->data().eventdevices.contains(before.id));
        // The laps go with their entry, so none stay behind pointing at a competitor that no
        // longer exists.
        QVERIFY(m_service->data().laps_of(before.id).isEmpty());
    }
}

void TestDevService::live_laps_are_listed_with_raw_data_addresses()
{
    // Serves the laps' raw data over HTTP, which the new lap needs further down. The telemetry
    // server then attaches to the same service, so both work on the same laps.
    brimla::dev::attach_lap_streams(*m_service);
    brimla::dev::LiveTelemetryServer live;
    live.attach(*m_service);
    QVERIFY(live.listen());
    QCOMPARE(live.streaming_devices(), QList<int>{1});
    const QString token = m_service->issue_token(1);

    QWebSocket socket;
    QList<QJsonObject> frames;
    connect(&socket, &QWebSocket::textMessageReceived, this,
            [&frames](const QString &text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    QNetworkRequest request(live.url());
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    socket.open(request);
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    socket.sendTextMessage(QStringLiteral(R"({"type":"register","address":"event.1"})"));
    socket.sendTextMessage(QStringLiteral(R"({"type":"register","address":"sensorData.1"})"));
    // Messages on one connection arrive in order, so once the second registration is known the
    // first one is too. Without this wait the lap could be completed before anyone was registered
    // to hear of it, and its frame would be lost.
    QTRY_VERIFY(live.registered_addresses().contains(QStringLiteral("sensorData.1")));

    live.complete_lap_now(1);
    // Samples arrive between the other frames, so the lap's frame is searched for by address. An
    // empty object means that it has not come yet, which the wait below relies on.
    const auto lap_frame = [&]() -> QJsonObject {
        for (const QJsonObject &frame : frames)
            if (frame.value("address") == QLatin1String("event.1"))
                return frame.value("body").toObject();
        return {};
    };
    QTRY_VERIFY(!lap_frame().isEmpty());
    const QJsonObject body = lap_frame();
    QCOMPARE(body.value("eventDeviceId").toInt(), 1);
    const double duration = body.value("newLap").toObject().value("duration").toDouble();
    // The duration is in minutes: a plausible lap takes between 30 seconds and 2 minutes.
    QVERIFY(duration > 0.5 && duration < 2.0);
    // The competitor has 12 recorded laps, so the one completed now is number 13.
    QCOMPARE(body.value("newLap").toObject().value("lapNumber").toInt(), 13);
    QVERIFY(utc(body.value("timestamp").toObject().value("$date").toString()).isValid());
    const QJsonObject speed = body.value("lapStats").toObject().value("aggregates").toObject().value("Speed").toObject();
    QVERIFY(speed.value("min").toDouble() < speed.value("avg").toDouble());
    QVERIFY(speed.value("avg").toDouble() < speed.value("max").toDouble());

    // The lap is one of the device's laps now, with the lap's time, aggregates and raw data.
    const QJsonObject page = fetch(m_service->base_url() + QStringLiteral("/api/v1/eventdevices/1/laps?per_page=100"), "GET", token).json();
    QCOMPARE(page.value("total").toInt(), 13);
    // With up to 100 laps to a page all 13 are on it, and the newest is the last one.
    const QJsonObject lap = page.value("laps").toArray().last().toObject();
    QCOMPARE(lap.value("lap_number").toInt(), 13);
    // From here on the REST entry must agree with the live frame in its time, end and aggregates,
    // since a client may learn of the same lap either way.
    QCOMPARE(lap.value("lap_time").toDouble(), duration);
    QCOMPARE(lap.value("end_time").toString(), body.value("timestamp").toObject().value("$date").toString());
    QCOMPARE(lap.value("aggregates").toObject(), body.value("lapStats").toObject().value("aggregates").toObject());
    QCOMPARE(lap.value("raw_data_uri").toString(), m_service->base_url() + QStringLiteral("/event/1/device/1/lap/13"));
    const Reply raw = fetch(lap.value("raw_data_uri").toString(), "GET", token);
    QCOMPARE(raw.status, 200);
    QCOMPARE(raw.content_type, QByteArray("application/x-json-stream"));
    // trimmed() takes off the newline at the end, so the last element is a record and not an empty
    // line.
    const QList<QByteArray> lines = raw.body.trimmed().split('\n');
    const QJsonArray last = QJsonDocument::fromJson(lines.last()).object().value("values").toArray();
    QCOMPARE(last.at(0).toObject().value("name").toString(), QStringLiteral("ElapsedTime"));
    // The same tolerance as for recorded laps: 0.2 seconds, written in minutes.
    QVERIFY(qAbs(last.at(0).toObject().value("value").toDouble() - duration) < 0.2 / 60);
    QCOMPARE(last.at(2).toObject().value("name").toString(), QStringLiteral("LapCount"));
    QCOMPARE(last.at(2).toObject().value("value").toInt(), 13);
    // The stream goes on with the next lap, from its start.
    const auto value_of = [](const QJsonObject &frame, const char *name) {
        for (const QJsonValue &sample : frame.value("body").toObject().value("values").toArray())
            if (sample.toObject().value("name") == QLatin1String(name))
                return sample.toObject().value("value").toDouble();
        // NaN compares unequal to everything and smaller than nothing, so a missing channel fails
        // each of the checks below.
        return std::nan("");
    };
    // Drops the frames of the finished lap, so that whatever arrives from now on belongs to the
    // next one.
    frames.clear();
    QTRY_VERIFY(!frames.isEmpty() && frames.last().value("address") == QLatin1String("sensorData.1"));
    QCOMPARE(value_of(frames.last(), "LapCount"), 14.0);
    // Every value at its channel's precision, as a logger sends it: a tenth of a mile an
    // hour, a whole revolution a minute, a hundredth of a volt.
    for (const auto &[name, scale] : {std::pair{"Speed", 10.0}, std::pair{"RPM", 1.0}, std::pair{"Battery", 100.0}}) {
        const double scaled = value_of(frames.last(), name) * scale;
        QVERIFY2(std::abs(scaled - std::round(scaled)) < 1e-6, name);
    }
    // Lap 14 is still being driven, and a lap has raw data to fetch only once it is complete.
    QCOMPARE(fetch(m_service->base_url() + QStringLiteral("/event/1/device/1/lap/14"), "GET", token).status, 404);
}

void TestDevService::streams_follow_their_event_devices()
{
    brimla::dev::LiveTelemetryServer live;
    live.attach(*m_service);
    QVERIFY(live.listen());
    const QString token = m_service->issue_token(1);
    QWebSocket socket;
    QStringList addresses;
    connect(&socket, &QWebSocket::textMessageReceived, this, [&addresses](const QString &text) {
        addresses.append(QJsonDocument::fromJson(text.toUtf8()).object().value("address").toString());
    });
    QNetworkRequest request(live.url());
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    socket.open(request);
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    // One address for the end of streams and one for the messages to device 1. No samples are
    // asked for, so the list of addresses received stays short and holds only what the test looks
    // for.
    for (const char *address : {"telemetryStreamEnded", "alertmessage.1"})
        socket.sendTextMessage(QStringLiteral(R"({"type":"register","address":"%1"})").arg(QLatin1String(address)));
    // The registrations must be in place before the requests below, as a frame sent earlier would
    // not reach this socket.
    QTRY_COMPARE(live.registered_addresses().size(), 2);

    // A message to the streaming device goes out live.
    QCOMPARE(fetch(m_service->base_url() + QStringLiteral("/api/v1/events/1/devices/1/alertmessages"), "POST", token,
                   {{"alertmessage[message]", "Box now"}, {"alertmessage[priority]", "1"}}).status, 302);
    QTRY_VERIFY(addresses.contains(QStringLiteral("alertmessage.1")));

    // Withdrawn, the device stops streaming: live and in the REST list.
    QCOMPARE(fetch(m_service->base_url() + QStringLiteral("/api/v1/eventdevices/1"), "DELETE", token).status, 200);
    QTRY_VERIFY(addresses.contains(QStringLiteral("telemetryStreamEnded")));
    // The only stream was that of the withdrawn entry, so none is left, neither here nor in the
    // list the API gives.
    QVERIFY(live.streaming_devices().isEmpty());
    QCOMPARE(fetch(m_service->base_url() + QStringLiteral("/api/v1/livestreams"), "GET", token).json().value("total").toInt(), 0);
    // Streams started by hand show in the list as well.
    live.start_stream(2, 4);
    QCOMPARE(fetch(m_service->base_url() + QStringLiteral("/api/v1/livestreams"), "GET", token).json().value("total").toInt(), 1);
}

// Runs with a QCoreApplication and so without a display. That is enough here, since QImage can
// load and save pictures without a GUI application.
QTEST_GUILESS_MAIN(TestDevService)
#include "tst_dev_service.moc"
