#include "platform/core/Cp1252.h"
#include "platform/net/HttpClient.h"
#include "platform/net/JsonBody.h"
#include "platform/net/LocalHttpServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kavra::net;

namespace {

QCoreApplication *app() {
    static int argc = 1;
    static char name[] = "net_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

class Net : public ::testing::Test {
protected:
    void SetUp() override { app(); }
};

// Method, target, headers in order and body reach the server; status, headers
// and body come back whatever the status, and a redirect is not followed.
TEST_F(Net, SendsAndReadsEveryStatus) {
    for (int status : {200, 202, 302, 400, 403, 500}) {
        SCOPED_TRACE(status);
        LocalHttpServer server([&](const ReceivedRequest &) {
            return Reply{status, "text/plain", "resposta " + QByteArray::number(status)};
        });
        HttpClient client;
        client.setHeader("cnpj-sh", "11222333000181");
        client.setHeader("token-sh", "segredo", true);
        const Response r = client.post(server.url() + u"/api/x?a=1,2"_qs, "{\"v\":1}", "application/json");
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, "resposta " + QByteArray::number(status));
        EXPECT_EQ(r.contentType(), u"text/plain"_qs);
        ASSERT_EQ(server.requests().size(), 1);
        const ReceivedRequest &got = server.requests()[0];
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.path(), u"/api/x"_qs);
        EXPECT_EQ(got.query(), u"a=1,2"_qs);
        EXPECT_EQ(got.body, "{\"v\":1}");
        EXPECT_EQ(got.header("content-type"), "application/json");
        EXPECT_EQ(got.header("token-sh"), "segredo");
        int sh = -1, token = -1;
        for (int i = 0; i < got.headers.size(); ++i) {
            if (got.headers[i].first == "cnpj-sh") sh = i;
            if (got.headers[i].first == "token-sh") token = i;
        }
        EXPECT_TRUE(sh >= 0 && sh < token);
    }
}

// A server that never answers ends in a time-out, and one that is not there
// in a connection failure; neither text shows the secret header.
TEST_F(Net, TimeoutAndRefusalKeepSecrets) {
    LocalHttpServer mudo([](const ReceivedRequest &) { return std::optional<Reply>(); });
    HttpClient client;
    client.setHeader("token-sh", "0123456789abcdef0123456789abcdef", true);
    client.setTimeout(150);
    try {
        client.get(mudo.url() + u"/0123456789abcdef0123456789abcdef"_qs);
        FAIL() << "no time-out";
    } catch (const NetworkError &e) {
        EXPECT_TRUE(e.timedOut());
        EXPECT_FALSE(e.message().contains(u"0123456789abcdef"_qs)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"não respondeu"_qs)) << e.message().toStdString();
    }
    QString fechado;
    {
        LocalHttpServer s([](const ReceivedRequest &) { return Reply{}; });
        fechado = s.url();
    }
    try {
        client.get(fechado + u"/x"_qs);
        FAIL() << "no failure";
    } catch (const NetworkError &e) {
        EXPECT_FALSE(e.timedOut());
        EXPECT_FALSE(e.message().contains(u"0123456789abcdef"_qs));
    }
    EXPECT_THROW(client.get(u"file:///etc/passwd"_qs), NetworkError);
}

// A secret echoed back in another case or encoding is masked all the same.
TEST_F(Net, SecretsMaskedInEveryForm) {
    const QByteArray token = "Tok3n/Segr+do ab";
    HttpClient client;
    client.setHeader("token-sh", token, true);
    client.setHeader("cnpj-sh", "11222333000181");
    const struct {
        const char *nome;
        QString eco;
    } casos[] = {
        {"as sent", u"token Tok3n/Segr+do ab recusado"_qs},
        {"upper case", u"token TOK3N/SEGR+DO AB recusado"_qs},
        {"lower case", u"token tok3n/segr+do ab recusado"_qs},
        {"percent-encoded", u"url?t=Tok3n%2FSegr%2Bdo%20ab&x=1"_qs},
        {"percent-encoded, lower-case hex", u"url?t=tok3n%2fsegr%2bdo%20ab&x=1"_qs},
        {"form-encoded", u"t=Tok3n%2FSegr%2Bdo+ab"_qs},
        {"base64", u"Basic "_qs + QString::fromLatin1(token.toBase64())},
        {"base64url", u"jwt."_qs + QString::fromLatin1(token.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString limpo = client.redact(c.eco);
        EXPECT_TRUE(limpo.contains(u"***"_qs)) << limpo.toStdString();
        EXPECT_FALSE(limpo.contains(u"segr"_qs, Qt::CaseInsensitive)) << limpo.toStdString();
        EXPECT_FALSE(limpo.contains(QString::fromLatin1(token.toBase64().left(12)))) << limpo.toStdString();
    }
    EXPECT_EQ(client.redact(u"CNPJ 11222333000181"_qs), u"CNPJ 11222333000181"_qs) << "only secrets are masked";
}

// A request needs a positive time limit; an answer past the size limit is
// refused, one within it read whole.
TEST_F(Net, LimitsOfTimeAndSize) {
    LocalHttpServer server([](const ReceivedRequest &r) {
        return Reply{200, "application/octet-stream", QByteArray(r.path() == u"/grande" ? 300 * 1024 : 1000, 'x')};
    });
    HttpClient client;
    for (int limite : {0, -1}) {
        client.setTimeout(limite);
        EXPECT_THROW(client.get(server.url() + u"/pequeno"_qs), NetworkError) << limite;
    }
    EXPECT_TRUE(server.requests().isEmpty());
    client.setTimeout(5000);
    client.setMaxResponseSize(64 * 1024);
    EXPECT_EQ(client.get(server.url() + u"/pequeno"_qs).body.size(), 1000);
    try {
        client.get(server.url() + u"/grande"_qs);
        FAIL() << "an answer past the limit was taken";
    } catch (const NetworkError &e) {
        EXPECT_TRUE(e.message().contains(u"passou do limite de 65536 bytes"_qs)) << e.message().toStdString();
    }
}

// Control and invisible format characters of an outside text never reach
// the screen or the console.
TEST_F(Net, DisplayTextNeutralisesControls) {
    const QString recebido = u"Falha"_qs + QChar(0) + u"no\x1b[31m registro\r\n\tda"_qs + QChar(0x202E) + u"conta"_qs
                             + QChar(0x85) + QChar(0x7F) + u"ação"_qs;
    EXPECT_EQ(displayText(recebido), u"Falha no [31m registro daconta ação"_qs);
}

// The body's text follows the charset named, or guesses UTF-8 then
// Windows-1252; JSON escapes are decoded by the parser, beyond Latin-1 too.
TEST_F(Net, BodyTextAndJson) {
    struct Caso {
        const char *nome;
        QByteArray tipo, corpo;
        QString texto;
    } casos[] = {
        {"utf-8 named", "application/json; charset=utf-8", "[\"a\xc3\xa7\xc3\xa3o\"]", u"[\"ação\"]"_qs},
        {"cp1252 named", "application/json; charset=windows-1252", "[\"a\xe7\xe3o \x80\"]", u"[\"ação €\"]"_qs},
        {"no charset, utf-8", "application/json", "[\"\xc3\x81\"]", u"[\"Á\"]"_qs},
        {"no charset, cp1252", "application/json", "[\"\xc1\"]", u"[\"Á\"]"_qs},
    };
    for (const Caso &c : casos) {
        Response r;
        r.headers << Header{"Content-Type", c.tipo};
        r.body = c.corpo;
        EXPECT_EQ(r.text(), c.texto) << c.nome;
        ASSERT_TRUE(r.json()) << c.nome;
    }
    Response escapes;
    escapes.body = R"({"m":"\u00e7\u20ac\ud83d\ude00"})";
    EXPECT_EQ(escapes.json()->object()[u"m"_qs].toString(), u"ç€😀"_qs);
    Response html;
    html.body = "<html><body>Erro interno</body></html>";
    EXPECT_FALSE(html.json());
}

// Members in the order added; Windows-1252 bytes where the code page has the
// character, an escape where it has not; the text reads back the same.
TEST_F(Net, OrderedJsonInTheSingleByteCodePage) {
    OrderedJsonObject o;
    o.insert(u"z"_qs, u"Árvore ç €"_qs);
    o.insert(u"a"_qs, u"ő😀 \"/"_qs);
    o.insert(u"n"_qs, QJsonArray{1, u"x"_qs});
    o.insert(u"z"_qs, u"Árvore ç €"_qs);
    EXPECT_EQ(o.toJson(), u"{\"z\":\"Árvore ç €\",\"a\":\"ő😀 \\\"/\",\"n\":[1,\"x\"]}"_qs);
    const QByteArray bytes = jsonCp1252(o.toJson());
    EXPECT_EQ(bytes, QByteArray("{\"z\":\"\xc1rvore \xe7 \x80\",\"a\":\"\\u0151\\ud83d\\ude00 \\\"/\",\"n\":[1,\"x\"]}"));
    const QJsonDocument back = QJsonDocument::fromJson(kavra::cp1252::decode(bytes).toUtf8());
    EXPECT_EQ(back.object()[u"a"_qs].toString(), u"ő😀 \"/"_qs);
    EXPECT_EQ(back.object()[u"z"_qs].toString(), u"Árvore ç €"_qs);
}

// Tries until a result comes, telling each try; gives up after the last.
TEST_F(Net, PollIsBounded) {
    QList<int> ouvidos;
    int chamadas = 0;
    const auto terceira = poll<int>(5, 1, [&]() -> std::optional<int> {
        return ++chamadas == 3 ? std::optional<int>(42) : std::nullopt;
    }, [&](int tentativa, int de) { ouvidos << tentativa * 10 + de; });
    EXPECT_EQ(terceira, 42);
    EXPECT_EQ(ouvidos, (QList<int>{15, 25, 35}));
    chamadas = 0;
    EXPECT_FALSE(poll<int>(4, 0, [&]() -> std::optional<int> { ++chamadas; return std::nullopt; }));
    EXPECT_EQ(chamadas, 4);
}

} // namespace
