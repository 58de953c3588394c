#include "RemessaTestSupport.h"

#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoHSBC.h"

#include <QFileInfo>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaHSBCTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/hsbc_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoHSBC); }
    QStringList arquivo() { return linhas(u"PG151200.REM"_qs); }
};

// The fixture batch written once, checked field by field against the layout,
// and frozen.
TEST_F(RemessaHSBCTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    ASSERT_TRUE(QFileInfo::exists(path));
    comparaComCongelado(lerBytes(pasta() + u"PG151200.REM"_qs), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/hsbc_cnab240.rem"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    // 6 lotes; the INSS item's segment D counts like its A and B.
    EXPECT_EQ(senha->QtdeRegistrosControle, 14);
    EXPECT_EQ(QtdeRegistrosDetalhe, 13);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, 27);
    EXPECT_NEAR(senha->ValorTotalGerado, 46925.92, 0.001);
    for (const QString &line : arquivo()) EXPECT_EQ(line.size(), 240) << line.toStdString();
}

TEST_F(RemessaHSBCTest, FieldsOfTheFixtureBatch) {
    ASSERT_TRUE(gera());
    const QStringList l = arquivo();
    ASSERT_EQ(l.size(), 27);
    confereCampos(l, {
        // The company's account split: number and digits but the last, the last.
        {"39900000", 18, 71, u"2"_qs + u"47385216000186"_qs + u"318204"_qs + QString(14, u' ') + u"00981 0000045871245"_qs},
        {"39900000", 158, 177, u"000012"_qs + u"02001600CPGY2K"_qs},
        // A payee's digit column "12" beside account 3456: account 34561, digit 2.
        {"3990001300001A", 18, 43, u"   39900981 0000000345612 "_qs},
        // A payment order: agency zeros, account of ones.
        {"3990003300001A", 24, 42, u"00000 1111111111111"_qs},
        {"3990003300001A", 122, 135, u"0000000123450N"_qs},
        // INSS: A, B and D under one item number; D with month and year.
        {"3990005300001A", 24, 42, u"00000 0000000000000"_qs},
        {"3990005300001B", 118, 127, u"70070946DF"_qs},
        {"3990005300001D", 40, 108, u"29979036000140"_qs + u"2100"_qs + u"112026"_qs + u"000000000683042"_qs + QString(15, u'0') + QString(15, u'0')},
        {"39900055", 18, 41, u"000005   000000000683042"_qs},
        // Boletos: the service is "01"; a rebate shows alone, a late one's
        // expenses and fine show where the rebate would not; each pays at
        // 155-167 what it pays, which the lote trailer sums.
        {"39900041", 10, 13, u"0131"_qs},
        {"3990004300001J", 18, 61, u"23797166400003560000345090000001234500784510"_qs},
        {"3990004300001J", 100, 144, u"  0000000356000  0000000000500  0000000000000"_qs},
        {"3990004300002J", 100, 144, u"  0000000020000  0000000000000  0000000000600"_qs},
        {"3990004300001J", 155, 167, u"0000000355500"_qs},
        {"3990004300002J", 145, 167, u"18122026  0000000020600"_qs},
        {"39900045", 18, 57, u"000004   000000000376100 000000000000000"_qs},
        // Transfers, in a lote of suppliers and in one of their own (service
        // 50), keyed "T" and their number.
        {"3990002300001A", 74, 89, u"T601"_qs + QString(12, u' ')},
        {"39900061", 9, 17, u"C5003020 "_qs},
        {"3990006300001A", 74, 89, u"T602"_qs + QString(12, u' ')},
        {"39900065", 18, 41, u"000004   000000000120000"_qs},
        {"39999999", 18, 29, u"000006000027"_qs},
    });
}

TEST_F(RemessaHSBCTest, RejectionsOfThisBank) {
    // A payee at HSBC without its account digit; a DOC without bank or
    // agency; an HSBC boleto without its wallet; a TED to HSBC without our
    // number (nor agency).
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET DIGITO_CONTA_CORRENTE = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '02', CODIGO_BANCO_FORNECEDOR = NULL "
         u"WHERE ID_TITULO_PAGAR_MODALIDADE = 7002"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 399, CARTEIRA = ' ' WHERE ID_TITULO_PAGAR_MODALIDADE = 7004"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 399, MODALIDADE_PAGAMENTO = '03', NOSSO_NUMERO = NULL "
         u"WHERE ID_TITULO_PAGAR_MODALIDADE = 7005"_qs);
    EXPECT_FALSE(gera());
    const QString conta = u"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"_qs;
    EXPECT_EQ(rejeicoes(),
              (QStringList{u"5001: "_qs + conta, u"5002: Código banco fornecedor incorreto!"_qs,
                           u"5002: Verifique a Agencia e dígito da Agência!"_qs,
                           // Paid at 399 now: the stored digit was the other bank's.
                           u"5004: Dígito verificador do código de barras 39997166400003560000345090000001234500784510 não confere!"_qs,
                           u"5004: O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"_qs,
                           u"5004: "_qs + conta,
                           u"5005: Crédito em conta sem agência, conta do favorecido!"_qs,
                           u"5005: O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs}));
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
}

} // namespace
