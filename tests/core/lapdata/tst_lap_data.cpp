/*
 * Tests how lap data gets from a JSON line stream into columns of channel values, for recorded
 * laps and for live ones. A recorded lap downloads its stream inside the constructor, so the tests
 * build it on a worker thread while the main thread runs the event loop that lets the local server
 * answer. A live lap has no download and grows through append_lapdata, up to a fixed window. In
 * both cases the columns have to stay equally long, since one index must mean the same moment in
 * each channel that has data.
 */
#include "core/connection/brimla_connection.h"
#include "core/data/system_channels.h"
#include "core/lapdata/lap_data.h"
#include "core/lapdata/lap_stream_parser.h"
#include "core/net/synchronous_url_request.h"
#include "core/util/logger.h"
#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <thread>

using namespace brimla;

namespace {

// Every channel gets the same unit "u" and precision 2, which recorded_lap_over_http looks for
// later to prove that the metadata reaches the column.
LapData::MetaMap meta_of(const QStringList &names)
{
    LapData::MetaMap meta;
    for (const QString &n : names)
        meta.insert(n, make_channel_meta(ChannelMeta(n, "u", 1, 9, 2)));
    return meta;
}

QList<double> numbers(const ChannelData &column)
{
    QList<double> out;
    for (const ChannelValue &v : column.values)
        out.append(v.value);
    return out;
}

// Builds one live message. Names may repeat in the list, which the padding test uses to send two
// samples of one channel at once.
QJsonArray samples(std::initializer_list<std::pair<const char *, double>> list)
{
    QJsonArray out;
    for (const auto &[name, value] : list)
        out.append(QJsonObject{{"name", name}, {"value", value}});
    return out;
}

// Matches the end of a line because the logger puts other text in front of the message.
int history_count(const QString &text)
{
    int n = 0;
    for (const QString &line : Logger::history())
        if (line.endsWith(text))
            ++n;
    return n;
}

// A loopback HTTP server serving generated lap streams; it keeps the headers it received.
struct LapServer
{
    QHttpServer server;
    quint16 port = 0;
    QList<QPair<QByteArray, QByteArray>> last_headers;
    QByteArray content_type = "application/x-json-stream";
    bool gzipped = false;
    dev::LapStreamOptions options;

    LapServer()
    {
        // The handler keeps a pointer to this struct, so the server has to stay in place as long
        // as requests can arrive. It stores the headers before choosing an answer, so they can be
        // checked for failed downloads as well.
        server.route("/event/<arg>/device/<arg>/lap/<arg>",
                     [this](int event, int device, int lap, const QHttpServerRequest &request) {
                         last_headers = request.headers();
                         // lap_stream_response answers gzip exactly when this holds
                         gzipped = request.value("Accept-Encoding").toLower().contains("gzip");
                         // With another content type the body is still a readable line with no
                         // samples, so a failed load can be blamed on the type.
                         if (content_type != "application/x-json-stream")
                             return QHttpServerResponse(content_type, QByteArray("{\"values\":[]}\n"));
                         return dev::lap_stream_response(request, event, device, lap, options);
                     });
        // Port 0 lets the system pick a free port, and listen returns the one chosen. Two servers
        // can therefore run side by side in one test.
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const { return QString("http://127.0.0.1:%1%2").arg(port).arg(path); }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : last_headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        // A missing header and an empty one look alike here, which is why has_header exists.
        return {};
    }
    bool has_header(const QByteArray &name) const
    {
        for (const auto &h : last_headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

// Builds a recorded lap on a worker thread, as the dashboard does, while this thread serves.
std::unique_ptr<LapData> load_on_worker(const LapData::MetaMap &meta, const QString &uri, const ServiceToken &token,
                                        QString *error)
{
    std::unique_ptr<LapData> lap;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // An exception that leaves a thread's function ends the whole program, so it is turned
        // into text for the caller. The result pointer then stays null, and that is the sign of
        // failure.
        try {
            lap = std::make_unique<LapData>(meta, SourceRef(3, 42), uri, "Car 7", token);
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
        // Set last, after the lap or the error text has been stored, so the waiting thread can't
        // go on before the outcome is there.
        done = true;
    });
    // The server runs on this thread, so its events have to be handled while the worker waits for
    // a reply. Joining straight away would block both sides for good.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    return lap;
}

} // namespace

class tst_LapData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sample_and_hold();
    void position_and_other_values();
    void repeated_keys_take_the_last_value();
    void unreadable_streams_fail_data();
    void unreadable_streams_fail();
    void recorded_lap_over_http();
    void token_goes_only_to_the_profile_origin_data();
    void token_goes_only_to_the_profile_origin();
    void download_failures_fail_the_construction();
    void laps_of_the_dev_service();
    void live_window_of_6000_samples();
    void live_padding();
    void live_channel_appearing_late_is_front_filled();
    void clear_and_range_fields();
};

void tst_LapData::initTestCase()
{
    // The tests that look for log messages read them from the logger's history, so the logger has
    // to be in place before the first of them runs.
    Logger::install();
    // As the application does at start-up (tst_lap_data_unseeded runs without it).
    SystemChannels::seed_instance(QString(BRIMLA_BASE_DIR));
}

void tst_LapData::sample_and_hold()
{
    // The stream mixes in an empty line, a line of blanks with a carriage return, and a last line
    // without a newline. Three lines carry samples, so three values per column are expected.
    const QByteArray stream = "{\"values\":[{\"name\":\"RPM\",\"value\":1000}]}\n"
                              "\n"
                              "{\"values\":[{\"name\":\"Speed\",\"value\":50}]}\n"
                              "  \r\n"
                              "{\"values\":[{\"name\":\"RPM\",\"value\":1050},{\"name\":\"RPM\",\"value\":1100}]}";
    const auto columns = parse_lap_stream(stream);
    QCOMPARE(columns.size(), size_t(2));
    // Columns come in the order in which their channels first appear in the stream.
    QCOMPARE(columns[0].name, QString("RPM"));
    QCOMPARE(columns[1].name, QString("Speed"));
    const auto values_of = [](const LapStreamColumn &c) {
        QList<double> out;
        for (const ChannelValue &v : c.values)
            out.append(v.value);
        return out;
    };
    // Line by line: 1000 is read, then held because the second line has no RPM, and on the third
    // line the last of 1050 and 1100 wins.
    QCOMPARE(values_of(columns[0]), QList<double>({1000, 1000, 1100}));
    // Seen first on the second line: front-filled, so the marker index is the same for all.
    QCOMPARE(values_of(columns[1]), QList<double>({50, 50, 50}));
    QCOMPARE(parse_lap_stream_lines({"{\"values\":[{\"name\":\"A\",\"value\":1}]}", "  ",
                                     "{\"values\":[{\"name\":\"A\",\"value\":2}]}"})
                 .front()
                 .values.size(),
             size_t(2));
}

void tst_LapData::position_and_other_values()
{
    const QByteArray stream =
        R"({"values":[{"name":"Position","latitude":45.1,"longitude":-122.2},{"name":"T","value":"12.5"},)"
        R"({"name":"B","value":true},{"name":"N","value":null},{"name":"M"},{"name":"I","value":-3},)"
        R"({"name":"X","value":"abc"}], "extra": {"ignored": [1, 2]}})";
    const auto columns = parse_lap_stream(stream);
    QCOMPARE(columns.size(), size_t(7));
    const ChannelValue p = columns[0].values.front();
    QVERIFY(p.is_position());
    QCOMPARE(p.latitude(), 45.1);
    QCOMPARE(p.longitude, -122.2);
    // Text that reads as a number is taken as one, and true counts as 1.
    QCOMPARE(columns[1].values.front().value, 12.5);
    QCOMPARE(columns[2].values.front().value, 1.0);
    // A null, a missing value and text that isn't a number all give an empty value instead of an
    // error. The channel keeps its column, so seven columns are still counted.
    QVERIFY(columns[3].values.front().is_empty());
    QVERIFY(columns[4].values.front().is_empty());
    QCOMPARE(columns[5].values.front().value, -3.0);
    QVERIFY(columns[6].values.front().is_empty());

    // The live path reads single samples through parse_lapdata, which has to agree with the stream
    // parser on what a position is.
    const auto [name, value] = LapData::parse_lapdata(
        QJsonObject{{"name", "Position"}, {"latitude", 45.1}, {"longitude", -122.2}});
    QCOMPARE(name, QString("Position"));
    QCOMPARE(value, ChannelValue(45.1, -122.2));
}

void tst_LapData::repeated_keys_take_the_last_value()
{
    // As every JSON reader here takes a repeated key, live samples (parse_lapdata) included.
    const QByteArray stream = R"({"values":[{"name":"RPM","value":1},{"name":"Speed","value":9}],)"
                              R"("values":[{"name":"RPM","value":1000,"value":2000},)"
                              R"({"name":"Oil","name":"Position","latitude":1,"longitude":2,"latitude":3}]})";
    const auto columns = parse_lap_stream(stream);
    // The second values list replaces the first, so Speed is gone. In the last sample the name
    // ends as Position and the latitude as 3, which makes two columns in all.
    QCOMPARE(columns.size(), size_t(2));
    QCOMPARE(columns[0].name, QString("RPM"));
    QCOMPARE(columns[0].values.front().value, 2000.0);
    QCOMPARE(columns[1].name, QString("Position"));
    QCOMPARE(columns[1].values.front(), ChannelValue(3, 2));
    const QJsonObject sample = QJsonDocument::fromJson(R"({"name":"RPM","value":1000,"value":2000})").object();
    QCOMPARE(LapData::parse_lapdata(sample).second.value, 2000.0);
}

void tst_LapData::unreadable_streams_fail_data()
{
    QTest::addColumn<QByteArray>("stream");
    // A sound line comes first in every case, so the parser has to give up the whole stream and
    // not return what it had read so far.
    const QByteArray good = "{\"values\":[{\"name\":\"RPM\",\"value\":1}]}\n";
    QTest::newRow("not json") << good + "not json\n";
    QTest::newRow("two objects on a line") << good + "{\"values\":[]} {\"values\":[]}\n";
    QTest::newRow("not an object") << good + "[1, 2]\n";
    QTest::newRow("no values") << good + "{\"samples\":[]}\n";
    QTest::newRow("values not a list") << good + "{\"values\":{}}\n";
    QTest::newRow("sample without name") << good + "{\"values\":[{\"value\":1}]}\n";
    // In a recorded stream half a position is an error. The live path is more lenient and skips
    // such a sample, as live_padding checks.
    QTest::newRow("position without longitude") << good + "{\"values\":[{\"name\":\"Position\",\"latitude\":1}]}\n";
    // The byte 0xff can't occur in UTF-8, so the name can't be read even though the JSON around it
    // is well formed.
    QTest::newRow("not utf-8") << good + "{\"values\":[{\"name\":\"R\xff\",\"value\":1}]}\n";
}

void tst_LapData::unreadable_streams_fail()
{
    QFETCH(QByteArray, stream);
    QVERIFY_THROWS_EXCEPTION(LapStreamError, parse_lap_stream(stream));
}

void tst_LapData::recorded_lap_over_http()
{
    LapServer server;
    server.options.max_lines = 120;
    const QString uri = server.url("/event/1/device/2/lap/3");
    // What the generator streams, read back without LapData.
    const auto expected = parse_lap_stream(dev::generate_lap_stream(1, 2, 3, server.options));

    LapData::MetaMap meta = meta_of({"Speed", "ElapsedTime", "Distance", "Position", "NotInStream"});
    // A null entry asks LapData to look the channel up itself, which works because initTestCase
    // seeded the system channels.
    meta.insert("RPM", nullptr); // taken from the catalogue
    // Emptied before the load so that the exact count of log lines further down covers this test
    // alone.
    Logger::clear_history();
    QString error;
    const auto lap = load_on_worker(meta, uri, ServiceToken("tok-123", QUrl(server.url("/"))), &error);
    QVERIFY2(lap, qPrintable(error));

    QCOMPARE(server.header("User-Agent"), QByteArray("Brimla App"));
    QCOMPARE(server.header("Authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(server.header("Accept"), QByteArray("application/json"));
    QCOMPARE(server.header("Accept-encoding"), QByteArray("gzip"));
    QVERIFY(server.gzipped);

    // The channels keep the order in which they were put into the metadata, not the order of the
    // stream, so RPM comes last.
    QCOMPARE(lap->get_channels(), QStringList({"Speed", "ElapsedTime", "Distance", "Position", "NotInStream", "RPM"}));
    for (const char *channel : {"Speed", "ElapsedTime", "Distance", "Position", "RPM"})
        QCOMPARE(lap->get_len(channel), std::optional<int>(120));
    // A requested channel the stream doesn't carry has length 0, while one that was never
    // requested has no length at all and causes the log line counted below.
    QCOMPARE(lap->get_len("NotInStream"), std::optional<int>(0));
    QCOMPARE(lap->get_len("Gear"), std::optional<int>());
    const ChannelData &speed = *lap->channel_data().value("Speed");
    QCOMPARE(speed.units, QString("u"));
    QCOMPARE(speed.precision, 2);
    // The column carries the label given to the constructor, not the channel name, which is the
    // key in the map.
    QCOMPARE(speed.name, QString("Car 7"));
    QVERIFY(speed.source && *speed.source == SourceRef(3, 42));
    // The generator gives the same stream for the same ids and options, so its output, parsed on
    // its own, can serve as the expected column.
    for (const auto &column : expected)
        if (column.name == "Speed")
            QCOMPARE(speed.values.to_vector(), column.values);
    QVERIFY(lap->point_at(0, "Position")->is_position());
    // For a recorded lap the range is ready after construction, without a call to update_minmax.
    // Elapsed time rises through the lap, so the ends of the column are its limits.
    QCOMPARE(*lap->min_time(), lap->get_first_value("ElapsedTime")->value);
    QCOMPARE(*lap->max_time(), lap->get_last_value("ElapsedTime")->value);
    QVERIFY(*lap->max_distance() > *lap->min_distance());

    // Exactly one line is expected, from the single get_len call on Gear above. Another lookup of
    // that channel in this test would change the count.
    QCOMPARE(history_count("LapData: could not find channel data for key Gear"), 1);
    bool timed = false;
    for (const QString &line : Logger::history())
        timed = timed || QRegularExpression(" INFO LapData: _extract function took [0-9.]+ ms$").match(line).hasMatch();
    QVERIFY(timed);
}

void tst_LapData::token_goes_only_to_the_profile_origin_data()
{
    QTest::addColumn<QString>("registered"); // the REST base URL; {lap} and {other} stand for the servers
    QTest::addColumn<bool>("sent");
    QTest::newRow("the profile's REST origin") << "http://127.0.0.1:{lap}" << true;
    QTest::newRow("same origin, other path") << "http://127.0.0.1:{lap}/api/v1" << true;
    QTest::newRow("other port") << "http://127.0.0.1:{other}" << false;
    QTest::newRow("other host name") << "http://localhost:{lap}" << false;
    QTest::newRow("other scheme") << "https://127.0.0.1:{lap}" << false;
    QTest::newRow("no application registered") << "" << false;
}

void tst_LapData::token_goes_only_to_the_profile_origin()
{
    QFETCH(QString, registered);
    QFETCH(bool, sent);
    LapServer server, other;
    server.options.max_lines = 3;
    registered.replace("{lap}", QString::number(server.port)).replace("{other}", QString::number(other.port));
    // The registration is shared by the whole process, so the row without an application clears it
    // instead of relying on what an earlier row left behind.
    if (registered.isEmpty())
        unregister_brimla_application();
    else
        register_brimla_application("app", "", registered);

    // The lap is built with what the signed-in connection hands out, as the dashboard does.
    BrimlaToken token;
    token.token = "tok-123";
    const BrimlaConnection connection(token, std::make_shared<BrimlaAPI>(token), BrimlaAccount(), nullptr);
    // The service token is taken while the application is registered and the registration is
    // dropped right after. The load below therefore shows that the token carries its permitted
    // origin with it.
    const ServiceToken service_token = connection.service_token();
    unregister_brimla_application();

    QString error;
    const auto lap = load_on_worker(meta_of({"Speed"}), server.url("/event/1/device/1/lap/1"), service_token, &error);
    QVERIFY2(lap, qPrintable(error));
    // The local server doesn't ask for a token, so the lap loads in every row with its three
    // lines. What differs is the header, checked below.
    QCOMPARE(lap->get_len("Speed"), std::optional<int>(3));
    QCOMPARE(server.header("User-Agent"), QByteArray("Brimla App"));
    QCOMPARE(server.has_header("Authorization"), sent);
    if (sent)
        QCOMPARE(server.header("Authorization"), QByteArray("Bearer tok-123"));
    QVERIFY(!other.has_header("Authorization"));
}

void tst_LapData::download_failures_fail_the_construction()
{
    LapServer server;
    const ServiceToken origins("tok-123", QUrl(server.url("/")));
    QString error;
    // No route matches this path, so the download fails and the constructor throws. The caller
    // gets no half-built lap, and the message starts with the address that failed.
    QVERIFY(!load_on_worker(meta_of({"Speed"}), server.url("/missing"), origins, &error));
    QVERIFY2(error.startsWith("Error fetching URL " + server.url("/missing") + ": "), qPrintable(error));

    // The address is a good one now and the body is readable JSON. The load has to fail on the
    // content type alone, and the message has to name that type.
    server.content_type = "application/json";
    error.clear();
    QVERIFY(!load_on_worker(meta_of({"Speed"}), server.url("/event/1/device/1/lap/1"), origins, &error));
    QVERIFY2(error.contains("application/json"), qPrintable(error));
}

void tst_LapData::laps_of_the_dev_service()
{
    dev::DevService service;
    dev::attach_lap_streams(service);
    QVERIFY(service.listen() != 0);
    QVERIFY(!service.data().laps.isEmpty());
    const dev::DevLap first_lap = service.data().laps.first();
    const QString uri = service.raw_data_uri(first_lap);
    // The token is issued by the service itself, so this test covers a server that does check it,
    // unlike the small one above.
    const QString token = service.issue_token(service.data().users.firstKey());
    const LapData::MetaMap meta = meta_of({"ElapsedTime", "Distance", "Speed", "Position"});

    std::unique_ptr<LapData> lap;
    std::atomic<bool> done = false;
    QString error;
    std::thread worker([&] {
        try {
            lap = std::make_unique<LapData>(meta, SourceRef(first_lap.lap_number, first_lap.eventdevice_id), uri,
                                            "Car", ServiceToken(token, QUrl(service.base_url())));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        done = true;
    });
    // While it waits, this macro runs the event loop, and that gives the service the chance to
    // answer the worker's request.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    worker.join();
    QVERIFY2(lap, qPrintable(error));
    QVERIFY(*lap->get_len("Speed") > 100);
    // Position and Speed may be sampled on different lines, but after filling and holding their
    // columns have to match in length.
    QCOMPARE(lap->get_len("Position"), lap->get_len("Speed"));
    QVERIFY(*lap->max_time() > 0.5); // minutes
    QCOMPARE(service.last_request().header("Accept-encoding"), QByteArray("gzip"));

    // Without the service's token the service refuses, and the lap fails to build.
    done = false;
    // Both are reset before the second thread starts, so nothing races with it. A lap left over
    // from the first load would make the later check on the empty pointer meaningless.
    lap.reset();
    std::thread refused([&] {
        // The catch below takes just the download error, so a refusal reported as another
        // exception type wouldn't pass unnoticed.
        try {
            lap = std::make_unique<LapData>(meta, SourceRef(1, 1), uri, "Car",
                                            ServiceToken("wrong-token", QUrl(service.base_url())));
        } catch (const UrlRequestError &e) {
            error = QString::fromUtf8(e.what());
        }
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    refused.join();
    QVERIFY(!lap);
    // The HTTP status follows the address in the message, which tells a refusal from a connection
    // that failed.
    QVERIFY2(error.startsWith("Error fetching URL " + uri + ": 401"), qPrintable(error));
}

void tst_LapData::live_window_of_6000_samples()
{
    LapData lap(meta_of({"RPM", "Speed"}), SourceRef::live(42));
    QCOMPARE(lap.get_len("RPM"), std::optional<int>(0));
    // The answer is a pair of the lap's current length and the room left in the window of 6000. An
    // empty message changes neither, nor does one with an unknown channel.
    QCOMPARE(lap.append_lapdata(QJsonArray()), std::make_pair(0, 6000));
    QCOMPARE(lap.append_lapdata(samples({{"Unknown", 1}})), std::make_pair(0, 6000));
    // The two numbers add up to 6000 at every step: the first message gives 1 and 5999, the last
    // of this loop 5999 and 1.
    for (int i = 0; i < 5999; ++i)
        QCOMPARE(lap.append_lapdata(samples({{"RPM", double(i)}, {"Speed", double(i) / 10}})),
                 std::make_pair(i + 1, 5999 - i));
    // The append that reaches 6000 answers no room left, and so does every later one.
    QCOMPARE(lap.append_lapdata(samples({{"RPM", 5999}, {"Speed", 599.9}})), std::make_pair(6000, 0));
    QCOMPARE(lap.append_lapdata(samples({{"RPM", 6000}, {"Speed", 600}})), std::make_pair(6000, 0));
    QCOMPARE(lap.get_len("RPM"), std::optional<int>(6000));
    // The window now slides. Values 0 to 6000 were sent, which is one too many, so 0 was dropped
    // and the column runs from 1 to 6000.
    QCOMPARE(lap.get_first_value("RPM")->value, 1.0);
    QCOMPARE(lap.get_last_value("RPM")->value, 6000.0);
    // Far more than one window is pushed through to check that old values keep being dropped. The
    // last value is 6001 + 9999 = 16000 and the first 16000 - 5999 = 10001.
    for (int i = 0; i < 10000; ++i)
        lap.append_lapdata(samples({{"RPM", 6001.0 + i}, {"Speed", 1}}));
    QCOMPARE(lap.get_len("RPM"), std::optional<int>(6000));
    QCOMPARE(lap.get_len("Speed"), std::optional<int>(6000));
    QCOMPARE(lap.get_first_value("RPM")->value, 10001.0);
    QCOMPARE(lap.point_at(5999, "RPM")->value, 16000.0);
}

void tst_LapData::live_padding()
{
    LapData lap(meta_of({"RPM", "Speed", "Gear"}), SourceRef::live(1));
    lap.append_lapdata(samples({{"RPM", 1000}, {"Speed", 50}}));
    lap.append_lapdata(samples({{"RPM", 1100}, {"Speed", 55}}));
    // Only RPM: Speed is padded with its newest value, the empty Gear stays empty.
    QCOMPARE(lap.append_lapdata(samples({{"RPM", 1200}})), std::make_pair(3, 5997));
    QCOMPARE(numbers(*lap.channel_data().value("Speed")), QList<double>({50, 55, 55}));
    QCOMPARE(lap.get_len("Gear"), std::optional<int>(0));
    // Two samples of one channel in one message.
    QCOMPARE(lap.append_lapdata(samples({{"RPM", 1300}, {"RPM", 1400}})), std::make_pair(5, 5995));
    QCOMPARE(numbers(*lap.channel_data().value("Speed")), QList<double>({50, 55, 55, 55, 55}));
    // Messages that do not all carry the same channels: the padding appends a copy of the
    // column's own newest value, also when that append grows or compacts the column's storage.
    LapData mixed(meta_of({"RPM", "Speed"}), SourceRef::live(1));
    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 2)
            mixed.append_lapdata(samples({{"RPM", double(i)}}));
        else
            mixed.append_lapdata(samples({{"RPM", double(i)}, {"Speed", 1000.0 + i}}));
        QCOMPARE(mixed.get_len("Speed"), std::optional<int>(i + 1));
        // Every third message leaves Speed out, so its newest value is the one from the message
        // before. At i = 5 that is 1004, while the length still grows to 6.
        QCOMPARE(mixed.get_last_value("Speed")->value, 1000.0 + (i % 3 == 2 ? i - 1 : i));
    }
    // A Position sample is a pair; one without its coordinates is skipped.
    LapData positions(meta_of({"Position"}), SourceRef::live(1));
    positions.append_lapdata(QJsonArray{QJsonObject{{"name", "Position"}, {"latitude", 45.1}, {"longitude", -122.2}},
                                        QJsonObject{{"name", "Position"}, {"latitude", 45.2}}});
    // The second sample has no longitude, so it adds nothing, and the first one of the same
    // message is kept.
    QCOMPARE(positions.get_len("Position"), std::optional<int>(1));
    QCOMPARE(*positions.get_last_value("Position"), ChannelValue(45.1, -122.2));
}

void tst_LapData::live_channel_appearing_late_is_front_filled()
{
    LapData lap(meta_of({"RPM", "Oil"}), SourceRef::live(1));
    for (int i = 0; i < 4; ++i)
        lap.append_lapdata(samples({{"RPM", 1000.0 + i}}));
    // Oil first arrives in the fifth message. Its first value is copied back over the four earlier
    // rows, so its index 0 lines up with that of RPM.
    QCOMPARE(lap.append_lapdata(samples({{"RPM", 1004}, {"Oil", 80}})), std::make_pair(5, 5995));
    QCOMPARE(numbers(*lap.channel_data().value("Oil")), QList<double>({80, 80, 80, 80, 80}));
    // A message of the late channel alone keeps the lap's length.
    LapData other(meta_of({"RPM", "Oil"}), SourceRef::live(1));
    for (int i = 0; i < 3; ++i)
        other.append_lapdata(samples({{"RPM", 1.0 + i}}));
    // The message adds no row, because Oil just catches up with the three that RPM already has.
    // Extending RPM here would shift the two against each other.
    QCOMPARE(other.append_lapdata(samples({{"Oil", 7}})), std::make_pair(3, 5997));
    QCOMPARE(numbers(*other.channel_data().value("Oil")), QList<double>({7, 7, 7}));
    QCOMPARE(other.get_len("RPM"), std::optional<int>(3));
}

void tst_LapData::clear_and_range_fields()
{
    LapData lap(meta_of({"ElapsedTime", "Distance", "RPM"}), SourceRef::live(1));
    // A channel that is part of the lap but has no samples gives a range of 0. This differs from a
    // lap without the channel, checked at the end.
    QCOMPARE(lap.min_time(), std::optional<double>(0));
    QCOMPARE(lap.max_distance(), std::optional<double>(0));
    lap.append_lapdata(samples({{"ElapsedTime", 0.5}, {"Distance", 0.1}, {"RPM", 3}}));
    lap.append_lapdata(samples({{"ElapsedTime", 0.7}, {"Distance", 0.2}, {"RPM", 4}}));
    QCOMPARE(lap.max_time(), std::optional<double>(0)); // appends leave the range alone
    // The range fields change when this is called, so a caller that appends live samples has to
    // call it before using them.
    lap.update_minmax();
    QCOMPARE(lap.min_time(), std::optional<double>(0.5));
    QCOMPARE(lap.max_time(), std::optional<double>(0.7));
    QCOMPARE(lap.max_distance(), std::optional<double>(0.2));
    // Clearing empties the columns and sets the range back to 0 but keeps the channels, so the
    // next message is accepted and starts again at length 1.
    lap.clear_lapdata();
    QCOMPARE(lap.get_len("RPM"), std::optional<int>(0));
    QCOMPARE(lap.min_time(), std::optional<double>(0));
    QCOMPARE(lap.max_time(), std::optional<double>(0));
    QCOMPARE(lap.min_distance(), std::optional<double>(0));
    QCOMPARE(lap.max_distance(), std::optional<double>(0));
    QCOMPARE(lap.append_lapdata(samples({{"RPM", 5}})), std::make_pair(1, 5999));

    LapData without(meta_of({"RPM"}), SourceRef::live(1));
    // Without the channel there is no range at all, and the optional is empty. Callers have to
    // test it before reading a value.
    QCOMPARE(without.min_time(), std::optional<double>());
    QCOMPARE(without.max_distance(), std::optional<double>());
}

QTEST_GUILESS_MAIN(tst_LapData)
#include "tst_lap_data.moc"
