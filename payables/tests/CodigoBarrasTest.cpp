/*
 * Exercises the payment codes of a payable: verifying a boleto's barcode or digitable line,
 * cutting it into the columns configured for its barcode type, and taking a bill apart into value,
 * due date and blocks. The fixture keeps one payment row in insert state in q; the split reads the
 * barcode type from that row and writes the pieces into it, and the tests post nothing. Refused
 * codes show a message and throw. The literal codes depend on each other through their check
 * digits, so changing one means recalculating the others.
 */
#include "PayablesFixture.h"

#include "payables/CodigoBarras.h"
#include "payables/ModalidadeSql.h"
#include "platform/core/DueDateFactor.h"
#include "platform/db/Field.h"

#include <QDate>

namespace db = kavra::db;
using CodigoBarras::Leiaute;

namespace {

// A Bradesco boleto of R$ 123,45 due 2026-01-15, as barcode and as line.
const QString kBarra = QStringLiteral("23799132700000123451234567890123456789012345");
// The same data as kBarra in 47 digits: three fields closed by their own check digits at 10, 21
// and 32, then the general digit at 33, the factor at 34-37 and the value at 38-47.
const QString kLinha = QStringLiteral("23791234546789012345767890123457913270000012345");
const QString kLinhaImpressa = QStringLiteral("23791.23454 67890.123457 67890.123457 9 13270000012345");
// An electricity bill (third digit 8: modulus 11) of R$ 150,75 due 2026-01-20.
const QString kConta = QStringLiteral("82840000001507500012026012000000000000000001");
// kConta cut into four runs of 11 digits, each followed by its check digit: 82840000001 gives
// 828400000017.
const std::array<QString, 4> kBlocosConta{QStringLiteral("828400000017"), QStringLiteral("507500012023"),
                                          QStringLiteral("601200000000"), QStringLiteral("000000000019")};
// A bill of segment 6 (modulus 10), its date at 24-31: 2026-02-10.
const QString kContaSegmento6 = QStringLiteral("86610000002000000012345202602100000000000001");

kavra::DateTime data(int a, int m, int d) { return kavra::DateTime::fromDate(QDate(a, m, d)); }

// Gives the tests a payment row for title 5001 that is still being inserted. They change its
// columns through f() and read them as text through s().
class CodigoBarrasTest : public BancosTest {
protected:
    void SetUp() override {
        BancosTest::SetUp();
        // Bank 237 has a default type (10) and another (11); bank 1 has type 20 and no default. In
        // CONFIG_BOLETO the two numbers after the label are the first position, counted from 1,
        // and the length; the last is the layout, 0 for barcode and 1 for line. Type 11 has
        // barcode positions only and type 20 has none, which the refusal cases need.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (1001, 'Frigorífico Boa Vista');
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR_TITULO) VALUES (5001, 1, 1001, 123.45);
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (10, 237, 'Bradesco padrão', 1);
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (11, 237, 'Bradesco antigo', 0);
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (20, 1, 'BB', 0);
-- Barcode layout of type 10: currency, value in cents, wallet, nosso número in two pieces, and the paying bank
-- (which the split must leave alone).
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (1, 10, 237, 1, 'MOEDA', 'Moeda', 4, 1, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (2, 10, 237, 2, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (3, 10, 237, 3, 'CARTEIRA', 'Carteira', 24, 2, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (4, 10, 237, 4, 'NOSSO_NUMERO', 'Nosso número', 26, 5, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (5, 10, 237, 5, 'NOSSO_NUMERO', 'Nosso número', 31, 6, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (6, 10, 237, 6, 'CODIGO_BANCO', 'Banco', 1, 3, 0);
-- The same fields in the digitable line's positions.
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (7, 10, 237, 1, 'MOEDA', 'Moeda', 4, 1, 1);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (8, 10, 237, 2, 'VALOR_DOCUMENTO', 'Valor', 38, 10, 1);
-- Type 11 reads the free field into a numeric column: letters there cannot convert.
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (9, 11, 237, 1, 'MOEDA', 'Moeda', 4, 1, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (10, 11, 237, 2, 'VALOR_DOCUMENTO', 'Valor', 20, 10, 0);
)"));
        // The statements and the parameter have to be in place before open(), and the columns can
        // be filled only once insert() has made the row.
        ModalidadeSql::ConfiguraModalidades(q, upd);
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(5001);
        q.open();
        q.insert();
        ModalidadeSql::NovaModalidade(q, 5001, 123.45, QString());
        f("CODIGO_BANCO").setValue(237);
        f("MODALIDADE_PAGAMENTO").setValue(QStringLiteral("31"));
        f("CODIGO_BANCO_FORNECEDOR").setValue(237);
        f("ID_TIPO_CODBAR").setValue(10);
    }
    db::Field &f(const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }
    QString s(const char *nome) { return f(nome).asString(); }
    db::Query q;
    db::UpdateSql upd;
};

} // namespace

TEST(FatorVencimento, DataDoFatorNoCicloMaisProximo) {
    const kavra::DateTime hoje = data(2026, 1, 1);
    // The four-digit factor repeats, so the reference date picks the cycle. Factor 1000 is
    // 2000-07-03 in the first cycle and 2025-02-22 in the second; 1327 seen from 2026 is 327 days
    // after the latter, 2026-01-15.
    EXPECT_EQ(kavra::dueDateOfFactor(1327, hoje).days(), data(2026, 1, 15).days());
    EXPECT_EQ(kavra::dueDateOfFactor(1000, data(2001, 1, 1)).days(), data(2000, 7, 3).days()) << "the first cycle";
    EXPECT_EQ(kavra::dueDateOfFactor(0, hoje).days(), 0);
    // There and back around the turn of the cycle: a date near the end of the first, the first day
    // of the second, and one well inside it.
    for (const kavra::DateTime d : {data(2024, 12, 31), data(2025, 2, 22), data(2030, 6, 1)})
        EXPECT_EQ(kavra::dueDateOfFactor(kavra::dueDateFactor(d), d).days(), d.days());
}

// Whole codes only: length, digits and every check digit, in both layouts.
TEST_F(CodigoBarrasTest, CodigoVerificadoInteiro) {
    EXPECT_EQ(CodigoBarras::VerificaCodigoBoleto(kBarra, Leiaute::CodigoBarra), kBarra);
    EXPECT_EQ(CodigoBarras::VerificaCodigoBoleto(kLinhaImpressa, Leiaute::LinhaDigitavel), kLinha) << "dots and blanks of the print";
    EXPECT_EQ(CodigoBarras::LinhaDigitavelParaCodBarra(kLinha), kBarra);
    // The edits count from 0: index 4 is the barcode's general digit (position 5), index 9 the
    // check digit of the line's first field and index 32 the line's general digit. A letter inside
    // the barcode gets the check digit message, not one of its own.
    const struct {
        QString codigo;
        Leiaute tipo;
        QString mensagem;
    } recusas[] = {
        {kBarra.left(40), Leiaute::CodigoBarra, u"Atenção! Quantidade de dígitos do Código de Barra Incorreta!"_qs},
        {kBarra + u'1', Leiaute::CodigoBarra, u"Atenção! Quantidade de dígitos do Código de Barra Incorreta!"_qs},
        {QString(kBarra).replace(4, 1, u'2'), Leiaute::CodigoBarra,
         u"Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"_qs},
        {QString(kBarra).replace(30, 1, u'x'), Leiaute::CodigoBarra,
         u"Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"_qs},
        {kLinha.left(46), Leiaute::LinhaDigitavel, u"Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"_qs},
        {QString(kLinha).replace(9, 1, u'0'), Leiaute::LinhaDigitavel,
         u"Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"_qs},
        // Field digits right, general digit wrong: only the whole check sees it.
        {QString(kLinha).replace(32, 1, u'8'), Leiaute::LinhaDigitavel,
         u"Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"_qs},
    };
    for (const auto &r : recusas) {
        EXPECT_THROW(CodigoBarras::VerificaCodigoBoleto(r.codigo, r.tipo), kavra::Abort) << r.codigo.toStdString();
        EXPECT_EQ(shown(), QStringList{r.mensagem}) << r.codigo.toStdString();
    }
}

// The split by the configuration of the row's barcode type.
TEST_F(CodigoBarrasTest, DivisaoPelaConfiguracao) {
    CodigoBarras::SetarCodBarraBoleto(q, kBarra, Leiaute::CodigoBarra, data(2026, 1, 1));
    // Traced through type 10: position 4 gives 9, 10-19 give 0000012345 in cents, 24-25 give 56,
    // and 26-30 and 31-36 give 78901 and 234567.
    EXPECT_EQ(s("MOEDA"), u"9");
    EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO").asFloat(), 123.45) << "value read in cents";
    EXPECT_EQ(s("CARTEIRA"), u"56");
    EXPECT_EQ(s("NOSSO_NUMERO"), u"78901234567") << "two pieces joined in order";
    EXPECT_EQ(f("CODIGO_BANCO").asInteger(), 237) << "the paying bank is never cut from a code";
    EXPECT_EQ(f("DATA_VENCIMENTO_BOLETO").asDateTime().days(), data(2026, 1, 15).days()) << "from the factor";

    // The line's own positions give the same value.
    f("VALOR_DOCUMENTO").clear();
    // The amount was cleared first, so it has to come from this call, out of positions 38-47 of
    // the line.
    CodigoBarras::SetarCodBarraBoleto(q, kLinha, Leiaute::LinhaDigitavel, data(2026, 1, 1));
    EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO").asFloat(), 123.45);
}

TEST_F(CodigoBarrasTest, DivisaoQueFalhaNaoEscreveNada) {
    // A marker value, so that a write by a failed split would show.
    f("CARTEIRA").setValue(QStringLiteral("09"));
    // Shorter than the configured positions: told, row untouched.
    EXPECT_THROW(CodigoBarras::SetarCodBarraBoleto(q, kBarra.left(30), Leiaute::CodigoBarra, {}), kavra::Abort);
    // The last configured piece starts at 31 and has 6 digits, hence 36. value(0) gives an empty
    // string if no message came, so the check fails without an index error.
    EXPECT_EQ(shown().value(0), u"Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                                u"Existem campos parametrizados que vão até a posição 36 e o código de barras informado possui apenas "
                                u"30 posições."_qs);
    EXPECT_EQ(s("CARTEIRA"), u"09");
    // A piece that cannot convert fails before the first column is written.
    f("ID_TIPO_CODBAR").setValue(11);
    // The A lands at position 21, inside type 11's amount at 20-29. The currency at position 4 is
    // configured ahead of it and would convert, so a null MOEDA shows that the pieces are
    // converted before the first write.
    EXPECT_THROW(CodigoBarras::SetarCodBarraBoleto(q, QString(kBarra).replace(20, 1, u'A'), Leiaute::CodigoBarra, {}),
                 kavra::Exception);
    EXPECT_TRUE(f("MOEDA").isNull());
    // A valid code with nowhere to go is refused, naming what the register lacks.
    const struct {
        QVariant tipo;
        QString codigo;
        Leiaute leiaute;
        QString mensagem;
    } semPosicoes[] = {
        {11, kLinha, Leiaute::LinhaDigitavel,
         u"Atenção! O tipo de código de barras 11 - Bradesco antigo não tem as posições dos campos para Linha Digitável!\r"
         "Cadastre-as no cadastro de Bancos (Tipos de Códigos de Barra)."_qs},
        {20, kBarra, Leiaute::CodigoBarra,
         u"Atenção! O tipo de código de barras 20 - BB não tem as posições dos campos para Código de Barra!\r"
         "Cadastre-as no cadastro de Bancos (Tipos de Códigos de Barra)."_qs},
        {QVariant(), kBarra, Leiaute::CodigoBarra,
         u"Atenção! O banco do fornecedor não tem tipo de código de barras!\r"
         "Informe o tipo ou cadastre um tipo padrão para o banco no cadastro de Bancos (Tipos de Códigos de Barra)."_qs},
    };
    for (const auto &c : semPosicoes) {
        f("ID_TIPO_CODBAR").setValue(c.tipo);
        EXPECT_THROW(CodigoBarras::SetarCodBarraBoleto(q, c.codigo, c.leiaute, {}), kavra::Abort) << c.tipo.toString().toStdString();
        EXPECT_EQ(shown(), QStringList{c.mensagem});
        EXPECT_TRUE(f("MOEDA").isNull());
        EXPECT_EQ(s("CARTEIRA"), u"09");
    }
    // The last case left the row without a type. Building the grid then gives an empty one instead
    // of a message and an exception.
    EXPECT_TRUE(CodigoBarras::MontaGradeCamposBoleto(q, Leiaute::CodigoBarra).empty());
}

TEST_F(CodigoBarrasTest, GradeEVoltaParaALinha) {
    CodigoBarras::SetarCodBarraBoleto(q, kBarra, Leiaute::CodigoBarra, {});
    CodigoBarras::Grade grade = CodigoBarras::MontaGradeCamposBoleto(q, Leiaute::CodigoBarra);
    // Six barcode rows are configured: the two pieces of NOSSO_NUMERO share one line and
    // CODIGO_BANCO is dropped, so 6 - 1 - 1 = 4. ASSERT, because the lines are indexed below.
    ASSERT_EQ(grade.size(), 4u) << "one line per field, the paying bank left out";
    EXPECT_EQ(grade[1].descricao, u"Valor");
    EXPECT_EQ(grade[1].valor, u"123.45");
    EXPECT_EQ(grade[3].valor, u"78901234567");
    grade[2].valor = QStringLiteral("12");
    grade[3].valor = QStringLiteral("  ");
    CodigoBarras::SetaValorCampoBoleto(q, grade, 2);
    EXPECT_EQ(s("CARTEIRA"), u"12");
    EXPECT_EQ(s("NOSSO_NUMERO"), u"78901234567") << "only the current line";
    CodigoBarras::SetaValorCampoBoleto(q, grade);
    EXPECT_TRUE(f("NOSSO_NUMERO").isNull()) << "an empty value goes back as null, not a blank";
}

TEST_F(CodigoBarrasTest, TipoDoBancoDoFavorecido) {
    // 0 stands for no type: bank 1 does have type 20, but it is not marked as default.
    EXPECT_EQ(CodigoBarras::TipoCodBarPadrao(237), 10);
    EXPECT_EQ(CodigoBarras::TipoCodBarPadrao(1), 0);
    EXPECT_EQ(CodigoBarras::TipoCodBarDoBanco(11, 237), 11) << "a type of the bank stays";
    EXPECT_EQ(CodigoBarras::TipoCodBarDoBanco(20, 237), 10) << "another bank's type gives way to the default";
    EXPECT_EQ(CodigoBarras::TipoCodBarDoBanco(10, 1), 0) << "no default: no type";
    EXPECT_EQ(CodigoBarras::TipoCodBarDoBanco(10, 0), 0) << "no payee bank: no type";
}

TEST_F(CodigoBarrasTest, ContaDecompostaEGravada) {
    // The second argument is the payable's issue date. The value sits at positions 5-15,
    // 00000015075 in cents, and the date at 20-27, 20260120. The local conta hides the fixture's
    // counting function of that name in this test.
    const auto conta = CodigoBarras::DecompoeCodBarraArrecadacao(kConta, data(2026, 1, 2));
    EXPECT_EQ(conta.blocos, kBlocosConta);
    EXPECT_DOUBLE_EQ(conta.Valor, 150.75);
    EXPECT_EQ(conta.DataVencimento.days(), data(2026, 1, 20).days());
    EXPECT_EQ(CodigoBarras::DecompoeCodBarraArrecadacao(kConta, data(2026, 2, 1)).DataVencimento.days(), 0)
        << "a date before the payable's issue is no due date";
    EXPECT_EQ(CodigoBarras::DecompoeCodBarraArrecadacao(kContaSegmento6, {}).DataVencimento.days(), data(2026, 2, 10).days())
        << "segment 6 (modulus 10) has its date four digits later";
    // From position 20 this code has nines where the date would be, and they form no calendar
    // date.
    EXPECT_FALSE(CodigoBarras::CodBarraArrecadacaoTemVencimento(
        QStringLiteral("83870000000999000019999999900000000000000002"), {}));

    CodigoBarras::GravaContaTributo(q, conta, false);
    EXPECT_EQ(s("LINHA_DIGITAVEL_BOLETO"), kBlocosConta[0] + kBlocosConta[1] + kBlocosConta[2] + kBlocosConta[3]);
    EXPECT_EQ(s("LINHA_DIGITAVEL_BLOCO3"), kBlocosConta[2]);
    EXPECT_DOUBLE_EQ(f("VALOR").asFloat(), 150.75);
    EXPECT_TRUE(f("VALOR_DOCUMENTO").isNull());
    // The flag decides whether the value goes to VALOR_DOCUMENTO besides VALOR.
    CodigoBarras::GravaContaTributo(q, conta, true);
    EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO").asFloat(), 150.75);

    // One digit too many, one too few, a wrong general check digit at position 4, and a first
    // digit other than 8.
    for (const QString &ruim : {kConta + u'0', kConta.left(43), QString(kConta).replace(3, 1, u'5'), QString(kConta).replace(0, 1, u'2')}) {
        EXPECT_THROW(CodigoBarras::DecompoeCodBarraArrecadacao(ruim, {}), kavra::Abort) << ruim.toStdString();
        EXPECT_EQ(shown().size(), 1);
    }
}

// The same bill typed as four blocks gives the same barcode.
TEST_F(CodigoBarrasTest, ContaPorBlocos) {
    std::array<QString, 4> blocos{kBlocosConta[0], kBlocosConta[1], QString(), QString()};
    // The index is that of the block just typed. An empty result means accepted so far; the
    // barcode comes once all four are in, made of the first 11 digits of each block.
    EXPECT_EQ(CodigoBarras::VerificaBloco(blocos, 1), QString()) << "two blocks still missing";
    blocos[2] = kBlocosConta[2];
    blocos[3] = kBlocosConta[3];
    EXPECT_EQ(CodigoBarras::VerificaBloco(blocos, 3), kConta);

    // The refusals in turn: 11 digits instead of 12, a second block while the first is empty, and
    // a second block ending in 4 where its check digit is 3.
    const struct {
        std::array<QString, 4> blocos;
        int indice;
        CodigoBarras::BlocoRecusado::Motivo motivo;
    } recusas[] = {
        {std::array<QString, 4>{kBlocosConta[0].left(11), {}, {}, {}}, 0, CodigoBarras::BlocoRecusado::Tamanho},
        {std::array<QString, 4>{QString(), kBlocosConta[1], QString(), QString()}, 1, CodigoBarras::BlocoRecusado::Bloco1Incompleto},
        {std::array<QString, 4>{kBlocosConta[0], QStringLiteral("507500012024"), {}, {}}, 1, CodigoBarras::BlocoRecusado::Digito},
    };
    for (const auto &r : recusas) {
        // Caught by hand, because EXPECT_THROW gives no access to the exception's motivo.
        try {
            CodigoBarras::VerificaBloco(r.blocos, r.indice);
            ADD_FAILURE() << "accepted";
        } catch (const CodigoBarras::BlocoRecusado &e) {
            EXPECT_EQ(e.motivo, r.motivo);
        }
        EXPECT_EQ(shown().size(), 1);
    }
}
