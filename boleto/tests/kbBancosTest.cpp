// The 28 bank rules: names, nosso-número digits, free fields, barcodes,
// printed texts and file refusals.
#include "boleto/kbCobranca.h"
#include "boleto/tests/BoletoTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace kavra::boleto;
using kavra::DateTime;

namespace {

// One title with every field the rules read filled.
void preencher(TkbTitulo &t, const QString &banco) {
    TkbContaBancaria &a = t.Cedente.ContaBancaria;
    a.Banco.setCodigo(banco);
    a.CodigoAgencia = "1234";
    a.DigitoAgencia = "5";
    a.NumeroConta = "67890";
    a.DigitoConta = "1";
    a.PostoAgencia = "03";
    a.TipoConta = "CC";
    a.TipoContrato = "12";
    a.NumeroContrato = "345678";
    a.DigitoContrato = "9";
    // The blanks around the number show which rules trim it: the printed texts expect "12", " 12 "
    // or a zero-filled form such as 0000012, depending on the bank.
    a.UsoBanco = " 12 ";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "1122334";
    t.Cedente.CodigoEmpresaBanco = "55667788";
    t.NossoNumero = "12345678";
    t.Carteira = "09";
    t.Parcela = "1";
    t.DataJuliana = "1234";
    t.DataVencimento = DateTime::encode(2024, 5, 10);
    // Takes ten positions in cents, 0000123456, right after the due date factor.
    t.ValorDocumento = 1234.56;
}

// Check digits computed here on their own, not through the engine.
int luhn(const QString &s) {
    int soma = 0, peso = 2;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const int p = (s[i].unicode() - '0') * peso;
        // A product of two digits counts as the sum of its digits: 9 times 2 is 18 and adds 9. For
        // 001900000, the first group of the bank 001 line, the sum is 2 + 9 = 11 and the digit is
        // 9.
        soma += p / 10 + p % 10;
        peso = 3 - peso;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of 10.
    return (10 - soma % 10) % 10;
}

int digitoGeral(const QString &codigo) {
    // Position 4 holds the general digit itself, so it is left out and the sum runs over the other
    // 43 digits.
    const QString s = codigo.left(4) + codigo.mid(5);
    int soma = 0, peso = 2;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        soma += (s[i].unicode() - '0') * peso;
        // Weights run from 2 to 9 starting at the right, then begin again at 2.
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int d = 11 - soma % 11;
    // 11 minus the remainder lies between 1 and 11, and both 10 and 11 become 1. The bank 001
    // barcode in kBancos sums to 540, remainder 1, which gives 10 and so the digit 1.
    return (d == 0 || d > 9) ? 1 : d;
}

// A barcode is sound when its general digit checks, its digitable line's
// three group digits check, and the line gives the barcode back.
void verificar(const QString &codigo, const QString &linha) {
    // A failed ASSERT leaves only this function and the calling test goes on. The size checks come
    // first because the positions read further down rely on them.
    ASSERT_EQ(codigo.size(), 44) << codigo.toStdString();
    for (QChar c : codigo) ASSERT_TRUE(c.isDigit()) << codigo.toStdString();
    EXPECT_EQ(codigo[4].unicode() - '0', digitoGeral(codigo)) << codigo.toStdString();
    // 47 digits, three dots and four blanks.
    ASSERT_EQ(linha.size(), 54);
    const QStringList g = linha.split(u' ');
    ASSERT_EQ(g.size(), 5);
    const QString d = QString(linha).remove(u'.').remove(u' ');
    ASSERT_EQ(d.size(), 47);
    // The groups hold 9, 10 and 10 digits, each followed by its own check digit, which puts the
    // check digits at 9, 20 and 31.
    EXPECT_EQ(d[9].unicode() - '0', luhn(d.left(9)));
    EXPECT_EQ(d[20].unicode() - '0', luhn(d.mid(10, 10)));
    EXPECT_EQ(d[31].unicode() - '0', luhn(d.mid(21, 10)));
    // The line has the barcode's parts in another order. Bank and currency come first in both; the
    // 15 digits from 32 on are the general digit, the factor and the value; the free field is
    // spread over the groups as 5 + 10 + 10 digits. Together they make 4 + 15 + 25 = 44.
    EXPECT_EQ(d.left(4) + d.mid(32, 15) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10), codigo);
}

// One bank's expected results for the title of preencher(), after ajuste where there is one.
// digito is the nosso número's check digit, a text because bank 021 has two; barras is the whole
// barcode of 44 digits.
struct CasoBanco {
    const char *codigo;
    const char *nome;
    const char *digito;
    const char *barras;
    // Fields narrowed to what the bank's barcode holds (the fixture's would be cut).
    void (*ajuste)(TkbTitulo &) = nullptr;
};

// For banks whose barcode has seven positions for the number: the fixture's 12345678 would be
// refused there, as its first digit is not a zero.
void nossoNumero7(TkbTitulo &t) { t.NossoNumero = "2345678"; }

// Fixture title of preencher(): due 2024-05-10 (factor 9712), 1.234,56.
const CasoBanco kBancos[] = {
    {"001", "Banco do Brasil SA", "9", "00191971200001234560000000000000001234567809"},
    {"004", "BANCO DO NORDESTE", "7", "00491971200001234561234006789012345678709000", nossoNumero7},
    {"021", "BANESTES", "90", "02199971200001234561234567800000678901402181"},
    {"033", "Santander", "9", "03393971200001234569765432100001234567890009"},
    {"094", "Banco FINAXIS", "6", "09495971200001234560000076543210012345678093"},
    {"104", "Caixa Econ. Federal", "4", "10499971200001234566543218000100040123456780",
     [](TkbTitulo &t) { t.Cedente.CodigoCedente = "654321"; t.NossoNumero = "14000000012345678"; }},
    {"212", " Banco Original S/A", "9", "21299971200001234561234009112233400123456789"},
    {"224", "BANCO FIBRA", "9", "22492971200001234561234009112233400123456789"},
    {"237", "BRADESCO S.A.", "8", "23791971200001234561234090001234567800678900"},
    {"246", "ABC do Brasil", "9", "24693971200001234561234009112233400123456789"},
    {"275", "Banco Real S.A.", "6", "27595971200001234561234006789010000012345678"},
    {"329", "QI SCD", "8", "32997971200001234561234090001234567800678900"},
    {"341", "Banco Itaú S.A.", "9", "34191971200001234560091234567891234678900000"},
    {"347", "SUDAMERIS", "6", "34791971200001234561234765432160000012345678"},
    {"356", "Banco Real ABN AMRO", "6", "35693971200001234561234006789060000012345678"},
    {"399", "HSBC", "5", "39996971200001234560012345678512346789001001"},
    {"409", "UNIBANCO", "9", "40997971200001234560424051012345001234567892"},
    {"422", "Banco Safra", "9", "42291971200001234567012340006789081234567892"},
    {"453", "BANCO RURAL", "1", "45392971200001234560234120345678923456781000",
     [](TkbTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "234"; nossoNumero7(t); }},
    {"457", "UY3", "8", "45799971200001234561234090001234567800678900"},
    {"479", "Bank Boston", "9", "47996971200001234560076543210000001234567898"},
    {"604", "BANCO INDUSTRIAL DO BRASIL", "9", "60493971200001234561234009112233400123456789"},
    {"643", "Banco Pine S/A", "9", "64394971200001234561234009112233400123456789"},
    {"653", "Banco Indusval S. A. - Voiter", "2", "65396971200001234563000012345678556677880000"},
    {"707", "DAYCOVAL", "9", "70794971200001234561234009112233400123456789"},
    {"745", "CITIBANK", "9", "74592971200001234563009001122334000123456789"},
    {"748", "SICREDI", "9", "74895971200001234561912345678912340354321100",
     [](TkbTitulo &t) { t.Cedente.CodigoCedente = "54321"; }},
    {"756", "SICOOB", "7", "75697971200001234569123409654321823456787001",
     [](TkbTitulo &t) { t.Cedente.CodigoCedente = "654321"; nossoNumero7(t); }},
};

// The free field is what follows bank (3), currency (1), general digit (1), factor (4) and value
// (10): 19 digits in front, 25 left. Building the barcode may also set the title's ChaveASBACE, so
// the title is not const.
QString campoLivre(TkbTitulo &t) { return t.CodigoBarra().Codigo.mid(19); }

QString digitoCom(const QString &banco, void (*ajuste)(TkbTitulo &)) {
    TkbTitulo t;
    preencher(t, banco);
    ajuste(t);
    return t.DigitoNossoNumero();
}

} // namespace

TEST(Bancos, NomeDigitoECodigoDeBarrasDeCadaBanco) {
    // Ties the table to the number of bank rules, so a row lost by accident does not pass
    // unnoticed.
    ASSERT_EQ(std::size(kBancos), 28u);
    for (const CasoBanco &c : kBancos) {
        SCOPED_TRACE(c.codigo);
        TkbTitulo t;
        preencher(t, c.codigo);
        // Must come after preencher, which would overwrite the narrowed fields.
        if (c.ajuste) c.ajuste(t);
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), QString::fromUtf8(c.nome));
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito);
        const TkbCobCodBar barras = t.CodigoBarra();
        EXPECT_EQ(barras.Codigo, c.barras);
        // Recomputes the check digits apart from the table and also covers the digitable line, for
        // which the table has no expected text.
        verificar(barras.Codigo, barras.LinhaDigitavel());
        // Only bank 021 keeps its free field as the ASBACE key.
        EXPECT_EQ(t.ChaveASBACE, QString(c.codigo) == "021" ? barras.Codigo.mid(19) : QString());
    }
}

TEST(Bancos, ExemplosPublicos) {
    // KAVRA_BOLETO_TESTDATA is joined to the file name as a literal, so the build has to define it
    // as a quoted string.
    QFile f(QStringLiteral(KAVRA_BOLETO_TESTDATA "/boleto-public-examples.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    int exemplos = 0;
    bool cabecalho = true;
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (linha.startsWith(u'#') || linha.trimmed().isEmpty()) continue;
        // The first line that is neither blank nor a # comment holds the column names and is
        // skipped.
        if (cabecalho) { cabecalho = false; continue; }
        // Columns: bank, agency, account, carteira, nosso número, value, due date (ISO), expected
        // barcode and expected line. The remaining title fields keep their defaults, so an example
        // that needs a payee code or an agreement would need more columns.
        const QStringList c = linha.split(u'\t');
        ASSERT_EQ(c.size(), 9) << linha.toStdString();
        SCOPED_TRACE(linha.toStdString());
        TkbTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(c[0]);
        t.Cedente.ContaBancaria.CodigoAgencia = c[1];
        t.Cedente.ContaBancaria.NumeroConta = c[2];
        t.Carteira = c[3];
        t.NossoNumero = c[4];
        t.ValorDocumento = c[5].toDouble();
        t.DataVencimento = DateTime::fromDate(QDate::fromString(c[6], Qt::ISODate));
        const TkbCobCodBar barras = t.CodigoBarra();
        EXPECT_EQ(barras.Codigo, c[7]);
        EXPECT_EQ(barras.LinhaDigitavel(), c[8]);
        verificar(barras.Codigo, barras.LinhaDigitavel());
        ++exemplos;
    }
    // Without this a file with no examples would pass.
    EXPECT_GE(exemplos, 2);
}

TEST(Bancos, TextosImpressos) {
    // Unlike the barcode test, this one applies no ajuste. Printed texts may cut where the barcode
    // refuses: bank 004 prints the last seven digits of 12345678 as 2345678-7, and bank 104 prints
    // payee code 7654321 as 654321.
    const struct { const char *banco, *ag, *nn, *cart, *esp, *uso; } casos[] = {
        {"001", "1234-5/07654321-8", "00000000012345678", "09", "DM", "12"},
        {"004", "1234-5/7654321-8", "2345678-7", "09", "DM", "12"},
        {"021", "1234/00007654321-8", "12345678-90", "09", "DM", "12"},
        {"033", "1234/7654321", "000012345678-9", "009", "DM", "12"},
        {"094", "1234-5/7654321-8", "0012345678-6", "09", "DM", "0000012"},
        {"104", "1234/654321-8", "00000000012345678-9", "09", "RC", "12"},
        {"212", "01234/076543218", "12345/009/0012345678-9", "009", "DM", "12"},
        {"224", "1234/0076543218", "1234/009/0012345678-9", "009", "DM", " 12 "},
        {"237", "1234-5/7654321-8", "09/00012345678-8", "09", "DM", " 12 "},
        {"246", "01234/076543218", "12345/009/0012345678-9", "009", "DM", "12"},
        {"275", "1234/0067890-1", "000000012345678-6", "9", "", "12"},
        {"329", "1234/7654321-8", "00012345678-8", "009", "DM", "0000012"},
        {"341", "1234/54321-8", "009/12345678-9", "009", "DM", "12"},
        {"347", "1234.7654321.6", "0000012345678", "09", "05", "12"},
        {"356", "1234/0067890-8", "2345678", "09", "DM", "12"},
        {"399", "1234/67890-01", "0012345678-5", "cart-def", "", "12"},
        {"409", "1234-5/654321-8", "1/00123456789/2", "09 ", "DM", "12"},
        {"422", "01234/07654321-8", "12345678-9", "09", "DM", "12"},
        {"453", "1234 CC.0067890-1", "2345678-1", "CV", "DM", "0000000012"},
        {"457", "1234-5/7654321-8", "09/00012345678-8", "09", "DM", " 12 "},
        {"479", "1234/7654321", "      12345678-9", "09 ", "DM", "12"},
        {"604", "12345/076543218", "12345/009/0012345678-9", "009", "DM", "12"},
        {"643", "1234/7654321", "1234/009/00123456789", "009", "DM", " 12 "},
        {"653", "1234/007654321-8", "12345678", "009", "DM", "12"},
        {"707", "1234-5/7654321-8", "12345/009/0012345678-9", "009", "DM", " 12 "},
        {"745", "1234/001122334", "0012345678-9", "cart-def", "esp-def", "12"},
        {"748", "1234.03.54321", "12/345678-9", "009", "DM", "0000012"},
        {"756", "1234/6543218", "2345678", "9", "DM", "12"},
    };
    ASSERT_EQ(std::size(casos), 28u);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.banco);
        TkbTitulo t;
        preencher(t, c.banco);
        // Each text starts with its own marker, so one the rule leaves alone can be told from one
        // it empties. Bank 745 keeps cart-def and esp-def; bank 399 keeps cart-def but empties the
        // kind.
        QString ag = "ag-def", nn = "nn-def", cart = "cart-def", esp = "esp-def", uso = "uso-def";
        ASSERT_TRUE(FormatarTextosBoleto(t, ag, nn, cart, esp, uso));
        EXPECT_EQ(ag, c.ag);
        EXPECT_EQ(nn, c.nn);
        EXPECT_EQ(cart, c.cart);
        EXPECT_EQ(esp, c.esp);
        EXPECT_EQ(uso, c.uso);
    }
}

TEST(Bancos, ArquivosSemOperacaoOuRecusados) {
    // These rules answer false to both file operations instead of throwing. Banks 104, 341 and 653
    // are in neither this list nor the one below.
    const char *semArquivos[] = {"707", "237", "748", "756", "224", "329", "457", "094"};
    for (const char *b : semArquivos) {
        SCOPED_TRACE(b);
        auto regra = CriarRegraBanco(QStringLiteral("TkbBanco") + b);
        ASSERT_NE(regra, nullptr);
        QStringList linhas{"intacta"};
        // A null lot is enough here: the rule has to answer without using it and without touching
        // the lines.
        EXPECT_FALSE(regra->GerarRemessa(nullptr, linhas));
        EXPECT_FALSE(regra->LerRetorno(nullptr, linhas));
        EXPECT_EQ(linhas, QStringList{"intacta"});
    }
    // codigoTexto is the code the message shows. It differs from the bank in one row: 275 reports
    // itself as 356.
    const struct { const char *banco, *codigoTexto; } recusados[] = {
        {"001", "001"}, {"004", "004"}, {"275", "356"}, {"356", "356"}, {"033", "033"},
        {"453", "453"}, {"422", "422"}, {"399", "399"}, {"479", "479"}, {"409", "409"},
        {"347", "347"}, {"745", "745"}, {"246", "246"}, {"212", "212"}, {"643", "643"},
        {"021", "021"}, {"604", "604"},
    };
    ASSERT_EQ(std::size(recusados), 17u);
    for (const auto &r : recusados) {
        SCOPED_TRACE(r.banco);
        auto regra = CriarRegraBanco(QStringLiteral("TkbBanco") + r.banco);
        ASSERT_NE(regra, nullptr);
        // The name comes from the rule itself, so this loop checks the sentence and the code, not
        // the name.
        const QString nome = regra->GetNomeBanco();
        QStringList linhas;
        esperaErro([&] { regra->GerarRemessa(nullptr, linhas); },
                   QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                       .arg(r.codigoTexto, nome));
        // Bank 604 words its refusal of a return differently from the others, so its text is
        // chosen apart.
        const QString retorno = QString(r.banco) == "604"
                                    ? QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2")
                                    : QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2");
        esperaErro([&] { regra->LerRetorno(nullptr, linhas); }, retorno.arg(r.codigoTexto, nome));
    }
    // Written out in full, name included, for the bank whose message carries another code.
    esperaErro([] {
        QStringList l;
        CriarRegraBanco("TkbBanco275")->GerarRemessa(nullptr, l);
    }, "Geração de arquivo remessa não está disponível para o banco 356 - Banco Real S.A.");
}

// ---------------------------------------------------------------------------
// Bank 237 and its correspondents

TEST(Banco237, DigitoDaCarteira09) {
    // One case for each special outcome. With 09 in front of the number in eleven digits and
    // weights 2 to 7 from the right, the sums are 67, 65 and 66; the remainders by 11 are 1, 10
    // and 0, giving P, 1 and 0.
    const struct { const char *nn, *digito; } casos[] = {{"2", "P"}, {"1", "1"}, {"10", "0"}};
    for (const auto &c : casos) {
        TkbTitulo t;
        preencher(t, "237");
        t.NossoNumero = c.nn;
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito) << c.nn;
    }
}

TEST(Banco237, Correspondente422DependeDoAno) {
    TkbTitulo t;
    preencher(t, "237");
    t.Cedente.ContaBancaria.BancoCorrespondente = "422";
    t.Cedente.ContaBancaria.UsoBanco = "  ";
    {
        // The fixed clock lasts until the end of the block, when its destructor restores the real
        // one; the braces keep the two years apart.
        RelogioFixo hoje(QDate(2024, 3, 1));
        EXPECT_EQ(t.DigitoNossoNumero(), "6");
        // The eleven number positions hold the year 24, the number 12345678 and 9, the digit bank
        // 422 gives that number. The digit of bank 237 then covers the whole: with 09 in front the
        // sum is 269, remainder 5, digit 6.
        EXPECT_EQ(campoLivre(t), "1234092412345678900678900");
        QString ag, nn, cart, esp, uso = "uso-def";
        FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
        EXPECT_EQ(nn, "09/24123456789-6");
        EXPECT_EQ(cart, "09");
        // Here a blank UsoBanco gives a fixed text in place of the caller's, unlike the plain bank
        // 237 case.
        EXPECT_EQ(uso, "CIP130");
    }
    {
        RelogioFixo hoje(QDate(2025, 3, 1));
        // Year 25 instead of 24 raises one digit of weight 5 by one: the sum is 274, the remainder
        // 10 and the digit 1.
        EXPECT_EQ(t.DigitoNossoNumero(), "1");
        EXPECT_EQ(campoLivre(t), "1234092512345678900678900");
    }
}

TEST(Banco237, Correspondentes229E707UsamOCodigoDoCedente) {
    for (const char *bc : {"229", "707"}) {
        TkbTitulo t;
        preencher(t, "237");
        t.Cedente.ContaBancaria.BancoCorrespondente = bc;
        // Agency, carteira and the number in eleven digits are as usual, but 7654321, the payee
        // code, stands where the account 0067890 would be.
        EXPECT_EQ(campoLivre(t), "1234090001234567876543210") << bc;
    }
    TkbTitulo t;
    preencher(t, "237");
    t.Cedente.ContaBancaria.BancoCorrespondente = "320";
    // Correspondent 320 changes nothing in the barcode: the title's own agency 1234 stays in
    // front, not 77, and the account keeps its place.
    t.Cedente.ContaBancaria.CodigoAgenciaCorrespondente = "77";
    EXPECT_EQ(t.DigitoNossoNumero(), "8");
    EXPECT_EQ(campoLivre(t), "1234090001234567800678900");
}

TEST(Banco237, TextosImpressos) {
    TkbTitulo t;
    preencher(t, "237");
    QString ag, nn, cart, esp, uso;
    t.Cedente.CodigoCedente = "123456789";
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(ag, "1234-5/123456789-8");   // a long payee code is never cut
    t.Cedente.CodigoCedente = "123";
    // A short payee code is filled to seven digits, so seven is a minimum width here and not a
    // limit.
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(ag, "1234-5/0000123-8");

    // Standard rule: carteira in three digits, first four and last seven.
    t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1;
    // Eleven digits split exactly into the first four and the last seven, with none lost or
    // repeated.
    t.NossoNumero = "12345678901";
    uso = "uso-def";
    t.Cedente.ContaBancaria.UsoBanco = "";
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(nn, "009/1234/5678901-" + t.DigitoNossoNumero());
    EXPECT_EQ(cart, "009");
    EXPECT_EQ(uso, "uso-def");   // blank UsoBanco keeps the caller's text
    // Only a value that is not blank is filled to seven digits; the blank one above is not turned
    // into zeros.
    t.Cedente.ContaBancaria.UsoBanco = "8";
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(uso, "0000008");
    EXPECT_EQ(esp, "DM");
}

// ---------------------------------------------------------------------------
// Other banks' cases

TEST(Bancos, Safra422RestosZeroEUm) {
    auto digito = [](const char *nn) {
        TkbTitulo t;
        preencher(t, "422");
        t.NossoNumero = nn;
        return t.DigitoNossoNumero();
    };
    // 4 times 2 plus 1 times 3 is 11, remainder 0. The 6 below gives 12, remainder 1. Both leave
    // the 11 - remainder rule: by it the first would be 11 and the second 10.
    EXPECT_EQ(digito("14"), "1");   // remainder 0
    EXPECT_EQ(digito("6"), "0");    // remainder 1
}

TEST(Bancos, BancoDoBrasilConvenioDe6) {
    TkbTitulo t;
    preencher(t, "001");
    // Six digits instead of the fixture's seven select the other layout of bank 001.
    t.Cedente.CodigoConvenio = "112233";
    EXPECT_EQ(t.DigitoNossoNumero(), "9");
    // The number in eleven digits, agency 1234, account-side code 07654321 in eight and carteira
    // 09. With the seven-digit agreement the number takes 17 positions after six zeros, and agency
    // and code are left out.
    EXPECT_EQ(campoLivre(t), "0001234567812340765432109");
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    QString ag, nn, cart, esp, uso;
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(nn, "00012345678-9");
}

TEST(Bancos, SantanderNossoNumeroCurto) {
    TkbTitulo t;
    preencher(t, "033");
    // Seven digits: the barcode still fills the number to twelve positions before its digit 9, but
    // the printed text below shows it without zeros, while the eight-digit fixture prints as
    // 000012345678-9.
    t.NossoNumero = "1234567";
    EXPECT_EQ(campoLivre(t), "9765432100000123456790009");
    QString ag, nn, cart, esp, uso;
    // Eight digits print as nine with a zero in front; the fixture's seven print as they are.
    t.Cedente.CodigoCedente = "12345678";
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(nn, "1234567-9");
    EXPECT_EQ(ag, "1234/012345678");
}

TEST(Bancos, HsbcSemRegistroE637) {
    TkbTitulo t;
    preencher(t, "399");
    // Unregistered billing has its own layout: payee code, thirteen positions for the number, the
    // Julian date 1234 and a closing 2.
    t.CobrancaRegistrada = 0;
    t.NossoNumero = "123";
    EXPECT_EQ(t.DigitoNossoNumero(), "6");
    // The number goes in without its last three digits, so 123 leaves thirteen zeros, and 12345678
    // below leaves 12345.
    EXPECT_EQ(campoLivre(t), "7654321000000000000012342");
    t.NossoNumero = "12345678";
    EXPECT_EQ(campoLivre(t), "7654321000000001234512342");
    QString ag = "a", nn = "n", cart = "c", esp = "e", uso = "u";
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    // Joined in one comparison: agency, number, carteira and bank use all keep the caller's text,
    // and only the kind is emptied.
    EXPECT_EQ(QString(ag + nn + cart + uso), "ancu");
    EXPECT_EQ(esp, "");

    TkbTitulo r;
    preencher(r, "399");
    r.Cedente.ContaBancaria.BancoCorrespondente = "637";
    // Through bank 637 the account takes six positions and its digit one, 067890 and 1. The usual
    // layout lays 67890 and 01 in the same seven positions, so only this expected text tells them
    // apart.
    EXPECT_EQ(campoLivre(r), "0012345678512340678901001");
    FormatarTextosBoleto(r, ag, nn, cart, esp, uso);
    EXPECT_EQ(ag, "1234/067890-1");
    // An account digit of three characters would make a free field of 26.
    r.Cedente.ContaBancaria.DigitoConta = "123";
    EXPECT_THROW(r.CodigoBarra(), kavra::Exception);
}

TEST(Bancos, SicrediCedenteZeroUsaAConta) {
    TkbTitulo t;
    preencher(t, "748");
    t.Cedente.CodigoCedente = "0";
    // The digit depends on the code laid in: with account 67890 in place of payee code 54321 it is
    // 4 instead of 9.
    EXPECT_EQ(t.DigitoNossoNumero(), "4");
    EXPECT_EQ(campoLivre(t), "1912345678412340367890100");
    t.CobrancaRegistrada = 0;
    // The first digit of the free field tells the billing kind, 3 when unregistered and 1 when
    // registered; the 9 is the carteira.
    EXPECT_TRUE(campoLivre(t).startsWith("39"));
}

// Sicredi prints the nosso número the barcode carries (its eight digits and
// digit), however short the number was written.
TEST(Bancos, SicrediNossoNumeroImpressoIgualAoDoCodigo) {
    // A full number, two short ones and one with zeros of its own. 12345 has to print as 00/012345
    // and its digit, as the barcode fills it to eight.
    for (const char *numero : {"12345678", "12345", "7", "0012345"}) {
        SCOPED_TRACE(numero);
        TkbTitulo t;
        preencher(t, "748");
        t.Cedente.CodigoCedente = "54321";
        t.NossoNumero = numero;
        QString ag, nn, cart, esp, uso;
        ASSERT_TRUE(FormatarTextosBoleto(t, ag, nn, cart, esp, uso));
        // Two digits, a slash, six digits, a hyphen and the check digit; the size is asserted
        // before positions 2 and 9 are read.
        ASSERT_EQ(nn.size(), 11);
        EXPECT_EQ(nn[2], u'/');
        EXPECT_EQ(nn[9], u'-');
        // Free field: kind, carteira, then NN:8 and its digit.
        EXPECT_EQ(QString(nn).remove(u'/').remove(u'-'), campoLivre(t).mid(2, 9));
    }
}

// The parcel is a number in the bank's three positions: parcel 1 is 001, not 100.
TEST(Bancos, SicoobParcela) {
    TkbTitulo t;
    preencher(t, "756");
    t.Cedente.CodigoCedente = "654321";
    t.NossoNumero = "2345678";
    // Three spellings of the same parcel: bare, already filled and with blanks around it.
    for (const char *parcela : {"1", "001", " 1 "}) {
        t.Parcela = parcela;
        EXPECT_EQ(campoLivre(t).right(3), "001") << parcela;
    }
    t.Parcela = "12";
    EXPECT_EQ(campoLivre(t).right(3), "012");
    // An empty parcel is accepted and becomes 000; it is not among the identifiers a barcode must
    // have.
    t.Parcela = "";
    EXPECT_EQ(campoLivre(t).right(3), "000");
    // With this flag the printed number gains its digit; without it the same number prints as
    // 2345678.
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    QString ag, nn, cart, esp, uso;
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(nn, "2345678-7");
}

// An empty identifier is never zero-filled into a barcode: every bank refuses
// it by name, or leaves it out of its barcode altogether.
TEST(Bancos, IdentificadorVazioERecusado) {
    // nome is the wording of the error message. The nosso número is set to blanks instead of
    // cleared, so blanks are covered as empty too.
    const struct {
        const char *nome;
        void (*esvazia)(TkbTitulo &);
    } campos[] = {
        {"nosso número", [](TkbTitulo &t) { t.NossoNumero = "  "; }},
        {"agência", [](TkbTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia.clear(); }},
        {"conta corrente", [](TkbTitulo &t) { t.Cedente.ContaBancaria.NumeroConta.clear(); }},
        {"código do beneficiário", [](TkbTitulo &t) { t.Cedente.CodigoCedente.clear(); }},
        {"carteira", [](TkbTitulo &t) { t.Carteira.clear(); }},
        {"convênio", [](TkbTitulo &t) { t.Cedente.CodigoConvenio.clear(); }},
        {"código da empresa no banco", [](TkbTitulo &t) { t.Cedente.CodigoEmpresaBanco.clear(); }},
    };
    int recusas = 0;
    for (const CasoBanco &b : kBancos) {
        TkbTitulo cheio;
        preencher(cheio, b.codigo);
        if (b.ajuste) b.ajuste(cheio);
        // The barcode with every field filled is the reference: if emptying a field gives the same
        // one, the bank does not use that field.
        const QString barras = cheio.CodigoBarra().Codigo;
        for (const auto &c : campos) {
            SCOPED_TRACE(std::string(b.codigo) + " " + c.nome);
            TkbTitulo t;
            preencher(t, b.codigo);
            if (b.ajuste) b.ajuste(t);
            c.esvazia(t);
            const QString erro = QStringLiteral("Boleto do banco %1 sem %2: o campo é obrigatório")
                                     .arg(QString::fromLatin1(b.codigo), QString::fromUtf8(c.nome));
            // Two outcomes are right: a refusal with the exact text, or an unchanged barcode. A
            // different barcode means that zeros took the place of the missing field, except in
            // the two cases below.
            try {
                const QString obtido = t.CodigoBarra().Codigo;
                // Sicredi's account stands for a missing payee code; Banco do Brasil's
                // agreement only picks between its two layouts and is laid in neither.
                const std::string banco = b.codigo, campo = c.nome;
                const bool outraRegra = (banco == "748" && campo == "código do beneficiário") || (banco == "001" && campo == "convênio");
                EXPECT_TRUE(obtido == barras || outraRegra) << "zero-filled into " << obtido.toStdString();
                // Runs only when nothing was thrown, which must not happen for the nosso número in
                // any bank.
                EXPECT_NE(QLatin1String(c.nome), u"nosso número") << "every bank lays the nosso número";
            } catch (const kavra::Exception &e) {
                EXPECT_EQ(e.message(), erro);
                ++recusas;
            }
        }
    }
    // At least 84 refusals for 28 banks. Without this count the test could pass with rules that
    // ignore most fields.
    EXPECT_GE(recusas, int(std::size(kBancos)) * 3);   // nosso número, agency and more in every bank
}

// A number longer than the bank's field is refused, naming field and bank,
// instead of being cut to another number; leading zeros may go.
TEST(Bancos, CampoQueNaoCabeERecusado) {
    // Each row spoils one field of the fixture and gives the exact sentence. The last two rows are
    // about a character that is not a digit, not about width. In the row of bank 021 the account
    // and its digit share eleven positions, so the message shows 12345678901 with the digit 1
    // joined to it.
    const struct {
        const char *banco;
        void (*ajuste)(TkbTitulo &);
        const char *erro;
    } casos[] = {
        {"004", [](TkbTitulo &t) { t.NossoNumero = "12345678"; },
         "O nosso número \"12345678\" não cabe nos 7 dígitos do banco 004"},
        {"001", [](TkbTitulo &t) { t.Cedente.CodigoConvenio = "112233"; t.NossoNumero = "123456789012"; },
         "O nosso número \"123456789012\" não cabe nos 11 dígitos do banco 001"},
        {"341", [](TkbTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "12345"; },
         "A agência \"12345\" não cabe nos 4 dígitos do banco 341"},
        {"237", [](TkbTitulo &t) { t.Cedente.ContaBancaria.NumeroConta = "12345678"; },
         "A conta \"12345678\" não cabe nos 7 dígitos do banco 237"},
        {"104", [](TkbTitulo &t) { t.Cedente.CodigoCedente = "7654321"; },
         "O código do cedente \"7654321\" não cabe nos 6 dígitos do banco 104"},
        {"707", [](TkbTitulo &t) { t.Cedente.CodigoConvenio = "11223344"; },
         "O convênio \"11223344\" não cabe nos 7 dígitos do banco 707"},
        {"653", [](TkbTitulo &t) { t.Cedente.CodigoEmpresaBanco = "155667788"; },
         "O código da empresa no banco \"155667788\" não cabe nos 8 dígitos do banco 653"},
        {"021", [](TkbTitulo &t) { t.Cedente.ContaBancaria.NumeroConta = "12345678901"; },
         "A conta \"123456789011\" não cabe nos 11 dígitos do banco 021"},
        // Its digit covers 8 digits, so the 14 barcode positions hold no more.
        {"479", [](TkbTitulo &t) { t.NossoNumero = "123456789"; },
         "O nosso número \"123456789\" não cabe nos 8 dígitos do banco 479"},
        {"341", [](TkbTitulo &t) { t.Cedente.ContaBancaria.NumeroConta = "12A45"; },
         "A conta \"12A45\" do banco 341 deve ter apenas dígitos"},
        {"237", [](TkbTitulo &t) { t.NossoNumero = "12.345"; },
         "O nosso número \"12.345\" do banco 237 deve ter apenas dígitos"},
    };
    for (const auto &c : casos) {
        TkbTitulo t;
        preencher(t, c.banco);
        c.ajuste(t);
        esperaErro([&] { t.CodigoBarra(); }, QString::fromUtf8(c.erro));
        auto regra = CriarRegraBanco(QStringLiteral("TkbBanco") + c.banco);
        // Asked directly for the free field, the rule has to refuse with the same text as the
        // whole barcode.
        esperaErro([&] { regra->GetCampoLivreCodigoBarra(t); }, QString::fromUtf8(c.erro));
    }
    // Zeros in front are no digits lost.
    TkbTitulo curto, comZeros;
    preencher(curto, "004");
    preencher(comZeros, "004");
    curto.NossoNumero = "2345678";
    // Ten characters for seven positions: the three dropped are zeros, so 2345678 is kept. The
    // agency below loses two zeros in the same way and fits its four positions.
    comZeros.NossoNumero = "0002345678";
    comZeros.Cedente.ContaBancaria.CodigoAgencia = "001234";
    EXPECT_EQ(comZeros.CodigoBarra().Codigo, curto.CodigoBarra().Codigo);
}

TEST(Bancos, CaixaCedenteDe7Posicoes) {
    TkbTitulo t;
    preencher(t, "104");
    t.NossoNumero = "14000000012345678";
    // Without this flag the payee code 7654321 is refused, since the usual layout has six
    // positions for it.
    t.Cedente.Cedente7posicoes = true;
    // The seven digits of the code fill the place where a six-digit code is followed by its own
    // digit. The rest is unchanged: 1 and 4, the first two digits of the number, stand apart, each
    // after a group of three zeros.
    EXPECT_EQ(campoLivre(t), "7654321000100040123456783");
    QString ag, nn, cart, esp, uso;
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(ag, "1234/7654321-8");
    for (auto e : {edOutros, edAluguel, edWarrant}) {
        t.EspecieDocumento = e;
        // Set again in each round, so an empty result shows that the rule cleared the text and did
        // not merely leave it.
        esp = "x";
        FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
        EXPECT_EQ(esp, "");
    }
    t.EspecieDocumento = edDuplicataMercantialIndicacao;
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(esp, "DMI");
}

TEST(Bancos, BanestesChaveAsbace) {
    TkbTitulo t;
    preencher(t, "021");
    t.Cedente.ContaBancaria.NumeroConta = "123456";
    t.Cedente.ContaBancaria.DigitoConta = "7";
    t.NossoNumero = "1234";
    // The number in eight digits, account and digit in eleven, a 4 and 021 sum to 48 by the
    // weights 2 and 1, so the first digit is 2. With it, weights 2 to 7 give 217, remainder 8, and
    // the second digit is 3.
    EXPECT_TRUE(campoLivre(t).endsWith("23"));
    t.NossoNumero = "1";   // first key digit 5 leaves remainder 1: moves to 6
    // With 5 the second sum is 177, remainder 1. Raising the first digit to 6 adds its weight 2,
    // so the sum is 179, remainder 3, and the second digit 8.
    EXPECT_TRUE(campoLivre(t).endsWith("68"));
    // The key compared here is the one stored with the title when its barcode was built.
    EXPECT_EQ(t.ChaveASBACE, campoLivre(t));
}

TEST(Bancos, EspeciesDo745EDo347) {
    TkbTitulo t;
    preencher(t, "745");
    QString ag, nn, cart = "c", esp, uso;
    // The kind is set explicitly because the fixture leaves it at its default, for which bank 745
    // keeps the caller's text.
    t.EspecieDocumento = edDuplicataMercantil;
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(esp, "DM");
    t.EspecieDocumento = edDuplicataMercantialIndicacao;
    FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
    EXPECT_EQ(esp, "DMI");
    EXPECT_EQ(cart, "c");

    // Reuses the title for another bank. preencher does not touch EspecieDocumento, so the loop
    // sets it before each call.
    preencher(t, "347");
    // Bank 347 prints kinds as numbers, and a kind and its indication variant share one. The last
    // row is a kind without a number, which has to empty the text.
    const struct { TEspecieDocumento e; const char *texto; } casos[] = {
        {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"},
        {edDuplicataServico, "08"},   {edDuplicataServicoIndicacao, "08"},
        {edNotaSeguro, "03"},         {edRecibo, "05"},
        {edFatura, ""},
    };
    for (const auto &c : casos) {
        t.EspecieDocumento = c.e;
        esp = "x";
        FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
        EXPECT_EQ(esp, c.texto) << int(c.e);
    }
}

TEST(Bancos, UsoDoBancoEmBrancoMantemODoChamador) {
    // These three fill the text to seven digits, so a blank one could come out as 0000000.
    for (const char *b : {"329", "094", "748"}) {
        TkbTitulo t;
        preencher(t, b);
        t.Cedente.ContaBancaria.UsoBanco = " ";
        QString ag, nn, cart, esp, uso = "uso-def";
        FormatarTextosBoleto(t, ag, nn, cart, esp, uso);
        EXPECT_EQ(uso, "uso-def") << b;
    }
}

TEST(Bancos, NossoNumeroNaoNumericoERecusado) {
    for (const CasoBanco &c : kBancos) {
        TkbTitulo t;
        preencher(t, c.codigo);
        t.NossoNumero = "12A4";
        t.CobrancaRegistrada = 1;
        EXPECT_THROW(t.CodigoBarra(), kavra::Exception) << c.codigo;
    }
}

TEST(Bancos, Bancos212E246IguaisNasRegras) {
    // A short number, so that the zero filling in front of it takes part in the comparison as
    // well.
    EXPECT_EQ(digitoCom("212", [](TkbTitulo &t) { t.NossoNumero = "987"; }),
              digitoCom("246", [](TkbTitulo &t) { t.NossoNumero = "987"; }));
    TkbTitulo a, b;
    preencher(a, "212");
    preencher(b, "246");
    // The free field does not contain the bank's code, so the two can be equal to the last digit;
    // the whole barcodes still differ.
    EXPECT_EQ(campoLivre(a), campoLivre(b));
}
