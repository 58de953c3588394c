/*
 * Checks how ProcessarRetornoSafra reads a 400-column payment return into Q_Retorno, where the
 * kind of payment in position 108 decides which positions hold the amounts, the account and the
 * payment date. A Linha with a few fields changed goes through detalhe, numerado numbers the
 * records, and arquivo writes the file and names it on the screen before the job runs. SetUp
 * inserts the items and the transfer that the keys must match. The tests also pin down what the
 * job leaves alone on the screen, and that a refused file empties the grid.
 */
#include "RetornoTestSupport.h"

#include "platform/core/tests/ArquivosDanificados.h"
#include "returns/U_ProcessarRetornoSafra.h"

namespace {

// Safra return records: header 0 (position 2: "1" remittance, "2" return),
// one detail 1 per payment, trailer 9.
Registro header(const char *remessaRetorno = "2") {
    // Positions 77-79 stay blank, which the job accepts; the damage test writes a bank number
    // there.
    return Registro(400).txt(1, 1, u"0"_qs).txt(2, 2, QLatin1String(remessaRetorno)).txt(3, 9, u"RETORNO"_qs)
        .txt(47, 76, u"FRIGORIFICO SAO JOAO"_qs);
}
// Positions 2-7 hold 10 whatever the length of the file: files with ten details and with two are
// both expected to load with it.
Registro trailer() { return Registro(400).txt(1, 1, u"9"_qs).num(2, 7, 10); }

struct Linha {
    QString letra = u"D"_qs;    // 38: "T" transfer, else the item kind
    QString chave;              // 39-62
    QChar pagamento = u'L';     // 108: C, L, K or another kind
    QString ocorrencia = u"00"_qs;
    QString data = u"181226"_qs;   // the payment date of kinds L (385-390) and K (371-376)
    QString vencimento = u"161226"_qs;
    QString codigo2, seguintes;    // 166-168 and from 169 on
};
// Fields common to the kinds are written first. A kind without a case below, such as A, gets
// nothing more, and its record gives no row.
Registro detalhe(const Linha &l) {
    Registro r(400);
    r.txt(1, 1, u"1"_qs).num(2, 3, 2).txt(38, 38, l.letra).txt(39, 62, l.chave).txt(63, 76, u"12873495000142"_qs)
        .txt(80, 89, u"NF-0012"_qs).txt(108, 108, QString(l.pagamento)).txt(109, 110, l.ocorrencia)
        .txt(147, 152, l.vencimento).num(153, 165, 356000).txt(296, 325, u"CURTUME VALE VERDE LTDA"_qs);
    // Kind K shows its own 12345 cents as 123,45 in both amount columns, although 153-165 says
    // 356000. Kind C has no paid amount, so the document's 3560 appears twice.
    switch (l.pagamento.unicode()) {
    case u'C': r.num(127, 129, 237).num(346, 352, 1784).num(353, 362, 204518); break;
    case u'L': r.num(218, 230, 358590).num(247, 249, 341).num(250, 256, 1234).num(260, 269, 12345).txt(385, 390, l.data); break;
    case u'K': r.num(358, 370, 12345).txt(371, 376, l.data); break;
    }
    if (!l.codigo2.isEmpty()) r.txt(166, 168, l.codigo2);
    // CD2EF3GH4 fills 169-177 and is split by threes into IR3 to IR5. When 169-217 is blank, the
    // first text found is the kind L amount at 218, and 0000000358590 gives 000, 000 and 035.
    if (!l.seguintes.isEmpty()) r.txt(169, 168 + l.seguintes.size(), l.seguintes);
    return r;
}

class RetornoSafraTest : public RetornoTest {
protected:
    void SetUp() override {
        RetornoTest::SetUp();
        // Item 100 gets title 5100 and modality 7100, and so on, so the modality in the grid tells
        // which item was matched.
        for (int i = 100; i <= 107; ++i) item(i, 5000 + i, 7000 + i);
        transferencia(60);
    }
};

// Occurrence 00 alone does not make a row OK: details 4 and 10 have no payment date and keep
// SITUACAO blank. A key of 24 digits matches by its value, 103, and the due date 311299 is read as
// 2099. Details without a row still use up their ID, so 9 follows 4.
TEST_F(RetornoSafraTest, EachPaymentKindReadsItsOwnFieldsAndAListedOccurrenceRejects) {
    arquivo(numerado({header(),
             detalhe({.chave = u"100"_qs}),
             detalhe({.chave = u"101"_qs, .ocorrencia = u"12"_qs, .codigo2 = u"AB1"_qs, .seguintes = u"CD2EF3GH4"_qs}),
             // a code "00" after a listed occurrence does not accept the payment
             detalhe({.chave = u"102"_qs, .ocorrencia = u"12"_qs, .codigo2 = u"00"_qs}),
             detalhe({.chave = u"000000000000000000000103"_qs, .pagamento = u'C'}),
             detalhe({.chave = u"104"_qs, .pagamento = u'K', .ocorrencia = u"11"_qs}),
             detalhe({.chave = u"105"_qs, .pagamento = u'A'}),
             detalhe({.chave = u"ABC"_qs}),
             detalhe({.chave = u"999"_qs}),
             // a transfer's number follows its "T", as the remittance writes it
             detalhe({.letra = u"T"_qs, .chave = u"60"_qs, .pagamento = u'K'}),
             detalhe({.chave = u"106"_qs, .data = u"000000"_qs, .vencimento = u"311299"_qs}),
             trailer()}));
    // Values to be found unchanged after the run.
    tela->TipoArquivoRetorno = 0;
    tela->Label8->setText(u"antes"_qs);
    ProcessarRetornoSafra(&variavel);
    EXPECT_EQ(grade({u"ID"_qs, u"SITUACAO"_qs, u"TIPO"_qs, u"CAMPO_TOTAL"_qs, u"NUMERO_PAGAMENTO"_qs, u"VALOR_DOCUMENTO"_qs,
                     u"VALOR_PAGAMENTO"_qs, u"DATA_VENCIMENTO"_qs, u"DATA_PAGAMENTO"_qs, u"IR1"_qs, u"IR2"_qs, u"IR3"_qs,
                     u"IR4"_qs, u"IR5"_qs, u"ID_TITULO_PAGAR_MODALIDADE"_qs}),
              (QStringList{
                  "1|OK|D|341/0001234/12345|100|3560|3585,9|16/12/2026|18/12/2026|00|00|00|00|00|7100",
                  "2|REJEITADO|D|341/0001234/12345|101|3560|3585,9|16/12/2026||12|AB1|CD2|EF3|GH4|7101",
                  // the codes from 169 on are the amount and bank data of a kind L line
                  "3|REJEITADO|D|341/0001234/12345|102|3560|3585,9|16/12/2026||12|00|000|000|035|7102",
                  // kind C has no payment date
                  "4||D|237/0001784/204518|103|3560|3560|16/12/2026||00|00|00|00|00|7103",
                  // 5: kind K with occurrence 11, 6: kind A, 7: no number, 8: no item 999
                  "9|OK|X|/CURTUME VALE VERDE LTDA|60|123,45|123,45|16/12/2026|18/12/2026|00|00|00|00|00|0",
                  "10||D|341/0001234/12345|106|3560|3585,9|31/12/2099||00|00|00|00|00|7106",
              }));
    EXPECT_EQ(grade({u"CGC"_qs, u"FORNECEDOR"_qs, u"NUMERO_TITULO"_qs, u"TIPO_DOCUMENTO"_qs, u"FORMA_PAGAMENTO"_qs,
                     u"CODIGO_BANCO"_qs})
                  .first(),
              u"12873495000142|CURTUME VALE VERDE LTDA|NF-0012|0|0|"_qs);
    // The layout leaves the file kind to the screen.
    EXPECT_EQ(tela->TipoArquivoRetorno, 0);
    EXPECT_EQ(tela->Label8->text(), u"antes");
    EXPECT_TRUE(tela->b_processa->isEnabled());
}

TEST_F(RetornoSafraTest, ARemittanceIsRefusedAndBadFieldsStopTheRun) {
    arquivo(numerado({header(), detalhe({.chave = u"100"_qs}), detalhe({.chave = u"101"_qs}), trailer()}));
    tela->TipoArquivoRetorno = 1;   // left by an earlier run of a scheduling return
    ProcessarRetornoSafra(&variavel);
    EXPECT_EQ(grade({u"ID"_qs, u"NUMERO_PAGAMENTO"_qs}), (QStringList{"1|100", "2|101"}));
    // With the kind at 1 and both rows accepted there is nothing to process. The first test, with
    // the kind at 0, expects the button enabled.
    EXPECT_FALSE(tela->b_processa->isEnabled());

    // The grid still holds two rows and the kind is 1, so the checks below show that the refusal
    // clears the first and keeps the second.
    arquivo(numerado({header("1"), detalhe({.chave = u"101"_qs}), trailer()}));
    EXPECT_THROW(ProcessarRetornoSafra(&variavel), kavra::Abort);
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records().first().text, u"Atenção! Não pode ser processado no Retorno um arquivo de Remessa!");
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
    EXPECT_EQ(tela->TipoArquivoRetorno, 1);

    // Six blanks as the payment date stop the run when the occurrence is 00, whereas the six zeros
    // of the first test only leave the row undated. The records are held by value because the
    // chained txt returns a reference to a temporary.
    const struct {
        Registro registro;
        const char *mensagem;
    } casos[] = {
        {detalhe({.chave = u"100"_qs}).txt(153, 165, u"00000003560,0"_qs),
         "Linha 2 do arquivo de retorno, campo VALOR_DOCUMENTO (posições 153 a 165): \"00000003560,0\" não é um valor"},
        {detalhe({.chave = u"100"_qs, .data = u"      "_qs}),
         "Linha 2 do arquivo de retorno, campo DATA_PAGAMENTO (posições 385 a 390): data em branco em um registro aceito pelo banco"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        arquivo(numerado({header(), c.registro, trailer()}));
        EXPECT_EQ(falha(ProcessarRetornoSafra), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
}

// Cut short, a detail lost or repeated, records out of number, another
// bank's or a collection return: refused whole, nothing in the grid.
TEST_F(RetornoSafraTest, ADamagedFileIsRefusedWhole) {
    QStringList sadio;
    // The healthy header names bank 422, so the variant with 237 differs from it in that field
    // alone.
    for (const Registro &r : numerado({header().txt(77, 79, u"422"_qs), detalhe({.chave = u"100"_qs}),
                                       detalhe({.chave = u"101"_qs}), trailer()}))
        sadio << r.texto();
    linhas(sadio);
    ProcessarRetornoSafra(&variavel);
    // Both details must load from the healthy file before a refusal can be put down to the damage.
    ASSERT_EQ(tela->Q_Retorno->recordCount(), 2);

    using kavra::testes::Alterado;
    // Position 1 tells the details, type 1, from the header and the trailer.
    auto casos = kavra::testes::Danificados(sadio, [](const QString &Linha) { return Linha.at(0) == u'1'; });
    casos << kavra::testes::Danificado{u"a record's number"_qs, Alterado(sadio, 3, 395, u"000005"_qs)}
          << kavra::testes::Danificado{u"no header"_qs, sadio.mid(1)}
          << kavra::testes::Danificado{u"another bank"_qs, Alterado(sadio, 0, 77, u"237"_qs)}
          << kavra::testes::Danificado{u"a collection return"_qs, Alterado(sadio, 0, 1, u"02RETORNO01COBRANCA"_qs)};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso.toStdString());
        linhas(c.linhas);
        // The wording depends on the damage, so only the start is compared here; two messages are
        // checked in full below.
        EXPECT_TRUE(falha(ProcessarRetornoSafra).startsWith(u"Linha "_qs));
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
    // The first nine characters equal those of the healthy header, so only 01COBRANCA in 10-19
    // marks the file as a collection return.
    linhas(Alterado(sadio, 0, 1, u"02RETORNO01COBRANCA"_qs));
    EXPECT_EQ(falha(ProcessarRetornoSafra), u"Linha 1 do arquivo de retorno, campo TIPO_ARQUIVO (posições 1 a 19): "
                                            u"é um arquivo de retorno de cobrança, não de pagamentos"_qs);
    // The rest of the header is still that of a payment return, so the bank number alone causes
    // the refusal, and the message gives both the number found and the one expected.
    linhas(Alterado(sadio, 0, 77, u"237"_qs));
    EXPECT_EQ(falha(ProcessarRetornoSafra), u"Linha 1 do arquivo de retorno, campo CODIGO_BANCO (posições 77 a 79): "
                                            u"é um arquivo do banco 237; este retorno é do banco 422"_qs);
}

} // namespace
