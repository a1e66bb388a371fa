#pragma once

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QWebSocketServer>

#include <memory>

class QTcpSocket;
class QWebSocket;

namespace brimla::dev {

class CarSimulator;
class DevService;

// The development live-telemetry WebSocket: an event bus that takes "register",
// "unregister", "send" and "ping" frames, answers "listTelemetryStreamSessions" at the
// sender's reply address, and, for every event device that streams, sends
// "sensorData.<id>" frames from the simulated car, "event.<id>" frames with "newLap" at
// each completed lap, and "telemetryStreamStarted" / "telemetryStreamEnded" when a stream
// starts or ends. Frames go to the connections registered for their address.
//
// Attached to the service, a stream goes on from the event device's last recorded lap, each
// lap completed on it becomes one of the device's laps (listed with its raw-data address,
// whose samples are the ones the stream sent), messages sent to the device go out on
// "alertmessage.<id>", and a stream ends when its event device leaves its event.
//
// Failure switches for tests: drop every connection, stop answering (no pong, nothing
// read) on the current connections, send a malformed or any raw frame.
class LiveTelemetryServer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DEVELOPMENT_PORT = 9090;

    explicit LiveTelemetryServer(QObject *parent = nullptr);
    ~LiveTelemetryServer() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    QUrl url() const; // ws://127.0.0.1:<port>

    // A handshake without exactly this "Authorization" value is refused with 401;
    // empty (the default): every handshake is accepted.
    void set_required_authorization(const QString &value);
    // Handshakes must carry a bearer token of the service, and the service's streaming event
    // devices stream from now on. The service must outlive this server.
    void attach(DevService &service);
    // Sensor frames per second of every streaming device (default 10).
    void set_sample_rate(double hz);

    // Streams of event devices (ids as the service's records have them).
    void start_stream(int eventdevice_id, int device_id);
    void end_stream(int eventdevice_id);
    QList<int> streaming_devices() const;

    // Completes the lap that the device's stream drives now, as if its time had run out.
    void complete_lap_now(int eventdevice_id);
    // Sends `count` sensor frames of the device at once (for throughput measurements).
    void send_sensor_burst(int eventdevice_id, int count);
    // Sends a frame {"type":"rec","address":...,"body":...} to the connections registered
    // for the address.
    void publish(const QString &address, const QJsonObject &body);

    // Failure switches.
    void drop_connections();        // abort every connection, no closing handshake
    void stop_answering_pings();    // current connections: nothing more is read, so no pong
    void send_malformed_frame();    // a text that is not JSON, to every connection
    void send_raw_frame(const QString &text); // any text, to every connection

    // What the server saw.
    int connection_count() const;
    int connections_seen() const { return m_connections_seen; }
    QStringList received_frames() const { return m_received; }
    void clear_received_frames() { m_received.clear(); }
    // The handshake headers of the latest connection (names as sent).
    QList<QPair<QByteArray, QByteArray>> last_handshake_headers() const { return m_last_headers; }
    // Addresses the connection registered to, all connections together.
    QSet<QString> registered_addresses() const;

signals:
    void client_connected();
    void client_disconnected();
    void frame_received(const QString &text);

private:
    struct Client
    {
        QWebSocket *socket = nullptr;
        QPointer<QTcpSocket> tcp;
        QSet<QString> addresses;
    };
    struct Stream
    {
        int device_id = 0;
        qint64 event_id = 0; // 0: not an event device of the service
        int lap = 1;         // the device's lap being driven
        double t = 0;        // seconds into it
        qint64 started_ms = 0;
    };
    // The simulated car that the stream's device drives.
    int variant_of(const Stream &stream) const;
    void complete_lap(int eventdevice_id, Stream &stream);

    void on_tcp_connection();
    void on_handshake_data(QTcpSocket *socket);
    void on_websocket_connection();
    void on_text_message(QWebSocket *socket, const QString &text);
    void on_tick();
    void send_to(QWebSocket *socket, const QString &address, const QJsonObject &body);
    // To every client registered for the address.
    void send_to_followers(const QString &address, const QString &text);
    // The sensor-data frame of the stream's car at its present moment.
    QString sensor_frame(const QString &address, int eventdevice_id, const Stream &stream) const;

    QTcpServer m_tcp_server;
    QWebSocketServer m_ws_server;
    QList<Client> m_clients;
    QList<QPointer<QTcpSocket>> m_handed_over;
    QHash<int, Stream> m_streams;
    QTimer m_tick;
    std::unique_ptr<CarSimulator> m_car;
    QString m_required_authorization;
    DevService *m_service = nullptr;
    double m_sample_rate = 10.0;
    QStringList m_received;
    QList<QPair<QByteArray, QByteArray>> m_last_headers;
    QList<QPair<QByteArray, QByteArray>> m_pending_headers;
    int m_connections_seen = 0;
};

} // namespace brimla::dev
