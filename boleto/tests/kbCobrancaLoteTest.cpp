// The collection batch: title list, remittance files (golden), return
// readers over small fixtures written field by field, bad files, report.
#include "boleto/kbArquivoCobranca.h"
#include "boleto/kbCob104.h"
#include "boleto/kbCob341.h"
#include "boleto/kbCobrancaDemonstracao.h"
#include "boleto/kbCobrancaLote.h"
#include "boleto/kbTitulosRetorno.h"
#include "platform/core/Cp1252.h"
#include "platform/core/LeitorLinhas.h"
#include "platform/core/tests/ArquivosDanificados.h"
#include "platform/db/Connection.h"
#include "platform/db/server/Server.h"

#include "BoletoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace kavra::boleto;
using kavra::DateTime;

namespace {

// The order is year, month, day, the reverse of the dates in the records: dia(2026, 3, 2) is what
// "020326" and "02032026" have to give.
DateTime dia(int a, int m, int d) { return DateTime::encode(a, m, d); }

// A file that cannot be opened gives an empty array, the same answer as an empty file. A missing
// golden file therefore shows up as a difference in the comparison and not as an open error.
QByteArray lerBytes(const QString &nome) {
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing before writing, so old content does not survive
// behind a shorter new one. The QFile is closed when the function ends, which puts the bytes on
// disk before the caller reads them back. The failed assertion leaves just this helper, so it has
// to return void and the calling test goes on.
void gravarBytes(const QString &nome, const QByteArray &dados) {
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// A record of blanks with each text at its 1-based position.
QString registro(int tamanho, std::initializer_list<std::pair<int, const char *>> campos) {
    QString l(tamanho, u' ');
    for (const auto &[p, s] : campos) {
        const QString t = QString::fromUtf8(s);
        // The positions are 1-based as in the bank tables, hence the minus one. The text replaces
        // as many blanks as it has characters, so the record keeps its width as long as the text
        // ends inside it; a longer one would stretch the line. Fields are laid in list order, so
        // where two overlap the later one stands.
        l.replace(p - 1, t.size(), t);
    }
    return l;
}

QByteArray arquivo(const QStringList &linhas) {
    QByteArray b;
    // The encoding gives one byte per character, so a position in the string is the same position
    // in the file. The last line gets its CR LF too, and tests that need a file without it cut it
    // off themselves.
    for (const QString &l : linhas) b += kavra::cp1252::encode(l) + "\r\n";
    return b;
}

// The file as the bank numbers it: CNAB 400 records numbered at 395-400;
// CNAB 240 details numbered in their lote and the trailers counting them.
QStringList numerado(QStringList linhas) {
    // Takes a 1-based position: poe(l, 9, 5, 1) puts 00001 at 9-13. rightJustified pads but does
    // not cut, so a number wider than the field would lengthen the record.
    auto poe = [](QString &l, int primeiro, int largura, qsizetype n) {
        l.replace(primeiro - 1, largura, QString::number(n).rightJustified(largura, u'0'));
    };
    // The width of the first line decides the layout for the whole list, so the list must not be
    // empty. In the 400 layout header and trailer are numbered as well, which replaces the fixed
    // numbers that header400 and kTrailer400 carry.
    if (linhas.first().size() == 400) {
        for (int i = 0; i < linhas.size(); ++i) poe(linhas[i], 395, 6, i + 1);
        return linhas;
    }
    int sequencia = 0, noLote = 0, lotes = 0;
    for (QString &l : linhas) {
        // Index 7 is position 8, the record type. The file header, type 0, matches no case and
        // stays as it is. The lote count starts at 1 for the lote header and the trailer adds
        // itself before writing: with four segments that is 1 + 4 + 1 = 000006. The segment
        // sequence restarts in each lote, while the file trailer takes the number of lotes and of
        // lines in the file.
        switch (l.at(7).unicode()) {
        case u'1': sequencia = 0, noLote = 1, ++lotes; break;
        case u'3': poe(l, 9, 5, ++sequencia), ++noLote; break;
        case u'5': poe(l, 18, 6, ++noLote); break;
        case u'9': poe(l, 18, 6, lotes), poe(l, 24, 6, linhas.size()); break;
        }
    }
    return linhas;
}

// GoogleTest builds a new fixture for each test, so the folder and the batch start empty every
// time. Tests that loop over several banks declare their own lote inside the loop, which hides
// this one and keeps one case from leaking into the next.
class Lote : public ::testing::Test {
protected:
    // The folder and what is in it are deleted with the fixture. Being declared before the batch,
    // it is destroyed after it.
    QTemporaryDir pasta;
    TkbCobranca lote;
    QString caminho(const char *nome) const { return pasta.filePath(QString::fromLatin1(nome)); }

    // Writes the lines as a file and reads it back as a return.
    bool lerRetorno(const QByteArray &conteudo) {
        // The name is the same on every call, so a second call overwrites the file of the first.
        // ReturnFileChecks builds its expected messages from this name. Exceptions of LerRetorno
        // pass through to the test.
        lote.NomeArquivo = caminho("retorno.ret");
        gravarBytes(lote.NomeArquivo, conteudo);
        return lote.LerRetorno();
    }
};

// ---------------------------------------------------------------------------
// Record tables

TEST(LeiauteCobranca, EveryTableCoversItsRecordWithoutGapOrOverlap) {
    for (const auto &leiautes : {LeiautesCnab400Itau(), LeiautesCaixa()})
        for (const TkbLeiauteRegistro &l : leiautes)
            EXPECT_EQ(ConferirLeiaute(l.campos, l.tamanho), QString()) << l.nome;
}

// ---------------------------------------------------------------------------
// Title list

class TituloMarcado : public TkbTitulo {
public:
    // Counts its own destruction in a variable of the test, which makes it visible when the list
    // deletes a title it owns. The counter is borrowed, so it must still exist when the title
    // goes. In the test below it is declared after the list and dies first, so the list may hold
    // no marked title at the end of the test.
    explicit TituloMarcado(int *destruidos) : m_destruidos(destruidos) {}
    ~TituloMarcado() override { ++*m_destruidos; }

private:
    int *m_destruidos;
};

TEST(TituloList, AddCopiesWhileInsertAndSetItemTakeTheTitleItself) {
    TkbTituloList lista;
    TkbTitulo original;
    original.NossoNumero = QStringLiteral("123");
    // Add answers the index of the new entry. Adding the same title twice gives two separate
    // objects, and since IndexOf compares addresses the original is not found among them.
    EXPECT_EQ(lista.Add(original), 0);
    EXPECT_EQ(lista.Add(original), 1);
    EXPECT_NE(lista.GetItem(0), lista.GetItem(1));
    EXPECT_EQ(lista.IndexOf(&original), -1);
    EXPECT_EQ(lista[1].NossoNumero, QStringLiteral("123"));

    int destruidos = 0;
    auto *marcado = new TituloMarcado(&destruidos);
    // Insert puts this very object in the list, which owns it from here on, and pushes the second
    // copy to index 2. The list is now copy, marked, copy.
    lista.Insert(1, marcado);
    EXPECT_EQ(lista.IndexOf(marcado), 1);
    // With true the class must match exactly, with false a derived class counts too; the second
    // argument is the index where the search starts. So the exact search for TkbTitulo finds the
    // copy at 0, while the loose one starting at 1 stops at the marked title. A start beyond the
    // end, such as 9, answers -1 and raises nothing.
    EXPECT_EQ(lista.FindInstanceOf<TituloMarcado>(true), 1);
    EXPECT_EQ(lista.FindInstanceOf<TkbTitulo>(true), 0);
    EXPECT_EQ(lista.FindInstanceOf<TkbTitulo>(false, 1), 1);
    EXPECT_EQ(lista.FindInstanceOf<TituloMarcado>(true, 2), -1);
    EXPECT_EQ(lista.FindInstanceOf<TituloMarcado>(true, 9), -1);

    lista.SetItem(1, new TituloMarcado(&destruidos));   // the replaced one goes
    EXPECT_EQ(destruidos, 1);
    // Remove looks the title up by address, answers the index it had and deletes it, so the
    // pointer is dead after this call. A title that is not in the list answers -1 and is left
    // alone, which matters for original because it lives on the stack.
    EXPECT_EQ(lista.Remove(lista.GetItem(1)), 1);
    EXPECT_EQ(destruidos, 2);
    EXPECT_EQ(lista.Remove(&original), -1);
    {
        TkbTituloList outra;
        // Nothing takes this title out again, so the third destruction counted below can come only
        // from the list going out of scope.
        outra.Insert(0, new TituloMarcado(&destruidos));
    }
    EXPECT_EQ(destruidos, 3);
    // Two titles are left at this point, so index 5 lies outside the list. The error carries the
    // index asked for.
    esperaErro([&] { lista.GetItem(5); }, QStringLiteral("Índice da lista fora dos limites (5)"));
}

// ---------------------------------------------------------------------------
// Remittance through the batch

TEST_F(Lote, RemittanceWithoutTitlesIsRefusedBeforeAnyFile) {
    lote.NomeArquivo = caminho("vazio.rem");
    esperaErro([&] { lote.GerarRemessa(); },
               QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    EXPECT_FALSE(QFile::exists(lote.NomeArquivo));
}

TEST_F(Lote, RemittanceDirectionAndBanksWithoutFiles) {
    PreencherCobrancaDemonstracao(lote, QStringLiteral("341"), 1, dia(2026, 3, 2));
    lote.NomeArquivo = caminho("itau.rem");
    gravarBytes(lote.NomeArquivo, "um arquivo antigo");
    // The test direction is kept by GerarRemessa, while tmRetorno, which makes no sense for a
    // remittance, is turned into tmRemessa. The three checks of TipoMovimento and the calls
    // between them depend on this order.
    lote.TipoMovimento = tmRemessaTeste;
    EXPECT_TRUE(lote.GerarRemessa());
    // The old file is replaced whole, and nothing is left beside it.
    EXPECT_TRUE(lerBytes(lote.NomeArquivo).startsWith("01REMESSA01COBRANCA"));
    // Hidden is part of the filter so that a leftover temporary file with a leading dot would be
    // seen as well.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("itau.rem")});
    EXPECT_EQ(lote.TipoMovimento, tmRemessaTeste);
    lote.TipoMovimento = tmRetorno;
    EXPECT_TRUE(lote.GerarRemessa());
    EXPECT_EQ(lote.TipoMovimento, tmRemessa);

    // A bank that writes no file answers false and nothing is written.
    lote.Titulos[0].Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("237"));
    lote.NomeArquivo = caminho("bradesco.rem");
    EXPECT_FALSE(lote.GerarRemessa());
    EXPECT_FALSE(QFile::exists(lote.NomeArquivo));

    lote.Titulos[0].Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("001"));
    esperaErro([&] { lote.GerarRemessa(); },
               QStringLiteral("Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"));
    lote.Titulos[0].Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("999"));
    esperaErro([&] { lote.GerarRemessa(); },
               QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível"));
    EXPECT_FALSE(QFile::exists(lote.NomeArquivo));
}

// The golden files were checked position by position against the layout
// tables, then frozen; KAVRA_UPDATE_GOLDEN rewrites them.
void confereGolden(TkbCobranca &lote, const char *nome) {
    const QString golden = QStringLiteral(KAVRA_BOLETO_TESTDATA "/golden/") + QString::fromLatin1(nome);
    ASSERT_TRUE(lote.GerarRemessa());
    const QByteArray escrito = lerBytes(lote.NomeArquivo);
    // The golden file is written before the comparison, so a run with the variable set compares
    // the output with itself and passes. A second run without it is what checks something. Being
    // set is enough, even with an empty value.
    if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) gravarBytes(golden, escrito);
    EXPECT_EQ(escrito, lerBytes(golden)) << nome;
}

// What the golden batches add to the demo titles: every optional field once.
void variarTitulos(TkbCobranca &lote) {
    TkbTitulo &t = lote.Titulos[1];
    t.AceiteDocumento = adSim;
    t.EspecieDocumento = edFatura;
    t.DataDesconto = t.DataVencimento.addDays(-5);
    t.ValorDesconto = 12.5;
    t.ValorIOF = 0.38;
    t.ValorAbatimento = 100;
    t.DataProtesto = t.DataVencimento.addDays(35);
    t.DataBaixa = t.DataVencimento.addDays(60);
    t.EmissaoBoleto = ebBancoEmite;
    t.TipoOcorrencia = toRemessaProtestar;
    lote.Titulos[0].Cedente.ContaBancaria.DigitoConta.clear();
}

TEST_F(Lote, GoldenRemittanceFiles) {
    struct Caso {
        const char *banco;
        TLayoutArquivo layout;
        const char *golden;
    };
    for (const Caso &c : {Caso{"341", laCNAB400, "itau_cnab400.rem"}, Caso{"653", laCNAB400, "indusval_cnab400.rem"},
                          Caso{"104", laCNAB240, "caixa_cnab240.rem"}, Caso{"104", laCNAB400, "caixa_cnab400.rem"}}) {
        TkbCobranca lote;
        // Three titles leave one as the demo made it, beside the two that variarTitulos changes.
        // The moment is fixed down to the second so that the bytes come out the same on every run.
        PreencherCobrancaDemonstracao(lote, QString::fromLatin1(c.banco), 3, DateTime::fromDateTime(
                                                                             QDate(2026, 3, 2), QTime(14, 5, 9)));
        variarTitulos(lote);
        lote.LayoutArquivo = c.layout;
        lote.NomeArquivo = caminho(c.golden);
        confereGolden(lote, c.golden);
    }
}

TEST_F(Lote, CnabLinesAreFixedWidthAndNumbered) {
    PreencherCobrancaDemonstracao(lote, QStringLiteral("104"), 2, dia(2026, 3, 2));
    lote.LayoutArquivo = laCNAB240;
    QStringList linhas;
    TkbBanco104 caixa;
    ASSERT_TRUE(caixa.GerarRemessa(&lote, linhas));
    // Two titles give eight lines: file header, lote header, segments P and Q of each title, lote
    // trailer, file trailer. Index 2 is therefore the first P with sequence 1 and index 5 the last
    // Q with sequence 4. The lote trailer counts the six lines of its lote, and the file trailer
    // all eight.
    ASSERT_EQ(linhas.size(), 8);
    for (const QString &l : linhas) EXPECT_EQ(l.size(), 240);
    EXPECT_EQ(linhas[2].mid(8, 6), QStringLiteral("00001P"));
    EXPECT_EQ(linhas[5].mid(8, 6), QStringLiteral("00004Q"));
    EXPECT_EQ(linhas[6].mid(17, 6), QStringLiteral("000006"));
    EXPECT_EQ(linhas[7].mid(23, 6), QStringLiteral("000008"));
    // The nosso número is the seventeen digits of the barcode's free field.
    EXPECT_EQ(linhas[2].mid(40, 17), QStringLiteral("00000000000000300"));
    // Positions 192 to 211 tell a test file from a real one. They stay blank in an ordinary
    // remittance, and the second call shows them filled once the movement is tmRemessaTeste.
    EXPECT_EQ(linhas[0].mid(191, 20).trimmed(), QString());
    lote.TipoMovimento = tmRemessaTeste;
    caixa.GerarRemessa(&lote, linhas);
    EXPECT_EQ(linhas[0].mid(191, 20), QStringLiteral("REMESSA-TESTE       "));

    lote.LayoutArquivo = laCNAB400;
    ASSERT_TRUE(caixa.GerarRemessa(&lote, linhas));
    // Header, two details and trailer. The list still held the eight lines of the CNAB 240 calls,
    // so the count of four also shows that GerarRemessa starts the list afresh and does not
    // append.
    ASSERT_EQ(linhas.size(), 4);
    for (const QString &l : linhas) EXPECT_EQ(l.size(), 400);
    EXPECT_EQ(linhas.last().right(6), QStringLiteral("000004"));
    // A layout the bank class does not know is answered with false here, while a bank with a
    // single layout raises an error for the other one, as RemittanceRefusals shows.
    lote.LayoutArquivo = laOutro;
    EXPECT_FALSE(caixa.GerarRemessa(&lote, linhas));
}

// Segment P of one title of bank 104, CNAB 240.
QString segmentoP(TkbCobranca &lote) {
    QStringList linhas;
    TkbBanco104().GerarRemessa(&lote, linhas);
    return linhas[2];
}

TEST_F(Lote, Caixa240InterestProtestAndWriteOffCodes) {
    PreencherCobrancaDemonstracao(lote, QStringLiteral("104"), 1, dia(2026, 3, 2));
    lote.LayoutArquivo = laCNAB240;
    TkbTitulo &t = lote.Titulos[0];
    // Positions 118 to 141 hold the interest: a code, zeros, and the amount in cents at the right
    // end. Without interest the code is 4 and the rest zeros; 1.5 gives code 1 and ends in 150.
    EXPECT_EQ(segmentoP(lote).mid(117, 24), QStringLiteral("4") + QString(23, u'0'));
    t.ValorMoraJuros = 1.5;
    EXPECT_EQ(segmentoP(lote).mid(117, 24), QStringLiteral("100000000000000000000150"));

    struct Caso {
        int protesto, baixa;
        const char *codigos;   // positions 221-227
    };
    // The seven digits are a protest code, two digits of days, a write-off code and three digits
    // of days. 35 and no write-off gives 1 35 2 000; 99 and 999 are the widest counts that fit; no
    // protest with one day of write-off gives 3 00 1 001. Dates before the due date count as none,
    // so -3 and -1 give 3 00 2 000.
    for (const Caso &c : {Caso{35, 0, "1352000"}, Caso{99, 999, "1991999"}, Caso{0, 1, "3001001"},
                          Caso{-3, -1, "3002000"}}) {
        // Zero in the table stands for no date at all, not for the due date itself.
        t.DataProtesto = c.protesto ? t.DataVencimento.addDays(c.protesto) : DateTime();
        t.DataBaixa = c.baixa ? t.DataVencimento.addDays(c.baixa) : DateTime();
        EXPECT_EQ(segmentoP(lote).mid(220, 7), QString::fromLatin1(c.codigos)) << c.protesto;
    }
    // Day counts that do not fit their field are refused, never wrapped.
    QStringList linhas;
    t.DataProtesto = t.DataVencimento.addDays(120);
    esperaErro([&] { TkbBanco104().GerarRemessa(&lote, linhas); },
               QStringLiteral("Prazo de protesto de 120 dias não cabe no arquivo (máximo 99) - Nosso número: 300"));
    // The protest date has to go first, because its refusal would come again and hide the one for
    // the write-off that is tested next.
    t.DataProtesto = {};
    t.DataBaixa = t.DataVencimento.addDays(1000);
    esperaErro([&] { TkbBanco104().GerarRemessa(&lote, linhas); },
               QStringLiteral("Prazo de baixa de 1000 dias não cabe no arquivo (máximo 999) - Nosso número: 300"));
}

// An empty identifier stops the file by name, in every layout that carries
// it (the headers take the first title's account), and no file is written.
TEST_F(Lote, RemittanceRefusesEmptyIdentifiers) {
    // Each entry empties one identifier of a title. The lambdas capture nothing, which lets them
    // be stored as plain function pointers. The agência gets a blank instead of an empty text, so
    // a field of blanks counts as missing too.
    const struct {
        const char *nome;
        void (*esvazia)(TkbTitulo &);
    } campos[] = {
        {"nosso número", [](TkbTitulo &t) { t.NossoNumero.clear(); }},
        {"agência", [](TkbTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral(" "); }},
        {"conta corrente", [](TkbTitulo &t) { t.Cedente.ContaBancaria.NumeroConta.clear(); }},
        {"carteira", [](TkbTitulo &t) { t.Carteira.clear(); }},
        {"código do beneficiário", [](TkbTitulo &t) { t.Cedente.CodigoCedente.clear(); }},
    };
    // The carteira is not demanded in CNAB 240 of bank 104, and the código do beneficiário is
    // demanded only there. The names are split at the commas and matched whole against campos, so
    // they must be spelled exactly as above, with no blank after the comma, for a case to run.
    const struct {
        const char *banco;
        TLayoutArquivo layout;
        const char *campos;   // which of the above the layout carries
    } arquivos[] = {
        {"341", laCNAB400, "nosso número,agência,conta corrente,carteira"},
        {"653", laCNAB400, "nosso número,agência,conta corrente,carteira"},
        {"104", laCNAB400, "nosso número,agência,conta corrente,carteira"},
        {"104", laCNAB240, "nosso número,agência,conta corrente,código do beneficiário"},
    };
    for (const auto &a : arquivos) {
        const QStringList levados = QString::fromUtf8(a.campos).split(u',');
        for (const auto &c : campos) {
            if (!levados.contains(QString::fromUtf8(c.nome))) continue;
            SCOPED_TRACE(std::string(a.banco) + " " + c.nome);
            TkbCobranca lote;
            PreencherCobrancaDemonstracao(lote, QString::fromLatin1(a.banco), 2, dia(2026, 3, 2));
            lote.LayoutArquivo = a.layout;
            lote.NomeArquivo = caminho("vazio.rem");
            TkbTitulo &t = lote.Titulos[0];
            c.esvazia(t);
            // The expected text reads the title after it was emptied. In the case of the nosso
            // número the message therefore ends its first part with nothing after the colon, and
            // the seu número is what still identifies the title. The four values go into one arg
            // call, so a percent sign inside one of them is not taken for a placeholder.
            esperaErro([&] { lote.GerarRemessa(); },
                       QStringLiteral("Remessa do banco %1 sem %2: o campo é obrigatório - Nosso número: %3 / Seu número: %4")
                           .arg(QString::fromLatin1(a.banco), QString::fromUtf8(c.nome), t.NossoNumero, t.SeuNumero));
            EXPECT_FALSE(QFile::exists(lote.NomeArquivo));
        }
    }
}

TEST_F(Lote, RemittanceRefusals) {
    QStringList linhas;
    // A layout the bank does not have is refused, not written in its one layout.
    for (const auto &[banco, nome] : {std::pair{"341", "Banco Itaú S.A."}, std::pair{"653", "Banco Indusval S. A. - Voiter"}}) {
        TkbCobranca outro;
        PreencherCobrancaDemonstracao(outro, QString::fromLatin1(banco), 1, dia(2026, 3, 2));
        outro.LayoutArquivo = laCNAB240;
        outro.NomeArquivo = caminho("240.rem");
        esperaErro([&] { outro.GerarRemessa(); },
                   QStringLiteral("O banco %1 - %2 gera arquivo remessa de cobrança apenas no layout CNAB 400")
                       .arg(QString::fromLatin1(banco), QString::fromUtf8(nome)));
        EXPECT_FALSE(QFile::exists(outro.NomeArquivo));
    }
    for (const char *banco : {"341", "104"}) {
        TkbCobranca lote;
        PreencherCobrancaDemonstracao(lote, QString::fromLatin1(banco), 2, dia(2026, 3, 2));
        lote.LayoutArquivo = laCNAB400;
        // A debit to the account has no code in these remittances. The second title gets it, so
        // the refusal must name that title and not the first; its seu número is set to A1 to have
        // a known text in the message.
        lote.Titulos[1].TipoOcorrencia = toRemessaDebitarEmConta;
        lote.Titulos[1].SeuNumero = QStringLiteral("A1");
        esperaErro([&] { lote.GerarRemessa(); },
                   QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: A1")
                       .arg(lote.Titulos[1].NossoNumero));
    }
    TkbCobranca lote;
    PreencherCobrancaDemonstracao(lote, QStringLiteral("104"), 2, dia(2026, 3, 2));
    lote.Titulos[1].Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("341"));
    // One title of another bank stops the whole batch. The layout left by the demo data and CNAB
    // 240 word the refusal differently, and the second wording also names the title.
    esperaErro([&] { TkbBanco104().GerarRemessa(&lote, linhas); },
               QStringLiteral("Titulo não pertence ao banco 104 - Caixa Econ. Federal"));
    lote.LayoutArquivo = laCNAB240;
    esperaErro([&] { TkbBanco104().GerarRemessa(&lote, linhas); },
               QStringLiteral("O título (Nosso Número: 301) não pertence ao banco 104 (Caixa Econ. Federal)"));
    // The lines laid before the refusal stay in the list; no file is involved.
    EXPECT_EQ(linhas.size(), 4);

    lote.LayoutArquivo = laCNAB400;
    // The second title goes back to bank 104 so that the check of the bank passes and the length
    // of its number is what stops it: 17 digits against the 10 positions of the field.
    lote.Titulos[1].Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("104"));
    lote.Titulos[1].NossoNumero = QStringLiteral("14000000000000301");
    esperaErro([&] { TkbBanco104().GerarRemessa(&lote, linhas); },
               QStringLiteral("Nosso número 14000000000000301 não cabe nas 10 posições do layout CNAB 400 - use o "
                              "layout CNAB 240"));
    TkbCobranca vazio;
    vazio.LayoutArquivo = laCNAB240;
    // Calls the bank class directly, past the check that the batch makes, so this is the bank's
    // own refusal with its own text.
    esperaErro([&] { TkbBanco104().GerarRemessa(&vazio, linhas); }, QStringLiteral("Não há títulos para gerar remessa"));
}

// ---------------------------------------------------------------------------
// Return of 341 / 653, CNAB 400

QString header400(const char *banco, const char *data, const char *numero) {
    return registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "FRIGORIFICO CAMPO ALEGRE"}, {77, banco},
                          {95, data}, {109, numero}, {390, numero}, {395, "000001"}});
}

// Amounts are in cents, zero-filled with no decimal point: 0000000185040 is 1850.40. Every amount
// differs from the others, so a reader that takes a value from the wrong position fails the test.
// Two blanks stand for a title without species, and 000000 for no credit date.
QString detalheItau(const char *ocorrencia, const char *especie, const char *credito) {
    return registro(400, {{1, "1"}, {2, "02"}, {4, "47385216000186"}, {18, "0412"}, {22, "00"}, {24, "28764"},
                          {29, "3"}, {38, "48120"}, {63, "00010250"}, {83, "109"}, {109, ocorrencia},
                          {153, "0000000185040"}, {174, especie}, {176, "0000000000350"}, {215, "0000000000038"},
                          {228, "0000000001000"}, {241, "0000000000250"}, {267, "0000000000185"},
                          {280, "0000000000100"}, {296, credito}, {325, "SUPERMERCADOS BOA MESA LTDA"}});
}

// The number 000009 is a filler that numerado overwrites. Tests that hand the lines straight to a
// bank class leave it there, because the record numbers are checked when the batch reads a file
// and not by the bank reader.
const QString kTrailer400 = registro(400, {{1, "9"}, {395, "000009"}});

TEST_F(Lote, ItauReturnReadsTitlesAndFileData) {
    ASSERT_TRUE(lerRetorno(arquivo(numerado({header400("341", "020326", "00042"), detalheItau("06", "01", "030326"),
                                             detalheItau("02", "  ", "000000"), kTrailer400}))));
    EXPECT_EQ(lote.LayoutArquivo, laCNAB400);
    EXPECT_EQ(lote.TipoMovimento, tmRetorno);
    EXPECT_EQ(lote.DataArquivo, dia(2026, 3, 2));
    EXPECT_EQ(lote.NumeroArquivo, 42);
    ASSERT_EQ(lote.Titulos.Count(), 2);
    const TkbTitulo &t = lote.Titulos[0];
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    // The name of the cedente stands just once in the file, in the header, and is copied to the
    // titles. The detail brings the inscription, the agência and the account, and the account
    // number doubles as the código do cedente.
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("FRIGORIFICO CAMPO ALEGRE"));
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("341"));
    EXPECT_EQ(t.Cedente.CodigoCedente, QStringLiteral("28764"));
    EXPECT_EQ(t.NossoNumero, QStringLiteral("00010250"));
    EXPECT_EQ(t.SeuNumero.trimmed(), QStringLiteral("48120"));
    EXPECT_EQ(t.Carteira, QStringLiteral("109"));
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    EXPECT_DOUBLE_EQ(t.ValorDocumento, 1850.40);
    EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 3.50);
    EXPECT_DOUBLE_EQ(t.ValorIOF, 0.38);
    EXPECT_DOUBLE_EQ(t.ValorAbatimento, 10);
    EXPECT_DOUBLE_EQ(t.ValorDesconto, 2.5);
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 1.85);
    EXPECT_DOUBLE_EQ(t.ValorOutrosCreditos, 1);
    EXPECT_EQ(t.DataCredito, dia(2026, 3, 3));
    // The detail carries the name of the sacado but no inscription, so its type stays tiOutro. The
    // report of the same record shows nothing after the slash.
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
    // The second title starts clean: no credit date, blank species.
    EXPECT_EQ(lote.Titulos[1].TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(lote.Titulos[1].DataCredito, DateTime());
    EXPECT_EQ(lote.Titulos[1].EspecieDocumento, edOutros);
}

TEST(RetornoItau, OccurrenceSpeciesAndCenturyTables) {
    struct Caso {
        const char *codigo;
        TTipoOcorrencia ocorrencia;
    };
    // Different codes can end in the same occurrence, as 26 and 56 do here. Code 47 shows the
    // fallback, toRetornoOutrasOcorrencias, next to 45 and 46, which have their own entries.
    for (const Caso &c : {Caso{"03", toRetornoRegistroRecusado}, Caso{"08", toRetornoLiquidado},
                          Caso{"17", toRetornoComandoRecusado}, Caso{"26", toRetornoDebitoTarifas},
                          Caso{"45", toRetornoDespesasProtesto}, Caso{"46", toRetornoDespesasSustacaoProtesto},
                          Caso{"47", toRetornoOutrasOcorrencias}, Caso{"56", toRetornoDebitoTarifas}}) {
        TkbCobranca lote;
        // The bank class takes the lines as a list, with no file and no record numbers. The year
        // has two digits: 69 is read as 2069 and 70, in the header further down, as 1970, which
        // fixes both sides of the border between the centuries.
        TkbBanco341().LerRetorno(&lote, {header400("341", "311269", "1"), detalheItau(c.codigo, "13", "000000"),
                                         kTrailer400});
        ASSERT_EQ(lote.Titulos.Count(), 1);
        EXPECT_EQ(lote.Titulos[0].TipoOcorrencia, c.ocorrencia) << c.codigo;
        EXPECT_EQ(lote.Titulos[0].EspecieDocumento, edNotaDebito);
        EXPECT_EQ(lote.DataArquivo, dia(2069, 12, 31));
    }
    TkbCobranca lote;
    TkbBanco341().LerRetorno(&lote, {header400("341", "010170", "7"), kTrailer400});
    EXPECT_EQ(lote.DataArquivo, dia(1970, 1, 1));
    EXPECT_EQ(lote.NumeroArquivo, 7);
    EXPECT_EQ(lote.Titulos.Count(), 0);
}

TEST(RetornoItau, RefusesOtherBanksAndBadFiles) {
    TkbCobranca lote;
    lote.NomeArquivo = QStringLiteral("/tmp/x.ret");
    esperaErro([&] { TkbBanco341().LerRetorno(&lote, {header400("653", "020326", "1"), kTrailer400}); },
               QStringLiteral("Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A."));
    esperaErro([&] { TkbBanco341().LerRetorno(&lote, {}); },
               QStringLiteral("O retorno está vazio. Não há dados para processar"));
    // This header has no bank number either, so the wording shows that the kind of file is looked
    // at before the bank.
    esperaErro([&] { TkbBanco341().LerRetorno(&lote, {registro(400, {{1, "01REMESSA01"}}), kTrailer400}); },
               QStringLiteral("/tmp/x.ret não é um arquivo de retorno de cobrança"));
    esperaErro(
        [&] {
            // Here the bank reader itself notices the short record. Through the batch a short line
            // is found earlier and worded differently, as in ReturnFileChecks.
            TkbBanco341().LerRetorno(&lote, {header400("341", "020326", "1"), detalheItau("06", "01", "000000").left(300),
                                             kTrailer400});
        },
        QStringLiteral("Linha 2 com 300 posições; o registro tem 400"));
    esperaErro(
        [&] {
            TkbBanco341().LerRetorno(&lote, {header400("341", "020326", "1"), detalheItau("X6", "01", "000000"),
                                             kTrailer400});
        },
        QStringLiteral("Linha 2, posições 109 a 110: número inválido \"X6\""));
    esperaErro(
        [&] {
            TkbBanco341().LerRetorno(&lote, {header400("341", "320326", "1"), kTrailer400});
        },
        QStringLiteral("Linha 1, posições 95 a 100: data inválida \"320326\""));
}

// ---------------------------------------------------------------------------
// Return of 104, CNAB 240

const QString kHeader240 = registro(240, {{1, "1040000"}, {8, "0"}, {18, "2"}, {19, "47385216000186"},
                                          {33, "0000000000512384"}, {53, "03127"}, {58, "4"}, {59, "000000087615"},
                                          {71, "2"}, {73, "FRIGORIFICO CAMPO ALEGRE"}, {143, "2"}});
// The number and the date of the file are read from this record, at 184 and 192, since the file
// header above leaves them out. T01 at position 9 marks a lote of collection returns; the tests
// replace it to get a lote that must be refused.
const QString kLote240 = registro(240, {{1, "10400011"}, {9, "T01"}, {184, "00000015"}, {192, "02032026"}});
const QString kTrailerLote240 = registro(240, {{1, "10400015"}});
const QString kTrailerArquivo240 = registro(240, {{1, "10499999"}});

// The first half of a title: occurrence, numbers, due date, amount, sacado, fee and reason of
// refusal. The amounts are in cents over 15 positions. The inscription is filled with zeros to the
// same width, and the 1 before it makes the sacado a person.
QString segmentoT(const char *ocorrencia, const char *nossoNumero) {
    return registro(240, {{1, "10400013"}, {14, "T"}, {16, ocorrencia}, {40, nossoNumero}, {59, "48120"},
                          {74, "30032026"}, {82, "000000000185040"}, {133, "1"}, {134, "000039053344705"},
                          {149, "JOSE ANTONIO ARAUJO"}, {199, "000000000000350"}, {214, "A1"}});
}

// The second half of a title: what was charged, discounted and credited. It holds no number of the
// title, so it belongs to the segment T read before it. The credit date is day, month and four
// digits of the year, with 00000000 for none.
QString segmentoU(const char *credito) {
    return registro(240, {{1, "10400013"}, {14, "U"}, {18, "000000000000185"}, {33, "000000000000250"},
                          {48, "000000000001000"}, {63, "000000000000038"}, {108, "000000000000010"},
                          {123, "000000000000100"}, {146, credito}});
}

TEST_F(Lote, Caixa240ReturnPairsTAndUSegments) {
    // Four segments make two titles. The numbers, the due date and the sacado come from the T, the
    // interest, the discount and the credit date from the U that follows. The second U has no
    // credit date, which shows that the date of the first title is not carried over.
    ASSERT_TRUE(lerRetorno(arquivo(numerado({kHeader240, kLote240, segmentoT("06", "14000000000000300"),
                                             segmentoU("03032026"), segmentoT("02", "14000000000000301"),
                                             segmentoU("00000000"), kTrailerLote240, kTrailerArquivo240}))));
    EXPECT_EQ(lote.LayoutArquivo, laCNAB240);
    EXPECT_EQ(lote.DataArquivo, dia(2026, 3, 2));
    EXPECT_EQ(lote.NumeroArquivo, 15);
    ASSERT_EQ(lote.Titulos.Count(), 2);
    const TkbTitulo &t = lote.Titulos[0];
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.NossoNumero, QStringLiteral("14000000000000300"));
    EXPECT_EQ(t.SeuNumero.trimmed(), QStringLiteral("48120"));
    EXPECT_EQ(t.DataVencimento, dia(2026, 3, 30));
    EXPECT_DOUBLE_EQ(t.ValorDocumento, 1850.40);
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(t.Sacado.Nome, QStringLiteral("JOSE ANTONIO ARAUJO"));
    EXPECT_DOUBLE_EQ(t.ValorDespesaCobranca, 3.5);
    EXPECT_EQ(t.MotivoRejeicaoComando.trimmed(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 1.85);
    EXPECT_DOUBLE_EQ(t.ValorDesconto, 2.5);
    EXPECT_DOUBLE_EQ(t.ValorAbatimento, 10);
    EXPECT_DOUBLE_EQ(t.ValorIOF, 0.38);
    EXPECT_DOUBLE_EQ(t.ValorOutrasDespesas, 0.1);
    EXPECT_DOUBLE_EQ(t.ValorOutrosCreditos, 1);
    EXPECT_EQ(t.DataCredito, dia(2026, 3, 3));
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("FRIGORIFICO CAMPO ALEGRE"));
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("104"));
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("000000087615"));
    EXPECT_EQ(lote.Titulos[1].TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(lote.Titulos[1].DataCredito, DateTime());
}

TEST(RetornoCaixa240, OccurrenceTable) {
    struct Caso {
        const char *codigo;
        TTipoOcorrencia ocorrencia;
    };
    for (const Caso &c : {Caso{"30", toRetornoRegistroRecusado}, Caso{"17", toRetornoLiquidado},
                          Caso{"24", toRetornoRetiradoDeCartorio}, Caso{"28", toRetornoDebitoTarifas},
                          Caso{"44", toRetornoBaixaOuLiquidacaoEstornada}, Caso{"45", toRetornoDadosAlterados},
                          Caso{"99", toRetornoOutrasOcorrencias}}) {
        TkbCobranca lote;
        TkbBanco104().LerRetorno(&lote, {kHeader240, kLote240, segmentoT(c.codigo, "1"), segmentoU("00000000"),
                                         kTrailerLote240, kTrailerArquivo240});
        ASSERT_EQ(lote.Titulos.Count(), 1);
        EXPECT_EQ(lote.Titulos[0].TipoOcorrencia, c.ocorrencia) << c.codigo;
    }
}

TEST(RetornoCaixa240, StrayLinesMissingSegmentsAndBadHeaders) {
    TkbCobranca lote;
    lote.NomeArquivo = QStringLiteral("/tmp/c.ret");
    // A segment this reader does not know is passed over; a T without its U still counts.
    const QString segmentoY = registro(240, {{1, "10400013"}, {14, "Y"}});
    // The first T is followed by another T, which closes it with its U amounts still at zero. Only
    // the bank reader accepts this; read as a file through the batch, the same gap is refused, as
    // DamagedReturnsAreRefusedWhole shows.
    TkbBanco104().LerRetorno(&lote, {kHeader240, kLote240, segmentoY, segmentoT("06", "1"), segmentoT("02", "2"),
                                     segmentoU("00000000"), segmentoY, kTrailerLote240, kTrailerArquivo240});
    ASSERT_EQ(lote.Titulos.Count(), 2);
    EXPECT_EQ(lote.Titulos[0].ValorMoraJuros, 0);
    EXPECT_DOUBLE_EQ(lote.Titulos[1].ValorMoraJuros, 1.85);

    // The two titles of the read before must go, since a new read starts the list again. The
    // number of the file is still found because it stands in the lote header, not in a title.
    TkbBanco104().LerRetorno(&lote, {kHeader240, kLote240, kTrailerLote240, kTrailerArquivo240});
    EXPECT_EQ(lote.Titulos.Count(), 0);
    EXPECT_EQ(lote.NumeroArquivo, 15);

    // The lines come by value, so a case can pass a list built on the spot. Every case uses the
    // same batch, one after the other, so a failed read must not spoil the next.
    auto erro = [&](QStringList linhas, const char *texto) {
        esperaErro([&] { TkbBanco104().LerRetorno(&lote, linhas); }, QString::fromUtf8(texto));
    };
    erro({kHeader240, kLote240, segmentoU("00000000"), kTrailerLote240, kTrailerArquivo240},
         "Linha 3: segmento U sem o segmento T que o antecede");
    erro({kHeader240, kLote240, segmentoT("06", "1").left(200), kTrailerLote240, kTrailerArquivo240},
         "Linha 3 com 200 posições; o registro tem 240");
    QString remessa = kHeader240;
    remessa[142] = u'1';
    erro({remessa, kLote240, kTrailerLote240, kTrailerArquivo240},
         "/tmp/c.ret não é um arquivo de retorno de cobrança com layout CNAB240");
    // Both the wrong bank and the wrong record type below are given without trailers. The expected
    // texts speak of the header, so it is judged before the end of the file is missed.
    QString outroBanco = kHeader240;
    outroBanco.replace(0, 3, QStringLiteral("341"));
    erro({outroBanco, kLote240}, "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal");
    QString semHeader = kHeader240;
    semHeader[7] = u'1';
    erro({semHeader, kLote240}, "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
    QString loteErrado = kLote240;
    loteErrado.replace(8, 3, QStringLiteral("R01"));
    erro({kHeader240, loteErrado, kTrailerLote240, kTrailerArquivo240}, "Este não é um lote de retorno de cobrança");
    erro({kHeader240.left(239)}, "Tamanho de registro inválido: 239");
    // A width that fits neither layout leaves laOutro, although earlier reads into this batch
    // succeeded as CNAB 240.
    EXPECT_EQ(lote.LayoutArquivo, laOutro);
}

// ---------------------------------------------------------------------------
// Return of 104, CNAB 400

QString detalheCaixa400(const char *ocorrencia) {
    return registro(400, {{1, "1"}, {2, "02"}, {4, "47385216000186"}, {18, "3127"}, {22, "00000087615"}, {33, "2"},
                          {38, "48120"}, {63, "0000000300"}, {80, ocorrencia}, {107, "14"}, {153, "0000000185040"},
                          {176, "0000000000350"}, {215, "0000000000000"}, {228, "0000000000000"},
                          {241, "0000000000000"}, {267, "0000000000000"}, {280, "0000000000000"}, {294, "030326"},
                          {325, "SUPERMERCADOS BOA MESA LTDA"}});
}

TEST(RetornoCaixa400, OccurrencesAndRejectionReason) {
    struct Caso {
        const char *codigo;
        TTipoOcorrencia ocorrencia;
    };
    for (const Caso &c : {Caso{"099", toRetornoRegistroRecusado}, Caso{"013", toRetornoOutrasOcorrencias},
                          Caso{"021", toRetornoLiquidado}, Caso{"030", toRetornoDadosAlterados},
                          Caso{"024", toRetornoBaixado}, Caso{"033", toRetornoBaixaOuLiquidacaoEstornada}}) {
        TkbCobranca lote;
        TkbBanco104().LerRetorno(&lote, {header400("104", "010170", "00003"), detalheCaixa400(c.codigo), kTrailer400});
        ASSERT_EQ(lote.Titulos.Count(), 1);
        const TkbTitulo &t = lote.Titulos[0];
        EXPECT_EQ(t.TipoOcorrencia, c.ocorrencia) << c.codigo;
        // The occurrence code is kept as it was written in the file, for the settled and changed
        // titles as much as for the refused one.
        EXPECT_EQ(t.MotivoRejeicaoComando, QString::fromLatin1(c.codigo));
        EXPECT_EQ(t.NossoNumero, QStringLiteral("0000000300"));
        EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
        EXPECT_EQ(t.DataCredito, dia(2026, 3, 3));
        EXPECT_EQ(lote.DataArquivo, dia(1970, 1, 1));
        EXPECT_EQ(lote.NumeroArquivo, 3);
    }
}

// ---------------------------------------------------------------------------
// Files the batch refuses

TEST_F(Lote, ReturnFileChecks) {
    lote.NomeArquivo = caminho("nao_existe.ret");
    esperaErro([&] { lote.LerRetorno(); }, QStringLiteral("O arquivo %1 não foi localizado").arg(lote.NomeArquivo));

    // An empty QByteArray still creates a file, of no bytes, so this is the empty return and not
    // the missing file tested above.
    esperaErro([&] { lerRetorno({}); }, QStringLiteral("O retorno está vazio. Não há dados para processar"));
    // A return of no title is no error.
    EXPECT_TRUE(lerRetorno(arquivo(numerado({header400("341", "020326", "1"), kTrailer400}))));
    EXPECT_EQ(lote.Titulos.Count(), 0);

    auto erro = [&](const QByteArray &conteudo, const QString &texto) {
        esperaErro([&] { lerRetorno(conteudo); }, texto);
    };
    const QString nome = caminho("retorno.ret");
    // The layout is told from the width of the lines, and the message names it. With 400 or 240
    // positions the text speaks of that one layout; with 239, which fits neither, it names both.
    erro(arquivo({registro(400, {{1, "01REMESSA01COBRANCA"}}), kTrailer400, kTrailer400}),
         nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    QString remessa240 = kHeader240;
    remessa240[142] = u'1';
    erro(arquivo({remessa240, kLote240, kTrailerArquivo240}),
         nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    erro(arquivo({kHeader240.left(239), kLote240, kTrailerArquivo240}),
         nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    EXPECT_EQ(lote.LayoutArquivo, laOutro);
    // Binary bytes and one endless line are not a return either, and end at once.
    QByteArray binario;
    // 37 has no factor in common with 256, so the bytes run through all 256 values before they
    // repeat. The data therefore holds null bytes, line ends and control characters in a fixed
    // mixture that is the same on every run.
    for (int i = 0; i < 5000; ++i) binario += char(i * 37 % 256);
    erro(binario, nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    // A line of 1,048,576 characters, far beyond either record width.
    erro(QByteArray(1 << 20, '1') + "\r\n\r\n\r\n",
         nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    // Three texts for three situations: 999 is a bank the program does not know, 001 one without
    // processing of returns, and 237 one whose class offers no return layout.
    erro(arquivo(numerado({header400("999", "020326", "1"), kTrailer400})),
         QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível"));
    erro(arquivo(numerado({header400("001", "020326", "1"), kTrailer400})),
         QStringLiteral("Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA"));
    // A bank without a return layout reads nothing: refused, not an empty return.
    erro(arquivo(numerado({header400("237", "020326", "1"), kTrailer400})),
         QStringLiteral("O processamento de arquivo retorno do banco 237 não está disponível"));
    // A file cut in the middle of a detail.
    erro(arquivo({header400("341", "020326", "1"), detalheItau("06", "01", "000000").left(250)}) +
             kavra::cp1252::encode(kTrailer400),
         QStringLiteral("Linha 2 do arquivo de retorno: 250 posições em vez de 400"));
}

// However the lines end, with blanks past the width, a final Ctrl-Z or no
// last line end: the same titles.
TEST_F(Lote, HarmlessVariantsOfAReturnReadAlike) {
    const QStringList linhas = numerado({header400("341", "020326", "1"), detalheItau("06", "01", "030326"),
                                         detalheItau("02", "  ", "000000"), kTrailer400});
    // Boils the titles down to text for comparing. The two details share the nosso número and the
    // amount, so the original occurrence, 06 or 02, is what tells them apart and would betray a
    // changed order.
    auto titulos = [&] {
        QStringList t;
        for (int i = 0; i < lote.Titulos.Count(); ++i)
            t << lote.Titulos[i].NossoNumero + u'|' + lote.Titulos[i].OcorrenciaOriginal + u'|' +
                     QString::number(lote.Titulos[i].ValorDocumento);
        return t;
    };
    ASSERT_TRUE(lerRetorno(arquivo(linhas)));
    const QStringList original = titulos();
    ASSERT_EQ(original.size(), 2);
    QByteArray semFim = arquivo(linhas);
    // Takes away the CR LF of the last record and nothing else.
    semFim.chop(2);
    QByteArray brancos;
    for (const QString &l : linhas) brancos += l.toLatin1() + QByteArray(9, ' ') + "\r\n";
    const struct {
        const char *caso;
        QByteArray bytes;
    } variantes[] = {
        {"LF", QByteArray(arquivo(linhas)).replace("\r\n", "\n")},
        {"CR only", QByteArray(arquivo(linhas)).replace("\r\n", "\r")},
        {"blanks past the width", brancos},
        {"a final Ctrl-Z", arquivo(linhas) + "\x1a"},
        {"no last line end", semFim},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + arquivo(linhas)},
        {"UTF-16 behind its byte-order mark",
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(QString::fromLatin1(arquivo(linhas)))},
    };
    for (const auto &v : variantes) {
        SCOPED_TRACE(v.caso);
        ASSERT_TRUE(lerRetorno(v.bytes));
        EXPECT_EQ(titulos(), original);
    }
}

// The file is opened once: one put in its place between the check and the
// reading is never read; the same file rewritten in place is refused.
TEST_F(Lote, AReturnReplacedBetweenItsPassesIsNeverRead) {
    const QStringList itau = numerado({header400("341", "020326", "1"), detalheItau("06", "01", "030326"),
                                       detalheItau("02", "  ", "000000"), kTrailer400});
    // A sound file of another bank with other numbers. If it were read by mistake it would succeed
    // and show 0000000300 where the titles of the first file have 00010250.
    const QByteArray outro =
        arquivo(numerado({header400("104", "010170", "00003"), detalheCaixa400("21"), kTrailer400}));
    auto nossosNumeros = [&] {
        QStringList t;
        for (int i = 0; i < lote.Titulos.Count(); ++i) t << lote.Titulos[i].NossoNumero;
        return t;
    };
    ASSERT_TRUE(lerRetorno(arquivo(itau)));
    const QStringList original = nossosNumeros();
    ASSERT_EQ(original.size(), 2);
    const struct {
        const char *caso;
        bool noLugar;   // rewritten in place, not renamed over
    } trocas[] = {{"another file renamed over it", false}, {"rewritten in place", true}};
    for (const auto &t : trocas) {
        SCOPED_TRACE(t.caso);
        // The hook runs after the check of the file and before the reading, and receives the name
        // of the file. It is set for the class, not for one batch, and the lambda refers to
        // variables of this loop, so it has to be cleared before the loop goes on.
        kavra::retorno::ArquivoRetorno::DefineEntrePassagens([&](const QString &Caminho) {
            if (t.noLugar) {
                gravarBytes(Caminho, outro);
                return;
            }
            const QString novo = caminho("novo.ret");
            gravarBytes(novo, outro);
            // QFile::rename does not overwrite, so the old file is removed first. The reader holds
            // that old file open and keeps its content, while the name now leads to the new one.
            ASSERT_TRUE(QFile::remove(Caminho) && QFile::rename(novo, Caminho));
        });
        if (t.noLugar) {
            // Written in place, the new bytes appear in the very file that is open. They no longer
            // match what was checked, so the read must fail and keep no title.
            EXPECT_THROW(lerRetorno(arquivo(itau)), kavra::Exception);
            EXPECT_EQ(lote.Titulos.Count(), 0);
        } else {
            ASSERT_TRUE(lerRetorno(arquivo(itau)));
            EXPECT_EQ(nossosNumeros(), original);
        }
        kavra::retorno::ArquivoRetorno::DefineEntrePassagens({});
    }
}

// Cut after any record, a title lost or repeated, a T without its U, counts
// that do not add up: refused whole, no title read.
TEST_F(Lote, DamagedReturnsAreRefusedWhole) {
    using kavra::testes::Alterado;
    const QStringList itau = numerado({header400("341", "020326", "1"), detalheItau("06", "01", "030326"),
                                       detalheItau("02", "  ", "000000"), kTrailer400});
    const QStringList caixa400 = numerado({header400("104", "010170", "00003"), detalheCaixa400("21"), detalheCaixa400("01"),
                                           kTrailer400});
    const QStringList caixa240 =
        numerado({kHeader240, kLote240, segmentoT("06", "14000000000000300"), segmentoU("03032026"),
                  segmentoT("02", "14000000000000301"), segmentoU("00000000"), kTrailerLote240, kTrailerArquivo240});
    // Changes the bank in every record alike, so the records agree with each other. The case with
    // a single altered detail, further down, covers the opposite.
    auto outroBanco = [](QStringList linhas) {
        for (QString &l : linhas) l.replace(0, 3, u"341"_qs);
        return linhas;
    };
    const struct {
        const char *leiaute;
        QStringList linhas;
        QList<kavra::testes::Danificado> proprios;
    } arquivos[] = {
        {"341 CNAB 400",
         itau,
         {{u"a record's number"_qs, Alterado(itau, 2, 395, u"000004"_qs)},
          {u"a remittance"_qs, Alterado(itau, 0, 1, u"01REMESSA"_qs)},
          {u"a bank without returns"_qs, Alterado(itau, 0, 77, u"237"_qs)}}},
        {"104 CNAB 400",
         caixa400,
         {{u"the trailer's number"_qs, Alterado(caixa400, 3, 395, u"000009"_qs)},
          {u"a return of another service"_qs, Alterado(caixa400, 0, 12, u"PAGAMENTO"_qs)}}},
        {"104 CNAB 240",
         caixa240,
         {{u"lote trailer count"_qs, Alterado(caixa240, 6, 18, u"000007"_qs)},
          {u"file trailer records"_qs, Alterado(caixa240, 7, 24, u"000009"_qs)},
          {u"a T without its U"_qs, Alterado(caixa240, 3, 14, u"Y"_qs)},
          {u"a payment lote"_qs, Alterado(caixa240, 1, 9, u"C"_qs)},
          {u"a detail of another bank"_qs, Alterado(caixa240, 2, 1, u"237"_qs)},
          {u"a remittance"_qs, Alterado(caixa240, 0, 143, u"1"_qs)},
          {u"a file of another bank"_qs, outroBanco(caixa240)}}},
    };
    for (const auto &a : arquivos) {
        SCOPED_TRACE(a.leiaute);
        // The sound file must be read first. That proves that the later failures come from the
        // damage, and it leaves two titles in the batch, so the zero expected after the first
        // damaged file shows that they were dropped.
        ASSERT_TRUE(lerRetorno(arquivo(a.linhas)));
        ASSERT_EQ(lote.Titulos.Count(), 2);
        // Tells the helper which lines are details, the ones that may be lost or repeated. The
        // record type is at position 1 in CNAB 400 and at position 8 in CNAB 240.
        auto casos = kavra::testes::Danificados(a.linhas, [](const QString &l) {
            return l.size() == 400 ? l.at(0) == u'1' : l.at(7) == u'3';
        });
        casos << a.proprios;
        for (const auto &c : casos) {
            SCOPED_TRACE(c.caso.toStdString());
            EXPECT_THROW(lerRetorno(arquivo(c.linhas)), kavra::Exception);
            EXPECT_EQ(lote.Titulos.Count(), 0);
        }
    }
    // The first six lines end with the second U, so both trailers are missing and the segments are
    // complete. The message gives the last line present.
    esperaErro([&] { lerRetorno(arquivo(caixa240.first(6))); },
               QStringLiteral("Linha 6 do arquivo de retorno: o arquivo termina sem o trailer do arquivo (registro 9); "
                              "está incompleto"));
    esperaErro([&] { lerRetorno(arquivo(Alterado(caixa240, 3, 14, u"Y"_qs))); },
               QStringLiteral("Linha 3 do arquivo de retorno: segmento T sem o seu segmento U"));
    esperaErro([&] { lerRetorno(arquivo(Alterado(itau, 2, 395, u"000004"_qs))); },
               QStringLiteral("Linha 3 do arquivo de retorno: registro número 000004 onde se esperava o 3 "
                              "(posições 395 a 400); falta ou sobra um registro"));
}

// ---------------------------------------------------------------------------
// Titles kept compact, looked up and summed

// The three layouts' sound returns, two titles each.
QList<std::pair<const char *, QStringList>> retornosDeDoisTitulos() {
    return {
        {"341 CNAB 400", numerado({header400("341", "020326", "1"), detalheItau("06", "01", "030326"),
                                   detalheItau("02", "  ", "000000"), kTrailer400})},
        {"104 CNAB 400", numerado({header400("104", "010170", "00003"), detalheCaixa400("21"), detalheCaixa400("01"),
                                   kTrailer400})},
        {"104 CNAB 240", numerado({kHeader240, kLote240, segmentoT("06", "14000000000000300"), segmentoU("03032026"),
                                   segmentoT("02", "14000000000000301"), segmentoU("00000000"), kTrailerLote240,
                                   kTrailerArquivo240})},
    };
}

// What the store keeps of a title is all the report shows of it.
TEST_F(Lote, CompactTitlesReportAsTheBatchDoes) {
    for (const auto &[leiaute, linhas] : retornosDeDoisTitulos()) {
        SCOPED_TRACE(leiaute);
        ASSERT_TRUE(lerRetorno(arquivo(linhas)));
        // The report of an ordinary read is the measure. The same file is then read again with the
        // titles going to the store, and the report put together from the store must match it line
        // by line.
        const QStringList esperado = lote.GerarRelatorio();
        TkbTitulosRetorno titulos;
        lote.Destino = &titulos;
        ASSERT_TRUE(lerRetorno(arquivo(linhas)));
        // The batch outlives the store, which ends with this turn of the loop, and it holds a
        // plain pointer to it. The next layout also needs its first read to fill the batch's own
        // list again.
        lote.Destino = nullptr;
        titulos.Conclui();
        EXPECT_EQ(lote.Titulos.Count(), 0);
        ASSERT_EQ(titulos.Quantidade(), 2);
        QStringList relatorio = CabecalhoRelatorio(lote);
        TkbTitulo t;
        // Starts with a text so that the empty key expected below must have been written by Le.
        // The title t is reused as well: a field that Le left from the title before would show up
        // in the report.
        QString chave = QStringLiteral("x");
        for (int i = 0; i < titulos.Quantidade(); ++i) {
            ASSERT_TRUE(titulos.Le(i, t, chave));
            EXPECT_EQ(chave, QString());
            relatorio << RelatorioTitulo(t);
        }
        EXPECT_EQ(relatorio, esperado);
    }
}

TEST_F(Lote, TitlesWithoutAReceivableAreListedAndSummed) {
    QStringList linhas = numerado({header400("341", "020326", "1"), detalheItau("06", "01", "030326"),
                                   detalheItau("02", "  ", "000000"), detalheItau("06", "01", "030326"), kTrailer400});
    linhas = kavra::testes::Alterado(linhas, 2, 63, u"00099999"_qs);
    // Answers the key of the receivable, or nothing when there is none. The store asks it about
    // each title it receives, and Conclui closes the batch of titles before they are counted and
    // read.
    TkbTitulosRetorno titulos([](const TkbTitulo &t) -> std::optional<QString> {
        if (t.NossoNumero == u"00010250") return u"10250/1"_qs;
        return std::nullopt;
    });
    lote.Destino = &titulos;
    ASSERT_TRUE(lerRetorno(arquivo(linhas)));
    titulos.Conclui();
    EXPECT_EQ(titulos.Quantidade(), 3);
    EXPECT_EQ(titulos.ComTitulo(), 2);
    EXPECT_EQ(titulos.SemTitulo(), 1);
    TkbTitulo t;
    QString chave;
    ASSERT_TRUE(titulos.Le(0, t, chave));
    EXPECT_EQ(chave, u"10250/1"_qs);
    ASSERT_TRUE(titulos.Le(1, t, chave));
    EXPECT_EQ(chave, QString());
    EXPECT_EQ(t.NossoNumero, u"00099999"_qs);
    EXPECT_EQ(titulos.ListaSemTitulo(), QStringList{u"Linha 3: nosso número \"00099999\" sem título a receber"_qs});
    // The sums go by occurrence: one confirmed title of 1850.40, and two settled ones making 2 x
    // 1850.40 = 3700.80. The confirmed one comes first although the file begins with a settled
    // title.
    EXPECT_EQ(titulos.Resumo(), u"Registros lidos: 3; com título: 2; sem título: 1; "
                                u"Registro do título foi confirmado: 1 (1.850,40); O título foi liquidado: 2 (3.700,80)"_qs);

    // A file that fails after titles were kept keeps none of them.
    esperaErro([&] { lerRetorno(arquivo(kavra::testes::Alterado(linhas, 3, 109, u"X6"_qs))); },
               u"Linha 4, posições 109 a 110: número inválido \"X6\""_qs);
    EXPECT_EQ(titulos.Quantidade(), 0);
    EXPECT_EQ(titulos.SemTitulo(), 0);
    EXPECT_EQ(titulos.Resumo(), u"Registros lidos: 0; com título: 0; sem título: 0"_qs);
}

TEST_F(Lote, OnlyTheFirstTitlesWithoutAReceivableAreListed) {
    QStringList linhas = {header400("341", "020326", "1")};
    // Two titles more than the list takes. The result is that many lines plus a closing one that
    // counts the remaining two, while SemTitulo goes on counting them all.
    for (int i = 0; i < TkbTitulosRetorno::kMaximoSemTitulo + 2; ++i) linhas << detalheItau("06", "01", "030326");
    linhas << kTrailer400;
    TkbTitulosRetorno titulos([](const TkbTitulo &) { return std::optional<QString>(); });
    lote.Destino = &titulos;
    ASSERT_TRUE(lerRetorno(arquivo(numerado(linhas))));
    const QStringList lista = titulos.ListaSemTitulo();
    ASSERT_EQ(lista.size(), TkbTitulosRetorno::kMaximoSemTitulo + 1);
    EXPECT_EQ(lista.last(), u"... e mais 2 registros sem título"_qs);
    EXPECT_EQ(titulos.SemTitulo(), TkbTitulosRetorno::kMaximoSemTitulo + 2);
}

// A title is found by its bank and its bank number, whether the bank writes
// it zero-filled wider than it was stored or not.
TEST(LocalizaTituloReceber, ByBankAndNossoNumero) {
    QTemporaryDir pasta;
    auto conexao = kavra::db::server::openDatabase(pasta.filePath(u"titulos.db"_qs));
    const QString insert = u"INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, PARCELA, "
                           u"CODIGO_BANCO, NUMERO_TITULO_BANCO) VALUES (:S, :N, :P, :B, :NOSSO)"_qs;
    // The two rows differ in how the number is stored, one with its leading zeros and one without.
    // The key is the number and the parcela joined by a slash, so the first row is expected as
    // 10002/1.
    conexao->execute(insert, {{u"S"_qs, 1}, {u"N"_qs, u"10002"_qs}, {u"P"_qs, 1}, {u"B"_qs, 341}, {u"NOSSO"_qs, u"00000002"_qs}});
    conexao->execute(insert, {{u"S"_qs, 2}, {u"N"_qs, u"20001"_qs}, {u"P"_qs, 2}, {u"B"_qs, 104}, {u"NOSSO"_qs, u"140000000300"_qs}});
    const TkbLocalizaTitulo localiza = LocalizaTituloReceber(*conexao);
    struct Caso {
        const char *banco, *nosso;
        std::optional<QString> chave;
    };
    // Leading zeros do not count: 00000140000000300 finds the row stored as 140000000300. The bank
    // does count, so 00000002 of bank 653 finds nothing although 341 has that number. A number of
    // blanks matches no title.
    for (const Caso &c : {Caso{"341", "00000002", u"10002/1"_qs}, Caso{"653", "00000002", std::nullopt},
                          Caso{"341", "00000003", std::nullopt}, Caso{"104", "00000140000000300", u"20001/2"_qs},
                          Caso{"104", "140000000300", u"20001/2"_qs}, Caso{"341", "        ", std::nullopt}}) {
        TkbTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(c.banco));
        t.NossoNumero = QString::fromLatin1(c.nosso);
        EXPECT_EQ(localiza(t), c.chave) << c.banco << " " << c.nosso;
    }
}

TEST_F(Lote, ReportOfAReturn) {
    ASSERT_TRUE(lerRetorno(arquivo(numerado({header400("341", "020326", "00042"), detalheItau("06", "01", "030326"),
                                             kTrailer400}))));
    const QStringList r = lote.Relatorio();
    // The credit is 1850.40 - 3.50 - 10.00 - 2.50 + 1.85 + 1.00 = 1837.25; the IOF of 0.38 is
    // listed but not part of it. The seu número and the name of the sacado keep the blanks that
    // fill their fields in the record, 25 and 30 wide, which is why the expected texts are padded.
    const QStringList esperado = {
        QString(80, u'='),
        QString(),
        QStringLiteral("Nome do arquivo  : ") + lote.NomeArquivo,
        QStringLiteral("Número do arquivo: 42"),
        QStringLiteral("Data do arquivo  : 02/03/2026"),
        QStringLiteral("Layout do arquivo: CNAB400"),
        QStringLiteral("Tipo de movimento: Retorno"),
        QString(),
        QString(80, u'='),
        QString(),
        QStringLiteral("Tipo ocorrência  : O título foi liquidado"),
        QStringLiteral("Seu número       : ") + QStringLiteral("48120").leftJustified(25),
        QStringLiteral("Nosso número     : 00010250"),
        QStringLiteral("Carteira         : 109"),
        QStringLiteral("Data crédito     : 03/03/2026"),
        QStringLiteral("Valor documento  : 1.850,40"),
        QStringLiteral("Despesa cobrança : 3,50"),
        QStringLiteral("Valor abatimento : 10,00"),
        QStringLiteral("Valor desconto   : 2,50"),
        QStringLiteral("Valor mora/juros : 1,85"),
        QStringLiteral("Outros acréscimos: 1,00"),
        QStringLiteral("Valor IOF        : 0,38"),
        QStringLiteral("Valor do crédito : 1.837,25"),
        QStringLiteral("CEDENTE"),
        QStringLiteral(" Nome / CNPJ     : FRIGORIFICO CAMPO ALEGRE / 47.385.216/0001-86"),
        QStringLiteral(" Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0412 / 28764-3"),
        QStringLiteral(" Código cedente  : 28764-3"),
        QStringLiteral("SACADO"),
        QStringLiteral(" Nome / Inscrição: ") + QStringLiteral("SUPERMERCADOS BOA MESA LTDA").leftJustified(30) +
            QStringLiteral(" / "),
        QString(),
        QString(80, u'-'),
    };
    EXPECT_EQ(r, esperado);
}

TEST(RelatorioCobranca, PartiesMasksAndOptionalLines) {
    TkbCobranca lote;
    // Without titles the report is its heading alone: the nine lines from the first row of equal
    // signs to the second.
    EXPECT_EQ(lote.GerarRelatorio().size(), 9);
    PreencherCobrancaDemonstracao(lote, QStringLiteral("104"), 2, dia(2026, 3, 2));
    lote.Titulos[0].DataDesconto = dia(2026, 3, 20);   // no discount value: no discount line
    lote.Titulos[1].ValorDesconto = 3;
    lote.Titulos[1].DataDesconto = dia(2026, 3, 20);
    // Asks for the check digit behind the nosso número on the first title only. The texts looked
    // for below include the line end, so 301 followed by a digit would not pass.
    lote.Titulos[0].Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    const QString texto = lote.GerarRelatorio().join(u'\n');
    // Both titles have the discount date and only the second has a value, so a count of one shows
    // that the date alone prints nothing.
    EXPECT_EQ(texto.count(QStringLiteral("Desconto até     : 20/03/2026")), 1);
    EXPECT_EQ(texto.count(QStringLiteral("Vr. desconto/dia : 3,00")), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral(" Nome / CNPJ     : Supermercados Boa Mesa Ltda / 12.345.678/0001-90")));
    EXPECT_TRUE(texto.contains(QStringLiteral(" Nome / CPF      : José Antônio Araújo / 390.533.447-05")));
    EXPECT_TRUE(texto.contains(QStringLiteral(" Endereço        : Rua Pedro Celestino 145  - Jardim dos Estados - "
                                              "Campo Grande - MS - 79020-300")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Nosso número     : 300-") + lote.Titulos[0].DigitoNossoNumero() + u'\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Nosso número     : 301\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<INSTRUÇÕES>     :\nNão receber após 30 dias do vencimento\nJuros")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tipo ocorrência  : Registrar o título no banco")));

    // The report also looks up the bank of the sacado's account, so an unknown code there stops it
    // even though the cedente's bank is fine.
    lote.Titulos[0].Sacado.ContaBancaria.Banco.setCodigo(QStringLiteral("997"));
    esperaErro([&] { lote.GerarRelatorio(); }, QStringLiteral("O banco 997 não está disponível"));
}

} // namespace
