/*
 * Takes loopback connections and answers them through socket signals, so its thread must run an
 * event loop while the client waits. Bytes collect per socket until the head and the body
 * announced by Content-Length are complete; then the request is parsed, recorded and passed to the
 * handler. The returned response decides whether the socket gets raw bytes, a composed answer or
 * nothing. Tests read the recorded requests afterwards.
 */
#pragma once

// A loopback HTTP/1.1 server for tests: it records every request as received (request
// line, header names as sent, body) and answers each with what the test's handler
// returns, or never answers when told to stall. One request per connection.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

struct RawHttpRequest
{
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Value of the first header of that name (names compared case-insensitively).
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        // Null compares equal to an empty value, so use has_header() to tell a missing header from
        // an empty one.
        return {};
    }
    bool has_header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // "/laps/7/raw?fmt=1" gives "/laps/7/raw". split() returns at least one part, so first() holds
    // for an empty target too.
    QByteArray path() const { return target.split('?').first(); }
};

struct RawHttpResponse
{
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool stall = false; // accept the request and never answer
    QByteArray raw;     // when set, sent as it stands instead of the answer above

    static RawHttpResponse bytes(const QByteArray &raw)
    {
        RawHttpResponse r;
        r.raw = raw;
        return r;
    }

    static RawHttpResponse with(int status, const QByteArray &reason, const QByteArray &content_type,
                                const QByteArray &body)
    {
        RawHttpResponse r;
        r.status = status;
        r.reason = reason;
        // A null type, as passed by {}, leaves the header out; an empty but non-null one would
        // still be sent.
        if (!content_type.isNull())
            r.headers.append({"Content-Type", content_type});
        r.body = body;
        return r;
    }
};

class RawHttpServer : public QObject
{
public:
    using Handler = std::function<RawHttpResponse(const RawHttpRequest &)>;

    explicit RawHttpServer(Handler handler, QObject *parent = nullptr)
        : QObject(parent), m_handler(std::move(handler))
    {
        // Port 0 lets the system pick a free port, which port() and url() read back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { on_ready_read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    const QList<RawHttpRequest> &requests() const { return m_requests; }
    void set_handler(Handler handler) { m_handler = std::move(handler); }

private:
    void on_ready_read(QTcpSocket *socket)
    {
        // A request may arrive in several reads; the partial bytes wait here for the next one.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        RawHttpRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // "GET /x HTTP/1.1" gives "GET" and "/x"; value() yields an empty array where a part is
        // missing.
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
            if (line.left(colon).compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n": with end at 40 and a length of 5, 49 bytes are
        // needed.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // This ends the life of the reference `buffer`, so the body has to be copied out before.
        m_buffers.remove(socket);
        // Recorded before the handler runs, so a stalled request is counted as well.
        m_requests.append(request);
        const RawHttpResponse response = m_handler(request);
        if (response.stall)
            return;
        if (!response.raw.isEmpty()) {
            socket->write(response.raw);
            // Closes only after the written bytes have gone out.
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        for (const auto &h : response.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += response.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Handler m_handler;
    QList<RawHttpRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
