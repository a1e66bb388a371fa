/*
 * Runs the livestream client against a telemetry server in the same process and holds the fast
 * sensor frame reader against a full JSON reading. A connection test opens a client on the server
 * made by init(), waits for its first frames to arrive, then sends frames one way or the other.
 * What happened is judged from the frames the server kept, the signals noted on the main thread
 * and the lines in the logger's history. Reader tests need no connection: they pass one text to
 * the reader as QString and as bytes, and compare the samples with those built from QJsonDocument.
 */
#include "core/live/brimla_livestream.h"
#include "core/live/sensor_frame_reader.h"
#include "core/util/logger.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <bit>
#include <cmath>
#include <limits>
#include <list>
#include <memory>

using brimla::BrimlaLivestream;
using brimla::dev::LiveTelemetryServer;

namespace {

// streams_of_the_dev_service() replaces the Authorization entry in a copy of this map, and
// registration_before_and_after_connection() compares the value with what the server saw in the
// handshake, so a change here has to be made there too.
const QMap<QString, QString> HEADERS{{"Content-Type", "application/x-www-form-urlencoded"},
                                     {"Authorization", "Bearer secret-token"},
                                     {"Accept", "application/json"}};

// Builds the five frames that one register or unregister call is expected to send, in the order
// expected. Tests compare whole lists, so the order of the prefixes matters as much as the text.
// For "register" and "42" the first is {"type":"register","address":"event.42"}; with the two
// stream registrations in front this gives the count of 7 that several tests wait for.
QStringList device_frames(const QString &type, const QString &id)
{
    QStringList frames;
    for (const char *prefix : {"event.", "sensorData.", "overviewData.", "alertmessage.", "alertmsgAck."})
        frames << QStringLiteral("{\"type\":\"%1\",\"address\":\"%2%3\"}").arg(type, prefix, id);
    return frames;
}

// The client sends these two by itself on each new connection, ahead of what a connection_open
// handler registers. Tests therefore take two received frames as the sign that the client is
// connected, and expect this list at the head of what the server got.
const QStringList STREAM_REGISTRATIONS{"{\"type\":\"register\",\"address\":\"telemetryStreamStarted\"}",
                                       "{\"type\":\"register\",\"address\":\"telemetryStreamEnded\"}"};

// The reader takes a frame as text (QString) or, as the client reads its batches, as UTF-8
// where it lies: both must read every frame alike.
enum class Form { Text, InPlace };

// Returns the reader's own answer: true when it took the frame and filled data, false when it
// declined. Callers look at the samples of this frame only after true; a declined frame is one for
// the full JSON reader.
bool read_frame(brimla::SensorFrameReader &reader, const QString &frame, brimla::SensorData *data, Form form)
{
    if (form == Form::Text)
        return reader.read_sensor_frame(frame, data);
    // Data read in place refers to its text: every text stays for the test's life. A NUL
    // ends it, as in the client's batches, and digits follow, so nothing may read on past it.
    static std::list<QByteArray> texts;
    // Kept apart from the stored buffer because its size is the length of the text alone. The
    // length counts bytes, not characters: "Öl" is two characters but three bytes.
    const QByteArray utf8 = frame.toUtf8();
    texts.push_back(utf8 + '\0' + QByteArray(qsizetype(brimla::SensorFrameReader::PADDING), '7'));
    // Two sizes go in, the text's and the whole buffer's. A text of 100 bytes gives 100 and 101 +
    // PADDING, the NUL and the digits included in the second. The pointer is taken from the stored
    // copy, since utf8 is gone when this function returns.
    return reader.read_sensor_frame(texts.back().constData(), std::size_t(utf8.size()),
                                    std::size_t(texts.back().size()), data);
}

// Matches the end of a line, so the time stamp and level in front do not matter, but the text
// given must run to the line's last character. A caller that gives only the start of a message
// gets 0. The level can be made part of the match by putting it first, as in "TRACE
// BrimlaLivestream: ...".
int history_count(const QString &text)
{
    int n = 0;
    for (const QString &line : brimla::Logger::history())
        if (line.endsWith(text))
            ++n;
    return n;
}

// Records every event of the client with the thread it arrived on.
struct EventLog : QObject
{
    // One entry for each noted signal, in order of delivery, as a kind and its details:
    // "sensor:s1", "started:3:9", "close". A detail the frame lacks stays empty, so a stream end
    // without deviceId reads "ended:3:".
    QStringList events;
    // Starts true and can only fall to false, so one delivery on a wrong thread is remembered to
    // the end of the test.
    bool all_on_main = true;
    // Null until the connection first opens. It is written on the thread that emits
    // connection_open, so a test must first wait for something that happens after the opening
    // before it reads this.
    QThread *open_thread = nullptr;

    // Has to be constructed on the main thread and before open_connection(), or early events are
    // missed. The connections use this object as context, so a signal emitted on the connection
    // thread is queued to the thread the log lives on and arrives only while that thread runs its
    // event loop.
    explicit EventLog(BrimlaLivestream &ls)
    {
        const auto note = [this](const QString &e) {
            // Checks the thread the slot really runs on. The list itself has no lock and relies on
            // the same queued delivery.
            if (QThread::currentThread() != qApp->thread())
                all_on_main = false;
            events << e;
        };
        // Only the tag of the body is noted, which lets tests name their frames. A body without
        // one gives "sensor:".
        connect(&ls, &BrimlaLivestream::sensor_data, this,
                [note](const brimla::SensorData &d) { note("sensor:" + d.body().value("tag").toString()); });
        connect(&ls, &BrimlaLivestream::eventdevice, this,
                [note](const QJsonObject &b) { note("event:" + b.value("tag").toString()); });
        connect(&ls, &BrimlaLivestream::telemetry_stream_started, this,
                [note](const QVariant &e, const QVariant &d) { note(QString("started:%1:%2").arg(e.toString(), d.toString())); });
        connect(&ls, &BrimlaLivestream::telemetry_stream_ended, this,
                [note](const QVariant &e, const QVariant &d) { note(QString("ended:%1:%2").arg(e.toString(), d.toString())); });
        // The list is written as compact JSON, without spaces or line breaks, so that an answer
        // with the values 4 and 12 is the single entry "sessions:[4,12]".
        connect(&ls, &BrimlaLivestream::list_telemetry_sessions_received, this, [note](const QJsonObject &b) {
            note("sessions:" + QString::fromUtf8(QJsonDocument(b.value("values").toArray()).toJson(QJsonDocument::Compact)));
        });
        // The message is left out of the entry, so comparisons of the whole list do not depend on
        // its wording. Tests that care about the text look for it in the logger's history.
        connect(&ls, &BrimlaLivestream::connection_error, this, [note](const QString &) { note("error"); });
        connect(&ls, &BrimlaLivestream::connection_close, this, [note] { note("close"); });
        connect(&ls, &BrimlaLivestream::reconnect_warning, this, [note](const QString &m) { note("warning:" + m); });
        // A direct connection runs this on the emitting thread; a queued one would record the main
        // thread and prove nothing. It adds no entry to events, so an opening never shows in the
        // lists that tests compare.
        connect(&ls, &BrimlaLivestream::connection_open, &ls, [this] { open_thread = QThread::currentThread(); },
                Qt::DirectConnection);
    }
    // Counts entries equal to the whole text, not entries that begin with it.
    int count(const QString &e) const { return int(events.count(e)); }
};

} // namespace

// Qt Test runs the private slots as tests, takes a slot ending in _data as the table for the slot
// of the same name, and calls init() and cleanup() around each test and each row of a table. A new
// test must therefore be declared among these slots, and it starts with a new server and an empty
// log history. Clients are locals of the tests, so they are gone before cleanup() takes the server
// away.
class tst_BrimlaLivestream : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void frame_texts();
    void reply_uuid_is_32_hex_digits();
    void registration_before_and_after_connection();
    void frames_sent_in_order_from_the_main_thread();
    void ping_frames();
    void events_in_arrival_order_on_the_main_thread();
    void long_frames_and_bursts_arrive_whole();
    void a_receiver_running_the_event_loop_keeps_its_frame();
    void frame_trace_lines_only_while_tracing_data();
    void frame_trace_lines_only_while_tracing();
    void list_telemetry_sessions_answers_only_own_address();
    void ids_outside_the_integer_range_are_refused();
    void both_frame_readers_agree_on_repeated_keys_data();
    void both_frame_readers_agree_on_repeated_keys();
    void fast_reader_gives_the_full_readers_samples_data();
    void fast_reader_gives_the_full_readers_samples();
    void a_frame_after_another_gives_the_full_readers_samples_data();
    void a_frame_after_another_gives_the_full_readers_samples();
    void both_frame_readers_read_numbers_alike_data();
    void both_frame_readers_read_numbers_alike();
    void numbers_of_every_length_read_alike();
    void malformed_and_non_json_frames_keep_the_connection_data();
    void malformed_and_non_json_frames_keep_the_connection();
    void dropped_connection_reconnects_and_registers_again();
    void silent_peer_is_dropped_after_the_pong_timeout();
    void refused_and_unreachable_servers_are_retried();
    void an_outage_logs_one_warning();
    void close_connection_ends_both_threads();
    void streams_of_the_dev_service();
    void destructor_joins_the_thread();

private:
    // Owned here and made anew for each test or row. an_outage_logs_one_warning() also replaces
    // and empties it midway, so code that runs after a test must accept a null pointer.
    std::unique_ptr<LiveTelemetryServer> m_server;
    // Puts the ping a minute away, so no ping frame slips in among the received frames that tests
    // count and compare exactly. The other times keep their defaults, the reconnect pause among
    // them. Tests that need pings or quick retries change the fields themselves.
    BrimlaLivestream::Timing fast_timing() const
    {
        BrimlaLivestream::Timing t;
        t.ping_delay_ms = 60000;
        return t;
    }
    // Starts the connection and does not wait for it. Callers follow with a QTRY macro on the
    // server's received frames, which also runs the event loop that the server and the queued
    // signals need.
    void open(BrimlaLivestream &ls)
    {
        ls.open_connection(m_server->url().toString(), HEADERS);
    }
};

void tst_BrimlaLivestream::init()
{
    brimla::Logger::install();
    // Exact counts such as "logged once" hold only because each test begins with no lines from the
    // one before.
    brimla::Logger::clear_history();
    m_server = std::make_unique<LiveTelemetryServer>();
    // A failure here makes Qt Test skip the test function, so tests may use the server's url
    // without checking.
    QVERIFY(m_server->listen());
}

void tst_BrimlaLivestream::cleanup()
{
    // Runs after a failed test as well, so no listening socket is left for the next one. Resetting
    // an already empty pointer does nothing.
    m_server.reset();
}

// The texts are compared byte for byte, so the order of the keys and the spacing count, not just
// the JSON meaning. The frame builders are static and need no client or connection.
void tst_BrimlaLivestream::frame_texts()
{
    QCOMPARE(BrimlaLivestream::registration_frame("register", "event.42"),
             QByteArray("{\"type\":\"register\",\"address\":\"event.42\"}"));
    QCOMPARE(BrimlaLivestream::registration_frame("unregister", "sensorData.7"),
             QByteArray("{\"type\":\"unregister\",\"address\":\"sensorData.7\"}"));
    QCOMPARE(BrimlaLivestream::list_request_frame("0123456789abcdef0123456789abcdef"),
             QByteArray("{\"type\":\"send\",\"address\":\"listTelemetryStreamSessions\",\"body\":{},"
                        "\"replyAddress\":\"0123456789abcdef0123456789abcdef\"}"));
    // The spaces inside the braces are part of the expected frame; a compact rendering of the same
    // object would fail here.
    QCOMPARE(BrimlaLivestream::ping_frame(), QByteArray("{ \"type\": \"ping\" }"));
    // An id cannot break out of its JSON text.
    QCOMPARE(BrimlaLivestream::registration_frame("register", "event.4\"2\\"),
             QByteArray("{\"type\":\"register\",\"address\":\"event.4\\\"2\\\\\"}"));
}

void tst_BrimlaLivestream::reply_uuid_is_32_hex_digits()
{
    BrimlaLivestream a, b;
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(a.reply_uuid()).hasMatch());
    // The client takes list answers by this address, so two clients with the same one could not
    // tell their answers apart.
    QVERIFY(a.reply_uuid() != b.reply_uuid());
    QVERIFY(!a.is_running());
    QVERIFY(!a.is_on_dashboard_page());
}

void tst_BrimlaLivestream::registration_before_and_after_connection()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    // What the dashboard does: register again from the opening handler, on the connection thread.
    connect(&ls, &BrimlaLivestream::connection_open, &ls, [&ls] { ls.register_sensor_data(42); },
            Qt::DirectConnection);

    // Before the first open there is no socket: the five frames are each dropped with a log line,
    // not kept for later. The wait below shows this, since the server gets 7 frames, 2 + 5 from
    // the opening handler, and not 12.
    ls.register_sensor_data(42);
    QCOMPARE(history_count("BrimlaLivestream: could not send websocket message, websocket does not exist"), 5);
    QCOMPARE(history_count("BrimlaLivestream: registering sensor data for eventdevice_id 42"), 1);

    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 7);
    QCOMPARE(m_server->received_frames(), STREAM_REGISTRATIONS + device_frames("register", "42"));
    // Reading the pointer here is in order: direct slots run in the order they were connected, so
    // the log noted the thread before the second handler sent the frames just waited for.
    QVERIFY(log.open_thread && log.open_thread != qApp->thread());

    // The log line as the history keeps it, stamped with the local time.
    QString line;
    for (const QString &l : brimla::Logger::history())
        if (l.endsWith(" INFO BrimlaLiveStream: Starting livestream"))
            line = l;
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} INFO ").match(line).hasMatch(),
             qPrintable(line));
    // The stamp takes the first 23 characters: 10 for the date, a space, and 12 for the time with
    // milliseconds. It is parsed as local time, so a stamp written in UTC would miss the 10 second
    // limit below wherever the two differ.
    const QDateTime stamped = QDateTime::fromString(line.left(23), "yyyy-MM-dd hh:mm:ss.zzz");
    QVERIFY(qAbs(stamped.msecsTo(QDateTime::currentDateTime())) < 10000);

    QByteArray authorization;
    // HTTP header names do not depend on case, so the name is compared without it. The value must
    // match exactly.
    for (const auto &h : m_server->last_handshake_headers())
        if (h.first.compare("Authorization", Qt::CaseInsensitive) == 0)
            authorization = h.second;
    QCOMPARE(authorization, QByteArray("Bearer secret-token"));
}

void tst_BrimlaLivestream::frames_sent_in_order_from_the_main_thread()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    QSignalSpy opened(&ls, &BrimlaLivestream::connection_open);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    // The id goes in once as text and once as a number; both must give the same address, "event.7"
    // and so on.
    ls.register_sensor_data(QString("7"));
    ls.unregister_sensor_data(7);
    ls.list_telemetry_sessions();
    // In all 2 + 5 + 5 + 1 = 13 frames. Comparing the full list catches a frame that overtakes
    // another as well as one that is lost or doubled.
    const QStringList expected = STREAM_REGISTRATIONS + device_frames("register", "7")
                                 + device_frames("unregister", "7")
                                 + QStringList{QString::fromUtf8(BrimlaLivestream::list_request_frame(ls.reply_uuid()))};
    QTRY_COMPARE(m_server->received_frames().size(), expected.size());
    QCOMPARE(m_server->received_frames(), expected);
    QCOMPARE(history_count("BrimlaLivestream: unregistering sensor data for eventdevice_id 7"), 1);
}

void tst_BrimlaLivestream::ping_frames()
{
    BrimlaLivestream ls;
    BrimlaLivestream::Timing timing;
    // Starts from the default timing with a short delay, since fast_timing() would put the first
    // ping a minute away.
    timing.ping_delay_ms = 50;
    ls.set_timing(timing);
    open(ls);
    // Waits for at least four frames, the two registrations and two pings, because more pings may
    // arrive before the check is made.
    QTRY_VERIFY(m_server->received_frames().size() >= 4);
    // One copy serves all the comparisons, so they look at the same list while pings go on
    // arriving.
    const QStringList frames = m_server->received_frames();
    QCOMPARE(frames.mid(0, 2), STREAM_REGISTRATIONS);
    QCOMPARE(frames.at(2), QString("{ \"type\": \"ping\" }"));
    QCOMPARE(frames.at(3), QString("{ \"type\": \"ping\" }"));
}

void tst_BrimlaLivestream::events_in_arrival_order_on_the_main_thread()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    // Ten frames go in and six entries come out. The overview, alert and alert acknowledgement
    // frames and the unknown address raise none of the noted signals. The last frame is one that
    // does, so once "sensor:s3" is there the frames before it have been dealt with.
    const QStringList frames{
        R"({"address":"sensorData.3","body":{"tag":"s1","values":[]}})",
        R"({"address":"overviewData.3","body":{"tag":"o"}})",
        R"({"address":"event.3","body":{"tag":"e1","newLap":{"duration":1.5}}})",
        R"({"address":"telemetryStreamStarted","body":{"eventDeviceId":3,"deviceId":9}})",
        R"({"address":"sensorData.3","body":{"tag":"s2"}})",
        R"({"address":"alertmessage.3","body":{"message":"Box"}})",
        R"({"address":"alertmsgAck.3","body":{"id":1}})",
        R"({"address":"telemetryStreamEnded","body":{"eventDeviceId":3}})",
        R"({"address":"somethingElse","body":{}})",
        R"({"address":"sensorData.3","body":{"tag":"s3"}})",
    };
    for (const QString &f : frames)
        m_server->send_raw_frame(f);
    QTRY_COMPARE(log.events.size(), 6);
    QCOMPARE(log.events, QStringList({"sensor:s1", "event:e1", "started:3:9", "sensor:s2", "ended:3:", "sensor:s3"}));
    QVERIFY(log.all_on_main);

    // The server's own stream: start, samples of the simulated car, end.
    log.events.clear();
    ls.register_sensor_data(5);
    // The stream is started only after the server has the registration, so the client is already
    // registered for the device's samples when they begin.
    QTRY_COMPARE(m_server->registered_addresses().contains("sensorData.5"), true);
    QSignalSpy sensor(&ls, &BrimlaLivestream::sensor_data);
    m_server->set_sample_rate(50);
    m_server->start_stream(5, 11);
    QTRY_VERIFY(sensor.size() >= 3);
    // A spy keeps each signal as a list of QVariant arguments; the inner first() is the signal's
    // only argument, taken out as a SensorData of its own.
    const auto data = sensor.first().first().value<brimla::SensorData>();
    QCOMPARE(data.eventdevice_id().toInt(), 5);
    QVERIFY(data.has_values());
    QVERIFY(data.values().size() > 30);
    QCOMPARE(data.values().front().name, QString("ElapsedTime"));
    // The samples as read and the list in the body come from the same frame, so their numbers must
    // agree.
    QCOMPARE(data.body().value("values").toArray().size(), qsizetype(data.values().size()));
    m_server->end_stream(5);
    // Searched for in the list, not compared with all of it, because an open number of sensor
    // entries stands between start and end.
    QTRY_VERIFY(log.events.contains("ended:5:11"));
    QCOMPARE(log.events.first(), QString("started:5:11"));
}

void tst_BrimlaLivestream::long_frames_and_bursts_arrive_whole()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    QSignalSpy sensor(&ls, &BrimlaLivestream::sensor_data);
    QSignalSpy event(&ls, &BrimlaLivestream::eventdevice);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    // A frame far longer than what the client reads at a time, then a burst of thousands of
    // frames between two others, each read and delivered in order; some of them not ASCII
    // throughout, before, inside and after the first 16 characters.
    QStringList samples;
    // One arg() call fills both %1 marks, so channel 7 has the value 7. With about 37 characters
    // to a sample, the frame comes to some 1.5 million characters.
    for (int i = 0; i < 40000; ++i)
        samples << QStringLiteral(R"({"name":"Channel%1","value":%1})").arg(i);
    m_server->send_raw_frame(R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[)" + samples.join(',')
                             + "]}}");
    m_server->send_raw_frame(R"({"address":"event.1","body":{"tag":"first"}})");
    constexpr int BURST = 5000;
    const QStringList names{"RPM", "Öl °C", "Kühlwasser Temperatur", "Analog1", "Zündwinkel 🔥"};
    // Of every seven frames, remainders 0 to 4 take the five names in turn and 5 and 6 fall back
    // to "RPM". Frames 5, 6 and 7 thus share a name while frames 0 to 5 change it each time, so
    // both a repeated and a changed name follow a previous frame.
    const auto name_of = [&names](int i) { return names[i % 7 < 5 ? i % 7 : 0]; };
    // The first arg() fills %1 with the number and the second fills %2 with the name, although %2
    // stands first in the text.
    for (int i = 0; i < BURST; ++i)
        m_server->send_raw_frame(
            QStringLiteral(R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"%2","value":%1}]}})")
                .arg(i)
                .arg(name_of(i)));
    m_server->send_raw_frame(R"({"address":"event.1","body":{"tag":"last é"}})");
    QTRY_COMPARE_WITH_TIMEOUT(event.size(), 2, 10000);
    QCOMPARE(event.last().first().toJsonObject().value("tag").toString(), QString("last é"));
    // Needs no wait of its own: the closing event was sent after the burst and frames are
    // delivered in order, so all sensor frames are in by now. The extra one is the long frame.
    QCOMPARE(sensor.size(), BURST + 1);
    // A second burst, received in the storage the first one was received in.
    for (int i = 0; i < BURST; ++i)
        m_server->send_raw_frame(
            QStringLiteral(R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"RPM","value":%1}]}})")
                .arg(-1 - i));
    // The second burst carries -1 down to -5000, none of which occurs in the first. If kept data
    // still pointed into reused storage, the loop below would find such a number in place of i.
    QTRY_COMPARE_WITH_TIMEOUT(sensor.size(), 2 * BURST + 1, 10000);
    const auto long_frame = sensor.first().first().value<brimla::SensorData>();
    QCOMPARE(long_frame.values().size(), std::size_t(samples.size()));
    QCOMPARE(long_frame.values().back().name, QString("Channel39999"));
    QCOMPARE(long_frame.values().back().value.value, 39999.0);
    for (int i = 0; i < BURST; ++i) {
        // The long frame is entry 0, so frame i of the burst is entry i + 1.
        const auto data = sensor.at(i + 1).first().value<brimla::SensorData>();
        QCOMPARE(data.values().size(), std::size_t(1));
        QCOMPARE(data.values().front().value.value, double(i));
        QCOMPARE(data.values().front().name, name_of(i));
        // A kept copy has its own text: its body is its frame's, long after the client
        // reused the storage the frame was received in.
        QCOMPARE(data.body().value("values").toArray().first().toObject().value("value").toDouble(), double(i));
        QCOMPARE(data.body().value("values").toArray().first().toObject().value("name").toString(), name_of(i));
    }
}

void tst_BrimlaLivestream::a_receiver_running_the_event_loop_keeps_its_frame()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    const auto frame = [](int value) {
        return QStringLiteral(R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"RPM","value":%1}]}})")
            .arg(value);
    };
    QList<double> delivered;
    double outer_after_wait = 0;
    connect(&ls, &BrimlaLivestream::sensor_data, this, [&](const brimla::SensorData &data) {
        // The value is noted before the check on the size, so the deliveries that arrive inside
        // the wait are recorded too.
        delivered << data.values().front().value.value;
        // Only the first delivery sends more frames and waits. The nested calls for 2 and 3 return
        // here, which keeps the lambda from nesting further.
        if (delivered.size() != 1)
            return;
        // The first receiver waits on the event loop while later frames are delivered.
        m_server->send_raw_frame(frame(2));
        m_server->send_raw_frame(frame(3));
        // QTRY_COMPARE runs the event loop, and this same lambda is entered again for the two
        // later frames while the first call is still open.
        QTRY_COMPARE(delivered.size(), 3);
        // Reads through the reference the first call was given, after two more frames were
        // delivered. It must still be 1, so the storage behind it may not be reused while a
        // receiver is running.
        outer_after_wait = data.values().front().value.value;
    });
    m_server->send_raw_frame(frame(1));
    QTRY_COMPARE(delivered.size(), 3);
    QCOMPARE(delivered, QList<double>({1, 2, 3}));
    QCOMPARE(outer_after_wait, 1.0);
    // And reading goes on as before once the receiver returned.
    m_server->send_raw_frame(frame(4));
    QTRY_COMPARE(delivered.size(), 4);
    QCOMPARE(delivered.last(), 4.0);
}

void tst_BrimlaLivestream::frame_trace_lines_only_while_tracing_data()
{
    QTest::addColumn<bool>("tracing");
    QTest::newRow("tracing off") << false;
    QTest::newRow("tracing on") << true;
}

void tst_BrimlaLivestream::frame_trace_lines_only_while_tracing()
{
    QFETCH(bool, tracing);
    QLoggingCategory::setFilterRules(tracing ? "brimla.trace.debug=true" : "");
    // Filter rules hold for the whole process. The guard resets them even when a failing check
    // leaves the function early, so later tests do not run with tracing on.
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    QCOMPARE(brimla::Logger::trace_enabled(), tracing);
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    const QStringList frames{R"({"address":"sensorData.3","body":{"tag":"traced-sensor","values":[]}})",
                             R"({"address":"event.3","body":{"tag":"traced-event"}})"};
    for (const QString &frame : frames)
        m_server->send_raw_frame(frame);
    QTRY_COMPARE(log.events, QStringList({"sensor:traced-sensor", "event:traced-event"}));
    // Each frame's text is in the history as its trace line while tracing is on, and
    // nowhere in it otherwise.
    for (const QString &frame : frames) {
        // The text includes the level, so the line counts only when it was written as a trace line
        // and ends with the full frame.
        QCOMPARE(history_count("TRACE BrimlaLivestream: " + frame), tracing ? 1 : 0);
        // Stricter than the count above: with tracing off, the frame may not stand anywhere in the
        // history, at any level or inside another line.
        QCOMPARE(brimla::Logger::history_text().contains(frame), tracing);
    }
}

void tst_BrimlaLivestream::list_telemetry_sessions_answers_only_own_address()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    m_server->start_stream(12, 1);
    m_server->start_stream(4, 2);
    // Goes to another client's reply address and arrives before the client's own answer. Were it
    // accepted, "sessions:[99]" would be the third entry and the comparison would fail.
    m_server->send_raw_frame(R"({"address":"ffffffffffffffffffffffffffffffff","body":{"values":[99]}})");
    ls.list_telemetry_sessions();
    QTRY_COMPARE(log.events.size(), 3);
    // The devices were started as 12 and then 4, while the answer is expected in ascending order.
    // Both starts reach a client that registered no device, through the two stream registrations.
    QCOMPARE(log.events, QStringList({"started:12:1", "started:4:2", "sessions:[4,12]"}));
}

void tst_BrimlaLivestream::ids_outside_the_integer_range_are_refused()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    // Drops the two stream registrations, so the comparison near the end of the test sees nothing
    // but the frames sent there.
    m_server->clear_received_frames();
    // Found by fuzzing: ids that no 64-bit integer holds.
    for (const char *id : {"1e300", "18446744073709551615", "9223372036854775808", "-1e19", "4.5", "true"})
        m_server->send_raw_frame(QStringLiteral(R"({"address":"telemetryStreamStarted","body":{"eventDeviceId":%1,"deviceId":7}})")
                                     .arg(id));
    // The device's id is good here and only deviceId is out of range, which must be enough to
    // refuse the message.
    m_server->send_raw_frame(R"({"address":"telemetryStreamEnded","body":{"eventDeviceId":42,"deviceId":1e300}})");
    m_server->send_raw_frame(R"({"address":"telemetryStreamStarted","body":{"eventDeviceId":42,"deviceId":7}})");
    // The one valid message was sent last, so when its entry appears the seven before it have been
    // handled and must have left no entry.
    QTRY_COMPARE(log.events, QStringList{"started:42:7"});
    int refused = 0;
    for (const QString &line : brimla::Logger::history())
        refused += line.contains(" ERROR BrimlaLivestream: Refused a telemetryStream") ? 1 : 0;
    // Six refused starts from the loop and one refused end. The loop's ids are too large or too
    // small, not whole (4.5) or not a number (true); 9223372036854775808 is 2^63, just one above
    // the largest qint64.
    QCOMPARE(refused, 7);

    // Registrations of such ids send nothing; the ends of the range itself are ids.
    ls.register_sensor_data(QVariant(1e300));
    ls.register_sensor_data(QVariant(std::numeric_limits<qulonglong>::max()));
    ls.unregister_sensor_data(QVariant(9223372036854775808.0));
    // The largest qint64 has to go in as an integer, since as a double it would round up to 2^63,
    // the value refused just above. The lower bound, -2^63, is exact as a double and may go in as
    // one.
    ls.register_sensor_data(QVariant(std::numeric_limits<qlonglong>::max()));
    ls.register_sensor_data(QVariant(-9223372036854775808.0));
    // Frames arrive in the order sent, so frames of the refused ids would stand first.
    QTRY_COMPARE(m_server->received_frames().size(), 10);
    QCOMPARE(m_server->received_frames(),
             device_frames("register", "9223372036854775807") + device_frames("register", "-9223372036854775808"));
    QCOMPARE(history_count("BrimlaLivestream: not registering an event device id outside the integer range: 1e+300"), 1);
    // The id 2^63 went in as a double and is logged with the fewest digits that identify it, so
    // its last digits read 6000 and not 5808.
    QCOMPARE(history_count("BrimlaLivestream: not unregistering an event device id outside the integer range: "
                           "9223372036854776000"),
             1);
}

void tst_BrimlaLivestream::both_frame_readers_agree_on_repeated_keys_data()
{
    // The rule behind these rows is that the last of a repeated key wins, as in QJsonDocument. It
    // holds for whole objects and lists as well: a second "values" or "body" replaces the first
    // and is not merged with it.
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("expected"); // the samples, or "no sensor data"
    // Found by fuzzing: the fast reader took the first of a repeated key, the JSON body the last.
    QTest::newRow("value twice") << R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"RPM","value":1000,"value":2000}]}})"
                                 << "1|RPM=2000";
    QTest::newRow("name twice") << R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"RPM","value":5,"name":"Speed"}]}})"
                                << "1|Speed=5";
    QTest::newRow("values twice") << R"({"address":"sensorData.1","body":{"values":[{"name":"RPM","value":1}],"eventDeviceId":1,"values":[{"name":"Speed","value":2}]}})"
                                  << "1|Speed=2";
    QTest::newRow("body twice") << R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"A","value":1}]},"body":{"eventDeviceId":2,"values":[{"name":"B","value":2}]}})"
                                << "2|B=2";
    QTest::newRow("eventDeviceId twice") << R"({"address":"sensorData.1","body":{"eventDeviceId":1,"eventDeviceId":3,"values":[]}})"
                                         << "3|";
    // Only latitude is repeated, so longitude keeps its 2 from between the two and the position is
    // 3,2.
    QTest::newRow("latitude twice") << R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"Position","latitude":1,"longitude":2,"latitude":3}]}})"
                                    << "1|Position=3,2";
    // The address that counts comes after a complete sensor body, so the frame can be judged only
    // once it has been read to its end.
    QTest::newRow("address twice") << R"({"address":"sensorData.1","body":{"eventDeviceId":1,"values":[]},"address":"event.1"})"
                                   << "no sensor data";
    QTest::newRow("address twice, sensor last") << R"({"address":"event.1","address":"sensorData.1","body":{"eventDeviceId":1,"values":[{"name":"A","value":7}]}})"
                                                << "1|A=7";
}

void tst_BrimlaLivestream::both_frame_readers_agree_on_repeated_keys()
{
    QFETCH(QString, frame);
    QFETCH(QString, expected);
    // Gives the device id and the samples as one text, such as "1|RPM=2000", or "1|Position=3,2"
    // for a position. This is the form of the expected column.
    const auto describe = [](const brimla::SensorData &data) {
        QStringList samples;
        for (const brimla::LiveSample &sample : data.values())
            samples << sample.name + "="
                           + (sample.value.is_position()
                                  ? QString("%1,%2").arg(sample.value.latitude()).arg(sample.value.longitude)
                                  : QString::number(sample.value.value));
        return data.eventdevice_id().toString() + "|" + samples.join(";");
    };
    // The fast reader, on the text and in place.
    QStringList fast_results;
    for (const Form form : {Form::Text, Form::InPlace}) {
        // A new reader for each form, so no earlier frame can influence how this one is read.
        brimla::SensorFrameReader reader;
        brimla::SensorData fast;
        fast_results << (read_frame(reader, frame, &fast, form) ? describe(fast) : QString("no sensor data"));
    }
    // The full reader, as the client reads any frame the fast one declines.
    const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
    // Takes the same choice by address as the client: a text beginning with "sensorData" is read
    // as samples, and other frames count as no sensor data.
    const QString full_result = message.value("address").toString().startsWith("sensorData")
                                    ? describe(brimla::SensorData(message.value("body").toObject()))
                                    : QString("no sensor data");
    QCOMPARE(full_result, expected);
    QCOMPARE(fast_results, QStringList({expected, expected})); // it takes these frames itself, and reads them alike

    // And what the client delivers.
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    QSignalSpy sensor(&ls, &BrimlaLivestream::sensor_data);
    QSignalSpy event(&ls, &BrimlaLivestream::eventdevice);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    m_server->send_raw_frame(frame);
    // Waits on the sum because the row decides which signal comes: a frame whose last address is
    // event.1 raises eventdevice instead of sensor_data. Either way there must be one signal in
    // total.
    QTRY_COMPARE(sensor.size() + event.size(), 1);
    QCOMPARE(sensor.isEmpty() ? QString("no sensor data") : describe(sensor.first().first().value<brimla::SensorData>()),
             expected);
}

namespace {

// Everything a receiver can read of a frame's samples, exactly.
QString describe_samples(const brimla::SensorData &data)
{
    if (!data.has_values())
        return "no values";
    // The type's name goes into the text together with the id, so a number and a text with the
    // same digits do not pass as equal. An invalid id gives "none:".
    const QVariant id = data.eventdevice_id();
    QStringList samples;
    for (const brimla::LiveSample &sample : data.values()) {
        // Seventeen significant digits tell any two different doubles apart, so equal texts mean
        // equal values; 0.1 is written 0.10000000000000001.
        const auto number = [](double v) { return QString::number(v, 'g', 17); };
        samples << sample.name + "="
                       + (sample.value.is_position() ? number(sample.value.latitude()) + "," + number(sample.value.longitude)
                                                     : number(sample.value.value));
    }
    return QString(id.isValid() ? id.typeName() : "none") + ":" + id.toString() + "|" + samples.join(";");
}

// What the client makes of a frame when it reads it in full.
QString full_reader_result(const QString &frame)
{
    // Ends in one of three ways: "not json" when the text does not parse or is not an object, "no
    // sensor data" when the address or the body is of another kind, or the samples. The tests
    // compare these texts directly, so a new wording has to be used there too.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return "not json";
    const QJsonObject message = document.object();
    if (!message.value("address").toString().startsWith("sensorData") || !message.value("body").isObject())
        return "no sensor data";
    return describe_samples(brimla::SensorData(message.value("body").toObject()));
}

QString sensor_frame(const QString &body)
{
    // The body is pasted in as it stands, without any check, so rows can build broken frames with
    // it as well as good ones.
    return R"({"type":"rec","address":"sensorData.1","body":)" + body + "}";
}

} // namespace

void tst_BrimlaLivestream::fast_reader_gives_the_full_readers_samples_data()
{
    QTest::addColumn<QString>("frame");
    // An exact demand in both directions: rows with true must be taken by the fast reader and rows
    // with false must be declined by it.
    QTest::addColumn<bool>("fast"); // the fast reader takes it itself
    const auto body = [](const QString &id, const QString &values) {
        return sensor_frame(R"({"eventDeviceId":)" + id + R"(,"values":[)" + values + "]}");
    };
    const QString rpm = R"({"name":"RPM","value":5000.5})";
    QTest::newRow("car frame") << body("1", rpm + R"(,{"name":"Position","latitude":45.1,"longitude":-122.2},{"name":"Gear","value":3})")
                               << true;
    QTest::newRow("no values") << body("1", "") << true;
    QTest::newRow("missing value") << body("1", R"({"name":"Gear"})") << true;
    QTest::newRow("null value") << body("1", R"({"name":"Gear","value":null})") << true;
    QTest::newRow("minus zero") << body("1", R"({"name":"A","value":-0},{"name":"B","value":-0.0})") << true;
    QTest::newRow("exponents") << body("1", R"({"name":"A","value":1e308},{"name":"B","value":-2.5E-3})") << true;
    QTest::newRow("integer beyond 64 bits") << body("1", R"({"name":"A","value":123456789012345678901234567890})")
                                            << false;
    // The ends of the signed and unsigned 64-bit ranges are still taken; one step beyond either
    // end, in the rows below, is declined. E is 2^53 + 1, which no double holds, so it tests the
    // rounding too.
    QTest::newRow("integers at the 64-bit bounds")
        << body("1", R"({"name":"A","value":9223372036854775807},{"name":"B","value":9223372036854775808},)"
                     R"({"name":"C","value":18446744073709551615},{"name":"D","value":-9223372036854775808},)"
                     R"({"name":"E","value":9007199254740993},{"name":"F","value":-0.0e5},{"name":"G","value":0})")
        << true;
    QTest::newRow("integer just beyond 64 bits") << body("1", R"({"name":"A","value":18446744073709551616})") << false;
    QTest::newRow("negative integer beyond 64 bits") << body("1", R"({"name":"A","value":-9223372036854775809})")
                                                     << false;
    QTest::newRow("number too large") << body("1", R"({"name":"A","value":1e400})") << false;
    QTest::newRow("number as text") << body("1", R"({"name":"A","value":" 12.5 "})") << false;
    QTest::newRow("boolean value") << body("1", R"({"name":"A","value":true})") << false;
    QTest::newRow("text value then number") << body("1", R"({"name":"A","value":"x","value":3})") << false;
    QTest::newRow("largest id") << body("9223372036854775807", rpm) << true;
    // Fits an unsigned but not a signed 64-bit integer. The fast reader takes it, and the type of
    // the id must come out as in the full reading.
    QTest::newRow("id beyond qint64") << body("9223372036854775808", rpm) << true;
    QTest::newRow("id beyond 64 bits") << body("18446744073709551616", rpm) << false;
    QTest::newRow("negative id") << body("-42", rpm) << true;
    QTest::newRow("id minus zero") << body("-0", rpm) << true;
    QTest::newRow("fractional id") << body("1.5", rpm) << true;
    QTest::newRow("id as text") << body(R"("ed-7")", rpm) << true;
    QTest::newRow("null id") << body("null", rpm) << false;
    QTest::newRow("id a list") << body("[1]", rpm) << false;
    QTest::newRow("no id") << sensor_frame(R"({"values":[{"name":"RPM","value":1}]})") << true;
    // Members that are not needed, of any shape, stand at each level of the frame and must be
    // stepped over without ending the reading or changing the samples.
    QTest::newRow("nested junk everywhere")
        << R"({"type":"rec","junk":{"a":[1,{"b":null}],"c":"x"},"address":"sensorData.1","body":{"eventDeviceId":1,"meta":[[],{}],"values":[{"name":"RPM","unit":{"u":"rpm"},"value":1,"flags":[true,false]}]}})"
        << true;
    // Forty opening and forty closing brackets are valid JSON, so depth alone makes the fast
    // reader hand this frame over.
    QTest::newRow("junk nested very deep") << sensor_frame(R"({"eventDeviceId":1,"deep":)" + QString(40, '[')
                                                           + QString(40, ']') + R"(,"values":[]})")
                                           << false;
    QTest::newRow("escaped key") << body("1", R"({"n\u0061me":"RPM","value":1})") << false;
    QTest::newRow("escaped value key") << body("1", R"({"name":"RPM","v\u0061lue":5})") << false;
    // Read in full, the second key is "address" again and makes this an event frame. Skipping it
    // as an unknown member would deliver samples that the frame does not hold.
    QTest::newRow("escaped address repeated") << R"({"address":"sensorData.1","body":{"values":[]},"\u0061ddress":"event.1"})" << false;
    QTest::newRow("escaped name") << body("1", R"({"name":"R\u0050M","value":1})") << false;
    // An escape in a text nobody reads does not stop the fast reader as long as it is a valid one;
    // the "bad escape in junk" row is the counterpart.
    QTest::newRow("escaped quote in junk") << body("1", R"({"name":"RPM","value":1,"note":"a \"b\" c"})") << true;
    QTest::newRow("non-ASCII name") << body("1", R"({"name":"Öltemperatur °C","value":90})") << true;
    QTest::newRow("address with more after sensorData") << R"({"address":"sensorDataX","body":{"values":[]}})" << true;
    QTest::newRow("event address") << R"({"address":"event.1","body":{"values":[]}})" << false;
    QTest::newRow("address not text") << R"({"address":1,"body":{"values":[]}})" << false;
    QTest::newRow("values not a list") << sensor_frame(R"({"eventDeviceId":1,"values":{}})") << false;
    QTest::newRow("sample not an object") << body("1", "1") << false;
    QTest::newRow("name not text") << body("1", R"({"name":5,"value":1})") << false;
    QTest::newRow("position without longitude") << body("1", R"({"name":"Position","latitude":45.1})") << false;
    QTest::newRow("position of texts") << body("1", R"({"name":"Position","latitude":"1","longitude":"2"})") << false;
    // What follows the closing brace belongs to the frame too. A reader that stopped at the brace
    // would take a text that is not JSON.
    QTest::newRow("trailing text") << body("1", rpm) + " x" << false;
    QTest::newRow("a second object") << body("1", rpm) + " {}" << false;
    QTest::newRow("trailing bracket") << body("1", rpm) + "]" << false;
    QTest::newRow("broken junk") << R"({"address":"sensorData.1","junk":[1,2,},"body":{"values":[]}})" << false;
    QTest::newRow("bad escape in junk") << R"({"address":"sensorData.1","junk":"\x","body":{"values":[]}})" << false;
    // Cutting three characters removes ]}} and leaves a complete sample with nothing closed after
    // it.
    QTest::newRow("cut short") << body("1", rpm).chopped(3) << false;
    // Names are compared a word (8 bytes) at a time with the one last seen at their place; the
    // second row puts, at the same places, names that differ only in their last byte.
    const auto named = [&](const QStringList &names) {
        QStringList samples;
        for (const QString &name : names)
            samples << R"({"name":")" + name + R"(","value":1})";
        return body("1", samples.join(','));
    };
    // The lengths are 0, 1, 8, 9, 16, 17 and 22 bytes: empty, within a word, on a word's end and
    // just past it. The rows share one reader, so the next two depend on coming directly after
    // this one.
    QTest::newRow("names at word lengths")
        << named({"", "A", "Analog12", "Analog123", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQRSTUV"})
        << true;
    QTest::newRow("names changed in their last byte")
        << named({"B", "A", "Analog13", "Analog124", "ABCDEFGHIJKLMNOQ", "ABCDEFGHIJKLMNOPR", "ABCDEFGHIJKLMNOPQRSTUW"})
        << true;
    // Apart from the places already empty or left short, names here are the beginning of the name
    // last seen there, such as "Analog12" after "Analog124". A comparison that did not notice the
    // earlier end would keep the old, longer name.
    QTest::newRow("names shortened") << named({"", "", "Analog1", "Analog12", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP", "AB"})
                                     << true;
    // The backslash is the 8th byte of the name, the last of the first word; in the two rows below
    // it is the 9th and the 17th.
    QTest::newRow("escape ending the first word") << named({R"(Analog1\u0032)"}) << false;
    QTest::newRow("escape starting the second word") << named({R"(ABCDEFGH\u0049)"}) << false;
    QTest::newRow("escape after two words") << named({R"(ABCDEFGHIJKLMNOP\u0051)"}) << false;
    QTest::newRow("escaped quote in a name") << named({R"(A\"B)"}) << false;
    // Comes after a run of declined frames, to show that they leave the shared reader able to take
    // an ordinary one.
    QTest::newRow("car frame again") << body("1", rpm + R"(,{"name":"Gear","value":4})") << true;
}

void tst_BrimlaLivestream::fast_reader_gives_the_full_readers_samples()
{
    QFETCH(QString, frame);
    QFETCH(bool, fast);
    // One reader and one SensorData for every row in turn, as the client reads frame after
    // frame; one of each for the text and for the frame in place.
    static brimla::SensorFrameReader readers[2];
    static brimla::SensorData datas[2];
    const QString full = full_reader_result(frame);
    for (const Form form : {Form::Text, Form::InPlace}) {
        // The two forms keep separate state, so names remembered from a text are never compared
        // with those of a frame read in place.
        brimla::SensorFrameReader &reader = readers[int(form)];
        brimla::SensorData &data = datas[int(form)];
        QCOMPARE(read_frame(reader, frame, &data, form), fast);
        if (fast)
            QCOMPARE(describe_samples(data), full);
        // A frame taken elsewhere leaves what was delivered before as it was, its body
        // included: data read from a text keeps its own copy, as does a copy of data.
        const QJsonObject body = QJsonDocument::fromJson(frame.toUtf8()).object().value("body").toObject();
        const QString other_frame = sensor_frame(R"({"eventDeviceId":2,"values":[{"name":"Z","value":-1}]})");
        brimla::SensorData other;
        // Reads another frame with the same reader but into another object, which must leave data,
        // samples and body alike, as it was.
        read_frame(reader, other_frame, &other, form);
        if (fast)
            QCOMPARE(data.body(), body);
        // The copy is made before data itself is overwritten below. In a declined row it holds
        // whatever data held, and that too must stay unchanged.
        brimla::SensorData kept = data;
        const QString kept_text = describe_samples(kept);
        read_frame(reader, other_frame, &data, form);
        QCOMPARE(describe_samples(kept), kept_text);
        if (fast)
            QCOMPARE(kept.body(), body);
    }
}

// A frame read right after another is read as the other's text with new numbers when it is
// that; any other difference, however small, must give the full reader's samples all the same.
void tst_BrimlaLivestream::a_frame_after_another_gives_the_full_readers_samples_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Builds frames that differ only in the id, one name, one value and the latitude, so each row
    // changes one thing, or just the numbers, against the first frame.
    const auto frame = [](const QString &id, const QString &a, const QString &b, const QString &lat) {
        return sensor_frame(R"({"eventDeviceId":)" + id + R"(,"values":[{"name":")" + a + R"(","value":)" + b
                            + R"(},{"name":"Position","latitude":)" + lat
                            + R"(,"longitude":-122.2},{"name":"Gear","value":3}]})");
    };
    const QString first = frame("1", "RPM", "5000.5", "45.1");
    QTest::newRow("new numbers") << first << frame("1", "RPM", "612", "45.25");
    QTest::newRow("longer and shorter numbers") << first << frame("1", "RPM", "-12345.125", "4");
    QTest::newRow("an exponent") << first << frame("1", "RPM", "2.5e3", "45.1");
    QTest::newRow("a null value") << first << frame("1", "RPM", "null", "45.1");
    QTest::newRow("a name of the same length") << first << frame("1", "RPN", "5000.5", "45.1");
    QTest::newRow("a longer name") << first << frame("1", "RPMS", "5000.5", "45.1");
    QTest::newRow("another id") << first << frame("2", "RPM", "5000.5", "45.1");
    QTest::newRow("an id of the same length") << frame("7", "RPM", "1", "45.1") << frame("8", "RPM", "1", "45.1");
    // first ends in ]}}, which chopped(3) takes off, so the added sample follows the last one
    // inside the same list.
    QTest::newRow("a sample more") << first << first.chopped(3) + R"(,{"name":"Lap","value":2}]}})";
    QTest::newRow("a sample less") << first
                                   << sensor_frame(R"({"eventDeviceId":1,"values":[{"name":"RPM","value":5000.5}]})");
    // Leaves the list closed but the body and the frame open, so everything up to the cut agrees
    // with the first frame.
    QTest::newRow("cut short") << first << first.chopped(2);
    // The text now ends on the digit 3 itself. Read in place, a NUL and then 7s follow, so a
    // reader that runs on past the end of the text is put to the test here.
    QTest::newRow("cut after a number") << first << first.chopped(4);
}

void tst_BrimlaLivestream::a_frame_after_another_gives_the_full_readers_samples()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    for (const Form form : {Form::Text, Form::InPlace}) {
        brimla::SensorFrameReader reader;
        brimla::SensorData data;
        // The first frame must be taken by the fast reader, otherwise the second would not be read
        // as one that follows another.
        QVERIFY(read_frame(reader, first, &data, form));
        QCOMPARE(describe_samples(data), full_reader_result(first));
        const QString full = full_reader_result(second);
        // The second frame may be declined only if the full reading refuses it as well. The
        // changed but valid rows must therefore be taken, and only the two cut ones may be left.
        if (read_frame(reader, second, &data, form))
            QCOMPARE(describe_samples(data), full);
        else
            QCOMPARE(full, QStringLiteral("not json"));
    }
}

// Numbers of every length before and after the point, in place and as text, alone and as the
// last frame's form: the same doubles as the full reader's, or declined.
void tst_BrimlaLivestream::numbers_of_every_length_read_alike()
{
    // Twenty-nine digits, more than either loop takes, so left() and mid() give the full length
    // asked for.
    const QString digits = QStringLiteral("98765432109876543210987654321");
    const auto frame_of = [](const QString &number) {
        return sensor_frame(R"({"eventDeviceId":1,"values":[{"name":"A","value":)" + number
                            + R"(},{"name":"B","value":7}]})");
    };
    // Makes 22 lengths before the point, 23 after it and 2 signs, or 1012 numbers, each read four
    // ways. Two digits before and three after give 98.654, as the decimals start at the fourth
    // digit.
    for (int whole = 0; whole <= 21; ++whole) {
        for (int places = -1; places <= 21; ++places) {
            for (const QString &sign : {QString(), QStringLiteral("-")}) {
                // An integer (places -1), a point with no digits after it (not JSON), or a
                // decimal; no digits before the point: a zero.
                QString number = sign + (whole == 0 ? QStringLiteral("0") : digits.left(whole));
                if (places >= 0)
                    number += "." + digits.mid(3, places);
                const QJsonDocument document = QJsonDocument::fromJson(frame_of(number).toUtf8());
                // A text that is not JSON, such as "98.", leaves an empty document, and the chain
                // of lookups ends in 0.0. A reader that took it as 98 would then differ from the
                // full value below.
                const double full = document.object()
                                        .value("body").toObject()
                                        .value("values").toArray()
                                        .at(0).toObject()
                                        .value("value").toDouble();
                for (const Form form : {Form::Text, Form::InPlace}) {
                    for (const bool after_another : {false, true}) {
                        brimla::SensorFrameReader reader;
                        brimla::SensorData data;
                        // The same frame with 1.5 in the number's place goes first, so the number
                        // is met as the changed part of a known form, often longer or shorter than
                        // what stood there.
                        if (after_another)
                            QVERIFY(read_frame(reader, frame_of("1.5"), &data, form));
                        if (!read_frame(reader, frame_of(number), &data, form))
                            continue; // left to the full reader
                        // Compared by bits, since == holds 0.0 and -0.0 to be equal and no
                        // rounding difference is allowed.
                        QVERIFY2(std::bit_cast<quint64>(data.values().at(0).value.value) == std::bit_cast<quint64>(full),
                                 qPrintable(number));
                        // The sample after the number shows that reading went on at the right
                        // place; a number ended too early or too late would spoil it.
                        QCOMPARE(data.values().at(1).value.value, 7.0);
                    }
                }
            }
        }
    }
}

void tst_BrimlaLivestream::both_frame_readers_read_numbers_alike_data()
{
    QTest::addColumn<QString>("number");   // as it stands in the frame
    QTest::addColumn<double>("expected");  // NaN: the full reader refuses the frame
    QTest::addColumn<bool>("fast");        // the fast reader must take the frame itself
    // NaN can serve as the mark because JSON has no way to write it, so it is never a real
    // expected value. It equals nothing, itself included, so the test must ask with std::isnan.
    const double refused = std::numeric_limits<double>::quiet_NaN();
    // Found by fuzzing: 20 or more significant digits read as 0 by the fast reader.
    QTest::newRow("latitude with 19 decimals") << "45.12345678901234567" << 45.12345678901234567 << true;
    QTest::newRow("long mantissa") << "45.123456789012345678901234" << 45.123456789012345678901234 << true;
    QTest::newRow("negative long mantissa") << "-122.98765432109876543210" << -122.98765432109876543210 << true;
    QTest::newRow("20 digits before the point") << "12345678901234567890.5" << 12345678901234567890.5 << true;
    QTest::newRow("long mantissa and exponent") << "1.23456789012345678901e300" << 1.23456789012345678901e300 << true;
    QTest::newRow("long tiny mantissa") << "0.0000000000000000000000000000001234567890123456789"
                                        << 1.234567890123456789e-31 << true;
    QTest::newRow("exponent") << "1E+2" << 100.0 << true;
    QTest::newRow("negative exponent") << "-2.5e-3" << -2.5e-3 << true;
    // Expected is plain zero without its sign, and the comparison by bits holds the readers to
    // that in this row and the next two.
    QTest::newRow("minus zero") << "-0" << 0.0 << true;
    QTest::newRow("minus zero with a point") << "-0.0" << 0.0 << true;
    QTest::newRow("minus zero with an exponent") << "-0e5" << 0.0 << true;
    // False here does not forbid taking the frame; it only permits leaving it to the full reader.
    // If it is taken, the value must still be 0.
    QTest::newRow("zero with a huge exponent") << "0e400" << 0.0 << false;
    QTest::newRow("largest double") << "1.7976931348623157e308" << std::numeric_limits<double>::max() << true;
    // Lies more than half a step above the largest double, so it would round to infinity; the full
    // reader refuses the frame instead.
    QTest::newRow("beyond the largest double") << "1.7976931348623159e308" << refused << false;
    QTest::newRow("huge") << "1e400" << refused << false;
    QTest::newRow("smallest normal") << "2.2250738585072014e-308" << std::numeric_limits<double>::min() << true;
    QTest::newRow("smallest subnormal") << "4.9e-324" << std::numeric_limits<double>::denorm_min() << true;
    // Less than half the smallest subnormal, about 4.94e-324, so it would round to zero. The full
    // reader refuses it, whereas 4.9e-324 in the row above rounds to that subnormal and is kept.
    QTest::newRow("rounds to zero") << "2.4e-324" << refused << false;
    QTest::newRow("tiny") << "-1e-400" << refused << false;
    // 2^53 + 1 lies exactly between two doubles and goes to the even one, 9007199254740992. The
    // next row asks the same of the number written with a point.
    QTest::newRow("2^53 + 1") << "9007199254740993" << 9007199254740992.0 << true;
    QTest::newRow("2^53 + 1 with a point") << "9007199254740993.0" << 9007199254740992.0 << true;
    QTest::newRow("largest int64") << "9223372036854775807" << 9223372036854775807.0 << true;
    QTest::newRow("2^63") << "9223372036854775808" << 9223372036854775808.0 << true;
    QTest::newRow("largest uint64") << "18446744073709551615" << 18446744073709551615.0 << true;
    QTest::newRow("2^64") << "18446744073709551616" << 18446744073709551616.0 << false;
    QTest::newRow("integer of 30 digits") << "123456789012345678901234567890" << 1.2345678901234568e29 << false;
    QTest::newRow("below the smallest int64") << "-9223372036854775809" << -9223372036854775808.0 << false;
}

void tst_BrimlaLivestream::both_frame_readers_read_numbers_alike()
{
    QFETCH(QString, number);
    QFETCH(double, expected);
    QFETCH(bool, fast);
    // The number as a value, as both coordinates of a position, and in a member nobody reads.
    const QString frame = sensor_frame(R"({"eventDeviceId":1,"values":[{"name":"A","value":)" + number
                                       + R"(,"unit":)" + number + R"(},{"name":"Position","latitude":)" + number
                                       + R"(,"longitude":)" + number + "}]}");
    const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
    // Gives one number for a plain sample and two for a position, so the frame above yields three.
    // The number in "unit" is not among them, but it still has to be valid for the frame to be
    // read.
    const auto numbers_of = [](const brimla::SensorData &data) {
        QList<double> out;
        for (const brimla::LiveSample &sample : data.values()) {
            out << sample.value.value;
            if (sample.value.is_position())
                out << sample.value.longitude;
        }
        return out;
    };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (std::isnan(expected)) {
        // A refused number makes the whole frame invalid for the full reader, not just the one
        // value.
        QVERIFY(error.error != QJsonParseError::NoError);
    } else {
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QList<double> full = numbers_of(brimla::SensorData(document.object().value("body").toObject()));
        QCOMPARE(full.size(), 3);
        for (double v : full)
            QCOMPARE(bits(v), bits(expected)); // the same double, the sign of zero included
    }
    // Read alone, and read as the last frame's form with this number in its places.
    const QString before = QString(frame).replace(number, QStringLiteral("1.5"));
    for (const Form form : {Form::Text, Form::InPlace}) {
        for (const bool after_another : {false, true}) {
            brimla::SensorFrameReader reader;
            brimla::SensorData data;
            if (after_another)
                QVERIFY(read_frame(reader, before, &data, form));
            const bool taken = read_frame(reader, frame, &data, form);
            if (std::isnan(expected)) {
                // A frame the full reader refuses must not be taken by the fast one either,
                // whether it comes alone or after another.
                QVERIFY(!taken);
                continue;
            }
            // Taking the frame is demanded only where the row says so, but a value that was read
            // is checked in any case.
            if (fast)
                QVERIFY(taken);
            if (taken) {
                const QList<double> read = numbers_of(data);
                QCOMPARE(read.size(), 3);
                for (double v : read)
                    QCOMPARE(bits(v), bits(expected));
            }
        }
    }
}

void tst_BrimlaLivestream::malformed_and_non_json_frames_keep_the_connection_data()
{
    QTest::addColumn<QString>("frame");
    // Tells whether connection_error is raised. The rows with false are logged at error level too
    // but raise no signal: they are JSON objects whose address or body is missing or unfit.
    QTest::addColumn<bool>("is_error");
    QTest::addColumn<QString>("log_line");
    const QString malformed = "BrimlaLivestream: Malformed message received: ";
    QTest::newRow("no body") << R"({"address":"sensorData.1"})" << false << malformed + R"({"address":"sensorData.1"})";
    QTest::newRow("null body") << R"({"address":"event.1","body":null})" << false
                               << malformed + R"({"address":"event.1","body":null})";
    QTest::newRow("no address") << R"({"body":{}})" << false << malformed + R"({"body":{}})";
    QTest::newRow("sensor body not an object") << R"({"address":"sensorData.1","body":[1]})" << false
                                               << malformed + R"({"address":"sensorData.1","body":[1]})";
    // Only the beginning of the message is given, because the parser's own text follows it; the
    // test looks for it with contains().
    QTest::newRow("not json") << "this is not json" << true << QString("BrimlaLivestream: Websocket error: ");
    QTest::newRow("json but not an object") << "[1, 2]" << true << QString("BrimlaLivestream: Websocket error: ");
    QTest::newRow("dev service malformed frame") << QString() << true << QString("BrimlaLivestream: Websocket error: ");
}

void tst_BrimlaLivestream::malformed_and_non_json_frames_keep_the_connection()
{
    QFETCH(QString, frame);
    QFETCH(bool, is_error);
    QFETCH(QString, log_line);
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    // A null QString, as opposed to some text, marks the row that has the server send its own
    // malformed frame.
    if (frame.isNull())
        m_server->send_malformed_frame();
    else
        m_server->send_raw_frame(frame);
    // Sent right behind the bad frame. When its entry appears, the bad one has been dealt with and
    // the client is still reading.
    m_server->send_raw_frame(R"({"address":"sensorData.1","body":{"tag":"after"}})");
    QTRY_VERIFY(log.events.contains("sensor:after"));
    QCOMPARE(log.events, is_error ? QStringList({"error", "sensor:after"}) : QStringList({"sensor:after"}));
    bool logged = false;
    for (const QString &line : brimla::Logger::history())
        if (line.contains(" ERROR ") && line.contains(log_line))
            logged = true;
    QVERIFY2(logged, qPrintable(log_line));
    QCOMPARE(m_server->connection_count(), 1);
    // One connection seen in all means that the client never dropped the link; the current count
    // alone would also be 1 after a quick reconnect.
    QCOMPARE(m_server->connections_seen(), 1);
}

void tst_BrimlaLivestream::dropped_connection_reconnects_and_registers_again()
{
    BrimlaLivestream ls;
    ls.set_timing(fast_timing()); // the reconnect pause stays 1.0 s
    ls.set_is_on_dashboard_page(true);
    EventLog log(ls);
    // Runs at each opening, so the device is registered anew on the second connection. Nothing in
    // this test registers it a second time by hand.
    connect(&ls, &BrimlaLivestream::connection_open, &ls, [&ls] { ls.register_sensor_data(8); },
            Qt::DirectConnection);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 7);
    m_server->clear_received_frames();

    QElapsedTimer since_drop;
    // Started before the drop, so the time measured cannot be shorter than the pause. The limit of
    // 900 ms leaves a little room below the 1.0 s for timer tolerance.
    since_drop.start();
    m_server->drop_connections();
    QTRY_VERIFY(log.events.contains("close"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->received_frames().size(), 7, 10000);
    QVERIFY(since_drop.elapsed() >= 900); // one pause of 1.0 s before the new attempt
    QCOMPARE(m_server->received_frames(), STREAM_REGISTRATIONS + device_frames("register", "8"));
    QCOMPARE(m_server->connections_seen(), 2);
    QCOMPARE(log.count("warning:Reconnecting: Your local internet is unstable"), 1);
    // The successful reconnect adds no entry, so the warning is still the last one after the
    // second connection has registered.
    QCOMPARE(log.events.last(), QString("warning:Reconnecting: Your local internet is unstable"));
    QCOMPARE(log.count("close"), 1);
    QVERIFY(log.events.indexOf("close") < log.events.indexOf("warning:Reconnecting: Your local internet is unstable"));
    QVERIFY(log.all_on_main);
    QCOMPARE(history_count("BrimlaLiveStream: After livestream"), 1);
    // Two attempts were started and only the first has ended, which is why "After livestream" is
    // counted once above.
    QCOMPARE(history_count("BrimlaLiveStream: Starting livestream"), 2);
}

void tst_BrimlaLivestream::silent_peer_is_dropped_after_the_pong_timeout()
{
    BrimlaLivestream ls;
    BrimlaLivestream::Timing timing = fast_timing();
    // A ping goes out every 100 ms and its pong has 150 ms to come back. Both are far below the
    // 400 ms wait further down, so several rounds pass while the server still answers.
    timing.websocket_ping_interval_ms = 100;
    timing.websocket_ping_timeout_ms = 150;
    ls.set_timing(timing);
    EventLog log(ls);
    connect(&ls, &BrimlaLivestream::connection_open, &ls, [&ls] { ls.register_sensor_data(3); },
            Qt::DirectConnection);
    open(ls);
    QTRY_COMPARE(m_server->received_frames().size(), 7);
    // The connection stays up while pongs come back.
    QTest::qWait(400);
    QCOMPARE(m_server->connections_seen(), 1);
    // Neither error nor close while the pongs arrive, which shows that the later drop comes from
    // their absence and not from the short times.
    QVERIFY(log.events.isEmpty());

    m_server->stop_answering_pings();
    QTRY_VERIFY_WITH_TIMEOUT(log.events.contains("close"), 5000);
    // The error is reported before the close, and its log line names the timeout as the cause.
    QCOMPARE(log.events.first(), QString("error"));
    QVERIFY(history_count("BrimlaLivestream: Websocket error: ping/pong timed out") >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connections_seen(), 2, 10000);
    // Waited for separately, since the server can count the second connection before the
    // registrations sent over it have arrived.
    QTRY_VERIFY(m_server->registered_addresses().contains("sensorData.3"));
    QCOMPARE(log.count("warning:Reconnecting: Your local internet is unstable"), 0); // not on the dashboard
}

void tst_BrimlaLivestream::refused_and_unreachable_servers_are_retried()
{
    // The server now expects a token other than the one in HEADERS, so each handshake is turned
    // away although the server can be reached.
    m_server->set_required_authorization("Bearer another-token");
    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    ls.set_is_on_dashboard_page(true);
    EventLog log(ls);
    open(ls);
    // A second warning means that a second attempt has failed too, so a refusal does not stop the
    // retries.
    QTRY_VERIFY_WITH_TIMEOUT(log.count("warning:Reconnecting: Your local internet is unstable") >= 2, 10000);
    QCOMPARE(m_server->connection_count(), 0);
    QCOMPARE(log.events.mid(0, 3),
             QStringList({"error", "close", "warning:Reconnecting: Your local internet is unstable"}));
    ls.close_connection();
    QTRY_VERIFY(!ls.has_connection_thread());

    quint16 closed_port = 0;
    {
        // Port 0 lets the system choose a free port. The socket closes at the end of the block,
        // which leaves a port number on which nothing listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closed_port = probe.serverPort();
    }
    BrimlaLivestream unreachable;
    EventLog log2(unreachable);
    unreachable.set_is_on_dashboard_page(true);
    unreachable.open_connection(QString("ws://127.0.0.1:%1").arg(closed_port), HEADERS);
    QTRY_VERIFY_WITH_TIMEOUT(log2.count("close") >= 2, 10000);
    QCOMPARE(log2.events.mid(0, 3),
             QStringList({"error", "close", "warning:Reconnecting: Your local internet is unstable"}));
    unreachable.register_sensor_data(1);
    // The five frames of one registration are dropped with a line each. The message differs from
    // the one before any open: here a socket has existed but is closed.
    QTRY_VERIFY(history_count("BrimlaLivestream: Web socket is closed") >= 5);
}

void tst_BrimlaLivestream::an_outage_logs_one_warning()
{
    // Needed again further down, where a real server listens on the same port so that the client
    // finds it without being opened anew.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // The client's own lines by level ("BrimlaLivestream: " and "BrimlaLiveStream: ").
    const auto lines = [](const QString &level) {
        QStringList out;
        for (const QString &line : brimla::Logger::history())
            if (line.contains(" " + level + " BrimlaLive"))
                out << line.mid(line.indexOf("BrimlaLive"));
        return out;
    };
    BrimlaLivestream ls;
    BrimlaLivestream::Timing timing = fast_timing();
    // A short pause brings many attempts within the wait, enough to show what is logged only once.
    timing.reconnect_delay_ms = 20;
    ls.set_timing(timing);
    ls.open_connection(QString("ws://127.0.0.1:%1").arg(port), HEADERS);
    QTRY_VERIFY_WITH_TIMEOUT(history_count("BrimlaLiveStream: Starting livestream") >= 6, 10000);
    // The sign-in state's list request every 5 s, during the outage.
    for (int i = 0; i < 3; ++i)
        ls.list_telemetry_sessions();
    QTRY_VERIFY(history_count("BrimlaLiveStream: Starting livestream") >= 8);

    QCOMPARE(lines("WARNING").size(), 1);
    QVERIFY2(lines("WARNING").first().startsWith("BrimlaLivestream: Websocket error: "), qPrintable(lines("WARNING").first()));
    QCOMPARE(lines("ERROR"), QStringList());
    // The first attempt at its own level, every later one at debug.
    QCOMPARE(lines("INFO").count("BrimlaLiveStream: Starting livestream"), 1);
    // Of at least eight attempts the first is logged at INFO, which leaves seven or more at DEBUG.
    QVERIFY(lines("DEBUG").count("BrimlaLiveStream: Starting livestream") >= 7);
    QVERIFY(lines("DEBUG").count("BrimlaLiveStream: After livestream") >= 6);
    // A dropped request is logged each time it is made, one line for each of the three, but during
    // an outage only at DEBUG.
    QCOMPARE(lines("DEBUG").count("BrimlaLivestream: Web socket is closed"), 3);

    // The service comes back: the connection opens, and the next loss is a new outage.
    m_server = std::make_unique<LiveTelemetryServer>();
    QVERIFY(m_server->listen(QHostAddress::LocalHost, port));
    QTRY_VERIFY_WITH_TIMEOUT(m_server->connection_count() == 1, 10000);
    QTRY_COMPARE(lines("INFO").count("BrimlaLivestream: Websocket open"), 1);
    ls.list_telemetry_sessions();
    // The client's own request frame at the server proves that the connection works in full,
    // beyond having been accepted.
    QTRY_VERIFY(m_server->received_frames().contains(BrimlaLivestream::list_request_frame(ls.reply_uuid())));
    // Emptied while the connection is up, so the counts that follow belong to the second outage
    // alone.
    brimla::Logger::clear_history();
    // Destroying the server both cuts the connection and frees the port, so the attempts that
    // follow are refused again.
    m_server.reset();
    QTRY_VERIFY_WITH_TIMEOUT(history_count("BrimlaLiveStream: Starting livestream") >= 4, 10000);
    ls.list_telemetry_sessions();
    QTRY_COMPARE(lines("DEBUG").count("BrimlaLivestream: Web socket is closed"), 1);
    // One warning again, not none: the successful opening in between ended the first outage, and
    // the next loss is reported afresh.
    QCOMPARE(lines("WARNING").size(), 1);
    QCOMPARE(lines("ERROR"), QStringList());
    ls.close_connection();
    QTRY_VERIFY(!ls.has_connection_thread());
}

void tst_BrimlaLivestream::close_connection_ends_both_threads()
{
    BrimlaLivestream ls;
    BrimlaLivestream::Timing timing = fast_timing();
    // Short enough that the ping thread is at work when the connection is closed, so its ending is
    // tested as well.
    timing.ping_delay_ms = 50;
    ls.set_timing(timing);
    ls.set_is_on_dashboard_page(true);
    EventLog log(ls);
    open(ls);
    // Two registrations and at least one ping have gone out by then.
    QTRY_VERIFY(m_server->received_frames().size() >= 3);
    QVERIFY(ls.is_running());
    ls.close_connection();
    // The state changes at once with the call, while the thread needs a moment to finish; hence
    // the plain check here and the wait below.
    QVERIFY(!ls.is_running());
    QTRY_VERIFY(!ls.has_connection_thread());
    // The client is on the dashboard page, yet no reconnect warning follows the close: one that
    // was asked for is not treated as an outage.
    QTRY_COMPARE(log.events, QStringList{"close"});
    QTRY_COMPARE(m_server->connection_count(), 0);
    // Taken only after the server has no connection left, so no frame still on its way can raise
    // the number later.
    const qsizetype frames = m_server->received_frames().size();
    QCOMPARE(m_server->connections_seen(), 1);
    QCOMPARE(history_count("BrimlaLiveStream: After livestream"), 0);
    QCOMPARE(history_count("BrimlaLivestream: Ping thread exiting"), 1);
    // Nothing more goes out: no ping, no new connection, no warning.
    ls.register_sensor_data(1);
    // Six ping delays, long enough for a ping thread still running to show itself.
    QTest::qWait(300);
    QCOMPARE(m_server->received_frames().size(), frames);
    QCOMPARE(m_server->connections_seen(), 1);
    QCOMPARE(log.events, QStringList{"close"});
}

void tst_BrimlaLivestream::streams_of_the_dev_service()
{
    brimla::dev::DevService service;
    LiveTelemetryServer live;
    live.set_sample_rate(50);
    // Joins the stream server to the service that issues the tokens. The service is declared first
    // and so outlives the server attached to it.
    live.attach(service);
    QVERIFY(live.listen());
    // Checked before first() is called, which must not be used on an empty list.
    QVERIFY(!live.streaming_devices().isEmpty());
    const int streaming = live.streaming_devices().first();
    const QString token = service.issue_token(service.data().users.firstKey());

    BrimlaLivestream ls;
    ls.set_timing(fast_timing());
    EventLog log(ls);
    QSignalSpy sensor(&ls, &BrimlaLivestream::sensor_data);
    connect(&ls, &BrimlaLivestream::connection_open, &ls, [&ls, streaming] { ls.register_sensor_data(streaming); },
            Qt::DirectConnection);
    // A copy, so that the shared headers stay as they are for other tests. insert() replaces the
    // value of a key that is already there.
    QMap<QString, QString> headers = HEADERS;
    headers.insert("Authorization", "Bearer " + token);
    ls.open_connection(live.url().toString(), headers);
    QTRY_VERIFY(sensor.size() >= 3);
    QCOMPARE(sensor.last().first().value<brimla::SensorData>().eventdevice_id().toInt(), streaming);
    ls.list_telemetry_sessions();
    // filter() matches by substring. The answer may name other devices as well, so only the one
    // registered here is looked for in it.
    QTRY_VERIFY(!log.events.filter("sessions:").isEmpty());
    QVERIFY(log.events.filter("sessions:").first().contains(QString::number(streaming)));
    ls.close_connection();
    QTRY_VERIFY(!ls.has_connection_thread());

    // A token the service does not know is refused at the handshake.
    BrimlaLivestream stranger;
    EventLog stranger_log(stranger);
    headers.insert("Authorization", "Bearer not-a-token");
    stranger.open_connection(live.url().toString(), headers);
    QTRY_VERIFY_WITH_TIMEOUT(stranger_log.events.contains("close"), 5000);
    QCOMPARE(stranger_log.events.first(), QString("error"));
    // The first client has ended by now, so a connection counted here could only be the refused
    // one.
    QCOMPARE(live.connection_count(), 0);
}

void tst_BrimlaLivestream::destructor_joins_the_thread()
{
    // Held by pointer so that the client can be destroyed at a chosen moment, while it is
    // connected and without a call to close_connection() first.
    auto ls = std::make_unique<BrimlaLivestream>();
    open(*ls);
    QTRY_COMPARE(m_server->received_frames().size(), 2);
    ls.reset(); // must not hang or leave a thread behind
    // The server seeing the connection go shows that the destructor ended the socket along with
    // the thread.
    QTRY_COMPARE(m_server->connection_count(), 0);
}

// Creates a QCoreApplication without any GUI, which supplies the event loop that timers, sockets
// and queued signals need. The moc file is included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_BrimlaLivestream)
#include "tst_brimla_livestream.moc"
