/*
 * Exercises attaching a file to a payable title and generating instalments from a title, with the
 * fixture's database behind the tests that store rows. An attachment is stored in two steps: its
 * row is checked, posted and applied, then the file's bytes are saved under the row's key and read
 * back through the temporary folder. Instalments are tested first as plain numbering and due date
 * rules, then through GeraParcelas with its inserts, cost lines and refusals. User messages are
 * read with shown(), which returns those gathered since its previous call, so where it is called
 * matters.
 */
#include "TituloPagarAbasFixture.h"

#include "payables/AnexoTituloPagar.h"
#include "payables/ParcelasTituloPagar.h"
#include "platform/desktop/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace P = ParcelasTituloPagar;
using kavra::DateTime;

namespace {

class AnexoTituloPagarTest : public TituloPagarAbasTest {};

TEST_F(AnexoTituloPagarTest, RoundTripStaysInTheTemporaryFolder) {
    QTemporaryDir origem;
    const QString arquivo = origem.filePath(u"nota.pdf"_qs);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed because the bytes hold a zero: without it the array would stop after
    // the newline, at 9 bytes. In UTF-8 the literal has 21 bytes, so 22 also takes in its closing
    // zero.
    const QByteArray conteudo("%PDF-1.4\n\x00\x01\xff binário", 22);
    f.write(conteudo);
    f.close();

    kavra::db::Query a;
    kavra::db::UpdateSql upd;
    AnexoTituloPagar::ConfiguraAnexos(a, upd);
    a.paramByName(u"SEQUENCIAL_TITULO_PAGAR"_qs).setValue(7401);
    a.open();
    a.insert();
    AnexoTituloPagar::NovoAnexo(a, 7401);
    // Two refusals in the order of the checks: with no file name the missing file is reported, and
    // once a name is set the missing description is. Both messages are then read together.
    EXPECT_THROW(AnexoTituloPagar::AntesDeGravar(a), kavra::Abort);
    // The name mixes both kinds of separator with steps to a parent folder. It passes as a file
    // name here, and the extraction further down must reduce it to its last part, passwd.
    a.fieldByName(u"NOME_ARQUIVO"_qs).setValue(u"../../etc/..\\x/../passwd"_qs);
    EXPECT_THROW(AnexoTituloPagar::AntesDeGravar(a), kavra::Abort);
    EXPECT_EQ(shown(), (QStringList{u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."_qs,
                                    u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."_qs}));
    a.fieldByName(u"DESCRICAO"_qs).setValue(u"Nota de compra"_qs);
    AnexoTituloPagar::AntesDeGravar(a);
    // The key is kept apart from the dataset, since the content calls find the attachment by it.
    const QVariant id = a.fieldByName(u"ID_TITULO_PAGAR_ANEXOS"_qs).value();
    a.post();
    a.applyUpdates();
    a.commitUpdates();
    // Content goes in by its own call, after applyUpdates() has sent the row it belongs to.
    AnexoTituloPagar::GravaConteudo(id, arquivo);

    const QString extraido = AnexoTituloPagar::ExtraiArquivo(id);
    // absolutePath() gives the folder without a closing slash while absoluteFilePath() keeps one
    // that is in the name, so one character is cut when tempFolder() ends with a slash.
    EXPECT_EQ(QFileInfo(extraido).absolutePath(), QFileInfo(kavra::desktop::tempFolder()).absoluteFilePath().chopped(
                                                      kavra::desktop::tempFolder().endsWith(u'/') ? 1 : 0));
    EXPECT_EQ(QFileInfo(extraido).fileName(), u"passwd");
    QFile lido(extraido);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), conteudo);
    lido.remove();

    // a changed description keeps the stored content
    a.edit();
    a.fieldByName(u"DESCRICAO"_qs).setValue(u"Nota de compra (2ª via)"_qs);
    a.post();
    a.applyUpdates();
    // An empty path stands for no new file, and the call must then leave the stored bytes alone.
    AnexoTituloPagar::GravaConteudo(id, QString());
    // The query has no WHERE, so it relies on this being the one attachment in the table.
    EXPECT_EQ(scalar(u"SELECT LENGTH(ARQUIVO) FROM KAVRA_FIN.TITULO_PAGAR_ANEXOS"_qs).toInt(), conteudo.size());
}

TEST(CaminhoTemporario, NamesNeverLeaveTheFolder) {
    const QString pasta = kavra::desktop::tempFolder();
    for (const char *nome : {"..", "../x.pdf", "a/b/../c.txt", "..\\..\\win.ini", "/etc/passwd", ".oculto", ""}) {
        SCOPED_TRACE(nome);
        const QString caminho = AnexoTituloPagar::CaminhoTemporario(QString::fromUtf8(nome));
        EXPECT_TRUE(caminho.startsWith(pasta));
        // A path such as folder/../x also starts with the folder, so the prefix alone proves
        // little. What follows must be a bare name, which means "..", ".oculto" and "" have to
        // become some other name. The check also relies on tempFolder() ending with its separator,
        // which would otherwise be left at the front of resto.
        const QString resto = caminho.mid(pasta.size());
        EXPECT_FALSE(resto.contains(u'/') || resto.contains(u'\\') || resto.startsWith(u'.') || resto.isEmpty());
    }
}

TEST(ParcelasTituloPagar, InstalmentNumbers) {
    // New titles start one above the model's counter: 123-1 gives 123-2, and 123/1/24 keeps its
    // ending and gives 123-2/24. A number alone is itself the counter, so 77 leads to -78 with
    // nothing before the dash. Text without a counter starts at 1 and is dropped (ABC gives -1),
    // while a dash with nothing after it starts at 2 (NF- gives NF-2).
    struct Caso {
        const char *modelo;
        const char *primeira;
        const char *segunda;
    } casos[] = {
        {"123-1", "123-2", "123-3"}, {"123/1/24", "123-2/24", "123-3/24"}, {"77", "-78", "-79"},
        {"ABC", "-1", "-2"},         {"100-3", "100-4", "100-5"},         {"NF-", "NF-2", "NF-3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo);
        const P::Numero n = P::DivideNumero(QString::fromUtf8(c.modelo));
        // The number is split once, and the same parts serve for each counter that follows.
        const int primeiro = P::PrimeiroContador(n);
        EXPECT_EQ(P::NumeroParcela(n, primeiro), QString::fromUtf8(c.primeira));
        EXPECT_EQ(P::NumeroParcela(n, primeiro + 1), QString::fromUtf8(c.segunda));
    }
}

class ParcelasTest : public TituloPagarAbasTest {
protected:
    // The interval is fixed at 30 days; the DiaFixo and DataFixa cases show that those rules
    // ignore it. With no dia, DiaFixo takes the day of inicio.
    QList<QDate> datas(P::RegraVencimento r, QDate inicio, int n, std::optional<int> dia = {}) {
        QList<QDate> out;
        for (const DateTime &d : P::Vencimentos(r, DateTime::fromDate(inicio), n, 30, dia)) out << d.date();
        return out;
    }
    // An order for ordinary titles copied from 7401, without the fields a forecast needs. The
    // count is text, so tests can also pass a word or nothing.
    P::Pedido pedido(const QString &n) {
        P::Pedido p;
        p.modelo = 7401;
        p.quantidade = n;
        p.regra = P::RegraVencimento::DataFixa;
        p.inicio = DateTime::fromDate(QDate(2025, 3, 10));
        return p;
    }
};

// "Dia Fixo" keeps the start's day (or the typed one) in every month, the
// last day only where the month is shorter.
TEST_F(ParcelasTest, DueDateRules) {
    using R = P::RegraVencimento;
    // ProjecaoDias adds multiples of 30 days: 31/01/2025 gives 02/03, and 31/01/2024 gives 01/03
    // because of the leap day. DiaFixo starts in the month after inicio and works from the wanted
    // day, not from the previous date, so 31 drops to 28 in February and is back at 31 in March. A
    // typed 30 replaces the 5 of the start. DataFixa repeats the start date.
    const struct {
        R regra;
        QDate inicio;
        std::optional<int> dia;
        QList<QDate> datas;
    } casos[] = {
        {R::ProjecaoDias, {2025, 1, 31}, {}, {{2025, 3, 2}, {2025, 4, 1}, {2025, 5, 1}}},
        {R::ProjecaoDias, {2024, 1, 31}, {}, {{2024, 3, 1}}},
        {R::DiaFixo, {2025, 1, 31}, {}, {{2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}}},
        {R::DiaFixo, {2025, 2, 28}, {}, {{2025, 3, 28}, {2025, 4, 28}, {2025, 5, 28}}},
        {R::DiaFixo, {2025, 4, 30}, {}, {{2025, 5, 30}, {2025, 6, 30}, {2025, 7, 30}}},
        {R::DiaFixo, {2024, 1, 31}, {}, {{2024, 2, 29}, {2024, 3, 31}}},
        {R::DiaFixo, {2024, 11, 29}, {}, {{2024, 12, 29}, {2025, 1, 29}, {2025, 2, 28}, {2025, 3, 29}}},
        {R::DiaFixo, {2025, 1, 5}, 30, {{2025, 2, 28}, {2025, 3, 30}, {2025, 4, 30}}},
        {R::DataFixa, {2025, 1, 31}, {}, {{2025, 1, 31}, {2025, 1, 31}}},
    };
    // The length of the expected list also sets how many dates are asked for.
    for (const auto &c : casos)
        EXPECT_EQ(datas(c.regra, c.inicio, int(c.datas.size()), c.dia), c.datas)
            << int(c.regra) << " " << c.inicio.toString(Qt::ISODate).toStdString();
}

TEST_F(ParcelasTest, CreatesCopiesWithCostLines) {
    // The cost lines add up to 900 on a title of 1000. In a copy the first line stays at 600 and
    // the last becomes 1000 - 600 = 400 instead of 300.
    exec(u"INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) VALUES (901, 7401, 5, 800, 'M', NULL, 600);"
         "INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) VALUES (902, 7401, 6, 801, 'M', NULL, 300)"_qs);
    const P::Resultado r = P::GeraParcelas(pedido(u"2"_qs));
    EXPECT_EQ(shown(), QStringList{P::MsgSucesso});
    EXPECT_EQ(r.criadas, 2);
    // With several copies, the number and key in the result are those of the last one.
    EXPECT_EQ(r.numeroTitulo, u"500-3");
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO IN ('500-2', '500-3') AND VALOR = 1000 AND ORIGEM = 'D' "
                    "AND DATA_VENCIMENTO = TO_DATE('10/03/2025', 'DD/MM/YYYY') AND CODIGO_FORNECEDOR = 10 AND USUARIO_CRIACAO = 'KAVRA'"_qs),
              2);
    EXPECT_EQ(scalar(u"SELECT SEQUENCIAL_TITULO_PAGAR FROM KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '500-3'"_qs).toDouble(),
              r.novoSequencial);
    // the template is untouched; the last line of each copy takes the difference to the value
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs).toDouble(), 1000);
    EXPECT_EQ(scalar(u"SELECT SUM(VALOR) FROM KAVRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k"_qs.replace(
                  u":k"_qs, QString::number(r.novoSequencial)))
                  .toDouble(),
              1000);
    // The two rows are the last line of each copy; the template's own lines are 600 and 300.
    EXPECT_EQ(conta(u"KAVRA_FIN.CUSTO_TITULO_PAGAR WHERE VALOR = 400"_qs), 2);
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs), 0);
}

TEST_F(ParcelasTest, LastInstalmentOfAnInvoiceClosesItsTotal) {
    exec(u"INSERT INTO KAVRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (9, 4512, 2500);"
         "UPDATE KAVRA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 9 WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    // The invoice total is 2500 and the template already takes 1000 of it. The first copy takes
    // another 1000, and the last gets what is left: 2500 - 1000 - 1000 = 500.
    P::GeraParcelas(pedido(u"2"_qs));
    shown();
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '500-2'"_qs).toDouble(), 1000);
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '500-3'"_qs).toDouble(), 500);
    // forecasts keep the template's value
    P::Pedido p = pedido(u"1"_qs);
    p.previsao = true;
    p.empresaLocal = 1;
    p.emissao = DateTime::fromDate(QDate(2025, 2, 1));
    // The new number keeps this run apart from 500-2, which now exists and would be refused as a
    // duplicate. The titles on the invoice already add up to 2500, so a value worked out from the
    // remainder would not be 1000.
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = '600-1' WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    P::GeraParcelas(p);
    shown();
    EXPECT_EQ(scalar(u"SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '600-2'"_qs).toDouble(), 1000);
}

TEST_F(ParcelasTest, DuplicateNumberCreatesNothingAndNamesIt) {
    exec(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
         "SEQUENCIAL_ESPECIE_TITULO) VALUES (7402, 1, 10, '500-4', 1);"
         "INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) VALUES (901, 7401, 5, 800, 'M', NULL, 1000)"_qs);
    // Three copies would be 500-2, 500-3 and 500-4, and the last number is taken by title 7402.
    // The two free numbers must not stay behind either: the counts below are the two titles and
    // one cost line that were there before the call.
    EXPECT_THROW(P::GeraParcelas(pedido(u"3"_qs)), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{P::MsgDuplicado + u"\nNúmero: 500-4"_qs});
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR"_qs), 2);
    EXPECT_EQ(conta(u"KAVRA_FIN.CUSTO_TITULO_PAGAR"_qs), 1);
}

TEST_F(ParcelasTest, ForecastsAndBadCounts) {
    P::Pedido p = pedido(u"1"_qs);
    p.previsao = true;
    // The local company is checked before the issue date, so filling in one field at a time brings
    // out one message per call.
    EXPECT_THROW(P::GeraParcelas(p), kavra::Abort);
    p.empresaLocal = 2;
    EXPECT_THROW(P::GeraParcelas(p), kavra::Abort);
    EXPECT_EQ(shown(), (QStringList{u"É necessário informar a Empresa Local!  "_qs, u"É necessário informar data de Emissão!  "_qs}));
    p.emissao = DateTime::fromDate(QDate(2025, 2, 1));
    P::GeraParcelas(p);
    shown();
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR WHERE ORIGEM = 'P' AND CODIGO_EMPRESA_LOCAL = 2 AND DATA_EMISSAO = TO_DATE('01/02/2025', 'DD/MM/YYYY')"_qs), 1);
    // A count that is a word or empty raises an exception and stores nothing. The two titles left
    // at the end are the template and the forecast made above.
    EXPECT_THROW(P::GeraParcelas(pedido(u"dois"_qs)), kavra::Exception);
    EXPECT_THROW(P::GeraParcelas(pedido(QString())), kavra::Exception);
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR"_qs), 2);
}

} // namespace
