#include "core/live/brimla_livestream.h"
#include "core/util/checked_integer.h"

#include "core/live/sensor_frame_reader.h"

#include "core/util/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QUuid>
#include <QWebSocket>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <limits>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brimla {

namespace detail {

class LivestreamWorker;

enum class SocketState { None, NotOpen, Open };

namespace {

// pack_ascii for the characters from `i` to `n`, one by one.
bool pack_ascii_from(const char16_t *text, std::size_t i, std::size_t n, char *out)
{
    char16_t any = 0;
    for (; i < n; ++i) {
        any |= text[i];
        out[i] = char(text[i]);
    }
    return any < 0x80;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BRIMLA_PACK_AVX2 1
[[gnu::target("avx2")]] bool pack_ascii_avx2(const char16_t *text, std::size_t n, char *out)
{
    std::size_t i = 0;
    const __m256i high = _mm256_set1_epi16(short(0xff80));
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i + 16));
        if (!_mm256_testz_si256(_mm256_or_si256(a, b), high))
            return false;
        // Packing works within each half: the quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), packed);
    }
    return pack_ascii_from(text, i, n, out);
}
#endif

// The `n` characters at `text` a byte each at `out` (32 at a time where the processor has
// AVX2); false when one is not ASCII (what was written then is of no use).
bool pack_ascii(const char16_t *text, std::size_t n, char *out)
{
#if defined(BRIMLA_PACK_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return pack_ascii_avx2(text, n, out);
#endif
    return pack_ascii_from(text, 0, n, out);
}

// Ask the processor for the cache line at `p` ahead of its use, to read or to write it;
// nothing where the compiler has no way to say so.
inline void prefetch_for_read([[maybe_unused]] const void *p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0);
#endif
}
inline void prefetch_for_write([[maybe_unused]] const void *p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#endif
}

} // namespace

// The texts of frames received in one go, as UTF-8 back to back (each followed by a NUL)
// in storage that is used again, with the reader's padding after the last: the received
// texts go at once, on the thread that made them, and a steady stream neither allocates nor
// touches new memory for its texts. Batches go to the owner's thread, which reads each frame
// where it lies, and come back to be filled again.
class FrameBatch
{
public:
    void append(const QString &text)
    {
        const std::size_t n = std::size_t(text.size());
        // ASCII takes a byte a character; anything else at most three.
        reserve(n);
        char *at = m_bytes.get() + m_size;
        std::size_t bytes = n;
        if (!pack_ascii(reinterpret_cast<const char16_t *>(text.constData()), n, at)) {
            reserve(3 * n);
            at = m_bytes.get() + m_size;
            QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            bytes = std::size_t(encoder.appendToBuffer(at, text) - at);
        }
        at[bytes] = '\0';
        m_frames.push_back({m_size, bytes});
        m_size += bytes + 1;
        // The room for the next text was last read on the owner's thread: its ownership is
        // asked for now, so the next frame's stores do not wait for it to come back.
        const char *next = m_bytes.get() + m_size;
        const std::size_t room = std::min(m_capacity - m_size, bytes + 64);
        for (std::size_t i = 64; i < room; i += 64)
            prefetch_for_write(next + i);
    }

    // A batch this full goes over at once.
    static constexpr std::size_t FULL = 32 * 1024;
    // A batch that grew beyond this (a very long frame) is not kept for filling again.
    static constexpr std::size_t KEPT_CAPACITY = 8 * FULL;

    bool empty() const { return m_frames.empty(); }
    std::size_t used() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    std::size_t count() const { return m_frames.size(); }
    // Frame `i`: its UTF-8 bytes (a NUL follows them), their count, and the bytes readable
    // from its start on (at least its size + SensorFrameReader::PADDING).
    const char *text(std::size_t i) const { return m_bytes.get() + m_frames[i].first; }
    std::size_t size(std::size_t i) const { return m_frames[i].second; }
    std::size_t readable(std::size_t i) const { return m_capacity - m_frames[i].first; }

    void clear()
    {
        m_size = 0;
        m_frames.clear();
    }

    // The batch was filled on another thread. The reader reads each text from its start on,
    // which the processor fetches ahead by itself, but it first looks at the NUL a text's
    // length further on, and at the index: these are asked for ahead, so the reader does not
    // wait for them to come over.
    void prefetch_index() const
    {
        const char *at = reinterpret_cast<const char *>(m_frames.data());
        const std::size_t bytes = std::min<std::size_t>(m_frames.size() * sizeof(m_frames[0]), 1024);
        for (std::size_t i = 0; i < bytes; i += 64)
            prefetch_for_read(at + i);
    }
    void prefetch_end(std::size_t i) const { prefetch_for_read(text(i) + size(i)); }

private:
    // Room for `n` more bytes, a NUL and the padding.
    void reserve(std::size_t n)
    {
        const std::size_t needed = m_size + n + 1 + SensorFrameReader::PADDING;
        if (needed <= m_capacity)
            return;
        // Room for a full batch and one more frame at first; only a very long frame grows it.
        const std::size_t capacity = std::max({needed, 2 * m_capacity, FULL + 16 * 1024});
        std::unique_ptr<char[]> grown(new char[capacity]); // not zeroed: written before read
        std::copy(m_bytes.get(), m_bytes.get() + m_size, grown.get());
        m_bytes = std::move(grown);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;     // bytes used
    std::size_t m_capacity = 0; // bytes held
    std::vector<std::pair<std::size_t, std::size_t>> m_frames; // where each text begins, its size
};

// State shared by the client (any thread) and its connection thread.
struct LivestreamShared
{
    // What the connection thread hands to the owner's thread, in arrival order.
    struct Event
    {
        enum Kind { Frames, Error, Close, AttemptEnded } kind;
        QString text;
        std::unique_ptr<FrameBatch> batch;
    };

    // A batch to fill, from the ones handed back when there is one (connection thread).
    std::unique_ptr<FrameBatch> take_batch()
    {
        {
            std::lock_guard lock(events_mutex);
            if (!spare_batches.empty()) {
                std::unique_ptr<FrameBatch> batch = std::move(spare_batches.back());
                spare_batches.pop_back();
                return batch;
            }
        }
        return std::make_unique<FrameBatch>();
    }
    // Read batches kept for filling again: enough for the owner to fall a little behind.
    static constexpr std::size_t KEPT_BATCHES = 8;
    // The least time between two drains of a burst.
    static constexpr int DRAIN_INTERVAL_MS = 1;

    std::atomic<bool> running = false;
    std::mutex events_mutex;              // guards the three members below
    std::vector<Event> events;
    bool drain_posted = false;            // a drain is queued on the owner's thread
    std::vector<std::unique_ptr<FrameBatch>> spare_batches; // read, to be filled again
    // The owner thread's own: the events being handled and the batches read meanwhile.
    std::vector<Event> drained;
    std::vector<std::unique_ptr<FrameBatch>> read;
    bool draining = false;
    // A burst is delivered at most once a millisecond: a drain that comes sooner after the
    // last waits on this timer for the rest of the interval, and meanwhile the connection
    // thread posts no further drain. A frame after a quiet moment goes at once.
    QTimer *drain_timer = nullptr;
    QElapsedTimer last_drain;
    std::mutex mutex;                     // guards the two members below
    SocketState socket_state = SocketState::None;
    LivestreamWorker *worker = nullptr;   // lives on the connection thread while it runs
    // From the first failed or lost connection until the socket opens again. An outage
    // is logged once, as a warning; the lines every further attempt and every dropped
    // send would repeat go to debug.
    std::atomic<bool> outage = false;
};

namespace {

const QString DEVICE_ADDRESSES[] = {QStringLiteral("event."), QStringLiteral("sensorData."),
                                    QStringLiteral("overviewData."), QStringLiteral("alertmessage."),
                                    QStringLiteral("alertmsgAck.")};

// A JSON string literal of the text.
QByteArray json_string(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace

std::optional<QVariant> checked_eventdevice_id(const QVariant &id)
{
    if (!id.isValid() || id.isNull())
        return QVariant();
    switch (id.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Only whole numbers inside the range of qint64 convert; 2^63 itself is outside.
        const double d = id.toDouble();
        const std::optional<qint64> whole = checked_integer<qint64>(d);
        if (!whole || double(*whole) != d)
            return std::nullopt;
        return QVariant(*whole);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort: {
        const qulonglong u = id.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(qint64(u));
    }
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Int:
    case QMetaType::Short:
        return QVariant(id.toLongLong());
    case QMetaType::QString:
        return id;
    default:
        return std::nullopt;
    }
}

namespace {

QString json_text(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return to_log_text(value.toVariant());
}

void print_line(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace


// Everything that touches the socket; lives on the connection thread.
class LivestreamWorker : public QObject
{
    Q_OBJECT

public:
    LivestreamWorker(std::shared_ptr<LivestreamShared> shared, QString url, QMap<QString, QString> headers,
                     BrimlaLivestream::Timing timing)
        : m_shared(std::move(shared)), m_url(std::move(url)), m_headers(std::move(headers)), m_timing(timing)
    {
        m_ping_timer.setInterval(m_timing.ping_delay_ms);
        m_ws_ping_timer.setInterval(m_timing.websocket_ping_interval_ms);
        m_pong_timer.setSingleShot(true);
        m_pong_timer.setInterval(m_timing.websocket_ping_timeout_ms);
        m_reconnect_timer.setSingleShot(true);
        m_reconnect_timer.setInterval(m_timing.reconnect_delay_ms);
        connect(&m_ping_timer, &QTimer::timeout, this, &LivestreamWorker::send_ping);
        connect(&m_ws_ping_timer, &QTimer::timeout, this, &LivestreamWorker::send_websocket_ping);
        connect(&m_pong_timer, &QTimer::timeout, this, &LivestreamWorker::on_pong_timeout);
        connect(&m_reconnect_timer, &QTimer::timeout, this, &LivestreamWorker::start_attempt);
        // The frames of one read go over when the thread's loop has nothing more to do.
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &LivestreamWorker::on_about_to_block);
    }

    // Where batches of received frames go; set before the first attempt.
    void set_frames_sink(std::function<void(std::unique_ptr<FrameBatch>)> sink) { m_frames_sink = std::move(sink); }

    // Sends one text frame on the current socket (connection thread only).
    void send_now(const QByteArray &frame)
    {
        if (!m_socket) {
            log_error("BrimlaLivestream: could not send websocket message, websocket does not exist");
            return;
        }
        if (!m_open || m_socket->state() != QAbstractSocket::ConnectedState) {
            Logger::log(m_shared->outage ? LogLevel::Debug : LogLevel::Error,
                        QStringLiteral("BrimlaLivestream: Web socket is closed"));
            return;
        }
        const QString text = QString::fromUtf8(frame);
        const qint64 sent = m_socket->sendTextMessage(text);
        if (sent < text.toUtf8().size())
            log_error("BrimlaLivestream: Failed to send websocket message {}", m_socket->errorString());
    }

    // Ends the connection for good (connection thread only).
    void close_now(bool abort)
    {
        m_reconnect_timer.stop();
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && !abort) {
            m_socket->close();
            // A peer that never answers the closing handshake does not hold us up.
            QTimer::singleShot(m_timing.websocket_ping_timeout_ms, this, [this] {
                if (m_socket)
                    m_socket->abort();
            });
            return;
        }
        if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        if (m_socket && !m_attempt_ended)
            end_attempt();
        else if (!m_socket || m_attempt_ended)
            QThread::currentThread()->quit();
    }

public slots:
    void start_attempt()
    {
        if (!m_shared->running) {
            QThread::currentThread()->quit();
            return;
        }
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->deleteLater();
        }
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // The socket's read buffer stays unbounded: with a bound, Qt never completes a frame
        // longer than it.
        m_socket = socket;
        m_open = false;
        m_attempt_ended = false;
        m_last_error.clear();
        m_outage_began_here = false;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->socket_state = SocketState::NotOpen;
        }
        connect(socket, &QWebSocket::connected, this, &LivestreamWorker::on_connected);
        connect(socket, &QWebSocket::disconnected, this, &LivestreamWorker::on_disconnected);
        connect(socket, &QWebSocket::textMessageReceived, this, &LivestreamWorker::on_text_message);
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &LivestreamWorker::on_socket_error);
        connect(socket, &QWebSocket::pong, this, [this] { m_pong_timer.stop(); });

        Logger::log(tick_level(), QStringLiteral("BrimlaLiveStream: Starting livestream"));
        try {
            QNetworkRequest request{QUrl(m_url)};
            for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
                request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
            socket->open(request);
        } catch (const std::exception &e) {
            log_warning("BrimlaLiveStream: Exception after livestream connection: {}", e.what());
            m_attempt_ended = true;
            m_reconnect_timer.start();
        }
    }

signals:
    void opened();
    void message_error(const QString &error);
    void closed();
    void attempt_ended();

private:
    void on_connected()
    {
        m_open = true;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->socket_state = SocketState::Open;
            m_shared->outage = false;
        }
        m_outage_began_here = false;
        log_info("BrimlaLivestream: Websocket open");
        // Application-level keep-alive: the two stream registrations first, then a ping
        // every PING_DELAY seconds.
        send_now(BrimlaLivestream::registration_frame(QStringLiteral("register"),
                                                      QStringLiteral("telemetryStreamStarted")));
        send_now(BrimlaLivestream::registration_frame(QStringLiteral("register"),
                                                      QStringLiteral("telemetryStreamEnded")));
        log_debug("BrimlaLivestream: websocket ping");
        m_ping_timer.start();
        m_ws_ping_timer.start();
        emit opened();
    }

    void send_ping()
    {
        if (!m_shared->running)
            return;
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
            stop_pinging();
            return;
        }
        const QByteArray frame = BrimlaLivestream::ping_frame();
        if (m_socket->sendTextMessage(QString::fromUtf8(frame)) < frame.size())
            log_error("BrimlaLivestream: failed to send ping: {} ({})", m_socket->errorString(),
                      int(m_socket->error()));
        log_debug("BrimlaLivestream: websocket ping");
    }

    void stop_pinging()
    {
        m_ws_ping_timer.stop();
        m_pong_timer.stop();
        if (!m_ping_timer.isActive())
            return;
        m_ping_timer.stop();
        if (m_shared->running)
            Logger::log(m_shared->outage ? LogLevel::Debug : LogLevel::Error,
                        QStringLiteral("BrimlaLivestream: Websocket closed"));
        log_info("BrimlaLivestream: Ping thread exiting");
    }

    void send_websocket_ping()
    {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        m_socket->ping();
        if (!m_pong_timer.isActive())
            m_pong_timer.start();
    }

    void on_pong_timeout()
    {
        if (!m_socket || m_attempt_ended)
            return;
        const QString error = QStringLiteral("ping/pong timed out");
        log_connection_error(error);
        flush_frames();
        emit message_error(error);
        m_socket->abort();
        if (!m_attempt_ended)
            end_attempt();
    }

    void on_text_message(const QString &text)
    {
        // The busiest path: a trace line when tracing is on (never built otherwise), then
        // the frame goes to the owner's thread, which reads and dispatches it in arrival order.
        if (Logger::trace_enabled())
            Logger::log(LogLevel::Trace, QStringLiteral("BrimlaLivestream: ") + text);
        // The frames of one read go over together as one batch, once this read is done; the
        // owner's thread reads each frame from its text as received.
        if (!m_burst)
            m_burst = m_shared->take_batch();
        m_burst->append(text);
        // A long burst goes over in batches of about the same size, which are reused. The
        // rest goes when the loop is about to wait; a loop not yet seen to say so gets a
        // queued flush instead.
        if (m_burst->used() >= FrameBatch::FULL) {
            flush_frames();
        } else if (!m_flushes_before_blocking && !m_flush_posted) {
            m_flush_posted = true;
            QMetaObject::invokeMethod(this, &LivestreamWorker::flush_frames, Qt::QueuedConnection);
        }
    }

    void on_about_to_block()
    {
        m_flushes_before_blocking = true;
        flush_frames();
    }

    // Hands the frames received so far to the owner; also run before every other event, so
    // that the owner sees everything in arrival order.
    void flush_frames()
    {
        m_flush_posted = false;
        if (!m_burst || m_burst->empty())
            return;
        if (m_frames_sink)
            m_frames_sink(std::move(m_burst));
        m_burst.reset();
    }


    void on_socket_error(QAbstractSocket::SocketError)
    {
        if (!m_socket || sender() != m_socket)
            return;
        const QString error = m_socket->errorString();
        // Qt may report one failure twice (a refused handshake, then the socket closing).
        if (error == m_last_error)
            return;
        m_last_error = error;
        log_connection_error(error); // every socket error ends the connection
        flush_frames();
        emit message_error(error);
        // A failed opening ends without a disconnected signal.
        QPointer<QWebSocket> socket = m_socket;
        QTimer::singleShot(0, this, [this, socket] {
            if (socket && socket == m_socket && !m_attempt_ended
                && socket->state() == QAbstractSocket::UnconnectedState)
                end_attempt();
        });
    }

    void on_disconnected()
    {
        // Qt may announce a failed opening before its error: let the error come first.
        QPointer<QWebSocket> socket = qobject_cast<QWebSocket *>(sender());
        QTimer::singleShot(0, this, [this, socket] {
            if (socket && socket == m_socket && !m_attempt_ended)
                end_attempt();
        });
    }

    void end_attempt()
    {
        m_attempt_ended = true;
        m_open = false;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->socket_state = SocketState::NotOpen;
        }
        const QString status = format("BrimlaLivestream: Websocket closed - status: {} - {}", int(m_socket->closeCode()),
                                      m_socket->closeReason());
        if (m_shared->running && begin_outage())
            log_warning(status);
        else
            Logger::log(tick_level(), status);
        stop_pinging();
        flush_frames();
        emit closed();
        if (!m_shared->running) {
            QThread::currentThread()->quit();
            return;
        }
        emit attempt_ended();
        Logger::log(tick_level(), QStringLiteral("BrimlaLiveStream: After livestream"));
        m_reconnect_timer.start();
    }

    // Marks the start of an outage; true when this call started it (its line is then the
    // outage's one warning).
    bool begin_outage()
    {
        if (m_shared->outage.exchange(true))
            return false;
        m_outage_began_here = true;
        return true;
    }

    // The level of an info line of the connection's coming and going: debug once the
    // outage is old news (every attempt after the one that began it).
    LogLevel tick_level() const
    {
        return m_shared->outage && !m_outage_began_here ? LogLevel::Debug : LogLevel::Info;
    }

    // An error that ends the connection: the warning of a new outage, or debug inside one.
    void log_connection_error(const QString &error)
    {
        const QString line = QStringLiteral("BrimlaLivestream: Websocket error: ") + error;
        if (m_shared->running && begin_outage())
            log_warning(line);
        else
            Logger::log(m_shared->outage ? LogLevel::Debug : LogLevel::Error, line);
    }

    std::shared_ptr<LivestreamShared> m_shared;
    const QString m_url;
    const QMap<QString, QString> m_headers;
    const BrimlaLivestream::Timing m_timing;
    QWebSocket *m_socket = nullptr;
    bool m_open = false;
    bool m_attempt_ended = false;
    bool m_outage_began_here = false; // this attempt logged the outage's warning
    QString m_last_error; // of the current attempt
    std::unique_ptr<FrameBatch> m_burst; // frames not yet handed over
    std::function<void(std::unique_ptr<FrameBatch>)> m_frames_sink;
    bool m_flush_posted = false;
    bool m_flushes_before_blocking = false; // the loop says when it is about to wait
    QTimer m_ping_timer;
    QTimer m_ws_ping_timer;
    QTimer m_pong_timer;
    QTimer m_reconnect_timer;
};

// The connection thread: builds the worker, runs its event loop, and destroys the worker
// (and with it the socket and its timers) on this same thread when the loop ends.
class LivestreamThread : public QThread
{
public:
    LivestreamThread(BrimlaLivestream *owner, std::shared_ptr<LivestreamShared> shared, QString url,
                     QMap<QString, QString> headers, BrimlaLivestream::Timing timing, QString reply_uuid,
                     std::function<void()> drain)
        : m_owner(owner), m_shared(std::move(shared)), m_url(std::move(url)), m_headers(std::move(headers)),
          m_timing(timing), m_reply_uuid(std::move(reply_uuid)), m_drain(std::move(drain))
    {
    }

protected:
    void run() override
    {
        LivestreamWorker worker(m_shared, m_url, m_headers, m_timing);
        BrimlaLivestream *owner = m_owner;
        // Everything but the opening reaches the owner's thread, queued in arrival order.
        connect(&worker, &LivestreamWorker::opened, owner, &BrimlaLivestream::connection_open, Qt::DirectConnection);
        // The rest reaches the owner's thread through one queue, drained there in order;
        // a burst of frames costs one wake-up of that thread.
        const auto push = [shared = m_shared, owner, drain = m_drain](LivestreamShared::Event event) {
            bool post = false;
            {
                std::lock_guard lock(shared->events_mutex);
                shared->events.push_back(std::move(event));
                post = !shared->drain_posted;
                shared->drain_posted = true;
            }
            if (post)
                QMetaObject::invokeMethod(owner, drain, Qt::QueuedConnection);
        };
        using Event = LivestreamShared::Event;
        connect(&worker, &LivestreamWorker::message_error, &worker,
                [push](const QString &error) { push({Event::Error, error, {}}); }, Qt::DirectConnection);
        connect(&worker, &LivestreamWorker::closed, &worker, [push] { push({Event::Close, {}, {}}); },
                Qt::DirectConnection);
        worker.set_frames_sink(
            [push](std::unique_ptr<FrameBatch> batch) { push({Event::Frames, {}, std::move(batch)}); });
        connect(&worker, &LivestreamWorker::attempt_ended, &worker, [push] { push({Event::AttemptEnded, {}, {}}); },
                Qt::DirectConnection);
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->worker = &worker;
        }
        worker.start_attempt();
        exec();
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->worker = nullptr;
        }
    }

private:
    BrimlaLivestream *m_owner;
    std::shared_ptr<LivestreamShared> m_shared;
    const QString m_url;
    const QMap<QString, QString> m_headers;
    const BrimlaLivestream::Timing m_timing;
    const QString m_reply_uuid;
    std::function<void()> m_drain;
};

} // namespace detail

using detail::LivestreamShared;
using detail::SocketState;

BrimlaLivestream::BrimlaLivestream(QObject *parent)
    : QObject(parent), m_shared(std::make_shared<LivestreamShared>()),
      m_reader(std::make_unique<SensorFrameReader>()),
      // A random UUID rather than a time-based one: no machine address leaves the device.
      m_reply_uuid(QUuid::createUuid().toString(QUuid::Id128))
{
    qRegisterMetaType<brimla::SensorData>();
    m_shared->drain_timer = new QTimer(this);
    m_shared->drain_timer->setSingleShot(true);
    m_shared->drain_timer->setTimerType(Qt::PreciseTimer);
    connect(m_shared->drain_timer, &QTimer::timeout, this, &BrimlaLivestream::deliver_events);
}

BrimlaLivestream::~BrimlaLivestream()
{
    m_shared->running = false;
    {
        std::lock_guard lock(m_shared->mutex);
        if (detail::LivestreamWorker *worker = m_shared->worker)
            QMetaObject::invokeMethod(worker, [worker] { worker->close_now(true); }, Qt::QueuedConnection);
    }
    if (m_thread)
        m_thread->wait();
}

void BrimlaLivestream::set_timing(const Timing &timing)
{
    m_timing = timing;
}

void BrimlaLivestream::set_is_on_dashboard_page(bool value)
{
    if (m_is_on_dashboard_page == value)
        return;
    m_is_on_dashboard_page = value;
    emit is_on_dashboard_page_changed();
}

bool BrimlaLivestream::is_running() const
{
    return m_shared->running;
}

bool BrimlaLivestream::has_connection_thread() const
{
    return m_thread && m_thread->isRunning();
}

void BrimlaLivestream::open_connection(const QString &url, const QMap<QString, QString> &header)
{
    if (m_shared->running) {
        log_warning("BrimlaLivestream: connection already open, close it first");
        return;
    }
    if (m_thread)
        m_thread->wait(); // the thread of a closed connection is ending
    m_shared->running = true;
    m_shared->outage = false;
    m_thread = std::make_unique<detail::LivestreamThread>(this, m_shared, url, header, m_timing, m_reply_uuid,
                                                          [this] { drain_events(); });
    m_thread->setObjectName(QStringLiteral("BrimlaLivestream"));
    m_thread->start();
}

void BrimlaLivestream::close_connection()
{
    m_shared->running = false;
    std::lock_guard lock(m_shared->mutex);
    if (detail::LivestreamWorker *worker = m_shared->worker)
        QMetaObject::invokeMethod(worker, [worker] { worker->close_now(false); }, Qt::QueuedConnection);
}

void BrimlaLivestream::on_attempt_ended()
{
    // Read at this moment, on the main thread.
    if (m_shared->running && m_is_on_dashboard_page)
        emit reconnect_warning(QString::fromLatin1(RECONNECT_WARNING));
}

void BrimlaLivestream::drain_events()
{
    // Held back when the last drain was just now (never inside a receiver that runs the event
    // loop): the timer drains at the end of the interval.
    if (!m_shared->draining && m_shared->last_drain.isValid()) {
        const qint64 since_ms = m_shared->last_drain.nsecsElapsed() / 1000000;
        if (since_ms < LivestreamShared::DRAIN_INTERVAL_MS) {
            if (!m_shared->drain_timer->isActive())
                m_shared->drain_timer->start(int(LivestreamShared::DRAIN_INTERVAL_MS - since_ms));
            return;
        }
    }
    deliver_events();
}

void BrimlaLivestream::deliver_events()
{
    m_shared->drain_timer->stop();
    m_shared->last_drain.start();
    // The owner's two lists change places with the shared ones, keeping their storage, so a
    // drain allocates nothing; a drain inside a receiver that runs the event loop has its own.
    std::vector<LivestreamShared::Event> nested_events;
    std::vector<std::unique_ptr<detail::FrameBatch>> nested_read;
    const bool nested = m_shared->draining;
    std::vector<LivestreamShared::Event> &events = nested ? nested_events : m_shared->drained;
    std::vector<std::unique_ptr<detail::FrameBatch>> &read = nested ? nested_read : m_shared->read;
    m_shared->draining = true;
    {
        std::lock_guard lock(m_shared->events_mutex);
        events.swap(m_shared->events);
        m_shared->drain_posted = false;
    }
    for (LivestreamShared::Event &event : events) {
        switch (event.kind) {
        case LivestreamShared::Event::Frames:
            event.batch->prefetch_index();
            for (std::size_t i = 0, n = event.batch->count(); i < n; ++i) {
                if (i + 1 < n)
                    event.batch->prefetch_end(i + 1);
                handle_frame(event.batch->text(i), event.batch->size(i), event.batch->readable(i));
            }
            event.batch->clear();
            read.push_back(std::move(event.batch));
            break;
        case LivestreamShared::Event::Error: emit connection_error(event.text); break;
        case LivestreamShared::Event::Close: emit connection_close(); break;
        case LivestreamShared::Event::AttemptEnded: on_attempt_ended(); break;
        }
    }
    events.clear();
    if (!read.empty()) {
        // Back to the connection thread to be filled again; only a backlog beyond the few
        // kept is freed here.
        std::lock_guard lock(m_shared->events_mutex);
        for (std::unique_ptr<detail::FrameBatch> &batch : read)
            if (m_shared->spare_batches.size() < LivestreamShared::KEPT_BATCHES
                && batch->capacity() <= detail::FrameBatch::KEPT_CAPACITY)
                m_shared->spare_batches.push_back(std::move(batch));
    }
    read.clear();
    m_shared->draining = nested;
}

void BrimlaLivestream::report_frame_error(const QString &error)
{
    // A frame that could not be read is reported like a socket error; the connection stays.
    log_error("BrimlaLivestream: Websocket error: {}", error);
    emit connection_error(error);
}

void BrimlaLivestream::handle_frame(const char *chars, std::size_t size, std::size_t readable)
{
    // Sensor data, the busiest frames, read where the text lies into one reused SensorData
    // (new data only when a receiver kept the last one; a receiver that keeps a copy gets
    // its own copy of the text); the rest in full.
    if (!m_delivering) {
        if (m_reader->read_sensor_frame(chars, size, readable, &m_sensor_data)) {
            m_delivering = true;
            emit sensor_data(m_sensor_data);
            m_delivering = false;
            return;
        }
    } else {
        // A receiver that runs the event loop meanwhile: the one being delivered stays as it is.
        SensorData data;
        if (m_reader->read_sensor_frame(chars, size, readable, &data)) {
            emit sensor_data(data);
            return;
        }
    }
    const QByteArray bytes = QByteArray::fromRawData(chars, qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    QJsonParseError parse_error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        report_frame_error(format("{} at offset {}", parse_error.errorString(), parse_error.offset));
        return;
    }
    if (!document.isObject()) {
        report_frame_error(QStringLiteral("message is not a JSON object"));
        return;
    }
    const QJsonObject message = document.object();
    const QJsonValue address_value = message.value(QLatin1String("address"));
    const QJsonValue body_value = message.value(QLatin1String("body"));
    if (!address_value.isString() || body_value.isUndefined() || body_value.isNull()) {
        log_error("BrimlaLivestream: Malformed message received: {}", text);
        return;
    }
    const QString address = address_value.toString();
    if (address.startsWith(QLatin1String("alertmessage"))) {
        detail::print_line(QStringLiteral("alertmessage ") + detail::json_text(body_value));
        return;
    }
    if (address.startsWith(QLatin1String("alertmsgAck"))) {
        detail::print_line(QStringLiteral("alertmessage ack ") + detail::json_text(body_value));
        return;
    }
    const bool handled = address.startsWith(QLatin1String("sensorData")) || address.startsWith(QLatin1String("event"))
                         || address == QLatin1String("telemetryStreamStarted")
                         || address == QLatin1String("telemetryStreamEnded") || address == m_reply_uuid;
    if (!handled)
        return;
    if (!body_value.isObject()) {
        log_error("BrimlaLivestream: Malformed message received: {}", text);
        return;
    }
    const QJsonObject body = body_value.toObject();
    if (address.startsWith(QLatin1String("sensorData"))) {
        emit sensor_data(SensorData(body));
    } else if (address.startsWith(QLatin1String("event"))) {
        log_debug("BrimlaLivestream: ws_event: {}", detail::json_text(body));
        emit eventdevice(body);
    } else if (address == QLatin1String("telemetryStreamStarted") || address == QLatin1String("telemetryStreamEnded")) {
        const std::optional<QVariant> eventdevice_id =
            detail::checked_eventdevice_id(body.value(QLatin1String("eventDeviceId")).toVariant());
        const std::optional<QVariant> device_id =
            detail::checked_eventdevice_id(body.value(QLatin1String("deviceId")).toVariant());
        if (!eventdevice_id || !device_id) {
            log_error("BrimlaLivestream: Refused a {} frame with an id outside the integer range: {}", address, text);
            return;
        }
        if (address == QLatin1String("telemetryStreamStarted")) {
            log_debug("BrimlaLivestream: Telemetry stream started: {} {}", *eventdevice_id, *device_id);
            emit telemetry_stream_started(*eventdevice_id, *device_id);
        } else {
            log_debug("BrimlaLivestream: telemetry stream ended: {} {}", *eventdevice_id, *device_id);
            emit telemetry_stream_ended(*eventdevice_id, *device_id);
        }
    } else {
        log_debug("BrimlaLivestream: ws_list_telemetry_sessions: {}", detail::json_text(body));
        emit list_telemetry_sessions_received(body);
    }
}

void BrimlaLivestream::send_frame(const QByteArray &frame)
{
    std::unique_lock lock(m_shared->mutex);
    if (m_shared->socket_state == SocketState::None) {
        lock.unlock();
        log_error("BrimlaLivestream: could not send websocket message, websocket does not exist");
        return;
    }
    detail::LivestreamWorker *worker = m_shared->worker;
    if (m_shared->socket_state != SocketState::Open || !worker) {
        const bool outage = m_shared->outage;
        lock.unlock();
        // Sent every 5 s by the sign-in state: inside an outage the warning said it all.
        Logger::log(outage ? LogLevel::Debug : LogLevel::Error, QStringLiteral("BrimlaLivestream: Web socket is closed"));
        return;
    }
    if (QThread::currentThread() == worker->thread()) {
        lock.unlock();
        worker->send_now(frame);
        return;
    }
    QMetaObject::invokeMethod(worker, [worker, frame] { worker->send_now(frame); }, Qt::QueuedConnection);
}

void BrimlaLivestream::send_device_frames(const QString &type, const QString &id)
{
    for (const QString &prefix : detail::DEVICE_ADDRESSES)
        send_frame(registration_frame(type, prefix + id));
}

void BrimlaLivestream::register_sensor_data(const QVariant &eventdevice_id)
{
    const std::optional<QVariant> id = detail::checked_eventdevice_id(eventdevice_id);
    if (!id || !id->isValid()) {
        log_error("BrimlaLivestream: not registering an event device id outside the integer range: {}",
                  eventdevice_id);
        return;
    }
    log_info("BrimlaLivestream: registering sensor data for eventdevice_id {}", *id);
    send_device_frames(QStringLiteral("register"), id->toString());
}

void BrimlaLivestream::unregister_sensor_data(const QVariant &eventdevice_id)
{
    const std::optional<QVariant> id = detail::checked_eventdevice_id(eventdevice_id);
    if (!id || !id->isValid()) {
        log_error("BrimlaLivestream: not unregistering an event device id outside the integer range: {}",
                  eventdevice_id);
        return;
    }
    log_info("BrimlaLivestream: unregistering sensor data for eventdevice_id {}", *id);
    send_device_frames(QStringLiteral("unregister"), id->toString());
}

void BrimlaLivestream::list_telemetry_sessions()
{
    send_frame(list_request_frame(m_reply_uuid));
}

QByteArray BrimlaLivestream::registration_frame(const QString &type, const QString &address)
{
    return "{\"type\":" + detail::json_string(type) + ",\"address\":" + detail::json_string(address) + '}';
}

QByteArray BrimlaLivestream::list_request_frame(const QString &reply_uuid)
{
    return "{\"type\":\"send\",\"address\":\"listTelemetryStreamSessions\",\"body\":{},\"replyAddress\":"
           + detail::json_string(reply_uuid) + '}';
}

QByteArray BrimlaLivestream::ping_frame()
{
    return QByteArrayLiteral("{ \"type\": \"ping\" }");
}

} // namespace brimla

#include "brimla_livestream.moc"
