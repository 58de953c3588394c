/*
 * Runs the editor of a payable's payment instructions through scripted user sessions, beside plain
 * table tests of the page, lock and service-type rules. Where a test shows the editor, it queues a
 * script with driver.then first, because NovoRegistro, AlteraRegistro and showModal return only
 * once that script has closed the form. The script edits q, the dataset that fixture and editor
 * share, and calls the exit handlers itself, since setting a field moves no focus. shown() hands
 * over the messages raised so far and empties the list, and dialogs->answer prepares the reply
 * before the click that asks. Stored values are read back with their own SELECT, not through q.
 */
#include "PayablesFixture.h"

#include "frame/U_KAVRA.h"
#include "frame/tests/SqlCorpus.h"
#include "payables/LeitorCodBar.h"
#include "payables/LeitorCodBarConfiguracao.h"
#include "payables/ModalidadePaginasServico.h"
#include "payables/ModalidadeSql.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"
#include "platform/serial/tests/PtyPair.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>


using namespace kavra;
using ModalidadePaginas::Painel;
using ModalidadePaginas::SubPagina;

namespace {

// An electricity bill of R$ 150,75 due 2026-01-20, as barcode and as blocks.
const QString kConta = QStringLiteral("82840000001507500012026012000000000000000001");
// Each block is eleven digits of kConta and one check digit: 82840000001 and 7, 50750001202 and 3,
// 60120000000 and 0, 00000000001 and 9. Dropping every twelfth digit therefore rebuilds the
// barcode. In kConta the digits 5 to 15, 00000015075, are the amount 150,75, and the digits 20 to
// 27, 20260120, are the due date.
const QStringList kBlocos{u"828400000017"_qs, u"507500012023"_qs, u"601200000000"_qs, u"000000000019"_qs};

// A supplier with its account and PIX key, a payable of R$ 1.200,00 and the
// banks the editor pays through.
class ModalidadeEditorTest : public BancosTest {
protected:
    // The order counts: the rows must exist before q opens and CarregaTitulo reads payable 5001,
    // and the editor gets its dataset last, when q is already open on that payable.
    void SetUp() override {
        BancosTest::SetUp();
        // The banks differ on purpose. Bank 104 gets neither a remittance name nor a layout, so
        // the editor refuses it. Bank 41 finds its kinds in CODIGO_PAGAMENTO_BANCO, so only the
        // two captions inserted here can be chosen for it. The supplier's own bank is 237, which
        // differs from the paying bank in many tests, so a payee bank that was replaced can be
        // told from one that was kept.
        exec(QStringLiteral(R"(
UPDATE KAVRA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'BRASIL' WHERE CODIGO_BANCO = 1;
UPDATE KAVRA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'BRADESCOCNAB240' WHERE CODIGO_BANCO = 237;
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) VALUES (33, 'Banco Santander', 'SANTANDER', 'CNAB 240');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) VALUES (41, 'Banrisul', 'CNAB240', 'CNAB 240');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (104, 'Caixa Econômica', NULL);
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) VALUES (341, 'Itaú Unibanco', 'ITAU', 'CNAB 240');
INSERT INTO KAVRA_FIN.CODIGO_PAGAMENTO_BANCO (CODIGO_BANCO, LISTA, CODIGO, DESCRICAO) VALUES (41, 'M', '03', 'DOC');
INSERT INTO KAVRA_FIN.CODIGO_PAGAMENTO_BANCO (CODIGO_BANCO, LISTA, CODIGO, DESCRICAO) VALUES (41, 'M', '45', 'Transferências via PIX');
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ) VALUES (1, 'FRIGORÍFICO MODELO S.A.', '11222333000181');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,
  CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CHAVE, CHAVE_PIX)
VALUES (1001, 'AGROPECUÁRIA SANTA LUZIA LTDA', 'J', '12873495000142', 237, '0765', '1', '12034', '5', '02', 'financeiro@santaluzia.com.br');
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO, DATA_EMISSAO)
VALUES (5001, 1, 1001, 'NF-1', 1200, TO_DATE('01/01/2026', 'DD/MM/YYYY'));
INSERT INTO KAVRA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) VALUES (77, 2100, 'Empresas em Geral CNPJ');
)"));
        // Gives q its statement and upd the statements that write; the parameter set below exists
        // only once q has its text.
        ModalidadeSql::ConfiguraModalidades(q, upd);
        q.name = QStringLiteral("Q_Titulo_Modalidade");
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(5001);
        // Every insert on q, whether by a test or by the editor, fills the new row here with
        // payable 5001 and the amount 1200. The hook has to be in place before the first insert.
        q.afterInsert = [](db::DataSet &m) { ModalidadeSql::NovaModalidade(m, 5001, 1200, QString()); };
        q.open();
        editor = ui::Application::instance().createForm<TF_Titulo_Pagar_Detalhe_Modalidade>();
        editor->Titulo = ModalidadeRegras::CarregaTitulo(5001);
        editor->DS_Titulo_Modalidade.setDataSet(&q);
    }
    // q is a member of the fixture and the editor only points at it. Detaching it first keeps the
    // form from reaching a dataset that is about to be destroyed.
    void TearDown() override {
        editor->DS_Titulo_Modalidade.setDataSet(nullptr);
        BancosTest::TearDown();
    }
    // A stored row of the payable with these columns.
    void guarda(const QString &colunas, const QString &valores) {
        // The id 7501, the payable and the amount are fixed, so callers pass only the remaining
        // columns, with the values in the same order. A test that stores a second row this way
        // must delete the first one.
        exec(u"INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "_qs + colunas
             + u") VALUES (7501, 5001, 1200, "_qs + valores + u");"_qs);
        // q was opened before this row existed, so it is opened again to read it.
        q.close();
        q.open();
    }
    // The reference is to the field of q's current row, so a value set through it lands in the
    // very row the editor shows.
    db::Field &f(const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }
    QString s(const char *nome) { return f(nome).asString(); }
    // Reads the table and not q, so a change that was never saved does not count. The statement
    // has no WHERE clause and names a definite row only while the table holds a single one.
    QString gravado(const char *coluna) {
        return scalar(u"SELECT "_qs + QString::fromLatin1(coluna) + u" FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs).toString();
    }
    // Enters the paying bank as the user would, then a kind of its list.
    void escolheBanco(int banco) {
        // Setting the field does not leave the edit, so the exit handler is called by hand. It
        // looks the bank up and raises Abort when the bank is refused, which passes through this
        // helper to the caller.
        f("CODIGO_BANCO").setValue(banco);
        editor->DBEdit2Exit();
    }
    void escolheForma(const QString &descricao) {
        // The caption must match to the last character: some list entries end in a tab, and
        // callers have to write it. A failed ASSERT leaves only this helper, so the calling script
        // goes on with the kind it had before.
        const int i = editor->cbFormaLancamento->findText(descricao, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << descricao.toStdString();
        editor->EscolheForma(i);
    }
    db::Query q;
    db::UpdateSql upd;
    TF_Titulo_Pagar_Detalhe_Modalidade *editor = nullptr;
};

} // namespace

// (bank, layout, kind) → sub-page, payee places, grid and tax panels.
TEST(ModalidadePaginas, PaginaPorBancoEForma) {
    // The panels are compared as a whole bit mask, so one panel too many fails just as one missing
    // does. The layout matters as much as the kind: for bank 237, kind 30 is the boleto page with
    // its grid under CNAB 240, but the DDA page without a grid under CNAB 500. Kind 99 of bank 41
    // shows that an unknown kind still finds its bank and merely has no sub-page.
    const struct {
        int banco;
        const char *leiaute, *forma;
        bool fgts;
        SubPagina sub;
        bool favorecido, conta, grade;
        unsigned paineis;
    } casos[] = {
        {1, "CNAB 240", "01", false, SubPagina::Credito, true, true, false, 0},
        {1, "CNAB 240", "11", true, SubPagina::Boleto, true, false, true, Painel::Data | Painel::Fgts},
        {1, "CNAB 240", "18", false, SubPagina::Tributo, false, false, false, Painel::Data | Painel::OutrasEntidades | Painel::ReceitaBruta},
        {237, "CNAB 240", "30", false, SubPagina::Boleto, true, true, true, 0},
        {237, "CNAB 240", "25", false, SubPagina::Ipva, true, false, false, 0},
        {237, "CNAB 240", "45", false, SubPagina::Pix, false, false, false, 0},
        {237, "CNAB 500", "30", false, SubPagina::Dda, true, true, false, 0},
        {33, "", "11", false, SubPagina::ContasTributos, true, true, true, 0},
        {356, "", "22", false, SubPagina::Tributo, false, false, false,
         Painel::Data | Painel::Parcela | Painel::InscricaoEstadual | Painel::DividaAtiva | Painel::TipoServico | Painel::Referencia},
        {756, "", "16", false, SubPagina::Tributo, false, false, false, Painel::Data | Painel::Referencia | Painel::CodigoPagamento},
        {756, "", "11", true, SubPagina::ContasTributos, true, false, false, Painel::Fgts},
        {422, "", "CAB", false, SubPagina::Boleto, true, true, true, 0},
        {41, "", "99", false, SubPagina::Nenhuma, false, false, false, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.banco) + " " + c.forma);
        const auto p = ModalidadePaginas::PaginaDaModalidade(c.banco, QString::fromLatin1(c.leiaute), QString::fromLatin1(c.forma),
                                                            u"Forma"_qs, c.fgts);
        ASSERT_NE(p.banco, nullptr);
        EXPECT_EQ(p.sub, c.sub);
        EXPECT_EQ(p.favorecido, c.favorecido);
        EXPECT_EQ(p.conta, c.conta);
        EXPECT_EQ(p.grade, c.grade);
        EXPECT_EQ(p.paineis, c.paineis);
    }
    // A bank without a page gives null, so callers must test the pointer. Bank 237 has two pages,
    // and the layout picks between them.
    EXPECT_EQ(ModalidadePaginas::BancoDaPagina(104, {}), nullptr);
    EXPECT_EQ(QString::fromLatin1(ModalidadePaginas::BancoDaPagina(237, u"CNAB 240"_qs)->nome), u"TabBradescoCNAB240");
    EXPECT_EQ(QString::fromLatin1(ModalidadePaginas::BancoDaPagina(237, u"CNAB 500"_qs)->nome), u"TabBradesco");
    // The caption is the sub-page's heading, a dash and the kind's own caption.
    EXPECT_EQ(ModalidadePaginas::PaginaDaModalidade(33, {}, u"16"_qs, u"Tributo - DARF Normal"_qs, false).legenda,
              u"Tributos e Impostos SEM código de barras - Tributo - DARF Normal");
}

// A new row takes the supplier's account, the kind's defaults and the payee;
// saving commits exactly that row.
TEST_F(ModalidadeEditorTest, NovaModalidadeGravaUmaLinha) {
    // The first two checks run before any choice, on what the insert alone has filled in. The
    // later ones show what the choice of bank and kind adds: the payee bank becomes 1, the paying
    // bank, although the supplier is registered with 237.
    driver.then([&](ui::Form *) {
        EXPECT_EQ(s("MODALIDADE_PAGAMENTO"), u"01");
        EXPECT_EQ(s("CONTA_CORRENTE"), u"12034") << "the supplier register's account";
        escolheBanco(1);
        EXPECT_TRUE(editor->PageControl1->isVisible());
        EXPECT_EQ(editor->PageControl1->tabText(0), u"Banco do Brasil");
        escolheForma(u"Crédito em Conta Corrente"_qs);
        EXPECT_EQ(s("CODIGO_BANCO_FORNECEDOR"), u"1");
        EXPECT_EQ(s("FINALIDADE_DOC"), u"20");
        EXPECT_EQ(s("RAZAO_SOCIAL_FAVORECIDO"), u"AGROPECUÁRIA SANTA LUZIA LTDA");
        EXPECT_EQ(s("CNPJ_FAVORECIDO"), u"12873495000142");
        EXPECT_EQ(s("TIPO_PESSOA_FAVORECIDO"), u"J") << "from the payee's own tax id";
        editor->B_Grava->click();
    });
    // Returns when the script's save has closed the editor. The checks below then read the table,
    // and an empty error list shows that nothing failed on the way.
    editor->NovoRegistro(q);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE")).toInt(), 1);
    EXPECT_EQ(gravado("CODIGO_BANCO"), u"1");
    EXPECT_EQ(gravado("MODALIDADE_PAGAMENTO"), u"01");
    EXPECT_EQ(gravado("VALOR"), u"1200");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Opening a stored row and leaving it asks nothing and changes nothing, even
// a PIX row whose payee account an opening used to drop.
TEST_F(ModalidadeEditorTest, AbrirNaoAlteraALinha) {
    guarda(u"CODIGO_BANCO, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE, TIPO_CHAVE, CHAVE_PIX"_qs,
           u"237, '45', 'Pix Transferência', 237, '999', '02', 'a@b.com'"_qs);
    driver.then([&](ui::Form *) {
        EXPECT_EQ(editor->PageControl1->tabText(0), u"Bradesco");
        EXPECT_EQ(editor->cbFormaLancamento->currentText(), u"Pix Transferência");
        EXPECT_EQ(s("CONTA_CORRENTE"), u"999");
        EXPECT_FALSE(RegistroAlterado(&q));
        editor->B_Sair->click();   // no "Dados alterados" question: nothing changed
    });
    editor->AlteraRegistro(q);
    EXPECT_EQ(gravado("CONTA_CORRENTE"), u"999");
}

// The stored kind shows as stored, whether its caption is the list's, only
// its code is, or neither any more; showing it changes nothing.
TEST_F(ModalidadeEditorTest, AFormaGravadaApareceComoGravada) {
    // Three ways to find the caption: code and text both match the list, only the code matches, or
    // neither does. In the last case the combo has to show the stored text itself, since no list
    // item can stand for it.
    const struct {
        const char *codigo, *descricao, *mostrada;
    } casos[] = {
        {"45", "Pix Transferência", "Pix Transferência"},
        {"45", "PIX TRANSFERENCIA", "Pix Transferência"},   // the code finds the list's item
        {"ZZ", "Forma de outro tempo", "Forma de outro tempo"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.descricao);
        // guarda uses the id 7501 each time, so the row of the previous case must go first.
        exec(u"DELETE FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE;"_qs);
        guarda(u"CODIGO_BANCO, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_FORNECEDOR"_qs,
               u"237, '%1', '%2', 237"_qs.arg(QLatin1String(c.codigo), QString::fromUtf8(c.descricao)));
        driver.then([&](ui::Form *) {
            EXPECT_EQ(editor->cbFormaLancamento->currentText(), QString::fromUtf8(c.mostrada));
            EXPECT_FALSE(RegistroAlterado(&q));
            editor->B_Sair->click();
        });
        editor->AlteraRegistro(q);
        // The stored caption must survive even where the combo shows another one: PIX
        // TRANSFERENCIA stays in the row although the list's spelling was on the screen.
        EXPECT_EQ(gravado("DESCRICAO_MODALIDADE"), QString::fromUtf8(c.descricao));
    }
}

// Each showing starts clean: a payable with a separate payee locks the payee
// fields; the next payable without one finds them editable again.
TEST_F(ModalidadeEditorTest, CadaExibicaoComecaLimpa) {
    // The separate payee is set only in the editor's Titulo and is never stored. Loading payable
    // 5001 again further down is therefore enough to be rid of it.
    editor->Titulo.codigoFavorecido = 9;
    editor->Titulo.razaoFavorecido = u"COOPERATIVA AGRÍCOLA"_qs;
    editor->Titulo.cgcFavorecido = u"52998224725"_qs;
    editor->Titulo.bancoFavorecido = 341;
    editor->Titulo.contaFavorecido = u"4455"_qs;
    driver.then([&](ui::Form *) {
        EXPECT_TRUE(ui::isReadOnly(editor->edtRazaoFavorecido));
        EXPECT_FALSE(editor->B_AtualizaCadForn->isEnabled());
        escolheBanco(1);
        escolheForma(u"DOC/TED - Documento de Crédito"_qs);
        EXPECT_EQ(s("RAZAO_SOCIAL_FAVORECIDO"), u"COOPERATIVA AGRÍCOLA");
        EXPECT_EQ(s("TIPO_PESSOA_FAVORECIDO"), u"F") << "an 11-digit tax id is a person";
        EXPECT_EQ(s("CODIGO_BANCO_FORNECEDOR"), u"341");
        EXPECT_EQ(s("CONTA_CORRENTE"), u"4455");
        // The row has been changed by now, so leaving asks about it. The No must be waiting before
        // the click, because the question is put during the click.
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
    // The same form object is shown a second time. A lock left on the payee fields by the first
    // showing would still be there, and that is what the next script looks for.
    editor->Titulo = ModalidadeRegras::CarregaTitulo(5001);
    driver.then([&](ui::Form *) {
        EXPECT_FALSE(ui::isReadOnly(editor->edtRazaoFavorecido));
        EXPECT_TRUE(editor->B_AtualizaCadForn->isEnabled());
        editor->B_Sair->click();   // left as it opened: no question
    });
    editor->NovoRegistro(q);
}

// Bank 104 is in the table, yet the message says it was not found: a bank without remittance
// settings counts as missing here. The refused code has already touched the row, so leaving still
// asks its question.
TEST_F(ModalidadeEditorTest, BancoSemRemessaRecusado) {
    driver.then([&](ui::Form *) {
        EXPECT_THROW(escolheBanco(104), Abort);
        EXPECT_EQ(shown(), QStringList{u"Banco não Localizado! Por favor, verifique!"_qs});
        EXPECT_FALSE(editor->PageControl1->isVisible());
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// GPS payment code: found, unknown (refused and not kept), 0 (nothing).
TEST_F(ModalidadeEditorTest, CodigoPagamentoGps) {
    driver.then([&](ui::Form *) {
        // With the one seeded parameter, 2100 finds id 77, 9999 finds nothing and is refused, and
        // 0 passes without a lookup result. The zero case runs last and also shows that the
        // message of the refused case does not come back.
        const struct {
            QVariant codigo;
            bool aceito;
            QString id;
        } casos[] = {{2100, true, u"77"_qs}, {9999, false, QString()}, {0, true, QString()}};
        for (const auto &c : casos) {
            // Clears the key before each case, so that the 77 found for 2100 cannot pass for the
            // result of a later code.
            f("ID_PARAMETRO_PAGAMENTO_INSS").clear();
            f("CODIGO_PARAMETRO_PAG_INSS").setValue(c.codigo);
            if (c.aceito) {
                editor->CodigoPagamentoExit();
                EXPECT_TRUE(shown().isEmpty());
            } else {
                EXPECT_THROW(editor->CodigoPagamentoExit(), Abort);
                EXPECT_EQ(shown(), QStringList{u"Atenção! \rCódigo de Pagamento não localizado!"_qs});
                EXPECT_TRUE(f("CODIGO_PARAMETRO_PAG_INSS").isNull()) << "the code is not kept without its key";
            }
            EXPECT_EQ(s("ID_PARAMETRO_PAGAMENTO_INSS"), c.id);
        }
        // The first code had a description, Empresas em Geral CNPJ. After the refused code and the
        // zero none may be left beside an empty key.
        EXPECT_EQ(s("DESCRICAO_PARAMETRO_PAG_INSS"), QString());
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// Banrisul: the PIX chamber only with the PIX kind, and that kind needs a
// key unless it pays to bank data; refused saves keep the editor open.
TEST_F(ModalidadeEditorTest, BanrisulPixNaoGravaSemChave) {
    driver.then([&](ui::Form *) {
        escolheBanco(41);
        escolheForma(u"DOC"_qs);
        EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"700");
        EXPECT_EQ(s("FINALIDADE_TED"), u"5");
        // The transfer kind had set chamber 700. Forcing 009, the PIX chamber, onto it builds a
        // pair that the user could enter by hand and that the save must refuse.
        f("CODIGO_COMPENSACAO").setValue(u"009"_qs);
        // Grava is called directly here, so that the Abort reaches the test and can be checked.
        EXPECT_THROW(editor->Grava(), Abort);
        EXPECT_EQ(shown(), QStringList{u"Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""_qs});
        escolheForma(u"Transferências via PIX"_qs);
        EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"009");
        // Type 02 promises a key, so an empty one stops the save with a single message. Type 05
        // pays to bank data and saves with the key still empty.
        f("TIPO_CHAVE").setValue(u"02"_qs);
        f("CHAVE_PIX").clear();
        EXPECT_THROW(editor->Grava(), Abort);
        EXPECT_EQ(shown().size(), 1);
        f("TIPO_CHAVE").setValue(u"05"_qs);
        editor->B_Grava->click();
    });
    editor->NovoRegistro(q);
    EXPECT_EQ(gravado("MODALIDADE_PAGAMENTO"), u"45");
    EXPECT_EQ(gravado("TIPO_CHAVE"), u"05");
}

// A goods return's save runs the same checks and commits in a transaction.
TEST_F(ModalidadeEditorTest, DevolucaoGravaComAsMesmasVerificacoes) {
    // The return's path does not go through NovoRegistro, so the test does that work itself: it
    // inserts the row, sets MainTable and calls showModal.
    editor->Titulo.devolucao = true;
    q.insert();
    driver.then([&](ui::Form *) {
        EXPECT_FALSE(editor->B_Novo->isEnabled());
        escolheBanco(41);
        escolheForma(u"Transferências via PIX"_qs);
        f("TIPO_CHAVE").setValue(u"03"_qs);
        f("CHAVE_PIX").setValue(u"52998224724"_qs);   // a wrong check digit
        // Unlike a direct call of Grava, the refused click throws nothing into the script. The
        // message and the editor that is still visible are the evidence that the row was not
        // saved.
        editor->B_Grava->click();
        EXPECT_EQ(shown(), QStringList{u"Tipo Chave CPF/CNPJ com dígito verificador inválido!\rFavor verificar."_qs});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(s("TIPO_CHAVE"), u"03");
        // The second check digit of 5299822472 is 5: the digits times the weights 11 down to 2 add
        // up to 347, which leaves 6 when divided by 11, and 11 less 6 is 5. The number ending in
        // 24 therefore fails and this one passes.
        f("CHAVE_PIX").setValue(u"52998224725"_qs);
        EXPECT_EQ(s("TIPO_CHAVE"), u"03");
        editor->B_Grava->click();
        // If the save is refused, nothing else would close the form and showModal would wait
        // without end. Closing it here turns that into an ordinary failure with its messages.
        if (editor->isVisible()) {
            ADD_FAILURE() << "not saved: " << errors.join(u'\n').toStdString() << shown().join(u'\n').toStdString();
            editor->done(0);
        }
    });
    editor->MainTable = &q;
    editor->showModal();
    EXPECT_EQ(gravado("CHAVE_PIX"), u"52998224725");
    // The save opens a transaction of its own, and it must have ended by the time the editor
    // closes.
    EXPECT_FALSE(database.inTransaction());
}

// The supplier register takes the account, or for PIX the key, after a Yes;
// empty values never overwrite it and a No changes nothing.
TEST_F(ModalidadeEditorTest, AtualizaCadastroDoFornecedor) {
    // Reads the register in the database afresh at each call, so the checks can follow every
    // click.
    const auto fornecedor = [&](const char *coluna) {
        return scalar(u"SELECT "_qs + QString::fromLatin1(coluna) + u" FROM KAVRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 1001"_qs).toString();
    };
    driver.then([&](ui::Form *) {
        escolheBanco(1);
        escolheForma(u"Crédito em Conta Corrente"_qs);
        // One value is changed and one is emptied. The update must carry over agency 3344 and
        // leave the register's account 12034, because an empty edit is not an instruction to
        // erase.
        f("CODIGO_AGENCIA_FORNECEDOR").setValue(u"3344"_qs);
        f("CONTA_CORRENTE").clear();
        dialogs->answer(ui::mrNo);
        editor->B_AtualizaCadForn->click();
        EXPECT_EQ(fornecedor("CODIGO_AGENCIA"), u"0765");
        // Drops the question of the refused update. Without this it would still head the list, and
        // the index used after the next click would point at the wrong message.
        shown();
        dialogs->answer(ui::mrYes);
        editor->B_AtualizaCadForn->click();
        // Entry 0 is the question itself and entry 1 the outcome, so two messages mean that the
        // update went through to its end.
        EXPECT_EQ(shown().value(1), u"Dados atualizados!");
        EXPECT_EQ(fornecedor("CODIGO_BANCO"), u"1");
        EXPECT_EQ(fornecedor("CODIGO_AGENCIA"), u"3344");
        EXPECT_EQ(fornecedor("CONTA_CORRENTE_FORNECEDOR"), u"12034") << "an empty account leaves the register's";

        escolheBanco(237);
        escolheForma(u"Pix Transferência"_qs);
        EXPECT_EQ(s("CHAVE_PIX"), u"financeiro@santaluzia.com.br") << "the supplier's key where the row had none";
        f("TIPO_CHAVE").setValue(u"04"_qs);
        f("CHAVE_PIX").setValue(u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"_qs);
        dialogs->answer(ui::mrYes);
        editor->B_AtualizaCadForn->click();
        EXPECT_EQ(fornecedor("TIPO_CHAVE"), u"04");
        EXPECT_EQ(fornecedor("CHAVE_PIX"), u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906") << "the key as typed";
        EXPECT_EQ(fornecedor("CODIGO_AGENCIA"), u"3344") << "the PIX path leaves the account";
        EXPECT_EQ(shown().size(), 1) << "no message after a key is copied";
        // With the PIX kind chosen only the key is copied, so an empty key leaves nothing to
        // write. The user gets the failure message after the question, and the register keeps the
        // key from the previous click.
        f("CHAVE_PIX").clear();
        dialogs->answer(ui::mrYes);
        editor->B_AtualizaCadForn->click();
        EXPECT_EQ(shown().value(1), u"Não foi possível atualizar os dados no cad. do forncedor!");
        EXPECT_EQ(fornecedor("CHAVE_PIX"), u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
    EXPECT_FALSE(database.inTransaction());
}

// The same bill typed as a barcode and as four blocks gives the same row.
TEST_F(ModalidadeEditorTest, ContaPorCodigoOuPorBlocos) {
    // Collects one line per way of typing. It lives outside the loop because each pass shows the
    // editor anew and drops its row at the end.
    QStringList linhas;
    for (const bool porBlocos : {false, true}) {
        SCOPED_TRACE(porBlocos);
        driver.then([&](ui::Form *) {
            escolheBanco(237);
            escolheForma(u"Pagamento de Contas e Tributos com Código de Barras\t"_qs);
            // The enumeration runs one ahead of the tab index, so the tab for a sub-page is its
            // value less one.
            EXPECT_EQ(editor->pgFormaLanc->currentIndex(), int(SubPagina::ContasTributos) - 1);
            if (porBlocos) {
                // Choosing the block layout locks the barcode edit, since the barcode is then put
                // together from the blocks and not typed.
                editor->rgTipoLayoutContas->button(1)->click();
                EXPECT_TRUE(ui::isReadOnly(editor->edtCodBarraConta));
                for (int i = 0; i < 4; ++i) {
                    // The field names count the blocks from 1, BlocoExit from 0. Each block is
                    // left in turn as a user would leave it, and the row is read only after the
                    // fourth.
                    f(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(i + 1).toLatin1().constData()).setValue(kBlocos[i]);
                    editor->BlocoExit(i);
                }
            } else {
                f("CODIGO_BARRA_BOLETO").setValue(kConta);
                editor->CodBarraContaExit();
            }
            // Joins the four values that either way of typing must fill, so that one comparison
            // covers barcode, typed line, amount and due date.
            linhas << s("CODIGO_BARRA_BOLETO") + u'|' + s("LINHA_DIGITAVEL_BOLETO") + u'|' + s("VALOR") + u'|' + s("DATA_VENCIMENTO_BOLETO");
            EXPECT_TRUE(ui::isReadOnly(editor->edtVencimentoConta)) << "the date comes from the barcode";
            dialogs->answer(ui::mrNo);
            editor->B_Sair->click();
        });
        editor->NovoRegistro(q);
    }
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0], linhas[1]);
    // Two equally empty rows would pass the comparison above, so the first is also held against
    // known values: the 44 digits, the four blocks run together into 48, 150,75 and 20/01/2026.
    EXPECT_TRUE(linhas[0].startsWith(kConta + u'|' + kBlocos.join(QString()) + u"|150,75|20/01/2026"_qs)) << linhas[0].toStdString();
}

// A code read by the reader on the pty lands in the barcode edit of the
// row's page; without a paying bank the user is told.
TEST_F(ModalidadeEditorTest, LeitorPreencheOCampoDaPagina) {
    PtyPair pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    // The reader's parameters are looked up by company and workstation, so both must match the row
    // inserted next. They have to be there before NovoRegistro, because the port is expected open
    // when the script starts.
    connection->session().company = 1;
    exec(u"INSERT INTO KAVRA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, CONTROLE_FLUXO_LEITOR) "
         u"VALUES (1, '"_qs + NomeEstacao() + u"', '"_qs + pty.caminho + u"', 9600, 'Nenhum');"_qs);
    driver.then([&](ui::Form *) {
        ASSERT_TRUE(editor->PortaLeitor()->isOpen());
        // Hands over a code without the port. No paying bank has been chosen yet, so there is no
        // page whose edit could take it.
        editor->LeitorPacote(u"123"_qs);
        EXPECT_EQ(shown(), QStringList{LeitorCodBar::MsgSemBanco});
        escolheBanco(237);
        escolheForma(u"Liquidação de Títulos do Próprio Banco"_qs);
        // The bytes arrive through the event loop, so the script must let one run instead of
        // checking right after the write. The timer is declared after the loop and so destroyed
        // before it, and cannot fire on a loop that is gone.
        QEventLoop loop;
        // The space in front and the line end are part of what the reader sends, and neither may
        // reach the edit.
        const QByteArray leitura = " 23799132700000123451234567890123456789012345\r\n";
        ASSERT_TRUE(pty.escreve(leitura));
        QTimer verifica;
        // Looks at the edit every 10 ms and ends the loop as soon as something is there. If
        // nothing comes, the guard ends it after five seconds and the comparison below fails, so
        // the test does not hang.
        QObject::connect(&verifica, &QTimer::timeout, [&] {
            if (!editor->edtCodBar->text().isEmpty()) loop.quit();
        });
        verifica.start(10);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);   // a guard: the code ends the loop
        loop.exec();
        EXPECT_EQ(editor->edtCodBar->text(), u"23799132700000123451234567890123456789012345");
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// A boleto typed on the Santander page: checked whole and cut on leaving the
// field, the barcode kept; a garbage code is refused and writes nothing; a
// type of another bank gives way to the payee bank's default.
TEST_F(ModalidadeEditorTest, BoletoDigitadoNaPaginaDoBanco) {
    // The last columns of CONFIG_BOLETO say where a field starts, counted from 1, and how long it
    // is. In the barcode used below, position 4 for 1 gives 9, position 10 for 10 gives
    // 0000012345, and position 26 for 11 gives 78901234567.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (10, 237, 'Bradesco padrão', 1);
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (20, 1, 'BB', 1);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (1, 10, 237, 1, 'MOEDA', 'Moeda', 4, 1, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (2, 10, 237, 2, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (3, 10, 237, 3, 'NOSSO_NUMERO', 'Nosso número', 26, 11, 0);
)"));
    const QString barra = QStringLiteral("23799132700000123451234567890123456789012345");
    driver.then([&](ui::Form *) {
        escolheBanco(33);
        escolheForma(u"Liquidação de Títulos outros Bancos"_qs);
        EXPECT_EQ(editor->pgFormaLanc->currentIndex(), int(SubPagina::Boleto) - 1);
        // Type 20 belongs to bank 1. Once the payee bank is 237, leaving that edit must replace it
        // with 237's default, type 10, and load that type's three fields into Campos.
        f("ID_TIPO_CODBAR").setValue(20);   // a type of another bank
        f("CODIGO_BANCO_FORNECEDOR").setValue(237);
        editor->BancoBoletoExit();
        EXPECT_EQ(s("ID_TIPO_CODBAR"), u"10");
        EXPECT_EQ(editor->lblTipoCodBar->text(), u"Bradesco padrão");
        ASSERT_EQ(editor->Campos.size(), 3u);

        // Index 30 is position 31, in the middle of the third field. The currency digit in front
        // of it could still be cut, so its staying null shows that the whole code is checked
        // before anything is written.
        editor->edtCodBar->setText(QString(barra).replace(30, 1, u'x'));
        EXPECT_THROW(editor->CodBarExit(), Abort);
        EXPECT_EQ(shown().size(), 1);
        EXPECT_TRUE(f("MOEDA").isNull());
        // The same rule on entering the edit: a text that is no barcode is not cut into the
        // fields.
        editor->edtCodBar->setText(u"!"_qs);
        editor->CodBarEnter();
        EXPECT_TRUE(f("MOEDA").isNull());

        editor->edtCodBar->setText(barra);
        editor->CodBarExit();
        EXPECT_EQ(s("MOEDA"), u"9");
        EXPECT_EQ(s("NOSSO_NUMERO"), u"78901234567");
        EXPECT_EQ(s("CODIGO_BARRA_BOLETO"), barra);
        // The cut text is 0000012345, and the field's value counts its last two digits as cents.
        EXPECT_EQ(editor->Campos[1].valor, u"123.45");
        // Saves a picture of the page only when the environment names a folder, so an ordinary run
        // writes no file.
        if (const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !dir.isEmpty())
            editor->grab().save(dir + u"/modalidade_boleto.png"_qs);

        // Without the payee's bank there is nothing to look the barcode type up by, so leaving the
        // type edit stops with a message.
        f("CODIGO_BANCO_FORNECEDOR").clear();
        EXPECT_THROW(editor->TipoCodBarExit(), Abort);
        EXPECT_EQ(shown(), QStringList{u"Informe o banco do fornecedor/pagamento para continuar!"_qs});
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// "&Leitor": the port chosen in the set-up opens at once; one that cannot
// open is reported and leaves the reader off.
TEST_F(ModalidadeEditorTest, ConfiguracaoDoLeitor) {
    PtyPair pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    // Queues the answers for the set-up dialog and only then clicks the button, since the click
    // returns when the dialog has closed. The caller can check the port straight afterwards.
    const auto configura = [&](const QString &porta) {
        driver.then([&, porta](ui::Form *dialogo) {
            auto *c = qobject_cast<TF_LeitorCodBarConfiguracao *>(dialogo);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->cbVelocidade->currentText(), u"9600") << "the reader's default";
            c->cbPorta->setCurrentText(porta);
            c->cbFluxo->setCurrentIndex(0);
            c->B_OK->click();
        });
        editor->B_Leitor->click();
    };
    // The timer's callback runs after this script has returned. Its references stay good because
    // configura and pty belong to the test body, which is still waiting in NovoRegistro.
    driver.then([&](ui::Form *) {
        // The set-up runs its own modal loop: opened from the editor's loop, not from inside this script.
        QTimer::singleShot(0, editor, [&] {
            EXPECT_FALSE(editor->PortaLeitor()->isOpen()) << "no parameters for this workstation";
            configura(pty.caminho);
            EXPECT_TRUE(editor->PortaLeitor()->isOpen());
            EXPECT_EQ(editor->lblLeitor->text(), u"Leitor CodBar ativado");
            // The first port is open at this moment. A failed change must not leave it in use: the
            // port ends up closed, and the label says so.
            configura(u"/dev/kavra-sem-leitor"_qs);
            EXPECT_FALSE(editor->PortaLeitor()->isOpen());
            EXPECT_TRUE(shown().value(0).startsWith(u"Problemas ao abrir conexão com o leitor de CodBar!"_qs));
            EXPECT_EQ(editor->lblLeitor->text(), u"Leitor CodBar desativado");
            editor->B_Sair->click();   // the reader is no change of the record: no question
        });
    });
    editor->NovoRegistro(q);
}

// The GPS codes offered on the Unibanco tax page: 76, grouped by the
// identifier the guide carries; the Citibank branches by code.
TEST_F(ModalidadeEditorTest, ListasEmbutidas) {
    auto gps = AbreConsulta(ModalidadeRegras::SqlCodigosGps());
    QStringList tipos;
    int linhas = 0;
    for (; !gps->eof(); gps->next(), ++linhas) {
        const QString tipo = gps->field(2).asString();
        // A type is added only when it differs from the one before, so the list also tests the
        // order. Rows typed 1, 1, 2, 1 would give 1, 2, 1 and fail the comparison below.
        if (tipos.isEmpty() || tipos.last() != tipo) tipos << tipo;
        if (gps->field(0).asInteger() == 2100) EXPECT_EQ(tipo, u"3");
    }
    EXPECT_EQ(linhas, 76);
    EXPECT_EQ(tipos, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs})) << "each type once, in order";
    auto filiais = AbreConsulta(ModalidadeRegras::SqlFilialCitibank());
    EXPECT_EQ(filiais->recordCount(), 11);
    EXPECT_EQ(ModalidadeRegras::NomeFilialCitibank(u"016"_qs), u"RIBEIRÃO PRETO");
    // An unknown branch code gives an empty name and raises no error.
    EXPECT_EQ(ModalidadeRegras::NomeFilialCitibank(u"099"_qs), QString());
}

// A new Banrisul row's defaults follow its kind: a boleto kind keeps its
// barcode type, a move from it to a transfer drops it and sets the chamber.
TEST_F(ModalidadeEditorTest, PadroesDosBancosDaVista) {
    // This test shows no form: it calls the rules directly on the inserted row, and the choice of
    // the kind is just a value set in the field.
    q.insert();
    f("CODIGO_BANCO").setValue(41);
    QString ultima;
    // Repeats what a choice of the kind does, in two steps: the row's defaults first, then the
    // effects of the page. The kinds below form a chain in which each step starts from what the
    // previous one left, so they cannot be reordered freely.
    const auto muda = [&](const char *forma) {
        f("MODALIDADE_PAGAMENTO").setValue(QString::fromLatin1(forma));
        ModalidadeRegras::PreencheModalidadeVista(q, 41, ultima, 1001);
        ModalidadeRegras::EfeitosDaPagina(q, 41, u"CNAB 240"_qs);
    };
    muda("31");
    EXPECT_EQ(s("FINALIDADE_DOC"), u"3");
    // Fills in what a boleto carries, so that the move to the transfer kind has something to drop.
    f("ID_TIPO_CODBAR").setValue(10);
    f("CODIGO_BARRA_BOLETO").setValue(u"2379"_qs);
    muda("41");
    EXPECT_TRUE(f("ID_TIPO_CODBAR").isNull()) << "a transfer has no barcode type";
    EXPECT_TRUE(f("CODIGO_BARRA_BOLETO").isNull());
    EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"018");
    EXPECT_EQ(s("FINALIDADE_DOC"), u"3") << "Banrisul fills the purpose only when empty";
    EXPECT_EQ(s("FINALIDADE_TED"), u"5");
    EXPECT_EQ(s("COMP_TIPO_SERVICO"), u"01");
    EXPECT_EQ(s("INDICATIVO_FORMA_PAGAMENTO"), u"01");
    f("ID_TIPO_CODBAR").setValue(10);
    muda("31");
    EXPECT_EQ(s("ID_TIPO_CODBAR"), u"10") << "back to a boleto, the type stays";
    muda("01");
    EXPECT_TRUE(f("CODIGO_COMPENSACAO").isNull());
    muda("45");
    EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"009");
    EXPECT_EQ(s("TIPO_CHAVE"), u"02") << "the supplier's key where the row had none";
    EXPECT_TRUE(f("CONTA_CORRENTE").isNull()) << "a key pays no bank account";
    // A stored row keeps its columns whatever kind the user looks at.
    q.cancel();
    // Chamber 700 is not what kind 43 of this bank would set, which is 018. The row can therefore
    // show which of the two steps below touches it.
    guarda(u"CODIGO_BANCO, MODALIDADE_PAGAMENTO, CODIGO_COMPENSACAO"_qs, u"637, '43', '700'"_qs);
    q.edit();
    // On a stored row this step leaves the chamber alone, while EfeitosDaPagina overwrites it with
    // 018. The second call therefore belongs to a choice made by the user, not to the mere showing
    // of a row.
    ModalidadeRegras::PreencheModalidadeVista(q, 637, ultima, 1001);
    EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"700");
    ModalidadeRegras::EfeitosDaPagina(q, 637, {});
    EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"018") << "a choice of the kind sets its chamber";
}

// Santander: a kind other than the first takes the payee bank again from its
// default; the account credit pays only into Santander, dropping another
// bank's agency and account. Pag-For's kinds caption their own sub-page.
// HSBC's kinds lock the payee fields they do not use; its federal tax asks
// for the GPS code on the account sheet.
TEST(ModalidadePaginas, HsbcTravasEGps) {
    using namespace ModalidadePaginas;
    // The locks are compared as one mask: kind 07 locks agency and account together, and kind 34
    // adds the purpose. Only kind 34 moves the GPS code to the account sheet. Kinds 01 and 31 lock
    // nothing.
    const struct {
        const char *forma;
        unsigned travados;
        bool gps;
    } casos[] = {
        {"01", 0, false},
        {"02", TravaConta, false},
        {"05", TravaAgencia, false},
        {"07", TravaAgencia | TravaConta, false},
        {"34", TravaAgencia | TravaConta | TravaFinalidade, true},
        {"31", 0, false},
    };
    for (const auto &c : casos) {
        const Pagina p = PaginaDaModalidade(399, {}, QString::fromLatin1(c.forma), {}, false);
        EXPECT_EQ(p.travados, c.travados) << c.forma;
        EXPECT_EQ(p.gpsNaConta, c.gps) << c.forma;
    }
    EXPECT_EQ(PaginaDaModalidade(1, {}, u"05"_qs, {}, false).travados, 0u) << "other banks lock nothing";
}

TEST_F(ModalidadeEditorTest, HsbcTravaOsCamposDaForma) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) "
                        "VALUES (399, 'HSBC', 'HSBC', 'CNAB 240');"));
    driver.then([&](ui::Form *) {
        // Keeps the sheet that holds the payee's account. The GPS panel is one widget that changes
        // its parent, so comparing parents tells on which sheet it stands.
        QWidget *paginaConta = editor->pnlDadosFavorecido->parentWidget();
        escolheBanco(399);
        escolheForma(u"Arrecadação de Tributos Federais"_qs);
        EXPECT_TRUE(ui::isReadOnly(editor->edtAgencia));
        EXPECT_TRUE(ui::isReadOnly(editor->edtDigitoConta));
        EXPECT_TRUE(ui::isReadOnly(editor->edtFinalidade));
        EXPECT_EQ(editor->pnlGps->parentWidget(), paginaConta);
        // isHidden reads the panel's own flag and does not ask whether the sheet around it is on
        // the screen, so the check does not depend on the tab in front.
        EXPECT_FALSE(editor->pnlGps->isHidden());
        // This kind locks the agency only. The account and the purpose were locked by the tax kind
        // before it and must open again, and the GPS panel must leave the sheet.
        escolheForma(u"Crédito em Conta Poupança"_qs);
        EXPECT_TRUE(ui::isReadOnly(editor->edtAgencia));
        EXPECT_FALSE(ui::isReadOnly(editor->edtConta));
        EXPECT_FALSE(ui::isReadOnly(editor->edtFinalidade));
        EXPECT_NE(editor->pnlGps->parentWidget(), paginaConta);
        // Another bank starts from editable fields.
        escolheBanco(1);
        escolheForma(u"Crédito em Conta Corrente"_qs);
        EXPECT_FALSE(ui::isReadOnly(editor->edtAgencia));
        shown();
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// Pag-For's DOC/TED page: same holder offers the deposit purposes; the
// balance-inquiry time shows for real-time credit and the TEDs.
TEST_F(ModalidadeEditorTest, PagforDocTed) {
    // Set before the bank is chosen, because the choice is when the editor takes over the bank's
    // layout.
    exec(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 500' WHERE CODIGO_BANCO = 237"));
    driver.then([&](ui::Form *) {
        escolheBanco(237);
        escolheForma(u"TED CIP"_qs);
        // Two panels vary independently over the kinds below: TED CIP shows both, the DOC kind
        // only the DOC/TED panel, real-time credit only the inquiry time. For plain credit the
        // time is hidden again.
        EXPECT_FALSE(editor->pnlDocTed->isHidden());
        EXPECT_FALSE(editor->pnlHoraSaldo->isHidden());
        EXPECT_FALSE(editor->rgFinalidadeDoc->isHidden());
        EXPECT_TRUE(editor->rgFinalidadeDeposito->isHidden());
        // The second item means the same holder. It writes D and swaps the two purpose groups,
        // which both write FINALIDADE_DOC, so only one of them may be offered at a time.
        editor->rgTipoDocTed->setItemIndex(1);
        EXPECT_EQ(s("CAMPO_LIVRE"), u"D");
        EXPECT_TRUE(editor->rgFinalidadeDoc->isHidden());
        EXPECT_FALSE(editor->rgFinalidadeDeposito->isHidden());
        editor->rgFinalidadeDeposito->setItemIndex(1);
        EXPECT_EQ(s("FINALIDADE_DOC"), u"12");
        escolheForma(u"DOC - Documento Ordem de Crédito"_qs);
        EXPECT_FALSE(editor->pnlDocTed->isHidden());
        EXPECT_TRUE(editor->pnlHoraSaldo->isHidden());
        escolheForma(u"Crédito Conta Corrente Real Time"_qs);
        EXPECT_TRUE(editor->pnlDocTed->isHidden());
        EXPECT_FALSE(editor->pnlHoraSaldo->isHidden());
        escolheForma(u"Crédito Conta Corrente"_qs);
        EXPECT_TRUE(editor->pnlHoraSaldo->isHidden());
        shown();
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

TEST_F(ModalidadeEditorTest, SantanderEPagFor) {
    driver.then([&](ui::Form *) {
        escolheBanco(33);
        // Puts in a bank that is neither the payer's nor the supplier's, so that the 237 found
        // after the choice can only have come from the supplier's register.
        f("CODIGO_BANCO_FORNECEDOR").setValue(341);
        escolheForma(u"Transferências para outros bancos (DOC, TED CIP e TED STR)"_qs);
        EXPECT_EQ(s("CODIGO_BANCO_FORNECEDOR"), u"237") << "the supplier register's bank again";
        EXPECT_EQ(s("CODIGO_COMPENSACAO"), u"700");
        EXPECT_EQ(s("FINALIDADE_DOC"), u"20");
        // The payee bank is 237 at this point, so the account credit warns, sets bank 33 and
        // empties the account. An account number kept beside a different bank would point to the
        // wrong place.
        escolheForma(u"Crédito em Conta Corrente"_qs);
        EXPECT_EQ(shown().value(0), u"Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!");
        EXPECT_EQ(s("CODIGO_BANCO_FORNECEDOR"), u"33");
        EXPECT_TRUE(f("CONTA_CORRENTE").isNull()) << "the other bank's account is not Santander's";

        // The layout changes while the editor is open. Entering the bank again must read it
        // afresh, otherwise the kinds of the CNAB 240 page would still be offered.
        exec(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 500' WHERE CODIGO_BANCO = 237"));
        escolheBanco(237);
        EXPECT_EQ(editor->leiaute_pagfor, u"CNAB 500");
        escolheForma(u"TED CIP"_qs);
        EXPECT_EQ(s("CAMPO_LIVRE"), u"C");
        EXPECT_EQ(editor->pgFormaLanc->tabText(editor->pgFormaLanc->currentIndex()), u"TED CIP");
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// The editor's statements, as the module writes them, run on the schema.
TEST(ModalidadeCorpus, EveryStatementOfTheEditorRuns) {
    QStringList sqls = LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/receivables_and_modality_editor.sql"),
                                [](const QString &name) { return name.startsWith(u"TF_Titulo_Pagar_Detalhe_Modalidade"); });
    // Guards the filter: if no statement matched the name, the run below would have next to
    // nothing to do and would still pass.
    ASSERT_GE(sqls.size(), 10);
    db::Query q(QStringLiteral("x"));
    db::UpdateSql u;
    ModalidadeSql::ConfiguraModalidades(q, u);
    // Adds the statements that the module builds in code, which the corpus file alone would not
    // cover.
    sqls << q.sql().text() << u.insertSql << u.modifySql << u.deleteSql << ModalidadeRegras::SqlCodigosGps()
         << ModalidadeRegras::SqlFilialCitibank();
    auto db = db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
    ExecutaCorpus(*db, sqls, [&](const QString &sql) {
        if (sql.contains(u"INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE"))   // a modality needs its payable
            db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR) VALUES (1)"));
    });
}

// A new Itaú boleto names the paying company as payer and the payee as
// drawer; a Banco Real tax drops the payee name the page has no place for.
TEST_F(ModalidadeEditorTest, PagadorESacadorDoItau) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) "
                        "VALUES (356, 'Banco Real', 'REAL', 'CNAB 240');"));
    driver.then([&](ui::Form *) {
        // The payer comes from company 1, which the payable belongs to, and the drawer from the
        // supplier. A new row has to fill both when the boleto kind is chosen.
        escolheBanco(341);
        escolheForma(u"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ"_qs);
        EXPECT_EQ(s("RAZAO_SOCIAL_PAGADOR"), u"FRIGORÍFICO MODELO S.A.");
        EXPECT_EQ(s("CNPJ_CPF_PAGADOR"), u"11222333000181");
        EXPECT_EQ(s("TIPO_PESSOA_PAGADOR"), u"J");
        EXPECT_EQ(s("RAZAO_SOCIAL_SACADOR"), u"AGROPECUÁRIA SANTA LUZIA LTDA");
        EXPECT_EQ(s("CNPJ_CPF_SACADOR"), u"12873495000142");
        EXPECT_FALSE(editor->pnlPagador->isHidden());
        // The payee name and tax id were filled by the boleto before. The tax page has no edit for
        // them, so they must not stay behind in the row unseen.
        escolheBanco(356);
        escolheForma(u"Tributo - GARE SP ICMS"_qs);
        EXPECT_TRUE(f("RAZAO_SOCIAL_FAVORECIDO").isNull());
        EXPECT_TRUE(f("CNPJ_FAVORECIDO").isNull());
        EXPECT_TRUE(editor->pnlPagador->isHidden());
        if (const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !dir.isEmpty())
            editor->grab().save(dir + u"/modalidade_tributo.png"_qs);
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// The payable detail's instructions open the editor on the row chosen there,
// or on a new row.
TEST_F(ModalidadeEditorTest, EditaAModalidadeEscolhidaOuUmaNova) {
    // The two rows share payable, bank and kind and differ in the account, 111 against 222, so the
    // account tells which row the editor stands on.
    guarda(u"CODIGO_BANCO, MODALIDADE_PAGAMENTO, CONTA_CORRENTE"_qs, u"1, '01', '111'"_qs);
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "
                        "CODIGO_BANCO, MODALIDADE_PAGAMENTO, CONTA_CORRENTE) VALUES (7502, 5001, 300, 1, '01', '222');"));
    QString conta;
    db::DataSetState estado = db::DataSetState::Inactive;
    // Looks at the form through its own data source, because EditaModalidade is given only ids and
    // not the fixture's q. The results go to variables outside, as the form is closed when the
    // checks run.
    auto olha = [&](ui::Form *f) {
        auto *tela = qobject_cast<TF_Titulo_Pagar_Detalhe_Modalidade *>(f);
        ASSERT_NE(tela, nullptr);
        db::DataSet &linha = *tela->DS_Titulo_Modalidade.dataSet();
        conta = linha.fieldByName(QStringLiteral("CONTA_CORRENTE")).asString();
        // The state is read before the cancel, which would end the insert. Cancelling then lets
        // the editor close without a question and without a new row, which is why the count stays
        // at two.
        estado = linha.state();
        if (estado == db::DataSetState::Insert) linha.cancel();
        tela->B_Sair->click();
    };
    driver.then(olha);
    EditaModalidade(5001, 7502);
    EXPECT_EQ(conta, u"222") << "the second row, not the first";
    driver.then(olha);
    EditaModalidade(5001, {});
    EXPECT_EQ(estado, db::DataSetState::Insert);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE")).toInt(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The service types a bank numbers itself: the items each kind may take,
// by the code each writes.
TEST(ModalidadePaginas, TipoServicoPorForma) {
    // The expected codes stand in the order of the group's items, so the order is tested too.
    // Bank, layout and sub-page choose the group, while the kind only decides which items are
    // enabled: for bank 341's boleto, kind 13 allows 20 and 98 but kind 19 only 22.
    const struct {
        int banco;
        const char *leiaute;
        SubPagina sub;
        const char *forma;
        const char *habilitados;   // null: the page keeps the plain edit
    } casos[] = {
        {341, "", SubPagina::Credito, "01", "10 15 20 30 40 50 60 80 90 98"},
        {341, "", SubPagina::Credito, "06", "20 80 90 98"},
        {341, "", SubPagina::Credito, "60", "30 90 98"},
        {341, "", SubPagina::Boleto, "13", "20 98"},
        {341, "", SubPagina::Boleto, "19", "22"},
        {341, "", SubPagina::Tributo, "16", "22 90 98"},
        {237, "CNAB 240", SubPagina::Credito, "01", "01 02 03 05 06 07 08 09 10 11 12 13 16 17 18 19"},
        {237, "CNAB 240", SubPagina::Credito, "04", "05 10 11 12 13 16 17 18 19"},
        {237, "CNAB 240", SubPagina::Credito, "43", "03 09 10 11 12 13 16 17 18 19"},
        {237, "CNAB 240", SubPagina::Boleto, "30", "20 98"},
        {237, "CNAB 500", SubPagina::Credito, "01", nullptr},
        {1, "CNAB 240", SubPagina::Credito, "01", nullptr},
        {341, "", SubPagina::Pix, "45", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.banco) + " " + c.forma);
        const auto *g = ModalidadePaginas::GrupoTipoServico(c.banco, QString::fromLatin1(c.leiaute), c.sub);
        if (!c.habilitados) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        QStringList habilitados;
        for (const auto &item : g->itens)
            if (ModalidadePaginas::ItemHabilitado(item, QString::fromLatin1(c.forma))) habilitados << QString::fromLatin1(item.valor);
        EXPECT_EQ(habilitados.join(u' '), QString::fromLatin1(c.habilitados));
    }
}

// The choice stands where the purpose edit stood, shows the new row's
// default as its item, and writes the item's code; another bank's page gets
// the edit back.
TEST_F(ModalidadeEditorTest, TipoDeServicoDoItauEDoBradesco) {
    // Finds an item by its caption, so the checks do not depend on positions. A caption that is
    // not in the group gives -1.
    const auto item = [](ui::DBRadioGroup *g, const QString &legenda) { return int(g->items().indexOf(legenda)); };
    driver.then([&](ui::Form *) {
        escolheBanco(341);
        escolheForma(u"CRÉDITO EM CONTA CORRENTE NO ITAÚ"_qs);
        // The pointer is kept for the whole script: the same widget serves several banks and is
        // refilled and renamed for bank 237 further down.
        ui::DBRadioGroup *credito = editor->rgTipoServico;
        EXPECT_EQ(credito->objectName(), u"rgTipoServicoItau");
        EXPECT_TRUE(credito->isVisibleTo(editor));
        EXPECT_FALSE(editor->edtFinalidade->isVisibleTo(editor));
        EXPECT_EQ(credito->itemIndex(), item(credito, u"Fornecedores"_qs)) << "the new row's purpose 20";
        EXPECT_FALSE(credito->isItemEnabled(item(credito, u"Tributos"_qs)));
        // The caption chosen is what the user sees, while the row receives the item's code, 30
        // here, and not its index.
        credito->setItemIndex(item(credito, u"Salários"_qs));
        EXPECT_EQ(s("FINALIDADE_DOC"), u"30");
        escolheForma(u"CARTÃO SALÁRIO"_qs);
        EXPECT_TRUE(credito->isItemEnabled(item(credito, u"Salários"_qs)));
        EXPECT_FALSE(credito->isItemEnabled(item(credito, u"Dividendos"_qs)));
        if (const QString dir = qEnvironmentVariable("KAVRA_SCREENSHOT_DIR"); !dir.isEmpty())
            editor->grab().save(dir + u"/modalidade_tipo_servico.png"_qs);

        escolheForma(u"DARF NORMAL"_qs);
        // The tax page has a group of its own, but it writes the same field as the credit page, so
        // a choice here replaces the 30 from above by 90.
        ui::DBRadioGroup *tributo = editor->rgTipoServicoTributo;
        EXPECT_EQ(tributo->objectName(), u"rgTipoServicoTributoItau");
        EXPECT_TRUE(tributo->isVisibleTo(editor));
        EXPECT_FALSE(editor->edtTipoServico->isVisibleTo(editor));
        tributo->setItemIndex(item(tributo, u"Pagamento Benefícios"_qs));
        EXPECT_EQ(s("FINALIDADE_DOC"), u"90");

        escolheBanco(237);
        escolheForma(u"Crédito em Conta Corrente\t"_qs);
        EXPECT_EQ(credito->objectName(), u"rgTipoServicoBradesco");
        // items() counts disabled entries as well: a kind greys out what it may not take but does
        // not shorten the list.
        EXPECT_EQ(credito->items().size(), 17);
        escolheForma(u"Liquidação de Títulos do Próprio Banco"_qs);
        ui::DBRadioGroup *boleto = editor->rgTipoServicoDup;
        EXPECT_EQ(boleto->objectName(), u"rgTipoServicoDupBradesco");
        EXPECT_TRUE(boleto->isVisibleTo(editor));
        EXPECT_FALSE(boleto->isItemEnabled(item(boleto, u"Tributos"_qs)));
        boleto->setItemIndex(item(boleto, u"Pagamentos Diversos"_qs));
        EXPECT_EQ(s("FINALIDADE_DOC"), u"98");

        escolheBanco(1);
        escolheForma(u"Crédito em Conta Corrente"_qs);
        EXPECT_FALSE(credito->isVisibleTo(editor));
        EXPECT_TRUE(editor->edtFinalidade->isVisibleTo(editor));
        shown();
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Pag-For and HSBC say per kind whether the amount may be typed; a kind that
// says nothing keeps what the previous one left, and the next showing
// starts editable.
TEST(ModalidadePaginas, ValorPorForma) {
    using ModalidadePaginas::Valor;
    // The rule hangs on bank, layout and kind together: kind 07 of bank 237 locks the amount under
    // CNAB 500 and leaves it editable under CNAB 240.
    const struct {
        int banco;
        const char *leiaute, *forma;
        Valor valor;
    } casos[] = {
        {237, "CNAB 500", "07", Valor::SomenteLeitura}, {237, "CNAB 500", "02", Valor::SomenteLeitura},
        {237, "CNAB 500", "31", Valor::SomenteLeitura}, {237, "CNAB 500", "08", Valor::Editavel},
        {237, "CNAB 500", "30", Valor::Inalterado},     {237, "CNAB 240", "07", Valor::Editavel},
        {399, "", "05", Valor::Editavel},               {399, "", "07", Valor::Inalterado},
        {399, "", "34", Valor::Inalterado},             {399, "", "31", Valor::Oculto},
        {341, "", "30", Valor::Editavel},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ModalidadePaginas::PaginaDaModalidade(c.banco, QString::fromLatin1(c.leiaute), QString::fromLatin1(c.forma), {}, false).valor,
                  c.valor)
            << c.banco << " " << c.forma;
}

TEST_F(ModalidadeEditorTest, ValorDaFormaPagforEHsbc) {
    exec(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 500' WHERE CODIGO_BANCO = 237;"
                        "INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) "
                        "VALUES (399, 'HSBC', 'HSBC', 'CNAB 240');"));
    driver.then([&](ui::Form *) {
        escolheBanco(237);
        escolheForma(u"TED CIP"_qs);
        EXPECT_TRUE(ui::isReadOnly(editor->edtValor));
        escolheForma(u"Rastreamento de Titulo (DDA)"_qs);
        EXPECT_TRUE(ui::isReadOnly(editor->edtValor)) << "the DDA kind leaves the amount as it was";
        escolheForma(u"TED STR"_qs);
        EXPECT_FALSE(ui::isReadOnly(editor->edtValor));
        // Locks the amount again before the bank changes. The last kind tried for bank 399 then
        // has two things to undo, this lock and the hiding by the collection kind in between.
        escolheForma(u"TED CIP"_qs);
        escolheBanco(399);
        escolheForma(u"Liquidação de Títulos em Carteira de Cobrança no HSBC"_qs);
        EXPECT_FALSE(editor->edtValor->isVisibleTo(editor)) << "HSBC's collection sheet has no amount";
        escolheForma(u"Crédito Conta Corrente"_qs);
        EXPECT_TRUE(editor->edtValor->isVisibleTo(editor));
        EXPECT_FALSE(ui::isReadOnly(editor->edtValor));
        escolheBanco(237);
        // Leaves the amount locked when the editor closes, so that the second showing has
        // something to reset.
        escolheForma(u"TED CIP"_qs);
        shown();
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
    driver.then([&](ui::Form *) {
        EXPECT_FALSE(ui::isReadOnly(editor->edtValor)) << "each showing starts from an editable amount";
        editor->B_Sair->click();   // left as it opened: no question
    });
    editor->NovoRegistro(q);
}

// Pag-For's DDA sheet: leaving the account type gives a tracked boleto
// without a document type the invoice type, and goes on to that choice.
TEST_F(ModalidadeEditorTest, DdaTipoDeContaLevaAoTipoDeDocumento) {
    exec(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 500' WHERE CODIGO_BANCO = 237"));
    driver.then([&](ui::Form *) {
        escolheBanco(237);
        escolheForma(u"Crédito Conta Corrente Real Time"_qs);
        // Emptied so that a document type filled in by mistake would show: on the real-time credit
        // page the exit handler must do nothing.
        f("TIPO_DOCUMENTO").clear();
        editor->cxDBRadioGroup10Exit();
        EXPECT_TRUE(f("TIPO_DOCUMENTO").isNull()) << "no DDA sheet, no document type";

        escolheForma(u"Rastreamento de Titulo (DDA)"_qs);
        ASSERT_TRUE(editor->cxDBRadioGroup18->isVisibleTo(editor));
        editor->cxDBRadioGroup10->setItemIndex(1);
        EXPECT_EQ(s("TIPO_CONTA"), u"2");
        // Leaving the account type fills 01 because the type is still empty. The second call
        // further down finds the chosen 04 and must keep it.
        editor->cxDBRadioGroup10Exit();
        EXPECT_EQ(s("TIPO_DOCUMENTO"), u"01");
        EXPECT_EQ(editor->cxDBRadioGroup18->itemIndex(), 0);
        // focusWidget gives the child that has or would get the focus once the window is active,
        // so the check does not need an active window. Inside a radio group one of its buttons may
        // hold the focus, hence the test for an ancestor as well.
        QWidget *foco = editor->focusWidget();
        EXPECT_TRUE(foco == editor->cxDBRadioGroup18 || editor->cxDBRadioGroup18->isAncestorOf(foco)) << "the document type takes the focus";
        editor->cxDBRadioGroup18->setItemIndex(3);
        editor->cxDBRadioGroup10Exit();
        EXPECT_EQ(s("TIPO_DOCUMENTO"), u"04") << "a chosen type stays";
        shown();
        dialogs->answer(ui::mrNo);
        editor->B_Sair->click();
    });
    editor->NovoRegistro(q);
}

// Every "Cadastrar Bancos" button, on the top panel and on each bank's
// boleto page, opens the bank register modally and frees it.
TEST_F(ModalidadeEditorTest, CadastrarBancosAbreORegistro) {
    // Pairs each button with a bank, layout and kind that bring up its page. For bank 1 the top
    // panel's button and the one on the boleto page are tested from the same state.
    const struct {
        int banco;
        const char *leiaute, *forma, *botao;
    } casos[] = {
        {1, "CNAB 240", "30", "SpeedButton7"},      {1, "CNAB 240", "30", "cadBanco"},
        {33, "CNAB 240", "31", "SpeedButton14"},    {41, "CNAB 240", "30", "SpeedButton35"},
        {237, "CNAB 500", "31", "SpeedButton5"},    {237, "CNAB 240", "30", "SpeedButton25"},
        {341, "CNAB 240", "31", "SpeedButton21"},   {356, "CNAB 240", "30", "SpeedButton15"},
        {399, "CNAB 240", "30", "SpeedButton11"},   {409, "CNAB 240", "31", "SpeedButton17"},
        {422, "CNAB 240", "CAB", "btnCadastraBancoSafra"}, {637, "CNAB 240", "30", "SpeedButton36"},
        {745, "CNAB 240", "081", "SpeedButton19"},  {756, "CNAB 240", "30", "SpeedButton31"},
    };
    editor->MainTable = &q;
    q.insert();
    QStringList abertos;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        // Writes the row directly and does not go through escolheBanco, since several of these
        // banks have no row in the table and would be refused. The layout must be set too before
        // MostraTabBanco picks the page.
        f("CODIGO_BANCO").setValue(c.banco);
        f("MODALIDADE_PAGAMENTO").setValue(QString::fromLatin1(c.forma));
        editor->leiaute_pagfor = QString::fromLatin1(c.leiaute);
        editor->MostraTabBanco();
        auto *botao = editor->findChild<ui::SpeedButton *>(QString::fromLatin1(c.botao));
        ASSERT_NE(botao, nullptr);
        // The editor itself is never shown in this test. isVisibleTo asks whether the button would
        // be visible if it were, which is enough to know that the right page is in front.
        EXPECT_TRUE(botao->isVisibleTo(editor)) << "on the page the kind shows";
        EXPECT_EQ(botao->toolTip(), u"Cadastrar Bancos");
        driver.then([&](ui::Form *tela) {
            auto *registro = qobject_cast<TF_Banco *>(tela);
            ASSERT_NE(registro, nullptr);
            // The global pointer refers to the register while it is open and must be null after
            // the click has returned, so each pass starts without a leftover form.
            EXPECT_EQ(F_Banco, registro);
            abertos << QString::fromLatin1(c.botao);
            registro->B_Sair->click();
        });
        botao->click();
        EXPECT_EQ(F_Banco, nullptr) << "released";
    }
    // A click that opened nothing would run no script and so fail no check inside one. Counting
    // the scripts that ran closes that gap.
    EXPECT_EQ(abertos.size(), int(std::size(casos)));
    q.cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
