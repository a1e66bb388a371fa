/*
 * Runs one HTTP/1.1 exchange over a plain or TLS socket, driven by Qt signals. start() opens the
 * socket, on_connected() writes the whole request, and each arrival of bytes is added to m_buffer
 * and given to parse(), which moves m_stage from the head to one of three ways of reading the
 * body. Both success and failure end in finish(), which acts once, drops the socket and emits
 * finished(). A single-shot timer, restarted whenever bytes move, ends a stalled exchange.
 */
#include "service_client/brimla_http.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace brimla {

namespace {

// In milliseconds, so one minute, and shared by all requests. A new value reaches a running
// request the next time touch() restarts its timer.
int g_transfer_timeout_msec = 60000;

// The largest chunk taken (real servers send a few kilobytes at a time) and the longest size
// line or trailer section waited for.
constexpr qint64 MAX_CHUNK_SIZE = qint64(1) << 30;
// Measured against everything buffered while the line end is missing, so it is a limit on waiting
// and not an exact line length.
constexpr qsizetype MAX_CHUNK_LINE = 16 * 1024;

// The size of a chunk from its size line: hexadecimal digits, then blanks or an extension
// after ";". Nothing for anything else; counting stops past MAX_CHUNK_SIZE, so a larger size
// answers some number beyond it.
std::optional<qint64> chunk_size(const QByteArray &line)
{
    const qsizetype ext = line.indexOf(';');
    const QByteArray digits = (ext < 0 ? line : line.left(ext)).trimmed();
    // A line such as ";x" has no digits and is refused, not read as size 0, which would end the
    // body.
    if (digits.isEmpty())
        return std::nullopt;
    qint64 size = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the total by 16: "1A" gives 1, then 1 * 16 + 10 = 26. Since the total
        // is at most 2^30 before a step, the result stays below 2^35 and cannot overflow qint64.
        // The loop still runs to the end, so a bad character after a huge number is refused too.
        if (size <= MAX_CHUNK_SIZE)
            size = size * 16 + digit;
    }
    return size;
}

bool is_https(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

BrimlaHttpRequest::BrimlaHttpRequest(const QByteArray &method, const QUrl &url,
                                     const BrimlaHeaders &headers,
                                     const std::optional<QByteArray> &body, QObject *parent)
    : QObject(parent), m_method(method), m_url(url), m_request_headers(headers), m_body_out(body)
{
}

BrimlaHttpRequest::~BrimlaHttpRequest()
{
    // The socket has no parent, so it must be deleted here if finish() has not already let it go.
    // Disconnecting first keeps abort() from calling slots on an object being destroyed. No
    // finished() is emitted on this path.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

void BrimlaHttpRequest::set_transfer_timeout(int msec)
{
    g_transfer_timeout_msec = msec;
}

int BrimlaHttpRequest::transfer_timeout()
{
    return g_transfer_timeout_msec;
}

QByteArray BrimlaHttpRequest::response_header(const QByteArray &name) const
{
    // The names compare without regard to case and the first match wins when a header is repeated.
    // An absent header and an empty one both give an empty value; has_response_header() tells them
    // apart.
    for (const auto &header : m_response_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool BrimlaHttpRequest::has_response_header(const QByteArray &name) const
{
    for (const auto &header : m_response_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void BrimlaHttpRequest::start()
{
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported from the event loop, so finished() is not emitted inside start() and the caller
        // can still connect to it afterwards. No timer or socket exists yet on this path.
        finish_async(Error::Protocol, QStringLiteral("Unsupported address: %1").arg(m_url.toString()));
        return;
    }

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &BrimlaHttpRequest::on_timeout);
    touch();

    const bool tls = is_https(m_url);
    const quint16 port = quint16(m_url.port(tls ? 443 : 80));
    if (tls) {
        auto *socket = new QSslSocket;
        m_socket = socket;
        // The request waits for encrypted, not connected, because connected comes before the TLS
        // handshake is done.
        connect(socket, &QSslSocket::encrypted, this, &BrimlaHttpRequest::on_connected);
        connect(socket, &QSslSocket::readyRead, this, &BrimlaHttpRequest::on_ready_read);
        connect(socket, &QSslSocket::bytesWritten, this, &BrimlaHttpRequest::touch);
        connect(socket, &QSslSocket::errorOccurred, this, &BrimlaHttpRequest::on_socket_error);
        socket->connectToHostEncrypted(m_url.host(), port);
    } else {
        auto *socket = new QTcpSocket;
        m_socket = socket;
        connect(socket, &QTcpSocket::connected, this, &BrimlaHttpRequest::on_connected);
        connect(socket, &QTcpSocket::readyRead, this, &BrimlaHttpRequest::on_ready_read);
        connect(socket, &QTcpSocket::bytesWritten, this, &BrimlaHttpRequest::touch);
        connect(socket, &QTcpSocket::errorOccurred, this, &BrimlaHttpRequest::on_socket_error);
        socket->connectToHost(m_url.host(), port);
    }
}

void BrimlaHttpRequest::abort(Error error, const QString &message)
{
    finish(error, message);
}

void BrimlaHttpRequest::touch()
{
    // Makes the limit one of silence, not of total time: with 60000, an answer that brings some
    // bytes every 50 seconds never times out.
    if (m_timer && !m_finished)
        m_timer->start(g_transfer_timeout_msec);
}

void BrimlaHttpRequest::on_connected()
{
    touch();
    QByteArray target = m_url.path(QUrl::FullyEncoded).toUtf8();
    // The request line needs a path, so an address with only a host asks for "/".
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toUtf8();

    const bool tls = is_https(m_url);
    QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
    // QUrl gives an IPv6 host without its brackets, which the Host header needs to keep the
    // address apart from the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = m_url.port();
    // A default port is left out: 443 over https adds nothing, while 8080 adds ":8080".
    if (port != -1 && port != (tls ? 443 : 80))
        host += ':' + QByteArray::number(port);

    QByteArray head = m_method + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + host + "\r\n";
    for (const auto &header : m_request_headers)
        head += header.first + ": " + header.second + "\r\n";
    // A body that is present but empty still sends "Content-Length: 0"; no body at all sends no
    // such header.
    if (m_body_out)
        head += "Content-Length: " + QByteArray::number(m_body_out->size()) + "\r\n";
    head += "\r\n";
    if (m_body_out)
        head += *m_body_out;
    m_socket->write(head);
}

void BrimlaHttpRequest::on_ready_read()
{
    if (m_finished || !m_socket)
        return;
    touch();
    m_buffer += m_socket->readAll();
    parse();
}

void BrimlaHttpRequest::on_socket_error()
{
    if (m_finished || !m_socket)
        return;
    const auto code = m_socket->error();
    if (code == QAbstractSocket::RemoteHostClosedError) {
        // The last bytes may arrive together with the close, so they are read and parsed before
        // deciding whether the answer is complete.
        m_buffer += m_socket->readAll();
        parse();
        if (m_finished)
            return;
        // Without a length or chunks, the close itself marks the end of the body, so here it means
        // success. In any other stage something is still missing.
        if (m_stage == Stage::UntilClose) {
            finish(Error::None, {});
            return;
        }
        finish(Error::RemoteClosed, QStringLiteral("Connection closed before the answer was complete"));
        return;
    }
    Error error = Error::Network;
    switch (code) {
    case QAbstractSocket::ConnectionRefusedError:
        error = Error::ConnectionRefused;
        break;
    case QAbstractSocket::HostNotFoundError:
        error = Error::HostNotFound;
        break;
    case QAbstractSocket::SocketTimeoutError:
        error = Error::Timeout;
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        error = Error::Tls;
        break;
    default:
        break;
    }
    finish(error, m_socket->errorString());
}

void BrimlaHttpRequest::on_timeout()
{
    finish(Error::Timeout, QStringLiteral("Transfer timed out"));
}

// Returns true when parse() should go on, and false when the head is still incomplete or the
// request has finished, well or badly.
bool BrimlaHttpRequest::parse_head()
{
    const int end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QByteArray head = m_buffer.left(end);
    m_buffer.remove(0, end + 4);

    const QList<QByteArray> lines = head.split('\n');
    const QByteArray status_line = lines.value(0).trimmed();
    const int first_space = status_line.indexOf(' ');
    if (!status_line.startsWith("HTTP/") || first_space < 0) {
        finish(Error::Protocol, QStringLiteral("Malformed status line"));
        return false;
    }
    const int second_space = status_line.indexOf(' ', first_space + 1);
    bool ok = false;
    // For "HTTP/1.1 200 OK" the spaces are at 8 and 12, so mid(9, 3) gives "200" and the reason is
    // "OK". Without a reason there is no second space, and -1 takes the rest of the line.
    m_status = status_line.mid(first_space + 1, second_space < 0 ? -1 : second_space - first_space - 1).toInt(&ok);
    if (!ok) {
        finish(Error::Protocol, QStringLiteral("Malformed status line"));
        return false;
    }
    m_reason = second_space < 0 ? QByteArray() : status_line.mid(second_space + 1);
    m_response_headers.clear();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const int colon = line.indexOf(':');
        // Lines without a colon, or with an empty name, are skipped and do not fail the answer.
        if (colon <= 0)
            continue;
        m_response_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    if (m_status >= 100 && m_status < 200) {
        // Interim answer: the real one follows.
        m_response_headers.clear();
        // m_stage is still Head, so the loop in parse() reads the next head from the same buffer.
        return true;
    }

    // These answers have no body whatever their headers say; waiting for a Content-Length given to
    // a HEAD request would end in a timeout.
    if (m_method == "HEAD" || m_status == 204 || m_status == 304) {
        finish(Error::None, {});
        return false;
    }
    // Tested before Content-Length, because chunked coding takes precedence when both are sent.
    if (response_header("Transfer-Encoding").toLower().contains("chunked")) {
        m_stage = Stage::Chunked;
    } else if (has_response_header("Content-Length")) {
        m_expected = response_header("Content-Length").toLongLong(&ok);
        if (!ok || m_expected < 0) {
            finish(Error::Protocol, QStringLiteral("Malformed Content-Length"));
            return false;
        }
        m_stage = Stage::Body;
    } else {
        m_stage = Stage::UntilClose;
    }
    return true;
}

bool BrimlaHttpRequest::parse_chunks()
{
    while (true) {
        // A negative m_chunk_left means that a size line comes next; otherwise it holds the size
        // of the chunk being waited for, which lets a later call resume in the middle of a chunk.
        if (m_chunk_left < 0) {
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0) {
                if (m_buffer.size() > MAX_CHUNK_LINE)
                    finish(Error::Protocol, QStringLiteral("Malformed chunk: the size line is too long"));
                return false;
            }
            const std::optional<qint64> size = chunk_size(m_buffer.left(eol));
            if (!size) {
                finish(Error::Protocol, QStringLiteral("Malformed chunk size"));
                return false;
            }
            if (*size > MAX_CHUNK_SIZE) {
                finish(Error::Protocol, QStringLiteral("Malformed chunk: the size %1 exceeds the limit of %2 bytes")
                                            .arg(QString::fromLatin1(m_buffer.left(qMin<qsizetype>(eol, 64))))
                                            .arg(MAX_CHUNK_SIZE));
                return false;
            }
            m_buffer.remove(0, eol + 2);
            if (*size == 0) {
                // Trailer section ends with an empty line.
                const qsizetype trailer_end = m_buffer.startsWith("\r\n") ? 0 : m_buffer.indexOf("\r\n\r\n");
                if (trailer_end < 0) {
                    if (m_buffer.size() > MAX_CHUNK_LINE) {
                        finish(Error::Protocol, QStringLiteral("Malformed chunk: the trailer is too long"));
                        return false;
                    }
                    m_chunk_left = -1;
                    // The size line is put back so the next call meets the zero chunk again. With
                    // "0\r\nA: 1\r\n" buffered, the blank line is missing, so the buffer returns
                    // to that same text until more arrives. Trailer fields are not added to the
                    // response headers.
                    m_buffer.prepend("0\r\n");
                    return false;
                }
                finish(Error::None, {});
                return true;
            }
            m_chunk_left = *size;
        }
        // Waits for the whole chunk and its line end. For "5\r\nhello\r\n" the size line is
        // already gone, 7 bytes are needed, and positions 5 and 6 must hold the line end.
        if (m_buffer.size() < m_chunk_left + 2)
            return false;
        if (m_buffer.at(m_chunk_left) != '\r' || m_buffer.at(m_chunk_left + 1) != '\n') {
            finish(Error::Protocol, QStringLiteral("Malformed chunk: no line end after its data"));
            return false;
        }
        m_body += m_buffer.left(m_chunk_left);
        m_buffer.remove(0, m_chunk_left + 2);
        m_chunk_left = -1;
        emit progress(m_body.size(), -1);
        // A progress handler may have called abort(), which finishes the request at once.
        if (m_finished)
            return true;
    }
}

void BrimlaHttpRequest::parse()
{
    while (!m_finished) {
        switch (m_stage) {
        case Stage::Head:
            if (!parse_head())
                return;
            break;
        case Stage::Body: {
            // Takes no more than the body still lacks, so surplus bytes stay in the buffer. With a
            // Content-Length of 0 nothing is taken and the request finishes straight away.
            const qint64 take = qMin<qint64>(m_expected - m_body.size(), m_buffer.size());
            if (take > 0) {
                m_body += m_buffer.left(take);
                m_buffer.remove(0, take);
                emit progress(m_body.size(), m_expected);
            }
            if (!m_finished && m_body.size() >= m_expected)
                finish(Error::None, {});
            return;
        }
        case Stage::Chunked:
            parse_chunks();
            return;
        case Stage::UntilClose:
            if (!m_buffer.isEmpty()) {
                m_body += m_buffer;
                m_buffer.clear();
                // The -1 stands for a total that is not known. The stage has no end of its own;
                // on_socket_error() finishes it when the server closes.
                emit progress(m_body.size(), -1);
            }
            return;
        case Stage::Done:
            return;
        }
    }
}

void BrimlaHttpRequest::finish(Error error, const QString &message)
{
    // The first outcome stands; a later error, timeout or abort changes nothing.
    if (m_finished)
        return;
    m_finished = true;
    m_stage = Stage::Done;
    m_error = error;
    m_error_string = message;
    if (m_timer)
        m_timer->stop();
    if (m_socket) {
        // Disconnected before abort() so that its signals do not come back here, and deleted later
        // because this may be running inside one of the socket's own signals.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Emitted last, so handlers see the final error, status and body.
    emit finished();
}

void BrimlaHttpRequest::finish_async(Error error, const QString &message)
{
    // With this as context, the call is dropped if the request is destroyed before the event loop
    // reaches it.
    QTimer::singleShot(0, this, [this, error, message] { finish(error, message); });
}

} // namespace brimla
