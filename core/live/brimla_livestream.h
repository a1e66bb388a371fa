#pragma once

#include "core/live/sensor_data.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

namespace brimla {

class SensorFrameReader;

namespace detail {
class LivestreamThread;
struct LivestreamShared;

// An event-device (or device) id as the client sends and delivers it: a whole number
// inside the range of qint64 (from any number type), a text as it stands, nothing for a
// missing or null id; nothing else (a number outside that range, a fraction, a
// boolean, a list or map) is an id and answers no value.
std::optional<QVariant> checked_eventdevice_id(const QVariant &id);
} // namespace detail

// Client of the service's live-telemetry WebSocket.
//
// One long-lived connection, run on a connection thread of its own that owns the socket
// and every timer of it; it reconnects 1.0 s after every end of a connection for as long
// as the client runs. Operations may be called from any thread and return at once; sends
// are handed to the connection thread as queued calls and are never queued while the
// socket is not open.
//
// Every received message is delivered as a signal on the thread this object lives on (the
// main thread), in arrival order; the connection thread only receives them, and they are
// read at delivery. The one exception is connection_open, emitted on the
// connection thread right after the socket opened and before any frame of that connection
// is handled; connect to it with Qt::DirectConnection to run there, or with a receiver on
// the main thread to have it queued there (the dashboard does so, and sends its registrations
// again from the main thread).
class BrimlaLivestream : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool is_on_dashboard_page READ is_on_dashboard_page WRITE set_is_on_dashboard_page NOTIFY
                   is_on_dashboard_page_changed)
    Q_PROPERTY(QString reply_uuid READ reply_uuid CONSTANT)

public:
    // Seconds between two application-level pings.
    static constexpr double PING_DELAY = 5.0;
    // Seconds between two protocol-level ping frames, and within which the pong must arrive.
    static constexpr int WEBSOCKET_PING_INTERVAL = 10;
    static constexpr int WEBSOCKET_PING_TIMEOUT = 5;
    // Seconds between the end of a connection and the next attempt.
    static constexpr double RECONNECT_DELAY = 1.0;

    static constexpr const char *RECONNECT_WARNING = "Reconnecting: Your local internet is unstable";

    // The intervals in milliseconds; tests shorten them.
    struct Timing
    {
        int ping_delay_ms = int(PING_DELAY * 1000);
        int websocket_ping_interval_ms = WEBSOCKET_PING_INTERVAL * 1000;
        int websocket_ping_timeout_ms = WEBSOCKET_PING_TIMEOUT * 1000;
        int reconnect_delay_ms = int(RECONNECT_DELAY * 1000);
    };

    explicit BrimlaLivestream(QObject *parent = nullptr);
    // Closes the connection and joins the connection thread.
    ~BrimlaLivestream() override;

    // Takes effect at the next open_connection.
    void set_timing(const Timing &timing);
    Timing timing() const { return m_timing; }

    bool is_on_dashboard_page() const { return m_is_on_dashboard_page; }
    void set_is_on_dashboard_page(bool value);

    // The client's reply address: 32 lower-case hexadecimal digits.
    QString reply_uuid() const { return m_reply_uuid; }
    bool is_running() const;
    // True while the connection thread exists and runs.
    bool has_connection_thread() const;

    // Starts the connection thread for the WebSocket URL with these handshake headers.
    void open_connection(const QString &url, const QMap<QString, QString> &header);
    // Ends the connection for good: the socket closes, connection_close follows and the
    // connection thread ends; no further attempt is made.
    Q_INVOKABLE void close_connection();
    Q_INVOKABLE void register_sensor_data(const QVariant &eventdevice_id);
    Q_INVOKABLE void unregister_sensor_data(const QVariant &eventdevice_id);
    // Asks for the streaming event devices; the answer arrives as list_telemetry_sessions_received.
    Q_INVOKABLE void list_telemetry_sessions();

    // The frame texts, exactly as sent.
    static QByteArray registration_frame(const QString &type, const QString &address);
    static QByteArray list_request_frame(const QString &reply_uuid);
    static QByteArray ping_frame();

signals:
    void telemetry_stream_started(const QVariant &eventdevice_id, const QVariant &device_id);
    void telemetry_stream_ended(const QVariant &eventdevice_id, const QVariant &device_id);
    // The body of the answer to list_telemetry_sessions ("values": the streaming event devices).
    void list_telemetry_sessions_received(const QJsonObject &body);
    void eventdevice(const QJsonObject &body);
    // The body of a sensor-data frame, already read (see SensorData).
    void sensor_data(const brimla::SensorData &data);
    void connection_error(const QString &error);
    // Emitted on the connection thread.
    void connection_open();
    void connection_close();
    // A connection ended while the client runs and the dashboard is shown; the application
    // shows the text as a toast.
    void reconnect_warning(const QString &message);
    void is_on_dashboard_page_changed();

private:
    void send_frame(const QByteArray &frame);
    void send_device_frames(const QString &type, const QString &id);
    void on_attempt_ended();
    // Delivers what the connection thread handed over, or holds it back for a moment when
    // the last delivery was just now.
    void drain_events();
    void deliver_events();
    // One frame's text as received, as UTF-8: `size` bytes followed by a NUL, `readable` bytes
    // readable from its start (the reader's padding included).
    void handle_frame(const char *chars, std::size_t size, std::size_t readable);
    void report_frame_error(const QString &error);

    std::shared_ptr<detail::LivestreamShared> m_shared;
    std::unique_ptr<detail::LivestreamThread> m_thread;
    std::unique_ptr<SensorFrameReader> m_reader;
    SensorData m_sensor_data; // read into frame after frame
    bool m_delivering = false; // m_sensor_data is being delivered
    Timing m_timing;
    QString m_reply_uuid;
    bool m_is_on_dashboard_page = false;
};

} // namespace brimla
