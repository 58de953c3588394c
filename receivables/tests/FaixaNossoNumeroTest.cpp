/*
 * Checks the warning that a range of nosso-número is running out, from the bare rule up to the
 * form the user sees. The table test fills a Faixa by hand and asks only Avalia, so it needs no
 * database. The fixture's tests then read ranges with Le from the banks and accounts inserted in
 * SetUp, and run VerificaFaixaNossoNumero from those rows to its answer. Counters and ends are
 * held as text all the way, since they go up to 20 digits.
 */
#include "ReceivablesFixture.h"

#include "frame/tests/FormsFixture.h"
#include "receivables/FaixaNossoNumero.h"
#include "receivables/U_MensagemNossoNumero.h"

#include <QLabel>

using namespace kavra;

namespace {

// Builds the expected text, its lines parted by carriage returns alone. The caller passes as atual
// the number that comes next, not the stored counter: a counter of 99 is written as "100".
QString mensagem(const QString &linha1, const char *atual, const char *limite) {
    return linha1 + u"\rNosso-Número: \r Atual  -> "_qs + QString::fromLatin1(atual) + u"\r Limite -> "_qs + QString::fromLatin1(limite)
        + u"\r\rEntre em contato com o Banco Itaú, para obter uma nova faixa."_qs;
}

// Used up, nearly used up or fine, by counter, end, warning flag and margin;
// the last number of the range is still valid.
TEST(FaixaNossoNumeroAvalia, RangeTable) {
    // This opening serves both the last valid number and a range already past its end, so the text
    // does not tell them apart; only esgotada does.
    const QString acabou = u"A faixa de nosso-número acabou!"_qs;
    const QString acabando = u"A faixa de nosso-número atual está acabando!!"_qs;
    struct Caso {
        const char *nome;
        const char *tipo;
        const char *numero;
        const char *fim;   // nullptr: no range
        // The near-the-end warning needs the flag and a margin that covers what is left. With
        // counter 90 and end 100, 10 are left: margin 10 warns, margin 0 does not, and without the
        // flag margin 10 does not either.
        bool avisa;
        const char *resta;
        // aviso says whether Avalia returns anything, esgotada whether no valid number is left.
        // Counter 99 with end 100 gives a warning that is not exhausted, because 100 can still be
        // used; counter 100 gives both.
        bool aviso, esgotada;
        QString mensagem;
    } casos[] = {
        {"no range", "B", "500", nullptr, true, "10", false, false, {}},
        {"last number next", "B", "99", "100", false, "0", true, false, mensagem(acabou, "100", "100")},
        {"past the range", "B", "100", "100", false, "0", true, true, mensagem(acabou, "101", "100")},
        {"near the end", "B", "90", "100", true, "10", true, false, mensagem(acabando, "91", "100")},
        {"near the end, no flag", "B", "90", "100", false, "10", false, false, {}},
        {"no margin", "B", "90", "100", true, "0", false, false, {}},
        {"account counter", "C", "100", "100", false, "0", true, true,
         mensagem(u"A faixa de nosso-número da conta corrente 2000-5(Cobrança) acabou!"_qs, "101", "100")},
        {"account counter, near", "C", "95", "100", true, "5", true, false,
         mensagem(u"A faixa de nosso-número atual da conta corrente 2000-5(Cobrança) está acabando!!"_qs, "96", "100")},
        // Every width a layout allows, 10 to 20 digits, held exactly: a double
        // loses the last digit from 17 on and a 64-bit integer overflows at 20.
        {"10 digits, used up", "B", "9999999999", "9999999999", false, "0", true, true,
         mensagem(acabou, "10000000000", "9999999999")},
        {"15 digits, last", "B", "123456789012344", "123456789012345", false, "0", true, false,
         mensagem(acabou, "123456789012345", "123456789012345")},
        {"16 digits, last", "B", "1234567890123455", "1234567890123456", false, "0", true, false,
         mensagem(acabou, "1234567890123456", "1234567890123456")},
        {"17 digits, used up", "C", "14000000000000999", "14000000000000999", false, "0", true, true,
         mensagem(u"A faixa de nosso-número da conta corrente 2000-5(Cobrança) acabou!"_qs, "14000000000001000", "14000000000000999")},
        {"17 digits, one short of a double's step", "B", "90071992547409920", "90071992547409922", false, "0", false, false, {}},
        {"18 digits, near", "B", "123456789012345670", "123456789012345678", true, "10", true, false,
         mensagem(acabando, "123456789012345671", "123456789012345678")},
        {"19 digits, past", "B", "9223372036854775807", "9223372036854775807", false, "0", true, true,
         mensagem(acabou, "9223372036854775808", "9223372036854775807")},
        {"20 digits, fine", "B", "12345678901234567880", "12345678901234567890", true, "5", false, false, {}},
        {"20 digits, last", "B", "99999999999999999998", "99999999999999999999", false, "0", true, false,
         mensagem(acabou, "99999999999999999999", "99999999999999999999")},
        {"20 digits, used up", "B", "99999999999999999999", "99999999999999999999", false, "0", true, true,
         mensagem(acabou, "100000000000000000000", "99999999999999999999")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FaixaNossoNumero::Faixa f;
        f.tipoNumeracao = QString::fromLatin1(c.tipo);
        // The counter goes in as text so that no digit is rounded. For 90071992547409920 the next
        // number ends in 921 and the limit in 922, so one is still to spare; as doubles both would
        // become the same value and the range would look finished.
        f.numeroBoleto = QString::fromLatin1(c.numero);
        // A null end leaves fim unset, which is how a Faixa says it has no range; an empty string
        // would be a different input.
        if (c.fim) f.fim = QString::fromLatin1(c.fim);
        f.avisaFim = c.avisa;
        f.restaAviso = QString::fromLatin1(c.resta);
        f.nomeBanco = u"Itaú"_qs;
        f.nomeConta = u"2000-5(Cobrança)"_qs;
        const auto a = FaixaNossoNumero::Avalia(f);
        // The assertion ends the whole test on a mismatch, so past this point a holds a value
        // exactly when the case expects one, and the cases without a warning can skip the text.
        ASSERT_EQ(a.has_value(), c.aviso);
        if (!a) continue;
        EXPECT_EQ(a->esgotada, c.esgotada);
        EXPECT_EQ(a->mensagem, c.mensagem);
    }
}

// Adds three banks to the common fixture, one for each way of numbering, with one account each.
class FaixaNossoNumeroTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        // Each bank's counter differs from what a wrong choice would read: 341 numbers by account,
        // so its own 7 must lose to the account's 100; bank 1 has no type; bank 33 has an unknown
        // one, so its 500 must not appear. Account 20 has its counter at its end, 100, and is
        // therefore used up.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (341, 'Itaú', 'C', 7);
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (1, 'Banco do Brasil', NULL, 99);
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (33, 'Santander', 'X', 500);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NOME, NUMERO_CONTA, DIGITO_CONTA, NUMERO_BOLETO, NOSSO_NUMERO_FIM) VALUES (20, 341, 'Cobrança', '2000', '5', 100, 100);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NOME, NUMERO_CONTA, DIGITO_CONTA, NOSSO_NUMERO_FIM) VALUES (10, 1, 'Movimento', '1000', '1', 100);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NOME, NUMERO_CONTA, DIGITO_CONTA, NOSSO_NUMERO_FIM) VALUES (30, 33, 'Outra', '3000', '3', 1);
)"));
    }
};

// The counter is the bank's or the account's by the numbering type (another
// type counts from 0); an account of another bank has no range to check.
TEST_F(FaixaNossoNumeroTest, ReadsTheCounterOfTheNumberingType) {
    const auto conta = FaixaNossoNumero::Le(341, 20);
    ASSERT_TRUE(conta);
    EXPECT_EQ(conta->numeroBoleto, u"100");
    EXPECT_EQ(conta->nomeConta, u"2000-5(Cobrança)");
    // A null numbering type is read as "B", so the counter is the bank's 99.
    const auto banco = FaixaNossoNumero::Le(1, 10);
    ASSERT_TRUE(banco);
    EXPECT_EQ(banco->tipoNumeracao, u"B");
    EXPECT_EQ(banco->numeroBoleto, u"99");
    const auto outro = FaixaNossoNumero::Le(33, 30);
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->numeroBoleto, u"0");
    // Account 20 belongs to bank 341. Asked for under bank 1 it yields no Faixa, and the full
    // check then answers false.
    EXPECT_FALSE(FaixaNossoNumero::Le(1, 20));
    EXPECT_FALSE(FaixaNossoNumero::VerificaFaixaNossoNumero({}, 1, 20));
}

// The exhausted account shows the warning form and answers true; a broken
// read is shown and answers false.
TEST_F(FaixaNossoNumeroTest, WarnsThroughTheFormAndShowsDatabaseErrors) {
    ModalDriver driver;
    QString texto;
    // The step is queued before the call because the form is modal and the call returns only once
    // it is closed. The text is copied out before the click that closes it.
    driver.then([&](ui::Form *form) {
        auto *aviso = qobject_cast<TF_MensagemNossoNumero *>(form);
        ASSERT_NE(aviso, nullptr);
        texto = aviso->lblMensagem->text();
        aviso->B_Sair->click();
    });
    EXPECT_TRUE(FaixaNossoNumero::VerificaFaixaNossoNumero({}, 341, 20));
    // Nothing pending proves the form really appeared; otherwise the step would still be waiting.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(texto.startsWith(u"A faixa de nosso-número da conta corrente 2000-5(Cobrança) acabou!\r"));

    // Renaming a column the check reads makes its query fail while the rows stay as they were, so
    // the same call that answered true now has to take the error path.
    exec(QStringLiteral("ALTER TABLE KAVRA_FIN.CONTA_CORRENTE RENAME COLUMN QUANTIDADE_RESTA_MSG TO RESTA_MSG;"));
    EXPECT_FALSE(FaixaNossoNumero::VerificaFaixaNossoNumero({}, 341, 20));
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
