#include "ReceivablesFixture.h"

#include "platform/db/Query.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/TituloReceberHistoricoSql.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QLabel>

using namespace kavra;
namespace Sql = TituloReceberHistoricoSql;

namespace {

class HistoricoTituloTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        for (int chave = 1; chave <= 6; ++chave) titulo(chave, 5);
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, GERAR_ESTORNO_COMISSAO) VALUES (5, 'Conversão c/ comissão', 'V', 2);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, GERAR_ESTORNO_COMISSAO) VALUES (6, 'Conversão', 'V', 1);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, TIPO_BAIXA) VALUES (1, 1, 1, 5);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, TIPO_BAIXA) VALUES (2, 1, 2, 6);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO) VALUES (3, 1, 3);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO) VALUES (4, 1, 4);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO) VALUES (5, 1, 1);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, TIPO_BAIXA) VALUES (6, 2, 3, 5);
INSERT INTO KAVRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO) VALUES (7, 2, 5);
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (9, 'Agente Nove');
INSERT INTO KAVRA_FIN.ESPECIE_COMISSAO (ID_ESPECIE_COMISSAO, DESCRICAO, OPERACAO) VALUES (1, 'Venda', 'C');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, ID_ESPECIE_COMISSAO, SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, TIPO_COMISSAO, VALOR_BASE, ALIQUOTA_COMISSAO, VALOR) VALUES (70, 9, 1, 1, 1, 'F', 100, 2.5, 2.5);
)"));
        form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        detalhe = form->Detalhe;
    }
    QStringList coluna(db::Query &q, const char *c) {
        QStringList valores;
        for (q.first(); !q.eof(); q.next()) valores << q.fieldByName(QString::fromUtf8(c)).asString();
        return valores;
    }
    TF_Titulo_Receber_Novo *form = nullptr;
    TF_Titulo_Receber_Novo_Detalhe *detalhe = nullptr;
};

} // namespace

// A title's conversions: the origins of every conversion it took part in,
// the destinations of the last one; the commission moves only through a
// settlement type that transfers it, and never to the title itself.
TEST_F(HistoricoTituloTest, ConversionAndTransferredCommission) {
    detalhe->abreConversao(3);   // destination of conversion 1, origin of conversion 2
    EXPECT_EQ(coluna(detalhe->Q_Conversao, "SEQUENCIAL_CONVERSAO"), (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(coluna(detalhe->Q_Origem, "SEQUENCIAL_TITULO_ORIGEM"), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    EXPECT_EQ(coluna(detalhe->Q_Destino, "SEQUENCIAL_TITULO_RECEBER"), QStringList{u"5"_qs});
    EXPECT_EQ(coluna(detalhe->Q_Origem, "DESCRICAO_INDICE").first(), u"Real");
    QCoreApplication::processEvents();   // the grid follows its data set on the next turn
    EXPECT_EQ(detalhe->DBGridOrigem->footerText(6), u"300,00");

    detalhe->abreComissaoTransferida(1);
    EXPECT_FALSE(detalhe->Pnl_ComissaoConversao->isHidden());
    EXPECT_EQ(detalhe->Lbl_TituloConversao->text(), u"T3, chave 3\rT4, chave 4\r");
    detalhe->abreComissaoTransferida(2);   // converted by a type that keeps the commission
    EXPECT_TRUE(detalhe->Pnl_ComissaoConversao->isHidden());
    EXPECT_TRUE(detalhe->Lbl_TituloConversao->text().isEmpty());

    detalhe->abreHistoricos(1);
    db::Query &c = detalhe->Q_Comissao;
    ASSERT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.fieldByName(u"Razão Social"_qs).asString(), u"Agente Nove");
    EXPECT_EQ(c.fieldByName(u"Descrição Tipo Comissão"_qs).asString(), u"Faturamento");
    EXPECT_EQ(c.fieldByName(u"Comissão"_qs).displayText(), u"2,50");
}

// Reopening a settled title records the cancelled settlement once; the tab
// lists it with the settlement's date and amount.
TEST_F(HistoricoTituloTest, CancelledSettlementHistory) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, "
                        "TIPO, VALOR, CODIGO_TIPO_BAIXA) VALUES (1, 6, TRUNC(SYSDATE) - 2, 'R', 100, 6);"));
    RecebimentoTitulo::AtualizaSituacaoTitulo(6);
    EXPECT_FALSE(scalar(u"SELECT DATA_BAIXA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 6"_qs).isNull());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.CANCELAMENTO_BAIXA_RECEBER"_qs).toInt(), 0) << "settling is no cancellation";

    exec(QStringLiteral("DELETE FROM KAVRA_FIN.RECEBIMENTO_TITULO WHERE ID_RECEBIMENTO_TITULO = 1;"));
    RecebimentoTitulo::AtualizaSituacaoTitulo(6);
    RecebimentoTitulo::AtualizaSituacaoTitulo(6);   // an open title has nothing more to cancel
    detalhe->abreHistoricos(6);
    db::Query &h = detalhe->Q_HistCancelamentoBaixa;
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.fieldByName(u"Título"_qs).asString(), u"T6");
    EXPECT_EQ(h.fieldByName(u"Valor"_qs).displayText(), u"100,00");
    EXPECT_EQ(h.fieldByName(u"Baixa"_qs).asDateTime().date(), QDate::currentDate().addDays(-2));
}

// The currency summary has no row for a title without receipts, and the
// quotation then reads zeros; the exchange value follows the origin and the
// quotation falls back to the day before the server's date.
TEST_F(HistoricoTituloTest, SummaryAndQuotation) {
    detalhe->abreHistoricos(1);
    EXPECT_TRUE(detalhe->Q_Resumo.isEmpty());
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR, VALOR_LIQUIDO, MOEDA_RECEBIMENTO, SEQUENCIAL_MOVIMENTO_BANCARIO) VALUES (1, 1, TRUNC(SYSDATE), 'R', 40, 41, 1, 10);
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, TIPO, VALOR, VALOR_LIQUIDO, MOEDA_RECEBIMENTO, SEQUENCIAL_MOVIMENTO_BANCARIO) VALUES (2, 1, TRUNC(SYSDATE), 'R', 10, 12, 2, 11);
INSERT INTO KAVRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE) - 1, 5.25);
INSERT INTO KAVRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE) - 30, 4.75);
)"));
    detalhe->abreHistoricos(1);
    EXPECT_EQ(detalhe->Q_ConfigKavra.fieldByName(u"MOEDA_INTERNACIONAL1"_qs).asFloat(), 2);
    EXPECT_TRUE(detalhe->Q_ConfigKavra.fieldByName(u"MOEDA_INTERNACIONAL2"_qs).isNull());
    ASSERT_EQ(detalhe->Q_Resumo.recordCount(), 1);
    EXPECT_EQ(detalhe->Q_Resumo.fieldByName(u"VALOR_LIQUIDO_N"_qs).asFloat(), 41);
    EXPECT_EQ(detalhe->Q_Resumo.fieldByName(u"VALOR_LIQUIDO_E1"_qs).asFloat(), 12);

    struct Caso {
        const char *origem;
        QVariant valor;
        int diasAntes;   // the emission date
        double cambio, cotacao;
    };
    const Caso casos[] = {
        {"F", 6.0, 0, 6.0, 5.25},     // billing keeps its own rate; none today, so yesterday's
        {"F", {}, 30, 4.75, 4.75},    // no rate of its own: the index on the emission date
        {"D", 6.0, 30, 4.75, 4.75},   // any other origin: the index on the emission date
    };
    for (const Caso &c : casos) {
        Sql::ParametrosCotacao p;
        p.hoje = QVariant::fromValue(DateTime::fromDate(QDate::currentDate().addDays(-c.diasAntes)));
        p.origem = QString::fromLatin1(c.origem);
        p.valor = c.valor;
        p.codigoIndice = 2;
        p.cotacaoHoje = 5.0;
        p.titulo = 1;
        p.valorTotal = 100.0;
        db::Query &q = detalhe->Q_Cotacao;
        q.close();
        Sql::BindCotacao(q, p);
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_DOUBLE_EQ(q.fieldByName(u"VALOR_CAMBIO"_qs).asFloat(), c.cambio) << c.origem << c.diasAntes;
        EXPECT_DOUBLE_EQ(q.fieldByName(u"COTACAO_HOJE"_qs).asFloat(), c.cotacao) << c.origem << c.diasAntes;
        for (const char *zero : {"VALOR_LIQUIDADO_CONVERSAO", "VALOR_ABERTO_CONVERSAO", "VALOR_LIQUIDADO"})
            EXPECT_EQ(q.fieldByName(QString::fromLatin1(zero)).asFloat(), 0) << zero << " without an exchange movement";
    }
    EXPECT_TRUE(Sql::ZeraCotacaoHoje(0, 41, 0, 0));
    EXPECT_FALSE(Sql::ZeraCotacaoHoje(10, 41, 0, 0));
    EXPECT_FALSE(Sql::ZeraCotacaoHoje(0, 0, 0, 0));
}

// The national line names its currency; the foreign lines follow the
// configuration's currencies, or the receipt currencies when the site keeps
// an international account or the title was received in them.
TEST(HistoricoTituloRotulos, SummaryCaptions) {
    const struct {
        const char *caso;
        Sql::SimbolosMoeda simbolos;
        bool e1, e2;
        const char *rotuloE1;
    } casos[] = {
        {"no configuration row", {}, false, false, "Liquidado"},
        {"no foreign currency", {true, "R$", "", "", "", "", 0}, false, false, "Liquidado"},
        {"configured foreign currencies", {true, "R$", "US$", "EUR", "", "", 0}, true, true, "Liquidado (US$) "},
        {"international account, one receipt currency", {true, "R$", "US$", "EUR", "", "", 1}, false, false, "Liquidado"},
        {"received in a currency", {true, "R$", "US$", "EUR", "GBP", "", 0}, true, false, "Liquidado (GBP) "},
    };
    for (const auto &c : casos) {
        const Sql::RotulosResumo r = Sql::Rotulos(c.simbolos);
        EXPECT_EQ(r.mostraE1, c.e1) << c.caso;
        EXPECT_EQ(r.mostraE2, c.e2) << c.caso;
        EXPECT_EQ(r.e1, QString::fromUtf8(c.rotuloE1)) << c.caso;
        EXPECT_EQ(r.moedaNacional, c.simbolos.encontrado ? u"Moeda Nacional (R$) "_qs : u"Moeda Nacional"_qs) << c.caso;
    }
}
