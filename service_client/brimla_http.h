#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <optional>

class QAbstractSocket;
class QTimer;

namespace brimla {

// Header lines in the order they are written, names as written.
using BrimlaHeaders = QList<QPair<QByteArray, QByteArray>>;

// One HTTP/1.1 exchange on its own socket. It writes exactly the request line, "Host",
// the caller's headers in their order and "Content-Length" when there is a body: no user
// agent, no encoding or language negotiation, no cookies. Redirects are never followed.
// TLS (https) is verified against the system's certificate authorities.
// The transfer ends with an error when nothing moves for transfer_timeout() milliseconds.
class BrimlaHttpRequest : public QObject
{
    Q_OBJECT

public:
    enum class Error {
        None,
        ConnectionRefused,
        HostNotFound,
        Timeout,
        Tls,
        RemoteClosed,
        Protocol,
        Network,
        InvalidAnswer,
    };
    Q_ENUM(Error)

    BrimlaHttpRequest(const QByteArray &method, const QUrl &url, const BrimlaHeaders &headers,
                      const std::optional<QByteArray> &body, QObject *parent = nullptr);
    ~BrimlaHttpRequest() override;

    // Connects and sends; the outcome arrives later through finished().
    void start();
    // Ends the transfer with the error given (no-op once finished).
    void abort(Error error = Error::Network, const QString &message = QStringLiteral("Aborted"));

    QByteArray method() const { return m_method; }
    QUrl url() const { return m_url; }
    const BrimlaHeaders &request_headers() const { return m_request_headers; }

    bool is_finished() const { return m_finished; }
    Error error() const { return m_error; }
    QString error_string() const { return m_error_string; }
    int status() const { return m_status; }
    QByteArray reason() const { return m_reason; }
    const BrimlaHeaders &response_headers() const { return m_response_headers; }
    // First response header of that name, compared without case; empty when absent.
    QByteArray response_header(const QByteArray &name) const;
    bool has_response_header(const QByteArray &name) const;
    QByteArray body() const { return m_body; }

    // Transfer time-out without progress, for every request started afterwards (default 60 s).
    static void set_transfer_timeout(int msec);
    static int transfer_timeout();

signals:
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void on_connected();
    void on_ready_read();
    void on_socket_error();
    void on_timeout();
    void touch();
    void parse();
    bool parse_head();
    bool parse_chunks();
    void finish(Error error, const QString &message);
    void finish_async(Error error, const QString &message);

    QByteArray m_method;
    QUrl m_url;
    BrimlaHeaders m_request_headers;
    std::optional<QByteArray> m_body_out;

    QPointer<QAbstractSocket> m_socket;
    QTimer *m_timer = nullptr;
    QByteArray m_buffer;

    enum class Stage { Head, Body, Chunked, UntilClose, Done };
    Stage m_stage = Stage::Head;
    qint64 m_expected = -1;
    qint64 m_chunk_left = -1;

    bool m_finished = false;
    Error m_error = Error::None;
    QString m_error_string;
    int m_status = 0;
    QByteArray m_reason;
    BrimlaHeaders m_response_headers;
    QByteArray m_body;
};

} // namespace brimla
