/*
 * Performs one blocking HTTP GET over a Qt socket and parses the answer itself. http_get builds
 * the request and runs a local event loop, in which the socket's signals pass arriving bytes to an
 * AnswerReader; this moves from the head to one of the body framings and ends as Done or Failed.
 * The loop stops when the reader ends, the socket reports an error or the idle timer fires. Only
 * Done yields an answer, and other outcomes become HttpExchangeError. The handlers hold references
 * to locals of http_get, so they are disconnected before it returns or throws.
 */
#include "core/net/http_exchange.h"

#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

namespace brimla {

QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

namespace {

// The size of a chunk from its size line: hexadecimal digits, then blanks or an extension
// after ";". Nothing for anything else; counting stops past MAX_HTTP_CHUNK_BYTES, so a larger
// size answers some number beyond it.
std::optional<qint64> chunk_size(const QByteArray &line)
{
    // "1A;name=x" leaves the digits "1A", which is 26.
    const qsizetype ext = line.indexOf(';');
    const QByteArray digits = (ext < 0 ? line : line.left(ext)).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qint64 size = 0;
    for (const char c : digits) {
        // Stays -1 for a sign, an inner blank or the "x" of "0x", so each of these refuses the
        // whole line.
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // The size is at most 2^30 before a step and so below 2^35 after it, which cannot
        // overflow. Later digits are no longer counted but are still checked.
        if (size <= MAX_HTTP_CHUNK_BYTES)
            size = size * 16 + digit;
    }
    return size;
}

// Reads one answer from the bytes as they arrive.
class AnswerReader
{
public:
    enum class State { Reading, Done, Failed };

    // Takes more bytes; `closed` once the peer has closed the connection.
    State feed(const QByteArray &bytes, bool closed)
    {
        m_buffer += bytes;
        // Steps run until one neither changes the stage nor uses up bytes, which means that more
        // data is needed. An interim head keeps the stage but shrinks the buffer, so the loop goes
        // on to the head behind it.
        while (m_state == State::Reading) {
            const Stage before = m_stage;
            const qsizetype size_before = m_buffer.size();
            step();
            if (m_state != State::Reading || (m_stage == before && m_buffer.size() == size_before))
                break;
        }
        // Checked after parsing, so an answer completed by the last bytes still counts. Only a
        // body without a stated length may end by closing; 60 of 100 announced bytes are a
        // failure.
        if (m_state == State::Reading && closed) {
            if (m_stage == Stage::UntilClose)
                m_state = State::Done;
            else
                fail(QStringLiteral("Connection closed before the answer was complete"));
        }
        return m_state;
    }
    // Not const, so that http_get can move the finished answer out.
    HttpAnswer &answer() { return m_answer; }
    const QString &error() const { return m_error; }

private:
    enum class Stage { Head, Body, Chunk, ChunkData, Trailer, UntilClose };

    void fail(const QString &why)
    {
        m_state = State::Failed;
        m_error = why;
    }

    void step()
    {
        switch (m_stage) {
        case Stage::Head: return read_head();
        case Stage::Body: {
            // Takes no more than is missing: with 100 bytes expected and 90 held, 10 of 25
            // buffered bytes go to the body and the rest is left alone.
            const qint64 take = qMin<qint64>(m_expected - m_answer.body.size(), m_buffer.size());
            m_answer.body += m_buffer.left(take);
            m_buffer.remove(0, take);
            if (m_answer.body.size() >= m_expected)
                m_state = State::Done;
            return;
        }
        case Stage::Chunk: return read_chunk_size();
        case Stage::ChunkData: {
            // A chunk is taken whole, together with its line end, so a chunk of 26 bytes waits
            // until 28 are buffered.
            if (m_buffer.size() < m_chunk_left + 2)
                return;
            if (m_buffer.at(m_chunk_left) != '\r' || m_buffer.at(m_chunk_left + 1) != '\n')
                return fail(QStringLiteral("Malformed chunk: no line end after its data"));
            m_answer.body += m_buffer.left(m_chunk_left);
            m_buffer.remove(0, m_chunk_left + 2);
            m_stage = Stage::Chunk;
            return;
        }
        case Stage::Trailer: {
            // The size line of the last chunk is already gone with its own line end. Without
            // trailer fields a bare line end follows; otherwise the fields run up to an empty line
            // and are dropped.
            if (m_buffer.startsWith("\r\n") || m_buffer.indexOf("\r\n\r\n") >= 0) {
                m_state = State::Done;
                return;
            }
            if (m_buffer.size() > MAX_HTTP_LINE_BYTES)
                fail(QStringLiteral("Malformed chunk: the trailer is too long"));
            return;
        }
        case Stage::UntilClose:
            // With no length known, everything that arrives is body, and feed turns the closing of
            // the connection into Done.
            m_answer.body += m_buffer;
            m_buffer.clear();
            return;
        }
    }

    void read_head()
    {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // Keeps a peer that never ends its head from growing the buffer without limit.
            if (m_buffer.size() > MAX_HTTP_LINE_BYTES)
                fail(QStringLiteral("Malformed answer: the head is too long"));
            return;
        }
        // Splitting at "\n" leaves a "\r" on the lines before the last, which is cut off below.
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);
        const QByteArray status_line = lines.value(0).trimmed();
        const qsizetype first_space = status_line.indexOf(' ');
        bool ok = false;
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the status is the 3
        // characters from 9 and the reason starts at 13. Without a second space the status runs to
        // the end and the reason is empty.
        const qsizetype second_space = status_line.indexOf(' ', first_space + 1);
        const int status = first_space < 0 ? 0
                                            : status_line.mid(first_space + 1, second_space < 0 ? -1 : second_space - first_space - 1)
                                                  .toInt(&ok);
        if (!status_line.startsWith("HTTP/1.") || !ok || status < 100 || status > 999)
            return fail(QStringLiteral("Malformed status line"));
        HttpHeaders headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            // A line without a colon, or with nothing before it, is passed over and does not fail
            // the answer.
            if (colon > 0)
                headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // Nothing has been stored yet and the stage is still Head, so the next step reads the
        // following head afresh.
        if (status < 200)
            return; // an interim answer: the real one follows
        m_answer.status = status;
        m_answer.reason = second_space < 0 ? QByteArray() : status_line.mid(second_space + 1);
        m_answer.headers = headers;
        // These two statuses have no body whatever their headers say, so waiting for one would end
        // in a time-out or a false error.
        if (status == 204 || status == 304) {
            m_state = State::Done;
        } else if (m_answer.header("Transfer-Encoding").toLower().contains("chunked")) {
            // Asked before Content-Length, because chunked framing overrides a stated length in
            // HTTP/1.1.
            m_stage = Stage::Chunk;
        } else if (!m_answer.header("Content-Length").isEmpty()) {
            m_expected = m_answer.header("Content-Length").toLongLong(&ok);
            if (!ok || m_expected < 0)
                return fail(QStringLiteral("Malformed Content-Length"));
            m_stage = Stage::Body;
            if (m_expected == 0)
                m_state = State::Done;
        } else {
            m_stage = Stage::UntilClose;
        }
    }

    void read_chunk_size()
    {
        const qsizetype eol = m_buffer.indexOf("\r\n");
        if (eol < 0) {
            if (m_buffer.size() > MAX_HTTP_LINE_BYTES)
                fail(QStringLiteral("Malformed chunk: the size line is too long"));
            return;
        }
        const std::optional<qint64> size = chunk_size(m_buffer.left(eol));
        if (!size)
            return fail(QStringLiteral("Malformed chunk size"));
        // Refused before m_chunk_left is set, so a huge size never makes the reader wait for that
        // much data. The message quotes at most 64 bytes of the line.
        if (*size > MAX_HTTP_CHUNK_BYTES)
            return fail(QStringLiteral("Malformed chunk: the size %1 exceeds the limit of %2 bytes")
                            .arg(QString::fromLatin1(m_buffer.left(qMin<qsizetype>(eol, 64))))
                            .arg(MAX_HTTP_CHUNK_BYTES));
        m_buffer.remove(0, eol + 2);
        m_chunk_left = *size;
        // A chunk of size 0 marks the end of the body.
        m_stage = *size == 0 ? Stage::Trailer : Stage::ChunkData;
    }

    State m_state = State::Reading;
    Stage m_stage = Stage::Head;
    QByteArray m_buffer;
    HttpAnswer m_answer;
    QString m_error;
    // Body length from Content-Length, used in Stage::Body only.
    qint64 m_expected = 0;
    // Data size of the current chunk, without its line end; it is not counted down, as chunks are
    // taken whole.
    qint64 m_chunk_left = 0;
};

} // namespace

HttpAnswer http_get(const QUrl &url, const HttpHeaders &headers, int timeout_ms, const QString &ca_file)
{
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!tls && scheme != QLatin1String("http")))
        throw HttpExchangeError(QStringLiteral("Unsupported address %1").arg(url.toString()), false);

    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto ssl = std::make_unique<QSslSocket>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Replaces the default authorities for this socket and does not add to them.
        if (!ca_file.isEmpty())
            config.setCaCertificates(QSslCertificate::fromPath(ca_file));
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl->setSslConfiguration(config);
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }

    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    // QUrl gives an IPv6 host without brackets, but "Host" needs them to tell its colons from the
    // one before the port: "::1" becomes "[::1]".
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port();
    // The port is named only when it differs from the scheme's default, as in "host:8443".
    if (port != -1 && port != (tls ? 443 : 80))
        host += ':' + QByteArray::number(port);
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &header : headers)
        request += header.first + ": " + header.second + "\r\n";
    // Asks the server to close after the answer, which is what ends a body without a length.
    request += "Connection: close\r\n\r\n";

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    // The timer is restarted whenever data moves, so it limits each silence and not the whole
    // exchange. At least 1 ms, since an interval of 0 would fire at once.
    idle.setInterval(qMax(1, timeout_ms));
    AnswerReader reader;
    AnswerReader::State state = AnswerReader::State::Reading;
    QString failure;
    bool timed_out = false;
    // The first cause wins: later signals from the same breakdown cannot replace it with a vaguer
    // text.
    const auto finish = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        loop.quit();
    };
    const auto take = [&](bool closed) {
        state = reader.feed(socket->readAll(), closed);
        if (state == AnswerReader::State::Failed)
            finish(reader.error());
        else if (state == AnswerReader::State::Done)
            loop.quit();
    };
    QTcpSocket *s = socket.get();
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timed_out = true;
        finish(QStringLiteral("timed out"));
    });
    QObject::connect(s, &QTcpSocket::readyRead, &loop, [&] {
        idle.start();
        take(false);
    });
    // qOverload<> picks the start() without arguments; otherwise the signal's byte count could be
    // taken as the new interval.
    QObject::connect(s, &QTcpSocket::bytesWritten, &idle, qOverload<>(&QTimer::start));
    QObject::connect(s, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The usual end after "Connection: close", so the reader decides whether the answer was
        // complete.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            take(true);
            if (state == AnswerReader::State::Reading)
                finish(reader.error());
            return;
        }
        finish(s->errorString());
    });
    // Covers a close that comes without an error signal. The test on Reading leaves an answer
    // alone that has already ended.
    QObject::connect(s, &QTcpSocket::disconnected, &loop, [&] {
        if (state == AnswerReader::State::Reading) {
            take(true);
            if (state == AnswerReader::State::Reading)
                finish(reader.error());
        }
    });
    // Runs once the connection stands, for HTTPS after the handshake, and gives the wait for the
    // answer a fresh interval.
    const auto send = [&] {
        idle.start();
        s->write(request);
    };
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(s);
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, send);
        // The errors are not ignored, so the handshake fails. Recording the first one here keeps
        // the certificate's problem as the cause, ahead of the socket's general error.
        QObject::connect(ssl, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError> &errors) {
            finish(errors.isEmpty() ? QStringLiteral("TLS failure") : errors.first().errorString());
        });
        ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        QObject::connect(s, &QTcpSocket::connected, &loop, send);
        s->connectToHost(url.host(), quint16(url.port(80)));
    }
    idle.start();
    // Clicks and key presses are held back, so the user cannot start another action in the middle
    // of the call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();
    // This is QObject::disconnect: it drops the signal handlers and does not close the connection.
    // It must come before abort, whose disconnected signal would otherwise call the handlers
    // again.
    s->disconnect();
    s->abort();
    if (state != AnswerReader::State::Done)
        throw HttpExchangeError(failure.isEmpty() ? QStringLiteral("No HTTP answer") : failure, timed_out);
    return std::move(reader.answer());
}

} // namespace brimla
