#include "RemessaTestSupport.h"

#include "frame/Rotinas.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoReal.h"

#include <QFileInfo>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaRealTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/real_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoReal); }
    QStringList arquivo() { return linhas(u"PG151200.REM"_qs); }
};

// The fixture batch written once, checked field by field against the layout,
// and frozen.
TEST_F(RemessaRealTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    ASSERT_TRUE(QFileInfo::exists(path));
    comparaComCongelado(lerBytes(pasta() + u"PG151200.REM"_qs), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/real_cnab240.rem"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    // 7 lotes: two credits and a transfer of A and B, O and W, and one
    // record for each other item.
    EXPECT_EQ(senha->QtdeRegistrosControle, 16);
    EXPECT_EQ(QtdeRegistrosDetalhe, 12);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, 28);
    EXPECT_NEAR(senha->ValorTotalGerado, 47757.39, 0.001);
    for (const QString &line : arquivo()) EXPECT_EQ(line.size(), 240) << line.toStdString();
}

TEST_F(RemessaRealTest, FieldsOfTheFixtureBatch) {
    ASSERT_TRUE(gera());
    const QStringList l = arquivo();
    ASSERT_EQ(l.size(), 28);
    confereCampos(l, {
        {"35600000", 18, 52, u"247385216000186"_qs + u"12575798312PG       "_qs},
        // Lote versions: credits 030, but form 20 (like taxes and bills) 010.
        {"35600011", 9, 17, u"C2003030 "_qs},
        {"35600021", 9, 17, u"C2020010 "_qs},
        {"35600031", 9, 17, u"C2217010 "_qs},
        // Late by 3 days, fine 2, interest 0.99 (0.33 a day), rebate 5: 97.99 - 2.99 + 5 = 100.00.
        {"3560001300001A", 18, 43, u"7002370034520000000784513 "_qs},
        {"3560001300001A", 120, 134, u"000000000010000"_qs},
        {"3560001300002B", 118, 125, u"87065260"_qs},
        {"3560001300002B", 151, 210, u"000000000000500"_qs + u"000000000000500"_qs + u"000000000000099"_qs + u"000000000000200"_qs},
        // The transfer to the company's own account, keyed "T" and its number.
        {"3560001300003A", 18, 93, u"018237023728000000061534"_qs + u"1 FRIGORIFICO SAO JOAO ALIMENTOS"_qs + u"T701"_qs + QString(16, u' ')},
        {"3560001300003A", 120, 134, u"000000002500000"_qs},
        {"35600015", 18, 41, u"000006"_qs + u"000000000002510000"_qs},
        // FGTS: O numbered 1 and W numbered 2 under bank 356.
        {"3560006300001O", 18, 61, u"85800000083124000180040478538520261112000019"_qs},
        {"3560006300002W", 15, 17, u"11 "_qs},
        {"3560006300002W", 177, 178, u"01"_qs},
        // A boleto without a document value: barcode rebuilt from the due
        // date and the amount, with its check digit; what it pays at 153-167.
        {"3560007300001J", 153, 167, u"000000000356000"_qs},
        // Form 19: the common tax fields and a blank block at full width.
        {"3560004300001N", 111, 134, u"9999  01"_qs + u"47385216000186"_qs + u"19"_qs},
        // IPVA: parcel, then a blank where licensing writes "1".
        {"3560005300001N", 162, 164, u"1  "_qs},
        {"35699999", 18, 35, u"000007000028000000"_qs},
    });
    const QString j = linha(l, u"3560007300001J"_qs);
    EXPECT_TRUE(ValidaCodigoBarras(j.mid(17, 44))) << j.mid(17, 44).toStdString();
    EXPECT_EQ(j.mid(26, 10), u"0000356000"_qs);   // the amount paid
}

// Earlier rejections of this batch's payables are cleared before it is
// validated; another batch's stay, and neither cancels this run.
TEST_F(RemessaRealTest, ClearsOnlyThisBatchsEarlierRejections) {
    exec(u"INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "
         u"VALUES (5001, 1002, 'antiga', KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL)"_qs);
    exec(u"INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "
         u"VALUES (9999, 1, 'de outro lote', KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL)"_qs);
    ASSERT_TRUE(gera());
    EXPECT_EQ(rejeicoes(), QStringList{u"9999: de outro lote"_qs});
    EXPECT_EQ(situacao(), u"E"_qs);
}

TEST_F(RemessaRealTest, MissingFormUsesThisBanksWording) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7002"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(rejeicoes(), QStringList{u"5002: Modalidade/Lançamento de pagamento inválida ou não preenchida!"_qs});
}

} // namespace
