/*
 * Answers HTTP requests on the loopback address through a handler and keeps a record of them. Each
 * connection has its own buffer in Private: arriving bytes are added to it, parse() takes out
 * complete requests, and each is recorded and then given to the handler. A reply is written and
 * the connection closed, while an empty result leaves it open. It all runs from Qt signals, so the
 * owning thread's event loop must be running for anything to be answered.
 */
#include "platform/net/LocalHttpServer.h"

#include "platform/core/Exception.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace kavra::net {

QByteArray ReceivedRequest::header(const QByteArray &name) const {
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString ReceivedRequest::path() const { return target.section(u'?', 0, 0); }

QString ReceivedRequest::query() const {
    // Only the first question mark divides: "/a?b=1?c" has the path "/a" and the query "b=1?c".
    const qsizetype at = target.indexOf(u'?');
    return at < 0 ? QString() : target.mid(at + 1);
}

namespace {

const char *reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The request at the start of the buffer once all of it has arrived.
std::optional<ReceivedRequest> parse(QByteArray &buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // The headers have not all arrived; the buffer is left as it is for the next call.
    if (end < 0) return std::nullopt;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    ReceivedRequest r;
    // value() gives an empty item where the line has too few parts, so a malformed first line
    // leaves the method or target empty.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = QString::fromLatin1(first.value(1));
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Trimming removes the carriage return that splitting at the line feed leaves behind.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines with no colon or with nothing before it.
        if (colon <= 0) continue;
        r.headers << Header{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
        if (r.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = r.headers.last().second.toLongLong();
    }
    // The 4 is the blank-line separator: with headers ending at 60 and a length of 10, 74 bytes
    // must be there. Without a Content-Length the body is empty.
    if (buffer.size() < end + 4 + length) return std::nullopt;
    r.body = buffer.mid(end + 4, length);
    // Removes just this request, so bytes of a following one stay for the caller's next round.
    buffer.remove(0, end + 4 + length);
    return r;
}

} // namespace

struct LocalHttpServer::Private {
    Handler handler;
    QTcpServer server;
    QList<ReceivedRequest> requests;
    QHash<QTcpSocket *, QByteArray> buffers;
};

LocalHttpServer::LocalHttpServer(Handler handler) : d(std::make_unique<Private>()) {
    d->handler = std::move(handler);
    // Port 0 lets the system pick a free one, which url() reports.
    if (!d->server.listen(QHostAddress::LocalHost, 0))
        throw kavra::Exception(QStringLiteral("Não foi possível abrir o servidor local: %1").arg(d->server.errorString()));
    QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = d->server.nextPendingConnection()) {
            d->buffers.insert(socket, {});
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray &buffer = d->buffers[socket];
                buffer += socket->readAll();
                while (auto request = parse(buffer)) {
                    // Recorded before the handler runs, so requests() already includes the one
                    // being answered. The list grows until clearRequests().
                    d->requests << *request;
                    const std::optional<Reply> reply = d->handler(*request);
                    if (!reply) continue;   // held open, never answered
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply->status) + ' ' + reason(reply->status)
                                     + "\r\nContent-Type: " + reply->contentType
                                     + "\r\nContent-Length: " + QByteArray::number(reply->body.size())
                                     + "\r\nConnection: close\r\n\r\n" + reply->body;
                    socket->write(out);
                    // Closes only after the bytes just written have been sent.
                    socket->disconnectFromHost();
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                d->buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() {
    // keys() returns a copy of the socket list.
    for (QTcpSocket *socket : d->buffers.keys()) {
        // Disconnected first, because abort() would otherwise emit disconnected and run the
        // handler that changes the buffers and schedules a second deletion.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        delete socket;
    }
}

QString LocalHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(d->server.serverPort());
}

const QList<ReceivedRequest> &LocalHttpServer::requests() const { return d->requests; }

void LocalHttpServer::clearRequests() { d->requests.clear(); }

} // namespace kavra::net
