#pragma once

// A small HTTP server for tests: records each request's raw bytes and answers with a
// canned reply, or stalls (answers nothing and keeps the connection open).
#include <QHostAddress>
#include <QList>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <type_traits>

// Server is QTcpServer, or QSslServer for https (give it its certificate before the first
// connection).
template<typename Server>
class BasicRawHttpServer : public Server
{
public:
    explicit BasicRawHttpServer(QObject *parent = nullptr) : Server(parent)
    {
        this->listen(QHostAddress::LocalHost, 0);
        // Emitted once a connection is ready: for https after its handshake.
        QObject::connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = this->nextPendingConnection()) {
                auto *buffer = new QByteArray;
                QObject::connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
                const auto serve = [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray &line : buffer->left(end).split('\n')) {
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    }
                    if (buffer->size() < end + 4 + length)
                        return;
                    requests.append(buffer->left(end + 4 + length));
                    buffer->remove(0, end + 4 + length);
                    if (stall)
                        return;
                    socket->write(replies.isEmpty() ? reply : replies.takeFirst());
                    socket->disconnectFromHost();
                };
                QObject::connect(socket, &QTcpSocket::readyRead, this, serve);
                // Bytes that came with the end of a TLS handshake are there already.
                if (socket->bytesAvailable() > 0)
                    serve();
            }
        });
    }

    QString base_url() const
    {
        const QLatin1String scheme(std::is_base_of_v<QSslServer, Server> ? "https" : "http");
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(this->serverPort());
    }

    static QByteArray answer(int status, const QByteArray &reason, const QByteArray &headers, const QByteArray &body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headers
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    QByteArray reply = answer(200, "OK", "Content-Type: application/json\r\n", "{}");
    // Answers for the next requests, in order; `reply` once they are used up.
    QList<QByteArray> replies;
    bool stall = false;
    QList<QByteArray> requests;
};

using RawHttpServer = BasicRawHttpServer<QTcpServer>;
using RawHttpsServer = BasicRawHttpServer<QSslServer>;
