#pragma once

// A small HTTP server for tests: records each request's raw bytes and answers with a
// canned reply, or stalls (answers nothing and keeps the connection open).
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class RawHttpServer : public QTcpServer
{
public:
    explicit RawHttpServer(QObject *parent = nullptr) : QTcpServer(parent)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                auto *buffer = new QByteArray;
                connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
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
                });
            }
        });
    }

    QString base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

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
