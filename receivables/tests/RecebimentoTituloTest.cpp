/*
 * Checks how money received on titles is split, recorded and undone. Reparte divides one open
 * title into gross, net, additions and deductions. The settlement tests go through a work table:
 * rows are put there first, then a cash receipt, a bank movement, a set of cheques or a conversion
 * into new titles reads them, writes its own rows and settles the titles. Cancelling takes those
 * rows out and reopens the titles. The work table belongs to the connection, so it must exist
 * before a row is added and be made again after a reconnection.
 */
#include "receivables/RecebimentoTitulo.h"
#include "receivables/tests/ReceivablesFixture.h"

#include "platform/db/DatabaseError.h"

#include <optional>

using kavra::DateTime;
namespace R = RecebimentoTitulo;

namespace {

// Only the first addition and the first deduction get an account, and the switches set here send
// their amounts to them. The second pair must therefore stay at zero in the results.
R::Parametros todosLigados() {
    R::Parametros p;
    p.contaAcrescimo1 = 3101;
    p.contaDesconto1 = 3201;
    p.acrescimo1Multa = p.acrescimo1Mora = true;
    p.desconto1DescontoAte = p.desconto1Abatimento = true;
    return p;
}

} // namespace

// Fine and interest only when overdue; the percentage discount only up to its
// date (none without a date); the rebate whatever the date.
TEST(RepartePagamento, AcrescimosEDescontosPorSituacao) {
    // A fixed day passed in as today keeps the discount dates on known sides of it: the same day
    // still earns the discount, 9 May no longer does.
    const DateTime hoje = DateTime::fromDate(QDate(2026, 5, 10));
    struct Caso {
        const char *nome;
        double diasAtraso;
        std::optional<DateTime> dataDesconto;
        double abatimento;
        double acrescimo1, desconto1;
    } casos[] = {
        {"em dia, sem desconto", 0, std::nullopt, 0, 0, 0},
        {"em atraso", 3, std::nullopt, 0, 2 + 0.3, 0},
        {"desconto até hoje", 0, hoje, 0, 0, 5},
        {"desconto vencido", 0, DateTime::fromDate(QDate(2026, 5, 9)), 0, 0, 0},
        {"abatimento com desconto vencido", 0, DateTime::fromDate(QDate(2026, 5, 9)), 7, 0, 7},
        {"atraso, desconto e abatimento", 3, DateTime::fromDate(QDate(2026, 6, 1)), 7, 2.3, 12},
    };
    for (const Caso &c : casos) {
        R::TituloAberto t;
        t.valorAberto = 100;
        // The other amounts do not add up to 101.5 (with fine and interest they make 102.3), so a
        // recomputed net would show.
        t.valorAtualizado = 101.5;
        t.diasAtraso = c.diasAtraso;
        t.valorMulta = 2;
        t.valorMora = 0.3;
        t.desconto = 5;
        t.abatimento = c.abatimento;
        t.dataDesconto = c.dataDesconto;
        const R::Valores v = R::Reparte(t, todosLigados(), hoje);
        // In the last case the title is late and gets 2 + 0.3 = 2.3, while discount and rebate
        // give 5 + 7 = 12; being late does not cancel a discount still in date. valorMora is the
        // whole interest: it is not multiplied by the three days.
        EXPECT_DOUBLE_EQ(v.acrescimo1, c.acrescimo1) << c.nome;
        EXPECT_DOUBLE_EQ(v.desconto1, c.desconto1) << c.nome;
        EXPECT_EQ(v.acrescimo2 + v.desconto2, 0) << c.nome;
        EXPECT_EQ(v.bruto, 100) << c.nome;
        EXPECT_EQ(v.liquido, 101.5) << "the net value is the updated one, not recomputed: " << c.nome;
    }
    R::TituloAberto atrasado;
    atrasado.valorAberto = 100;
    atrasado.diasAtraso = 1;
    atrasado.valorMulta = 2;
    // The last argument empties the result, accounts included. The title is a day late with a fine
    // of 2, so without it the gross amount and the addition would not be zero.
    const R::Valores zerado = R::Reparte(atrasado, todosLigados(), hoje, true);
    EXPECT_EQ(zerado.bruto + zerado.liquido + zerado.acrescimo1 + zerado.contaCa1 + zerado.contaCd1, 0);
}

// Only the first letter counts, so DX reads as D. An unknown letter or an empty code gives
// Invalido, not a default type. TituloUnico is false for Conversao, which a test below runs with
// three titles at once.
TEST(RepartePagamento, TipoPelaPrimeiraLetra) {
    EXPECT_EQ(R::TipoPorCodigo(QStringLiteral("B")), R::Tipo::Banco);
    EXPECT_EQ(R::TipoPorCodigo(QStringLiteral("DX")), R::Tipo::Vista);
    EXPECT_EQ(R::TipoPorCodigo(QStringLiteral("X")), R::Tipo::Invalido);
    EXPECT_EQ(R::TipoPorCodigo(QString()), R::Tipo::Invalido);
    EXPECT_TRUE(R::TituloUnico(R::Tipo::Cancelamento));
    EXPECT_FALSE(R::TituloUnico(R::Tipo::Conversao));
}

class BaixaTest : public ReceivablesTest {
protected:
    // Account 3101 has key 71 in company 1, account 3201 has key 72 in company 5, and FILIAL ties
    // company 5 to company 1. Number and key differ, so the tests can tell which one was stored.
    // Titles 10 and 11 start open at 100 each.
    void SetUp() override {
        ReceivablesTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (1, 'Dinheiro', 'D', 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (2, 'Banco', 'B', 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (3, 'Cancelamento', 'N', 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (71, 3101, 'Juros recebidos', 1);
INSERT INTO KAVRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (72, 3201, 'Descontos concedidos', 5);
INSERT INTO KAVRA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (5, 1);
)"));
        titulo(10, -5);
        titulo(11, 5);
        R::CriaTabelaTrabalho();
    }
    // Puts one title in the work table, where the settlements look for their input. The account is
    // passed as a number, and GravaLinhaTrabalho turns it into a key.
    void trabalho(double titulo, int tipo, double bruto, double liquido, double acrescimo1 = 0, double conta = 0) {
        R::LinhaTrabalho l;
        l.titulo = titulo;
        l.tipoBaixa = tipo;
        l.valores.bruto = bruto;
        l.valores.liquido = liquido;
        l.valores.acrescimo1 = acrescimo1;
        l.valores.contaCa1 = conta;
        l.valores.contaCd1 = 3201;   // no deduction: stays without an account
        l.data = DateTime::today();
        R::GravaLinhaTrabalho(l, 1);
    }
    // The text goes straight after FROM, so a caller can add a WHERE clause to the table name.
    int conta(const QString &tabela) { return scalar(u"SELECT COUNT(*) FROM "_qs + tabela).toInt(); }
    bool liquidado(int titulo) {
        return !scalar(QStringLiteral("SELECT DATA_BAIXA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                           .arg(titulo))
                    .isNull();
    }
    // The amount is left unset because BaixaPorBanco takes it from the net amounts in the work
    // table.
    R::Movimento movimento() {
        R::Movimento m;
        m.contaCorrente = 1;
        m.historico = 5;
        m.especie = QStringLiteral("DEP");
        m.documento = QStringLiteral("DIVERSOS");
        m.data = DateTime::today();
        return m;
    }
};

// Account numbers resolve within the company and its branches; an account of
// a zero amount, or one not found, is stored as null rather than 0.
TEST_F(BaixaTest, ContasDaLinhaDeTrabalho) {
    EXPECT_EQ(R::ChaveConta(3101, 1).toInt(), 71);
    EXPECT_EQ(R::ChaveConta(3201, 1).toInt(), 72) << "branch company 5 reports to 1";
    EXPECT_TRUE(R::ChaveConta(3201, 2).isNull());
    EXPECT_TRUE(R::ChaveConta(0, 1).isNull());
    trabalho(10, 1, 100, 102, 2, 3101);
    // Account 3101 comes with an addition of 0 here, which turns it into null; title 10 has the
    // same account with an addition of 2 and keeps it.
    trabalho(11, 1, 100, 100, 0, 3101);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONTA_ACRESCIMO1 FROM work_recebimento WHERE SEQUENCIAL_TITULO_RECEBER = 10")).toInt(), 71);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CONTA_ACRESCIMO1 FROM work_recebimento WHERE SEQUENCIAL_TITULO_RECEBER = 11")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CONTA_DESCONTO1 FROM work_recebimento WHERE SEQUENCIAL_TITULO_RECEBER = 10")).isNull());
    EXPECT_DOUBLE_EQ(R::TotalLiquidoTrabalho(), 202);
}

// The work table is the connection's own and making it keeps an open
// transaction open.
TEST_F(BaixaTest, TabelaDeTrabalhoDaConexao) {
    trabalho(10, 1, 100, 100);
    auto outra = kavra::db::server::openDatabase(QStringLiteral(":memory:"));
    EXPECT_THROW(outra->scalar(QStringLiteral("SELECT COUNT(*) FROM work_recebimento")), kavra::db::DatabaseError);
    database.startTransaction();
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET VALOR = 150 WHERE SEQUENCIAL_TITULO_RECEBER = 11;"));
    // Making the table again must not commit behind the caller's back, or the update to 150 could
    // no longer be undone.
    R::CriaTabelaTrabalho();
    EXPECT_TRUE(database.inTransaction());
    database.rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 11")).toInt(), 100);
    EXPECT_EQ(conta(QStringLiteral("work_recebimento")), 1) << "the rollback takes the new table with it";
}

TEST_F(BaixaTest, EspecieRecusadaCobreTodosOsTitulos) {
    // Type 2 is linked to species 2, which title 11 then gets. The link works as a refusal: type 1
    // has none and takes both titles.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA (CODIGO_TIPO_BAIXA, ID_ESPECIE_COBRANCA) VALUES (2, 2);"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 11;"));
    EXPECT_EQ(R::EspeciesRecusadas(2, {10, 11}), QStringList{QStringLiteral("T11")});
    EXPECT_TRUE(R::EspeciesRecusadas(2, {10}).isEmpty());
    EXPECT_TRUE(R::EspeciesRecusadas(1, {10, 11}).isEmpty());
}

// A cash receipt settles the title; cancelling it reopens the title.
TEST_F(BaixaTest, RecebimentoAVistaECancelamento) {
    trabalho(10, 1, 100, 102, 2, 3101);
    R::GravaRecebimentoFatura(10);
    EXPECT_TRUE(liquidado(10));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO_TIPO_BAIXA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 10")).toInt(), 1);
    // The receipt stores the net, 102, which may exceed the title's 100. The deduction account was
    // given as 3201 but is null, since its amount is 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR_LIQUIDO FROM KAVRA_FIN.RECEBIMENTO_FATURA")).toDouble(), 102);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CONTA_DESCONTO1 FROM KAVRA_FIN.RECEBIMENTO_FATURA")).isNull());
    EXPECT_FALSE(liquidado(11));
    EXPECT_THROW(R::GravaRecebimentoFatura(11), kavra::Exception) << "not in the work table";

    // With false the cancellation leaves no transaction open behind it, as the last check shows;
    // true is for a caller that already has one running.
    R::CancelaRecebimentoFatura(scalar(QStringLiteral("SELECT SEQUENCIAL_RECEBIMENTO_FATURA FROM KAVRA_FIN.RECEBIMENTO_FATURA")).toDouble(), false);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA")), 0);
    EXPECT_FALSE(liquidado(10));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR_RECEBIDO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 10")).toInt(), 0);
    EXPECT_FALSE(database.inTransaction());
}

// A partial receipt leaves the title open; a cancellation type writes the rest off.
TEST_F(BaixaTest, RecebimentoParcialEBaixaPorCancelamento) {
    trabalho(10, 1, 60, 60);
    R::GravaRecebimentoFatura(10);
    EXPECT_FALSE(liquidado(10));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR_ABERTO FROM KAVRA_FIN.V_TITULO_RECEBER_ABERTO WHERE SEQUENCIAL_TITULO_RECEBER = 10")).toInt(), 40);
    // Title 10 is settled a second time, so the 60 of the first receipt has to leave the work
    // table before the 40 goes in.
    R::LimpaTrabalho();
    trabalho(10, 3, 40, 40);
    R::GravaRecebimentoFatura(10);
    EXPECT_TRUE(liquidado(10));
    // The 40 written off closes the title but is not money received, so the total stays at 60 and
    // does not become 100.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR_RECEBIDO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 10")).toInt(), 60);
}

// Inside a goods return the caller's transaction stays open and owns the rows.
TEST_F(BaixaTest, DevolucaoTrabalhaNaTransacaoAberta) {
    trabalho(10, 1, 100, 100);
    database.startTransaction();
    R::GravaRecebimentoFatura(10);
    const double recebimento = scalar(QStringLiteral("SELECT SEQUENCIAL_RECEBIMENTO_FATURA FROM KAVRA_FIN.RECEBIMENTO_FATURA")).toDouble();
    // True makes the cancellation work inside the caller's transaction: it must neither commit nor
    // roll back what the caller has started.
    R::CancelaRecebimentoFatura(recebimento, true);
    EXPECT_TRUE(database.inTransaction());
    database.rollback();
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA")), 0);
    EXPECT_FALSE(liquidado(10));
}

// Two titles by bank: one movement with the net sum, two receipts, both titles
// settled; taking one out keeps the movement at the other's net, taking the
// last removes it.
TEST_F(BaixaTest, BancoUmMovimentoPorBaixa) {
    // The movement takes the net amounts, 103.5 + 100 = 203.5; the gross ones would give 200.
    trabalho(10, 2, 100, 103.5, 3.5, 3101);
    trabalho(11, 2, 100, 100);
    const double mov = R::BaixaPorBanco(movimento());
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toDouble(), 203.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ORIGEM || CODIGO_EMPRESA || DOCUMENTO FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toString(),
              QStringLiteral("R1DIVERSOS"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = %1").arg(mov)).toInt(), 2);
    // The movement's key is also written back to the work rows, so they tell which settlement they
    // went into.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM work_recebimento WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = %1").arg(mov)).toInt(), 2);
    EXPECT_TRUE(liquidado(10));
    EXPECT_TRUE(liquidado(11));

    // Taking title 10 out lowers the movement by that title's net: 203.5 - 103.5 = 100. The
    // movement itself goes only with its last title.
    R::RetiraTituloDoMovimento(mov, 10, false);
    EXPECT_FALSE(liquidado(10));
    EXPECT_TRUE(liquidado(11));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO")).toDouble(), 100);
    R::RetiraTituloDoMovimento(mov, 11, false);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 0);
    EXPECT_FALSE(liquidado(11));
}

TEST_F(BaixaTest, CancelarMovimentoReabreSeusTitulos) {
    trabalho(10, 2, 100, 100);
    trabalho(11, 2, 100, 100);
    const double mov = R::BaixaPorBanco(movimento());
    R::LimpaTrabalho();
    titulo(12, 0);
    trabalho(12, 1, 100, 100);
    R::GravaRecebimentoFatura(12);
    // Only the movement's key is passed, and by now the work table holds title 12 alone, so titles
    // 10 and 11 have to be found from what the settlement stored.
    R::CancelaMovimento(mov, false);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 0);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO")), 0);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA")), 1) << "another settlement stays";
    EXPECT_FALSE(liquidado(10));
    EXPECT_FALSE(liquidado(11));
    EXPECT_TRUE(liquidado(12));
}

// A receipt that cannot be written takes the movement and the other receipts with it.
TEST_F(BaixaTest, FalhaNoSegundoTituloNaoDeixaNada) {
    trabalho(10, 2, 100, 100);
    // This row has no title, something trabalho cannot produce, and is enough to make
    // BaixaPorBanco fail. It also carries 1 as a movement key.
    exec(QStringLiteral("INSERT INTO work_recebimento (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, VALOR_BRUTO, VALOR_LIQUIDO) "
                        "VALUES (1, 1, 50, 50);"));
    EXPECT_THROW(R::BaixaPorBanco(movimento()), kavra::db::DatabaseError);
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.MOVIMENTO_BANCARIO")), 0);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO")), 0);
    EXPECT_FALSE(liquidado(10));
    // The work rows go back as well: the highest movement key is the 1 planted above, and no key
    // of the undone movement is left beside it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(SEQUENCIAL_MOVIMENTO_BANCARIO) FROM work_recebimento")).toInt(), 1);
}

TEST_F(BaixaTest, ContaCorrenteEDocumento) {
    // Account 1 is active in company 1, account 2 belongs to company 2 and account 3 is inactive.
    // Type 1 is tied to account 1 and does not allow another one.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, ATIVA) VALUES (1, 1, 1, '1234', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, ATIVA) VALUES (2, 2, 1, '5678', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, ATIVA) VALUES (3, 1, 1, '9999', 0);
UPDATE KAVRA_FIN.TIPO_BAIXA SET SEQUENCIAL_CONTA_CORRENTE = 1, PERMITE_ALTERAR_CONTA = 0 WHERE CODIGO_TIPO_BAIXA = 1;
UPDATE KAVRA.CONFIG_KAVRA SET UTILIZA_EMPRESA_LOCAL = 1;
)"));
    // The account is asked for by its number; the answer is its key, or 0 when it may not be used.
    EXPECT_EQ(R::ContaCorrentePermitida(QStringLiteral("1234"), 2, 1), 1);
    EXPECT_EQ(R::ContaCorrentePermitida(QStringLiteral("5678"), 2, 1), 0) << "outside the company's scope";
    EXPECT_EQ(R::ContaCorrentePermitida(QStringLiteral("9999"), 2, 1), 0) << "inactive";
    EXPECT_EQ(R::ContaCorrentePermitida(QStringLiteral("1234"), 1, 1), 1);
    // With the switch off the company no longer limits the search: 5678 of company 2 is now found
    // for type 2 and gives key 2, while type 1 still insists on its own account.
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET UTILIZA_EMPRESA_LOCAL = 0;"));
    EXPECT_EQ(R::ContaCorrentePermitida(QStringLiteral("5678"), 1, 1), 0) << "not the type's own account";
    EXPECT_EQ(R::ContaCorrentePermitida(QStringLiteral("5678"), 2, 1), 2);

    trabalho(10, 2, 100, 100);
    R::BaixaPorBanco(movimento());
    // Blanks around the document are ignored, and the species takes part in the comparison: DEP
    // matches the stored movement, TED does not.
    EXPECT_TRUE(R::DocumentoRepetido(1, QStringLiteral(" DIVERSOS "), QStringLiteral("DEP")));
    EXPECT_FALSE(R::DocumentoRepetido(1, QStringLiteral("DIVERSOS"), QStringLiteral("TED")));
}

// 300 of origin titles become 200 + 100; 299.99 is refused; cancelling
// removes exactly what the conversion created and reopens its titles, unless
// a new title was settled since.
TEST_F(BaixaTest, ConversaoEmNovosTitulos) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (6, 'Conversão', 'V', 1);"));
    titulo(12, -1);
    // Three gross amounts of 100 make the 300 to convert; the net of 104 takes no part in the
    // comparison.
    trabalho(10, 6, 100, 104, 4, 3101);
    trabalho(11, 6, 100, 100);
    trabalho(12, 6, 100, 100);
    titulo(20, 30, {}, QStringLiteral("VALOR = 200"));
    titulo(21, 60, {}, QStringLiteral("VALOR = 99.99"));
    EXPECT_THROW(R::GravaConversao({20, 21}), kavra::Abort);
    EXPECT_TRUE(shown().last().startsWith(QStringLiteral("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !")))
        << "gross values compared, not the net 304";
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONVERSAO_TITULO_RECEBER")), 0);

    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET VALOR = 100 WHERE SEQUENCIAL_TITULO_RECEBER = 21;"));
    const double conversao = R::GravaConversao({20, 21});
    // Five items: the three origin titles and the two new ones.
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.ITEM_CONVERSAO_RECEBER")), 5);
    EXPECT_TRUE(liquidado(10) && liquidado(11) && liquidado(12));
    EXPECT_FALSE(liquidado(20));

    // A receipt of just 10 on title 21, far from settling it, already blocks the cancellation,
    // which would otherwise delete a title that has money on it.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, "
                        "VALOR_BRUTO, DATA) VALUES (99, 21, 1, 10, TRUNC(SYSDATE));"));
    EXPECT_THROW(R::CancelaConversao(conversao, false), kavra::Abort);
    EXPECT_EQ(shown().last(), QStringLiteral("A conversão não pode ser cancelada: o título T21 gerado por ela já tem baixa."));
    exec(QStringLiteral("DELETE FROM KAVRA_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_RECEBIMENTO_FATURA = 99;"));

    // Titles 20 and 21 were in the table before the conversion was recorded, yet cancelling
    // deletes them with it.
    R::CancelaConversao(conversao, false);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONVERSAO_TITULO_RECEBER")) + conta(QStringLiteral("KAVRA_FIN.ITEM_CONVERSAO_RECEBER"))
                  + conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA")),
              0);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (20, 21)")), 0);
    EXPECT_FALSE(liquidado(10) || liquidado(11) || liquidado(12));
}

// One title on two cheques; several titles take one cheque only; a cheque due
// before today or with a short code is refused; cancelling the cheque
// settlement reopens the title and removes exactly its rows.
TEST_F(BaixaTest, BaixaPorCheques) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (5, 'Cheque', 'C', 1);"));
    // The arguments are the number of titles and of cheques already there: one title may get a
    // fourth cheque, two titles may get a first but not a second.
    EXPECT_TRUE(R::PermiteOutroCheque(1, 3));
    EXPECT_TRUE(R::PermiteOutroCheque(2, 0));
    EXPECT_FALSE(R::PermiteOutroCheque(2, 1));

    trabalho(10, 5, 100, 103, 3, 3101);
    R::Cheque c;
    c.banco = 237;
    c.agencia = QStringLiteral("0001");
    c.conta = QStringLiteral("123456");
    c.numero = 498;
    c.valor = 60;
    // The date is put right before the code is tried, and the length of the code before its
    // digits, so each refusal meets one fault and gives its own message.
    c.vencimento = DateTime::fromDate(QDate::currentDate().addDays(-1));
    EXPECT_THROW(R::GravaCheque(c, 1, 1, 5), kavra::Abort);
    EXPECT_EQ(shown().last(), QStringLiteral("Data de vencimento não pode ser menor que a data atual!"));
    c.vencimento = DateTime::fromDate(QDate::currentDate().addDays(30));
    c.codigoBarra = QStringLiteral("23700012");
    EXPECT_THROW(R::GravaCheque(c, 1, 1, 5), kavra::Abort);
    EXPECT_EQ(shown().last(), QStringLiteral("Quantidade de caracteres inválida para o código de barras !"));
    c.codigoBarra = QStringLiteral("237000180180004985600001234567");   // the account's digit misread
    EXPECT_THROW(R::GravaCheque(c, 1, 1, 5), kavra::Abort);
    EXPECT_TRUE(shown().last().startsWith(QStringLiteral("Código CMC-7 do cheque inválido")));
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CHEQUE_PRE")), 0);
    // The accepted code differs from the refused one only in its last digit, 6 for 7. It carries
    // bank 237, branch 0001, cheque 000498 and account 0000123456, as in the fields above.
    c.codigoBarra = QStringLiteral("237000180180004985600001234566");
    const double primeiro = R::GravaCheque(c, 1, 1, 5);
    c.numero = 499;
    c.valor = 42.99;
    const double segundo = R::GravaCheque(c, 1, 1, 5);

    EXPECT_THROW(R::BaixaPorCheques({primeiro, segundo}), kavra::Abort) << "102.99 against the net 103";
    EXPECT_TRUE(shown().last().startsWith(QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !")));
    // 60 + 43 = 103 equals the net of the work row. Cheques are compared with the net, unlike a
    // conversion, which compares gross amounts.
    exec(QStringLiteral("UPDATE KAVRA_FIN.CHEQUE_PRE SET VALOR = 43 WHERE NUMERO_CHEQUE = 499;"));
    R::BaixaPorCheques({primeiro, segundo});
    EXPECT_TRUE(liquidado(10));
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE")), 1);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE")), 2);

    R::CancelaCheque(segundo, false);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CHEQUE_PRE")), 1);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE")), 1) << "the other cheque still holds the title";
    // With the last cheque gone the receipt and the links go too, and only then is the title open
    // again.
    R::CancelaCheque(primeiro, false);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CHEQUE_PRE")) + conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE"))
                  + conta(QStringLiteral("KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE")),
              0);
    EXPECT_FALSE(liquidado(10));
}

// The server lost before a settlement, during its commit, and right after
// it: the clerk is told of the lost connection alone, and the title is
// settled exactly when the commit landed.
TEST_F(BaixaTest, ServidorPerdidoAntesDuranteEDepoisDaBaixa) {
    if (!kavra::db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    const QString url = connection->path();
    // A second connection that ends the others' sessions and stays usable itself through all three
    // turns.
    auto servidor = kavra::db::Connection::open(url);
    // The order counts: database lets go of the dead connection before it is replaced, and only
    // then takes the new one. The work table went with the old session, so it is made again.
    const auto reconecta = [&] {
        database.detach();
        connection = kavra::db::server::openDatabase(url);
        database.attach(connection.get());
        R::CriaTabelaTrabalho();
    };
    enum class Quando { Antes, NoCommit, Depois };
    // Depois comes last because it alone leaves title 10 settled; the two turns before it need the
    // title open.
    for (const Quando quando : {Quando::Antes, Quando::NoCommit, Quando::Depois}) {
        SCOPED_TRACE(int(quando));
        trabalho(10, 1, 100, 100);
        std::optional<kavra::db::testing::PlantedLoss> perda;
        if (quando == Quando::Antes) kavra::db::testing::endOtherSessions(*servidor);
        if (quando == Quando::NoCommit) perda.emplace(*servidor, u"KAVRA_FIN.RECEBIMENTO_FATURA"_qs, true);
        std::optional<kavra::db::DatabaseError> erro;
        try {
            R::GravaRecebimentoFatura(10);
            if (quando == Quando::Depois) {
                kavra::db::testing::endOtherSessions(*servidor);
                // The receipt has already succeeded, so one more statement is needed to notice
                // that the connection is gone.
                R::TotalLiquidoTrabalho();
            }
        } catch (const kavra::db::DatabaseError &e) {
            erro = e;
        }
        perda.reset();
        // Stops the test if nothing was thrown, since the lines below read the error.
        ASSERT_TRUE(erro.has_value());
        EXPECT_TRUE(erro->connectionLost()) << erro->technicalText().toStdString();
        EXPECT_TRUE(erro->message().startsWith(u"A conexão com o servidor do banco de dados foi perdida"_qs))
            << erro->message().toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        reconecta();
        // A connection lost during the commit ends like one lost before it: the title stays open
        // and no receipt is stored.
        EXPECT_EQ(liquidado(10), quando == Quando::Depois);
        EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.RECEBIMENTO_FATURA")), quando == Quando::Depois ? 1 : 0);
    }
}
