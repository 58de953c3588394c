// The registration service's answers as the client reads them while it asks
// for a registered boleto: the situation, the print protocol (or the reason
// of a failure) and the document, from a local stand-in of the service that
// answers with the input.
//
// The input is a list of answers separated by a line "@@"; each answer's
// first line is "<status> <content type>", the rest its body.
#include "fuzz/FuzzSupport.h"

#include "receivables/RegistroBoleto.h"

#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LocalHttpServer.h"

#include <deque>
#include <memory>

namespace {

std::deque<kavra::net::Reply> g_respostas;

kavra::net::Reply Resposta(const QByteArray &texto) {
    kavra::net::Reply r;
    const qsizetype fimLinha = texto.indexOf('\n');
    const QByteArray primeira = fimLinha < 0 ? texto : texto.left(fimLinha);
    r.body = fimLinha < 0 ? QByteArray() : texto.mid(fimLinha + 1);
    const QList<QByteArray> partes = primeira.trimmed().split(' ');
    bool ok = false;
    const int status = partes.value(0).toInt(&ok);
    r.status = ok && status >= 200 && status <= 599 ? status : 200;
    // Only what a header can carry.
    QByteArray tipo;
    for (const char c : partes.value(1))
        if (c > 0x20 && c < 0x7f) tipo += c;
    r.contentType = tipo;
    return r;
}

kavra::net::LocalHttpServer &Servidor() {
    static auto *servidor = new kavra::net::LocalHttpServer([](const kavra::net::ReceivedRequest &) {
        if (g_respostas.empty()) return std::optional(kavra::net::Reply{404, "text/plain", "fim"});
        kavra::net::Reply r = g_respostas.front();
        g_respostas.pop_front();
        return std::optional(r);
    });
    return *servidor;
}

kavra::db::Query &Titulos() {
    static kavra::db::Query *q = [] {
        auto *titulos = new kavra::db::Query(&kavra::fuzz::Banco());
        titulos->sql().setText(QStringLiteral(
            "SELECT 'f3a9c1d2-7b44' ID_INTEGRACAO_REGISTRO, 960 SEQUENCIAL_TITULO_RECEBER, '00010250' NUMERO_TITULO_BANCO, "
            "185.04 VALOR, 0 TIPO_IMPRESSAO_REGISTRO FROM DUAL"));
        titulos->open();
        return titulos;
    }();
    return *q;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    kavra::fuzz::Aplicacao();
    Servidor();
    Titulos();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kavra::fuzz::Aplicacao();
    const QByteArray entrada(reinterpret_cast<const char *>(data), qsizetype(size));
    g_respostas.clear();
    qsizetype inicio = 0;
    while (inicio <= entrada.size()) {
        qsizetype fim = entrada.indexOf("\n@@\n", inicio);
        if (fim < 0) fim = entrada.size();
        g_respostas.push_back(Resposta(entrada.mid(inicio, fim - inicio)));
        inicio = fim + 4;
    }

    RegistroBoleto::Configuracao c;
    c.url = c.urlImpressao = Servidor().url();
    c.cnpjSoftwareHouse = QStringLiteral("11222333000181");
    c.tokenSoftwareHouse = QStringLiteral("fuzz-token-d41d8cd9");
    c.cnpjCedente = QStringLiteral("47385216000186");
    c.tempoLimite = 5000;
    c.tentativasPdf = 3;
    c.intervaloPdf = 0;
    kavra::fuzz::Executa([&] {
        RegistroBoleto::Cliente cliente(c);
        // A screen other than the titles' own: the document is fetched, not stored.
        cliente.ConsultaImprimeBoletos(Titulos(), QStringLiteral("FINANCEIRO"), QStringLiteral("FUZZ"), QString());
    });
    kavra::fuzz::Executa([&] {
        RegistroBoleto::Cliente cliente(c);
        cliente.Situacao({QStringLiteral("f3a9c1d2-7b44"), QStringLiteral("a b/c")});
    });
    Servidor().clearRequests();
    return 0;
}
