/*
 * Checks what happens to a payable as it is created, changed, deleted and logged. Defaults and
 * refusals on saving are reached through the list's own query, by insert and post, while the
 * deletion guard, the choice between changing and viewing, and the log texts are called directly
 * in TituloPagarRegras. A refusal shows a text and throws an Abort, leaving the row in edit, so it
 * has to be cancelled before the query is used for the next attempt.
 */
#include "payables/TituloPagarRegras.h"
#include "payables/tests/TitulosPagarFixture.h"
#include "platform/core/Format.h"
#include "platform/ui/DataControls.h"

using kavra::db::Query;

namespace {

class RegrasTituloPagar : public TitulosPagarTest {
protected:
    // Counts the rows in the table, so a payable that is only held in the list's cache does not
    // count.
    int titulos() { return scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR")).toInt(); }
    // A new payable of the list filled as a user would: supplier 10, number, dates.
    Query &novo(TF_Titulo_Pagar *lista) {
        // The row is returned still in insert state and would pass the checks as it stands, so a
        // test can spoil one thing and know which check answers. The caller must post or cancel
        // it.
        Query &q = lista->Q_TituloPagar;
        q.insert();
        q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(10);
        // The name is set along with the code because a payable with an empty supplier name is
        // refused as having an unknown or inactive supplier.
        q.fieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).setAsString(QStringLiteral("Embalagens Sul Ltda"));
        q.fieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("N-1"));
        q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(kavra::DateTime::today());
        q.fieldByName(QStringLiteral("VALOR")).setAsFloat(250);
        return q;
    }
};

TEST_F(RegrasTituloPagar, NewPayableDefaults) {
    // The collection company 3 differs from the session's company 1, so the test can tell a value
    // taken from the parameters from a copy of CODIGO_EMPRESA.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL_TIT_PAGAR) VALUES (1, 3);"));
    auto *lista = abreLista();
    // An empty key stands for no chosen company, so the new row cannot take its company from the
    // combo.
    lista->Combo_Empresa->setKeyValue(QVariant());
    Query &q = lista->Q_TituloPagar;
    q.insert();
    auto texto = [&](const char *c) { return q.fieldByName(QString::fromLatin1(c)).asString(); };
    // "<Todas>": the session's company; the collection company from its parameters.
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).asFloat(), 3);
    EXPECT_EQ(texto("RAZAO_SOCIAL_LOCAL"), QStringLiteral("Frigorífico Três"));
    EXPECT_EQ(texto("ORIGEM"), QStringLiteral("D"));
    EXPECT_EQ(texto("MODALIDADE_PAGAMENTO"), QStringLiteral("00"));
    EXPECT_EQ(texto("USUARIO_CRIACAO"), QStringLiteral("KAVRA"));
    EXPECT_EQ(texto("DESC_TIPO_DESCONTO"), QStringLiteral("%"));
    EXPECT_EQ(texto("CODIGO_ESPECIE"), QStringLiteral("DUP"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().days(), kavra::DateTime::today().days());
    // The key is already assigned on insert, before any post. Only a lower bound is checked, so
    // the test does not depend on how many numbers were drawn before.
    EXPECT_GE(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat(), 100001);
    q.cancel();
}

TEST_F(RegrasTituloPagar, DefaultSpeciesPrefersDupThenTitThenAny) {
    struct Caso {
        const char *dados;
        const char *esperado;
    };
    // The cases build on each other and must stay in this order: with the right to species 1
    // removed the answer is TIT, with 2 removed as well it is NF, and with no rights left the code
    // is empty.
    const Caso casos[] = {
        {"", "DUP"},
        {"DELETE FROM KAVRA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = 1;", "TIT"},
        {"DELETE FROM KAVRA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = 2;", "NF"},
        {"DELETE FROM KAVRA_FIN.ESPECIE_TITULO_USUARIO;", ""},
    };
    for (const Caso &c : casos) {
        // An empty script means the rights are used as the fixture left them.
        if (*c.dados) exec(QString::fromLatin1(c.dados));
        // The user name is passed in lower case with blanks around it and must still find the
        // user's species.
        EXPECT_EQ(TituloPagarRegras::EspecieInicial(QStringLiteral(" kavra ")).codigo, QString::fromLatin1(c.esperado));
    }
}

// Each check refuses with its own text and nothing reaches the table.
TEST_F(RegrasTituloPagar, EachCheckRefusesWithItsMessage) {
    // Each row sets up one refusal. Enrolment 55 leads through series 1 and course 1 to company 3,
    // while the new payable belongs to company 1. Contract 9 belongs to supplier 99 and not to
    // supplier 10. The parameter 5 lets the issue date lie up to five days back.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA) VALUES (1, 3);
INSERT INTO KAVRA_ACAD.SERIE (ID_SERIE, ID_CURSO) VALUES (1, 1);
INSERT INTO KAVRA_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE) VALUES (55, 1);
INSERT INTO KAVRA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (1, 'FO');
INSERT INTO KAVRA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (9, 1, 99);
INSERT INTO KAVRA_FIS.PARAMETRO_CONTABIL (PARAMETRO, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5);
)"));
    using Set = std::function<void(Query &)>;
    // Builds a change to be applied later, once a fresh row exists. The value is captured by copy;
    // the field name is kept as a pointer, which is fine for the literals used here.
    auto campo = [](const char *c, QVariant v) -> Set { return [c, v](Query &q) { q.fieldByName(QString::fromLatin1(c)).setValue(v); }; };
    // Joins two changes for checks that need both fields, such as an origin together with its
    // document or contract.
    auto ambos = [](Set a, Set b) -> Set { return [a, b](Query &q) { a(q), b(q); }; };
    const QString hoje = kavra::ptbr::formatDate(kavra::DateTime::today());
    // The first day of the window, as the message prints it. If today is the 20th, the window runs
    // from the 15th to the 20th, and the two date cases below try the 14th and the 21st.
    const QString inicio = kavra::ptbr::formatDate(kavra::DateTime(kavra::DateTime::today().days() - 5));
    struct Caso {
        Set muda;
        QString mensagem;
    };
    // Neighbouring cases keep similar checks apart: an empty supplier name against the inactive
    // supplier 11, and origin T without a contract against origin T with another supplier's
    // contract.
    const Caso casos[] = {
        {campo("RAZAO_SOCIAL_FORNECEDOR", QVariant()), QStringLiteral("Fornecedor inexistente ou inativo!")},
        {campo("CODIGO_FORNECEDOR", 11), QStringLiteral("ATENÇÃO: Este fornecedor está inativo !")},
        {ambos(campo("ORIGEM", QStringLiteral("C")), campo("DOCUMENTO", QStringLiteral("55"))),
         QStringLiteral("A matrícula informada não pertence a mesma empresa do título!")},
        {campo("ORIGEM", QStringLiteral("T")), QStringLiteral("É necessário informar o contrato !")},
        {ambos(campo("ORIGEM", QStringLiteral("T")), campo("ID_CONTRATO", 9)), QStringLiteral("Este contrato não pertence a este fornecedor !")},
        {campo("CODIGO_EMPRESA", 2), QStringLiteral("Empresa não permitida para este usuário! ")},
        {campo("CODIGO_EMPRESA_LOCAL", 2), QStringLiteral("Local de Cobrança não permitido para este usuário! ")},
        {campo("DESCONTO", 10), QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                                               "Por favor, verifique!")},
        {campo("CODIGO_ESPECIE", QStringLiteral("ZZ")), QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!")},
        {campo("DATA_EMISSAO", QVariant::fromValue(kavra::DateTime(kavra::DateTime::today().days() - 6))),
         u"Data de Emissão não permitida!\r Informe uma data entre "_qs + inicio + u" e "_qs + hoje},
        {campo("DATA_EMISSAO", QVariant::fromValue(kavra::DateTime(kavra::DateTime::today().days() + 1))),
         u"Data de Emissão não permitida!\r Informe uma data entre "_qs + inicio + u" e "_qs + hoje},
    };
    auto *lista = abreLista();
    for (const Caso &c : casos) {
        // All cases share the same lines, so the expected text is added to a failure to tell which
        // one broke.
        SCOPED_TRACE(c.mensagem.toStdString());
        Query &q = novo(lista);
        c.muda(q);
        EXPECT_THROW(q.post(), kavra::Abort);
        // Comparing with a list of one text also proves that the check stops at the first refusal
        // and shows nothing more. It relies on shown() starting afresh for each case.
        EXPECT_EQ(shown(), QStringList{c.mensagem});
        // Drops the refused row, which is still being inserted, so that novo can start the next
        // one on the same query.
        q.cancel();
    }
    EXPECT_EQ(titulos(), 0);
    // The window's first day is accepted, and the abatement comes from the occurrences, never as typed.
    Query &q = novo(lista);
    // Five days back is the edge that must pass; the case with six days back was refused above.
    q.fieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(kavra::DateTime(kavra::DateTime::today().days() - 5));
    q.fieldByName(QStringLiteral("ABATIMENTO")).setAsFloat(30);
    q.post();
    // The post only places the row in the cache; applyUpdates writes it to the table, where the
    // count and the stored values are then read.
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(titulos(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ABATIMENTO FROM KAVRA_FIN.TITULO_PAGAR")).toDouble(), 0);
    // The test never sets a species: the default DUP given on insert is stored as its key, 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KAVRA_FIN.TITULO_PAGAR")).toInt(), 1);
}

TEST_F(RegrasTituloPagar, FutureDueDateWithCostLinesAndPayeeOfApprovedPayable) {
    // Company 1 allows due dates up to 60 days ahead. Supplier 12 exists and is active, so a
    // refusal to make it the payee cannot come from the supplier itself.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 60);
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES (12, 'Outro Favorecido', 'A', 10);
INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (1, 1, '4201', 100);
)"));
    titulo(1, 10);
    titulo(2, 10, {}, QStringLiteral("SITUACAO_APROVACAO = 'A', CODIGO_FAVORECIDO = 10"));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *detalhe = lista->F_Titulo_Pagar_Detalhe;
    // The detail's cost query is pointed at payable 1 and opened before the post, so the rules run
    // with its cost line loaded.
    detalhe->Q_Custo_Titulo_Pagar.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(1);
    exec(QStringLiteral("INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES ('4201', 'Embalagens');"));
    detalhe->Q_Custo_Titulo_Pagar.open();
    Query &q = lista->Q_TituloPagar;
    q.edit();
    // The 60 days count from the issue date, not from today. The helper issues payables 30 days
    // back, as the dates in AuditTexts show, so a due date 31 days ahead makes 61 days, one too
    // many.
    q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(kavra::DateTime(kavra::DateTime::today().days() + 31));
    EXPECT_THROW(q.post(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Data vencimento maior que 60 dias!")});
    q.cancel();

    auto *aprovado = abreLista(2);
    Query &a = aprovado->Q_TituloPagar;
    a.edit();
    // Payable 2 is approved with payee 10. Changing the payee alone is enough for the refusal, and
    // the table must still hold 10 at the end.
    a.fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setAsFloat(12);
    EXPECT_THROW(a.post(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário "
                                                  "desfaça o processo de aprovação!")});
    a.cancel();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO_FAVORECIDO FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2")).toInt(), 10);
}

TEST_F(RegrasTituloPagar, DeletionGuardsAndChangeOrView) {
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET APROVACAO_PAGAMENTO = 1;"));
    // One payable for each situation: 1 comes from another origin, 2 gets an approval row of type
    // V, 3 one of type R, and 4 has none.
    titulo(1, 5, {}, QStringLiteral("ORIGEM = 'M'"));
    titulo(2, 5);
    titulo(3, 5);
    titulo(4, 5);
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (1, 2, 'V');
INSERT INTO KAVRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (2, 3, 'R');
)"));
    struct Caso {
        int chave;
        bool mostrada;
        QString mensagem;
    };
    const Caso casos[] = {
        {1, true, QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por "
                                 "suas respectivas Telas!")},
        {2, true, QStringLiteral("Atenção! Não é permitido excluir um título já vistado!")},
        {3, true, QStringLiteral("Atenção! Não é permitido excluir um título reprovado!")},
    };
    for (const Caso &c : casos) {
        auto *lista = abreLista(c.chave);
        // The second argument tells the rule whether the list is on screen. It matters for payable
        // 1, refused here with true and accepted below with false.
        EXPECT_THROW(TituloPagarRegras::ValidaExclusao(lista->Q_TituloPagar, c.mostrada), kavra::Abort);
        EXPECT_EQ(shown(), QStringList{c.mensagem});
    }
    // The list never shown (the goods-return path) may delete an invoice's payable.
    EXPECT_NO_THROW(TituloPagarRegras::ValidaExclusao(abreLista(1)->Q_TituloPagar, false));
    // A checked payable opens only to look at it, unless the company lets approved payables change.
    auto *vistado = abreLista(2);
    // Payable 2 has been checked, so the answer is to view it only.
    EXPECT_FALSE(TituloPagarRegras::AbreParaAlteracao(vistado->Q_TituloPagar));
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR) VALUES (1, 1);"));
    // The same open query now gives the opposite answer, so the parameter is read at each call and
    // not kept from when the list was opened.
    EXPECT_TRUE(TituloPagarRegras::AbreParaAlteracao(vistado->Q_TituloPagar));
    EXPECT_TRUE(TituloPagarRegras::AbreParaAlteracao(abreLista(4)->Q_TituloPagar));
}

TEST_F(RegrasTituloPagar, AuditTexts) {
    // The expected dates show what the helper's numbers mean: 0 makes the payable due today and 2
    // settles it two days ago.
    titulo(7, 0, 2, QStringLiteral("VALOR = 1234.5, VALOR_PAGO = 1234.5, NUMERO_TITULO = 'NF-7'"));
    auto *lista = abreLista(7);
    const QString emissao = kavra::ptbr::formatDate(kavra::DateTime(kavra::DateTime::today().days() - 30));
    const QString vence = kavra::ptbr::formatDate(kavra::DateTime::today());
    const QString baixa = kavra::ptbr::formatDate(kavra::DateTime(kavra::DateTime::today().days() - 2));
    // Amounts are written the Brazilian way, 1234.5 as 1.234,50. The text for a change names the
    // payable by its key and ends with the collection place.
    EXPECT_EQ(TituloPagarRegras::TextoLogAlteracao(lista->Q_TituloPagar),
              u"Chave: 7; Emissao: "_qs + emissao + u"; Vencimento: "_qs + vence + u"; Valor: 1.234,50; Baixa: "_qs + baixa
                  + u"; Valor Pago: 1.234,50; Local de cobrança: 1"_qs);
    // The text for a deletion names the payable by its number, NF-7, instead of the key, and
    // leaves out the collection place.
    EXPECT_EQ(TituloPagarRegras::TextoLogExclusao(lista->Q_TituloPagar),
              u"Número: NF-7; Emissao: "_qs + emissao + u"; Vencimento: "_qs + vence + u"; Valor: 1.234,50; Baixa: "_qs + baixa
                  + u"; Valor Pago: 1.234,50"_qs);
}

} // namespace
