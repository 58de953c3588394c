/*
 * Runs the rules for deleting and creating a payable's occurrences against the embedded database,
 * and the reload of the payable itself. Rows are put straight into the tables, so the open query
 * has to be refreshed and moved to a row before a rule is asked about it. A rule refuses by
 * showing a text and throwing an Abort; the tests turn that into a string, where an empty one
 * means the rule let the row pass.
 */
#include "TituloPagarAbasFixture.h"

#include "frame/U_KAVRA.h"
#include "payables/OcorrenciaPagarRegras.h"

namespace R = OcorrenciaPagarRegras;

namespace {

// Types: 1 changes the title number (text complement from the number), 2
// changes the due date (date complement), 3 a note without complement, 4 a
// type only OUTRO may use.
class OcorrenciaPagarTest : public TituloPagarAbasTest {
protected:
    // The base fixture goes first, because exec needs its database. The FUNCIONARIO row gives
    // KAVRA the right to delete occurrences; without it every deletion check here would end in the
    // permission text, as the last step of DeleteRefusals shows.
    void SetUp() override {
        TituloPagarAbasTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Alteração do número', 1, 'C', 'U', 1);
INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (2, 'Prorrogação', 1, 'D', NULL, 1);
INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (3, 'Observação', 0, NULL, NULL, 0);
INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (4, 'Bloqueio', 1, 'U', NULL, 0);
INSERT INTO KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO VALUES (4, 'OUTRO');
INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_EXCLUIR_OCORRENCIA) VALUES (1, 'KAVRA', 1);
)"));
        R::ConfiguraHistorico(h, upd);
        // The key must be set before the open, which runs the query with it. All occurrences
        // stored by grava carry the same 7401, so they turn up in this query after a refresh.
        h.paramByName(QStringLiteral("sequencial_titulo_pagar")).setValue(7401);
        h.open();
    }
    // A stored occurrence created at the given time of 1 Feb 2025.
    void grava(int id, int tipo, int hora, const QString &complemento = u"."_qs) {
        // The hour becomes a fraction of a day added to midnight: 9 gives 9/24 = 0.375, that is
        // 09:00. Hours therefore set the creation order the deletion rule looks at.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
                            "SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO, DATA_CRIACAO) VALUES (%1, %2, 7401, '%3', "
                            "TO_DATE('01/02/2025', 'DD/MM/YYYY') + %4/24.0)").arg(id).arg(tipo).arg(complemento).arg(hora));
    }
    // Returns the first text shown when the rule aborts and an empty string when it returns
    // normally. Another kind of exception is not caught and fails the test.
    QString recusa(const std::function<void()> &f) {
        try {
            f();
        } catch (const kavra::Abort &) {
            return shown().value(0);
        }
        return {};
    }
    kavra::db::Query h;
    kavra::db::UpdateSql upd;
};

// Types 1 and 2 have ATUALIZA_TITULO = 1 and type 3 has 0. Row 1 (09:00) is thus blocked by row 2
// (10:00), while row 2 is free although row 3 (11:00) is newer.
TEST_F(OcorrenciaPagarTest, TitleChangingOccurrencesAreDeletedNewestFirst) {
    grava(1, 1, 9);    // A, older
    grava(2, 2, 10);   // B
    grava(3, 3, 11);   // a plain note in between does not count
    h.refresh();
    const QString ordem =
        u"Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas "
        "de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída."_qs;
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 1));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }), ordem);
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 2));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }), QString());
    // The deletion is applied and committed before row 1 is asked about again, so row 2 is gone
    // from the table as well as from the query.
    h.remove();
    h.applyUpdates();
    h.commitUpdates();
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 1));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }), QString());
    // Row 3 may go while row 1 is still stored: the order binds only occurrences that change the
    // title.
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 3));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }), QString());
}

TEST_F(OcorrenciaPagarTest, DeleteRefusals) {
    // Type 3 has no user list, so row 1 can only be refused for its logistics link; row 2 has type
    // 4, which is listed for OUTRO and not for KAVRA.
    grava(1, 3, 9);
    grava(2, 4, 10);
    // The first insert ties history row 1 to logistics occurrence 55, the number quoted in the
    // refusal. Row 3 carries ORIGEM 'A' and the fixed-day remark, and is refused as generated
    // automatically.
    exec(u"INSERT INTO KAVRA_FIN.OCORRENCIA_LOGISTICA VALUES (55, 1);"
         "INSERT INTO KAVRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
         "SEQUENCIAL_NOTA_ENTRADA, ORIGEM, OBSERVACAO, DATA_CRIACAO) VALUES (3, 3, 7401, 9, 'A', '(CVF) dia fixo 10', TO_DATE('02/02/2025', 'DD/MM/YYYY'))"_qs);
    h.refresh();
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 1));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }),
              u"Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (55). Por favor, efetue a exclusão pela "
              "tela de Ocorrência de Logística."_qs);
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 2));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }),
              u"Operação não permitida! Usuário: \"KAVRA\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"_qs);
    ASSERT_TRUE(h.locate(u"ID_HISTORICO_OCORRENCIA"_qs, 3));
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }),
              u"Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. Por "
              "favor verifique."_qs);
    // a user without an employee row deletes nothing
    exec(u"DELETE FROM KAVRA_RH.FUNCIONARIO"_qs);
    // The query still stands on row 3, refused a moment ago as automatic. The different text shows
    // that the missing permission is reported ahead of the row's own reason.
    EXPECT_EQ(recusa([&] { R::VerificaExclusao(h); }), u"Usuário não possui permissão para excluir a Ocorrência !"_qs);
}

TEST_F(OcorrenciaPagarTest, NewRowComplementAndPost) {
    h.insert();
    R::NovaOcorrencia(h, 7401);
    EXPECT_EQ(h.fieldByName(u"USUARIO"_qs).asString(), u"KAVRA");
    // DATA holds the server's date without a time; a time of day would add a fraction and break
    // the equality.
    EXPECT_EQ(h.fieldByName(u"DATA"_qs).asFloat(), DataServidor().dateOnly().days());
    // the complement prepared by type
    auto c = R::PreparaComplemento(1, u"500-1"_qs, u"BX9"_qs);
    EXPECT_TRUE(c.habilitado);
    // Of the two texts passed in, type 1 takes the first, the title number, and not "BX9".
    EXPECT_EQ(c.valor.toString(), u"500-1");
    c = R::PreparaComplemento(2, {}, {});
    EXPECT_EQ(c.mascara, u"!99/99/0000;0;");
    c = R::PreparaComplemento(3, {}, {});
    EXPECT_FALSE(c.habilitado);
    EXPECT_EQ(c.valor.toString(), u".");
    // An unknown type is reported through existe and not by an Abort, which would escape here and
    // fail the test.
    EXPECT_FALSE(R::PreparaComplemento(99, {}, {}).existe);
    EXPECT_EQ(recusa([&] { R::PreparaComplemento(4, {}, {}); }),
              u"Operação não permitida! Usuário: \"KAVRA\", não tem permissão na oocorrencia a pagar: \"Bloqueio\".  Por favor, verifique!"_qs);
    // a type without complement is stored with "."; an empty complement is refused
    h.fieldByName(u"ID_OCORRENCIA_PAGAR"_qs).setValue(1);
    // Type 1 requires a complement and none has been set. The refusal leaves the new row open, so
    // the next lines go on with the same row under type 3.
    EXPECT_EQ(recusa([&] { R::AntesDeGravar(h); }), u"Por Favor informe o Complemento!"_qs);
    h.fieldByName(u"ID_OCORRENCIA_PAGAR"_qs).setValue(3);
    h.fieldByName(u"COMPLEMENTO"_qs).setValue(R::PreparaComplemento(3, {}, {}).valor);
    EXPECT_EQ(recusa([&] { R::AntesDeGravar(h); }), QString());
    h.post();
    h.applyUpdates();
    EXPECT_EQ(scalar(u"SELECT COMPLEMENTO FROM KAVRA_FIN.HISTORICO_OCORRENCIA"_qs).toString(), u".");
}

TEST_F(OcorrenciaPagarTest, TitleRefreshWritesNothing) {
    kavra::db::Query titulo;
    kavra::db::UpdateSql tupd;
    titulo.sql().setText(u"SELECT SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, VALOR FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    // With cached updates and a modify statement attached, an ordinary field change would wait as
    // a pending update and be written by a later applyUpdates. That is what gives the
    // updatesPending check below its meaning.
    titulo.cachedUpdates = true;
    tupd.modifySql = u"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = :NUMERO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"_qs;
    titulo.updateObject = &tupd;
    titulo.open();
    // the server changed the number when the occurrence was written
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = '500-1A' WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    // The query was opened before the table changed, so it holds the old number until this call
    // brings in the new one, without marking the row as modified.
    R::AtualizaTituloPagar(titulo);
    EXPECT_EQ(titulo.fieldByName(u"NUMERO_TITULO"_qs).asString(), u"500-1A");
    EXPECT_FALSE(titulo.updatesPending());
    EXPECT_EQ(conta(u"KAVRA.CLAUSULA_IN"_qs), 0);
}

} // namespace
