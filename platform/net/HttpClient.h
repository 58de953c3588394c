#pragma once
#include "platform/core/Exception.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace kavra::net {

using Header = QPair<QByteArray, QByteArray>;

// One answer of a server, whatever its status.
struct Response {
    int status = 0;
    QList<Header> headers;
    QByteArray body;

    bool ok() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const;   // case-insensitive; empty when absent
    QString contentType() const;                       // media type only, lower case
    // The body as text: the charset the server names; without one, UTF-8 when
    // the bytes are valid UTF-8, else Windows-1252.
    QString text() const;
    // The body parsed as JSON (escapes decoded by the parser); nothing when it
    // is not JSON.
    std::optional<QJsonDocument> json() const;
};

// The request could not be completed: no connection, no answer in time.
// The text never carries the values of secret headers.
class NetworkError : public kavra::Exception {
public:
    explicit NetworkError(const QString &message, bool timedOut = false)
        : kavra::Exception(message), m_timedOut(timedOut) {}
    bool timedOut() const { return m_timedOut; }

private:
    bool m_timedOut;
};

// Synchronous requests for code that runs on the user-interface thread: while
// one waits, the thread's event loop keeps running (windows repaint, timers
// and local servers answer), and nothing sleeps.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // How long one request may take, from sending to the last byte (ms);
    // a request under a limit that is not positive is refused.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }
    // The most bytes an answer may carry; a longer one is cut off and
    // refused (NetworkError) without being kept.
    void setMaxResponseSize(qint64 bytes) { m_maxResponse = bytes; }
    qint64 maxResponseSize() const { return m_maxResponse; }
    // Headers sent with every request, in the order set. A secret header's
    // value is blanked out of every error text.
    void setHeader(const QByteArray &name, const QByteArray &value, bool secret = false);
    QList<Header> headers() const { return m_headers; }

    Response get(const QString &url);
    Response post(const QString &url, const QByteArray &body, const QByteArray &contentType);
    Response send(const QByteArray &method, const QString &url, const QByteArray &body = {},
                  const QByteArray &contentType = {});

    // The text with every secret value replaced by "***", in any case and
    // as it reads percent-encoded, form-encoded or in base64.
    QString redact(QString text) const;

private:
    struct Private;
    Private *d;
    int m_timeout = 30000;
    qint64 m_maxResponse = 16 * 1024 * 1024;
    QList<Header> m_headers;
    QList<QByteArray> m_secrets;
};

// Waiting for something a server prepares: up to `attempts` tries, `interval`
// ms apart, the event loop running in between; `progress` hears each try
// (1-based) before it is made. Returns the first result, or nothing when every
// try came back empty.
template <typename T>
std::optional<T> poll(int attempts, int interval, const std::function<std::optional<T>()> &attempt,
                      const std::function<void(int, int)> &progress = {});

// Runs the event loop for `milliseconds` (0: only what is already pending).
void waitProcessingEvents(int milliseconds);

// Text that came from outside, safe to show or log: control characters (NUL,
// escape sequences, carriage returns, ...) become blanks and invisible format
// characters (direction overrides) go; runs of blanks shrink to one.
QString displayText(const QString &text);

template <typename T>
std::optional<T> poll(int attempts, int interval, const std::function<std::optional<T>()> &attempt,
                      const std::function<void(int, int)> &progress) {
    for (int i = 1; i <= attempts; ++i) {
        if (i > 1) waitProcessingEvents(interval);
        if (progress) progress(i, attempts);
        if (auto r = attempt()) return r;
    }
    return std::nullopt;
}

} // namespace kavra::net
