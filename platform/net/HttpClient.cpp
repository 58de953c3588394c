/*
 * Makes blocking HTTP requests on top of Qt's asynchronous network classes. A request goes out
 * with the client's stored headers, and a local event loop runs until the reply finishes or is
 * aborted for passing the time or size limit. What arrives becomes a Response, whose methods
 * decode the body on demand; otherwise a NetworkError is thrown, its text passed through redact().
 * The secrets that redact() blanks are collected by setHeader(), so they must be set before the
 * request whose errors could show them.
 */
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

#include <algorithm>

namespace kavra::net {

QByteArray Response::header(const QByteArray &name) const {
    // When a name occurs more than once, the first one wins.
    for (const Header &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString Response::contentType() const {
    const QByteArray value = header("Content-Type");
    // "Text/HTML; charset=utf-8" gives "text/html". Splitting an empty value still yields one
    // empty item, so first() is valid without the header.
    return QString::fromLatin1(value.split(';').first()).trimmed().toLower();
}

QString Response::text() const {
    const QByteArray type = header("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        charset = charset.split(';').first().trimmed();
        charset.replace('"', "");
        // ISO-8859-1 is read as Windows-1252 too: they differ only in bytes 0x80 to 0x9F, which
        // are control codes in the former and mostly printable characters in the latter.
        if (charset == "windows-1252" || charset == "cp1252" || charset == "iso-8859-1" || charset == "latin1")
            return cp1252::decode(body);
        // A charset name Qt does not know falls through to the UTF-8 attempt below.
        if (QStringDecoder decoder(charset.constData()); decoder.isValid()) return decoder.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    // In "ol\xE9!" the byte 0xE9 is not followed by a continuation byte, so UTF-8 reports an error
    // and the body is read again as Windows-1252, giving "olé!".
    return utf8.hasError() ? cp1252::decode(body) : text;
}

std::optional<QJsonDocument> Response::json() const {
    QJsonParseError error;
    // fromJson takes UTF-8, so the body goes through text() first, whatever its charset.
    const QJsonDocument doc = QJsonDocument::fromJson(text().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

struct HttpClient::Private {
    // Used by all requests of this client, so cookies a server sets are sent back to it on later
    // ones.
    QNetworkAccessManager manager;
};

HttpClient::HttpClient() : d(new Private) {
    // A service is reached directly; a proxy of the environment would see
    // the credentials in the headers.
    d->manager.setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient() { delete d; }

// A name already set, in any case, keeps its place in the list and gets the new value. The earlier
// value of a secret header stays in m_secrets, so it is still blanked after a change.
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

namespace {

struct SecretForm {
    QString text;
    Qt::CaseSensitivity cs;
};

// The forms a secret takes when a server or a library echoes it back. The
// textual ones match in any case; base64 tells case apart.
QList<SecretForm> secretForms(const QByteArray &secret) {
    // The secret "a b/c" gives "a%20b%2Fc" here and "a+b%2Fc" in the form below.
    const QByteArray percent = QUrl::toPercentEncoding(QString::fromLatin1(secret));
    QByteArray form = percent;
    form.replace("%20", "+");
    QList<SecretForm> out;
    const auto add = [&out](const QByteArray &f, Qt::CaseSensitivity cs) {
        if (!f.isEmpty()) out << SecretForm{QString::fromLatin1(f), cs};
    };
    for (const QByteArray &f : {secret, percent, form}) add(f, Qt::CaseInsensitive);
    // The padding is left off so that an echo is found with or without its "=" signs.
    for (const auto options : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding})
        add(secret.toBase64(options | QByteArray::OmitTrailingEquals), Qt::CaseSensitive);
    // The longest first, so a shorter form never leaves part of a longer one.
    std::stable_sort(out.begin(), out.end(), [](const SecretForm &a, const SecretForm &b) { return a.text.size() > b.text.size(); });
    return out;
}

} // namespace

QString HttpClient::redact(QString text) const {
    for (const QByteArray &secret : m_secrets)
        for (const SecretForm &form : secretForms(secret)) text.replace(form.text, QStringLiteral("***"), form.cs);
    return text;
}

Response HttpClient::get(const QString &url) { return send("GET", url); }

Response HttpClient::post(const QString &url, const QByteArray &body, const QByteArray &contentType) {
    return send("POST", url, body, contentType);
}

// Any HTTP status, 404 or 500 included, comes back as a Response; callers check ok(). Other code
// of the program can run from the event loop before this returns.
Response HttpClient::send(const QByteArray &method, const QString &url, const QByteArray &body,
                          const QByteArray &contentType) {
    const QUrl target(url);
    if (!target.isValid() || (target.scheme() != u"http" && target.scheme() != u"https"))
        throw NetworkError(QStringLiteral("Endereço inválido: %1").arg(redact(url)));
    // Without a limit a silent server would hold the screen for good.
    if (m_timeout <= 0) throw NetworkError(QStringLiteral("O tempo limite da requisição deve ser positivo (%1 ms).").arg(m_timeout));
    QNetworkRequest request(target);
    // A redirect would carry the headers to another host: refuse to follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const Header &h : m_headers) request.setRawHeader(h.first, h.second);
    // Set after the stored headers, so the argument replaces a Content-Type among them.
    if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);

    QNetworkReply *reply = d->manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // The loop is the context object of these connections, so they end with it and cannot reach
    // this call's local variables while the reply awaits deletion.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // An answer past the limit is dropped as it arrives, not kept whole first.
    bool tooLarge = false;
    const auto checkSize = [&](qint64 received) {
        // Without a Content-Length this is 0 and only the bytes received count. An answer exactly
        // at the limit passes; one byte more aborts it.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (received > m_maxResponse || announced > m_maxResponse) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) { checkSize(received); });
    timer.start(m_timeout);
    // A reply that has already finished emits no second signal to end the loop. Leaving out user
    // input keeps clicks and keys from starting other actions during the wait.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    Response response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An aborted reply can already hold a valid status, so both flags are tested before it.
    if (tooLarge) {
        reply->deleteLater();
        throw NetworkError(QStringLiteral("A resposta do servidor %1 passou do limite de %2 bytes e foi recusada.")
                               .arg(redact(target.host()))
                               .arg(m_maxResponse));
    }
    if (timedOut) {
        reply->deleteLater();
        // Shown with three significant digits: 1500 ms reads as 1.5.
        throw NetworkError(QStringLiteral("O servidor %1 não respondeu em %2 segundos.")
                               .arg(redact(target.host()))
                               .arg(m_timeout / 1000.0, 0, 'g', 3),
                           true);
    }
    // No status means no HTTP answer came, as with a refused connection.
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

QString displayText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category kind = c.category();
        // A blank, not nothing, so that "a\r\nb" reads "a b" instead of "ab".
        if (kind == QChar::Other_Control) out += u' ';
        else if (kind != QChar::Other_Format) out += c;
    }
    return out.simplified();
}

void waitProcessingEvents(int milliseconds) {
    // Unlike the loop below, this single pass delivers user input as well.
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kavra::net
