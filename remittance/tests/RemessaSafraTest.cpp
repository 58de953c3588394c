/*
 * Runs the Safra remittance generator on a fixture batch and checks what it leaves behind: the
 * file of 400-character records, the dialogs, the batch's situation and the per-account counters.
 * Each batch test loads the fixture in SetUp, may then narrow or spoil the data by SQL, and only
 * then calls gera(), so changes to the data must come before that call. Outcomes covered are a
 * written file, an empty batch and a cancelled run. The mapping of payment forms to groups is
 * tested apart, without a batch.
 */
#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoSafra.h"

#include <QFileInfo>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaSafraTest : public RemessaTest {
protected:
    // The inherited lote is replaced after the base SetUp, so nothing done there can overwrite it.
    void SetUp() override {
        RemessaTest::SetUp();
        lote = 30;
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/safra_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoSafra); }
};

// The comparison with the frozen file catches any changed byte; the field checks after it tell
// which rule the change broke.
TEST_F(RemessaSafraTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    comparaComCongelado(lerBytes(path), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/safra.rem"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(nomeArquivo().toString(), u"PG151200"_qs);
    EXPECT_EQ(contador(6), 3);   // the batch's account only
    EXPECT_EQ(contador(7), 9);

    // Lines count from 0 and positions from 1, both ends included: l[0] is the header, l[1] to
    // l[6] the payments and l[7] the trailer.
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 8);
    for (const QString &line : l) EXPECT_EQ(line.size(), 400);
    // The cheque: no account, the paid amount.
    EXPECT_EQ(pos(l[3], 107, 107), u" "_qs);
    EXPECT_EQ(pos(l[3], 127, 142), u"0000000120000CHQ"_qs);
    // A boleto without document value: no additions or deductions, whatever
    // the payable holds.
    EXPECT_EQ(pos(l[4], 127, 142), u"0000000078000COB"_qs);
    EXPECT_EQ(pos(l[4], 248, 263), u"237" u"0000000000000"_qs);
    EXPECT_EQ(pos(l[4], 348, 360), u"0000000000000"_qs);
    // A day late: fine and interest (8.34) are added to the 410.00 document.
    EXPECT_EQ(pos(l[5], 127, 139), u"0000000041000"_qs);
    EXPECT_EQ(pos(l[5], 193, 208), u"0000000000004411"_qs);
    // The 8.34 travels apart at 348-360, while 127-139 and digits 10-19 of the barcode
    // (0000041000) both stay at 410.00.
    EXPECT_EQ(pos(l[5], 304, 360), u"34199166700000410001090012345671234567890123" u"0000000000834"_qs);
    // The transfer to the company's other account: "T" and its number,
    // the company as payee, a credit to that account.
    EXPECT_EQ(pos(l[6], 38, 76), u"T000000000000000000000504"_qs + u"47385216000186"_qs);
    EXPECT_EQ(pos(l[6], 127, 165), u"0000002500000CC "_qs + u"422" u"0000091" u"000" u"0004519001"_qs);
    // The trailer's 834 matches the addition checked in l[5]; the boleto in l[4] contributes none.
    EXPECT_EQ(pos(l[7], 249, 263), u"000000000000834"_qs);
    EXPECT_EQ(pos(l[7], 346, 360), u"000000000000000"_qs);
}

TEST_F(RemessaSafraTest, TwoTeds) {
    somenteItens(u"501, 502"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(pos(l[0], 1, 46), u"01REMESSA11PAGTOS FORNECED20417385S  0000091  "_qs);
    EXPECT_EQ(pos(l[0], 77, 100), u"422BANCO SAFRA S.A151226"_qs);
    EXPECT_EQ(pos(l[0], 388, 400), u"S000061000001"_qs);
    // Each expected text must be exactly ate - de + 1 long: 127-142 takes 13 digits of cents and
    // the three-letter form. The key at 38-62 is "D" and the item number, where a transfer has
    // "T", so equal numbers cannot clash. The trailer sums both items: 100.00 + 250.50 = 350.50,
    // sent as 35050.
    const struct {
        int linha, de, ate;
        const char16_t *esperado;
    } casos[] = {
        {1, 1, 37, u"1" u"02" u"47385216000186" u"20417385" u"   " u"0000091" u"  "},
        {1, 38, 62, u"D000000000000000000000501"},
        {1, 63, 76, u"12873495000142"},
        {1, 77, 90, u"NF 12345     1"},
        {1, 107, 126, u"2C03" u"0000006101" u"181226"},
        {1, 127, 142, u"0000000010000TED"},
        {1, 143, 165, u"001" u"0000765" u"000" u"0000012034"},
        {1, 367, 394, u"0000000010000R$          4  "},
        {1, 395, 400, u"000002"},
        // A payee of its own: a person, by CPF and name.
        {2, 63, 79, u"00052998224725CTE"},
        {2, 107, 107, u"1"},
        {2, 209, 216, u"60701190"},
        {2, 264, 293, u"ANTONIO RIBEIRO LIMA          "},
        {2, 367, 379, u"0000000025050"},
        {2, 392, 392, u" "},
        {2, 395, 400, u"000003"},
        {3, 125, 139, u"000000000035050"},
        {3, 365, 379, u"000000000035050"},
        {3, 395, 400, u"000004"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pos(l[c.linha], c.de, c.ate), QString::fromUtf16(c.esperado)) << c.linha << ':' << c.de;
}

// The forms are the codes the records carry at 140-142.
TEST(SafraGrupos, ByContainmentInTheGroupsList) {
    using G = TRemessaSafra::Grupo;
    EXPECT_EQ(TRemessaSafra::GrupoDaModalidade(u"CC"_qs), G::Conta);
    EXPECT_EQ(TRemessaSafra::GrupoDaModalidade(u"DOC"_qs), G::Conta);
    EXPECT_EQ(TRemessaSafra::GrupoDaModalidade(u"TED"_qs), G::Conta);
    EXPECT_EQ(TRemessaSafra::GrupoDaModalidade(u"CHQ"_qs), G::Cheque);
    EXPECT_EQ(TRemessaSafra::GrupoDaModalidade(u"COB"_qs), G::Boleto);
    EXPECT_EQ(TRemessaSafra::GrupoDaModalidade(u"CAB"_qs), G::Boleto);
}

// True here does not mean that a file exists: the batch stays at "A" and can still be sent.
TEST_F(RemessaSafraTest, EmptyBatchEndsWithoutAWord) {
    somenteItens(u"0"_qs);
    EXPECT_TRUE(gera());
    EXPECT_TRUE(dialogs->records().isEmpty());
    // Hidden files are listed too, so a leftover with a dotted name would also fail the test.
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
    // The run that writes the fixture file ends with 3 here; one that writes nothing must not use
    // up a number.
    EXPECT_EQ(contador(6), 2);
}

// Two separate faults in one run: both must be logged before the run cancels, not just the first
// one found.
TEST_F(RemessaSafraTest, RejectedItemCancels) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('10/12/2026','DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 6103"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 8104"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(observacoes(), (QStringList{u"Título já está liquidado!"_qs, u"Modalidade de pagamento inválida ou não preenchida!"_qs}));
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

} // namespace
