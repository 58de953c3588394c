/*
 * Exercises boleto registration from the title row to the stored PDF: field conversion, message
 * text, HTTP requests, settings and the dialog. Most tests run the client or the dialog against
 * Falso, a local service that answers as a test defines and records its requests, so one run can
 * be checked by its requests, its database rows and its messages to the user. RegistroBoletoTest
 * supplies the bank, account and client rows, and DialogoRegistroTest adds a settings file named
 * by an environment variable. Registration comes before printing, because it writes the service's
 * id to the title and printing asks for the boleto by that id.
 */
#include "ReceivablesFixture.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Format.h"
#include "platform/desktop/Desktop.h"
#include "platform/db/Query.h"
#include "receivables/RegistroBoleto.h"
#include "receivables/RegistroBoletoMapa.h"
#include "receivables/RegistroBoletoMensagem.h"
#include "receivables/RegistroBoletoServicoFalso.h"
#include "receivables/U_EdocImpressaoBoleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>

using namespace kavra;
using Falso = RegistroBoletoServicoFalso;

namespace {

// A "PM" account at bank 341 with a message template, a client with a
// billing address, and open titles on that account.
class RegistroBoletoTest : public ReceivablesTest {
protected:
    // The base SetUp() opens the connection that exec() uses, so it has to run first.
    void SetUp() override {
        ReceivablesTest::SetUp();
        // The last row links title key 901 to invoice 4455 and order 9911, although no title is
        // inserted here. A test that needs those numbers in its message must therefore create its
        // title as 901; other keys have no invoice or order.
        exec(uR"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, LOCAL_PAGAMENTO, OBSERVACAO_BOLETO) VALUES (341, 'Itaú', 'Pagável em qualquer banco até o vencimento',
  'Referente à NF <numero nota>, pedido <numero pedido>.<valor abatimento>Multa de R$ <valor_multa> após o vencimento. <dias protesto>');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, NUMERO_CONTA, DIGITO_CONTA, TIPO_REMESSA, TIPO_IMPRESSAO_REGISTRO)
  VALUES (10, 1, 341, 'Cobrança registrada', '12345', '6', 'PM', 1);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF,
  ENDERECO_COBRANCA, NUMERO_COBRANCA, BAIRRO_COBRANCA, CEP_COBRANCA, CIDADE_COBRANCA, UF_COBRANCA)
  VALUES (500, 'Açougue Ávila & Filhos Ltda', 'J', '12.345.678/0001-95', 'Rua A', '1', 'Centro', '79002-000', 'Campo Grande', 'MS',
  'Av. Afonso Pena', '1234 € s2', 'Amambaí', '79005-001', 'Campo Grande', 'MS');
UPDATE KAVRA_FIS.EMPRESA SET EMAIL_FINANCEIRO = 'financeiro@frigorifico.com.br', CEP = '79100-000', CIDADE = 'Campo Grande', UF = 'MS' WHERE CODIGO_EMPRESA = 1;
INSERT INTO KAVRA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (5002704, 'Campo Grande', 'MS');
INSERT INTO KAVRA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79005-001', 5002704);
INSERT INTO KAVRA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79100-000', 5002704);
INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (70, 1, 4455);
INSERT INTO KAVRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (80, 9911, 1);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO)
  VALUES (1, 901, 70, 80);
)"_qs);
    }
    // An open title on the account, with fixed dates and values.
    void tituloConta(int chave, const QString &nossoNumero, const QString &extra = {}) {
        // titulo() first inserts with dates relative to today, then this SET list overwrites them
        // with fixed ones, so request bodies do not change from day to day. `nossoNumero` is
        // filled in before `extra` is appended, and `extra` must be plain assignments such as
        // "ID_INTEGRACAO_REGISTRO = 'rb-a'", without a leading comma.
        titulo(chave, 30, {},
               u"SEQUENCIAL_CONTA_CORRENTE = 10, CODIGO_BANCO = 341, CODIGO_CLIENTE = 500, CODIGO_REPRESENTANTE = 77, NUMERO_TITULO_BANCO = '%1', "
               u"NUMERO_TITULO = 'NF4455-1', VALOR = 1234.5, MULTA = 2, DESCONTO = 10, "
               u"DATA_EMISSAO = TO_DATE('01/12/2026', 'DD/MM/YYYY'), DATA_VENCIMENTO = TO_DATE('31/12/2026', 'DD/MM/YYYY'), "
               u"ID_ESPECIE_COBRANCA = 1"_qs.arg(nossoNumero)
                   + (extra.isEmpty() ? QString() : u", "_qs + extra));
    }
    // The service's id on the title; a null value means the title is not registered.
    QVariant id(int chave) {
        return scalar(u"SELECT ID_INTEGRACAO_REGISTRO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1"_qs.arg(chave));
    }
    int boletos(int chave) {
        return scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = %1"_qs.arg(chave)).toInt();
    }
    // Lists requests as "METHOD path" in the order received. A download at .../impressao/lote/abc
    // becomes "GET .../impressao/lote/", while the registration path ends in "/lote" without a
    // slash after it and so stays whole.
    static QStringList caminhos(const Falso &falso) {
        QStringList out;
        // A download's path ends with the protocol the service made up.
        for (const auto &r : falso.requisicoes())
            out << QString::fromLatin1(r.method) + u' ' + r.path().section(u"/lote/"_qs, 0, 0)
                       + (r.path().contains(u"/lote/"_qs) ? u"/lote/"_qs : QString());
        return out;
    }
};

// One column of a typed table, converted by each JSON type: present and
// absent columns, the capital-A-acute rule, Brazilian money, dates.
TEST_F(RegistroBoletoTest, FieldMapConversions) {
    // The text mixes Á with ã, ç and € to show that only the capital Á loses its accent. MOMENTO
    // carries a time of day and VAZIA is null, which must be told apart from a column the query
    // does not have.
    exec(uR"(
CREATE TABLE KAVRA_FIN.CONVERSAO (TEXTO VARCHAR2(60), VALOR NUMBER(15,2), INTEIRO NUMBER(5), DATA DATE, MOMENTO DATE, VAZIA DATE);
INSERT INTO KAVRA_FIN.CONVERSAO VALUES ('Árvore ÁGUA ação ç €', 1234.5, 7, TO_DATE('01/12/2026', 'DD/MM/YYYY'),
  TO_DATE('01/12/2026 13:45:10', 'DD/MM/YYYY HH24:MI:SS'), NULL);
)"_qs);
    auto q = AbreConsulta(u"SELECT TEXTO, VALOR, INTEIRO, DATA, MOMENTO, VAZIA FROM KAVRA_FIN.CONVERSAO"_qs);
    // Undefined means the property was not written at all, which differs from a null or a zero.
    const QJsonValue omitido(QJsonValue::Undefined);
    // The same value changes form with the JSON type: 1234.5 is the text "1.234,50" as tpMoney but
    // "1234,5" as tpNumeric, and the integer 7 stays a number as tpNumeric but is left out as
    // tpMoney. A column the query lacks gives the type's default instead: 0, false, null or an
    // empty text.
    struct Caso {
        const char *coluna;
        TJSONTipoCampo tipo;
        QJsonValue esperado;
    } casos[] = {
        {"TEXTO", tpString, u"Arvore AGUA ação ç €"_qs},
        {"VALOR", tpMoney, u"1.234,50"_qs},
        {"INTEIRO", tpMoney, omitido},
        {"AUSENTE", tpMoney, 0},
        {"VALOR", tpNumeric, u"1234,5"_qs},
        {"INTEIRO", tpNumeric, 7},
        {"TEXTO", tpNumeric, omitido},
        {"AUSENTE", tpNumeric, 0},
        {"INTEIRO", tpInteger, 7},
        {"AUSENTE", tpInteger, 0},
        {"INTEIRO", tpBoolean, true},
        {"AUSENTE", tpBoolean, false},
        {"DATA", tpString, u"01/12/2026"_qs},
        {"DATA", tpDate, u"01-12-2026"_qs},
        {"MOMENTO", tpDateTime, u"01-12-2026T13:45:10.000"_qs},
        {"VAZIA", tpDate, QJsonValue::Null},
        {"AUSENTE", tpDate, QJsonValue::Null},
        {"AUSENTE", tpString, u""_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " as " + std::to_string(c.tipo));
        // A new object for each case, so that an omitted property cannot be hidden by the value of
        // the case before.
        net::OrderedJsonObject o;
        PreencheObjeto({{QString::fromLatin1(c.coluna), u"P"_qs, c.tipo}}, *q, o);
        EXPECT_EQ(o.value(u"P"_qs), c.esperado);
    }
    // The print request's type from a data set without the column.
    net::OrderedJsonObject impressao;
    // The query selects no print type, so the map falls back to the number 0 instead of leaving
    // the property out.
    PreencheObjeto(MapaImpressaoRegistro(), *q, impressao);
    EXPECT_EQ(impressao.value(u"TipoImpressao"_qs), QJsonValue(0));
    // Pins the size of the registration map, so adding or dropping a field fails here until the
    // count is changed on purpose.
    EXPECT_EQ(MapaTituloRegistro().size(), 58);
}

// Sentences become lines: up to and with the period, trimmed, 70 characters,
// without accents, eight at most; text after the last period is dropped.
TEST_F(RegistroBoletoTest, MessageLines) {
    // 89 letters and a period make 90 characters, so the cut at 70 removes the period as well and
    // leaves 70 letters.
    const QString longa = QString(89, u'x') + u'.';
    // Ten sentences against a limit of eight: "Frase 9." and "Frase 10." have to disappear.
    QString dez;
    for (int i = 1; i <= 10; ++i) dez += u"Frase %1. "_qs.arg(i);
    struct Caso {
        const char *nome;
        QString texto;
        QStringList linhas;   // the non-empty ones, in order
    } casos[] = {
        {"no period", u"Sem ponto algum"_qs, {}},
        {"blank", u"  \r\n "_qs, {}},
        {"one sentence then loose text", u"Não receber após 30 dias. E mais"_qs, {u"Nao receber apos 30 dias."_qs}},
        {"cut to 70", longa, {QString(70, u'x')}},
        {"line breaks joined", u"Cobrar\r\n juros. Após\n o vencimento."_qs, {u"Cobrar juros."_qs, u"Apos o vencimento."_qs}},
        {"ten sentences", dez, {u"Frase 1."_qs, u"Frase 2."_qs, u"Frase 3."_qs, u"Frase 4."_qs, u"Frase 5."_qs,
                                u"Frase 6."_qs, u"Frase 7."_qs, u"Frase 8."_qs}},
    };
    for (const Caso &c : casos) {
        const QStringList linhas = LinhasMensagemBoleto(c.texto);
        // The result has eight entries whatever the text, even for a blank one. Unused lines are
        // empty strings, which the loop below skips before comparing.
        ASSERT_EQ(linhas.size(), 8) << c.nome;
        QStringList cheias;
        for (const QString &l : linhas)
            if (!l.isEmpty()) cheias << l;
        EXPECT_EQ(cheias, c.linhas) << c.nome;
    }
    // Curly quotes and the en dash turn into their plain ASCII forms, and a letter without such a
    // form, here ß, becomes a question mark.
    EXPECT_EQ(RemoveAcento(u"çãÁÉü “x” – ß"_qs), u"caAEu \"x\" - ?"_qs);
}

// Placeholders filled from the title's invoice, order and codes; rebate and
// protest only when above zero, the fine always with two decimals.
TEST_F(RegistroBoletoTest, MessagePlaceholders) {
    tituloConta(901, u"000901"_qs);
    const QString modelo = u"<numero nota>|<numero pedido>|<codigo cliente>|<codigo agente>|<valor abatimento>|<valor_multa>|<dias protesto>"_qs;
    DadosMensagemBoleto dados;
    dados.sequencialTitulo = 901;
    // The title itself has MULTA = 2 and DESCONTO = 10, yet the fine reads 0,00 and the rebate is
    // empty. These amounts come from `dados`, while the invoice, order, client and agent are
    // looked up by the title's key.
    EXPECT_EQ(PreencheMensagemBoleto(modelo, dados), u"4455|9911|500|77||0,00|"_qs);
    dados.descontoAbatimento = 1234.5;
    // 24.69 is 2 % of 1234.50. The rebate text expected below starts with a space of its own, so a
    // template can put its placeholder directly after a period.
    dados.valorMulta = 24.69;
    dados.diasProtesto = 5;
    EXPECT_EQ(PreencheMensagemBoleto(modelo, dados),
              u"4455|9911|500|77| Conceder Abatimento de R$1.234,50 sobre o Valor do Título|24,69|Sujeito a Protesto após 5 dias do Vencimento"_qs);
    // A placeholder with nothing behind it is removed, not left in the text as "<numero nota>".
    dados.sequencialTitulo = 999;   // no invoice, order or title: empty
    EXPECT_EQ(PreencheMensagemBoleto(u"[<numero nota>][<codigo cliente>]"_qs, dados), u"[][]"_qs);
}

// The registration body of the fixture title, byte for byte in the
// workstation's code page, with the headers the service asks for.
TEST_F(RegistroBoletoTest, GoldenRequestBody) {
    tituloConta(901, u"000901"_qs);
    Falso falso;
    RegistroBoleto::Cliente cliente(falso.configuracao());
    auto titulos = RegistroBoleto::AbreTituloRegistro(901);
    // The open title row goes in and one result per title comes out, in the same order as the
    // rows.
    const auto resultados = cliente.RegistraBoletos(*titulos, RegistroBoleto::ModeloMensagemBanco);
    ASSERT_EQ(resultados.size(), 1);
    EXPECT_EQ(resultados[0].situacao, RegistroBoleto::Resultado::Registrado);
    const auto lote = falso.requisicoes(u"/api/v1/boletos/lote"_qs);
    ASSERT_EQ(lote.size(), 1);
    EXPECT_EQ(lote[0].header("Content-Type"), "application/json");
    // The client copies these numbers from its settings, so the literals must agree with what
    // Falso's configuration returns.
    EXPECT_EQ(lote[0].header("cnpj-sh"), "11222333000181");
    EXPECT_EQ(lote[0].header("token-sh"), falso.configuracao().tokenSoftwareHouse.toLatin1());
    EXPECT_EQ(lote[0].header("cnpj-cedente"), "44555666000172");
    // KAVRA_GOLDEN is a string literal joined to the file name at compile time. The bodies are
    // compared as raw bytes, so property order and encoding count too; only the file's surrounding
    // white space is trimmed, which allows a final line break. On failure the body is printed
    // decoded so that it can be read.
    QFile golden(QStringLiteral(KAVRA_GOLDEN "/registro_boleto_corpo.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(lote[0].body, golden.readAll().trimmed()) << kavra::cp1252::decode(lote[0].body).toStdString();
}

// The issue's scenarios against the local service: what ends up on the title
// and among its stored boletos, what the user is told and what was asked of
// the service. Credentials never reach the user.
TEST_F(RegistroBoletoTest, ScenariosAgainstTheService) {
    using Reg = Falso::Registro;
    // These strings have the form caminhos() produces, so the recorded requests can be compared
    // with them directly.
    const QString lote = u"POST /api/v1/boletos/lote"_qs, situacao = u"GET /api/v1/boletos"_qs,
                  impressao = u"POST /api/v1/boletos/impressao/lote"_qs;
    const QString baixa = u"GET /api/v1/boletos/impressao/lote/"_qs;
    // How the two client calls end: they return, they throw an Exception with a message, or they
    // throw Abort after the user has already been told.
    enum Fim { Normal, Excecao, Silencio };
    // One title, one service behaviour and the full outcome. A stored count of 2 means a new
    // boleto joined the earlier one, and 1 means nothing new was stored. A rejected boleto stops
    // after the status query, while one in failure still gets a print request and a second status
    // query before the run ends in Abort.
    struct Caso {
        const char *nome;
        Falso::Comportamento comportamento;
        // With an id already on the title the list of requests begins with a status query in place
        // of the registration post, so the title is not registered twice.
        const char *idAntes;      // the title already registered
        bool idDepois;
        int boletosDepois;        // one stored beforehand
        QStringList avisos;       // pieces of what the user is told, in order
        // In the "not ready" case the 2 makes the service put off the document twice, which gives
        // three downloads: two without it and a third with the PDF.
        QStringList pedidos;      // method and path of each request
        Fim fim = Normal;
    } casos[] = {
        {"registered", {}, nullptr, true, 2, {}, {lote, situacao, impressao, baixa}},
        {"already registered", {}, "rb-antigo", true, 2, {}, {situacao, situacao, impressao, baixa}},
        {"service refuses (400)", {Reg::Erro400}, nullptr, false, 1,
         {u"CedenteContaNumero: campo obrigatório – informe a conta."_qs, u" Boleto 000950 não Gerado, Verifique os campos Cedente Conta Número"_qs}, {lote}},
        {"account refused (403)", {Reg::Erro403}, nullptr, false, 1,
         {u"Conta do cedente não confere"_qs, u"Número do Banco, Conta e/ou Dígito Verificador Inválidos."_qs}, {lote}},
        {"500 with an error page", {Reg::Erro500}, nullptr, false, 1,
         {u" Boleto 000950 não registrado. Resposta do serviço (HTTP 500): Erro interno Tente mais tarde."_qs}, {lote}},
        {"empty success", {Reg::Recusa}, nullptr, false, 1, {u"Título 000950 já consta em outra remessa."_qs}, {lote}},
        {"document not ready, then ready", {Reg::Registra, u"REGISTRADO"_qs, 2}, nullptr, true, 2, {},
         {lote, situacao, impressao, baixa, baixa, baixa}},
        {"HTML instead of a PDF", {Reg::Registra, u"REGISTRADO"_qs, 0, Falso::Documento::Html}, nullptr, true, 1,
         {u"não devolveu um PDF para o boleto 000950; o título mantém o boleto anterior.\n(HTTP 200) Sessão expirada."_qs},
         {lote, situacao, impressao, baixa}},
        {"rejected by the bank: not printed", {Reg::Registra, u"REJEITADO"_qs}, nullptr, true, 1, {}, {lote, situacao}},
        {"boleto in failure", {Reg::Registra, u"FALHA"_qs}, nullptr, true, 1,
         {u"Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."_qs,
          u"Carteira não cadastrada para o convênio."_qs},
         {lote, situacao, impressao, situacao}, Silencio},
        {"answer slower than the time limit", {Reg::SemResposta}, nullptr, false, 1, {}, {lote}, Excecao},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears the previous case, since key 950 and its nosso número are used again each time.
        exec(u"DELETE FROM KAVRA_FIN.TITULO_RECEBER; DELETE FROM KAVRA_FIN.TITULO_RECEBER_BOLETO;"_qs);
        tituloConta(950, u"000950"_qs, c.idAntes ? u"ID_INTEGRACAO_REGISTRO = '%1'"_qs.arg(QString::fromLatin1(c.idAntes)) : QString());
        // An earlier boleto is stored first, so the count also shows that a failed print does not
        // remove what the title had.
        exec(u"INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO) "
             u"VALUES (KAVRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, 950, 'anterior.pdf');"_qs);
        Falso falso;
        falso.define(u"000950"_qs, c.comportamento);
        // This service instance is new and has not seen the title registered, so an id that the
        // title already carries must be made known to it.
        if (c.idAntes) falso.registrado(QString::fromLatin1(c.idAntes), c.comportamento);
        auto config = falso.configuracao();
        // In milliseconds. The case without an answer waits for the whole limit, so a short one
        // keeps the test fast.
        config.tempoLimite = 200;
        RegistroBoleto::Cliente cliente(config);
        auto titulos = RegistroBoleto::AbreTituloRegistro(950);
        Fim fim = Normal;
        QString falha;
        try {
            cliente.RegistraBoletos(*titulos, RegistroBoleto::ModeloMensagemBanco);
            // The title is read again so that printing starts from the row as registration left
            // it. After a refusal the print call still runs, but a title without an id leads to no
            // request, which is why those cases list the registration post alone.
            titulos = RegistroBoleto::AbreTituloRegistro(950);
            cliente.ConsultaImprimeBoletos(*titulos, u"FINANCEIRO"_qs, u"TITULOS_RECEBER"_qs, u"Segunda via"_qs);
        } catch (const kavra::Abort &) {
            fim = Silencio;
        } catch (const kavra::Exception &e) {
            fim = Excecao;
            falha = e.message();
        }
        EXPECT_EQ(fim, c.fim) << falha.toStdString();
        EXPECT_EQ(!id(950).isNull(), c.idDepois);
        EXPECT_EQ(boletos(950), c.boletosDepois);
        EXPECT_EQ(caminhos(falso), c.pedidos);
        const QStringList vistos = shown();
        // The sizes must match before the loop indexes both lists. This ASSERT ends the whole
        // test, not just the current case, and prints everything the user was shown.
        ASSERT_EQ(vistos.size(), c.avisos.size()) << vistos.join(u" | "_qs).toStdString();
        for (int i = 0; i < vistos.size(); ++i) EXPECT_TRUE(vistos[i].contains(c.avisos[i])) << vistos[i].toStdString();
        // The exception's text is searched along with the dialogs, because it can reach the user
        // as well.
        for (const QString &texto : vistos + QStringList{falha}) {
            EXPECT_FALSE(texto.contains(config.tokenSoftwareHouse));
            EXPECT_FALSE(texto.contains(config.cnpjCedente));
        }
        if (c.fim == Excecao) EXPECT_TRUE(falha.contains(u"não respondeu"_qs)) << falha.toStdString();
    }
}

// What a successful print stores: the title's key, value, the day's file
// name with the service's id, the PDF, who and why; the account's remittance
// type is copied to the title.
TEST_F(RegistroBoletoTest, StoredBoletoRow) {
    tituloConta(901, u"000901"_qs);
    Falso falso;
    RegistroBoleto::Cliente cliente(falso.configuracao());
    auto titulos = RegistroBoleto::AbreTituloRegistro(901);
    cliente.RegistraBoletos(*titulos, RegistroBoleto::ModeloMensagemBanco);
    titulos = RegistroBoleto::AbreTituloRegistro(901);
    EXPECT_EQ(cliente.ConsultaImprimeBoletos(*titulos, u"GESTAO_VENDAS"_qs, u"TITULOS_RECEBER"_qs, u"Faturamento"_qs), 1);
    // No filter by title is needed, as this test has stored a single boleto so far.
    auto row = AbreConsulta(u"SELECT B.NOME_ARQUIVO, B.BOLETO_IMPRESSO, B.ORIGEM, B.JUSTIFICATIVA, B.VALOR_BOLETO, B.USUARIO_CRIACAO, T.TIPO_REMESSA, "
                            u"T.ID_INTEGRACAO_REGISTRO FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B "
                            u"JOIN KAVRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER"_qs);
    ASSERT_FALSE(row->isEmpty());
    const QString idServico = row->fieldByName(u"ID_INTEGRACAO_REGISTRO"_qs).asString();
    EXPECT_EQ(row->fieldByName(u"NOME_ARQUIVO"_qs).asString(),
              RegistroBoleto::NomeArquivoBoleto(DateTime::now(), idServico));
    EXPECT_TRUE(row->fieldByName(u"BOLETO_IMPRESSO"_qs).value().toByteArray().startsWith("%PDF"));
    // Printing with GESTAO_VENDAS and TITULOS_RECEBER is stored as "A"; a print from the boleto
    // dialog is stored as "M", as its own test checks.
    EXPECT_EQ(row->fieldByName(u"ORIGEM"_qs).asString(), u"A"_qs);
    EXPECT_EQ(row->fieldByName(u"JUSTIFICATIVA"_qs).asString(), u"Faturamento"_qs);
    EXPECT_DOUBLE_EQ(row->fieldByName(u"VALOR_BOLETO"_qs).asFloat(), 1234.5);
    EXPECT_FALSE(row->fieldByName(u"USUARIO_CRIACAO"_qs).asString().isEmpty());
    // Neither titulo() nor tituloConta() sets this column, so "PM" can only have come from account
    // 10.
    EXPECT_EQ(row->fieldByName(u"TIPO_REMESSA"_qs).asString(), u"PM"_qs);
    // Another origin stores no origin or justification; a path in the id cannot leave the folder.
    RegistroBoleto::TDadosBoleto outro{901, 10, RegistroBoleto::NomeArquivoBoleto(DateTime::now(), u"../../etc/x"_qs), "%PDF"};
    EXPECT_FALSE(outro.nomeArquivo.contains(u'/'));
    ASSERT_TRUE(RegistroBoleto::InsereTituloReceberBoleto(outro, u"OUTRA"_qs, u"ignorada"_qs));
    // The first row has origin "A", so the count of 1 is the row just inserted, with its
    // justification "ignorada" dropped.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE ORIGEM IS NULL AND JUSTIFICATIVA IS NULL"_qs).toInt(), 1);
}

// A 500 for one title leaves it unregistered and the next one is still sent.
TEST_F(RegistroBoletoTest, ARefusalDoesNotStopTheRun) {
    tituloConta(960, u"000960"_qs);
    tituloConta(961, u"000961"_qs);
    Falso falso;
    // Only 960 is given a failure; 961 keeps the service's default behaviour, which registers it.
    falso.define(u"000960"_qs, {Falso::Registro::Erro500});
    RegistroBoleto::Cliente cliente(falso.configuracao());
    // Takes the SQL of the single-title query and widens its condition to both keys, so the client
    // gets the columns it expects in one data set. The replacement relies on the exact text "=
    // :TITULO_RECEBER" in that query. The outer ORDER BY makes r[0] title 960 and r[1] title 961.
    auto titulos = AbreConsulta(u"SELECT * FROM ("_qs + RegistroBoleto::AbreTituloRegistro(960)->sql().text().replace(
                                    u"= :TITULO_RECEBER"_qs, u"IN (960, 961)"_qs)
                                + u") ORDER BY SEQUENCIAL_TITULO_RECEBER"_qs);
    const auto r = cliente.RegistraBoletos(*titulos, {});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].situacao, RegistroBoleto::Resultado::Recusado);
    EXPECT_EQ(r[1].situacao, RegistroBoleto::Resultado::Registrado);
    EXPECT_TRUE(id(960).isNull());
    EXPECT_EQ(id(961).toString(), r[1].idIntegracao);
    // One post per title: the path says "lote", but titles are not grouped into one request, so a
    // failure touches only its own title.
    EXPECT_EQ(falso.requisicoes(u"/api/v1/boletos/lote"_qs).size(), 2);
    EXPECT_EQ(shown().size(), 1);
}

// The batch print asks once for every printable registered title and writes
// the document to a new file in the temporary folder; with no registered
// title it still asks, with an empty list.
TEST_F(RegistroBoletoTest, BatchPrint) {
    // Four titles cover the choices: rb-a and rb-c can be printed, rb-b is rejected by the bank,
    // and 973 has no id.
    tituloConta(970, u"000970"_qs, u"ID_INTEGRACAO_REGISTRO = 'rb-a'"_qs);
    tituloConta(971, u"000971"_qs, u"ID_INTEGRACAO_REGISTRO = 'rb-b'"_qs);
    tituloConta(972, u"000972"_qs, u"ID_INTEGRACAO_REGISTRO = 'rb-c'"_qs);
    tituloConta(973, u"000973"_qs);
    Falso falso;
    falso.registrado(u"rb-a"_qs);
    falso.registrado(u"rb-b"_qs, {Falso::Registro::Registra, u"REJEITADO"_qs});
    falso.registrado(u"rb-c"_qs, {Falso::Registro::Registra, u"SALVO"_qs, 1});
    RegistroBoleto::Cliente cliente(falso.configuracao());
    // The constant 2 stands in the place of the account's print type and must come back as
    // TipoImpressao in the request.
    auto titulos = AbreConsulta(u"SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_REGISTRO, 2 TIPO_IMPRESSAO_REGISTRO "
                                u"FROM KAVRA_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"_qs);
    // An empty file name makes the client choose a new file in the temporary folder and return its
    // path.
    const QString arquivo = cliente.SolicitaImpressaoLote(*titulos, QString());
    EXPECT_TRUE(arquivo.startsWith(desktop::tempFolder())) << arquivo.toStdString();
    QFile pdf(arquivo);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    // The file lies outside any folder the test owns, so the test has to delete it.
    pdf.remove();
    const auto pedidos = falso.requisicoes(u"/api/v1/boletos/impressao/lote"_qs);
    ASSERT_EQ(pedidos.size(), 1);
    // The status query names all three registered ids, but the print request leaves out rb-b
    // because its status is REJEITADO. Title 973 appears in neither.
    EXPECT_EQ(pedidos[0].body, "{\"TipoImpressao\":2,\"Boletos\":[\"rb-a\",\"rb-c\"]}");
    EXPECT_EQ(falso.requisicoes(u"/api/v1/boletos"_qs)[0].query(), u"IdIntegracao=rb-a,rb-b,rb-c"_qs);

    // The same data set is passed again after the ids are cleared, so the empty query below shows
    // that the client works with the current rows and not with ids from the first run.
    exec(u"UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_REGISTRO = NULL;"_qs);
    Falso vazio;
    RegistroBoleto::Cliente outro(vazio.configuracao());
    const QString segundo = outro.SolicitaImpressaoLote(*titulos, QString());
    // A different name is expected although the first file is already deleted, so names are not
    // simply reused once they are free.
    EXPECT_NE(segundo, arquivo);
    QFile::remove(segundo);
    EXPECT_EQ(vazio.requisicoes(u"/api/v1/boletos"_qs)[0].query(), u"IdIntegracao="_qs);
    EXPECT_EQ(vazio.requisicoes(u"/api/v1/boletos/impressao/lote"_qs)[0].body, "{\"TipoImpressao\":2,\"Boletos\":[]}");
}

// Settings come from the file the environment names; what is missing is
// named, values never are.
TEST_F(RegistroBoletoTest, SettingsFile) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"registro.ini"_qs);
    {
        // The block closes the file, and so writes out its content, before the settings are read
        // from it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // url_impressao and cnpj_cedente are left out, and the error must name exactly these two
        // in one list.
        f.write("[servico]\nurl=https://registro.exemplo\ntoken_sh=0123456789abcdef0123456789abcdef\ncnpj_sh=11222333000181\n");
    }
    try {
        RegistroBoleto::Configuracao::DoArquivo(arquivo);
        FAIL() << "incomplete settings accepted";
    } catch (const kavra::Exception &e) {
        EXPECT_TRUE(e.message().contains(u"url_impressao, cnpj_cedente"_qs)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"0123456789abcdef"_qs));
    }
    {
        QFile f(arquivo);
        // Appending continues the [servico] section, as it is the last one in the file, and
        // supplies the two missing keys.
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("url_impressao=https://impressao.exemplo/\ncnpj_cedente=44555666000172\ntempo_limite_ms=8000\n");
    }
    qputenv(RegistroBoleto::kVariavelConfiguracao, arquivo.toLocal8Bit());
    const auto c = RegistroBoleto::Configuracao::DoAmbiente();
    // Removed straight after use: the variable belongs to the whole process, and the check further
    // down needs it to be absent.
    qunsetenv(RegistroBoleto::kVariavelConfiguracao);
    EXPECT_EQ(c.url, u"https://registro.exemplo"_qs);
    EXPECT_EQ(c.tokenSoftwareHouse, u"0123456789abcdef0123456789abcdef"_qs);
    EXPECT_EQ(c.tempoLimite, 8000);
    // The configured address ends in a slash and the path begins with one; the joined URL must
    // have just one between them.
    EXPECT_EQ(RegistroBoleto::URLDownloadImpressao(c), u"https://impressao.exemplo/api/v1/boletos/impressao/lote/"_qs);
    EXPECT_THROW(RegistroBoleto::Configuracao::DoAmbiente(), kavra::Exception);
    // Limits must be positive numbers: the key is named, the token never.
    for (const char *errado : {"tempo_limite_ms=-1", "tempo_limite_ms=0", "tempo_limite_ms=trinta", "resposta_maxima_kb=-5"}) {
        SCOPED_TRACE(errado);
        const QString outro = pasta.filePath(u"errado.ini"_qs);
        {
            QFile original(arquivo), f(outro);
            ASSERT_TRUE(original.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Swaps the valid limit for the wrong line. With "resposta_maxima_kb=-5" the file has
            // no tempo_limite_ms left, yet the error is about the bad value, so that limit may be
            // missing.
            f.write(original.readAll().replace("tempo_limite_ms=8000", errado));
        }
        try {
            RegistroBoleto::Configuracao::DoArquivo(outro);
            FAIL() << "accepted";
        } catch (const kavra::Exception &e) {
            // The part before "=" is the key, so "tempo_limite_ms=-1" must give "tempo_limite_ms
            // inválido".
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(errado).section(u'=', 0, 0) + u" inválido"_qs)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(u"0123456789abcdef"_qs));
        }
    }
    // Credentials travel only encrypted, or within this computer.
    auto aberto = c;
    // Only the registration address changes while the print address stays on https. One plain http
    // address to another computer is enough for the constructor to throw, before any request is
    // made.
    aberto.url = u"http://registro.exemplo"_qs;
    EXPECT_THROW(RegistroBoleto::Cliente{aberto}, kavra::Exception);
}

// The boleto dialog of a title on a web-service account, against the local
// service, with the site's settings file written for it.
class DialogoRegistroTest : public RegistroBoletoTest {
protected:
    // Falso exists from construction, so its address and credentials can be written to the file
    // here, before any dialog reads its settings.
    void SetUp() override {
        RegistroBoletoTest::SetUp();
        arquivo = pasta.filePath(u"registro.ini"_qs);
        escreveConfiguracao();
    }
    // Writes a complete file and points the environment variable at it. WriteOnly truncates, so
    // calling it again undoes whatever a test did to the file or the variable.
    void escreveConfiguracao() {
        const auto c = falso.configuracao();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(u"[servico]\nurl=%1\nurl_impressao=%2\ncnpj_sh=%3\ntoken_sh=%4\ncnpj_cedente=%5\ntempo_limite_ms=%6\n"
                u"tentativas_pdf=%7\nintervalo_pdf_ms=%8\n"_qs.arg(c.url, c.urlImpressao, c.cnpjSoftwareHouse, c.tokenSoftwareHouse, c.cnpjCedente)
                    .arg(c.tempoLimite)
                    .arg(c.tentativasPdf)
                    .arg(c.intervaloPdf)
                    .toUtf8());
        qputenv(RegistroBoleto::kVariavelConfiguracao, arquivo.toLocal8Bit());
    }
    void TearDown() override {
        // The variable outlives the fixture within the process; left set, it would name a file in
        // a folder already deleted.
        qunsetenv(RegistroBoleto::kVariavelConfiguracao);
        RegistroBoletoTest::TearDown();
    }
    // The dialog on the title with a base date and a justification.
    std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(double titulo, int opcao = 0, double dataBase = 0) {
        // The two hooks are in place before any click, so no viewer or printer is started. They
        // record the path and return true, which tells the dialog that the document was opened or
        // printed.
        auto d = std::make_unique<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr, nullptr);
        d->create();
        d->Gerador->AbreArquivo = [this](const QString &f) { abertos << f; return true; };
        d->Gerador->ImprimeArquivo = [this](const QString &f) { impressos << f; return true; };
        d->setSequencialTitulo(titulo);
        d->habilitaOpcaoValorDocumento(false);
        d->Mostra();
        d->setValorDocumento(opcao);
        // A zero leaves the date the dialog has chosen for itself.
        if (dataBase > 0) d->setDataBase(DateTime(dataBase));
        d->mmJustificativa->setPlainText(u"Segunda via pedida pelo cliente"_qs);
        return d;
    }
    // The title objects of the registrations the service received.
    QList<QJsonObject> registrados() {
        // The body is an array in code page 1252, while QJsonDocument reads UTF-8, so it is
        // converted first. Taking only the first element is enough because each title is posted on
        // its own.
        QList<QJsonObject> out;
        for (const auto &r : falso.requisicoes(u"/api/v1/boletos/lote"_qs))
            out << QJsonDocument::fromJson(kavra::cp1252::decode(r.body).toUtf8()).array().first().toObject();
        return out;
    }
    // GoogleTest does not call this; a test in which the dialog wrote documents calls it as its
    // last step.
    void TearDownArquivos() {
        for (const QString &f : abertos + impressos) QFile::remove(f);
    }
    // One service for the whole test, so its list of requests keeps growing across the cases of a
    // loop.
    Falso falso;
    QTemporaryDir pasta;
    QString arquivo;
    QStringList abertos, impressos;
};

// "Visualiza" registers the title, stores the service's PDF with the
// dialog's justification and opens the document; the message comes from the
// account's own template when it uses one.
TEST_F(DialogoRegistroTest, VisualizaRegistersStoresAndOpens) {
    // Bank 341 has a template of its own, so the text "da conta" in the request shows that the
    // account's flag made its template win.
    exec(u"UPDATE KAVRA_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1, "
         u"OBSERVACAO_BOLETO = 'Pedido <numero pedido> da conta.' WHERE SEQUENCIAL_CONTA_CORRENTE = 10;"_qs);
    tituloConta(901, u"000901"_qs);
    auto d = dialogo(901);
    d->B_VisualizaClick();
    EXPECT_EQ(shown(), QStringList());
    const QString idServico = id(901).toString();
    ASSERT_FALSE(idServico.isEmpty());
    auto row = AbreConsulta(u"SELECT NOME_ARQUIVO, BOLETO_IMPRESSO, ORIGEM, JUSTIFICATIVA, VALOR_BOLETO FROM KAVRA_FIN.TITULO_RECEBER_BOLETO "
                            u"WHERE SEQUENCIAL_TITULO_RECEBER = 901"_qs);
    ASSERT_EQ(boletos(901), 1);
    EXPECT_EQ(row->fieldByName(u"NOME_ARQUIVO"_qs).asString(), RegistroBoleto::NomeArquivoBoleto(DateTime::now(), idServico));
    EXPECT_TRUE(row->fieldByName(u"BOLETO_IMPRESSO"_qs).value().toByteArray().startsWith("%PDF"));
    EXPECT_EQ(row->fieldByName(u"ORIGEM"_qs).asString(), u"M"_qs);
    EXPECT_EQ(row->fieldByName(u"JUSTIFICATIVA"_qs).asString(), u"Segunda via pedida pelo cliente"_qs);
    EXPECT_DOUBLE_EQ(row->fieldByName(u"VALOR_BOLETO"_qs).asFloat(), 1234.5);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(impressos.isEmpty());
    QFile pdf(abertos[0]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    const auto corpos = registrados();
    ASSERT_EQ(corpos.size(), 1);
    // Title 901 is linked to order 9911, which fills the placeholder. The sentence ends in a
    // period, without which it would not become a message line.
    EXPECT_EQ(corpos[0].value(u"TituloMensagem01"_qs).toString(), u"Pedido 9911 da conta."_qs);
    EXPECT_EQ(corpos[0].value(u"TituloNossoNumero"_qs).toString(), u"000901"_qs);
    EXPECT_EQ(falso.requisicoes(u"/api/v1/boletos/impressao/lote"_qs).size(), 2);   // the title's, then the one opened
    TearDownArquivos();
}

// A "PA" title without a nosso número gets one before it is registered;
// "Imprime" prints the document; option 2 sends the base date as the due
// date.
TEST_F(DialogoRegistroTest, NewNossoNumeroBeforeRegistration) {
    // The bank's counter holds the last number given out, so with 41 stored the title must receive
    // 42.
    exec(u"UPDATE KAVRA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PA' WHERE SEQUENCIAL_CONTA_CORRENTE = 10;"
         u"UPDATE KAVRA_FIN.BANCO SET NUMERO_BOLETO = 41 WHERE CODIGO_BANCO = 341;"_qs);
    // A lone "." counts as having no nosso número, just like an empty one.
    tituloConta(902, u"."_qs);
    const double base = DateTime::today().days() + 5;
    auto d = dialogo(902, 2, base);
    d->B_ImprimeClick();
    EXPECT_EQ(shown(), QStringList());
    // The number has to be on the title as well as in the request, or the boleto at the bank could
    // not be matched to the title.
    EXPECT_EQ(scalar(u"SELECT NUMERO_TITULO_BANCO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 902"_qs).toString(), u"42"_qs);
    const auto corpos = registrados();
    ASSERT_EQ(corpos.size(), 1);
    EXPECT_EQ(corpos[0].value(u"TituloNossoNumero"_qs).toString(), u"42"_qs);
    // Today plus five days is expected here, not the 31/12/2026 that tituloConta() stores as the
    // title's due date.
    EXPECT_EQ(corpos[0].value(u"TituloDataVencimento"_qs).toString(), ptbr::formatDate(DateTime(base)));
    EXPECT_EQ(scalar(u"SELECT TIPO_REMESSA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 902"_qs).toString(), u"PA"_qs);
    EXPECT_EQ(boletos(902), 1);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(impressos.size(), 1);
    TearDownArquivos();
}

// What stops the title: the user is told why (never a credential), nothing
// is stored or opened, and the click ends quietly.
TEST_F(DialogoRegistroTest, FailuresStoreNothing) {
    struct Caso {
        const char *nome;
        // Runs after the settings file and the title are fresh and before the dialog is created,
        // so it can spoil either of them or the service's answer.
        std::function<void()> prepara;
        QStringList avisos;   // pieces of what the user is told, in order
        int registros;        // registration requests the service received
    } casos[] = {
        {"service refuses the boleto", [this] { falso.define(u"000950"_qs, {Falso::Registro::Erro400}); },
         {u"CedenteContaNumero: campo obrigatório"_qs, u" Boleto 000950 não Gerado"_qs}, 1},
        {"service answers 500", [this] { falso.define(u"000950"_qs, {Falso::Registro::Erro500}); },
         {u"Resposta do serviço (HTTP 500): Erro interno"_qs}, 1},
        {"no settings file named", [] { qunsetenv(RegistroBoleto::kVariavelConfiguracao); },
         {u"a variável KAVRA_REGISTRO_BOLETO não indica o arquivo de configuração"_qs}, 0},
        {"settings incomplete",
         [this] {
             // Reopening truncates the complete file, leaving only the address and the token.
             QFile f(arquivo);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(u"[servico]\nurl=%1\ntoken_sh=%2\n"_qs.arg(falso.configuracao().url, falso.configuracao().tokenSoftwareHouse).toUtf8());
         },
         {u"não informa: url_impressao, cnpj_sh, cnpj_cedente"_qs}, 0},
        {"no nosso número can be drawn", [this] {
             // Clearing the bank along with the number matters: without a bank there is no counter
             // to draw a new number from.
             exec(u"UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, CODIGO_BANCO = NULL;"_qs); },
         {u"Não foi possível gerar o Nosso Número do título"_qs}, 0},
        {"title already settled", [this] { exec(u"UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE);"_qs); },
         {u"O título não está em aberto"_qs}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(u"DELETE FROM KAVRA_FIN.TITULO_RECEBER; DELETE FROM KAVRA_FIN.TITULO_RECEBER_BOLETO;"_qs);
        // Earlier cases unset the variable or cut the file down, so both are restored before each
        // case.
        escreveConfiguracao();
        tituloConta(950, u"000950"_qs);
        // The service keeps the requests of earlier cases, so only the difference counts: in the
        // second case 2 - 1 = 1. The answer defined for 000950 also persists, which does not
        // matter to the later cases because they send no registration.
        const int antes = falso.requisicoes(u"/api/v1/boletos/lote"_qs).size();
        c.prepara();
        auto d = dialogo(950);
        // Abort ends the click without another message, because the dialog has already told the
        // user the reason; the texts are checked below.
        EXPECT_THROW(d->B_VisualizaClick(), kavra::Abort);
        EXPECT_EQ(boletos(950), 0);
        EXPECT_TRUE(id(950).isNull());
        EXPECT_TRUE(abertos.isEmpty());
        EXPECT_EQ(falso.requisicoes(u"/api/v1/boletos/lote"_qs).size() - antes, c.registros);
        const QStringList vistos = shown();
        // Checked before indexing, so that a missing message fails with the list of those shown
        // instead of reading past the end.
        ASSERT_EQ(vistos.size(), c.avisos.size()) << vistos.join(u" | "_qs).toStdString();
        for (int i = 0; i < vistos.size(); ++i) {
            EXPECT_TRUE(vistos[i].contains(c.avisos[i])) << vistos[i].toStdString();
            EXPECT_FALSE(vistos[i].contains(falso.configuracao().tokenSoftwareHouse));
        }
    }
}

} // namespace
