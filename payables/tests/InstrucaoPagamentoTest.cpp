/*
 * Tests the rules a payment instruction must pass before it is posted, and the arithmetic behind
 * them. The two plain tests call the rounding and portfolio functions directly. The others work on
 * a real dataset opened for title 7401: nova() starts a row, the test sets the fields that matter,
 * and verifica() runs the check and turns its outcome into text. The check may also rewrite the
 * row, so some tests read the fields back. A row left in insert or edit state has to be cancelled
 * or posted before the next one begins.
 */
#include "TituloPagarAbasFixture.h"

#include "payables/InstrucaoPagamentoRegras.h"
#include "frame/Rotinas.h"
#include "payables/ModalidadeSql.h"

#include <functional>

namespace R = InstrucaoPagamentoRegras;

namespace {

class InstrucaoPagamentoTest : public TituloPagarAbasTest {
protected:
    void SetUp() override {
        TituloPagarAbasTest::SetUp();
        // Comes before the parameter is set: q is built empty, and this call gives it the
        // statement in which SEQUENCIAL_TITULO_PAGAR is then looked up by name.
        ModalidadeSql::ConfiguraModalidades(q, upd);
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(7401);
        q.open();
    }
    // A new instruction of the paying bank for the whole title.
    void nova(int banco, const QString &modalidade) {
        q.insert();
        // The fields below are set after this call so that they have the last word over what it
        // fills in. The payee bank starts at 341, which is why the 409 case needs no further
        // fields to be "another bank", while the 399 cases name their own payee bank.
        ModalidadeSql::NovaModalidade(q, 7401, 1000, QString());
        f("CODIGO_BANCO").setValue(banco);
        f("MODALIDADE_PAGAMENTO").setValue(modalidade);
        f("CODIGO_BANCO_FORNECEDOR").setValue(341);
    }
    kavra::db::Field &f(const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }
    // The post check's message; empty when it passed.
    QString verifica(const R::Titulo &t = {1000, 1000, 1000, 1000}, const R::Editor &e = {}) {
        // Four outcomes stay distinguishable: the last message when the check aborts, "<abort>"
        // when it aborts without a message, "<mensagem> ..." when it shows one but lets the post
        // go on, and empty when it passes in silence. An exception other than Abort is not caught
        // and fails the test. An empty result is expected right after refusals, so shown() must
        // not hand over messages of an earlier check again.
        try {
            R::AntesDeGravar(q, t, e);
        } catch (const kavra::Abort &) {
            const QStringList s = shown();
            return s.isEmpty() ? u"<abort>"_qs : s.last();
        }
        const QStringList s = shown();
        return s.isEmpty() ? QString() : u"<mensagem> "_qs + s.last();
    }
    kavra::db::Query q;
    kavra::db::UpdateSql upd;
};

// A half goes to the even cent: 100.005 is 10000.5 cents and falls to 10000, while 100.015 is
// 10001.5 cents and rises to 10002. The other two values lie off the half and round to the nearest
// cent.
TEST(ArredondaValor, CentsHalfToEven) {
    EXPECT_DOUBLE_EQ(R::ArredondaValor(2, 100.004), 100.00);
    EXPECT_DOUBLE_EQ(R::ArredondaValor(2, 100.005), 100.00);
    EXPECT_DOUBLE_EQ(R::ArredondaValor(2, 100.015), 100.02);
    EXPECT_DOUBLE_EQ(R::ArredondaValor(2, 100.006), 100.01);
}

TEST(CalculaCarteira, BalanceAndPortfolioValue) {
    // no instruction: the whole net value less free settlements, never below 0
    auto c = R::CalculaCarteira(1000, 200, {}, false, false);
    // 1000 less 200 of free settlements leaves 800; in the second call below 100 less 300 would be
    // -200, and the portfolio value stops at 0.
    EXPECT_DOUBLE_EQ(c.saldo, 800);
    EXPECT_TRUE(c.adiciona);
    EXPECT_DOUBLE_EQ(*c.valorCarteira, 800);
    EXPECT_DOUBLE_EQ(*R::CalculaCarteira(100, 300, {}, false, false).valorCarteira, 0);
    // covered exactly: nothing to add; a rejected instruction is uncovered again
    R::Totais cobertas{1, 1000, 0, 0, 0};
    EXPECT_FALSE(R::CalculaCarteira(1000, 0, cobertas, true, false).adiciona);
    R::Totais rejeitada{1, 1000, 400, 0, 0};
    // Of the 1000 instructed 400 was rejected, so 600 still covers the title and 1000 - 600 = 400
    // has to be instructed again.
    c = R::CalculaCarteira(1000, 0, rejeitada, true, false);
    EXPECT_TRUE(c.adiciona);
    EXPECT_DOUBLE_EQ(*c.valorCarteira, 400);
    // a settled title keeps its value
    EXPECT_FALSE(R::CalculaCarteira(1000, 0, {}, false, true).valorCarteira.has_value());
}

struct Caso {
    const char *nome;
    int banco;
    const char *modalidade;
    // Runs after nova(), so its values replace the ones set there; a null QVariant empties a
    // field.
    std::function<void(kavra::db::Query &)> preenche;
    const char *esperado;   // the last message; "" when the post passes silently
};

TEST_F(InstrucaoPagamentoTest, BankAndModalityChecks) {
    // Switches on the checking of payee documents. The two cases expecting an invalid CNPJ or CPF
    // need it, and the "skips the payee" cases prove something only because it is on.
    exec(u"INSERT INTO KAVRA.CONFIG_KAVRA (VALIDAR_CNPJ_CPF) VALUES (1)"_qs);
    // The list is captured by value because the returned function runs later, in the loop, when
    // the argument of set() no longer exists.
    auto set = [](std::vector<std::pair<const char *, QVariant>> v) {
        return [v](kavra::db::Query &q) {
            for (const auto &[c, x] : v) q.fieldByName(QString::fromLatin1(c)).setValue(x);
        };
    };
    // The two documents refused as invalid are wrong in the last digit only: the CNPJ ends in 43
    // where its check digits come to 42, the CPF in 12 where they come to 11. The boleto cases use
    // 999.99 against the default title of 1000, one cent apart.
    const Caso casos[] = {
        {"237 PIX key type without key", 237, "45", set({{"TIPO_CHAVE", "01"}}),
         "O tipo de chave está marcado, necessário informar a chave pix."},
        {"237 PIX e-mail without @", 237, "45", set({{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "financeiro.serra"}}),
         "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar."},
        {"237 PIX CPF/CNPJ of 10 characters", 237, "45", set({{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "1234567890"}}),
         "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar."},
        {"237 PIX without account type", 237, "45",
         set({{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "123.456.789-09"}, {"FINALIDADE_DOC", "1"}, {"TIPO_CONTA", QVariant()}}),
         "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\nFavor Verificar!"},
        {"341 PIX QR code without service type", 341, "47", set({{"PIX_QRCODE", "000201..."}}),
         "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!"},
        {"237 invalid payee CNPJ", 237, "01",
         set({{"RAZAO_SOCIAL_FAVORECIDO", "Serra Azul"}, {"TIPO_PESSOA_FAVORECIDO", "J"}, {"CNPJ_FAVORECIDO", "12.873.495/0001-43"}}),
         "CNPJ do Favorecido inválido !"},
        {"1 bill payment skips the payee", 1, "11",
         set({{"RAZAO_SOCIAL_FAVORECIDO", "Serra Azul"}, {"CNPJ_FAVORECIDO", "111"}}), ""},
        {"399 purpose 22 skips the payee", 399, "03",
         set({{"FINALIDADE_DOC", "22"}, {"RAZAO_SOCIAL_FAVORECIDO", "Serra Azul"}, {"CNPJ_FAVORECIDO", "111"}}), ""},
        {"341 invalid payee CPF", 341, "01", set({{"RAZAO_SOCIAL_FAVORECIDO", "João"}, {"CNPJ_FAVORECIDO", "111.111.111-12"}}),
         "CPF do Favorecido inválido !"},
        {"boleto value differs from the title", 104, "30", set({{"VALOR_DOCUMENTO", 999.99}}),
         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"},
        {"boleto value of payee bank 33 is not compared", 104, "30",
         set({{"VALOR_DOCUMENTO", 999.99}, {"CODIGO_BANCO_FORNECEDOR", 33}}), ""},
        {"payee bank 237 kind 31 with a hyphen", 104, "31",
         set({{"CODIGO_BANCO_FORNECEDOR", 237}, {"CONTA_CORRENTE", "1234-5"}}),
         "Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. Verifique o cadastro de Entidades!"},
        {"399 same-bank kind to another bank", 399, "01", set({{"CODIGO_BANCO_FORNECEDOR", 237}}),
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"},
        {"399 other-bank kind within the bank", 399, "03", set({{"CODIGO_BANCO_FORNECEDOR", 399}}),
         "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"},
        {"409 kind 02 to another bank", 409, "02", set({}),
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."},
        {"756 bill without barcode", 756, "11", set({}),
         "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."},
        {"no paying bank", 0, "01", set({{"CODIGO_BANCO", QVariant()}}), "É necessário informar o Banco! "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        nova(c.banco, QString::fromUtf8(c.modalidade));
        c.preenche(q);
        EXPECT_EQ(verifica(), QString::fromUtf8(c.esperado));
        // The row is dropped, never posted, so no case adds to the instructed total of title 7401
        // that later cases are measured against.
        q.cancel();
    }
}

TEST_F(InstrucaoPagamentoTest, ChecksThatChangeTheRow) {
    // a CPF/CNPJ key of 14 characters with punctuation passes; the account type is widened
    nova(237, u"45"_qs);
    f("TIPO_CHAVE").setValue(u"03"_qs);
    f("CHAVE_PIX").setValue(u"123.456.789-09"_qs);
    f("FINALIDADE_DOC").setValue(u"1"_qs);
    f("TIPO_CONTA").setValue(u"2"_qs);
    EXPECT_EQ(verifica(), QString());
    // The check itself wrote the leading zero into the row: "2" became "02".
    EXPECT_EQ(f("TIPO_CONTA").asString(), u"02");
    q.cancel();
    // payee bank 237 kind 31: both check digits recomputed over what was typed
    nova(104, u"31"_qs);
    f("CODIGO_BANCO_FORNECEDOR").setValue(237);
    f("CODIGO_AGENCIA_FORNECEDOR").setValue(u"1234"_qs);
    f("CONTA_CORRENTE").setValue(u"56789"_qs);
    // A typed digit that is replaced: the expected value below comes from the account 56789 alone.
    f("DIGITO_CONTA_CORRENTE").setValue(u"X"_qs);
    EXPECT_EQ(verifica(), QString());
    EXPECT_EQ(f("DIGITO_AGENCIA_FORNECEDOR").asString(), DigitoModulo11Sete(u"1234"_qs));
    EXPECT_EQ(f("DIGITO_CONTA_CORRENTE").asString(), DigitoModulo11Sete(u"56789"_qs));
    q.cancel();
    // ... and none made up where no agency or account was given
    nova(104, u"31"_qs);
    f("CODIGO_BANCO_FORNECEDOR").setValue(237);
    EXPECT_EQ(verifica(), QString());
    EXPECT_TRUE(f("DIGITO_AGENCIA_FORNECEDOR").isNull());
    EXPECT_TRUE(f("DIGITO_CONTA_CORRENTE").isNull());
    q.cancel();
    // paying bank 33 clears the barcode of a transfer, keeps it for a bill
    nova(33, u"01"_qs);
    f("CODIGO_BARRA_BOLETO").setValue(u"03399000000000000000000000000000000000000000"_qs);
    EXPECT_EQ(verifica(), QString());
    EXPECT_TRUE(f("CODIGO_BARRA_BOLETO").isNull());
    q.cancel();
    // without the configuration switch no payee document is checked
    nova(341, u"01"_qs);
    f("RAZAO_SOCIAL_FAVORECIDO").setValue(u"João"_qs);
    // The same "111" in a test with the switch on would be judged as a document; here no
    // CONFIG_KAVRA row is inserted.
    f("CNPJ_FAVORECIDO").setValue(u"111"_qs);
    EXPECT_EQ(verifica(), QString());
    q.cancel();
}

TEST_F(InstrucaoPagamentoTest, ValueAgainstTheTitleInCents) {
    bool focado = false;
    R::Editor editor;
    editor.focaValor = [&] { focado = true; };
    nova(104, u"01"_qs);
    f("VALOR").setValue(100.0);
    q.post();
    // The instruction has to reach the table, not only the dataset: the INSERT ... SELECT below
    // takes its key from there, and TotaisDoTitulo counts it.
    q.applyUpdates();
    q.commitUpdates();
    // edited from 100.00 to 100.004 against a net value of 100.00: both are 100.00 in cents
    q.edit();
    f("VALOR").setValue(100.004);
    // The stored 100.00 of the row being edited must not be added to its new value, or the sum
    // would be 200 and the check would refuse it.
    EXPECT_EQ(verifica({100, 100, 100, 100}, editor), QString());
    f("VALOR").setValue(100.01);
    EXPECT_EQ(verifica({100, 100, 100, 100}, editor), u"O valor a pagar não pode ser maior que o valor do título!");
    EXPECT_TRUE(focado);
    q.cancel();
    // a second instruction counts the first; a rejected one does not
    nova(104, u"01"_qs);
    f("VALOR").setValue(0.01);
    // 100.00 in the table plus the new 0.01 exceeds the title by one cent. No Editor is passed, so
    // the refusal must also work without a focaValor.
    EXPECT_EQ(verifica({100, 100, 100, 100}), u"O valor a pagar não pode ser maior que o valor do título!");
    // RETORNO 'R' marks the rejection. The SELECT finds just the first instruction, because the
    // one of 0.01 is still unposted; a second row in the table would repeat the fixed item key 1.
    exec(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO) VALUES (1);"
         "INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, ID_TITULO_PAGAR_MODALIDADE, RETORNO)"
         " SELECT 1, 1, ID_TITULO_PAGAR_MODALIDADE, 'R' FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs);
    EXPECT_EQ(verifica({100, 100, 100, 100}), QString());
    const R::Totais t = R::TotaisDoTitulo(7401);
    // The instructed total keeps the rejected 100 and reports it again as rejected, so whoever
    // needs the amount in force subtracts one from the other. The unposted 0.01 is in neither.
    EXPECT_DOUBLE_EQ(t.lancado, 100);
    EXPECT_DOUBLE_EQ(t.rejeitado, 100);
    q.cancel();
}

} // namespace
