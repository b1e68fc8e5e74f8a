#pragma once
// A small HTTP server on 127.0.0.1, started by a test, so the browser's navigation, progress,
// status and title events come from real loads without a network. Each path answers with a
// fixed page; a page marked Hang sends its head and part of its body and then never finishes.

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class TLocalHttpServer : public QObject
{
public:
    struct TPage
    {
        QByteArray Body;
        bool Hang = false;
    };

    TLocalHttpServer()
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            }
        });
    }

    bool Start() { return FServer.listen(QHostAddress::LocalHost, 0); }
    void Add(const QString &Path, const QByteArray &Body, bool Hang = false)
    {
        FPages.insert(Path, {Body, Hang});
    }
    // A page with a title, a paragraph and links to the given paths.
    void AddPage(const QString &Path, const QString &Title, const QStringList &Links = {})
    {
        QString body
            = "<!DOCTYPE html><html><head><title>" + Title + "</title></head><body><h1>" + Title + "</h1>";
        for (const QString &link : Links)
            body += "<a style='display:block;height:60px' href='" + link + "'>" + link + "</a>";
        Add(Path, (body + "</body></html>").toUtf8());
    }
    QString Url(const QString &Path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(Path);
    }
    // Paths asked for, in order.
    QStringList Requests;

private:
    void Answer(QTcpSocket *Socket)
    {
        QByteArray &buffer = FBuffers[Socket];
        buffer += Socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffer.remove(0, end + 4);
        const QString path
            = requestLine.size() > 1 ? QUrl(QString::fromLatin1(requestLine[1])).path() : QString();
        Requests.append(path);
        const auto page = FPages.constFind(path);
        if (page == FPages.constEnd()) {
            const QByteArray body
                = "<html><head><title>Not found</title></head><body>Not found</body></html>";
            Socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            Socket->disconnectFromHost();
            return;
        }
        if (page->Hang) {
            // Promises far more than it sends, and keeps the connection open.
            Socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000000\r\n\r\n" + page->Body);
            return;
        }
        Socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: "
                      "close\r\nContent-Length: "
            + QByteArray::number(page->Body.size()) + "\r\n\r\n" + page->Body);
        Socket->disconnectFromHost();
    }

    QTcpServer FServer;
    QHash<QString, TPage> FPages;
    QHash<QTcpSocket *, QByteArray> FBuffers;
};
