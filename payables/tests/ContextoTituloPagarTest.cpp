/*
 * Checks the rules around a payable title against a test database: how an advance is compensated,
 * what the history and receipt prints say, which payees and contracts are accepted, and which
 * titles a cheque request marks. The tests seed rows with SQL, call the rule functions, then
 * compare the returned values, the messages gathered by shown() or the printed text kept by
 * dialogs. Reading shown() or takeRecords() empties what was gathered, so a later read starts
 * afresh. The closing test runs the SQL statements of the tabs on a fresh in-memory database.
 */
#include "TituloPagarAbasFixture.h"

#include "frame/U_KAVRA.h"
#include "frame/tests/SqlCorpus.h"
#include "payables/AnexoTituloPagar.h"
#include "payables/FavorecidoTituloPagar.h"
#include "payables/HistoricoTituloPagar.h"
#include "payables/ListagemTituloPagar.h"
#include "payables/OcorrenciaPagarRegras.h"
#include "payables/ReciboTituloPagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/report/Document.h"
#include "platform/ui/Components.h"

#include <QLineEdit>

namespace H = HistoricoTituloPagar;
namespace F = FavorecidoTituloPagar;
namespace Rc = ReciboTituloPagar;
using kavra::DateTime;

namespace {

// Gives the tests one way to capture a refusal as text and one way to hold title 7401 as an
// editable row. Seeding that changes the title itself has to run before abreTitulo, because the
// row is read when the query opens.
class ContextoTituloPagarTest : public TituloPagarAbasTest {
protected:
    // Turns a refusal into a value that can be compared: it runs f and, when f aborts, returns the
    // first message shown. A call that is accepted returns a null string, which is why tests
    // expect QString() for "not refused". An abort without a message would look the same.
    QString recusa(const std::function<void()> &f) {
        try {
            f();
        } catch (const kavra::Abort &) {
            return shown().value(0);
        }
        return {};
    }
    // The title's row as the payables list holds it, with the payee display columns.
    void abreTitulo() {
        // The payee display columns do not exist in TITULO_PAGAR. The typed NULL casts give the
        // row fields of those names, so that the payee rules have somewhere to write the name,
        // bank, agency, account and person type.
        titulo.sql().setText(u"SELECT T.*, CAST(NULL AS VARCHAR2(60)) RAZAO_FAVORECIDO, CAST(NULL AS VARCHAR2(18)) CGC_FAVORECIDO,\n"
                             "  CAST(NULL AS VARCHAR2(80)) BANCO_FAV, CAST(NULL AS VARCHAR2(20)) CODIGO_AGENCIA_FAV,\n"
                             "  CAST(NULL AS VARCHAR2(30)) CONTA_CORRENTE_FAV, CAST(NULL AS VARCHAR2(1)) TIPO_PESSOA_FAVORECIDO_CCE\n"
                             "  FROM KAVRA_FIN.TITULO_PAGAR T WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
        // Caching is switched on before the query opens, and the row is left in edit state so that
        // tests can assign fields at once. The tests read the results back from this row, not from
        // the table.
        titulo.cachedUpdates = true;
        titulo.open();
        titulo.edit();
    }
    // Shared by the helpers and the tests; it has no row until abreTitulo has run.
    kavra::db::Query titulo;
};

TEST_F(ContextoTituloPagarTest, AdvanceCompensation) {
    // Turns 7401 into an advance (origin 'A') of 500, with a cost line for the same 500 so that
    // value and distribution agree.
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET ORIGEM = 'A', VALOR = 500 WHERE SEQUENCIAL_TITULO_PAGAR = 7401;"
         "INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR) VALUES (901, 7401, 5, 800, 'A', NULL, 500);"_qs);
    // an advance with nothing against it yet
    H::Compensacao c = H::CompensacaoAdiantamento(7401);
    // With no invoice and no settlement against it, the balance is the whole advance: 500 - 0 =
    // 500.
    EXPECT_DOUBLE_EQ(c.adiantamento, 500);
    EXPECT_DOUBLE_EQ(c.saldo, 500);
    // fully compensated by one invoice larger than the advance
    exec(u"INSERT INTO KAVRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (9, 4512, 750);"
         "UPDATE KAVRA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 9 WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    c = H::CompensacaoAdiantamento(7401);
    // The invoice is worth 750, but an advance cannot be compensated beyond its own value. The
    // result is capped at 500, which leaves a balance of 0 and not -250.
    EXPECT_DOUBLE_EQ(c.compensado, 500);
    EXPECT_DOUBLE_EQ(c.saldo, 0);
    // a rejected advance counts only what settlements took from it
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'R' WHERE SEQUENCIAL_TITULO_PAGAR = 7401;"
         "INSERT INTO KAVRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO VALUES (1, 7402, 7401, 120)"_qs);
    c = H::CompensacaoAdiantamento(7401);
    // The invoice of 750 is still linked, yet rejection takes it out of the sum. What remains is
    // the 120 recorded as taken by a settlement, so the balance is 500 - 120 = 380.
    EXPECT_DOUBLE_EQ(c.compensado, 120);
    EXPECT_DOUBLE_EQ(c.saldo, 380);
    // the invoice tab shows the invoice paid in full, the advance beside it
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    // The approval status was cleared again just above, so the advance is no longer treated as
    // rejected when the invoice tab is read. The paid value is the invoice's full 750, while the
    // advance column keeps its own 500.
    auto notas = AbreConsulta(H::SqlNotaEntrada(), {{u"SEQUENCIAL_TITULO_PAGAR"_qs, 7401}});
    ASSERT_EQ(notas->recordCount(), 1);
    EXPECT_DOUBLE_EQ(notas->fieldByName(u"VALOR_PAGO"_qs).asFloat(), 750);
    EXPECT_DOUBLE_EQ(notas->fieldByName(u"ADIANTAMENTO"_qs).asFloat(), 500);
}

TEST_F(ContextoTituloPagarTest, HistoryPrint) {
    kavra::db::Query baixa;
    baixa.sql().setText(u"SELECT DATA, VALOR VALOR_LIQUIDO, DOCUMENTO FROM KAVRA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = 7401"_qs);
    baixa.open();
    abreTitulo();
    // No settlement row exists yet, so printing is refused before a document is produced. The
    // trailing space belongs to the expected message.
    EXPECT_EQ(recusa([&] { H::ImprimeHistorico(baixa, titulo, {}); }), u"Não há Dados para Imprimir! ");
    exec(u"INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR, DOCUMENTO)"
         " VALUES (1, 7401, TO_DATE('05/02/2025', 'DD/MM/YYYY'), 400, 'TED-881')"_qs);
    // The query read its rows when it was first opened, so the settlement inserted above becomes
    // visible to the print only after closing and opening it again.
    baixa.close();
    baixa.open();
    // settled only in the national currency: one "Liquidado" row, "Em Aberto" right below
    H::ResumoHistorico resumo;
    // Only these two amounts are set; the other fields of the summary keep their defaults, which
    // is what makes this a history with no settled amount in another currency.
    resumo.liquidadoNacional = 400;
    resumo.emAberto = 600;
    H::ImprimeHistorico(baixa, titulo, resumo);
    const QString texto = dialogs->takeRecords().value(0).text;
    EXPECT_TRUE(texto.contains(u"TED-881"));
    EXPECT_TRUE(texto.contains(u"N° Título: 500-1"));
    // The exact count must be checked before the order below. If "Liquidado" were missing, indexOf
    // would give -1, and -1 is less than any real position, so the order check alone would pass.
    EXPECT_EQ(texto.count(u"Liquidado"), 1);
    EXPECT_LT(texto.indexOf(u"Liquidado"), texto.indexOf(u"Em Aberto"));
}

TEST_F(ContextoTituloPagarTest, PayeeContractAndSalesOrder) {
    // Supplier 20 is entity 200, which an account of entity 100 names as its payee; supplier 30 is
    // entity 300 and no account names it. Contract 61 belongs to supplier 10 and 62 to supplier
    // 30. Contract 63 has no supplier of its own and takes supplier 10 from its contract type.
    exec(u"INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú Unibanco');"
         "INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (20, 'Transportes Rio Claro', '11.222.333/0001-81', 200);"
         "INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (30, 'Outro Fornecedor', 300);"
         "INSERT INTO KAVRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO,"
         " AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, TIPO_PESSOA_FAVORECIDO) VALUES (1, 100, 200, 341, '1500', '0', '44120', '7', 'J');"
         "INSERT INTO KAVRA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO, CODIGO_FORNECEDOR_TIT) VALUES (1, 'FO', NULL);"
         "INSERT INTO KAVRA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO, CODIGO_FORNECEDOR_TIT) VALUES (2, 'CG', 10);"
         "INSERT INTO KAVRA_FIN.CONTRATO (ID_CONTRATO, CODIGO_FORNECEDOR, ID_TIPO_CONTRATO) VALUES (61, 10, 1);"
         "INSERT INTO KAVRA_FIN.CONTRATO (ID_CONTRATO, CODIGO_FORNECEDOR, ID_TIPO_CONTRATO) VALUES (62, 30, 1);"
         "INSERT INTO KAVRA_FIN.CONTRATO (ID_CONTRATO, CODIGO_FORNECEDOR, ID_TIPO_CONTRATO) VALUES (63, NULL, 2);"
         "INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (77, 'OV Hong Kong 12/2024')"_qs);
    abreTitulo();
    // Reads the field at the moment of the call, so the same helper shows the columns both after
    // they are filled and after they are cleared.
    auto f = [&](const char *c) { return titulo.fieldByName(QString::fromLatin1(c)).asString(); };
    titulo.fieldByName(u"CODIGO_FAVORECIDO"_qs).setValue(20);
    // The return value is the person type stored on the payee account, and the display columns are
    // filled as a side effect. Bank and account are joined with a hyphen: 341 and its name, 44120
    // and its digit 7.
    EXPECT_EQ(F::SaidaFavorecido(titulo), u"J");
    EXPECT_EQ(f("RAZAO_FAVORECIDO"), u"Transportes Rio Claro");
    EXPECT_EQ(f("BANCO_FAV"), u"341-Itaú Unibanco");
    EXPECT_EQ(f("CONTA_CORRENTE_FAV"), u"44120-7");
    // a supplier that is not favoured by any account of the title's supplier
    titulo.fieldByName(u"CODIGO_FAVORECIDO"_qs).setValue(30);
    // A refused payee must also wipe what the previous payee left. The row still held supplier
    // 20's name and bank, so the two checks below would fail if the abort came without clearing
    // them.
    EXPECT_EQ(recusa([&] { F::SaidaFavorecido(titulo); }), u"Favorecido inválido, ou não ativo no Sistema!");
    EXPECT_EQ(f("RAZAO_FAVORECIDO"), QString());
    EXPECT_EQ(f("BANCO_FAV"), QString());
    // contracts: own supplier, or the type's supplier; another's refused only on a contract title
    const QString alheio = u"Este contrato não pertence a este fornecedor !"_qs;
    // Contract 61 passes by its own supplier and 63 by the supplier of its type. Contract 62
    // belongs to supplier 30, so it is refused under origin "T" but accepted under "D", where
    // ownership does not matter.
    for (auto [contrato, origem, esperado] : {std::tuple{61, "T", QString()}, std::tuple{62, "T", alheio},
                                              std::tuple{63, "T", QString()}, std::tuple{62, "D", QString()}}) {
        SCOPED_TRACE(contrato);
        titulo.fieldByName(u"ID_CONTRATO"_qs).setValue(contrato);
        EXPECT_EQ(recusa([&] { F::SaidaContrato(titulo, QString::fromLatin1(origem)); }), esperado);
    }
    EXPECT_EQ(F::DescricaoOrdemVenda(77), u"OV Hong Kong 12/2024");
    // An order number that is not found gives an empty description and no abort.
    EXPECT_EQ(F::DescricaoOrdemVenda(78), QString());
    // every lookup statement runs on the embedded server
    EXPECT_EQ(AbreConsulta(F::SqlPesquisaContrato(), {{u"p_fornecedor"_qs, 10}})->recordCount(), 2);
    // The rows are not checked here; the line shows that the statement opens with its company
    // parameter.
    AbreConsulta(F::SqlPesquisaMatricula(), {{u"p_empresa"_qs, 1}});
    EXPECT_EQ(AbreConsulta(F::SqlPesquisaOrdemVenda())->recordCount(), 1);
    // The caller supplies the wildcards and the capitals. "%RIO%" still finds "Transportes Rio
    // Claro", so the comparison does not depend on the case of the stored name.
    EXPECT_EQ(AbreConsulta(F::SqlPesquisaFavorecido(), {{u"p_fornecedor"_qs, 10}, {u"wordsearch"_qs, u"%RIO%"_qs}})->recordCount(), 1);
}

TEST(Recibo, HeadingAndClosingTexts) {
    const DateTime d5 = DateTime::fromDate({2025, 2, 5}), d9 = DateTime::fromDate({2025, 2, 9});
    // The arguments are the settlement date, the payment date and the number of payments. A title
    // settled later (9 after 5) or not settled at all gives "parcial". When both dates match, two
    // payments give "final" and a single one gives "total".
    EXPECT_EQ(Rc::Cabecalho(d9, d5, 1), u"referente ao pagamento parcial do(s):");
    EXPECT_EQ(Rc::Cabecalho(DateTime(), d5, 1), u"referente ao pagamento parcial do(s):");
    EXPECT_EQ(Rc::Cabecalho(d5, d5, 2), u"referente ao pagamento final do(s):");
    EXPECT_EQ(Rc::Cabecalho(d5, d5, 1), u"referente ao pagamento total do(s):");
    // Full discharge is declared only when the flag is true; otherwise the receipt merely
    // acknowledges the money. Both texts end in a space, which the comparison includes.
    EXPECT_EQ(Rc::Fechamento(true),
              u"Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ");
    EXPECT_EQ(Rc::Fechamento(false), u"Por ser verdade, firmo o presente recibo. ");
    EXPECT_EQ(Rc::DataPorExtenso(d5), u"5 de fevereiro de 2025");
}

// Seeds the receipt cases on top of the base title: one paid in two parts, one open for the same
// supplier, and one never paid for a supplier who is a natural person.
class ReciboTest : public ContextoTituloPagarTest {
protected:
    void SetUp() override {
        ContextoTituloPagarTest::SetUp();
        // 7401 of supplier 10 paid in two settlements (settled on the second),
        // 7402 of supplier 10 open, 7403 of supplier 20 never paid.
        exec(u"INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (1, 'Frigorífico Kavra S.A.', 'Goiânia');"
             "INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');"
             "INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (3, 'Cheque', 'C', 1);"
             "INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (20, 'José da Silva', 'F', '52998224725');"
             "UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('09/02/2025', 'DD/MM/YYYY'), OBSERVACAO = 'Frete de janeiro' WHERE SEQUENCIAL_TITULO_PAGAR = 7401;"
             "INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR) VALUES (7402, 1, 10, '501', 80);"
             "INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR) VALUES (7403, 1, 20, '900', 50);"
             "INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, DATA, VALOR, DOCUMENTO, CODIGO_BANCO)"
             " VALUES (1, 7401, 3, TO_DATE('05/02/2025', 'DD/MM/YYYY'), 600, '850101', 1);"
             "INSERT INTO KAVRA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, DATA, VALOR, DOCUMENTO, CODIGO_BANCO)"
             " VALUES (2, 7401, 3, TO_DATE('09/02/2025', 'DD/MM/YYYY'), 400, '850102', 1)"_qs);
    }
    // Replaces the whole configuration row instead of updating it, so each call leaves exactly one
    // row, with the receipt layout set and the other columns at their defaults.
    void layout(const char *l) { exec(u"DELETE FROM KAVRA.CONFIG_KAVRA; INSERT INTO KAVRA.CONFIG_KAVRA (IMPRIME_RECIBO_PAGAR) VALUES ('"_qs + QString::fromLatin1(l) + u"')"_qs); }
};

TEST_F(ReciboTest, OneReceiptPerPayeeWithItsTexts) {
    // MontaRecibos receives only a date; the titles come from the shared selection list number 0.
    // It is emptied first so that entries left by earlier code cannot add receipts.
    LimpaClausulaIn(0);
    for (int k : {7401, 7402, 7403}) InsereClausulaIn(0, k);
    const QList<Rc::Recibo> r = Rc::MontaRecibos(DateTime::fromDate({2025, 2, 9}));
    // Titles are grouped by payee and also by whether they are settled, so supplier 10 gets two
    // receipts. This is an ASSERT because the at() calls below need three elements.
    ASSERT_EQ(r.size(), 3);   // Serra Azul open, Serra Azul settled, José (open)
    const Rc::Recibo &quitado = r.at(1);
    EXPECT_TRUE(quitado.liquidado);
    EXPECT_EQ(quitado.cabecalho, u"referente ao pagamento final do(s):");
    // Only the payment made on the requested day counts: 400 of 9 February, without the 600 of 5
    // February. The amount in words and the cheque number below follow from that same payment.
    EXPECT_DOUBLE_EQ(quitado.valor, 400);
    EXPECT_EQ(quitado.extenso, u"(quatrocentos reais)");
    EXPECT_EQ(quitado.pagamentos, QStringList{u"Título No. 500-1: Cheque Nº 850102 do Banco 1 - Banco do Brasil no valor de 400,00"_qs});
    EXPECT_EQ(quitado.observacoes, QStringList{u"Título No. 500-1: Frete de janeiro"_qs});
    EXPECT_EQ(quitado.documento, u"12.873.495/0001-42");
    // The document is stored as eleven bare digits for a person of type 'F'; the receipt prints it
    // with the punctuation of a CPF.
    EXPECT_EQ(r.at(2).documento, u"529.982.247-25");
    EXPECT_EQ(r.at(2).fechamento, u"Por ser verdade, firmo o presente recibo. ");
    // the first payment, before the settlement day, was partial
    EXPECT_EQ(Rc::MontaRecibos(DateTime::fromDate({2025, 2, 5})).at(1).cabecalho, u"referente ao pagamento parcial do(s):");
}

TEST_F(ReciboTest, ReceiptActionByLayout) {
    // Counts how often the date is asked for, which shows whether a refusal came before or after
    // the question.
    int perguntas = 0;
    auto data = [&](DateTime proposta) {
        ++perguntas;
        // The proposed date must be that of the latest payment of 7401, 9 February, and not of the
        // first one on 5 February.
        EXPECT_EQ(proposta, DateTime::fromDate({2025, 2, 9}));
        return std::optional<DateTime>(proposta);
    };
    // nothing selected, or the current row not among the selected
    Rc::EmiteRecibo({}, 7401, u"500-1"_qs, data);
    Rc::EmiteRecibo({7402}, 7401, u"500-1"_qs, data);
    // Neither call above read the messages, so both are collected here and the same text is
    // expected twice.
    EXPECT_EQ(shown(), QStringList(2, u"ATENÇÃO: É necessário selecionar o(s) Título(s) !"_qs));
    // layout C with a payable never paid: no dialog
    layout("LAYOUT_C");
    Rc::EmiteRecibo({7403}, 7403, u"900"_qs, data);
    EXPECT_EQ(shown(), QStringList{u"Não existe Pagamento nesta data!"_qs});
    // The question was never asked: 7403 has no payment, and that is found out before the date
    // callback is used.
    EXPECT_EQ(perguntas, 0);
    Rc::EmiteRecibo({7401}, 7401, u"500-1"_qs, data);
    EXPECT_EQ(perguntas, 1);
    const QString c = dialogs->takeRecords().value(0).text;
    EXPECT_TRUE(c.contains(u"referente ao pagamento final do(s):"));
    // layout B of an unpaid payable
    layout("LAYOUT_B");
    Rc::EmiteRecibo({7403}, 7403, u"900"_qs, data);
    EXPECT_EQ(shown(), QStringList{u"Não existe pagamento para o título 900!"_qs});
    // layout A: one page per payable, whatever was paid
    layout("X");
    // A layout value other than the two named ones used above falls to layout A here. It prints
    // the unpaid titles too and does not depend on payment dates.
    Rc::EmiteRecibo({7401, 7402, 7403}, 7402, u"501"_qs, data);
    const QString a = dialogs->takeRecords().value(0).text;
    // A form feed stands between pages, so three pages contain two of them.
    EXPECT_EQ(a.count(u'\f'), 2);
    EXPECT_TRUE(a.contains(u"Recebemos de FRIGORÍFICO KAVRA S.A."));
}

TEST_F(ReciboTest, ChequeRequestMarksOnlyWhatWasPrinted) {
    int impressos = 0;
    // With no title selected the printer callback is not called at all. The comma expression
    // counts the call and then returns true, so a false result cannot come from the callback.
    EXPECT_FALSE(Rc::SolicitacaoCheque({}, [&](const kavra::report::Document &) { return ++impressos, true; }));
    EXPECT_EQ(impressos, 0);
    // The callback receives a document of two pages, so comparing the page count with 0 returns
    // false, standing for a print that did not happen. No title may be marked in that case.
    EXPECT_FALSE(Rc::SolicitacaoCheque({7402, 7403}, [&](const kavra::report::Document &d) { return ++impressos, d.pageCount() == 0; }));
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1"_qs), 0);
    // Now the callback confirms the print, and both titles get PEDIDO_CHEQUE = 1. Marking after
    // the callback is what keeps an unprinted request available for another try.
    EXPECT_TRUE(Rc::SolicitacaoCheque({7402, 7403}, [&](const kavra::report::Document &d) { return d.pageCount() == 2; }));
    EXPECT_EQ(conta(u"KAVRA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1"_qs), 2);
}

} // namespace

namespace {

TEST_F(ReciboTest, PaymentDateDialogRefusesAnEmptyDate) {
    TF_Titulo_Pagar_DataPagamento dialogo;
    dialogo.setData(DateTime::fromDate({2025, 2, 9}));
    EXPECT_EQ(*dialogo.Data(), DateTime::fromDate({2025, 2, 9}));
    dialogo.DataPagamento->clear();
    // Confirming with an empty field shows the message and aborts, so the dialog cannot be
    // accepted without a date.
    EXPECT_THROW(dialogo.B_OKClick(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{u"Informe uma data válida !"_qs});
}

TEST_F(ReciboTest, ListingOfTheListRows) {
    kavra::db::Query lista;
    lista.sql().setText(u"SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, T.VALOR\n"
                        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
                        " ORDER BY T.SEQUENCIAL_TITULO_PAGAR"_qs);
    lista.open();
    // The cursor is placed in the middle on purpose. The listing has to cover rows on both sides
    // of it and then put it back, as the last check confirms.
    lista.setRecNo(2);
    // The four flags fill the boxes in the order open, settled, overdue, PagFor; true, false,
    // true, false therefore prints the first and third as marked.
    const QString texto = kavra::report::documentText(ListagemTituloPagar::Listagem(lista, {true, false, true, false}, u"Frigorífico Kavra S.A."_qs));
    EXPECT_TRUE(texto.contains(u"[X] Abertos   [ ] Liquidados   [X] Vencidos   [ ] PagFor"));
    EXPECT_TRUE(texto.contains(u"Usuário: KAVRA"));
    EXPECT_TRUE(texto.contains(u"José da Silva"));
    // Titles 7402 and 7403 are worth 80 and 50, so this amount comes from 7401, which sorts before
    // them.
    EXPECT_TRUE(texto.contains(u"1.000,00"));
    EXPECT_EQ(lista.recNo(), 2);
}

} // namespace

namespace {

// The detail tabs' statements as the module writes them, and our own, run on
// the embedded server. The stand-in modify statement of the old title refresh
// is not ours to run: the refresh writes nothing.
TEST(TituloPagarAbasCorpus, EveryStatementOfTheTabsRuns) {
    QStringList sqls = LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/payables_and_goods_returns.sql"), [](const QString &name) {
        return (name.startsWith(u"TF_Titulo_Pagar_Detalhe") && !name.contains(u"substitute modify"))
               || name.startsWith(u"TF_GerarParcelasContasPagar") || name.startsWith(u"TF_Titulo_Pagar after scroll");
    });
    // Guards against a filter that matches next to nothing, which would let the test pass without
    // running the statements it is meant to cover.
    ASSERT_GE(sqls.size(), 10);
    // These pairs are configured just to read the SQL text out of them; they are not opened here.
    kavra::db::Query q[2];
    kavra::db::UpdateSql u[2];
    OcorrenciaPagarRegras::ConfiguraHistorico(q[0], u[0]);
    AnexoTituloPagar::ConfiguraAnexos(q[1], u[1]);
    // Each pair contributes four statements: the select and the insert, modify and delete that
    // write its cached changes.
    for (int i = 0; i < 2; ++i) sqls << q[i].sql().text() << u[i].insertSql << u[i].modifySql << u[i].deleteSql;
    namespace H = HistoricoTituloPagar;
    sqls << H::SqlNotaEntrada() << H::SqlTotalAdiantamento() << H::SqlTipoBaixa() << H::SqlVencimentosNotaEntrada()
         << H::SqlTitulosAdiantamento() << H::SqlHistoricoCancelamento() << H::SqlCancelamentoPagFor() << H::SqlCotacao()
         << H::SqlHistoricoAprovacao() << H::SqlQtdeAprovacao() << H::SqlConversaoOrigem() << H::SqlConversaoDestino()
         << H::SqlResumo() << AnexoTituloPagar::SqlAnexosNotaEntrada() << F::SqlPesquisaFavorecido() << F::SqlPesquisaContrato()
         << F::SqlPesquisaMatricula() << F::SqlPesquisaOrdemVenda();
    // This test has no fixture, so it builds its own empty database in memory and hands it to the
    // corpus runner directly.
    auto db = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
    ExecutaCorpus(*db, sqls);
}

} // namespace
