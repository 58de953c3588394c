#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoItau.h"

#include <QFileInfo>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaItauTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/itau_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoItau); }
    QStringList arquivo() { return linhas(u"PG151200.REM"_qs); }
};

// The fixture batch written once, checked field by field against the layout,
// and frozen.
TEST_F(RemessaItauTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    ASSERT_TRUE(QFileInfo::exists(path));
    comparaComCongelado(lerBytes(pasta() + u"PG151200.REM"_qs), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/itau_cnab240.rem"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(ErroArquivoRemessa, 0);
    // 13 lotes: file header and trailer, two per lote, and 28 details.
    EXPECT_EQ(senha->QtdeRegistrosControle, 28);
    EXPECT_EQ(QtdeRegistrosDetalhe, 28);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, 56);
    // What the batch pays, whatever amounts the records show.
    EXPECT_NEAR(senha->ValorTotalGerado, 74922.00, 0.001);
    EXPECT_NEAR(senha->ValorTotalPagamento, 74922.00, 0.001);
    for (const QString &line : arquivo()) EXPECT_EQ(line.size(), 240) << line.toStdString();
}

// Fields of the fixture's records that carry a rule of their own.
TEST_F(RemessaItauTest, FieldsOfTheFixtureBatch) {
    ASSERT_TRUE(gera());
    const QStringList l = arquivo();
    ASSERT_EQ(l.size(), 56);
    confereCampos(l, {
        // File header and the lote header of form 01 under service 20.
        {"34100000", 143, 157, u"1151220261430 05"_qs.remove(u' ')},
        {"34100011", 9, 17, u"C2001040 "_qs},
        // A supplier at Itau: agency of 4, seven zeros, account of 5, digit.
        {"3410001300001A", 18, 43, u"00034101530 000000012345 6"_qs},
        // At another bank: a two-character digit fills 42-43...
        {"3410005300001A", 18, 43, u"00023700345 00000007845112"_qs},
        // ...a one-character digit goes after a blank.
        {"3410002300001A", 42, 43, u" 7"_qs},
        // PIX by key: no account, the ISPB block, the key type and the key.
        {"3410006300001A", 18, 43, u"009"_qs + QString(23, u' ')},
        {"3410006300001A", 105, 119, u"904008880400000"_qs},
        {"3410006300002B", 15, 17, u"03 "_qs},
        {"3410006300002B", 128, 138, u"18374629509"_qs},
        // PIX by QR code: A, B, J and J-52, numbered 1 to 4.
        {"3410007300001A", 105, 119, u"607469480400000"_qs},
        {"3410007300002B", 128, 152, u"financeiro@rotasul.com.br"_qs},
        {"3410007300003J", 18, 61, QString(44, u'0')},
        {"3410007300003J", 100, 114, u"000000000421000"_qs},
        {"3410007300003J", 153, 167, u"000000000421000"_qs},
        {"3410007300004J", 18, 19, u"52"_qs},
        {"3410007300004J", 132, 138, u"0002012"_qs},
        {"3410007300004J", 209, 240, u"financeiro@rotasul.com.br       "_qs},
        // A boleto paid 3 days late with a fine of 10.00: the document's
        // 100.00 at 100-114, the fine at 130-144, the 110.00 it pays at
        // 153-167; then J-52, B.
        {"3410004300001J", 18, 61, u"34199166100000100001091234567812345678901230"_qs},
        {"3410004300001J", 100, 114, u"000000000010000"_qs},
        {"3410004300001J", 130, 144, u"000000000001000"_qs},
        {"3410004300001J", 153, 167, u"000000000011000"_qs},
        {"3410004300002J", 132, 147, u"2000009281735000105"_qs.remove(1, 3)},
        {"3410004300003B", 15, 18, u"   2"_qs},
        // The lote trailers' shapes: boleto (what it pays and 18 zeros), bill
        // (O), GPS (principals twice, charges, what it pays), IPVA (its
        // rebates), DPVAT (14 zeros).
        {"34100045", 18, 59, u"000005"_qs + u"000000000000011000"_qs + QString(18, u'0')},
        {"34100035", 18, 56, u"000003"_qs + u"000000000000214537"_qs + u"000000000214537"_qs},
        {"34100095", 18, 79, u"000004"_qs + u"00000000085000"_qs + u"00000000085000"_qs + u"00000000001200"_qs + u"00000000086200"_qs},
        {"34100125", 38, 51, u"00000000005000"_qs},
        {"34100135", 38, 51, QString(14, u'0')},
        // GPS: principal, charges, total; GARE: phone, charges, fees in its B.
        {"3410009300001N", 18, 29, u"012100112026"_qs},
        {"3410009300001N", 44, 99, u"00000000085000"_qs + u"00000000001200"_qs + QString(14, u'0') + u"00000000086200"_qs},
        {"3410011300002B", 128, 166, u"1132433400 "_qs + QString(14, u'0') + u"00000000002500"_qs},
        // DARF Simples: gross revenue and the percentage.
        {"3410010300001N", 47, 59, u"035000000"_qs + u"0067"_qs},
        // IPVA: the principal is the paid amount plus the rebate, the total
        // what it pays.
        {"3410012300001N", 18, 19, u"07"_qs},
        {"3410012300001N", 67, 108, u"00000000100000"_qs + u"00000000005000"_qs + u"00000000095000"_qs},
        {"3410013300001N", 18, 19, u"08"_qs},
        // File trailer: 13 lotes, 56 records.
        {"34199999", 18, 29, u"000013000056"_qs},
    });
}

// The e-mail in segment B and a QR code's code and key in J-52 keep the case
// they were given; their accents, dashes and control characters take the
// file's rule, as the payee's name beside them does.
TEST_F(RemessaItauTest, IdentifiersKeepTheirCaseAndTakeTheRuleOnAnythingElse) {
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET EMAIL = 'Finanças@RotaSul.com.br', RAZAO_SOCIAL = 'Transportes Açaí' "
         u"WHERE CODIGO_FORNECEDOR = 1003"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CHAVE_PIX = 'Açaí.Çanção@Distrib.com.br', "
         u"PIX_QRCODE = '0002-São João–ÿ\tfim' WHERE ID_TITULO_PAGAR_MODALIDADE = 7004"_qs);
    ASSERT_TRUE(gera());
    confereCampos(arquivo(), {
        {"3410007300002B", 128, 152, u"FinanCas@RotaSul.com.br  "_qs},
        {"3410007300004J", 92, 108, u"TRANSPORTES ACAI "_qs},
        {"3410007300004J", 132, 150, u"0002-SAo JoAo Y fim"_qs},
        {"3410007300004J", 209, 240, u"ACaI.CanCAo@Distrib.com.br      "_qs},
    });
}

// Taxes with expenses of 10.00: each record sends the principal and the
// total in their own fields, the lote trailer sums both apart.
TEST_F(RemessaItauTest, ATaxWithChargesSendsItsPrincipalAndItsTotalApart) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DESPESAS = 10 WHERE SEQUENCIAL_TITULO_PAGAR IN (5016, 5018, 5022)"_qs);
    exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR_BRUTO = VALOR_BRUTO + 10 WHERE SEQUENCIAL_ITEM_PAGAMENTO IN (116, 118, 122)"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = arquivo();
    confereCampos(l, {
        // DARF: principal, zeros, charges, total; its lote trailer.
        {"3410008300001N", 64, 119, u"00000000150000"_qs + QString(14, u'0') + u"00000000001000"_qs + u"00000000151000"_qs},
        {"34100085", 24, 79, u"00000000150000"_qs + QString(14, u'0') + u"00000000001000"_qs + u"00000000151000"_qs},
        // DARF Simples: principal at 64-77, total at 106-119.
        {"3410010300001N", 64, 77, u"00000000233333"_qs},
        {"3410010300001N", 106, 119, u"00000000234333"_qs},
        // GARE: principal at 83-96, total at 125-138; the charges in its B.
        {"3410011300001N", 83, 96, u"00000001287015"_qs},
        {"3410011300001N", 125, 138, u"00000001288015"_qs},
        {"3410011300002B", 139, 152, u"00000000001000"_qs},
    });
}

TEST_F(RemessaItauTest, RejectionsOfThisBank) {
    // A payable with no modality, a bill with no typeable line, a transfer
    // with no modality and a form the layout does not take.
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET LINHA_DIGITAVEL_BOLETO = '  ' WHERE ID_TITULO_PAGAR_MODALIDADE = 7006"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '11' WHERE ID_TITULO_PAGAR_MODALIDADE = 7002"_qs);
    exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = NULL"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(rejeicoes(), (QStringList{u"0: Modalidade de pagamento inválida ou não preenchida!"_qs,
                                        u"5001: Modalidade de pagamento inválida ou não preenchida!"_qs,
                                        u"5001: Modalidade/Lançamento de pagamento inválida ou não preenchida!"_qs,
                                        u"5002: Modalidade de pagamento 11 não é aceita no arquivo de remessa deste banco!"_qs,
                                        u"5006: \"Pagamento\" obriga que seja informado a linha digitável do boleto!"_qs}));
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

// The account block cuts the agency and the account to their widths: a
// longer number is refused before anything is written.
TEST_F(RemessaItauTest, AnAgencyOrAccountWiderThanItsFieldIsRefused) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_AGENCIA_FORNECEDOR = '103456', CONTA_CORRENTE = '1234567890123' WHERE ID_TITULO_PAGAR_MODALIDADE = 7002"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_AGENCIA_FORNECEDOR = '15301' WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(rejeicoes(), (QStringList{u"5001: Agência do favorecido \"15301\" tem mais de 4 dígitos!"_qs,
                                        u"5002: Agência do favorecido \"103456\" tem mais de 5 dígitos!"_qs,
                                        u"5002: Conta do favorecido \"1234567890123\" tem mais de 12 dígitos!"_qs}));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

// A DARF Simples without gross revenue has no percentage: the writing stops
// there, the check reports the cut file and the batch stays unsent.
TEST_F(RemessaItauTest, AFieldThatCannotBeWrittenLeavesTheBatchUnsent) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR_RECEITA_BRUTA_ACUMULADA = 0 WHERE ID_TITULO_PAGAR_MODALIDADE = 7018"_qs);
    EXPECT_TRUE(gera());
    EXPECT_EQ(ErroArquivoRemessa, 1);
    EXPECT_EQ(dialogs->records().first().text,
              u"Problemas com o registro Trailler(linha 40)! Tente gerá-lo novamente!"_qs);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

} // namespace
