/*
 * Builds 500-column Unibanco return files in memory, runs ProcessarRetornoUnibanco over them and
 * checks the rows and the button state left on the screen object. The tests share a fixture that
 * creates the payment items first, because a record becomes a row only when its key finds one. One
 * test covers which columns feed which field, and the others cover input that must stop the run: a
 * bad amount or date, a file in a different layout, and a damaged file. In the refused cases no
 * row may remain, even when good records surround the bad one, and b_processa must end up
 * disabled.
 */
#include "RetornoTestSupport.h"

#include "platform/core/tests/ArquivosDanificados.h"
#include "returns/U_ProcessarRetornoUnibanco.h"

namespace {

// Unibanco return records: payments of type "1" and "2" (a type "2"
// record's kind at 65 places its fields), anything else passed over.
Registro tipo1(const QString &chave, const QString &status) {
    // Amounts are written in cents: 356000 is expected back as 3560 and 358590 as 3585,9. The
    // dates here are day first, so 181226 reads as 18/12/2026. Bank, agency, account and digit
    // come back joined as 237/1784/204518-6.
    return Registro(500).txt(1, 1, u"1"_qs).txt(165, 194, u"CURTUME VALE VERDE LTDA"_qs).num(195, 198, 1784)
        .num(199, 204, 204518).txt(205, 205, u"6"_qs).num(215, 217, 237).txt(273, 282, chave).txt(376, 377, status)
        .txt(378, 383, u"181226"_qs).txt(399, 404, u"161226"_qs).num(405, 417, 356000).num(488, 500, 358590);
}
// The kind decides where the key goes: 231 to 245 for '9', 357 to 367 for '6', and 79 to 93 for
// the rest. Only the amount and the status keep the same place. The one amount, 123456, is
// expected as 1234,56 in both the document and the payment column.
Registro tipo2(char especie, const QString &chave, const QString &status) {
    Registro r(500);
    r.txt(1, 1, u"2"_qs).txt(65, 65, QString(QChar::fromLatin1(especie))).num(66, 78, 123456).txt(376, 377, status);
    switch (especie) {
    case '9':
        return r.num(44, 47, 409).txt(100, 105, u"181226"_qs).txt(106, 135, u"ENERGIA MS"_qs).txt(231, 245, chave)
            .txt(253, 258, u"161226"_qs);
    case '6':
        // Unlike the other kinds, the date at 351 is year first here: 261218 is 18/12/2026.
        return r.num(2, 5, 1234).num(6, 11, 56789).txt(12, 12, u"0"_qs).txt(13, 42, u"FRIGORIFICO SAO JOAO"_qs)
            .txt(351, 356, u"261218"_qs).txt(357, 367, chave);
    default:
        return r.num(44, 47, 341).num(48, 51, 1234).num(52, 61, 98765).txt(79, 93, chave)
            .txt(106, 135, u"QUIMICA INDUSTRIAL CERRADO"_qs).txt(253, 258, u"161226"_qs).txt(324, 325, u"54"_qs)
            .txt(351, 356, u"181226"_qs);
    }
}

class RetornoUnibancoTest : public RetornoTest {
protected:
    void SetUp() override {
        RetornoTest::SetUp();
        // Items 200 to 208 are the only ones that exist, so key 999 finds nothing. The second
        // argument comes back as NUMERO_TITULO, which is how item 200 gives 5200 in the expected
        // rows.
        for (int i = 200; i <= 208; ++i) item(i, 5000 + i, 7000 + i);
    }
};

TEST_F(RetornoUnibancoTest, EveryRecordFormReadsItsOwnPositions) {
    // The order matters because the expected IDs follow it. The type "3" record takes no ID
    // although it carries the existing key 202, while the payments that give no row, kind 5 and
    // key 999, still use up 8 and 9, so the last row is 10.
    arquivo({Registro(500).txt(1, 1, u"0"_qs),
             tipo1(u"200"_qs, u"17"_qs),
             tipo1(u"201"_qs, u"05"_qs),
             Registro(500).txt(1, 1, u"3"_qs).txt(79, 93, u"202"_qs),
             tipo2('3', u"202"_qs, u"52"_qs).txt(384, 385, u"AB"_qs),
             tipo2('3', u"203"_qs, u"52"_qs),
             // position 382 lies between the second and third codes
             tipo2('9', u"204"_qs, u"52"_qs).txt(378, 388, u"C1C2ZC3C4C5"_qs),
             tipo2('6', u"205"_qs, u"52"_qs).txt(334, 334, u"1"_qs),
             tipo2('6', u"206"_qs, u"52"_qs).txt(334, 334, u"2"_qs).txt(351, 356, u"000000"_qs),
             tipo2('5', u"207"_qs, u"52"_qs).txt(79, 93, u"207"_qs),
             tipo2('3', u"999"_qs, u"52"_qs),
             tipo2('3', u"208"_qs, u"52"_qs),
             Registro(500).txt(1, 1, u"9"_qs)});
    // Both values are set beforehand only to prove that the run leaves them as they were.
    tela->TipoArquivoRetorno = 1;
    tela->Label8->setText(u"antes"_qs);
    ProcessarRetornoUnibanco(&variavel);
    EXPECT_EQ(grade({u"ID"_qs, u"SITUACAO"_qs, u"PROCESSAR"_qs, u"CAMPO_TOTAL"_qs, u"NUMERO_PAGAMENTO"_qs,
                     u"VALOR_DOCUMENTO"_qs, u"VALOR_PAGAMENTO"_qs, u"DATA_VENCIMENTO"_qs, u"DATA_PAGAMENTO"_qs, u"IR1"_qs,
                     u"IR2"_qs, u"IR3"_qs, u"IR5"_qs, u"NUMERO_TITULO"_qs}),
              (QStringList{
                  "1|OK|1|237/1784/204518-6/CURTUME VALE VERDE LTDA|200|3560|3585,9|16/12/2026|18/12/2026|||||5200",
                  "2||0|237/1784/204518-6/CURTUME VALE VERDE LTDA|201|3560|3585,9|16/12/2026||||||5201",
                  // a code rejects whatever the status
                  "3|REJEITADO|1|341/1234-5/98765-4|202|1234,56|1234,56|16/12/2026||AB||||5202",
                  "4|OK|1|341/1234-5/98765-4|203|1234,56|1234,56|16/12/2026|18/12/2026|||||5203",
                  "5|REJEITADO|1|409/ENERGIA MS|204|1234,56|1234,56|16/12/2026||C1|C2|C3|C5|5204",
                  // taxes: the date year first, due and paid alike
                  "6|OK|1|409/DARF/FRIGORIFICO SAO JOAO|205|1234,56|1234,56|18/12/2026|18/12/2026|||||5205",
                  "7||1|409/GPS/FRIGORIFICO SAO JOAO|206|1234,56|1234,56|||||||5206",
                  // 8: kind 5 has no key; 9: no item 999
                  "10|OK|1|341/1234-5/98765-4|208|1234,56|1234,56|16/12/2026|18/12/2026|||||5208",
              }));
    EXPECT_EQ(grade({u"TIPO"_qs, u"TIPO_DOCUMENTO"_qs, u"FORMA_PAGAMENTO"_qs, u"CGC"_qs, u"CODIGO_BANCO"_qs}),
              QStringList(8, u"D|0|||409"_qs));
    // Rows 4 and 5, counting from zero, are the kind '9' and the first kind '6' record. Only the
    // second carries an agency, the 1234 at 2 to 5, and both show bank 409.
    EXPECT_EQ(grade({u"AGENCIA"_qs, u"DIGITO_AGENCIA"_qs, u"BANCO"_qs}).mid(4, 2), (QStringList{"||409", "1234||409"}));
    // The layout does not tell schedulings from payments.
    EXPECT_EQ(tela->TipoArquivoRetorno, 1);
    EXPECT_EQ(tela->Label8->text(), u"antes");
    EXPECT_TRUE(tela->b_processa->isEnabled());

    // Lines of other record types only: nothing to show, enabled again
    // after a refused file.
    bruto({});
    EXPECT_THROW(ProcessarRetornoUnibanco(&variavel), kavra::Exception);
    EXPECT_FALSE(tela->b_processa->isEnabled());
    // With no type "1" or "2" line at all the file is accepted and just gives an empty grid. The
    // refusal for a foreign layout needs payment lines that do not fit.
    arquivo({Registro(500).txt(1, 1, u"0"_qs), Registro(500).txt(1, 1, u"3"_qs), Registro(500).txt(1, 1, u"9"_qs)});
    ProcessarRetornoUnibanco(&variavel);
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
    EXPECT_TRUE(tela->b_processa->isEnabled());
}

// Each case breaks a single field of a record that is otherwise accepted. The third date, 261318,
// is filled in but has month 13, so it gets a different message from the blank one.
TEST_F(RetornoUnibancoTest, AnAmountOrAnAcceptedDateThatDoesNotConvertStopsTheRun) {
    const struct {
        Registro registro;
        const char *mensagem;
    } casos[] = {
        {tipo1(u"200"_qs, u"17"_qs).txt(488, 500, u"            "_qs),
         "Linha 2 do arquivo de retorno, campo VALOR_PAGAMENTO (posições 488 a 500): valor em branco"},
        {tipo2('3', u"203"_qs, u"52"_qs).txt(351, 356, u"      "_qs),
         "Linha 2 do arquivo de retorno, campo DATA_PAGAMENTO (posições 351 a 356): data em branco em um registro aceito pelo banco"},
        {tipo2('6', u"205"_qs, u"52"_qs).txt(351, 356, u"261318"_qs),
         "Linha 2 do arquivo de retorno, campo DATA_PAGAMENTO (posições 351 a 356): \"261318\" não é uma data"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        arquivo({Registro(500).txt(1, 1, u"0"_qs), c.registro, tipo2('3', u"203"_qs, u"52"_qs), Registro(500).txt(1, 1, u"9"_qs)});
        EXPECT_EQ(falha(ProcessarRetornoUnibanco), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
}

// Another bank's file of the same width (a Pag-For return) holds no payment
// record of this layout: refused saying so, not read as "0 registros".
TEST_F(RetornoUnibancoTest, AFileWithNoRecordOfTheLayoutIsNoUnibancoReturn) {
    // These lines also start with "1", so the record type alone would let them through as payments
    // of this layout.
    const Registro pagFor = Registro(500).txt(1, 1, u"1"_qs).txt(120, 135, u"D000000000000200"_qs).num(195, 204, 356000)
        .num(205, 219, 358590).txt(266, 273, u"20261218"_qs).txt(279, 288, u"BW"_qs)
        .txt(416, 450, u"DUPLICATA 000124-2/3 VENCIMENTO DEZ"_qs);
    arquivo(numerado({Registro(500).txt(1, 1, u"0"_qs), pagFor, pagFor, Registro(500).txt(1, 1, u"9"_qs)}));
    EXPECT_EQ(falha(ProcessarRetornoUnibanco), u"O arquivo de retorno não é um retorno do Unibanco: nenhuma das suas linhas "
                                               u"de pagamento (tipos 1 e 2) está no leiaute do banco."_qs);
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
    EXPECT_FALSE(tela->b_processa->isEnabled());
}

// The layout numbers no record: a file cut short, without its header or
// with records after the trailer is what can be told, and is refused.
TEST_F(RetornoUnibancoTest, AFileCutShortIsRefusedWhole) {
    const QStringList sadio{Registro(500).txt(1, 1, u"0"_qs).texto(), tipo1(u"200"_qs, u"17"_qs).texto(),
                            tipo2('3', u"203"_qs, u"52"_qs).texto(), Registro(500).txt(1, 1, u"9"_qs).texto()};
    // The undamaged file has to load its two payments first, otherwise the refusals below could
    // come from the sample itself and prove nothing.
    linhas(sadio);
    ProcessarRetornoUnibanco(&variavel);
    ASSERT_EQ(tela->Q_Retorno->recordCount(), 2);
    QList<kavra::testes::Danificado> casos;
    for (const auto &c : kavra::testes::Danificados(sadio, [](const QString &) { return false; })) casos << c;
    // Two more damages are added by hand: dropping the first line removes the header, and
    // repeating sadio[1] at the end puts a payment after the trailer.
    casos << kavra::testes::Danificado{u"no header"_qs, sadio.mid(1)}
          << kavra::testes::Danificado{u"a record after the trailer"_qs, QStringList(sadio) << sadio[1]};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso.toStdString());
        linhas(c.linhas);
        // Only the start of the message is checked, since the line named differs with the damage.
        EXPECT_TRUE(falha(ProcessarRetornoUnibanco).startsWith(u"Linha "_qs));
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
}

} // namespace
