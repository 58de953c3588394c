/*
 * Shows a receivable title of a goods return: order, invoice and agent on top, then tabs with its
 * collection instructions, the returned items and the commission account, and commission totals at
 * the bottom. The constructor writes the statements and builds the widgets; Abre loads the data
 * when the form is shown, from SequencialTituloReceber and SequencialPedido. With titulo_historico
 * set the order comes from the caller, as in AbreDetalhesDevolucao; otherwise Abre takes it from
 * the title. The detail button leads on to the title's own screen, with its controls locked.
 */
#include "goods_returns/U_AprovacaoTituloPagarDetalhe.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/ExDevolucao.h"
#include "frame/KavraFin.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "goods_returns/Coluna.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace kavra;

TF_AprovacaoTituloPagarDetalhe *F_AprovacaoTituloPagarDetalhe = nullptr;

namespace {
const QString kValor = QStringLiteral("##,###,##0.00");
}

// Opens no query: the keys are not known yet, so the statements are only prepared and wait for the
// onShow handler installed at the end.
TF_AprovacaoTituloPagarDetalhe::TF_AprovacaoTituloPagarDetalhe(QWidget *parent) : TF_Consult_Form(parent) {
    setObjectName(QStringLiteral("F_AprovacaoTituloPagarDetalhe"));
    setCaption(QStringLiteral("Detalhes da Devolução"));
    resize(900, 560);
    b_detalhe->setText(QStringLiteral("&Título Receber"));
    b_imprime->setText(QStringLiteral("&Pedido"));
    // MAX reduces the title's linked orders to one: with links to orders 10 and 12 the form shows
    // 12. The outer join on the representative keeps a title that has none.
    Q_Detalhes.sql().setText(QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, "
        "(SELECT MAX(RT.SEQUENCIAL_PEDIDO) FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT "
        "WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) SEQUENCIAL_PEDIDO, "
        "LPAD(R.CODIGO_REPRESENTANTE, 8, '0') || ' - ' || R.RAZAO_SOCIAL REPRESENTANTE, "
        "(SELECT SUBSTR(N.NOTAS, 1, 100) FROM KAVRA_VEN.NOTAS_PEDIDO N, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT "
        "WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND N.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO) NOTA_SAIDA "
        "FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.REPRESENTANTE R WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber "
        "AND R.CODIGO_REPRESENTANTE(+) = T.CODIGO_REPRESENTANTE"));
    // The note is selected twice: cut to 250 characters for the grid column, and in full under its
    // own name. The outer join keeps an instruction whose code has no description.
    Q_Instrucao.sql().setText(QStringLiteral(
        "SELECT I.DATA, I.CODIGO_INSTRUCAO_COBRANCA, I.USUARIO, I.COMPLEMENTO, I.SEQUENCIAL_INSTRUCAO_RECEBER, "
        "I.SEQUENCIAL_TITULO_RECEBER, I.USUARIO_CRIACAO USERNAME, C.DESCRICAO, SUBSTR(I.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, "
        "I.OBSERVACAO FROM KAVRA_FIN.INSTRUCAO_TITULO I, KAVRA_FIN.INSTRUCAO_COBRANCA C "
        "WHERE I.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER "
        "AND C.CODIGO_INSTRUCAO_COBRANCA(+) = I.CODIGO_INSTRUCAO_COBRANCA ORDER BY I.DATA"));
    // Each discounted item meets only the commission debit made for it, so
    // the total counts every discount once.
    Q_Comissao.sql().setText(QStringLiteral(
        "SELECT P.DESCRICAO \"Produto\", I.QUANTIDADE_DEVOLVIDA \"Qtd Devolvida\", I.DESCONTO \"Desconto\", "
        "(SELECT SUM(I2.DESCONTO) FROM KAVRA_VEN.ITEM_PEDIDO I2 WHERE I2.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "AND NVL(I2.DESCONTO, 0) <> 0) \"Desconto_Total\", M.DESCRICAO \"Motivo\", "
        "NVL((SELECT SUM(CCA.VALOR) FROM KAVRA_FIN.CONTA_CORRENTE_AGENTE CCA, KAVRA_FIN.ESPECIE_COMISSAO EC "
        "WHERE CCA.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND CCA.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO "
        "AND EC.ID_ESPECIE_COMISSAO(+) = CCA.ID_ESPECIE_COMISSAO AND NVL(EC.OPERACAO, 'D') = 'D'), 0) \"Desc. Comissão\", "
        "DECODE(I.TIPO_DEVOLUCAO, 'D', 'Devolução', 'B', 'Bonificação', 'Q', 'Quebra de Peso', 'R', 'Refaturamento', "
        "I.TIPO_DEVOLUCAO) \"Tipo\" "
        "FROM KAVRA_VEN.ITEM_PEDIDO I, KAVRA_VEN.PRODUTO P, KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA M "
        "WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido AND NVL(I.DESCONTO, 0) <> 0 "
        "AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "AND M.CODIGO_MOTIVO_DEVOLUCAO_VENDA(+) = I.CODIGO_MOTIVO_DEVOLUCAO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"));
    // The three sums are computed for the whole order and so repeat on every row, which lets the
    // footer read them from whichever row is current. An empty TIPO_LIBERACAO counts as C. With
    // commissions of 100 and 50 in C and 30 in D, each row carries VALOR_COMISSAO 150 and
    // EXTORNO_COMISSAO 30.
    Q_ContaCorrente.sql().setText(QStringLiteral(
        "SELECT C.*, DECODE(C.TIPO_LIBERACAO, 'D', 'D', 'C') TIPO, "
        "(SELECT SUM(X.VALOR_BASE) FROM KAVRA_FIN.CONTA_CORRENTE_AGENTE X WHERE X.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO "
        "AND NVL(X.TIPO_LIBERACAO, 'C') <> 'D') VALOR_PEDIDO, "
        "(SELECT SUM(X.VALOR) FROM KAVRA_FIN.CONTA_CORRENTE_AGENTE X WHERE X.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO "
        "AND NVL(X.TIPO_LIBERACAO, 'C') <> 'D') VALOR_COMISSAO, "
        "(SELECT SUM(X.VALOR) FROM KAVRA_FIN.CONTA_CORRENTE_AGENTE X WHERE X.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO "
        "AND X.TIPO_LIBERACAO = 'D') EXTORNO_COMISSAO "
        "FROM KAVRA_FIN.CONTA_CORRENTE_AGENTE C WHERE C.SEQUENCIAL_PEDIDO = :sequencial_pedido ORDER BY C.DATA_CRIACAO, C.ID_CONTA_CORRENTE_AGENTE"));
    // The display formats are set from afterOpen so that they are applied to the fields of the
    // freshly opened result, and again whenever Abre reopens the query.
    Q_Comissao.afterOpen = [](db::DataSet &d) { formata(d, {u"Qtd Devolvida"_qs, u"Desconto"_qs, u"Desc. Comissão"_qs}); };
    Q_ContaCorrente.afterOpen = [](db::DataSet &d) {
        formata(d, {u"VALOR"_qs, u"VALOR_BASE"_qs, u"ALIQUOTA_COMISSAO"_qs, u"VALOR_PEDIDO"_qs, u"VALOR_COMISSAO"_qs,
                    u"EXTORNO_COMISSAO"_qs});
    };

    auto *cabecalho = new QWidget(this);
    auto *cab = new QHBoxLayout(cabecalho);
    // Pairs of caption and column. Captions go through fromUtf8 because they hold accented
    // letters; the column names are plain ASCII.
    const std::pair<const char *, const char *> campos[] = {
        {"Pedido", "SEQUENCIAL_PEDIDO"}, {"Nota Fiscal", "NOTA_SAIDA"}, {"Título", "NUMERO_TITULO"}, {"Agente", "REPRESENTANTE"}};
    for (const auto &[titulo, campo] : campos) {
        auto *box = new QFormLayout;
        auto *t = new ui::DBText(cabecalho);
        t->setDataSource(&DS_Detalhes);
        t->setDataField(QString::fromLatin1(campo));
        box->addRow(QString::fromUtf8(titulo), t);
        // The agent's text holds code and name, so it gets three of the six stretch parts and the
        // other fields one each.
        cab->addLayout(box, QByteArray(campo) == "REPRESENTANTE" ? 3 : 1);
    }
    FormLayout->addWidget(cabecalho);
    PageControl1 = new QTabWidget(this);
    // Widths are multiples of the letter M in the form's font, so the columns grow with the font:
    // at 10 pixels per M, letra * 8 is 80.
    const int letra = fontMetrics().horizontalAdvance(u'M');
    // Builds one tab page with a read-only grid. The page is handed back through aba, which is a
    // reference to the member, and the grid as the return value. The order of the calls below is
    // the order of the tabs.
    auto grade = [&](QWidget *&aba, const QString &titulo, db::DataSource *fonte, const QList<ui::GridColumn> &colunas) {
        aba = new QWidget(PageControl1);
        auto *l = new QVBoxLayout(aba);
        auto *g = new ui::DBGrid(aba);
        g->setDataSource(fonte);
        g->setReadOnly(true);
        g->setFitToWidth(true);
        g->setColumns(colunas);
        l->addWidget(g);
        PageControl1->addTab(aba, titulo);
        return g;
    };
    grdInstrucao = grade(tsInstrucoes, u"Instruções"_qs, &DS_Instrucao,
                         {Coluna(u"DATA"_qs, u"Data"_qs, letra * 8),
                          Coluna(u"USERNAME"_qs, u"Usuário"_qs, letra * 7),
                          Coluna(u"DESCRICAO"_qs, u"Descrição"_qs, letra * 18),
                          Coluna(u"COMPLEMENTO"_qs, u"Complemento"_qs, letra * 9),
                          Coluna(u"OBSERVACAO_MOSTRAR"_qs, u"Observação"_qs, letra * 28)});
    // The field names here are the quoted aliases of the Q_Comissao statement, so spaces and
    // accents must match it exactly; captions are free, as with Qtd Devolvida shown as Qtde
    // Devolvida.
    grdComissao = grade(tsItens, u"Itens Devolvidos"_qs, &DS_Comissao,
                        {Coluna(u"Produto"_qs, u"Produto"_qs, letra * 20),
                         Coluna(u"Qtd Devolvida"_qs, u"Qtde Devolvida"_qs, letra * 7),
                         Coluna(u"Desconto"_qs, u"Desconto"_qs, letra * 7),
                         Coluna(u"Motivo"_qs, u"Motivo"_qs, letra * 16),
                         Coluna(u"Tipo"_qs, u"Tipo"_qs, letra * 8)});
    // TIPO is the computed D or C of the statement, not the raw TIPO_LIBERACAO. The column
    // captioned Liberação shows DATA, by which the rows are also sorted after DATA_CRIACAO.
    grdContaCorrente = grade(tsContaCorrente, u"Conta Corrente"_qs, &DS_ContaCorrente,
                             {Coluna(u"TIPO"_qs, u"Tipo"_qs, letra * 3),
                              Coluna(u"DATA_CRIACAO"_qs, u"Data Criação"_qs, letra * 8),
                              Coluna(u"USUARIO"_qs, u"Usuário"_qs, letra * 6),
                              Coluna(u"DATA"_qs, u"Liberação"_qs, letra * 8),
                              Coluna(u"DOCUMENTO"_qs, u"Documento"_qs, letra * 6),
                              Coluna(u"VALOR"_qs, u"Comissão"_qs, letra * 6),
                              Coluna(u"VALOR_BASE"_qs, u"Valor Base"_qs, letra * 7),
                              Coluna(u"ALIQUOTA_COMISSAO"_qs, u"Alíquota"_qs, letra * 5)});
    FormLayout->addWidget(PageControl1, 1);
    auto *rodape = new QWidget(this);
    auto *rod = new QHBoxLayout(rodape);
    rod->addStretch();
    // The totals are bound to the same source as the account grid and need no query of their own.
    const std::pair<const char *, const char *> totais[] = {
        {"Total Valor Base", "VALOR_PEDIDO"}, {"Comissão", "VALOR_COMISSAO"}, {"Extorno Comissão", "EXTORNO_COMISSAO"}};
    for (const auto &[titulo, campo] : totais) {
        rod->addWidget(new QLabel(QString::fromUtf8(titulo), rodape));
        auto *t = new ui::DBText(rodape);
        t->setDataSource(&DS_ContaCorrente);
        t->setDataField(QString::fromLatin1(campo));
        t->setMinimumWidth(letra * 7);
        rod->addWidget(t);
    }
    FormLayout->addWidget(rodape);

    b_detalhe->onClick = [this](QObject *) { b_detalheClick(); };
    // The init capture copies the handler installed so far before the assignment replaces it;
    // without that call its work would be lost. Since this handler resets titulo_historico, a
    // caller has to set the flag after create().
    onCreate = [this, create = onCreate](QObject *s) {
        if (create) create(s);
        titulo_historico = false;
    };
    // The earlier handler runs first, then the data is loaded. The order button is switched off
    // when the order was given by the caller. The first tab is selected again on each show,
    // whatever was left open before.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        Abre();
        PageControl1->setCurrentWidget(tsInstrucoes);
        b_imprime->setEnabled(!titulo_historico);
    };
    F_AprovacaoTituloPagarDetalhe = this;
}

// Clears the global only while it still names this form, since a form constructed later has put
// itself there and must stay reachable.
TF_AprovacaoTituloPagarDetalhe::~TF_AprovacaoTituloPagarDetalhe() {
    if (F_AprovacaoTituloPagarDetalhe == this) F_AprovacaoTituloPagarDetalhe = nullptr;
}

// A name the result does not have is skipped without an error, so a column dropped from a
// statement merely loses its format.
void TF_AprovacaoTituloPagarDetalhe::formata(db::DataSet &d, const QStringList &campos) {
    for (const QString &c : campos)
        if (db::Field *f = d.findField(c)) f->setDisplayFormat(kValor);
}

// Q_Detalhes has to open first, because it may supply the SequencialPedido that the item and
// account queries are bound to. Each query is closed before its parameter changes, so that open()
// runs it with the new key.
void TF_AprovacaoTituloPagarDetalhe::Abre() {
    Q_Detalhes.close();
    Q_Detalhes.paramByName(u"sequencial_titulo_receber"_qs).setValue(SequencialTituloReceber);
    Q_Detalhes.open();
    // In historical mode the caller's order stands. If the title is not found, SequencialPedido
    // also keeps the value it had.
    if (!titulo_historico && !Q_Detalhes.isEmpty())
        SequencialPedido = Q_Detalhes.fieldByName(u"SEQUENCIAL_PEDIDO"_qs).asFloat();
    Q_Instrucao.close();
    Q_Instrucao.paramByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).setValue(SequencialTituloReceber);
    Q_Instrucao.open();
    for (db::Query *q : {&Q_Comissao, &Q_ContaCorrente}) {
        q->close();
        q->paramByName(u"sequencial_pedido"_qs).setValue(SequencialPedido);
        q->open();
    }
}

// Reuses the title list as a vehicle: the list is created, its query narrowed to this one title,
// the detail screen locked, and the list's own Altera button clicked from code. This method never
// shows the list itself.
void TF_AprovacaoTituloPagarDetalhe::b_detalheClick() {
    auto *lista = new TF_Titulo_Receber_Novo(this);
    F_Titulo_Receber_Novo = lista;
    try {
        lista->create();
        db::Query &q = lista->Q_Titulo_Receber;
        q.close();
        // The statement's text is changed while the query is closed and before its parameters are
        // set, so the values are bound to the final text.
        AlternaBlocosSQL(q, {u"CRITERIO-01"_qs, u"CRITERIO-E"_qs}, true);
        SubstituiTextoSQL(q, u"=="_qs, u"="_qs);
        q.paramByName(u"EMPRESA"_qs).setValue(EmpresaAtual().toInt());
        q.paramByName(u"CHAVE"_qs).setValue(SequencialTituloReceber);
        // The three status flags are all set to S, so that CHAVE alone picks the title whatever
        // its status.
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setValue(u"S"_qs);
        q.open();
        if (TF_Titulo_Receber_Novo_Detalhe *d = F_Titulo_Receber_Novo_Detalhe) {
            HabilitaControles(d, false);
            // Comes after the blanket HabilitaControles call, which would otherwise have the last
            // word on the exit button and could leave the user without it.
            d->B_Sair->setEnabled(true);
            d->Novo1->setVisible(false);
            d->b_parcela->setVisible(false);
            d->AdrockDBRadioGroup1->setReadOnly(true);
            d->Grava1->setVisible(false);
        }
        lista->B_Altera->click();
    } catch (...) {
        // The list is released on failure as well, and the error is passed on to the caller.
        lista->release();
        throw;
    }
    lista->release();
}

void AbreDetalhesDevolucao(QWidget *Owner, double SequencialTituloReceber, double SequencialPedido) {
    auto *detalhes = new TF_AprovacaoTituloPagarDetalhe(Owner);
    try {
        detalhes->create();
        // Set after create(), because the onCreate handler sets the flag to false, and before
        // showModal(), because the onShow handler reads the flag and both keys.
        detalhes->titulo_historico = true;
        detalhes->SequencialTituloReceber = SequencialTituloReceber;
        detalhes->SequencialPedido = SequencialPedido;
        detalhes->showModal();
    } catch (...) {
        detalhes->release();
        throw;
    }
    detalhes->release();
}

// Entry for callers that know just the title. It picks the highest linked order, the same choice
// Q_Detalhes makes, and still opens the form in historical mode, so the order button is off.
void ExDetalhesDevolucao(double SequencialTituloReceber) {
    const double pedido = BuscaValor(u"KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER"_qs, u"MAX(SEQUENCIAL_PEDIDO)"_qs,
                                     u"SEQUENCIAL_TITULO_RECEBER"_qs, SequencialTituloReceber)
                              .toDouble();
    AbreDetalhesDevolucao(ui::Application::instance().window(), SequencialTituloReceber, pedido);
}
