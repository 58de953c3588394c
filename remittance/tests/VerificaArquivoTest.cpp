/*
 * Checks the verification of a written remittance file, and the line bookkeeping of
 * LinhasGravadas, against small made-up files. For the first, a table pairs the lines of a file
 * and the counters and totals of its run with the messages expected; one parameterised test writes
 * the lines through the shared ArquivoRemessa, sets the counters, runs VerificaArquivoRemessa and
 * reads the dialogs shown. For the second, the same bytes are handed over in pieces cut at every
 * possible place, and the lines, shapes and counts must come out the same each time.
 */
#include "RemessaTestSupport.h"

#include "remittance/RemessaRotinas.h"

namespace {

// A line of `width` starting with `head`, filled with blanks.
QString linha(const QString &head, int width) { return head.leftJustified(width, u' '); }
// A CNAB 240 record: bank, lote, record type.
QString cnab(const QString &bank, const QString &lote, QChar type, int width = 240) {
    // Three digits of bank and four of lote put the record type at index 7 (column 8), the
    // character casos() alters to break a file header.
    return linha(bank + lote + type, width);
}
// Builds a line of blanks with `first` in column 1 and `value` zero-filled in columns from..to,
// 1-based and inclusive. With (500, 495, 500, 4, '9') the line starts with 9 and ends in 000004. A
// value with more digits than the field is not cut and would run past `to`.
QString numeroEm(int width, int from, int to, qint64 value, QChar first) {
    QString s = linha(QString(first), width);
    const QString n = QString::number(value).rightJustified(to - from + 1, u'0');
    s.replace(from - 1, n.size(), n);
    return s;
}

const QString kTamanho3 = u"Arquivo com erro na linha 3 (Tamanho inválido).\rTente gerá-lo novamente!"_qs;
const QString kTamanho1 = u"Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!"_qs;
const QString kTamanho2 = u"Arquivo com erro na linha 2 (Tamanho inválido).\rTente gerá-lo novamente!"_qs;
const QString kHeader = u"Problemas com o Header do arquivo, tente gerá-lo novamente!"_qs;
const QString kHeaderLote = u"Problemas com o Header do Lote, tente gerá-lo novamente!"_qs;
const QString kFinal = u"Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!"_qs;
const QString kFaltando = u"Faltando linhas no arquivo, tente gerá-lo novamente!"_qs;
// Bank 1 is expected to answer a wrong count with this wording, bank 341 with kQtde.
const QString kQtdeBB = u"A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\rnão confere com a quantidade gerada!"_qs;
const QString kQtde = u"A quantidade de títulos que deveriam ser enviados ao banco,\rnão confere com a quantidade gerada!"_qs;
const QString kVazio = u"O arquivo não contém nenhum título/lançamento a pagar! Tente gerá-lo novamente!"_qs;
const QString kTotal = u"O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!"_qs;
QString trailerLinha(int n) {
    return u"Problemas com o registro Trailler(linha "_qs + QString::number(n) + u")! Tente gerá-lo novamente!"_qs;
}

// One file and the state its run would leave behind: `arquivo`, `controle` and `detalhe` go to the
// record counters, `gerado` and `pagamento` to the two totals compared. `mensagens` holds the
// texts in the order shown; empty means the file passes and the error flag stays 0.
struct Caso {
    const char *nome;
    int banco;
    QString leiaute;
    QStringList linhas;
    double arquivo, controle, detalhe;
    double gerado, pagamento;
    QStringList mensagens;
};

// A lote with one detail: four control records (types 0, 1, 5 and 9) and one of type 3. The
// passing case therefore counts 5 records, 4 of control and 1 detail, and 5 - 4 = 1.
QStringList bbOk() {
    return {cnab(u"001"_qs, u"0000"_qs, u'0'), cnab(u"001"_qs, u"0001"_qs, u'1'), cnab(u"001"_qs, u"0001"_qs, u'3'),
            cnab(u"001"_qs, u"0001"_qs, u'5'), cnab(u"001"_qs, u"9999"_qs, u'9')};
}
// Two details among four control records, so 6 - 4 = 2. `last` is the type of the closing record:
// 9 makes a trailer, anything else leaves the file without one.
QStringList itau(QChar last) {
    return {cnab(u"341"_qs, u"0000"_qs, u'0'), cnab(u"341"_qs, u"0001"_qs, u'1'), cnab(u"341"_qs, u"0001"_qs, u'3'),
            cnab(u"341"_qs, u"0001"_qs, u'3'), cnab(u"341"_qs, u"0001"_qs, u'5'), cnab(u"341"_qs, u"9999"_qs, last)};
}
// There are three payment lines whatever the argument, so citi(2) declares one fewer than the file
// has. The trailer is 3 + 15 + 82 = 100 columns, not 600, and still passes.
QStringList citi(int pagamentos) {
    return {linha(u"PAY1"_qs, 600), linha(u"PAY2"_qs, 600), linha(u"PAY3"_qs, 600),
            u"TRL"_qs + QString::number(pagamentos).rightJustified(15, u'0') + QString(82, u' ')};
}

// Lets GoogleTest show a failing case by its name; it is found by argument lookup, so it must stay
// in the namespace of Caso.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

// Each variant starts from a good file and spoils one thing, so that the message can be traced to
// it. The numbered layouts carry the line number in their last six columns: brad500 has four lines
// and ends in 000004, and brad500Curto claims 5.
std::vector<Caso> casos() {
    QStringList bbLonga = bbOk();
    bbLonga[2] += u' ';
    QStringList bbTodasLongas = bbOk();
    for (QString &l : bbTodasLongas) l += u' ';
    QStringList bbHeader = bbOk();
    bbHeader[0][7] = u'1';
    QStringList bbLote = bbOk();
    bbLote[1] = cnab(u"237"_qs, u"0001"_qs, u'1');
    QStringList bbSemTrailer = bbOk();
    bbSemTrailer.removeLast();
    QStringList brad500{numeroEm(500, 495, 500, 1, u'0'), linha(u"1"_qs, 500), linha(u"1"_qs, 500),
                        numeroEm(500, 495, 500, 4, u'9')};
    QStringList brad500Curto = brad500;
    brad500Curto[3] = numeroEm(500, 495, 500, 5, u'9');
    QStringList uni{numeroEm(320, 315, 320, 1, u'0'), linha(u"1"_qs, 320), numeroEm(320, 315, 320, 3, u'9')};
    QStringList safra{linha(u"0"_qs, 400), linha(u"1"_qs, 400), linha(u"9"_qs, 400)};
    QStringList safraCurta = safra;
    safraCurta[1].chop(1);
    // Some rows carry several faults to fix which tests still run. A long line does not stop the
    // check: with totals 10 and 12 both messages come. A bad file header does: the count (1
    // against 2) and the total are wrong too, yet only the header is reported. In the last row the
    // totals differ by 0.003 and both round to 10.00, so nothing is shown.
    return {
        {"BancoDoBrasilPasses", 1, u"CNAB 240"_qs, bbOk(), 5, 4, 1, 10, 10, {}},
        {"LongLineStillRunsTheOtherTests", 1, u"CNAB 240"_qs, bbLonga, 5, 4, 1, 10, 12, {kTamanho3, kTotal}},
        {"EveryLineLongNamesTheFirst", 1, u"CNAB 240"_qs, bbTodasLongas, 5, 4, 1, 10, 10, {kTamanho1}},
        {"HeaderFaultEndsTheCheck", 1, u"CNAB 240"_qs, bbHeader, 5, 4, 2, 10, 12, {kHeader}},
        {"LoteHeaderOfAnotherBank", 1, u"CNAB 240"_qs, bbLote, 5, 4, 1, 10, 10, {kHeaderLote}},
        {"MissingTrailerAndCount", 1, u"CNAB 240"_qs, bbSemTrailer, 5, 4, 2, 10, 10, {kFinal, kQtdeBB}},
        {"ItauTrailerNamesTheLastLine", 341, u"CNAB 240"_qs, itau(u'5'), 6, 4, 2, 1, 1, {trailerLinha(6)}},
        {"ItauCountMessage", 341, u"CNAB 240"_qs, itau(u'9'), 6, 4, 3, 1, 1, {kQtde}},
        {"BradescoCnab240LikeItau", 237, u"CNAB 240"_qs, itau(u'9').replaceInStrings(u"341"_qs, u"237"_qs), 6, 4, 2, 1, 1, {}},
        {"Bradesco500Passes", 237, u"CNAB 500"_qs, brad500, 0, 0, 2, 5, 5, {}},
        {"Bradesco500MissingLines", 237, u"CNAB 500"_qs, brad500Curto, 0, 0, 2, 5, 5, {kFaltando}},
        {"UnibancoPasses", 409, u"CNAB 320"_qs, uni, 0, 1, 1, 5, 5, {}},
        {"CitibankPasses", 745, u"CNAB 600"_qs, citi(3), 0, 0, 3, 7, 7, {}},
        {"CitibankMissingLines", 745, u"CNAB 600"_qs, citi(2), 0, 0, 3, 7, 7, {kFaltando}},
        {"SafraOnlyLengthsAndTotal", 422, u"CNAB 400"_qs, safra, 0, 0, 1, 3, 3, {}},
        {"SafraShortLine", 422, u"CNAB 400"_qs, safraCurta, 0, 0, 1, 3, 3, {kTamanho2}},
        {"NoRuleFailsAtLineOne", 999, u"CNAB 123"_qs, safra, 0, 0, 1, 3, 3, {kTamanho1}},
        {"NoDetailsIsNoFile", 1, u"CNAB 240"_qs, {cnab(u"001"_qs, u"9999"_qs, u'9')}, 1, 1, 0, 0, 0, {kHeader}},
        {"EmptyLotesAreNoFile", 1, u"CNAB 240"_qs,
         {cnab(u"001"_qs, u"0000"_qs, u'0'), cnab(u"001"_qs, u"0001"_qs, u'1'), cnab(u"001"_qs, u"0001"_qs, u'5'),
          cnab(u"001"_qs, u"9999"_qs, u'9')},
         4, 4, 0, 0, 0, {kVazio}},
        {"HalfCentApartPasses", 1, u"CNAB 240"_qs, bbOk(), 5, 4, 1, 10.001, 10.004, {}},
    };
}

// RemessaTest supplies the folder and the scripted dialogs; since it already derives from
// testing::Test, only the parameter interface is added.
class VerificaArquivoTest : public RemessaTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(VerificaArquivoTest, MessagesInOrder) {
    const Caso &c = GetParam();
    const QString path = pasta() + u"TESTE.REM"_qs;
    // The check is given neither a path nor the lines, so the file has to be written through this
    // shared object first.
    ArquivoRemessa.AssignFile(path);
    ArquivoRemessa.Rewrite();
    for (const QString &l : c.linhas) ArquivoRemessa.WriteLine(l);
    ArquivoRemessa.CloseFile();
    senha->QtdeRegistrosArquivo = c.arquivo;
    senha->QtdeRegistrosControle = c.controle;
    senha->ValorTotalGerado = c.gerado;
    senha->ValorTotalPagamento = c.pagamento;
    QtdeRegistrosDetalhe = c.detalhe;
    // This flag lives outside the fixture and a failing case leaves it at 1, so it is cleared
    // before each check.
    ErroArquivoRemessa = 0;
    VerificaArquivoRemessa(*senha, c.banco, c.leiaute);
    QStringList shown;
    for (const auto &r : dialogs->records()) {
        EXPECT_EQ(r.kind, kavra::ui::DialogKind::Information);
        shown << r.text;
    }
    // Compares the whole list, so an extra, missing or reordered message fails.
    EXPECT_EQ(shown, c.mensagens);
    EXPECT_EQ(ErroArquivoRemessa, c.mensagens.isEmpty() ? 0 : 1);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique;
// keep `nome` to that.
INSTANTIATE_TEST_SUITE_P(Arquivos, VerificaArquivoTest, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

} // namespace

namespace {

using Formatos = QMap<QPair<qsizetype, QByteArray>, qint64>;

// The bytes written in pieces cut at `cortes`.
LinhasGravadas gravadas(const QByteArray &bytes, std::initializer_list<qsizetype> cortes) {
    // The cuts must ascend and stay within the bytes. A cut at 0, at the end or equal to the one
    // before gives an empty write, which must change nothing.
    LinhasGravadas linhas;
    qsizetype de = 0;
    for (const qsizetype corte : cortes) {
        linhas.Acrescenta(bytes.constData() + de, corte - de);
        de = corte;
    }
    linhas.Acrescenta(bytes.constData() + de, bytes.size() - de);
    return linhas;
}

// Keys each shape, a length and up to three leading bytes, to the index of its first line. Being a
// sorted map, it compares equal whatever order Formatos() lists them in.
Formatos formatosDe(const LinhasGravadas &linhas) {
    Formatos formatos;
    for (const auto &f : linhas.Formatos()) formatos.insert({f.tamanho, f.inicio}, f.primeira);
    return formatos;
}

// The lines the check sees do not depend on where the writes were cut: a CR
// LF split between two writes is one end, a lone CR or LF is one too, and
// bytes after the last end are a line.
TEST(LinhasGravadasTest, SameLinesWhereverTheWritesAreCut) {
    // Five lines: AB, C, D, an empty one and EFGH. The cut at 3 falls between the CR and the LF.
    const QByteArray bytes = "AB\r\nC\rD\n\nEFGH";
    for (qsizetype corte = 0; corte <= bytes.size(); ++corte) {
        SCOPED_TRACE(corte);
        const LinhasGravadas linhas = gravadas(bytes, {corte});
        EXPECT_EQ(linhas.Quantidade(), 5);
        EXPECT_EQ(linhas.Linha(0), u"AB"_qs);
        EXPECT_EQ(linhas.Linha(1), u"C"_qs);
        EXPECT_EQ(linhas.Linha(4), u"EFGH"_qs);
        // A number past the last line reads as empty text.
        EXPECT_EQ(linhas.Linha(5), QString());
        const Formatos esperados{{{2, "AB"}, 0}, {{1, "C"}, 1}, {{1, "D"}, 2}, {{0, ""}, 3}, {{4, "EFG"}, 4}};
        EXPECT_EQ(formatosDe(linhas), esperados);
    }
}

// The count handed to the host is a text reader's (each LF ends a line,
// bytes after the last LF are one more), wherever the writes were cut.
TEST(LinhasGravadasTest, EndsOfLineCountAsATextReaderCountsThem) {
    // A lone CR ends no line here, unlike in Quantidade(): the last text has three LFs and a tail,
    // hence 4, where the test above finds 5 lines.
    const struct { QByteArray bytes; qint64 linhas; } casos[] = {
        {"", 0}, {"A", 1}, {"A\n", 1}, {"A\r", 1}, {"A\r\n", 1}, {"\n\n", 2}, {"A\rB", 1}, {"AB\r\nC\rD\n\nEFGH", 4},
    };
    for (const auto &caso : casos)
        for (qsizetype corte = 0; corte <= caso.bytes.size(); ++corte)
            EXPECT_EQ(gravadas(caso.bytes, {corte}).FinsDeLinha(), caso.linhas) << caso.bytes.toStdString() << " / " << corte;
}

// Lines of one shape, here and there in the file, count from the first;
// a line may span three writes, and the last line is kept whether or not
// its end was written.
TEST(LinhasGravadasTest, EachShapeKeepsItsFirstLine) {
    const QByteArray linhas4 = "001x\r\n001y\r\n002z\r\n001w\r\n";
    const struct { QByteArray bytes; Formatos formatos; QString ultima; } casos[] = {
        {linhas4 + "AB", {{{4, "001"}, 0}, {{4, "002"}, 2}, {{2, "AB"}, 4}}, u"AB"_qs},
        {linhas4, {{{4, "001"}, 0}, {{4, "002"}, 2}}, u"001w"_qs},
    };
    for (const auto &caso : casos) {
        for (qsizetype primeiro = 0; primeiro <= caso.bytes.size(); ++primeiro) {
            // Starting at `primeiro` keeps the cuts in order; the 26-byte text gives 27 x 28 / 2 =
            // 378 pairs.
            for (qsizetype segundo = primeiro; segundo <= caso.bytes.size(); ++segundo) {
                SCOPED_TRACE((caso.bytes + ' ' + QByteArray::number(primeiro) + ',' + QByteArray::number(segundo)).toStdString());
                const LinhasGravadas linhas = gravadas(caso.bytes, {primeiro, segundo});
                EXPECT_EQ(formatosDe(linhas), caso.formatos);
                EXPECT_EQ(linhas.Linha(1), u"001y"_qs);
                // When the text ends in CR LF the last line is still 001w: a closing end of line
                // adds no empty line.
                EXPECT_EQ(linhas.Linha(linhas.Quantidade() - 1), caso.ultima);
            }
        }
    }
}

} // namespace
