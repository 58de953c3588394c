#pragma once
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavra::net {

// A request as a local server received it.
struct ReceivedRequest {
    QByteArray method;
    QString target;            // path and query, as sent
    QList<Header> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;   // case-insensitive; empty when absent
    QString path() const;
    QString query() const;
};

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
};

// A small HTTP/1.1 server on 127.0.0.1 at a free port, answering on the
// thread that made it (through its event loop) and recording every request.
// It stands in for outside services in tests and demonstrations.
class LocalHttpServer {
public:
    // The handler's answer; nothing keeps the connection open unanswered
    // (a server that has stopped responding).
    using Handler = std::function<std::optional<Reply>(const ReceivedRequest &)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    QString url() const;   // "http://127.0.0.1:<port>"
    const QList<ReceivedRequest> &requests() const;
    void clearRequests();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kavra::net
