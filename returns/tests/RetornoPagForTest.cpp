/*
 * Checks how ProcessarRetornoBradesco turns a 500-column Pag-For file into rows of Q_Retorno and
 * into the state of the return screen. The builders fill records by position, fechado closes them
 * with count, total and numbering, and arquivo or linhas writes the file and puts its path in
 * Edit2, which must happen before the job runs. Expected rows depend on the items, transfer and
 * tracked modalities inserted by SetUp, so changing a key there changes the grid. Within one test
 * the screen lives on between runs, which lets a later run show what the job clears and what it
 * keeps.
 */
#include "RetornoTestSupport.h"

#include "platform/core/tests/ArquivosDanificados.h"
#include "returns/U_ProcessarRetornoBradesco.h"

namespace {

// Pag-For return records: header 0, one detail 1 per payment, trailer 9.
Registro header(const char *tipoArquivo, const char *remessa = "1") {
    // The chained setters return a reference to this temporary, so the function has to return by
    // value; a returned reference would dangle.
    return Registro(500).txt(1, 1, u"0"_qs).num(2, 9, 4521).num(10, 24, 47385216000186)
        .txt(25, 64, u"FRIGORIFICO SAO JOAO"_qs).txt(68, 68, QLatin1String(tipoArquivo)).txt(106, 106, QLatin1String(remessa));
}
Registro trailer() { return Registro(500).txt(1, 1, u"9"_qs); }

struct Pagamento {
    QString numero;                       // 120-135: "D"/"T" and the key, or a tracking code
    QString codigos;                      // 279-288
    QString modalidade = u"31"_qs;
    QString pagamento = u"20261218"_qs;   // YYYYMMDD
    qint64 documento = 356000, pago = 358590;   // cents
};
// The paid amount is kept twice, as text in 205-219 and in soma for fechado to total. Overwriting
// the text later with txt leaves the sum as it was.
Registro detalhe(const Pagamento &p) {
    // In the grid 99-103 keeps its leading zero and 105-117 loses its own, giving
    // 237/01784-0/204518-6. The 35 characters at 416 come back cut to 26.
    return Registro(500).txt(1, 1, u"1"_qs).num(2, 2, 2).txt(3, 17, u"012873495000142"_qs)
        .txt(18, 47, u"CURTUME VALE VERDE LTDA"_qs).num(96, 98, 237).num(99, 103, 1784).txt(104, 104, u"0"_qs)
        .num(105, 117, 204518).txt(118, 119, u"6"_qs).txt(120, 135, p.numero).txt(166, 173, u"20261216"_qs)
        .num(195, 204, p.documento).num(205, 219, p.pago).num(250, 251, 1).txt(264, 265, p.modalidade)
        .txt(266, 273, p.pagamento).txt(279, 288, p.codigos).txt(416, 450, u"DUPLICATA 000124-2/3 VENCIMENTO DEZ"_qs)
        .soma(p.pago);
}
// Numbered, the trailer counting the records (2-7) and summing the paid amounts (8-24).
QList<Registro> fechado(QList<Registro> registros) {
    // Header and trailer have a soma of 0, so only the details count: two default ones in a
    // four-record file give 4 and 717180. The list must not be empty and must end with the
    // trailer, because last() is what gets the totals.
    qint64 soma = 0;
    for (const Registro &r : registros) soma += r.soma();
    registros.last().num(2, 7, registros.size()).num(8, 24, soma);
    return numerado(registros);
}

class RetornoPagForTest : public RetornoTest {
protected:
    void SetUp() override {
        RetornoTest::SetUp();
        // These items have no RETORNO yet, which leaves them open to a match by number.
        item(12345, 5101, 7101);
        item(12346, 5102, 7102);
        item(77, 5103, 7103);
        transferencia(60);
        // Modality 7200 links RAS0001 to item 70, so a detail that carries only the code ends at
        // that item. RAS0002 leads to item 71 in the same way, but its RETORNO is already set and
        // the record gives no row.
        modalidadeRastreada(7200, 5200, u"RAS0001"_qs);
        item(70, 5200, 7200);
        modalidadeRastreada(7300, 5300, u"RAS0002"_qs);
        item(71, 5300, 7300, "O");   // already confirmed as paid
    }
};

TEST_F(RetornoPagForTest, PaymentConfirmationMatchesItemsTransfersAndTrackingCodes) {
    arquivo(fechado({header("2"),
             detalhe({.numero = u"D000000000012345"_qs, .codigos = u"BW"_qs}),
             detalhe({.numero = u"0000000000000077"_qs, .codigos = u"BD"_qs}),   // no letter: the whole field
             detalhe({.numero = u"T000000000000060"_qs, .codigos = u"BW"_qs}),
             detalhe({.numero = u"RAS0001"_qs, .codigos = u"HF"_qs, .modalidade = u"30"_qs}),
             detalhe({.numero = u"RAS0002"_qs, .codigos = u"BW"_qs, .modalidade = u"30"_qs}),
             detalhe({.numero = u"D000000000000099"_qs, .codigos = u"BW"_qs}),
             detalhe({.numero = u"D000000000012346"_qs, .codigos = u"BW"_qs, .pagamento = u"00000000"_qs}),
             trailer()}));
    // A text the job has to replace, so the check on Label8 below cannot pass on a leftover value.
    tela->Label8->setText(u"antes"_qs);
    ProcessarRetornoBradesco(&variavel);
    // ID is the place of the detail in the file, not a row count: details 5 and 6 give no row and
    // the next ID is 7. Detail 7 has an accepted code but the date 00000000, which leaves both
    // SITUACAO and the date blank.
    EXPECT_EQ(grade({u"ID"_qs, u"SITUACAO"_qs, u"TIPO"_qs, u"NUMERO_PAGAMENTO"_qs, u"FORMA_PAGAMENTO"_qs,
                     u"DATA_PAGAMENTO"_qs, u"IR1"_qs, u"ID_TITULO_PAGAR_MODALIDADE"_qs}),
              (QStringList{
                  "1|OK|D|000000000012345|31|18/12/2026|BW|7101",
                  // a payment file accepts only the payment codes
                  "2|REJEITADO|X|0000000000000077|31||BD|7103",
                  "3|OK|T|000000000000060|31|18/12/2026|BW|",
                  // the tracking code names the modality; the screen's query its item
                  "4|OK|X|70|30|18/12/2026|HF|7200",
                  // 5: the modality's only item is already confirmed; 6: no item 99
                  "7||D|000000000012346|31||BW|7102",
              }));
    // Every matched record carries the payee and the amounts the same way.
    EXPECT_EQ(grade({u"CGC"_qs, u"FORNECEDOR"_qs, u"CAMPO_TOTAL"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_PAGAMENTO"_qs,
                     u"TIPO_DOCUMENTO"_qs, u"DATA_VENCIMENTO"_qs, u"NUMERO_TITULO"_qs, u"CODIGO_BANCO"_qs})
                  .first(),
              u"012873495000142|CURTUME VALE VERDE LTDA|237/01784-0/204518-6|3560|3585,9|1|16/12/2026|DUPLICATA 000124-2/3 VENCI|"_qs);
    // The kind comes from position 68 of the header: 2 here, with the payment caption, and 1 in
    // the scheduling test.
    EXPECT_EQ(tela->TipoArquivoRetorno, 2);
    EXPECT_EQ(tela->Label8->text(), u"Confirmação de Pagamentos");
    EXPECT_TRUE(tela->b_processa->isEnabled());
}

// The same codes change meaning with the kind of file: BD is accepted here and rejected in a
// payment file, while BW alone does the opposite.
TEST_F(RetornoPagForTest, SchedulingConfirmationJudgesTheSchedulingCodesUnlessThePaymentIsMade) {
    const struct {
        // The first case puts BD at 283-284 behind four blanks, so an empty leading code must not
        // end the search.
        const char *codigos;
        const char *esperado;
        bool processa;   // something to process once a scheduling is rejected
    } casos[] = {
        {"    BD", "OK|18/12/2026", false},
        {"HA", "OK|18/12/2026", false},
        {"BW", "REJEITADO|", true},
        {"BDHF", "OK|18/12/2026", false},   // paid: judged by the payment codes
        {"BDBW", "OK|18/12/2026", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigos);
        // The runs share one screen and one database. A single row each time shows that the job
        // replaces the grid, and that reading a file leaves item 12345 open for the next one.
        arquivo(fechado({header("1"), detalhe({.numero = u"D000000000012345"_qs, .codigos = QLatin1String(c.codigos)}), trailer()}));
        ProcessarRetornoBradesco(&variavel);
        EXPECT_EQ(grade({u"SITUACAO"_qs, u"DATA_PAGAMENTO"_qs}), QStringList{QString::fromLatin1(c.esperado)});
        EXPECT_EQ(tela->TipoArquivoRetorno, 1);
        EXPECT_EQ(tela->Label8->text(), u"Confirmação de Agendamento");
        EXPECT_EQ(tela->b_processa->isEnabled(), c.processa);
    }
}

TEST_F(RetornoPagForTest, ARemittanceOrABadFieldLeavesTheGridEmptyAndTheFileKindAsItWas) {
    tela->Label8->setText(u"antes"_qs);
    // The header below says kind 1, so a 0 afterwards means the refused file never set the kind.
    tela->TipoArquivoRetorno = 0;
    arquivo(fechado({header("1", "0"), detalhe({.numero = u"D000000000012345"_qs, .codigos = u"BD"_qs}), trailer()}));
    EXPECT_THROW(ProcessarRetornoBradesco(&variavel), kavra::Abort);
    // ASSERT stops the test here, since first() must not be called on an empty list.
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records().first().text, u"Atenção! Não pode ser processado no Retorno um arquivo de Remessa!");
    EXPECT_TRUE(tela->Q_Retorno->isEmpty());
    EXPECT_EQ(tela->TipoArquivoRetorno, 0);
    EXPECT_EQ(tela->Label8->text(), u"antes");

    // A good file first leaves one row and kind 2 on the screen, so the failing runs start with
    // something to clear.
    arquivo(fechado({header("2"), detalhe({.numero = u"D000000000012345"_qs, .codigos = u"BW"_qs}), trailer()}));
    ProcessarRetornoBradesco(&variavel);
    ASSERT_EQ(tela->Q_Retorno->recordCount(), 1);
    // Eight blanks as the date are an error with an accepted code, unlike the eight zeros of the
    // first test. The bad amount overwrites only 205-217, which is why the message ends in the
    // untouched 90.
    const struct {
        Registro cabecalho, registro;
        const char *mensagem;
    } casos[] = {
        {header(" "), detalhe({.numero = u"D000000000012345"_qs}),
         "Linha 1 do arquivo de retorno, campo TipoArquivoRetorno (posições 68 a 68): em branco"},
        {header("2"), detalhe({.numero = u"D000000000012345"_qs}).txt(205, 217, u"00000000035O5"_qs),
         "Linha 2 do arquivo de retorno, campo VALOR_PAGAMENTO (posições 205 a 219): \"00000000035O590\" não é um valor"},
        {header("2"), detalhe({.numero = u"D000000000012345"_qs, .codigos = u"BW"_qs, .pagamento = u"        "_qs}),
         "Linha 2 do arquivo de retorno, campo DATA_PAGAMENTO (posições 266 a 273): data em branco em um registro aceito pelo banco"},
        {detalhe({.numero = u"D000000000012345"_qs}), detalhe({.numero = u"D000000000012345"_qs}),
         "Linha 1 do arquivo de retorno: o arquivo não começa pelo header (registro 0)"},
        {header("2"), detalhe({.numero = u"D000000000012345"_qs}).txt(1, 1, u"5"_qs),
         "Linha 2 do arquivo de retorno: tipo de registro \"5\" (posição 1) não existe no leiaute Pag-For."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        arquivo(fechado({c.cabecalho, c.registro, trailer()}));
        // The expected messages contain accented letters in UTF-8, which fromLatin1 would garble.
        EXPECT_EQ(falha(ProcessarRetornoBradesco), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
        EXPECT_EQ(tela->TipoArquivoRetorno, 2);
    }
}

// Cut short, a detail lost or repeated, records out of number, another
// kind of file: refused whole, nothing in the grid.
TEST_F(RetornoPagForTest, ADamagedFileIsRefusedWhole) {
    QStringList sadio;
    for (const Registro &r : fechado({header("2"), detalhe({.numero = u"D000000000012345"_qs, .codigos = u"BW"_qs}),
                                       detalhe({.numero = u"0000000000000077"_qs, .codigos = u"BW"_qs}), trailer()}))
        sadio << r.texto();
    linhas(sadio);
    ProcessarRetornoBradesco(&variavel);
    // The undamaged file must load both rows, or the refusals below would say nothing about the
    // damage.
    ASSERT_EQ(tela->Q_Retorno->recordCount(), 2);

    using kavra::testes::Alterado;
    auto casos = kavra::testes::Danificados(sadio, [](const QString &Linha) { return Linha.at(0) == u'1'; });
    casos << kavra::testes::Danificado{u"a record's number"_qs, Alterado(sadio, 2, 495, u"000004"_qs)}
          << kavra::testes::Danificado{u"the trailer first"_qs, QStringList{sadio.last()} + sadio.first(3)}
          << kavra::testes::Danificado{u"a CNAB 240 file"_qs, QStringList{QString(240, u'0')}}
          << kavra::testes::Danificado{u"the trailer's count + 1"_qs, Alterado(sadio, 3, 2, u"000005"_qs)}
          << kavra::testes::Danificado{u"the trailer's total + R$ 1,00"_qs, Alterado(sadio, 3, 8, u"00000000000717280"_qs)};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso.toStdString());
        linhas(c.linhas);
        EXPECT_TRUE(falha(ProcessarRetornoBradesco).startsWith(u"Linha "_qs));
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
    // Header and first detail keep the numbers 1 and 2, so only the trailer is missing and the
    // error names the last line present.
    linhas(sadio.first(2));
    EXPECT_EQ(falha(ProcessarRetornoBradesco),
              u"Linha 2 do arquivo de retorno: o arquivo termina sem o trailer (registro 9); está incompleto"_qs);
    // The copy becomes the third line but still carries 000002, so the numbering fails there,
    // ahead of the trailer's count and total.
    QStringList dobrado = sadio;
    dobrado.insert(2, sadio[1]);
    linhas(dobrado);
    EXPECT_EQ(falha(ProcessarRetornoBradesco),
              u"Linha 3 do arquivo de retorno: registro número 000002 onde se esperava o 3 (posições 495 a 500); "
              u"falta ou sobra um registro"_qs);
}

} // namespace
