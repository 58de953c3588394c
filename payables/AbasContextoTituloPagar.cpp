/*
 * Implements the tabs that show what surrounds a payable title: its payments and currency totals,
 * its conversions, its entry invoices or advance compensation, and its payee. Each tab keeps a
 * copy of the context C and loads nothing until its Abre runs, which reads the key and the fields
 * of C.titulo as they are then. The first three only display data, mostly through AbaGrade grids,
 * while AbaFavorecido also writes the chosen payee back into the title dataset. The invoice tab
 * additionally opens a small modal form listing the due dates of the selected invoice.
 */
#include "payables/AbasContextoTituloPagar.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
#include "payables/FavorecidoTituloPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using kavra::ui::GridColumn;
namespace H = HistoricoTituloPagar;

namespace {

// Amounts in the labels follow the Brazilian format whatever the system locale is: 1234.5 with two
// decimals shows as 1.234,50.
const QLocale kBr(QLocale::Portuguese, QLocale::Brazil);

// Builds an amount column that differs from a plain one only in its display format; the conversion
// grids pass their own.
GridColumn valor(const QString &campo, const QString &titulo, const QString &formato = u",0.00"_qs) {
    GridColumn c{campo, titulo};
    c.displayFormat = formato;
    return c;
}

// Gives 0 when the dataset has no such field, so a total label shows 0,00 in that case and raises
// no error.
double doTitulo(kavra::db::DataSet *t, const char *c) {
    const kavra::db::Field *f = t->findField(QString::fromLatin1(c));
    return f ? f->asFloat() : 0.0;
}

// The caption goes to the form row; the label returned is the empty value beside it, which the tab
// fills when it opens or refreshes.
QLabel *rotulo(QWidget *pai, QFormLayout *form, const QString &texto) {
    auto *l = new QLabel(pai);
    form->addRow(texto, l);
    return l;
}

} // namespace

// The outer join, marked (+), keeps a payment whose MOEDA_PAGAMENTO has no INDICE row; it is
// listed with an empty CIFRA. The sequence number as second sort key gives payments of the same
// date a fixed order.
AbaHistoricoPagamento::AbaHistoricoPagamento(QWidget *parent, const ContextoTituloPagar &Contexto)
    : AbaGrade(parent, QStringLiteral("TabSheet3"),
               QStringLiteral("SELECT /*PRG #4044*/ P.SEQUENCIAL_PAGAMENTO_TITULO, P.DATA, P.CODIGO_TIPO_BAIXA, I.CIFRA, P.VALOR VALOR_BRUTO,\n"
                              "       P.VALOR VALOR_LIQUIDO, P.CODIGO_BANCO, P.DOCUMENTO, P.MOEDA_PAGAMENTO\n"
                              "  FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.INDICE I\n"
                              " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
                              "   AND I.CODIGO_INDICE (+) = P.MOEDA_PAGAMENTO\n"
                              " ORDER BY P.DATA, P.SEQUENCIAL_PAGAMENTO_TITULO"),
               {GridColumn{u"DATA"_qs, u"Data"_qs}, GridColumn{u"CODIGO_TIPO_BAIXA"_qs, u"Tipo"_qs},
                GridColumn{u"CIFRA"_qs, u"Moeda"_qs}, valor(u"VALOR_BRUTO"_qs, u"Bruto"_qs),
                valor(u"VALOR_LIQUIDO"_qs, u"Líquido"_qs), GridColumn{u"CODIGO_BANCO"_qs, u"Banco"_qs},
                GridColumn{u"DOCUMENTO"_qs, u"Documento"_qs}}),
      C(Contexto) {
    // Replaces the name Q_TabSheet3, which the base constructor derived from the tab name.
    Q.name = QStringLiteral("Q_Baixa");
    Q_Resumo.name = QStringLiteral("Q_Resumo");
    Q_Resumo.sql().setText(H::SqlResumo());
    b_imprimir = AdicionaBotao(QStringLiteral("b_imprimir"), QStringLiteral("Im&prime"), [this] { b_imprimirClick(); });
    b_imprimir->setToolTip(u"Imprime Histórico Pagamento"_qs);
    Botoes->addStretch(1);
    auto *resumo = new QHBoxLayout;
    pMoedaNacional = new QWidget(this);
    auto *nacional = new QFormLayout(pMoedaNacional);
    lbOriginal = rotulo(pMoedaNacional, nacional, QStringLiteral("Original"));
    lbAtualizado = rotulo(pMoedaNacional, nacional, QStringLiteral("Atualizado"));
    lbLiquidadoN = rotulo(pMoedaNacional, nacional, QStringLiteral("Liquidado"));
    lbEmAberto = rotulo(pMoedaNacional, nacional, QStringLiteral("Em Aberto"));
    pCotacao = new QWidget(this);
    auto *cotacao = new QFormLayout(pCotacao);
    lbCambio = rotulo(pCotacao, cotacao, u"Cotação"_qs);
    lbCotacaoHoje = rotulo(pCotacao, cotacao, QStringLiteral("Hoje"));
    Q_Cotacao.name = QStringLiteral("Q_Cotacao");
    Q_Cotacao.sql().setText(H::SqlCotacao());
    pMoedaEstrangeira = new QWidget(this);
    auto *estrangeira = new QFormLayout(pMoedaEstrangeira);
    lbLiquidadoE = rotulo(pMoedaEstrangeira, estrangeira, QStringLiteral("Liquidado"));
    resumo->addWidget(pMoedaNacional);
    resumo->addWidget(pCotacao);
    resumo->addWidget(pMoedaEstrangeira);
    Corpo->addLayout(resumo);
    // The tab starts with the national panel alone; Abre decides again for the title it loads.
    AjustaPaineisMoeda(false);
}

// The quotation and foreign panels appear and disappear together. Their visibility is also state:
// b_imprimirClick reads it to know whether the title is in foreign currency, so hiding a panel for
// another reason would change the printout.
void AbaHistoricoPagamento::AjustaPaineisMoeda(bool Estrangeira) {
    pMoedaNacional->setVisible(true);
    pCotacao->setVisible(Estrangeira);
    pMoedaEstrangeira->setVisible(Estrangeira);
}

void AbaHistoricoPagamento::Abre() {
    AbaGrade::Abre(C.chave());
    // A field the title lacks gives an invalid QVariant, which isNull() also reports as null, so
    // the currency test below treats a missing field like an empty one.
    auto campo = [&](const char *c) {
        const kavra::db::Field *f = C.titulo->findField(QString::fromLatin1(c));
        return f ? f->value() : QVariant();
    };
    // Closed before binding and opened again, so the quotation belongs to the title now loaded and
    // not to the one shown before.
    Q_Cotacao.close();
    Q_Cotacao.paramByName(QStringLiteral("ORIGEM")).setValue(campo("ORIGEM"));
    Q_Cotacao.paramByName(QStringLiteral("VALOR")).setValue(campo("VALOR_CAMBIO"));
    Q_Cotacao.paramByName(QStringLiteral("CODIGO_INDICE")).setValue(campo("CODIGO_INDICE"));
    Q_Cotacao.paramByName(QStringLiteral("HOJE")).setValue(campo("DATA_EMISSAO"));
    Q_Cotacao.open();
    lbCambio->setText(kBr.toString(Q_Cotacao.fieldByName(QStringLiteral("VALOR_CAMBIO")).asFloat(), 'f', 2));
    lbCotacaoHoje->setText(kBr.toString(Q_Cotacao.fieldByName(QStringLiteral("COTACAO_HOJE")).asFloat(), 'f', 2));
    const QVariant nacional = LeConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    // The title counts as foreign only when both currency codes are known and differ. With
    // MOEDA_NACIONAL 1, a title with CODIGO_INDICE 2 shows the extra panels; CODIGO_INDICE 1, or a
    // null on either side, hides them.
    AjustaPaineisMoeda(!campo("CODIGO_INDICE").isNull() && !nacional.isNull() && campo("CODIGO_INDICE").toInt() != nacional.toInt());
    // Q_Resumo stays open when Abre ends, because b_imprimirClick takes the settled totals from it
    // later.
    Q_Resumo.close();
    Q_Resumo.paramByName(QStringLiteral("sequencial")).setValue(C.chave());
    Q_Resumo.paramByName(QStringLiteral("moeda_nacional")).setValue(LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")));
    Q_Resumo.open();
    // Original, updated and open amounts come from the title dataset, so they show what it holds
    // in memory; the two settled amounts come from the summary query just opened.
    lbOriginal->setText(kBr.toString(doTitulo(C.titulo, "VALOR"), 'f', 2));
    lbAtualizado->setText(kBr.toString(doTitulo(C.titulo, "VALOR_ATUALIZADO"), 'f', 2));
    lbLiquidadoN->setText(kBr.toString(Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDADO_N")).asFloat(), 'f', 2));
    lbLiquidadoE->setText(kBr.toString(Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDADO1_E")).asFloat(), 'f', 2));
    lbEmAberto->setText(kBr.toString(doTitulo(C.titulo, "VALOR_ABERTO"), 'f', 2));
}

void AbaHistoricoPagamento::b_imprimirClick() {
    H::ResumoHistorico r;
    // Until Abre has run the summary is not active, so zero is used and no field of a closed query
    // is read.
    r.liquidadoNacional = Q_Resumo.isActive() ? Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDADO_N")).asFloat() : 0;
    r.liquidadoEstrangeiro = Q_Resumo.isActive() ? Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDADO1_E")).asFloat() : 0;
    r.emAberto = doTitulo(C.titulo, "VALOR_ABERTO");
    // isVisibleTo ignores whether the tab itself is on screen. isVisible would be false on a
    // hidden tab, and a foreign title would then be reported as national.
    r.estrangeiro = pMoedaEstrangeira->isVisibleTo(this);
    H::ImprimeHistorico(Q, *C.titulo, r);
}

AbaConversao::AbaConversao(QWidget *parent, const ContextoTituloPagar &Contexto) : QWidget(parent), C(Contexto) {
    setObjectName(QStringLiteral("tbs_Conversao"));
    // Both grids share this list, so the origin and destination queries must each supply these
    // fields; a column added here needs its field in both.
    const QList<GridColumn> colunas{GridColumn{u"CHAVE"_qs, u"Chave"_qs},
                                    GridColumn{u"FORNECEDOR"_qs, u"Fornecedor"_qs},
                                    GridColumn{u"DATA_EMISSAO"_qs, u"Emissão"_qs},
                                    GridColumn{u"DATA_VENCIMENTO"_qs, u"Vencimento"_qs},
                                    valor(u"VALOR"_qs, u"Valor"_qs, u",0.00;-,0.00"_qs),
                                    GridColumn{u"CODIGO_EMPRESA_LOCAL"_qs, u"Local"_qs},
                                    GridColumn{u"CODIGO_EMPRESA"_qs, u"Empresa"_qs},
                                    GridColumn{u"NUMERO_TITULO"_qs, u"Número Título"_qs},
                                    GridColumn{u"SEQUENCIAL_CONVERSAO"_qs, u"Conversão"_qs},
                                    GridColumn{u"DATA"_qs, u"Data"_qs},
                                    GridColumn{u"CODIGO_ESPECIE"_qs, u"Esp"_qs}};
    auto *l = new QVBoxLayout(this);
    Origem = new AbaGrade(this, QStringLiteral("ConversaoOrigem"), H::SqlConversaoOrigem(), colunas);
    Destino = new AbaGrade(this, QStringLiteral("ConversaoDestino"), H::SqlConversaoDestino(), colunas);
    l->addWidget(Origem, 1);
    l->addWidget(Destino, 1);
    // The title on screen stands out in both grids.
    for (AbaGrade *g : {Origem, Destino})
        g->Grade->gridModel()->rowColors = [this](const kavra::ui::RowValues &row, QColor &texto, QColor &) {
            // The key is read through C each time a row is coloured, so the highlight follows the
            // current title and the handler is set only once. Both sides are compared as numbers.
            if (row.value(u"CHAVE"_qs).toDouble() == C.chave()) texto = QColor(Qt::darkBlue);
        };
}

// Both grids receive the same key; what separates origins from destinations lies entirely in their
// SQL.
void AbaConversao::Abre() {
    Origem->Abre(C.chave());
    Destino->Abre(C.chave());
}

// A form with a single grid over the due dates of one entry invoice. The caller sets
// pb_Sequencial_Nota_Entrada after construction and before showing the form, since that key is
// read only when the form appears.
TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    setCaption(QStringLiteral("Vencimentos"));
    Vencimentos = new AbaGrade(this, QStringLiteral("VencimentosNotaEntrada"), H::SqlVencimentosNotaEntrada(),
                               {GridColumn{u"ORIGEM"_qs, u"Origem"_qs}, GridColumn{u"SEQUENCIAL_TITULO_PAGAR"_qs, u"Chave"_qs},
                                GridColumn{u"CODIGO_ESPECIE"_qs, u"Espécie"_qs}, GridColumn{u"NUMERO_TITULO"_qs, u"Número Título"_qs},
                                GridColumn{u"DATA_EMISSAO"_qs, u"Emissão"_qs}, GridColumn{u"DATA_VENCIMENTO"_qs, u"Vencimento"_qs},
                                valor(u"VALOR"_qs, u"Valor"_qs)});
    FormLayout->addWidget(Vencimentos, 1);
    // The handler already present is captured and runs first, so replacing onShow does not lose
    // it. Opening the query here and not in the constructor lets it use the key the caller has set
    // in between.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        Vencimentos->Abre(pb_Sequencial_Nota_Entrada);
    };
    resize(640, 300);
}

// Builds the widgets for both kinds of title at once: the invoice grid, used for each title, and
// the totals row and TipoBaixa grid, which Abre shows only for an advance.
AbaNotaEntrada::AbaNotaEntrada(QWidget *parent, const ContextoTituloPagar &Contexto) : QWidget(parent), C(Contexto) {
    setObjectName(QStringLiteral("TabSheet6"));
    auto *l = new QVBoxLayout(this);
    p_Total = new QWidget(this);
    auto *totais = new QHBoxLayout(p_Total);
    // Adds a caption and its value side by side and returns the value label, which stays blank
    // until Abre fills it for an advance.
    auto total = [&](const QString &t) {
        totais->addWidget(new QLabel(t, p_Total));
        auto *v = new QLabel(p_Total);
        totais->addWidget(v);
        return v;
    };
    lbAdiantamento = total(u"Valor Título"_qs);
    lbCompensado = total(u"Compensado"_qs);
    lbRessarcido = total(u"Ressarcido"_qs);
    lbSaldo = total(u"Saldo"_qs);
    l->addWidget(p_Total);
    NotaEntrada = new AbaGrade(this, QStringLiteral("NotaEntrada"), H::SqlNotaEntrada(),
                               {GridColumn{u"NOTA_ENTRADA"_qs, u"Nota Entrada"_qs}, GridColumn{u"ESPECIE"_qs, u"Espécie"_qs},
                                GridColumn{u"SERIE"_qs, u"Série"_qs}, GridColumn{u"DATA_ENTRADA"_qs, u"Data Entrada"_qs},
                                GridColumn{u"DATA_EMISSAO"_qs, u"Data Emissão"_qs}, valor(u"VALOR_TOTAL"_qs, u"Valor Total"_qs),
                                valor(u"VALOR_PAGO"_qs, u"Valor Pago"_qs), valor(u"ADIANTAMENTO"_qs, u"Valor Adiantamento"_qs)});
    SpeedButton6 = NotaEntrada->AdicionaBotao(QStringLiteral("SpeedButton6"), QStringLiteral("&Vencimentos"), [this] { SpeedButton6Click(); });
    B_AnexosNotaEntrada =
        NotaEntrada->AdicionaBotao(QStringLiteral("B_AnexosNotaEntrada"), QStringLiteral(" &Anexos"), [this] { B_AnexosNotaEntradaClick(); });
    NotaEntrada->Botoes->addStretch(1);
    // A double-click opens the files of the invoice the grid shows.
    NotaEntrada->Grade->onDblClick = [this](QObject *) { B_AnexosNotaEntradaClick(); };
    l->addWidget(NotaEntrada, 1);
    TipoBaixa = new AbaGrade(this, QStringLiteral("TipoBaixa"), H::SqlTipoBaixa(),
                             {GridColumn{u"SEQUENCIAL_TITULO_PAGAR"_qs, u"Chave"_qs}, GridColumn{u"NUMERO_TITULO"_qs, u"Número"_qs},
                              GridColumn{u"RAZAO_SOCIAL"_qs, u"Fornecedor"_qs}, GridColumn{u"DATA_BAIXA"_qs, u"Data Baixa"_qs},
                              valor(u"VALOR_PAGO"_qs, u"Valor Pago"_qs)});
    // ... and this one the title paid with the advance.
    TipoBaixa->Grade->onDblClick = [this](QObject *) {
        // Without a row there is no key to read, so a double-click on the empty grid does nothing.
        if (!TipoBaixa->vazia()) MostraAnexosTitulo(this, TipoBaixa->Q.fieldByName(u"SEQUENCIAL_TITULO_PAGAR"_qs).value());
    };
    l->addWidget(TipoBaixa, 1);
}

// Loads the tab for the current title and returns the caption that suits it: "Compensação" when
// ORIGEM is A, "Nota Entrada" otherwise. The invoice grid is opened in both cases.
QString AbaNotaEntrada::Abre() {
    const bool adiantamento = C.titulo->fieldByName(QStringLiteral("ORIGEM")).asString() == u"A";
    NotaEntrada->Abre(C.chave());
    // Only the attachments button follows the row count; SpeedButton6 stays enabled and its
    // handler tests for an empty grid itself.
    B_AnexosNotaEntrada->setEnabled(!NotaEntrada->vazia());
    p_Total->setVisible(adiantamento);
    TipoBaixa->setVisible(adiantamento);
    // For other titles these labels and the second grid are not refreshed. They may still hold the
    // figures of an earlier advance, which is why they have to stay hidden.
    if (adiantamento) {
        TipoBaixa->Abre(C.chave());
        const H::Compensacao c = H::CompensacaoAdiantamento(C.chave());
        lbAdiantamento->setText(kBr.toString(c.adiantamento, 'f', 2));
        lbCompensado->setText(kBr.toString(c.compensado, 'f', 2));
        lbRessarcido->setText(kBr.toString(c.ressarcido, 'f', 2));
        lbSaldo->setText(kBr.toString(c.saldo, 'f', 2));
    }
    return adiantamento ? u"Compensação"_qs : u"Nota Entrada"_qs;
}

void AbaNotaEntrada::SpeedButton6Click() {
    // The button can be pressed before the tab was ever opened, so the query must be active as
    // well as not empty.
    if (!NotaEntrada->Q.isActive() || NotaEntrada->vazia()) return;
    const int nota = int(NotaEntrada->Q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat());
    // Keys start at 1 here: a smaller value counts as no invoice and the form is not opened.
    if (nota < 1) return;
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada dialogo(this);
    dialogo.pb_Sequencial_Nota_Entrada = nota;
    dialogo.showModal();
}

void AbaNotaEntrada::B_AnexosNotaEntradaClick() {
    // The grid's double-click calls this directly, past the disabled state of the button, so the
    // empty case has to be caught here too.
    if (NotaEntrada->vazia()) return;
    MostraAnexosNotaEntrada(this, NotaEntrada->Q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value());
}

// Lays out the payee code with its search button and the labels for name, document and bank
// details. Only the code can be typed; the labels are filled by mostra from the title.
AbaFavorecido::AbaFavorecido(QWidget *parent, const ContextoTituloPagar &Contexto) : QWidget(parent), C(Contexto) {
    setObjectName(QStringLiteral("tabFavorecido"));
    auto *form = new QFormLayout(this);
    auto *linha = new QHBoxLayout;
    edtFavorecido = new QLineEdit(this);
    edtFavorecido->setObjectName(QStringLiteral("edtFavorecido"));
    btnFavorecido = new kavra::ui::SpeedButton(this, QStringLiteral("btnFavorecido"), QStringLiteral("..."));
    linha->addWidget(edtFavorecido);
    linha->addWidget(btnFavorecido);
    lbRazao = new QLabel(this);
    linha->addWidget(lbRazao, 1);
    form->addRow(QStringLiteral("Favorecido"), linha);
    lbDocumentoTitulo = new QLabel(QStringLiteral("CNPJ"), this);
    lbDocumento = new QLabel(this);
    form->addRow(lbDocumentoTitulo, lbDocumento);
    lbBanco = rotulo(this, form, QStringLiteral("Banco"));
    lbAgencia = rotulo(this, form, u"Agência"_qs);
    lbConta = rotulo(this, form, QStringLiteral("Conta"));
    btnFavorecido->onClick = [this](QObject *) { btnFavorecidoClick(); };
    // Qt emits this on Enter and on loss of focus, so the handler can run repeatedly for one text
    // and has to cope with an unchanged code. It also rethrows errors, and exceptions must not
    // pass through Qt's signal delivery, hence the call through guard.
    QObject::connect(edtFavorecido, &QLineEdit::editingFinished, this,
                     [this] { kavra::ui::Application::instance().guard([this] { edtFavorecidoExit(); }); });
}

// Copies the payee fields of the title to the labels and looks nothing up, so it has to run after
// whatever changes those fields. A field the title does not have shows as empty text.
void AbaFavorecido::mostra() {
    auto campo = [&](const char *c) {
        const kavra::db::Field *f = C.titulo->findField(QString::fromLatin1(c));
        return f ? f->asString() : QString();
    };
    lbRazao->setText(campo("RAZAO_FAVORECIDO"));
    lbDocumento->setText(campo("CGC_FAVORECIDO"));
    lbBanco->setText(campo("BANCO_FAV"));
    lbAgencia->setText(campo("CODIGO_AGENCIA_FAV"));
    lbConta->setText(campo("CONTA_CORRENTE_FAV"));
    // Only J selects the CNPJ caption; another value, or an empty or missing field, gives CPF.
    lbDocumentoTitulo->setText(campo("TIPO_PESSOA_FAVORECIDO_CCE") == u"J" ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
}

void AbaFavorecido::Abre() {
    // setText does not emit editingFinished, so showing a title neither starts the payee lookup
    // nor puts the title into edit.
    edtFavorecido->setText(C.titulo->fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).asString());
    mostra();
}

// Only the code field and its search button are switched; the payee details stay readable.
void AbaFavorecido::Habilita(bool Sim) {
    edtFavorecido->setEnabled(Sim);
    btnFavorecido->setEnabled(Sim);
}

void AbaFavorecido::btnFavorecidoClick() {
    // The supplier is checked first because the search is filtered by it; an exception here ends
    // the click before the search opens.
    FavorecidoTituloPagar::VerificaFornecedor(*C.titulo);
    edtFavorecido->setFocus();
    TF_PesquisaGlobal pesquisa(this);
    pesquisa.Query.sql().setText(FavorecidoTituloPagar::SqlPesquisaFavorecido());
    pesquisa.Query.paramByName(QStringLiteral("p_fornecedor")).setValue(C.titulo->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).value());
    pesquisa.ResultField = 1;
    pesquisa.WordSearch = true;
    const QVariant escolhido = pesquisa.Open();
    // Null means nothing was chosen, so the typed code and the title stay as they were.
    if (escolhido.isNull()) return;
    edtFavorecido->setText(escolhido.toString());
    // Setting the text from code triggers no exit handling, so it is called here to store the
    // choice in the title and refresh the labels.
    edtFavorecidoExit();
}

void AbaFavorecido::edtFavorecidoExit() {
    const QString texto = edtFavorecido->text().trimmed();
    // An unchanged code is skipped only if its name is already on screen. If code 15 is stored but
    // the name label is blank, leaving the field runs the lookup again. Empty text is not skipped.
    if (texto == C.titulo->fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).asString() && !texto.isEmpty() && !lbRazao->text().isEmpty())
        return;
    // In insert or edit the title already accepts changes, so only a title in browse is put into
    // edit.
    if (C.titulo->state() == kavra::db::DataSetState::Browse) C.titulo->edit();
    // An emptied field stores null, meaning no payee, and not code 0. The code has to be in the
    // title before SaidaFavorecido, which receives nothing but the title.
    C.titulo->fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setValue(texto.isEmpty() ? QVariant() : QVariant(texto.toDouble()));
    try {
        FavorecidoTituloPagar::SaidaFavorecido(*C.titulo);
    } catch (...) {
        // On failure the labels are still redrawn from the title, so they match what it now holds.
        // The typed code stays in the field, which gets the focus back for correction, and the
        // error goes on to the caller.
        mostra();
        edtFavorecido->setFocus();
        throw;
    }
    mostra();
}
