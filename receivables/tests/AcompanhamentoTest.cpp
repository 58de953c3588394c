/*
 * Checks that the tick box of the follow-up editor and its date field agree with the current
 * comment row, and that unticking stores a null date. The editor works on the fixture's query
 * through a data source, so the test moves the query's cursor and calls FormShow again to load
 * each row.
 */
#include "ReceivablesFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "receivables/U_Acompanhamento_Titulo_Receber.h"

#include <QCheckBox>

using namespace kavra;

namespace {

// The follow-up editor over a comment query as the title dialog keeps it.
class AcompanhamentoTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO, DATA_PROX_OCORRENCIA)
VALUES (1, 5, 'Ligar na sexta', TRUNC(SYSDATE) + 3);
INSERT INTO KAVRA_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO)
VALUES (2, 5, 'Cliente pagou parte');
)"));
        comentario.sql().setText(QStringLiteral("SELECT * FROM KAVRA_FIN.COMENTARIO_TITULO_RECEBER ORDER BY ID_COMENTARIO_TITULO_RECEBER"));
        // Edits stay in the query until applyUpdates(), which writes them with the statement
        // below.
        comentario.cachedUpdates = true;
        update.modifySql = QStringLiteral("UPDATE KAVRA_FIN.COMENTARIO_TITULO_RECEBER SET COMENTARIO = :COMENTARIO, "
                                          "DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER");
        comentario.updateObject = &update;
        comentario.open();
    }
    // Declared before ds, which is built over it; members are destroyed in reverse, so the data
    // source goes first.
    db::Query comentario{QStringLiteral("Data_Base")};
    db::UpdateSql update;
    db::DataSource ds{&comentario};
};

TEST_F(AcompanhamentoTest, TheDateFollowsTheTickAndUntickingClearsIt) {
    TF_Acompanhamento_Titulo_Receber editor(nullptr, &ds);
    comentario.last();   // no next date
    editor.FormShow(nullptr);
    EXPECT_FALSE(editor.cbProxAcompanhamento->isChecked());
    EXPECT_FALSE(editor.DBEDATA_PROX_OCORRENCIA->isEnabled());
    editor.cbProxAcompanhamento->setChecked(true);
    // setChecked() does not emit clicked in Qt, so the handler is called directly.
    editor.cbProxAcompanhamentoClick();
    EXPECT_TRUE(editor.DBEDATA_PROX_OCORRENCIA->isEnabled());

    // Row 1 has a date, so FormShow must tick the box and enable the field.
    comentario.first();   // follow up in three days
    editor.FormShow(nullptr);
    EXPECT_TRUE(editor.cbProxAcompanhamento->isChecked());
    EXPECT_TRUE(editor.DBEDATA_PROX_OCORRENCIA->isEnabled());
    editor.cbProxAcompanhamento->setChecked(false);
    editor.cbProxAcompanhamentoClick();
    EXPECT_FALSE(editor.DBEDATA_PROX_OCORRENCIA->isEnabled());
    // post() closes the edit made by unticking and applyUpdates() sends it; only then can the
    // SELECT see the null.
    comentario.post();
    comentario.applyUpdates();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DATA_PROX_OCORRENCIA FROM KAVRA_FIN.COMENTARIO_TITULO_RECEBER "
                                      "WHERE ID_COMENTARIO_TITULO_RECEBER = 1")).isNull());
}

} // namespace
