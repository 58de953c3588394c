// Model, shared routines, barcode and the bank registry.
#include "boleto/kbCobranca.h"
#include "boleto/tests/BoletoTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace kavra::boleto;
using kavra::DateTime;

// ---------------------------------------------------------------------------
// Model

TEST(Modelo, TituloNovoTemOsPadroes) {
    // Nothing is set before the checks, so they pin what the constructor leaves; changing a
    // default changes each title whose caller doesn't set that field.
    TkbTitulo t;
    EXPECT_EQ(t.LocalPagamento, QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    // Zero days is how an unset due date looks; such a title gets the factor 0000 in its barcode
    // instead of an error.
    EXPECT_EQ(t.DataVencimento.days(), 0);
    EXPECT_EQ(t.ValorDocumento, 0);
    EXPECT_TRUE(t.Instrucoes.isEmpty());
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
    // The numeric values are pinned as well as the names, so an enumerator inserted before one of
    // these without an explicit value would fail here.
    EXPECT_EQ(int(toRetornoOutrasOcorrencias), 70);
    EXPECT_EQ(int(edWarrant), 30);
    EXPECT_EQ(int(edFatura), 14);
}

TEST(Modelo, TituloPertenceAoDono) {
    // The owner sits on the stack and is declared first. As a QObject parent it deletes the title
    // when the test ends, so there is no delete here and adding one is unnecessary.
    QObject dono;
    auto *t = new TkbTitulo(&dono);
    EXPECT_EQ(t->parent(), &dono);
}

TEST(Modelo, CodigoDoBanco) {
    // The code is brought to three characters: short ones are padded with zeros on the left, and
    // long ones keep their last three, so 1234 becomes 234. A code of zeros alone is stored as
    // empty, the same as no code, and letters are upper-cased.
    const struct { const char *escrito, *guardado; } casos[] = {
        {"0", ""}, {"000", ""}, {"", ""}, {"7", "007"}, {"1", "001"}, {"1234", "234"}, {"abc", "ABC"},
    };
    for (const auto &c : casos) {
        TkbBanco b;
        b.setCodigo(QString::fromUtf8(c.escrito));
        EXPECT_EQ(b.Codigo(), QString::fromUtf8(c.guardado)) << c.escrito;
    }
    TkbBanco b;
    // With no code the digit is an empty string, not an error. For 237 the expected digit agrees
    // with modulo 11: 7*2 + 3*3 + 2*4 = 31, remainder 9, and 11 - 9 = 2.
    EXPECT_EQ(b.Digito(), QString());
    b.setCodigo("001");
    EXPECT_EQ(b.Digito(), "9");
    b.setCodigo("237");
    EXPECT_EQ(b.Digito(), "2");
}

// A state is cut to two letters; a postal code keeps its eight digits,
// whatever the mask it was written with.
TEST(Modelo, EstadoECepSaoCortados) {
    TkbEndereco e;
    e.Estado = "SPX";
    EXPECT_EQ(QString(e.Estado), "SP");
    // The mask has to go before the cut: the first eight characters of 79.100-000 hold just six
    // digits. With nine digits it is the last one that is dropped.
    const struct { const char *cep, *digitos; } casos[] = {
        {"123456789", "12345678"}, {"79100-000", "79100000"}, {"79.100-000", "79100000"},
        {" 79100000 ", "79100000"}, {"", ""},
    };
    for (const auto &c : casos) {
        e.CEP = c.cep;
        EXPECT_EQ(QString(e.CEP), QString::fromLatin1(c.digitos)) << c.cep;
    }
}

TEST(Modelo, CopiaDoTitulo) {
    // The values differ from the defaults, so a field that Assign skips shows up as a difference
    // in the copy. A field added to the title needs a line here and a decision on whether it is
    // copied.
    TkbTitulo a;
    a.NossoNumero = "123";
    a.Carteira = "09";
    a.DataVencimento = DateTime::encode(2024, 5, 10);
    a.ValorDocumento = 10.5;
    a.ValorOutrosCreditos = 1.25;
    a.DataBaixa = DateTime::encode(2024, 6, 1);
    a.Instrucoes = QStringList{"linha 1", "linha 2"};
    a.DataJuliana = "1234";
    a.ChaveASBACE = "99";
    a.Parcela = "2";
    a.CobrancaRegistrada = 0;
    a.EspecieDocumento = edFatura;
    a.Cedente.Nome = "EMPRESA";
    a.Cedente.CodigoCedente = "7654321";
    a.Cedente.Cedente7posicoes = true;
    a.Cedente.IdentificacaoEmpresa = "ID";
    a.Cedente.CodigoEmpresaBanco = "EMP";
    a.Cedente.Endereco.Cidade = "Cidade";
    a.Cedente.Endereco.Estado = "MT";
    a.Cedente.ContaBancaria.Banco.setCodigo("237");
    a.Cedente.ContaBancaria.CodigoAgencia = "1234";
    a.Cedente.ContaBancaria.UsoBanco = "USO";
    a.Cedente.ContaBancaria.BancoCorrespondente = "422";
    a.Cedente.ContaBancaria.CIP = "130";
    a.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    a.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1;
    a.Sacado.Nome = "CLIENTE";
    a.SacadoAvalista.NumeroCPFCGC = "123";

    TkbTitulo b;
    // Given a value beforehand so that the check can tell a field left alone from one that is
    // cleared; with an empty string both would look the same.
    b.Cedente.ContaBancaria.CIP = "proprio";
    b.Assign(a);
    EXPECT_EQ(b.NossoNumero, "123");
    EXPECT_EQ(b.DataVencimento, a.DataVencimento);
    EXPECT_EQ(b.DataBaixa, a.DataBaixa);
    EXPECT_EQ(b.ValorDocumento, 10.5);
    EXPECT_EQ(b.ValorOutrosCreditos, 1.25);
    EXPECT_EQ(b.Instrucoes, a.Instrucoes);
    EXPECT_EQ(b.Parcela, "2");
    EXPECT_EQ(b.CobrancaRegistrada, 0);
    EXPECT_EQ(b.EspecieDocumento, edFatura);
    EXPECT_EQ(b.Cedente.Nome, "EMPRESA");
    EXPECT_EQ(b.Cedente.CodigoCedente, "7654321");
    EXPECT_TRUE(b.Cedente.Cedente7posicoes);
    EXPECT_EQ(QString(b.Cedente.Endereco.Estado), "MT");
    EXPECT_EQ(b.Cedente.Endereco.Cidade, "Cidade");
    EXPECT_EQ(b.Cedente.ContaBancaria.Banco.Codigo(), "237");
    EXPECT_EQ(b.Cedente.ContaBancaria.CodigoAgencia, "1234");
    EXPECT_EQ(b.Cedente.ContaBancaria.UsoBanco, "USO");
    EXPECT_EQ(b.Sacado.Nome, "CLIENTE");
    EXPECT_EQ(b.SacadoAvalista.NumeroCPFCGC, "123");
    // Not carried over: the copy keeps its own.
    EXPECT_EQ(b.DataJuliana, "");
    EXPECT_EQ(b.ChaveASBACE, "");
    EXPECT_EQ(b.Cedente.IdentificacaoEmpresa, "");
    EXPECT_EQ(b.Cedente.CodigoEmpresaBanco, "");
    EXPECT_EQ(b.Cedente.ContaBancaria.BancoCorrespondente, "");
    EXPECT_EQ(b.Cedente.ContaBancaria.CIP, "proprio");
    EXPECT_EQ(b.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(b.Cedente.ContaBancaria.NossoNumeroRegraPadrao, 0);

    // The copy's parts are its own.
    a.Cedente.Endereco.Cidade = "Outra";
    // The source is changed after the copy: it now has three instructions and another city, while
    // the copy must still show two and the old one. Sharing the address or the list between titles
    // would fail here.
    a.Instrucoes.append("linha 3");
    EXPECT_EQ(b.Cedente.Endereco.Cidade, "Cidade");
    EXPECT_EQ(b.Instrucoes.size(), 2);
}

TEST(Modelo, PessoaCopiadaParaCedenteGuardaOsCamposDoCedente) {
    TkbPessoa p;
    p.Nome = "FULANO";
    TkbCedente c;
    // Set before Assign on purpose: a person has no assignor code, so copying one into an assignor
    // must fill the common fields and leave this one as it was.
    c.CodigoCedente = "123";
    c.Assign(p);
    EXPECT_EQ(c.Nome, "FULANO");
    EXPECT_EQ(c.CodigoCedente, "123");
}

// ---------------------------------------------------------------------------
// Routines

TEST(Rotinas, DigitosVerificadores) {
    // Weights 2 and 1 alternate from the right, and the digits of a two-digit product are added.
    // For 0019: 9*2 = 18 gives 9, plus 1*1, makes 10, so the digit is 0. For 261533 the sum is
    // 6+3+1+1+3+2 = 16, and 4 are missing to 20.
    EXPECT_EQ(Modulo10("0019"), "0");
    EXPECT_EQ(Modulo10("261533"), "4");
    EXPECT_EQ(Modulo10(""), "0");
    // The second argument is the highest weight, counted from 2 at the right; the third asks for
    // the raw remainder instead of the digit. Here 1*2 = 2 and 11 - 2 = 9.
    EXPECT_EQ(Modulo11("001", 9, false), "9");
    EXPECT_EQ(Modulo11("5", 9, true), "10");   // remainder with two characters
    // Remainder 0 would give 11, which is not one digit, so the result is 0. The barcode's general
    // digit treats such cases differently.
    EXPECT_EQ(Modulo11("0", 9, false), "0");
    EXPECT_EQ(Modulo11("5", 9, false), "1");   // remainder 10
    // This input gives 6*2 = 12, remainder 1, where 11 - 1 = 10 doesn't fit one digit; both
    // routines must settle that case alike.
    EXPECT_EQ(Modulo11Base9("00000000006"), Modulo11("00000000006", 9, false));
    // Weights 2..7 restart after 7: 8 digits of 1 give 2+3+4+5+6+7+2+3 = 32, r = 10.
    EXPECT_EQ(Modulo11("11111111", 7, true), "10");
    // 4*2 + 1*3 = 11, remainder 0. This variant answers 1 where Modulo11 answers 0, so the two
    // can't replace each other.
    EXPECT_EQ(Modulo11Safra("00000014", 9, false), "1");   // remainder 0
    EXPECT_EQ(Modulo11Safra("00000006", 9, false), "0");   // remainder 1
    EXPECT_EQ(Modulo11Safra("00000006", 9, true), "1");
    EXPECT_EQ(Modulo11Safra("1", 9, false), "9");
    EXPECT_EQ(Modulo10Pesos("111111111111111111111"), "0");   // the weights add up to 100
    // The digit is the sum modulo 10, not its complement: 16 gives 6. The weights belong to
    // positions counted from the left, which is why a lone 1 gives 0 while the same digit in third
    // and fourth place counts 9 and 7.
    EXPECT_EQ(Modulo10Pesos("0011"), "6");                    // 9 + 7
    EXPECT_EQ(Modulo10Pesos("1"), "0");
}

TEST(Rotinas, DigitoRecusaOQueNaoEDigito) {
    // A letter, a space or a minus sign raises an exception rather than counting as zero, so a
    // badly filled field can't yield a plausible digit.
    EXPECT_THROW(Modulo10("12a"), kavra::Exception);
    EXPECT_THROW(Modulo11("1 2", 9, false), kavra::Exception);
    EXPECT_THROW(Modulo11Safra("-1", 9, false), kavra::Exception);
    EXPECT_THROW(Modulo10Pesos("x"), kavra::Exception);
    // More digits than weights is an error, not a read past the weights.
    EXPECT_THROW(Modulo10Pesos(QString(22, u'1')), kavra::Exception);
}

TEST(Rotinas, FormatarCampo) {
    // With true the text stands at the left, is filled on the right and keeps its beginning when
    // cut; with false it stands at the right, is filled on the left and keeps its end. Accents are
    // removed and letters upper-cased first.
    EXPECT_EQ(FormatarCampo("José Ação", 12, true, u'0'), "JOSE ACAO000");
    EXPECT_EQ(FormatarCampo("José Ação", 4, false, u'0'), "ACAO");
    EXPECT_EQ(FormatarCampo("12", 5, false, u'0'), "00012");
    EXPECT_EQ(FormatarCampo("12345", 3, false, u'0'), "345");
    EXPECT_EQ(FormatarCampo("12345", 3, true, u'0'), "123");
    // Outer blanks are trimmed before filling; otherwise they would take up places and the result
    // would not be 007.
    EXPECT_EQ(FormatarCampo("  7 ", 3, false, u'0'), "007");
    EXPECT_EQ(FormatarCampo("1", 3, true, u'x'), "1XX");        // the fill is upper-cased too
    EXPECT_EQ(FormatarCampo("1", 3, false, u'*'), "  1");       // a sign is no fill: blank
    // A character without a plain equivalent becomes one blank instead of vanishing, so the
    // characters after it keep their column in a fixed-width record.
    EXPECT_EQ(FormatarCampo("a?bªcº", 6, true, u' '), "A B C ");
    EXPECT_EQ(FormatarCampo("ñöü-/.", 6, true, u' '), "NOU-/.");
    EXPECT_EQ(FormatarCampo("ÅÆ", 2, true, u' '), "  ");
    // A zero or negative size gives an empty string, not an error.
    EXPECT_EQ(FormatarCampo("abc", 0, true, u'0'), "");
    EXPECT_EQ(FormatarCampo("abc", -1, false, u'0'), "");
}

TEST(Rotinas, FormatarMascara) {
    // The mask has three parts separated by semicolons: the pattern, a flag, and the character for
    // unfilled places. A backslash makes the next character literal, and the leading exclamation
    // mark makes the digits fill from the right.
    EXPECT_EQ(FormatarMascara("!##\\.###\\.###\\/####\\-##;0; ", "12345678000190"),
              "12.345.678/0001-90");
    // Twelve digits for fourteen places: the two blanks fall at the left and the separators stay
    // in their columns.
    EXPECT_EQ(FormatarMascara("!##\\.###\\.###\\/####\\-##;0; ", "345678000190"),
              "  .345.678/0001-90");
    EXPECT_EQ(FormatarMascara("#####\\-##;0; ", "12345678"), "12345-678");
    // Without the exclamation mark the digits fill from the left, so the blanks come at the end.
    EXPECT_EQ(FormatarMascara("#####\\-##;0; ", "123"), "123  -  ");
    // Digits beyond the mask's places are appended, not dropped: seven places, then the remaining
    // 890.
    EXPECT_EQ(FormatarMascara("#####\\-##;0; ", "1234567890"), "12345-67890");
    EXPECT_EQ(FormatarMascara("##-##;0", "1"), "1_-__");   // unfilled positions default to '_'
}

// Return files carry the payer's number zero-filled to 15 digits.
TEST(Rotinas, InscricaoSemZerosAMais) {
    // Zeros are dropped from the left just until the requested length is reached. A shorter number
    // is neither padded nor rejected.
    EXPECT_EQ(InscricaoSemZerosAMais("011222333000181", 14), "11222333000181");
    EXPECT_EQ(InscricaoSemZerosAMais("000012345678909", 11), "12345678909");
    EXPECT_EQ(InscricaoSemZerosAMais("01234567890", 11), "01234567890");   // a leading zero of its own stays
    EXPECT_EQ(InscricaoSemZerosAMais("123", 14), "123");
    EXPECT_EQ(InscricaoSemZerosAMais("", 14), "");
}

TEST(Rotinas, RemoverZerosEsquerda) {
    // A text of zeros alone ends up empty, not as a single 0, so callers that need a number must
    // handle that. Stripping stops at the first character that isn't a zero, a sign included.
    EXPECT_EQ(RemoverZerosEsquerda("000"), "");
    EXPECT_EQ(RemoverZerosEsquerda("00120"), "120");
    EXPECT_EQ(RemoverZerosEsquerda("0-5"), "-5");
    EXPECT_EQ(RemoverZerosEsquerda("7"), "7");
}

TEST(Rotinas, FatorDeVencimento) {
    // The factor counts days from 1997-10-07, so 2000-07-03 is day 1000. After 9999 it restarts at
    // 1000, not at 0: 2025-02-22 is day 10000 and is written 1000. A cycle is therefore 9000 days
    // long, and the next restart falls on 2049-10-14.
    const struct { int a, m, d; const char *fator; } casos[] = {
        {2000, 7, 3, "1000"},  {2020, 2, 4, "8155"},  {2025, 2, 21, "9999"},
        {2025, 2, 22, "1000"}, {2025, 2, 23, "1001"}, {2049, 10, 13, "9999"},
        {2049, 10, 14, "1000"}, {1997, 10, 8, "0001"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CalcularFatorVencimento(DateTime::encode(c.a, c.m, c.d)), c.fator)
            << c.a << "-" << c.m << "-" << c.d;
    // The time of day does not count.
    EXPECT_EQ(CalcularFatorVencimento(DateTime::encode(2025, 2, 21, 23, 59)), "9999");
    // An unset date is a case of its own and gives 0000, whereas a real date before the base date
    // is an error.
    EXPECT_EQ(CalcularFatorVencimento(DateTime()), "0000");
    EXPECT_THROW(CalcularFatorVencimento(DateTime::encode(1997, 10, 6)), kavra::Exception);
}

TEST(Rotinas, DataDoFatorFicaNaJanelaDeHoje) {
    {
        // The same factor means different dates depending on today, so the clock is fixed. Each
        // fixed clock has its own block and is gone before the next one is made.
        RelogioFixo hoje(QDate(2025, 6, 1));
        EXPECT_EQ(DataFatorVencimento(1000), DateTime::encode(2025, 2, 22));
        EXPECT_EQ(DataFatorVencimento(9999), DateTime::encode(2025, 2, 21));
        EXPECT_EQ(DataFatorVencimento(0), DateTime());
    }
    {
        RelogioFixo hoje(QDate(2003, 1, 1));
        // Seen from 2003 the factor 1000 is still the first cycle, although in 2025 it meant
        // 2025-02-22. For 9999 the first date that carries it is 2025-02-21, so that is the answer
        // even 22 years ahead.
        EXPECT_EQ(DataFatorVencimento(1000), DateTime::encode(2000, 7, 3));
        EXPECT_EQ(DataFatorVencimento(9999), DateTime::encode(2025, 2, 21));
    }
    {
        RelogioFixo hoje(QDate(2040, 1, 1));
        // Round trip across a restart: 2031 and 2040 lie in the second cycle, 2056 in the third.
        // The outer dates are 8965 days apart, less than the 9000 of a cycle, so one window can
        // hold both without two dates sharing a factor.
        for (const DateTime d : {DateTime::encode(2031, 11, 15), DateTime::encode(2056, 6, 1),
                                 DateTime::encode(2040, 1, 1)})
            EXPECT_EQ(DataFatorVencimento(CalcularFatorVencimento(d).toInt()), d);
    }
}

// ---------------------------------------------------------------------------
// Barcode and digitable line

namespace {

// A title of bank 001 whose free field is given by its own fields:
// NN:11 + AG:4 + CED:8 + CART:2 (no 7-character agreement).
void titulo001(TkbTitulo &t, const QString &livre) {
    // This sets the bank to 001, so a test for another bank must set its own code after calling
    // this.
    t.Cedente.ContaBancaria.Banco.setCodigo("001");
    // The slices 11 + 4 + 8 + 2 make up the 25 characters of the free field, in the order in which
    // they must reappear in the barcode.
    t.NossoNumero = livre.mid(0, 11);
    t.Cedente.ContaBancaria.CodigoAgencia = livre.mid(11, 4);
    t.Cedente.CodigoCedente = livre.mid(15, 8);
    t.Carteira = livre.mid(23, 2);
    // Due date and amount are chosen to be easy to spot in the code: factor 1000 and 0000010000.
    t.DataVencimento = DateTime::encode(2000, 7, 3);
    t.ValorDocumento = 100.0;
}

} // namespace

TEST(CodigoBarra, MontagemEDigitoGeral) {
    TkbTitulo t;
    titulo001(t, QString(25, u'5'));
    const TkbCobCodBar c = t.CodigoBarra();
    // Read as 001, 9, general digit 2, factor 1000, amount 0000010000 and the 25 fives. The
    // general digit is modulo 11 over the other 43: the sum is 768, remainder 9, and 11 - 9 = 2.
    EXPECT_EQ(c.Codigo, "00192100000000100005555555555555555555555555");
    // The free field is split 5 + 10 + 10, and each of the first three groups ends in its own
    // modulo 10 digit. For 001955555 the sum is 24, so 6; ten fives give 30, so 0. Then come the
    // general digit, the factor and the amount.
    EXPECT_EQ(c.LinhaDigitavel(), "00195.55556 55555.555550 55555.555550 2 10000000010000");

    // The sum is 606, remainder 1, and 11 - 1 = 10 would need two characters; the general digit
    // becomes 1 in that case, where the plain modulo 11 routine may answer 0.
    titulo001(t, "1234567890123456789012345");   // remainder 1: digit 1
    const TkbCobCodBar d = t.CodigoBarra();
    EXPECT_EQ(d.Codigo, "00191100000000100001234567890123456789012345");
    EXPECT_TRUE(d.LinhaDigitavel().startsWith("00191.23454 "));
}

TEST(CodigoBarra, CampoDoValor) {
    TkbTitulo t;
    titulo001(t, QString(25, u'5'));
    // The amount is written in cents over ten digits. In binary, 0.29 * 100 falls just below 29
    // and 1.005 * 100 just below 100.5, so truncating or naive rounding would lose a cent. The
    // last value fills the field completely.
    const struct { double valor; const char *campo; } casos[] = {
        {12.34, "0000001234"}, {0, "0000000000"}, {0.29, "0000000029"}, {1.005, "0000000101"},
        {99999999.99, "9999999999"},
    };
    for (const auto &c : casos) {
        t.ValorDocumento = c.valor;
        EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), c.campo) << c.valor;
    }
}

TEST(CodigoBarra, ValorQueNaoCabeERecusado) {
    TkbTitulo t;
    titulo001(t, QString(25, u'5'));
    // The limit holds for the rounded cents: 99999999.999 is below 100 million but rounds to
    // 10000000000, which has eleven digits. Cutting it to ten would print a wrong amount.
    for (double valor : {-0.01, 100000000.0, 99999999.999}) {
        t.ValorDocumento = valor;
        EXPECT_THROW(t.CodigoBarra(), kavra::Exception) << valor;
    }
}

TEST(CodigoBarra, SemVencimentoFator0000) {
    TkbTitulo t;
    titulo001(t, QString(25, u'5'));
    t.DataVencimento = DateTime();
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(5, 4), "0000");
}

TEST(CodigoBarra, PadraoDeBarras) {
    // Even without digits the start 0000 and the stop 100 are there. In the pattern 1 is a wide
    // element and 0 a narrow one.
    EXPECT_EQ(PadraoBarras(""), "0000100");
    // "12": 1 = 10001 bars, 2 = 01001 spaces.
    EXPECT_EQ(PadraoBarras("12"), "0000" "1001000011" "100");
    // Odd count: a leading 0 pattern.
    EXPECT_EQ(PadraoBarras("1"), PadraoBarras("01"));
    // An invalid character is reported through the returned text, not an exception, so callers
    // have to compare the result.
    EXPECT_EQ(PadraoBarras("12a"), "Erro");
    // Digits go in pairs, ten elements each: 22 * 10 plus 4 for the start and 3 for the stop make
    // 227.
    EXPECT_EQ(PadraoBarras(QString(44, u'0')).size(), 227);
}

TEST(CodigoBarra, Imagem) {
    TkbCobCodBar c;
    c.Codigo = "00192100000000100005555555555555555555555555";
    const QImage img = c.Imagem();
    // A narrow element is 1 pixel and a wide one 3. Each digit has two wide and three narrow, 9
    // pixels, so 44 * 9 = 396, plus 4 for the start and 5 for the stop.
    EXPECT_EQ(img.width(), 405);
    EXPECT_EQ(img.height(), 50);
    // Start: narrow bar, narrow space, narrow bar, narrow space.
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(1, 49)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(2, 25)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(3, 25)), QColor(Qt::white));
    // Stop "100": wide bar, narrow space, narrow bar at the right edge.
    EXPECT_EQ(QColor(img.pixel(404, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(403, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(400, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(402, 10)), QColor(Qt::black));

    EXPECT_EQ(c.Imagem().Texto, "");

    TkbCobCodBar vazio;
    // An empty code still draws start and stop, 4 + 5 pixels, and so differs from a code that
    // can't be drawn, whose width is 0.
    EXPECT_EQ(vazio.Imagem().width(), 9);
    // A code that cannot be drawn: no bars, and the picture says so.
    TkbCobCodBar ruim;
    ruim.Codigo = "12X4";
    const TkbImagemCodBar erro = ruim.Imagem();
    EXPECT_EQ(erro.width(), 0);
    EXPECT_EQ(erro.Texto, "Erro");
}

// ---------------------------------------------------------------------------
// Registry and dispatch

namespace {

// Number of rule objects alive, shared by the two classes below. Back at 0 after a test, it shows
// that the dispatch released its objects even when an operation threw.
int g_vivos = 0;

// A registered bank that offers only a few operations.
class TkbBancoIncompleto : public TkbRegraBanco {
public:
    TkbBancoIncompleto() { ++g_vivos; }
    ~TkbBancoIncompleto() override { --g_vivos; }
};

// Covers two failures inside a rule: an operation that throws its own exception, and a free field
// of 24 characters, one short of the 25 the barcode needs.
class TkbBancoCampoCurto : public TkbRegraBanco {
public:
    TkbBancoCampoCurto() { ++g_vivos; }
    ~TkbBancoCampoCurto() override { --g_vivos; }
    QString CalcularDigitoNossoNumero(const TkbTitulo &) override {
        throw kavra::Exception("falha da regra");
    }
    QString GetCampoLivreCodigoBarra(const TkbTitulo &) override { return QString(24, u'1'); }
};

} // namespace

TEST(Registro, OsVinteEOitoBancosNaOrdem) {
    const QStringList esperado = {
        "TkbBanco707", "TkbBanco237", "TkbBanco001", "TkbBanco004", "TkbBanco275", "TkbBanco356",
        "TkbBanco033", "TkbBanco341", "TkbBanco453", "TkbBanco422", "TkbBanco399", "TkbBanco479",
        "TkbBanco409", "TkbBanco347", "TkbBanco653", "TkbBanco745", "TkbBanco748", "TkbBanco756",
        "TkbBanco104", "TkbBanco246", "TkbBanco212", "TkbBanco643", "TkbBanco224", "TkbBanco021",
        "TkbBanco604", "TkbBanco329", "TkbBanco457", "TkbBanco094"};
    // Just the first 28 are compared, because other tests register classes in the same process and
    // the list keeps them.
    EXPECT_EQ(ClassesBancoRegistradas().mid(0, 28), esperado);
    // The class name is found regardless of case, and an unknown name gives a null pointer, not an
    // exception. Bank 229 has no class of its own; titles with that code still work because they
    // use the rules of 237.
    EXPECT_NE(CriarRegraBanco("tkbbanco341"), nullptr);
    EXPECT_EQ(CriarRegraBanco("TkbBanco229"), nullptr);
    EXPECT_EQ(CriarRegraBanco("TkbBanco107"), nullptr);
}

TEST(Registro, BancoSemClasse) {
    // A new title has an empty bank code, which the messages show as 000. The wording depends on
    // the operation asked for.
    TkbTitulo t;
    esperaErro([&] { t.DigitoNossoNumero(); }, "Os boletos para o banco 000 não estão disponíveis");
    esperaErro([&] { t.CodigoBarra(); }, "Os boletos para o banco 000 não estão disponíveis");
    esperaErro([&] { t.Cedente.ContaBancaria.Banco.Nome(); }, "O banco 000 não está disponível");
    t.Cedente.ContaBancaria.Banco.setCodigo("999");
    esperaErro([&] { t.CodigoBarra(); }, "Os boletos para o banco 999 não estão disponíveis");
    // A barcode that fails must leave the title as it was, so this key has to keep its earlier
    // value.
    t.ChaveASBACE = "antes";
    EXPECT_THROW(t.CodigoBarra(), kavra::Exception);
    EXPECT_EQ(t.ChaveASBACE, "antes");

    QString ag = "a", nn = "n", cart = "c", esp = "e", uso = "u";
    // Unlike the operations above, this one reports a missing bank by returning false and leaves
    // the five texts untouched. Joining them checks the five at once.
    EXPECT_FALSE(FormatarTextosBoleto(t, ag, nn, cart, esp, uso));
    EXPECT_EQ(QString(ag + nn + cart + esp + uso), "anceu");
}

TEST(Registro, ClasseSemAOperacao) {
    // The bank's code is matched to the class by name: TkbBanco followed by the three digits. The
    // registration outlasts this test, so each test uses a code of its own.
    RegistrarClasseBanco("TkbBanco998", [] { return std::unique_ptr<TkbRegraBanco>(new TkbBancoIncompleto); });
    TkbTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("998");
    esperaErro([&] { t.Cedente.ContaBancaria.Banco.Nome(); }, "O nome do banco 998 não está disponível");
    esperaErro([&] { t.DigitoNossoNumero(); },
               "O cálculo do dígito do nosso número para o banco 998 não está disponível");
    esperaErro([&] { t.CodigoBarra(); },
               "A geração de código de barras para títulos do banco 998 não está disponível");
    QStringList linhas;
    esperaErro([&] {
        // Each operation passes its own set of messages. Bank 998 has a class without the
        // operation and gets the specific text; 997 has no class and gets the general one.
        DespacharBanco("998", kErrosGerarRemessa,
                       [&](TkbRegraBanco &r) { return r.GerarRemessa(nullptr, linhas); });
    }, "A geração de arquivo remessa para o banco 998 não está disponível");
    esperaErro([&] {
        DespacharBanco("998", kErrosLerRetorno,
                       [&](TkbRegraBanco &r) { return r.LerRetorno(nullptr, linhas); });
    }, "O processamento de arquivo retorno do banco 998 não está disponível");
    esperaErro([&] {
        DespacharBanco("997", kErrosGerarRemessa,
                       [&](TkbRegraBanco &r) { return r.GerarRemessa(nullptr, linhas); });
    }, "Processamento de arquivos remessa / retorno para o banco 997 não está disponível");

    QString ag = "a", nn = "n", cart = "c", esp = "e", uso = "u";
    EXPECT_FALSE(FormatarTextosBoleto(t, ag, nn, cart, esp, uso));
    EXPECT_EQ(QString(ag + nn + cart + esp + uso), "anceu");
    EXPECT_EQ(g_vivos, 0);   // every rule object released
}

TEST(Registro, ErrosDaRegraPassamEAsRegrasSaoLiberadas) {
    RegistrarClasseBanco("TkbBanco996", [] { return std::unique_ptr<TkbRegraBanco>(new TkbBancoCampoCurto); });
    TkbTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("996");
    titulo001(t, QString(25, u'5'));
    // Set after titulo001, which has just put 001 in this field; otherwise the rules of bank 001
    // would be tested.
    t.Cedente.ContaBancaria.Banco.setCodigo("996");
    // The rule's own text must come through, not be replaced by the message for an operation that
    // is not available.
    esperaErro([&] { t.DigitoNossoNumero(); }, "falha da regra");
    // A free field of the wrong length never becomes a barcode.
    EXPECT_THROW(t.CodigoBarra(), kavra::Exception);
    EXPECT_EQ(g_vivos, 0);
}

TEST(Registro, Banco229UsaAsRegrasDo237) {
    TkbTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo("229");
    t.Carteira = "09";
    t.NossoNumero = "2";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "67890";
    t.DataVencimento = DateTime::encode(2024, 5, 10);
    t.ValorDocumento = 1;
    // The P agrees with modulo 11 with weights 2 to 7 over 09 and 00000000002: 2*2 + 9*7 = 67,
    // remainder 1, and 11 - 1 = 10 is written as a letter.
    EXPECT_EQ(t.DigitoNossoNumero(), "P");
    // The barcode carries 237, not the 229 stored in the title.
    EXPECT_TRUE(t.CodigoBarra().Codigo.startsWith("2379"));
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), "BRADESCO S.A.");
    QString ag, nn, cart, esp, uso;
    EXPECT_TRUE(FormatarTextosBoleto(t, ag, nn, cart, esp, uso));
    EXPECT_EQ(nn, "09/00000000002-P");
}

// A class that gives its free field only as text makes the same barcode; a
// letter in that text is the conversion error of the check digit.
TEST(Registro, CampoLivreSoComoTexto) {
    struct TkbBancoTexto : TkbRegraBanco {
        QString GetCampoLivreCodigoBarra(const TkbTitulo &t) override {
            // The number of the title selects the case. The text with the letter also has 25
            // characters, so it passes the length check and fails in the check digit, as the last
            // line of the test expects.
            return t.NossoNumero.isEmpty() ? QStringLiteral("123456789012345678901234A")
                                           : QString(25, u'5');
        }
    };
    RegistrarClasseBanco("TkbBanco995", [] { return std::unique_ptr<TkbRegraBanco>(new TkbBancoTexto); });
    TkbTitulo t, referencia;
    titulo001(t, QString(25, u'5'));
    titulo001(referencia, QString(25, u'5'));
    t.Cedente.ContaBancaria.Banco.setCodigo("995");
    referencia.Cedente.ContaBancaria.Banco.setCodigo("001");
    const QString codigo = t.CodigoBarra().Codigo;
    EXPECT_TRUE(codigo.startsWith("9959"));
    // Compared from position 5 on: the bank code differs between the two titles, and with it the
    // general digit at position 4 may differ too.
    EXPECT_EQ(codigo.mid(5), referencia.CodigoBarra().Codigo.mid(5));
    t.NossoNumero.clear();
    EXPECT_THROW(t.CodigoBarra(), kavra::ConvertError);
}

TEST(Registro, CodigoCurtoAchaOBanco) {
    TkbBanco b;
    // The code is stored as 001, which is what makes the class name match; an unpadded 1 would
    // find no class.
    b.setCodigo("1");
    EXPECT_EQ(b.Nome(), "Banco do Brasil SA");
}
