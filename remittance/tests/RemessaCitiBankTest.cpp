/*
 * Runs the Citibank remittance job on batch 50 and checks what it leaves behind. The fixture
 * reloads the batch before each test, a test may then change rows by SQL, and gera() runs the job.
 * The file, the dialogs, the logged messages and the batch's state are read afterwards. A batch
 * that was sent ends as 'E', while a refused or empty one stays 'A'.
 */
#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoCitiBank.h"

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaCitiBankTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        lote = 50;
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/citibank_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoCitiBank); }
};

TEST_F(RemessaCitiBankTest, ThreeItemsMatchTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    comparaComCongelado(lerBytes(path), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/citibank.rem"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(contador(9), 6);

    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 4);
    // linha counts from 0, de and ate from 1 with both ends included: 1 to 48 takes
    // 3+3+10+6+3+15+8 characters. Adjacent literals mark the field borders inside one range.
    const struct {
        int linha, de, ate;
        const char16_t *esperado;
    } casos[] = {
        {0, 1, 48, u"PAY" u"076" u"0003581247" u"261218" u"700" u"000000000000801" u"00000002"},
        {0, 76, 90, u"000000000123456"},
        // Another bank: its bank, agency and account; no Citibank account.
        {0, 313, 338, u"341" u"1530" u"    " u"000000000045621"},
        {0, 434, 445, u"0000000000" u"00"},
        // A Citibank payee: the account at 434-443 instead.
        {1, 41, 62, u"00000003" u"09281735000105"},
        {1, 167, 204, u"COOPERATIVA AGROINDUSTRIAL VALE VERDE "},
        {1, 313, 338, u"000" u"0000" u"    " u"000000000000000"},
        {1, 434, 445, u"1234567890" u"01"},
        // A discount does not change what the line says the item pays.
        {2, 41, 48, u"00000004"},
        {2, 76, 90, u"000000000010000"},
        {3, 1, 63, u"TRL" u"000000000000003" u"000000000383456" u"000000000000000" u"000000000000003"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pos(l[c.linha], c.de, c.ate), QString::fromUtf16(c.esperado)) << c.linha << ':' << c.de;
    EXPECT_EQ(l[0].size(), 600);
    EXPECT_EQ(l[3].size(), 100);
}

TEST_F(RemessaCitiBankTest, CashiersChequeNeedsTheDestinationBranch) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '073' WHERE ID_TITULO_PAGAR_MODALIDADE = 8301"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(observacoes(), QStringList{u"Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"_qs});
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    EXPECT_EQ(situacao(), u"A"_qs);

    // The refused run left the batch at 'A', so the same batch is simply run again once the branch
    // is filled in.
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_FILIAL = '012' WHERE ID_TITULO_PAGAR_MODALIDADE = 8301"_qs);
    ASSERT_TRUE(gera());
    EXPECT_EQ(pos(linhas(u"PG151200.REM"_qs).first(), 446, 448), u"012"_qs);
}

TEST_F(RemessaCitiBankTest, EmptyBatchEndsWithoutAWord) {
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO"_qs);
    // True says only that the job ended normally, not that it wrote a file, so the folder is
    // checked separately. Hidden entries count too, which would show a leftover working file.
    EXPECT_TRUE(gera());
    EXPECT_TRUE(dialogs->records().isEmpty());
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

} // namespace
