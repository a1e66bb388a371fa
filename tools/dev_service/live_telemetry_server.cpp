/*
 * Plays live telemetry to WebSocket clients from simulated cars. A connection arrives on a plain
 * TCP server, where its handshake is read and its authorization checked, and only then goes to the
 * WebSocket server, which makes it a client. Clients register addresses, and each published frame
 * goes to those that hold its address. One timer drives all running streams: each tick moves every
 * car forward, finishes a lap when its time is up and sends a sensor frame. When a DevService is
 * attached, it supplies tokens, event ids and lap numbers, and is told when streams start, end or
 * complete a lap. Without one, the streams run on their own.
 */
#include "tools/dev_service/live_telemetry_server.h"

#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>

namespace brimla::dev {

namespace {

// In bytes; a connection that sends this much without finishing its headers is dropped.
constexpr qsizetype MAX_HANDSHAKE = 16 * 1024;

// The address goes through a one-element JSON array to get its quotes and escapes, then loses the
// brackets: ["event.7"] becomes "event.7". The body is inserted as it stands, so it must already
// be valid JSON.
QByteArray frame_text(const QString &address, const QByteArray &body_json)
{
    return "{\"type\":\"rec\",\"address\":" + QJsonDocument(QJsonArray{address}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
           + ",\"body\":" + body_json + '}';
}

} // namespace

LiveTelemetryServer::LiveTelemetryServer(QObject *parent)
    : QObject(parent), m_ws_server(QStringLiteral("brimla-dev-live"), QWebSocketServer::NonSecureMode),
      m_car(std::make_unique<CarSimulator>())
{
    connect(&m_tcp_server, &QTcpServer::newConnection, this, &LiveTelemetryServer::on_tcp_connection);
    connect(&m_ws_server, &QWebSocketServer::newConnection, this, &LiveTelemetryServer::on_websocket_connection);
    connect(&m_tick, &QTimer::timeout, this, &LiveTelemetryServer::on_tick);
    // Goes through the setter so that the timer gets the interval belonging to the default rate.
    set_sample_rate(m_sample_rate);
}

LiveTelemetryServer::~LiveTelemetryServer()
{
    // The signals are cut before the abort, as the disconnected handler would otherwise remove
    // entries from the list during this loop.
    for (const Client &c : std::as_const(m_clients)) {
        c.socket->disconnect(this);
        c.socket->abort();
        delete c.socket;
    }
}

// Port 0 lets the system choose a free port, which port() and url() then report.
bool LiveTelemetryServer::listen(const QHostAddress &address, quint16 port)
{
    const bool ok = m_tcp_server.listen(address, port);
    if (ok)
        qInfo().noquote() << QStringLiteral("LiveTelemetryServer: listening on port %1").arg(m_tcp_server.serverPort());
    else
        qWarning().noquote() << QStringLiteral("LiveTelemetryServer: could not listen on port %1: %2")
                                    .arg(port)
                                    .arg(m_tcp_server.errorString());
    return ok;
}

quint16 LiveTelemetryServer::port() const
{
    return m_tcp_server.serverPort();
}

QUrl LiveTelemetryServer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port()));
}

void LiveTelemetryServer::set_required_authorization(const QString &value)
{
    m_required_authorization = value;
}

// Keeps a plain pointer and does not own the service. The pointer is set before the loop because
// start_stream reads laps and event ids through it; entries already marked as streaming resume
// here.
void LiveTelemetryServer::attach(DevService &service)
{
    m_service = &service;
    connect(&service, &DevService::eventdevice_removed, this, [this](qint64 id) { end_stream(int(id)); });
    connect(&service, &DevService::alertmessage_created, this, [this](qint64 id, const QJsonObject &message) {
        publish(QStringLiteral("alertmessage.%1").arg(id), message);
    });
    for (const DevEventDevice &entry : service.data().eventdevices)
        if (entry.streaming)
            start_stream(int(entry.id), int(entry.device_id));
}

void LiveTelemetryServer::set_sample_rate(double hz)
{
    // The floor of 0.1 Hz rules out a division by zero here and in the code that steps the time.
    m_sample_rate = qMax(0.1, hz);
    // Whole milliseconds, at least 1: 30 Hz gives 33 ms.
    m_tick.setInterval(qMax(1, int(1000.0 / m_sample_rate)));
}

void LiveTelemetryServer::start_stream(int eventdevice_id, int device_id)
{
    Stream stream;
    stream.device_id = device_id;
    stream.started_ms = QDateTime::currentMSecsSinceEpoch();
    if (m_service) {
        const auto entry = m_service->data().eventdevices.constFind(eventdevice_id);
        if (entry != m_service->data().eventdevices.constEnd()) {
            stream.event_id = entry->event_id;
            // The live lap follows the highest recorded one, so with laps 1 to 4 on record the
            // stream starts in lap 5.
            for (const DevLap &lap : m_service->data().laps_of(eventdevice_id))
                stream.lap = qMax(stream.lap, lap.lap_number + 1);
        }
        m_service->set_streaming(eventdevice_id, true);
    }
    // Replaces a stream already running for this device, which then starts again from the
    // beginning.
    m_streams.insert(eventdevice_id, stream);
    publish(QStringLiteral("telemetryStreamStarted"), {{"eventDeviceId", eventdevice_id}, {"deviceId", device_id}});
    if (!m_tick.isActive())
        m_tick.start();
}

void LiveTelemetryServer::end_stream(int eventdevice_id)
{
    const auto it = m_streams.find(eventdevice_id);
    if (it == m_streams.end())
        return;
    // Copied before the erase, which invalidates the iterator; the message below still needs it.
    const int device_id = it->device_id;
    // Erased before the service and the clients are told, so a nested call for the same device
    // finds nothing to end.
    m_streams.erase(it);
    if (m_service)
        m_service->set_streaming(eventdevice_id, false);
    publish(QStringLiteral("telemetryStreamEnded"), {{"eventDeviceId", eventdevice_id}, {"deviceId", device_id}});
    if (m_streams.isEmpty())
        m_tick.stop();
}

QList<int> LiveTelemetryServer::streaming_devices() const
{
    QList<int> ids = m_streams.keys();
    // Sorted so that the reply to a session listing has a stable order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Uses the same variant as the recorded laps when the event is known, else variant 0.
int LiveTelemetryServer::variant_of(const Stream &stream) const
{
    return stream.event_id != 0 ? car_variant(stream.event_id, stream.device_id) : 0;
}

// The device id is spliced into the simulator's object by dropping its opening brace:
// {"values":...} becomes {"eventDeviceId":7,"values":...}.
QString LiveTelemetryServer::sensor_frame(const QString &address, int eventdevice_id, const Stream &stream) const
{
    // Each value at its channel's precision, as a logger sends it.
    const QByteArray values = CarSimulator::values_json(m_car->sample(stream.lap, stream.t, 0, true, variant_of(stream)));
    return QString::fromUtf8(
        frame_text(address, "{\"eventDeviceId\":" + QByteArray::number(eventdevice_id) + ',' + values.mid(1)));
}

void LiveTelemetryServer::send_sensor_burst(int eventdevice_id, int count)
{
    const QString address = QStringLiteral("sensorData.%1").arg(eventdevice_id);
    // A copy, so the burst runs ahead in time without moving the real stream; the next tick goes
    // on from where that was. No lap is completed here, however large the count.
    Stream stream = m_streams.value(eventdevice_id);
    for (int i = 0; i < count; ++i) {
        stream.t += 1.0 / m_sample_rate;
        send_to_followers(address, sensor_frame(address, eventdevice_id, stream));
    }
}

void LiveTelemetryServer::publish(const QString &address, const QJsonObject &body)
{
    send_to_followers(address, QString::fromUtf8(frame_text(address, QJsonDocument(body).toJson(QJsonDocument::Compact))));
}

// Addresses must match exactly; there are no wildcards.
void LiveTelemetryServer::send_to_followers(const QString &address, const QString &text)
{
    for (const Client &c : std::as_const(m_clients))
        if (c.addresses.contains(address))
            c.socket->sendTextMessage(text);
}

// Reaches one socket whether or not it registered the address, as a reply must.
void LiveTelemetryServer::send_to(QWebSocket *socket, const QString &address, const QJsonObject &body)
{
    socket->sendTextMessage(
        QString::fromUtf8(frame_text(address, QJsonDocument(body).toJson(QJsonDocument::Compact))));
}

// Announces the end of the stream's current lap and moves on to the next. The caller has already
// set the time within the new lap, since this leaves stream.t alone.
void LiveTelemetryServer::complete_lap(int eventdevice_id, Stream &stream)
{
    const double minutes = m_car->lap_time_seconds(stream.lap, variant_of(stream)) / 60.0;
    const QDateTime end = QDateTime::currentDateTimeUtc();
    // The service may number the lap differently, and its number wins: if the stream is in lap 5
    // and the service answers 7, clients are told 7 and the stream goes on with 8. Duration and
    // aggregates still come from lap 5, the one that was simulated.
    int number = stream.lap;
    if (m_service && stream.event_id != 0) {
        if (const auto lap = m_service->add_live_lap(eventdevice_id, end))
            number = lap->lap_number;
    }
    publish(QStringLiteral("event.%1").arg(eventdevice_id),
            {{"eventDeviceId", eventdevice_id},
             {"newLap", QJsonObject{{"duration", minutes}, {"lapNumber", number}}},
             {"timestamp", QJsonObject{{"$date", end.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))}}},
             {"lapStats", QJsonObject{{"aggregates", simulated_lap_aggregates(stream.lap, variant_of(stream))}}}});
    stream.lap = number + 1;
}

void LiveTelemetryServer::complete_lap_now(int eventdevice_id)
{
    const auto it = m_streams.find(eventdevice_id);
    if (it == m_streams.end())
        return;
    // The lap is reported with its full simulated time, however far the car had come.
    it->t = 0;
    complete_lap(eventdevice_id, *it);
}

void LiveTelemetryServer::on_tick()
{
    // Time advances by the nominal step, not by the clock, so a late tick slows the car down but
    // never skips a sample.
    const double dt = 1.0 / m_sample_rate;
    // Nothing called from this loop may add or remove streams, as the iterator and the reference
    // must stay valid.
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it) {
        Stream &stream = it.value();
        stream.t += dt;
        const double lap_time = m_car->lap_time_seconds(stream.lap, variant_of(stream));
        if (stream.t >= lap_time) {
            // Keeps the remainder instead of resetting: a lap of 90 s passed at 90.05 s starts the
            // next at 0.05 s. The frame sent below then already belongs to the new lap.
            stream.t -= lap_time;
            complete_lap(it.key(), stream);
        }
        const QString address = QStringLiteral("sensorData.%1").arg(it.key());
        send_to_followers(address, sensor_frame(address, it.key(), stream));
    }
}

void LiveTelemetryServer::on_tcp_connection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_tcp_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { on_handshake_data(socket); });
    }
}

void LiveTelemetryServer::on_handshake_data(QTcpSocket *socket)
{
    // Peeks without consuming, because the WebSocket server has to read the same bytes afterwards.
    // Until the blank line arrives, this runs again from the start for each new piece.
    const QByteArray head = socket->peek(MAX_HANDSHAKE);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() >= MAX_HANDSHAKE)
            socket->abort();
        return;
    }
    // From here on the bytes belong to the WebSocket server; left connected, this would try to
    // read its frames as headers.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    QList<QPair<QByteArray, QByteArray>> headers;
    const QList<QByteArray> lines = head.left(end).split('\n');
    // Starts at 1 to skip the request line. Trimming removes the carriage return, and only the
    // first colon splits, so "Host: localhost:8080" keeps its port in the value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // Recorded before the check, so the headers of a refused handshake are kept as well.
    m_last_headers = headers;
    QByteArray authorization;
    for (const auto &h : headers)
        if (h.first.compare("Authorization", Qt::CaseInsensitive) == 0)
            authorization = h.second;
    // With a service attached, "Bearer abc" is looked up as token "abc". The fixed value, when
    // set, is an additional condition, so both must hold.
    const bool refused_by_service =
        m_service && !(authorization.startsWith("Bearer ")
                       && m_service->user_for_token(QString::fromLatin1(authorization.mid(7))));
    const bool refused = refused_by_service
                         || (!m_required_authorization.isEmpty() && authorization != m_required_authorization.toUtf8());
    if (refused) {
        qWarning().noquote() << "LiveTelemetryServer: refusing a handshake without valid authorization";
        socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // Connected before the close is requested, since the socket may disconnect at once; the
        // close itself waits until the 401 is written.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        return;
    }
    // Remembered before the handover, so that on_websocket_connection can find the TCP socket
    // again.
    m_handed_over.append(socket);
    m_ws_server.handleConnection(socket);
    // The handshake bytes are already waiting: let the server see them.
    QTimer::singleShot(0, socket, [socket] {
        // Qt announced these bytes before the server was listening for them and would stay silent
        // until more came, so the signal is repeated by hand, unless they have been read by now.
        if (socket->bytesAvailable() > 0)
            emit socket->readyRead();
    });
}

void LiveTelemetryServer::on_websocket_connection()
{
    while (QWebSocket *socket = m_ws_server.nextPendingConnection()) {
        // Takes the socket over from the WebSocket server, which is its parent at first.
        socket->setParent(this);
        Client client;
        client.socket = socket;
        // The TCP connection under it, found by its peer port.
        for (qsizetype i = 0; i < m_handed_over.size(); ++i) {
            // A guarded pointer that turns null when its socket is deleted. Such entries are
            // cleared on the way, and i-- makes up for the element that moved into the gap.
            const QPointer<QTcpSocket> tcp = m_handed_over.at(i);
            if (!tcp) {
                m_handed_over.removeAt(i--);
            } else if (tcp->peerPort() == socket->peerPort()) {
                client.tcp = tcp;
                m_handed_over.removeAt(i--);
            }
        }
        m_clients.append(client);
        ++m_connections_seen;
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { on_text_message(socket, text); });
        // The client leaves the list before the signal goes out, so connection_count() is already
        // right for its receivers. The socket is deleted later because it is still emitting.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            for (qsizetype i = 0; i < m_clients.size(); ++i)
                if (m_clients.at(i).socket == socket)
                    m_clients.removeAt(i--);
            socket->deleteLater();
            emit client_disconnected();
        });
        emit client_connected();
    }
}

void LiveTelemetryServer::on_text_message(QWebSocket *socket, const QString &text)
{
    // Stored before parsing, so invalid text is recorded too; it then parses to an empty object
    // and matches none of the branches.
    m_received.append(text);
    emit frame_received(text);
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = frame.value("type").toString();
    const QString address = frame.value("address").toString();
    // Points into m_clients, so it holds only while the list is not changed.
    Client *client = nullptr;
    for (Client &c : m_clients)
        if (c.socket == socket)
            client = &c;
    if (!client)
        return;
    if (type == QLatin1String("register") && !address.isEmpty()) {
        // A set, so registering twice has no further effect and one unregister undoes it.
        client->addresses.insert(address);
    } else if (type == QLatin1String("unregister")) {
        client->addresses.remove(address);
    } else if (type == QLatin1String("send") && address == QLatin1String("listTelemetryStreamSessions")) {
        // The answer goes to the address the client chose, for example {"values":[3,7]}; without
        // one there is nowhere to send it.
        const QString reply = frame.value("replyAddress").toString();
        if (reply.isEmpty())
            return;
        QJsonArray values;
        for (int id : streaming_devices())
            values.append(id);
        send_to(socket, reply, {{"values", values}});
    }
    // "ping" keeps the bridge alive and needs no answer.
}

void LiveTelemetryServer::drop_connections()
{
    // Loops over a copy because each abort can run the disconnected handler, which removes the
    // client from m_clients.
    const QList<Client> clients = m_clients;
    for (const Client &c : clients)
        c.socket->abort();
}

// Cuts every receiver from the TCP socket's readyRead, so the WebSocket no longer reads from it:
// pings go unanswered and later messages are not seen, while the connection stays open and frames
// still go out.
void LiveTelemetryServer::stop_answering_pings()
{
    for (const Client &c : std::as_const(m_clients))
        if (c.tcp)
            disconnect(c.tcp, &QIODevice::readyRead, nullptr, nullptr);
}

// The text breaks off inside an array and is not valid JSON, to show how a client copes with that.
void LiveTelemetryServer::send_malformed_frame()
{
    send_raw_frame(QStringLiteral("{\"address\": \"sensorData.1\", \"body\": {\"values\": [ this is not JSON"));
}

// Sends the text unchanged to every client, whatever addresses it registered.
void LiveTelemetryServer::send_raw_frame(const QString &text)
{
    for (const Client &c : std::as_const(m_clients))
        c.socket->sendTextMessage(text);
}

int LiveTelemetryServer::connection_count() const
{
    return int(m_clients.size());
}

// The union over all clients; an address held by several appears once.
QSet<QString> LiveTelemetryServer::registered_addresses() const
{
    QSet<QString> all;
    for (const Client &c : m_clients)
        all.unite(c.addresses);
    return all;
}

} // namespace brimla::dev
