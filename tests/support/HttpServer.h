// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a given status and body,
// at once, after a delay, or never quite (headers and part of the body, then silence). Unknown
// paths get a 404 error page. It counts the requests per path and keeps the last request's headers.
#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class HttpServer : public QObject
{
public:
    struct Response {
        QByteArray body;
        int status = 200;
        // Without a length the body ends when the connection closes.
        bool announceLength = true;
        int delayMs = 0;
        // Sends the headers and half of the body, then nothing more.
        bool stall = false;
    };

    HttpServer()
    {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen on 127.0.0.1");
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    void serve(const QString& path, const Response& response) { responses_.insert(path, response); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int requests(const QString& path) const { return requests_.value(path); }
    QByteArray lastRequestHeaders() const { return lastHeaders_; }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        lastHeaders_ = buffer.left(end);
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffers_.remove(socket);
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        ++requests_[path];
        const Response response =
            responses_.value(path, Response{"<html><body><h1>404 Not Found</h1></body></html>", 404});
        QTimer::singleShot(response.delayMs, socket, [socket, response] { answer(socket, response); });
    }

    static void answer(QTcpSocket* socket, const Response& response)
    {
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\nContent-Type: application/xml\r\n";
        if (response.announceLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (response.stall) {
            socket->write(response.body.left(response.body.size() / 2));
            return;
        }
        socket->write(response.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, Response> responses_;
    QHash<QString, int> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QByteArray lastHeaders_;
};
