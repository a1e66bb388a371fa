#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <stdexcept>

namespace brimla {

// Header lines in the order they are written, names as written.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The answer of one HTTP/1.1 exchange, its framing undone (content encodings are not).
struct HttpAnswer
{
    int status = 0;
    QByteArray reason;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// An exchange that failed: no connection, TLS, a time-out, or an answer whose framing is
// malformed (status line, length, chunks), which is never taken as an answer.
class HttpExchangeError : public std::runtime_error
{
public:
    HttpExchangeError(const QString &message, bool timed_out)
        : std::runtime_error(message.toStdString()), m_timed_out(timed_out)
    {
    }
    bool timed_out() const { return m_timed_out; }

private:
    bool m_timed_out;
};

// The largest chunk of a chunked answer taken, and the longest head, chunk size line or
// trailer section waited for.
inline constexpr qint64 MAX_HTTP_CHUNK_BYTES = qint64(1) << 30;
inline constexpr qsizetype MAX_HTTP_LINE_BYTES = 64 * 1024;

// One blocking GET on a connection of its own: the request line, "Host", the headers as
// given and "Connection: close"; nothing else is added and redirects are not followed.
// `timeout_ms` bounds the connection and every wait for data. HTTPS is verified against
// `ca_file` when given, else against the system's certificate authorities, host name
// included. Runs a local event loop (so it works on any thread, and objects of the calling
// thread go on working meanwhile). Throws HttpExchangeError.
HttpAnswer http_get(const QUrl &url, const HttpHeaders &headers, int timeout_ms, const QString &ca_file = {});

} // namespace brimla
