#include "platform/net/HttpClient.h"

#include "platform/core/Cp1252.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace kavra::net {

QByteArray Response::header(const QByteArray &name) const {
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString Response::contentType() const {
    const QByteArray value = header("Content-Type");
    return QString::fromLatin1(value.split(';').first()).trimmed().toLower();
}

QString Response::text() const {
    const QByteArray type = header("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        charset = charset.split(';').first().trimmed();
        charset.replace('"', "");
        if (charset == "windows-1252" || charset == "cp1252" || charset == "iso-8859-1" || charset == "latin1")
            return cp1252::decode(body);
        if (QStringDecoder decoder(charset.constData()); decoder.isValid()) return decoder.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    return utf8.hasError() ? cp1252::decode(body) : text;
}

std::optional<QJsonDocument> Response::json() const {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

struct HttpClient::Private {
    QNetworkAccessManager manager;
};

HttpClient::HttpClient() : d(new Private) {
    // A service is reached directly; a proxy of the environment would see
    // the credentials in the headers.
    d->manager.setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient() { delete d; }

void HttpClient::setHeader(const QByteArray &name, const QByteArray &value, bool secret) {
    for (Header &h : m_headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            if (secret && !value.isEmpty()) m_secrets << value;
            return;
        }
    m_headers << Header{name, value};
    if (secret && !value.isEmpty()) m_secrets << value;
}

QString HttpClient::redact(QString text) const {
    for (const QByteArray &secret : m_secrets) text.replace(QString::fromLatin1(secret), QStringLiteral("***"));
    return text;
}

Response HttpClient::get(const QString &url) { return send("GET", url); }

Response HttpClient::post(const QString &url, const QByteArray &body, const QByteArray &contentType) {
    return send("POST", url, body, contentType);
}

Response HttpClient::send(const QByteArray &method, const QString &url, const QByteArray &body,
                          const QByteArray &contentType) {
    const QUrl target(url);
    if (!target.isValid() || (target.scheme() != u"http" && target.scheme() != u"https"))
        throw NetworkError(QStringLiteral("Endereço inválido: %1").arg(redact(url)));
    QNetworkRequest request(target);
    // A redirect would carry the headers to another host: refuse to follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const Header &h : m_headers) request.setRawHeader(h.first, h.second);
    if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);

    QNetworkReply *reply = d->manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeout);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    Response response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        reply->deleteLater();
        throw NetworkError(QStringLiteral("O servidor %1 não respondeu em %2 segundos.")
                               .arg(redact(target.host()))
                               .arg(m_timeout / 1000.0, 0, 'g', 3),
                           true);
    }
    if (!status.isValid()) {
        const QString why = reply->errorString();
        reply->deleteLater();
        throw NetworkError(QStringLiteral("Falha de comunicação com %1: %2").arg(redact(target.host()), redact(why)));
    }
    response.status = status.toInt();
    for (const auto &pair : reply->rawHeaderPairs()) response.headers << Header{pair.first, pair.second};
    response.body = reply->readAll();
    reply->deleteLater();
    return response;
}

void waitProcessingEvents(int milliseconds) {
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kavra::net
