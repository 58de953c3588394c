/*
 * Checks the rules behind a payable's detail screen: the net value, the title number and origin
 * choices, the cost distribution and the save. The first tests call pure functions with values;
 * the rest seed a database, open the list with abreLista and work through the detail form it owns.
 * The cost query needs its title parameter before it is opened, and Grava needs MainTable to point
 * at the list's query. The save tests then compare the title with its cost lines, since both must
 * change together or not at all.
 */
#include "payables/CustoTituloPagarRegras.h"
#include "payables/TituloPagarDetalheRegras.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "frame/tests/ConexaoPerdida.h"
#include "payables/tests/TitulosPagarFixture.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/DataControls.h"

#include <QRadioButton>

#include <optional>

using kavra::db::Query;
namespace Regras = TituloPagarDetalheRegras;

namespace {

// Each case starts from a title of 1000 with a fine of 20 and late interest of 1.5 a day, and
// changes only what it is about. Today's date is passed in, so the results do not depend on the
// day the test runs.
TEST(ValorLiquidoTituloPagar, NetValueTable) {
    const QDate segunda(2026, 12, 14), terca(2026, 12, 15);
    const QDate sabado(2026, 12, 12), domingo(2026, 12, 13);
    // The due date is optional because a title may have none; the table has a case for that.
    auto base = [](std::optional<QDate> vencimento) {
        Regras::ValorLiquido v;
        v.valor = 1000;
        v.multa = 20;
        v.moraDiaria = 1.5;
        v.vencimentoOriginal = vencimento;
        return v;
    };
    struct Caso {
        const char *nome;
        Regras::ValorLiquido titulo;
        QDate hoje;
        double esperado;
    };
    // A discount of 10 valid until 20 December. The percentage reading is the default, so 10 means
    // 10% here, and the copy below switches the flag off to make it an amount of 10.
    Regras::ValorLiquido descontoPercentual = base(QDate(2026, 12, 31));
    descontoPercentual.desconto = 10;
    descontoPercentual.dataDesconto = QDate(2026, 12, 20);
    Regras::ValorLiquido descontoValor = descontoPercentual;
    descontoValor.descontoPercentual = false;
    Regras::ValorLiquido descontoVencido = descontoPercentual;
    // One day before the Tuesday used as today, so the discount has lapsed and the full 1000 is
    // due.
    descontoVencido.dataDesconto = QDate(2026, 12, 14);
    // Due on the 25th and paid on the 15th is 10 days early; at 2 a day that takes 20 off the
    // 1000.
    Regras::ValorLiquido diario = base(QDate(2026, 12, 25));
    diario.descontoDiario = 2;
    // The abatement of 50 comes off first, giving 950, but the 10% is still taken on the original
    // 1000: 950 - 100 = 850. The daily discount is set as well to show that it is left out when an
    // abatement and a valid discount are both present.
    Regras::ValorLiquido abatimentoComDesconto = descontoPercentual;
    abatimentoComDesconto.abatimento = 50;
    abatimentoComDesconto.descontoDiario = 2;
    Regras::ValorLiquido abatimentoSemDesconto = diario;
    abatimentoSemDesconto.abatimento = 50;
    // The same two discounts without an abatement do add up. Due on the 31st is 16 days early, so
    // 1000 - 100 - 32 = 868.
    Regras::ValorLiquido semDescontoComAbatimento = descontoPercentual;
    semDescontoComAbatimento.descontoDiario = 2;
    // The due date has passed by the Tuesday, yet a settled title owes nothing: settlement wins
    // over fine and interest.
    Regras::ValorLiquido liquidado = base(sabado);
    liquidado.liquidado = true;
    // Fixed interest and the boleto fee are added although the title is not late, giving 1000 +
    // 12.5 + 3.2 = 1015.7. They are independent of the daily interest.
    Regras::ValorLiquido juros = base(QDate(2026, 12, 31));
    juros.valorJuros = 12.5;
    juros.taxaBoleto = 3.2;
    // The weekend rule decides whether a title is late, not how late it is. Due on Saturday the
    // 12th, it may be paid on Monday the 14th at no cost. On Tuesday the 15th the days count from
    // the 12th, not from the Monday: 3 days, so 1000 + 20 + 4.5 = 1024.5.
    const Caso casos[] = {
        {"a weekend due date is in time on the Monday (Saturday)", base(sabado), segunda, 1000},
        {"a weekend due date is in time on the Monday (Sunday)", base(domingo), segunda, 1000},
        {"late by 3 days on the Tuesday after a Saturday", base(sabado), terca, 1000 + 20 + 3 * 1.5},
        {"late by 2 days on the Tuesday after a Sunday", base(domingo), terca, 1000 + 20 + 2 * 1.5},
        {"a Friday due date is late on the Monday", base(QDate(2026, 12, 11)), segunda, 1000 + 20 + 3 * 1.5},
        {"due today is not late", base(terca), terca, 1000},
        {"'%' discount of 10 on 1000", descontoPercentual, terca, 900},
        {"'$' discount of 10", descontoValor, terca, 990},
        {"a discount past its date", descontoVencido, terca, 1000},
        {"daily discount of the days early", diario, terca, 1000 - 2 * 10},
        {"without abatement both discounts", semDescontoComAbatimento, terca, 1000 - 100 - 2 * 16},
        {"with abatement the discount but not the daily one", abatimentoComDesconto, terca, 950 - 100},
        {"with abatement and no discount the daily one", abatimentoSemDesconto, terca, 950 - 2 * 10},
        {"settled is 0", liquidado, terca, 0},
        {"fixed interest and the boleto fee", juros, terca, 1000 + 12.5 + 3.2},
        {"no original due date: nothing late yet", base(std::nullopt), terca, 1000},
    };
    for (const Caso &c : casos) EXPECT_DOUBLE_EQ(Regras::Calcula_Valor_Liquido(c.titulo, c.hoje), c.esperado) << c.nome;
}

TEST(NumeroTituloPagar, SymbolsAndAccentsBecomePlain) {
    // One character is replaced by one character, so the length stays the same. Ordinal marks and
    // the listed symbols become dots, vowels with acute or grave accents lose them, and the
    // cedilla and the tilde on N are kept.
    EXPECT_EQ(Regras::NormalizaNumeroTitulo(QStringLiteral("Nº1ª/ÁÉÍÓÚ-àèìòù$@^`~´ÇçÑñ")), QStringLiteral("N.1./AEIOU-aeiou......ÇçÑñ"));
}

TEST(OrigensTituloPagar, ChoicesByPositionAndState) {
    // The result is the position of the origin in the choice group. The second argument moves 'O'
    // from 5 to 6 and leaves 'P' at 4, while a code without a choice gives -1 and so selects
    // nothing.
    EXPECT_EQ(Regras::IndiceOrigem(QStringLiteral("P"), false), 4);
    EXPECT_EQ(Regras::IndiceOrigem(QStringLiteral("P"), true), 4);
    EXPECT_EQ(Regras::IndiceOrigem(QStringLiteral("O"), false), 5);
    EXPECT_EQ(Regras::IndiceOrigem(QStringLiteral("O"), true), 6);
    EXPECT_EQ(Regras::IndiceOrigem(QStringLiteral("C"), false), -1);
    // Editing: never conversion, advance nor payroll; a loose expense of the visible list stays one.
    EXPECT_EQ(Regras::OrigensHabilitadas(QStringLiteral("M"), false, true, true).habilitadas,
              (QList<bool>{true, true, false, true, true, false, false}));
    // For 'P' the choice is narrowed to position 3 alone, unlike 'M' and 'D', which share the same
    // four open positions.
    EXPECT_EQ(Regras::OrigensHabilitadas(QStringLiteral("P"), false, true, true).habilitadas,
              (QList<bool>{false, false, false, true, false, false, false}));
    EXPECT_EQ(Regras::OrigensHabilitadas(QStringLiteral("D"), false, true, false).habilitadas,
              (QList<bool>{true, true, false, true, true, false, false}));
    EXPECT_FALSE(Regras::OrigensHabilitadas(QStringLiteral("O"), true, true, true).grupoHabilitado);
}

// Adds the budget and cost object data that a cost line is checked against, with helpers to create
// an invoice's title and single cost lines.
class DetalheTituloPagar : public TitulosPagarTest {
protected:
    void SetUp() override {
        TitulosPagarTest::SetUp();
        // Budget 4201 belongs to an expense group and 3101 to a revenue group, but both are linked
        // to cost object 5 and company 1. A refusal of 3101 therefore comes from its group and not
        // from a missing link.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D');
INSERT INTO KAVRA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'Receitas', 'R');
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('4201', 'Embalagens', 1, 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('3101', 'Vendas', 2, 1, 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (5, 'Expedição', 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (5, 1);
INSERT INTO KAVRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES ('4201', 5, 1);
INSERT INTO KAVRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES ('3101', 5, 1);
)"));
    }
    // Payable 1 of 100 from an invoice whose cost goes all to 4201, with that one line.
    void tituloDaNota() {
        // The invoice entered 30 days ago and cost generation started 100 days ago, so the invoice
        // falls inside the period in which its title's distribution is generated from it. With
        // 100% on one destination, the regenerated line must equal the title's value.
        exec(QStringLiteral(R"(
UPDATE KAVRA.CONFIG_KAVRA SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 100;
INSERT INTO KAVRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ORIGEM, DATA_ENTRADA) VALUES (3, 'M', TRUNC(SYSDATE) - 30);
INSERT INTO KAVRA_MAT.CUSTO_NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (3, '4201', 5, 100);
)"));
        titulo(1, 5, {}, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA = 3, SEQUENCIAL_ESPECIE_TITULO = 2"));
        linha(1, 1, 100);
    }
    // The cost object is fixed at 5. The value is written with three decimals so that a line such
    // as 399.999 reaches the table without being rounded to cents beforehand.
    void linha(int id, int titulo, double valor, const char *empenho = "4201") {
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                            "CODIGO_OBJETO_CUSTO, VALOR) VALUES (%1, %2, '%3', 5, %4);")
                 .arg(id)
                 .arg(titulo)
                 .arg(QString::fromLatin1(empenho))
                 .arg(valor, 0, 'f', 3));
    }
};

TEST_F(DetalheTituloPagar, DistributionTotalIsComparedInCents) {
    struct Caso {
        double distribuido;
        bool confere;
    };
    // Both sides are compared after rounding to cents. 999.999 becomes 1000.00 and matches, while
    // a difference of one whole cent in either direction does not.
    for (const Caso c : {Caso{999.999, true}, Caso{1000.0, true}, Caso{999.99, false}, Caso{1000.01, false}}) {
        EXPECT_EQ(Regras::RateioConfere(1000.00, c.distribuido), c.confere) << c.distribuido;
    }
    titulo(1, 5, {}, QStringLiteral("VALOR = 1000"));
    // 600 + 399.999 = 999.999, the same near miss as in the table above, now summed from stored
    // lines.
    linha(1, 1, 600);
    linha(2, 1, 399.999);
    auto *lista = abreLista(1);
    EXPECT_NO_THROW(CustoTituloPagarRegras::Verifica_Rateio(lista->Q_TituloPagar, true));
    // Brings the sum to 999.99, one cent short. The list stays open and the check still notices,
    // so the lines are read from the database at the time of the check.
    exec(QStringLiteral("UPDATE KAVRA_FIN.CUSTO_TITULO_PAGAR SET VALOR = 399.99 WHERE ID_CUSTO_TITULO_PAGAR = 2;"));
    EXPECT_THROW(CustoTituloPagarRegras::Verifica_Rateio(lista->Q_TituloPagar, true), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("O total do rateio custo ( 999,99 ) não confere com o \nvalor do título ( 1.000,00 ) !")});
    // Only while the payable may change, and only for a species that requires it.
    EXPECT_NO_THROW(CustoTituloPagarRegras::Verifica_Rateio(lista->Q_TituloPagar, false));
    titulo(2, 5, {}, QStringLiteral("VALOR = 50"));
    auto *semLinhas = abreLista(2);
    // A title without lines counts as a distribution of 0,00 and is refused like any other
    // mismatch.
    EXPECT_THROW(CustoTituloPagarRegras::Verifica_Rateio(semLinhas->Q_TituloPagar, true), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("O total do rateio custo ( 0,00 ) não confere com o \nvalor do título ( 50,00 ) !")});
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_PAGAR SET SEQUENCIAL_ESPECIE_TITULO = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 2;"));
    // The list is opened again because the species belongs to the title's row, which was read
    // before the update. Species 2 does not demand a distribution, so even a title without lines
    // passes.
    EXPECT_NO_THROW(CustoTituloPagarRegras::Verifica_Rateio(abreLista(2)->Q_TituloPagar, true));
}

TEST_F(DetalheTituloPagar, RightToChangeTheDistribution) {
    titulo(1, 5, {}, QStringLiteral("SITUACAO_APROVACAO = 'V'"));
    // An approved forecast (origin 'P'), kept for the last check, where approval must not block
    // the change.
    titulo(2, 5, {}, QStringLiteral("SITUACAO_APROVACAO = 'A', ORIGEM = 'P'"));
    auto *vistado = abreLista(1);
    // Despite the name of the column, this right governs adding and changing as well as deleting,
    // as the loop over the three verbs shows. It is read at each check, since the list was opened
    // before the update.
    exec(QStringLiteral("UPDATE KAVRA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0;"));
    for (const char *verbo : {"adicionar", "alterar", "excluir"}) {
        EXPECT_THROW(CustoTituloPagarRegras::VerificaDireito(vistado->Q_TituloPagar, QString::fromLatin1(verbo)), kavra::Abort);
        EXPECT_EQ(shown(), QStringList{u"Usuário não possui permissão para "_qs + QString::fromLatin1(verbo) + u" a Distribuição Financeira !"_qs});
    }
    exec(QStringLiteral("UPDATE KAVRA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1, ALTERAR_DISTRIBUICAO = 0;"));
    // The general right is back and the right to alter is gone, but that second right has no
    // effect while payment approval is not switched on.
    EXPECT_NO_THROW(CustoTituloPagarRegras::VerificaDireito(vistado->Q_TituloPagar, QStringLiteral("adicionar")));
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET APROVACAO_PAGAMENTO = 1;"));
    // With approval switched on, a title of status 'V' can no longer be changed by a user without
    // ALTERAR_DISTRIBUICAO. The message differs from the one above, which tells the two refusals
    // apart.
    EXPECT_THROW(CustoTituloPagarRegras::VerificaDireito(vistado->Q_TituloPagar, QStringLiteral("alterar")), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !")});
    // A forecast is not held by its approval.
    EXPECT_NO_THROW(CustoTituloPagarRegras::VerificaDireito(abreLista(2)->Q_TituloPagar, QStringLiteral("alterar")));
}

TEST_F(DetalheTituloPagar, CostLineChecks) {
    titulo(1, 5);
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    // The parameter has to be set before opening, since it decides which title's lines the query
    // holds.
    d->Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(1);
    d->Q_Custo_Titulo_Pagar.open();
    Query &c = d->Q_Custo_Titulo_Pagar;
    struct Caso {
        const char *empenho;
        QVariant objeto;
        QString mensagem;
    };
    // Each row breaks one rule: a budget that does not exist, a cost object that does not exist,
    // and a budget whose group is of the wrong type.
    const Caso casos[] = {
        {"9999", 5, QStringLiteral("Empenho Inexistente ou não permitido para o usuário!")},
        {"4201", 77, QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!")},
        {"3101", 5, QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !")},
    };
    for (const Caso &k : casos) {
        c.insert();
        EXPECT_EQ(c.fieldByName(QStringLiteral("VALOR")).asFloat(), 100);   // the first line takes the whole value
        c.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QString::fromLatin1(k.empenho));
        c.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(k.objeto);
        // The checks run inside post, so an abort here leaves the line unposted and still being
        // inserted.
        EXPECT_THROW(c.post(), kavra::Abort);
        EXPECT_EQ(shown(), QStringList{k.mensagem});
        // Discards the refused line. Without it the next pass would not start from an empty
        // distribution, and the new line would not be proposed with the whole 100.
        c.cancel();
    }
    // An invoice's payable entered since cost generation started keeps the invoice's destinations.
    exec(QStringLiteral(R"(
UPDATE KAVRA.CONFIG_KAVRA SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 100;
INSERT INTO KAVRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ORIGEM, DATA_ENTRADA) VALUES (3, 'M', TRUNC(SYSDATE) - 30);
UPDATE KAVRA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 3;
)"));
    // The title's row in the list still holds the values from before the update. It has to be read
    // again before the check can see the origin and the invoice number.
    lista->Q_TituloPagar.close();
    lista->Q_TituloPagar.open();
    c.insert();
    c.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QStringLiteral("4201"));
    c.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(5);
    // Budget 4201 and cost object 5 are not among the refused values above; this time the refusal
    // comes from the title's link to an invoice, whose own distribution has to be adjusted
    // instead.
    EXPECT_THROW(c.post(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de "
                                                  "Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!")});
    c.cancel();
}

TEST_F(DetalheTituloPagar, UnifiedChartTiesTheAccountToTheBudget) {
    // Two accounts of the company, each allowing several cost objects; only 4201's allows cost object 5,
    // so 5 is refused on the line of budget 4202 though another account of the user allows it.
    exec(QStringLiteral(R"(
UPDATE KAVRA.CONFIG_KAVRA SET PLANO_CONTAS_UNIFICADO = 1;
INSERT INTO KAVRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (6, 'Desossa', 1);
INSERT INTO KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (6, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES ('4202', 'Fretes', 1, 1, 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO) VALUES (41, 4201, 'Embalagens', 1, 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, POSSUI_CENTRO_CUSTO) VALUES (42, 4202, 'Fretes', 1, 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (41, 5);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (41, 6);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (42, 6);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (42, 7);
)"));
    titulo(1, 5);
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    // The form keeps its own copy of the setting, so the test sets it here in addition to the
    // configuration row.
    d->F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado = 1;
    d->Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(1);
    d->Q_Custo_Titulo_Pagar.open();
    Query &c = d->Q_Custo_Titulo_Pagar;
    c.insert();
    c.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QStringLiteral("4202"));
    c.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(5);
    EXPECT_THROW(c.post(), kavra::Abort);
    EXPECT_EQ(shown().value(0), QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, "
                                               "verifique no Plano de Contas Unificado, aba Objeto Custo!"));
    // The refused line is still pending, so correcting the budget is enough: account 4201 allows
    // cost object 5, and the same line now posts.
    c.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setAsString(QStringLiteral("4201"));
    c.post();
    // The posted line is held in the query's cache until this call writes it, so the count below
    // would otherwise read the table without it.
    c.applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.CUSTO_TITULO_PAGAR")).toInt(), 1);
}

// A save is one transaction: the title, its regenerated distribution and its audit row.
TEST_F(DetalheTituloPagar, FailedSaveLeavesTheDatabaseAsBefore) {
    tituloDaNota();
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    d->Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(1);
    d->Q_Custo_Titulo_Pagar.open();
    // Tells the detail form which query holds the title to be saved.
    d->MainTable = &lista->Q_TituloPagar;
    // This text becomes the observation of the audit row. It must survive a failed save, since the
    // second attempt below still writes it.
    lista->Log_Kavra = QStringLiteral("Chave: 1");
    lista->Q_TituloPagar.edit();
    lista->Q_TituloPagar.fieldByName(QStringLiteral("VALOR")).setAsFloat(400);
    // The audit row cannot be written.
    exec(QStringLiteral("DROP TABLE KAVRA.LOG_KAVRA;"));
    // Writing the audit row fails because its table is gone. The kind of error does not matter
    // here; what counts is what the failed save leaves behind.
    EXPECT_ANY_THROW(d->Grava());
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR")).toDouble(), 100);
    // Comparing the id together with the value shows that the original line is still there, and
    // not a regenerated one that happens to have the same amount.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID_CUSTO_TITULO_PAGAR || ':' || VALOR FROM KAVRA_FIN.CUSTO_TITULO_PAGAR")).toString(),
              QStringLiteral("1:100"));
    // The title stays in edit state with the typed 400, so the second Grava can run without
    // entering the value again.
    EXPECT_EQ(lista->Q_TituloPagar.state(), kavra::db::DataSetState::Edit);
    // With the log in place the same save stores the value, the regenerated lines and the audit row together.
    exec(QStringLiteral("CREATE TABLE KAVRA.LOG_KAVRA (USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(100), ACTION VARCHAR2(100), "
                        "OBSERVACAO VARCHAR2(4000));"));
    d->Grava();
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR")).toDouble(), 400);
    // The invoice sends 100% to one destination, so the regenerated distribution follows the title
    // from 100 to 400.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(VALOR) FROM KAVRA_FIN.CUSTO_TITULO_PAGAR")).toDouble(), 400);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACTION || ' ' || OBSERVACAO FROM KAVRA.LOG_KAVRA")).toString(), QStringLiteral("Alteração Chave: 1"));
    // The audit text is cleared once it has been written, so a later save does not record it
    // again.
    EXPECT_TRUE(lista->Log_Kavra.isEmpty());
}

// The server lost before a payable's save, at its commit and right after
// it: before and at it the clerk is told of the loss alone and the value
// stays; after it the new value and its distribution stand, and the screen
// says the payable was saved, with the loss as a warning.
TEST_F(DetalheTituloPagar, ServidorPerdidoAntesNoCommitEDepoisDeGravar) {
    if (!kavra::db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    tituloDaNota();
    const QString url = connection->path();
    // A second connection is needed to end the session under test, because a session that has been
    // ended could not run the statements that cause or check the loss.
    auto servidor = kavra::db::Connection::open(url);
    const auto derruba = [&] { kavra::db::testing::endOtherSessions(*servidor); };
    enum class Quando { Antes, NoCommit, Depois };
    // The order matters: the first two passes must leave the value at 100, so the last one still
    // starts from 100 and is the only one that changes the stored data.
    for (const Quando quando : {Quando::Antes, Quando::NoCommit, Quando::Depois}) {
        SCOPED_TRACE(int(quando));
        auto *lista = abreLista(1);
        TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
        d->Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(1);
        d->Q_Custo_Titulo_Pagar.open();
        d->MainTable = &lista->Q_TituloPagar;
        lista->Q_TituloPagar.edit();
        lista->Q_TituloPagar.fieldByName(QStringLiteral("VALOR")).setAsFloat(400);
        std::optional<kavra::db::testing::PlantedLoss> perda;
        if (quando == Quando::Antes) derruba();
        // The loss is tied to this table and kept in an optional that lives outside the if, so it
        // is still in place while Grava runs further down.
        if (quando == Quando::NoCommit) perda.emplace(*servidor, u"KAVRA_FIN.TITULO_PAGAR"_qs, true);
        // The hook runs after the save has been recorded, which places the loss after the commit.
        // It is cleared right after Grava so that it cannot fire in other code.
        if (quando == Quando::Depois) kavra::ui::afterRecording = derruba;
        const QString lancado = PerdaLancadaPor([&] { d->Grava(); });
        kavra::ui::afterRecording = nullptr;
        perda.reset();
        // The last argument says whether the title counts as saved: true only for the loss after
        // recording, when the user reads "Título gravado." along with the warning.
        ConfereDitoAoUsuario(*dialogs, errors, lancado, u"Título gravado."_qs, quando == Quando::Depois);

        // A new session, as the clerk's next try.
        lista->release();
        // The database lets go of the old connection before that object is replaced in the next
        // line, and is attached to the new one afterwards. In another order it would hold a
        // pointer to a connection that no longer exists.
        database.detach();
        connection = kavra::db::server::openDatabase(url);
        database.attach(connection.get());
        const double valor = quando == Quando::Depois ? 400 : 100;
        EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR")).toDouble(), valor);
        // The sum of the lines must equal the title's value in all three passes, so neither can
        // have been stored without the other.
        EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(VALOR) FROM KAVRA_FIN.CUSTO_TITULO_PAGAR")).toDouble(), valor);
    }
}

} // namespace
