#include "RemessaTestSupport.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"

#include <QFileInfo>

#include <vector>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaBrasilTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/brasil_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoBrasil); }
    // Keeps only these items of the batch (and its transfer when asked).
    void somenteItens(const QString &itens, bool transferencia = false) {
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO NOT IN ("_qs + itens + u")"_qs);
        if (!transferencia) exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    }
};

// The fixture batch written once, checked field by field against the layout,
// and frozen: the file must come out byte for byte the same.
TEST_F(RemessaBrasilTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.REM"_qs;
    ASSERT_TRUE(QFileInfo::exists(path));
    comparaComCongelado(lerBytes(path), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/brasil_cnab240.rem"));

    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado !"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(nomeArquivo().toString(), u"PG151200"_qs);
    EXPECT_EQ(contador(1), 5);   // the batch's account only
    EXPECT_EQ(contador(2), 7);
    EXPECT_EQ(ErroArquivoRemessa, 0);
    // 11 lotes: 2 + 3 per lote, 1 file trailer, and a detail per segment.
    EXPECT_EQ(senha->QtdeRegistrosControle, 24);
    EXPECT_EQ(QtdeRegistrosDetalhe, 17);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, 41);
    EXPECT_NEAR(senha->ValorTotalGerado, 108784.14, 0.001);
    EXPECT_NEAR(senha->ValorTotalPagamento, 108784.14, 0.001);
}

TEST_F(RemessaBrasilTest, SegmentsOfTheFixtureBatch) {
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 41);
    for (const QString &line : l) EXPECT_EQ(line.size(), 240) << line.toStdString();
    // Lote 1 (service 20, form 01): the BB supplier gets clearing code 000.
    EXPECT_EQ(l[1].mid(0, 17), u"00100011C2001020 "_qs);
    EXPECT_EQ(l[2].mid(0, 20), u"0010001300001A000000"_qs);
    // Lote 2 (form 03): 4999.99 on a document of 4999.99 goes as 700; the
    // transfer of 25000 as 018.
    const auto segmento = [&](const QString &prefix) {
        for (const QString &line : l)
            if (line.startsWith(prefix)) return line;
        return QString();
    };
    EXPECT_EQ(segmento(u"0010002300001A"_qs).mid(17, 3), u"700"_qs);
    EXPECT_EQ(segmento(u"0010002300003A"_qs).mid(17, 3), u"018"_qs);
    // The boleto's rebuilt barcode carries its general check digit.
    const QString j = segmento(u"0010011300001J"_qs);
    ASSERT_FALSE(j.isEmpty());
    EXPECT_TRUE(ValidaCodigoBarras(j.mid(17, 44))) << j.mid(17, 44).toStdString();
    EXPECT_EQ(j.mid(22, 4), u"1662"_qs);   // 16/12/2026 under the restarted factor
    EXPECT_EQ(segmento(u"0010011300002J"_qs).mid(17, 2), u"52"_qs);
    // FGTS: O and W numbered n and n+1.
    EXPECT_FALSE(segmento(u"0010010300001O"_qs).isEmpty());
    EXPECT_EQ(segmento(u"0010010300002W"_qs).mid(176, 2), u"01"_qs);
    // File trailer: 11 lotes, 41 records.
    EXPECT_EQ(l.last().mid(0, 35), u"00199999         000011000041000000"_qs);
}

TEST_F(RemessaBrasilTest, OneCreditGivesSixLines) {
    somenteItens(u"101"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[2].mid(13, 1), u"A"_qs);
    EXPECT_EQ(l[2].mid(17, 3), u"000"_qs);
    EXPECT_EQ(l[3].mid(13, 1), u"B"_qs);
    EXPECT_EQ(l[4].mid(0, 23), u"00100015         000004"_qs);
    EXPECT_EQ(l[5].mid(17, 12), u"000001000006"_qs);
}

// Letters a bank spells as two are spelt out before a field is cut, so every
// line keeps its width; a state that cannot fit its two positions is refused
// naming the item and the field.
TEST_F(RemessaBrasilTest, NamesAreFoldedBeforeTheyAreCutAndAnOverlongStateIsRefused) {
    somenteItens(u"101, 102"_qs);
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'Großhandel Weiß Straße Rinderzucht', "
         u"ENDERECO = 'Rua ﬁgueira ﬂores 1234 - Sala ﬃ 12' WHERE CODIGO_FORNECEDOR = 1001"_qs);
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'João ßß Æbelø Œuvre Straße Pereira' WHERE CODIGO_FORNECEDOR = 1002"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = linhas(u"PG151200.REM"_qs);
    for (const QString &line : l) EXPECT_EQ(line.size(), 240) << line.toStdString();
    const QString a1 = linha(l, u"0010001300001A"_qs), b1 = linha(l, u"0010001300002B"_qs);
    const QString a2 = linha(l, u"0010002300001A"_qs);
    EXPECT_EQ(pos(a1, 44, 73), u"GROSSHANDEL WEISS STRASSE RIND"_qs);
    EXPECT_EQ(pos(b1, 33, 62), u"RUA FIGUEIRA FLORES 1234 - SAL"_qs);
    EXPECT_EQ(pos(a2, 44, 73), u"JOAO SSSS AEBELO OEUVRE STRASS"_qs);

    // A server's column refuses a third letter; the embedded engine keeps it.
    if (kavra::db::testing::onServer()) return;
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET UF = 'MST' WHERE CODIGO_FORNECEDOR = 1002"_qs);
    exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = NULL, SITUACAO = 'A' WHERE SEQUENCIAL_PAGAMENTO = 10"_qs);
    dialogs->takeRecords();
    EXPECT_FALSE(gera());
    EXPECT_EQ(rejeicoes(), QStringList{u"5002: UF do favorecido \"MST\" não cabe no campo (2 letras)!"_qs});
}

TEST_F(RemessaBrasilTest, RejectedItemsAreReportedAndNothingChanges) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('10/12/2026','DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 5002"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7017"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '04' WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(observacoes(),
              (QStringList{u"Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"_qs,
                           u"Título já está liquidado!"_qs,
                           u"Modalidade de pagamento inválida ou não preenchida!"_qs}));
    const auto records = dialogs->records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].kind, DialogKind::Preview);
    EXPECT_EQ(records[0].caption, u"Inconsistências Arquivo Remessa Pag-For"_qs);
    EXPECT_TRUE(records[0].text.contains(u"Empresa: Frigorífico São João Alimentos Ltda"_qs));
    EXPECT_TRUE(records[0].text.contains(u"Número Pagamento: 10"_qs));
    EXPECT_TRUE(records[0].text.contains(u"GADO-0412"_qs));
    EXPECT_TRUE(records[0].text.contains(u"João Carlos Pereira"_qs));
    EXPECT_TRUE(records[0].text.contains(u"DARF-SIMPLES"_qs));
    EXPECT_EQ(records[1], (DialogRecord{DialogKind::Information, u"Informação"_qs, u"Envio do arquivo cancelado !"_qs}));
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
    EXPECT_TRUE(nomeArquivo().isNull());
    EXPECT_EQ(contador(1), 4);
}

TEST_F(RemessaBrasilTest, ItemsTheLayoutWouldLeaveOutAreRejected) {
    somenteItens(u"101, 102"_qs, true);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '41' WHERE ID_TITULO_PAGAR_MODALIDADE = 7002"_qs);
    exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = NULL"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(observacoes(),
              (QStringList{u"Modalidade de pagamento inválida ou não preenchida!"_qs,
                           u"Finalidade (serviço) do pagamento não preenchida!"_qs,
                           u"Modalidade de pagamento 41 não é aceita no arquivo de remessa deste banco!"_qs}));
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
}

TEST_F(RemessaBrasilTest, BoletoRulesOfThisBank) {
    somenteItens(u"103"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = '20' WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(observacoes(), QStringList{u"Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"_qs});
    exec(u"DELETE FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = '98', CAMPO_LIVRE = '  ' WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"_qs);
    dialogs->takeRecords();
    EXPECT_FALSE(gera());
    // The free field the barcode check refused is not told twice.
    EXPECT_EQ(observacoes(), QStringList{u"Código de barras do boleto 2379000000000000000 não tem 44 dígitos!"_qs});
}

// Another run's rejections are that run's: they neither cancel this batch
// nor vanish.
TEST_F(RemessaBrasilTest, AnotherRunsRejectionsNeitherCancelNorVanish) {
    somenteItens(u"101"_qs);
    exec(u"INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "
         u"VALUES (999, 0, 'antiga', KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL)"_qs);
    ASSERT_TRUE(gera());
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(observacoes(), QStringList{u"antiga"_qs});
}

TEST_F(RemessaBrasilTest, FileSequenceFollowsThePaymentDate) {
    somenteItens(u"101"_qs);
    // Other batches of 18/12 already sent; another date does not count.
    exec(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, NOME_ARQUIVO) "
         u"VALUES (11, 1, TO_DATE('18/12/2026','DD/MM/YYYY'), 'PG101204')"_qs);
    exec(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, NOME_ARQUIVO) "
         u"VALUES (12, 1, TO_DATE('17/12/2026','DD/MM/YYYY'), 'PG101230')"_qs);
    ASSERT_TRUE(gera());
    EXPECT_EQ(nomeArquivo().toString(), u"PG151205"_qs);
    EXPECT_TRUE(QFileInfo::exists(pasta() + u"PG151205.REM"_qs));

    // 99 gives a three-digit ending: the fill does not cut.
    exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = 'PG101299' WHERE SEQUENCIAL_PAGAMENTO = 11"_qs);
    exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = NULL, SITUACAO = 'A' WHERE SEQUENCIAL_PAGAMENTO = 10"_qs);
    ASSERT_TRUE(gera());
    EXPECT_EQ(nomeArquivo().toString(), u"PG1512100"_qs);
}

TEST_F(RemessaBrasilTest, ExistingFileAsksForAnotherName) {
    somenteItens(u"101"_qs);
    for (const char *name : {"PG151200.REM", "OUTRO.REM"}) {
        QFile f(pasta() + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The lower-case name of a file that exists: the file written would be
    // that one, so it is asked again.
    dialogs->answerFile(pasta() + u"outro.rem"_qs);
    dialogs->answerFile(pasta() + u"novo.lote.rem"_qs);
    ASSERT_TRUE(gera());
    const auto records = dialogs->records();
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0], (DialogRecord{DialogKind::Warning, u"Aviso"_qs,
                                        u"O arquivo "_qs + pasta() + u"PG151200.REM já existe no diretório! Por favor, digite outro nome!"_qs}));
    EXPECT_EQ(records[1].kind, DialogKind::SaveFile);
    EXPECT_EQ(records[2].text, u"O arquivo "_qs + pasta() + u"outro.rem já existe no diretório! Por favor, digite outro nome!"_qs);
    EXPECT_EQ(QFileInfo(pasta() + u"OUTRO.REM"_qs).size(), 0);
    EXPECT_EQ(records[4].text, u"Arquivo "_qs + pasta() + u"novo.lote.rem gerado !"_qs);
    // Only the name is upper-cased on disk; the batch keeps it as typed.
    EXPECT_TRUE(QFileInfo::exists(pasta() + u"NOVO.LOTE.REM"_qs));
    EXPECT_EQ(nomeArquivo().toString(), u"novo.lote"_qs);

    // Cancelling the dialog ends the job with nothing changed.
    exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = NULL, SITUACAO = 'A' WHERE SEQUENCIAL_PAGAMENTO = 10"_qs);
    dialogs->takeRecords();
    dialogs->cancelFile();
    EXPECT_FALSE(gera());
    EXPECT_EQ(situacao(), u"A"_qs);
    EXPECT_EQ(contador(1), 5);
}

// Data a file must not carry: each bad row is logged with its message and the
// batch is refused before any file is written.
struct DadoInvalido {
    const char *caso;
    const char *itens;
    std::vector<const char *> sql;
    QStringList mensagens;
    friend void PrintTo(const DadoInvalido &d, std::ostream *os) { *os << d.caso; }
};

class DadoInvalidoTest : public RemessaBrasilTest, public ::testing::WithParamInterface<DadoInvalido> {};

TEST_P(DadoInvalidoTest, IsRejectedWithItsMessage) {
    const DadoInvalido &c = GetParam();
    somenteItens(QString::fromLatin1(c.itens));
    for (const char *sql : c.sql) exec(QString::fromUtf8(sql));
    EXPECT_FALSE(gera());
    EXPECT_EQ(observacoes(), c.mensagens);
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(), u"A"_qs);
}

INSTANTIATE_TEST_SUITE_P(
    RemessaBrasil, DadoInvalidoTest,
    ::testing::Values(
        DadoInvalido{"ValorNulo", "101", {"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR_BRUTO = NULL"},
                     {u"Valor do pagamento inválido ou não preenchido!"_qs}},
        DadoInvalido{"ValorZero", "101", {"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR_BRUTO = 0"},
                     {u"Valor do pagamento inválido ou não preenchido!"_qs}},
        DadoInvalido{"ValorNegativo", "101", {"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR_BRUTO = -10"},
                     {u"Valor do pagamento inválido ou não preenchido!"_qs}},
        DadoInvalido{"SemFornecedor", "101", {"UPDATE KAVRA_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 5001"},
                     {u"CNPJ do favorecido (vazio) inválido ou não preenchido!"_qs, u"Nome do favorecido não preenchido!"_qs}},
        DadoInvalido{"CreditoSemBanco", "101",
                     {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"},
                     {u"Banco do favorecido não preenchido!"_qs}},
        DadoInvalido{"EmpresaSemCnpj", "101", {"UPDATE KAVRA_FIS.EMPRESA SET CNPJ = NULL"},
                     {u"CNPJ da empresa não preenchido!"_qs}},
        DadoInvalido{"EmpresaCnpjInvalido", "101", {"UPDATE KAVRA_FIS.EMPRESA SET CNPJ = '47.385.216/0001-87'"},
                     {u"CNPJ da empresa 47.385.216/0001-87 está inválido!"_qs}},
        DadoInvalido{"CampoLivreCurto", "103",
                     {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CAMPO_LIVRE = '03450900000012345' WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"},
                     {u"Código de barras do boleto 237900000000000000003450900000012345 não tem 44 dígitos!"_qs}},
        DadoInvalido{"CampoLivreComLetra", "103",
                     {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CAMPO_LIVRE = '0345090000001234500784X10' WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"},
                     {u"Código de barras do boleto 23790000000000000000345090000001234500784X10 não tem 44 dígitos!"_qs}},
        // A document value of a hundred million fits its column, not the code's ten digits.
        DadoInvalido{"ValorMaiorQueOCodigo", "103",
                     {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR_DOCUMENTO = 123456789, FATOR_VENCIMENTO = '1662', DIGITO_CODIGO_BARRA = '1' WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"},
                     {u"Código de barras do boleto 237911662123456789000345090000001234500784510 não tem 44 dígitos!"_qs}}),
    [](const ::testing::TestParamInfo<DadoInvalido> &info) { return std::string(info.param.caso); });

// A control character of the database never reaches the file: the field keeps
// its width with a blank in its place.
TEST_F(RemessaBrasilTest, ControlCharactersNeverReachTheFile) {
    somenteItens(u"101"_qs);
    connection->execute(u"UPDATE KAVRA_MAT.FORNECEDOR SET ENDERECO = :E, BAIRRO = :B WHERE CODIGO_FORNECEDOR = 1001"_qs,
                        {{u"E"_qs, QString(u"Estrada\tMS-156\r\nKm 18"_qs)}, {u"B"_qs, QString(u"Zona\x01Rural\x7f"_qs)}});
    ASSERT_TRUE(gera());
    const QByteArray bytes = lerBytes(pasta() + u"PG151200.REM"_qs);
    const QList<QByteArray> l = bytes.split('\n');
    ASSERT_EQ(l.size(), 7);   // six lines and the end after the last CR LF
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(l[i].size(), 241) << i;   // 240 and the CR
        for (int j = 0; j < 240; ++j) EXPECT_GE(uchar(l[i][j]), 0x20) << i << ':' << j;
        EXPECT_EQ(l[i].left(240).indexOf('\x7f'), -1) << i;
    }
    EXPECT_EQ(l[3].mid(32, 30), QByteArray("ESTRADA MS-156  KM 18         "));
    EXPECT_EQ(l[3].mid(82, 15), QByteArray("ZONA RURAL     "));
}

TEST_F(RemessaBrasilTest, MissingDirectoryStopsBeforeAnyFile) {
    exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '  '"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(dialogs->records(), (QList<DialogRecord>{{DialogKind::Error, u"Erro"_qs,
                                                        u"É necessário parametrizar o diretório do arquivo de remessa!"_qs}}));
}

// A field that cannot be computed stops the writing; the check finds the
// incomplete file and the batch is not marked as sent.
TEST_F(RemessaBrasilTest, FailedFieldLeavesAnIncompleteFileUnsent) {
    somenteItens(u"101, 118"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR_RECEITA_BRUTA_ACUMULADA = 0 WHERE ID_TITULO_PAGAR_MODALIDADE = 7018"_qs);
    ASSERT_TRUE(gera());
    QStringList texts;
    for (const auto &r : dialogs->records()) texts << r.text;
    EXPECT_EQ(texts, (QStringList{
                         u"Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!"_qs,
                         u"O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!"_qs}));
    EXPECT_EQ(ErroArquivoRemessa, 1);
    EXPECT_EQ(situacao(), u"A"_qs);
    EXPECT_TRUE(nomeArquivo().isNull());
    EXPECT_EQ(contador(1), 4);
    // The faulty file never gets a name a bank would take, and goes.
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE"_qs).toInt(), 0);
}

} // namespace
