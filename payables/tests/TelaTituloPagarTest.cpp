/*
 * Drives the payable detail form, reached through its list, and checks both the widgets and the
 * rows left in the database. A test prepares rows, opens the list with abreLista, and either calls
 * the detail's methods directly or gives driver.then the steps to run once the form is up and then
 * calls the click handler that opens it. List and detail share one dataset, Q_TituloPagar: the
 * tests write its fields and call the exit handlers that leaving an edit box would run. shown()
 * hands over the messages since its last call, so an expectation on it covers just the steps in
 * between.
 */
#include "payables/AbaModalidadePagamento.h"
#include "payables/tests/TitulosPagarFixture.h"
#include "platform/ui/Components.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/ui/DataControls.h"

#include <QRadioButton>
#include <QTabWidget>

namespace {

// Gives these tests their own suite name on the shared fixture; it adds no rows and no helpers.
class TelaTituloPagar : public TitulosPagarTest {};

// A new payable entered through the list and its detail is stored with the
// list's defaults; the screen's picture goes to KAVRA_TELA_PNG when set.
TEST_F(TelaTituloPagar, NewPayableThroughTheDetail) {
    auto *lista = abreLista();
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    driver.then([&](kavra::ui::Form *f) {
        ASSERT_EQ(f, d);
        // A loose expense: of the origins only "Outras Despesas" is not refused here.
        const QList<QRadioButton *> origens = d->RG_Origem->findChildren<QRadioButton *>();
        // The buttons are told apart by position: 3 is the origin that ends up stored as 'D', the
        // first letter of the D002|30 checked at the end.
        EXPECT_TRUE(origens.at(3)->isChecked());
        EXPECT_FALSE(origens.at(2)->isEnabled());   // "Adiantamento"
        EXPECT_FALSE(origens.at(5)->isEnabled());   // "Conversão"
        EXPECT_EQ(d->DBEdit15->text(), QStringLiteral("DUP"));
        kavra::db::Query &t = lista->Q_TituloPagar;
        // Setting a field does not leave the edit box, so the exit handler of the box is called by
        // hand after its field is filled.
        t.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(10);
        d->DBEdit2Exit();
        // The º matters here: the number must reach the table as "N. 77".
        t.fieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("Nº 77"));
        d->DBEdit1Exit();
        t.fieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).setAsDateTime(kavra::DateTime(kavra::DateTime::today().days() + 10));
        d->DBDateEdit2Exit();
        t.fieldByName(QStringLiteral("VALOR")).setAsFloat(1500);
        t.fieldByName(QStringLiteral("JUROS_MULTA")).setAsFloat(2);
        // The fine comes from the value and the percentage, 1500 * 2 / 100 = 30, so both fields
        // must be set before this exit runs.
        d->DBEdit7Exit();
        // The species moves from the default DUP, which the fixture marks as needing a cost
        // distribution, to TIT, which needs none; this payable has no distribution when it is
        // saved.
        t.fieldByName(QStringLiteral("CODIGO_ESPECIE")).setAsString(QStringLiteral("TIT"));
        d->DBEdit15Exit();
        EXPECT_EQ(t.fieldByName(QStringLiteral("MULTA")).asFloat(), 30);
        EXPECT_EQ(d->LabelValorLiquido->text(), QStringLiteral("1.500,00"));
        if (const QByteArray png = qgetenv("KAVRA_TELA_PNG"); !png.isEmpty()) d->grab().save(QString::fromLocal8Bit(png));
        d->B_Grava->click();
    });
    lista->B_NovoClick(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // No WHERE is needed: the fixture inserts no payable, so the row just saved is the only one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_TITULO || '|' || F.RAZAO_SOCIAL FROM KAVRA_FIN.TITULO_PAGAR T "
                                    "JOIN KAVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"))
                  .toString(),
              QStringLiteral("N. 77|Embalagens Sul Ltda"));
    // Reads as origin D, payment mode 00, species 2 (the key of TIT) and, after the bar, the fine
    // of 30.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ORIGEM || MODALIDADE_PAGAMENTO || SEQUENCIAL_ESPECIE_TITULO || '|' || MULTA FROM KAVRA_FIN.TITULO_PAGAR")).toString(),
              QStringLiteral("D002|30"));
}

// An approved payable whose company keeps approved payables fixed opens only
// to look at it: keys, dates and value locked, nothing to store.
TEST_F(TelaTituloPagar, ApprovedPayableOpensToLookAtIt) {
    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET APROVACAO_PAGAMENTO = 1;"));
    // titulo inserts the row as 'N' with species 1 and then applies this text as an UPDATE, so 'A'
    // and species 2 are what the form sees.
    titulo(1, 5, {}, QStringLiteral("SITUACAO_APROVACAO = 'A', SEQUENCIAL_ESPECIE_TITULO = 2"));
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (1, 1, 'A');"));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    driver.then([&](kavra::ui::Form *f) {
        ASSERT_EQ(f, d);
        EXPECT_FALSE(d->AtivaOuDesativa);
        // The list type is spelled out because the widgets are of different classes and a bare
        // braced list would not deduce a common pointer. The object name in the message tells
        // which one failed.
        for (QWidget *w : std::initializer_list<QWidget *>{d->DBEdit15, d->DBEdit2, d->DBDateEdit2, d->DBDateEdit3, d->DBEdit7, d->RG_Origem})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // Browse shows that opening the detail did not put the shared dataset into edit, so
        // closing it leaves no change pending.
        EXPECT_EQ(lista->Q_TituloPagar.state(), kavra::db::DataSetState::Browse);
        f->close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

namespace {

// A duplicata whose distribution is not whole: looked at and left, no rule
// runs; saved, the distribution is judged and the detail stays; left again,
// it goes (the clerk is never kept in the window).
TEST_F(TelaTituloPagar, AnIncompleteDistributionIsJudgedAfterASaveAndNeverTraps) {
    // Species 1 needs a cost distribution and no cost row is inserted, so the totals compared are
    // 0,00 and 1.000,00, the two figures in the refusal below.
    titulo(1, 5, {}, QStringLiteral("VALOR = 1000, SEQUENCIAL_ESPECIE_TITULO = 1, SITUACAO_APROVACAO = 'N'"));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    const QString recusa = QStringLiteral("O total do rateio custo ( 0,00 ) não confere com o \nvalor do título ( 1.000,00 ) !");
    driver.then([&](kavra::ui::Form *f) {
        ASSERT_TRUE(d->AtivaOuDesativa);
        d->B_Sair->click();
        EXPECT_FALSE(f->isVisible());
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(shown(), QStringList{});
    // The second opening needs its own steps. It shows the same detail object as the first, so d
    // is still the right pointer.
    driver.then([&](kavra::ui::Form *f) {
        lista->Q_TituloPagar.fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("Conferido"));
        d->B_Grava->click();
        EXPECT_TRUE(f->isVisible());
        d->B_Sair->click();
        EXPECT_FALSE(f->isVisible());
    });
    lista->B_AlteraClick(nullptr);
    // One message for the whole second visit: the save brought it up, and leaving afterwards did
    // not judge the distribution again.
    EXPECT_EQ(shown(), QStringList{recusa});
    // The note is in the table although the distribution was refused: the refusal does not undo
    // the save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OBSERVACAO FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1")).toString(),
              QStringLiteral("Conferido"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The demo's payables list and an incoming invoice's payable with its distribution.
TEST_F(TelaTituloPagar, DemoPayables) {
    // The fixture's connection is detached before it is replaced, so that database does not keep
    // pointing at a connection that is gone. The new one must be attached before a list is opened
    // on it, and the fixture's own rows are not in it.
    database.detach();
    connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
    database.attach(connection.get());
    kavra::db::server::loadDemoData(*connection);
    auto *lista = abreLista();
    QList<int> chaves;
    for (lista->Q_TituloPagar.first(); !lista->Q_TituloPagar.eof(); lista->Q_TituloPagar.next())
        chaves << int(lista->Q_TituloPagar.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asInteger());
    // Checked by membership rather than by count or order, so further payables in the demo data do
    // not break the test.
    for (int chave : {5001, 7201, 7202, 7203, 7204, 7205}) EXPECT_TRUE(chaves.contains(chave)) << chave;
    // A second list narrowed to one payable, with its own query and its own detail; the first list
    // is left as it is.
    auto *nota = abreLista(7205);
    TF_Titulo_Pagar_Detalhe *d = nota->F_Titulo_Pagar_Detalhe;
    driver.then([&](kavra::ui::Form *f) {
        EXPECT_EQ(d->Q_Custo_Titulo_Pagar.recordCount(), 2);
        // The two cost rows cover the whole value, so nothing is left to distribute.
        EXPECT_EQ(d->LabelADistribuir->text(), QStringLiteral("0,00"));
        // An invoice's payable keeps its company and supplier.
        EXPECT_FALSE(d->DBEdit2->isEnabled());
        f->close();
    });
    nota->B_AlteraClick(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

namespace {

// Leaving the invoice origins asks before unlinking the payable's invoice;
// Yes unlinks at once, No puts the previous choice back.
TEST_F(TelaTituloPagar, LeavingTheInvoiceOriginUnlinksTheInvoiceWhenConfirmed) {
    titulo(1, 5, {}, QStringLiteral("ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 3"));
    exec(QStringLiteral("INSERT INTO KAVRA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTO_NOTA, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 1);"));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    // No button opened the form here, so the row is put into edit by hand before the origin is
    // changed.
    lista->Q_TituloPagar.edit();
    const QString pergunta = QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");
    // "Contratos" keeps the link without asking.
    d->oldOrigem = 0;
    // oldOrigem stands for the choice before the change. It is set by hand so that this step is a
    // move from 0 to 1.
    d->RG_Origem->setItemIndex(1);
    EXPECT_TRUE(shown().isEmpty());
    // The answer is queued before the change, because the question comes up inside setItemIndex.
    dialogs->answer(kavra::ui::mrNo);
    d->oldOrigem = 1;
    d->RG_Origem->setItemIndex(3);
    EXPECT_EQ(shown(), QStringList{pergunta});
    // The No brings back index 1, the value held in oldOrigem. The single question seen above also
    // shows that putting it back does not ask a second time.
    EXPECT_EQ(d->RG_Origem->itemIndex(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KAVRA_FIN.TITULO_PAGAR")).toInt(), 3);
    dialogs->answer(kavra::ui::mrYes);
    // The group is at 1 again after the No, so choosing 3 is a real change and the question
    // returns.
    d->RG_Origem->setItemIndex(3);
    EXPECT_EQ(shown(), QStringList{pergunta});
    // Read from the table while the dataset is still in edit: the unlinking does not wait for the
    // payable to be saved, and the cancel below comes after it.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KAVRA_FIN.TITULO_PAGAR")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_MAT.VENCIMENTOS_NOTA")).toInt(), 0);
    lista->Q_TituloPagar.cancel();
}

} // namespace

namespace {

// A contract title takes only a contract of its own supplier; the sales order
// shows only on a payable compensated with receivables.
TEST_F(TelaTituloPagar, ContractOfTheSupplierAndTheSalesOrderPanel) {
    titulo(1, 5, {}, QStringLiteral("ORIGEM = 'T', ID_ORDEM_VENDA = 44"));
    exec(QStringLiteral("INSERT INTO KAVRA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (44, 'Exportação lote 44');"));
    // Contract 1 belongs to supplier 999, which is not the payable's supplier; it is the one to be
    // refused.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (1, 'FO');"
                        "INSERT INTO KAVRA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (1, 1, 999);"));
    // The supplier is read from the payable instead of being written as 10, so contract 2 stays a
    // matching one if the fixture's supplier changes.
    const QVariant fornecedor = scalar(QStringLiteral("SELECT CODIGO_FORNECEDOR FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (2, 1, %1);")
             .arg(fornecedor.toString()));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    d->mostraOrdemVenda();
    // The form is not shown in this test, so isVisible would be false whatever the panel did;
    // isHidden tells whether the widget itself was hidden.
    EXPECT_TRUE(d->edtOrdemExp->isHidden()) << "no compensation with receivables";
    lista->Q_TituloPagar.first();
    EXPECT_EQ(d->lblOrdemVenda->text(), u"Exportação lote 44") << "the label follows the list's row";
    lista->Q_TituloPagar.edit();
    lista->Q_TituloPagar.fieldByName(QStringLiteral("ID_CONTRATO")).setValue(1);
    // The refusal is a message followed by Abort, which cuts the exit short. The test then goes on
    // in the same edit with a contract that fits.
    EXPECT_THROW(d->DBEdit18Exit(), kavra::Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Este contrato não pertence a este fornecedor !")});
    lista->Q_TituloPagar.fieldByName(QStringLiteral("ID_CONTRATO")).setValue(2);
    d->DBEdit18Exit();
    EXPECT_TRUE(shown().isEmpty());
    lista->Q_TituloPagar.cancel();
}

} // namespace

namespace {

// Saving a payable that has payment instructions stores its wallet value.
TEST_F(TelaTituloPagar, SaveWithInstructionsStoresTheWalletValue) {
    titulo(1, 5);
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR, "
                        "MODALIDADE_PAGAMENTO) VALUES (1, 1, 40, '01');"));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    // No field is changed after edit, so the wallet value has to come from Gravar itself.
    lista->Q_TituloPagar.edit();
    d->Gravar();
    // titulo does not name VALOR_CARTEIRA in its INSERT. Only its presence is checked here, not
    // the amount.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT VALOR_CARTEIRA FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1")).isNull());
    // Deleting it from the tab asks first, then stores the deletion.
    d->AbreAbasExtras();
    // The tab is looked up by object name after AbreAbasExtras has run; the ASSERT stops the test
    // before a null pointer is used.
    auto *aba = d->findChild<AbaModalidadePagamento *>(QStringLiteral("TabSheet4"));
    ASSERT_NE(aba, nullptr);
    ASSERT_EQ(aba->Q.recordCount(), 1);
    dialogs->answer(kavra::ui::mrYes);
    aba->SpeedButton3->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Deseja excluir registro?")});
    // Counted in the table before the payable's edit is cancelled: the deletion is stored on its
    // own, without saving the payable.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE")).toInt(), 0);
    EXPECT_TRUE(aba->Q.isEmpty());
    lista->Q_TituloPagar.cancel();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace

#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

namespace {

// An instruction added from the payable's tab is checked before it is stored,
// as every instruction is: too much for the title, or a boleto of another
// value, is refused with its message and the editor stays open on the row.
TEST_F(TelaTituloPagar, AnInstructionAddedFromTheDetailIsCheckedBeforeItIsStored) {
    titulo(1, 5, {}, QStringLiteral("VALOR = 1875.40"));
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) "
                        "VALUES (1, 'Banco do Brasil', 'BRASIL', 'CNAB 240');"));
    auto *lista = abreLista(1);
    TF_Titulo_Pagar_Detalhe *d = lista->F_Titulo_Pagar_Detalhe;
    d->AbreAbasExtras();
    auto *aba = d->findChild<AbaModalidadePagamento *>(QStringLiteral("TabSheet4"));
    ASSERT_NE(aba, nullptr);
    ASSERT_TRUE(aba->SpeedButton1->isEnabled());
    const QString valorAlto = QStringLiteral("O valor a pagar não pode ser maior que o valor do título!");
    const QString boletoDiferente =
        QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!");
    driver.then([&](kavra::ui::Form *f) {
        // The cast gives null if another form came up, and the ASSERT then ends these steps before
        // e is used.
        auto *e = qobject_cast<TF_Titulo_Pagar_Detalhe_Modalidade *>(f);
        ASSERT_NE(e, nullptr);
        kavra::db::DataSet &m = *e->MainTable;
        EXPECT_DOUBLE_EQ(m.fieldByName(QStringLiteral("VALOR")).asFloat(), 1875.40) << "the part not yet covered";
        EXPECT_EQ(e->edtValor->text(), QStringLiteral("1.875,40")) << "offered the Brazilian way";
        m.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(1);
        // The first two cases break the limit of 1875.40, one by far and one by a single cent
        // (1875.41). The third pays exactly 1875.40, which passes the limit, so the boleto of 1.00
        // is what gets refused.
        const struct {
            double valor, documento;
            QString mensagem;
        } recusas[] = {{99999.00, 0, valorAlto}, {1875.41, 0, valorAlto}, {1875.40, 1.00, boletoDiferente}};
        for (const auto &r : recusas) {
            m.fieldByName(QStringLiteral("VALOR")).setAsFloat(r.valor);
            m.fieldByName(QStringLiteral("VALOR_DOCUMENTO")).setAsFloat(r.documento);
            // A refused save leaves the row in Insert, so the next case can overwrite the same row
            // instead of starting a new one.
            e->B_Grava->click();
            EXPECT_EQ(shown(), QStringList{r.mensagem}) << r.valor << " / " << r.documento;
            EXPECT_TRUE(e->isVisible()) << "the editor stays open";
            EXPECT_EQ(m.state(), kavra::db::DataSetState::Insert);
        }
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE")).toInt(), 0);
        // The boleto of the title's own value, for all of it: stored.
        m.fieldByName(QStringLiteral("VALOR_DOCUMENTO")).setAsFloat(1875.40);
        // VALOR still holds 1875.40 from the last case, so correcting the boleto's value is enough
        // for the save to pass.
        e->B_Grava->click();
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_FALSE(e->isVisible());
    });
    aba->SpeedButton1->click();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE")).toDouble(), 1875.40);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR_DOCUMENTO FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE")).toDouble(), 1875.40);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
