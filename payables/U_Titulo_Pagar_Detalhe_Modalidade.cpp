/*
 * Edits one payment row of a payable: the bank and the layout name in leiaute_pagfor select a
 * page, the page and the kind of payment decide which panels show and which columns open, and the
 * handlers write the choices into the row. The functions at the end prepare a query, create the
 * editor over it for one showing and release it. A showing resets the controls, loads the row and
 * lays out the page; a later change of bank, kind or FGTS lays it out again from the row.
 * leiaute_pagfor must therefore be current before a page is drawn. Barcodes are checked first,
 * then cut into columns and shown in a grid, which is copied back on saving. A refused entry
 * returns the focus to a field and throws Abort, so the action that led there stops too.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/U_KAVRA.h"
#include "payables/ChavePix.h"
#include "payables/FormasLancamento.h"
#include "payables/LeitorCodBar.h"
#include "payables/LeitorCodBarConfiguracao.h"
#include "payables/ModalidadePaginasServico.h"
#include "payables/ModalidadeSql.h"
#include "payables/U_Banco.h"
#include "payables/U_TipoCodBar.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace kavra;
using ModalidadePaginas::Pagina;
using ModalidadePaginas::SubPagina;

// Set by comEditor for each showing; VerificaModalidade compares its MainTable with the dataset
// being posted to tell whether that dataset is the editor's own.
TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

} // namespace

// ---------------------------------------------------------------- state

db::DataSet &TF_Titulo_Pagar_Detalhe_Modalidade::linha() const {
    // Throws instead of handing out a null reference, so code that may run before a table is
    // attached tests MainTable first. An attached but closed dataset passes this test.
    if (!MainTable) throw Exception(QStringLiteral("Nenhuma modalidade em edição"));
    return *MainTable;
}
int TF_Titulo_Pagar_Detalhe_Modalidade::banco() const {
    // Without an open row the bank reads as 0 and, in forma below, the kind as an empty string, so
    // comparisons with real codes fail without a separate test.
    return MainTable && MainTable->isActive() ? int(MainTable->fieldByName(QStringLiteral("CODIGO_BANCO")).asInteger()) : 0;
}
QString TF_Titulo_Pagar_Detalhe_Modalidade::forma() const {
    return MainTable && MainTable->isActive() ? MainTable->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString() : QString();
}
CodigoBarras::Leiaute TF_Titulo_Pagar_Detalhe_Modalidade::leiauteBoleto() const {
    // Button 1 stands for the typed line. Every other answer counts as the barcode, including the
    // -1 that a button group returns when nothing is checked.
    return rgTipoLayout->checkedId() == 1 ? CodigoBarras::Leiaute::LinhaDigitavel : CodigoBarras::Leiaute::CodigoBarra;
}

Pagina TF_Titulo_Pagar_Detalhe_Modalidade::PaginaAtual() {
    // The empty page has no bank, which ConfiguraPaginasBanco takes as the sign to leave the
    // layout alone.
    if (!MainTable || !MainTable->isActive()) return {};
    db::DataSet &m = linha();
    return ModalidadePaginas::PaginaDaModalidade(banco(), leiaute_pagfor, forma(),
                                                 m.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString(),
                                                 m.fieldByName(QStringLiteral("PAGAMENTO_FGTS")).asInteger() == 1);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::reiniciaControles() {
    // Each showing starts from editable controls: what the last payable locked is its own.
    for (QWidget *w : std::as_const(m_somenteLeitura)) ui::setReadOnly(w, false);
    // The list must be empty before the page is laid out: travaFavorecido skips the controls named
    // here, so a leftover entry would keep the new row's kind from setting its own locks.
    m_somenteLeitura.clear();
    mostraValor(ModalidadePaginas::Valor::Editavel);
    HabilitaControles(PageControl1, true);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, B_Novo, B_Grava, B_AtualizaCadForn, B_Leitor}) w->setEnabled(true);
}

// Prepares one showing in a fixed order: controls are reset, the row gets its defaults, the page
// is laid out from the row, and the locks for a closed invoice or a registered payee come last,
// because the layout step sets some of the same controls.
void TF_Titulo_Pagar_Detalhe_Modalidade::IniciaExibicao() {
    if (!MainTable) return;
    reiniciaControles();
    db::DataSet &m = linha();
    const bool novo = m.state() == db::DataSetState::Insert;
    for (const char *valor : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES", "VALOR_HONORARIO"})
        m.fieldByName(QString::fromLatin1(valor)).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    // The display format was set on the fields just above, so the amount is read again to appear
    // in it.
    edtValor->reload();
    B_Novo->setEnabled(!Titulo.devolucao);
    // Loaded before a page is chosen, since with the bank code it selects the page. A new row gets
    // its layout when DBEdit2Exit accepts the bank.
    if (!novo) leiaute_pagfor = m.fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString();
    // A stored row is shown as it is; a new one gets its defaults.
    ModalidadeRegras::AbreModalidade(m, Titulo.codigoFornecedor);
    // A row that already opens with kind 45 has not passed through EscolheForma, which fetches the
    // supplier's key when the user picks that kind from a built-in list.
    if (novo && forma() == u"45") ModalidadeRegras::PreencheChavePixDoFornecedor(m, Titulo.codigoFornecedor);
    // The typed code, the two layout choices and the grid live in the form and not in the row, so
    // the last payable's would stay visible if they were not reset here. MostraTabBanco fills the
    // grid again when the page uses it and the row has a barcode type.
    edtCodBar->clear();
    rgTipoLayout->button(0)->setChecked(true);
    lblCodBar->setText(QStringLiteral("Código de Barra"));
    rgTipoLayoutContas->button(0)->setChecked(true);
    Campos.clear();
    mostraGrade();
    MostraTabBanco();
    B_AtualizaCadForn->setEnabled(Titulo.codigoFavorecido <= 0);
    abreLeitor();
    // Must follow MostraTabBanco and the line for B_AtualizaCadForn: both enable controls
    // according to the row and would reopen part of a closed invoice.
    if (Titulo.notaFechada) {
        HabilitaControles(PageControl1, false);
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, B_Novo, B_Grava, B_AtualizaCadForn, B_Leitor}) w->setEnabled(false);
    }
    // The layout has already run with an empty lock list, so travaFavorecido may have opened the
    // account fields. They are locked now and recorded, which makes later layouts leave them
    // locked when the user changes the kind.
    if (Titulo.codigoFavorecido > 0)
        for (QWidget *w : std::initializer_list<QWidget *>{edtRazaoFavorecido, edtCnpjFavorecido, edtBancoFavorecido, edtAgencia,
                                                           edtDigitoAgencia, edtConta, edtDigitoConta, edtBancoBoleto, rgTipoPessoa}) {
            ui::setReadOnly(w, true);
            m_somenteLeitura << w;
        }
    // Starts as the row's payee bank; BancoBoletoExit replaces it whenever a bank above zero is
    // entered there.
    NovoCodBanco = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::carregaFormas() {
    // Clearing and filling the list changes its current entry, and without the blocker those
    // changes would signal as if a kind had been chosen. It stays in force until the method
    // returns, so it also covers mostraFormaGravada.
    QSignalBlocker bloqueio(cbFormaLancamento);
    cbFormaLancamento->clear();
    const int b = banco();
    const ModalidadePaginas::Banco *pagina = ModalidadePaginas::BancoDaPagina(b, leiaute_pagfor);
    if (!pagina) return;
    // The kinds come from the database view for the banks marked so and from the built-in lists
    // for others. Both put the caption in the text and the code in the item data, a pairing that
    // mostraFormaGravada and EscolheForma depend on.
    if (pagina->listaDaVista) {
        auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade\n"
                                             "  FROM kavra_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :codigo_banco\n"
                                             " ORDER BY descricao_modalidade"),
                              {{QStringLiteral("codigo_banco"), b}});
        for (; !q->eof(); q->next())
            cbFormaLancamento->addItem(q->fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString(),
                                       q->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString());
    } else if (const FormasLancamento::ListaBanco *lista = FormasLancamento::ListaDoBanco(b, leiaute_pagfor)) {
        for (const FormasLancamento::Forma &f : lista->formas) cbFormaLancamento->addItem(f.descricao, f.codigo);
    }
    mostraFormaGravada();
}

// The stored kind shows as stored: its caption character for character,
// else its code, else the stored caption itself (a list may have changed
// since it was stored). Showing it writes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraFormaGravada() {
    if (!MainTable || !MainTable->isActive()) return;
    const QString descricao = linha().fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString();
    int i = cbFormaLancamento->findText(descricao, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 && !forma().isEmpty()) i = cbFormaLancamento->findData(forma());
    if (i < 0 && !descricao.isEmpty()) {
        // The entry is added to the list on screen and lasts until the next fill. It carries the
        // stored code as its data, so picking it again gives the same kind.
        cbFormaLancamento->addItem(descricao, forma());
        i = cbFormaLancamento->count() - 1;
    }
    // When neither a caption nor a code is stored, the index is still -1 and the list shows no
    // choice.
    cbFormaLancamento->setCurrentIndex(i);
}

// One tab serves every bank: its name and caption are replaced instead of keeping a tab for each.
// With no open row, or a bank that has no page, the tab is hidden and the list of kinds is left
// empty.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    const ModalidadePaginas::Banco *b = MainTable && MainTable->isActive() ? ModalidadePaginas::BancoDaPagina(banco(), leiaute_pagfor) : nullptr;
    PageControl1->setVisible(b != nullptr);
    // The last item of the body layout takes the spare height only while the page is hidden; with
    // a page on show its stretch is 0.
    m_corpo->setStretch(m_corpo->count() - 1, b ? 0 : 1);
    if (b) {
        PageControl1->widget(0)->setObjectName(QString::fromLatin1(b->nome));
        PageControl1->setTabText(0, QString::fromUtf16(b->legenda));
    }
    DBText2->setText(MainTable && MainTable->isActive() ? MainTable->fieldByName(QStringLiteral("BANCO_MODALIDADE")).asString() : QString());
    V_ModalidadePagamento.clear();
    // A bank without a page is noted as -1 and not by its own code, so that DBEdit2Exit does not
    // take the bank for one already on show.
    m_bancoMostrado = b ? banco() : -1;
    carregaFormas();
    ConfiguraPaginasBanco(false);
}

// Works out the whole layout from the row each time instead of switching single panels, so it can
// be repeated after a change of bank, kind or FGTS without depending on what was shown before.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraPaginasBanco(bool PeloUsuario) {
    const Pagina p = PaginaAtual();
    if (!p.banco) return;
    db::DataSet &m = linha();
    const bool novo = m.state() == db::DataSetState::Insert;
    // The columns a page sets are set by the user's choice or on a new row, never by opening a stored one.
    if (PeloUsuario || novo) {
        ModalidadeRegras::EfeitosDaPagina(m, banco(), leiaute_pagfor);
        if (p.banco->listaDaVista) ModalidadeRegras::PreencheModalidadeVista(m, banco(), V_ModalidadePagamento, Titulo.codigoFornecedor);
    }
    // The sheets follow the order of SubPagina from Credito on, so Credito gives 0 and the value
    // two places after it gives 2. Nenhuma gives -1, which hides the sheets altogether. Cheque and
    // the values after it have no sheet of their own and share sheet 0.
    const int indice = p.sub == SubPagina::Nenhuma ? -1
                       : p.sub >= SubPagina::Cheque ? 0   // Pag-For's cheque, DOC and DDA sheets hold the account fields
                                                     : int(p.sub) - int(SubPagina::Credito);
    pgFormaLanc->setVisible(indice >= 0);
    for (int i = 0; i < pgFormaLanc->count(); ++i)
        pgFormaLanc->setTabVisible(i, i == indice || (p.tributoComFgts && i == int(SubPagina::Tributo) - 1));
    if (indice >= 0) {
        pgFormaLanc->setCurrentIndex(indice);
        // Pag-For's and HSBC's kinds caption their sheet themselves.
        const QString propria = FormasLancamento::LegendaPagforHsbc(banco() == 237 && leiaute_pagfor == u"CNAB 240" ? 0 : banco(), forma());
        if (!propria.isEmpty() || !p.legenda.isEmpty()) pgFormaLanc->setTabText(indice, propria.isEmpty() ? p.legenda : propria);
    }
    pnlFavorecido->setVisible(p.favorecido || p.documento);
    pnlDadosFavorecido->setVisible(p.conta);
    pnlPagador->setVisible(p.pagador);
    pnlFilial->setVisible(banco() == 745 && forma() == u"073");
    // For bank 237 every layout name other than CNAB 240 counts as Pag-For, an empty one included.
    const bool pagfor = banco() == 237 && leiaute_pagfor != u"CNAB 240";
    pnlDocTed->setVisible(pagfor && ModalidadeRegras::PagforDocTed(forma()));
    pnlHoraSaldo->setVisible(pagfor && ModalidadeRegras::PagforHoraSaldo(forma()));
    // isHidden looks at the panel's own flag. isVisible would answer false while a parent is still
    // hidden, and the purpose groups would then not be matched to the stored choice.
    if (!pnlDocTed->isHidden()) TipoDocTedClick();
    pnlDda->setVisible(pagfor && forma() == u"30");
    mostraValor(p.valor);
    mostraTipoServico(rgTipoServico, {edtFinalidade, lblFinalidade}, SubPagina::Credito);
    mostraTipoServico(rgTipoServicoDup, {}, SubPagina::Boleto);
    mostraTipoServico(rgTipoServicoTributo, {edtTipoServico, lblTipoServico}, SubPagina::Tributo);
    cadBancoBoleto->setObjectName(QString::fromLatin1(p.banco->cadastroBancos));
    psqCodPagGPSUnb->setVisible(banco() == 409 && forma() == u"07");
    ckPagFGTS->setVisible(forma() == u"11" && (banco() == 1 || banco() == 356));
    posicionaGps(p.gpsNaConta);   // before the panels are shown: moving a widget hides it
    // A panel shows when it shares at least one bit with the page's mask. With a mask of 6, a
    // panel whose bits are 4 shows (6 & 4 = 4), while one whose bits are 1 stays hidden (6 & 1 =
    // 0).
    for (const auto &[bits, w] : std::as_const(PaineisTributo)) w->setVisible(p.paineis & bits);
    travaFavorecido(p.travados);
    if (!p.legendaExercicio.isEmpty()) lblExercicio->setText(p.legendaExercicio);
    // A page that gives no length gets 8 characters, which also lifts a shorter limit left by the
    // page shown before.
    edtExercicio->setMaxLength(p.tamanhoExercicio > 0 ? p.tamanhoExercicio : 8);
    // PIX can be a sheet of its own or only the caption of another sheet, so both are tested. The
    // key controls then open for kind 45 and the QR code for kind 47; other kinds close them.
    const bool pix = p.sub == SubPagina::Pix || p.legenda == u"PIX";
    memoChave->setEnabled(pix && forma() == u"45");
    rgTipoChave->setEnabled(pix && forma() == u"45");
    memoQRCode->setEnabled(pix && forma() == u"47");
    // Has to come after the loop above, which hides every sheet but the current one and the FGTS
    // exception. When PIX is only the caption of another sheet, its own sheet is reopened here.
    if (p.sub == SubPagina::Pix || p.legenda == u"PIX") pgFormaLanc->setTabVisible(int(SubPagina::Pix) - 1, true);
    ModalidadeRegras::PreencheFavorecido(m, p, Titulo);
    // Runs after PreencheFavorecido so that the names match the codes the row holds once that call
    // is done.
    mostraNomes();
    if (p.grade) MontaGradeCamposBoleto();
    if (p.sub == SubPagina::ContasTributos) ConfiguraLayoutContasTributos();
    if (banco() == 745) FilialExit();
}

// Same holder ("D") offers the deposit purposes, any other kind the full list.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoDocTedClick() {
    // The choice as shown: a click reaches here before the row holds it.
    const bool deposito = ModalidadeRegras::FinalidadeDeposito(rgTipoDocTed->values().value(rgTipoDocTed->itemIndex()));
    rgFinalidadeDoc->setVisible(!deposito);
    rgFinalidadeDeposito->setVisible(deposito);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraValor(ModalidadePaginas::Valor Estado) {
    using ModalidadePaginas::Valor;
    edtValor->setVisible(Estado != Valor::Oculto);
    lblValor->setVisible(Estado != Valor::Oculto);
    // A state other than hidden, editable or read-only shows the amount and leaves its lock as it
    // was.
    if (Estado == Valor::Editavel || Estado == Valor::SomenteLeitura) ui::setReadOnly(edtValor, Estado == Valor::SomenteLeitura);
}

// The bank's own service types where it numbers them, with the items the
// kind may take; elsewhere the plain edit on the column.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraTipoServico(ui::DBRadioGroup *Grupo, std::initializer_list<QWidget *> Substitutos,
                                                           SubPagina Sub) {
    const ModalidadePaginas::GrupoServico *g = ModalidadePaginas::GrupoTipoServico(banco(), leiaute_pagfor, Sub);
    Grupo->setVisible(g != nullptr);
    for (QWidget *w : Substitutos) w->setVisible(g == nullptr);
    if (!g) return;
    // The object name records which group of service types is loaded, so title and items are
    // rebuilt only when the group changes. Which items are enabled depends on the kind too and is
    // worked out on every call.
    if (Grupo->objectName() != QLatin1String(g->nome)) {
        Grupo->setObjectName(QString::fromLatin1(g->nome));
        Grupo->setTitle(QString::fromUtf16(g->legenda));
        Grupo->setItems(g->legendas(), g->valores());
    }
    for (int i = 0; i < int(g->itens.size()); ++i) Grupo->setItemEnabled(i, ModalidadePaginas::ItemHabilitado(g->itens[size_t(i)], forma()));
}

// Leaving the DDA account type goes on to the document type.
void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit() {
    // isVisibleTo also checks the parents up to the form, so nothing is written and the focus is
    // not moved while a panel around the document type is hidden.
    if (!cxDBRadioGroup18->isVisibleTo(this)) return;
    ModalidadeRegras::SaiTipoContaDda(linha());
    cxDBRadioGroup18->setFocus();
}

// Every "Cadastrar Bancos" button; a bank added there is found by the next
// exit or search, the row is not read again.
void TF_Titulo_Pagar_Detalhe_Modalidade::cadBancoClick() { CadastraBancos(); }

// What the kind keeps read-only; a payee taken from the register stays locked.
void TF_Titulo_Pagar_Detalhe_Modalidade::travaFavorecido(unsigned Travados) {
    using namespace ModalidadePaginas;
    // An agency and its digit share one flag, an account and its digit another. The loop unlocks
    // as well as locks, so moving to a kind without a flag frees what the previous kind held.
    const std::pair<QWidget *, unsigned> campos[] = {{edtAgencia, TravaAgencia}, {edtDigitoAgencia, TravaAgencia}, {edtConta, TravaConta},
                                                     {edtDigitoConta, TravaConta}, {edtFinalidade, TravaFinalidade}};
    for (const auto &[w, trava] : campos)
        if (!m_somenteLeitura.contains(w)) ui::setReadOnly(w, (Travados & trava) != 0);
}

// The GPS panel is a single widget used in two places, the account sheet and the tax grid, and is
// moved between them so that both show the same controls.
void TF_Titulo_Pagar_Detalhe_Modalidade::posicionaGps(bool NaConta) {
    QWidget *lugar = NaConta ? pnlDadosFavorecido->parentWidget() : m_gradeTributo->parentWidget();
    // Setting a parent hides a widget even when the parent is the same, so a panel already in
    // place is not touched.
    if (pnlGps->parentWidget() == lugar) return;
    if (NaConta) {
        pnlGps->setParent(lugar);
        // The account sheet must keep a box layout for this insertion; position 1 puts the panel
        // right after the first item.
        qobject_cast<QBoxLayout *>(lugar->layout())->insertWidget(1, pnlGps);
    } else {
        pnlGps->setParent(lugar);
        m_gradeTributo->addWidget(pnlGps, m_linhaGps, m_colunaGps);
    }
}

// The names beside the codes; showing them changes nothing in the row.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraNomes() {
    db::DataSet &m = linha();
    // The code is tested for null before the lookup, so a row without a payee bank shows a blank
    // name and makes no query.
    const QVariant favorecido = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).value();
    const QString nome = favorecido.isNull() ? QString()
                                             : BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"),
                                                          QStringLiteral("CODIGO_BANCO"), favorecido)
                                                   .toString();
    lblBancoCredito->setText(nome);
    lblBancoBoleto->setText(nome);
    const QVariant tipo = m.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
    // A type is looked up within the payee's bank, for bank 341 with the condition CODIGO_BANCO =
    // 341. Without a bank the label stays blank even if the row has a type.
    lblTipoCodBar->setText(tipo.isNull() || favorecido.isNull()
                               ? QString()
                               : BuscaValor(QStringLiteral("KAVRA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"),
                                            QStringLiteral("ID_TIPO_CODBAR"), tipo, u"CODIGO_BANCO = "_qs + QString::number(favorecido.toLongLong()))
                                     .toString());
}

// ---------------------------------------------------------------- handlers

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() {
    db::DataSet &m = linha();
    // Leaving the bank unchanged keeps the page and what was typed on it.
    if (banco() == m_bancoMostrado && PageControl1->isVisible()) return;
    if (m.fieldByName(QStringLiteral("CODIGO_BANCO")).asFloat() != 0) {
        try {
            // The bank's rules return the layout name that MostraTabBanco needs to find the page,
            // so they run first. If they refuse the bank, the assignment does not happen and
            // leiaute_pagfor keeps its earlier value.
            leiaute_pagfor = ModalidadeRegras::EntraBancoModalidade(m, Titulo.codigoFornecedor);
        } catch (const Abort &) {
            PageControl1->setVisible(false);
            DBEdit2->setFocus();
            throw;
        }
        lblBancoCredito->setText(m.fieldByName(QStringLiteral("BANCO_CREDITO")).asString());
    }
    MostraTabBanco();
}

// Writes the chosen kind into the row by one of four routes and then lays the page out again. A
// list taken from the view goes first, ahead of the routes for banks 1 and 33. A row that is not
// being inserted or edited is left unchanged.
void TF_Titulo_Pagar_Detalhe_Modalidade::EscolheForma(int Indice) {
    db::DataSet &m = linha();
    if (Indice < 0 || (m.state() != db::DataSetState::Insert && m.state() != db::DataSetState::Edit)) return;
    const int b = banco();
    const QString descricao = cbFormaLancamento->itemText(Indice);
    cbFormaLancamento->setCurrentIndex(Indice);
    const ModalidadePaginas::Banco *pagina = ModalidadePaginas::BancoDaPagina(b, leiaute_pagfor);
    if (pagina && pagina->listaDaVista) {
        m.fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setValue(cbFormaLancamento->itemData(Indice));
        m.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setValue(descricao);
    } else if (b == 1) {
        // The routine for bank 1 receives nothing but the row, so the caption has to be stored
        // before it is called.
        m.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setValue(descricao);
        FormasLancamento::PreencheModalidadeBrasil(m);
    } else if (b == 33) {
        ModalidadeRegras::EscolheSantander(m, descricao, Titulo);
    } else if (const FormasLancamento::ListaBanco *lista = FormasLancamento::ListaDoBanco(b, leiaute_pagfor)) {
        FormasLancamento::Aplica(m, *lista, descricao);
        // forma() reads the row, so this test sees the new kind only because Aplica has already
        // run.
        if (forma() == u"45") ModalidadeRegras::PreencheChavePixDoFornecedor(m, Titulo.codigoFornecedor);
    }
    ConfiguraPaginasBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FgtsChange() {
    db::DataSet &m = linha();
    if (m.state() != db::DataSetState::Insert && m.state() != db::DataSetState::Edit) return;
    // The change is handled before the check box has written its column. Without this push the
    // test below and the layout would use the old value.
    ckPagFGTS->updateRecord();
    // The taxpayer type is set to 2 on a new row only; on a stored one the column keeps what was
    // saved.
    if (m.state() == db::DataSetState::Insert && m.fieldByName(QStringLiteral("PAGAMENTO_FGTS")).asInteger() == 1)
        m.fieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).setValue(QStringLiteral("2"));
    ConfiguraPaginasBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoExit() {
    try {
        ModalidadeRegras::VerificaCodigoPagamento(linha());
    } catch (const Abort &) {
        // The focus goes back to the refused field, and the Abort is passed on so that whatever
        // caused the exit does not carry on with a bad code. The other exit handlers here follow
        // the same pattern.
        edtCodigoPagamento->setFocus();
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FilialExit() {
    lblFilial->setText(MainTable && MainTable->isActive()
                           ? ModalidadeRegras::NomeFilialCitibank(linha().fieldByName(QStringLiteral("CODIGO_FILIAL")).asString())
                           : QString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBancoFavorecido(bool Boleto) {
    (Boleto ? edtBancoBoleto : edtBancoFavorecido)->setFocus();
    const QVariant b = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO\n"
                                                    " WHERE NOME LIKE :WordSearch"),
                                     2, true);
    // A null answer means that nothing was chosen, and the row keeps its bank.
    if (b.isNull()) return;
    linha().fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setValue(b);
    // A bank picked in the search goes through the same exit handler as a typed one, so the name,
    // the refusals and the dependent columns are handled in one place.
    Boleto ? BancoBoletoExit() : BancoFavorecidoExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoFavorecidoExit() {
    db::DataSet &m = linha();
    const QVariant b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).value();
    const QString nome = b.isNull() ? QString()
                                    : BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), b)
                                          .toString();
    // An unknown payee bank is refused only when paying through banks 41, 422, 637 or 756. Through
    // other banks the entry goes on and an empty name is stored.
    if (!b.isNull() && nome.isEmpty() && (banco() == 41 || banco() == 422 || banco() == 637 || banco() == 756)) {
        m.fieldByName(QStringLiteral("BANCO_CREDITO")).clear();
        ui::Application::instance().dialogs().error(QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!"));
        edtBancoFavorecido->setFocus();
        throw Abort();
    }
    // For bank 1 an empty payee code leaves the stored BANCO_CREDITO alone; for other banks the
    // empty name overwrites it.
    if (!b.isNull() || banco() != 1) m.fieldByName(QStringLiteral("BANCO_CREDITO")).setValue(nome);
    // When payer and payee are both at bank 1 the clearing code is emptied.
    if (banco() == 1 && b.toInt() == 1) m.fieldByName(QStringLiteral("CODIGO_COMPENSACAO")).clear();
    lblBancoCredito->setText(m.fieldByName(QStringLiteral("BANCO_CREDITO")).asString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit() {
    db::DataSet &m = linha();
    const double b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
    lblBancoBoleto->setText(b > 0 ? BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), b)
                                        .toString()
                                  : QString());
    if (b > 0) NovoCodBanco = b;
    // The barcode type depends on the payee bank, so it is checked again here. With no bank the
    // label has already been blanked, and this call gives the warning and throws.
    TipoCodBarExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit() {
    db::DataSet &m = linha();
    const double b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
    if (b <= 0) {
        ui::Application::instance().dialogs().warning(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), kAdvertencia);
        edtBancoBoleto->setFocus();
        throw Abort();
    }
    // A type of another bank would cut the code at the wrong places: the
    // payee bank's default replaces it, and without one it is dropped.
    db::Field &campoTipo = m.fieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    const double digitado = campoTipo.asFloat();
    const double tipo = CodigoBarras::TipoCodBarDoBanco(digitado, b);
    // Suppose 7 was typed. If the answer is 12, then 12 is stored without a message; if it is 0,
    // the column is set to null and a warning appears. If nothing was typed and the answer is 0,
    // the two are equal and nothing is written.
    if (tipo != digitado) {
        campoTipo.setValue(tipo > 0 ? QVariant(tipo) : QVariant());
        if (tipo <= 0 && digitado > 0)
            ui::Application::instance().dialogs().warning(QStringLiteral("O tipo de código de barras não pertence ao banco do fornecedor!"),
                                                          kAdvertencia);
    }
    lblTipoCodBar->setText(BuscaValor(QStringLiteral("KAVRA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_TIPO_CODBAR"),
                                      tipo, u"CODIGO_BANCO = "_qs + QString::number(qint64(b)))
                               .toString());
    // The type decides how the code is cut, so the grid is built again even when the type was
    // kept.
    MontaGradeCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqTipoCodBarClick() {
    dbtTipoCodBar->setFocus();
    db::DataSet &m = linha();
    const double b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
    // Without the payee's bank there is no list to choose from.
    if (b <= 0) {
        edtBancoBoleto->setFocus();
        throw Abort();
    }
    const QVariant escolhido = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ descricao \"Descrição\", id_tipo_codbar \"Código\"\n"
                                                            "  FROM KAVRA_FIN.TIPO_CODBAR WHERE Codigo_Banco = :codigo_banco AND descricao LIKE :WordSearch"),
                                             2, true, {{QStringLiteral("codigo_banco"), b}});
    if (escolhido.isNull()) return;
    m.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(escolhido);
    // The chosen type passes the same check as a typed one, which also refreshes its name and the
    // grid.
    TipoCodBarExit();
}

// Rebuilds the grid from the row for the new layout. Text already typed in edtCodBar is not
// converted; it is read under the new layout when the field is left or Enter is pressed.
void TF_Titulo_Pagar_Detalhe_Modalidade::LeiauteBoletoClick() {
    lblCodBar->setText(rgTipoLayout->checkedButton()->text());
    MontaGradeCamposBoleto();
}

namespace {
// The kinds whose boleto page verifies a code on leaving it.
bool verificaNaSaida(int banco, const QString &forma) {
    static const struct {
        int banco;
        const char *formas;
    } tabela[] = {{1, "30 31"},   {356, "30 31"},  {409, "30 31"}, {237, "31"}, {399, "31"},    {33, "11 30 31"},
                  {341, "13 19 28 30 31"}, {745, "081"}, {41, "30 31"}, {637, "30 31"}, {756, "30 31"}, {422, "CAB COB"}};
    // The list is split so that whole codes are compared: for bank 341 the kind 13 is found, while
    // 1 or 3 alone is not. A bank missing from the table answers false, and so does an empty kind.
    for (const auto &l : tabela)
        if (l.banco == banco) return QString::fromLatin1(l.formas).split(u' ').contains(forma);
    return false;
}
} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarExit() {
    const QString texto = edtCodBar->text().trimmed();
    // A lone exclamation mark counts as an empty field, here and in the two methods below.
    if (texto.isEmpty() || texto == u"!") return;
    const int b = banco();
    // These four banks need the payee's bank before a code is accepted, so the entry stops here
    // and the focus goes to that field.
    if ((b == 41 || b == 422 || b == 637 || b == 756) && linha().fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asString().isEmpty()) {
        ui::Application::instance().dialogs().warning(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), kAdvertencia);
        edtBancoBoleto->setFocus();
        throw Abort();
    }
    if (verificaNaSaida(b, forma())) {
        QString codigo;
        try {
            codigo = CodigoBarras::VerificaCodigoBoleto(texto, leiauteBoleto());
        } catch (const Abort &) {
            edtCodBar->setFocus();
            throw;
        }
        // Bank 33 also keeps the code in one piece. A typed line is converted first, so the column
        // holds the barcode form whichever layout the user chose.
        if (b == 33) {
            const QString barra = leiauteBoleto() == CodigoBarras::Leiaute::CodigoBarra ? codigo : CodigoBarras::LinhaDigitavelParaCodBarra(codigo);
            linha().fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(barra);
        }
    }
    // A verified code is cut into the row on leaving the field as on Enter.
    SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarEnter() {
    const QString texto = edtCodBar->text().trimmed();
    if (texto.isEmpty() || texto == u"!") return;
    SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    const QString texto = edtCodBar->text().trimmed();
    if (texto.isEmpty() || texto == u"!" || !ModalidadePaginas::BancoDaPagina(banco(), leiaute_pagfor)) return;
    try {
        // The whole code is checked before any column is written.
        const QString codigo = CodigoBarras::VerificaCodigoBoleto(texto, leiauteBoleto());
        // The payable's issue date is the reference date, and the server's date takes its place
        // when the issue date is not set.
        CodigoBarras::SetarCodBarraBoleto(linha(), codigo, leiauteBoleto(), Titulo.dataEmissao.days() > 0 ? Titulo.dataEmissao : DataServidor());
    } catch (...) {
        MontaGradeCamposBoleto();
        edtCodBar->setFocus();
        throw;
    }
    MontaGradeCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGradeCamposBoleto() {
    if (!MainTable || !MainTable->isActive() || linha().fieldByName(QStringLiteral("ID_TIPO_CODBAR")).isNull()) return;
    Campos = CodigoBarras::MontaGradeCamposBoleto(linha(), leiauteBoleto());
    mostraGrade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraGrade() {
    // Raised while the cells are filled, so that changes made here can be told from the user's
    // typing.
    m_carregandoGrade = true;
    grdCampos->setRowCount(int(Campos.size()));
    for (int i = 0; i < int(Campos.size()); ++i) {
        auto *d = new QTableWidgetItem(Campos[size_t(i)].descricao);
        d->setFlags(d->flags() & ~Qt::ItemIsEditable);
        // The table owns its items and deletes the ones they replace, so refilling the grid needs
        // no cleanup. The caption item has lost its editable flag, which leaves the value column
        // as the one to type in.
        grdCampos->setItem(i, 0, d);
        grdCampos->setItem(i, 1, new QTableWidgetItem(Campos[size_t(i)].valor));
    }
    m_carregandoGrade = false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool TodosCampos) {
    if (!MainTable || Campos.empty()) return;
    // -1 asks for every field. With no current row the grid also reports -1, so that answer is
    // raised to 0; otherwise copying a single field would turn into copying them all.
    CodigoBarras::SetaValorCampoBoleto(linha(), Campos, TodosCampos ? -1 : std::max(0, grdCampos->currentRow()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraContaExit() {
    db::DataSet &m = linha();
    const QString codigo = m.fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).asString();
    if (codigo.isEmpty()) return;
    CodigoBarras::TCodBarFEBRABAN conta;
    try {
        // The code is taken apart before anything is written, so a refused one leaves the row's
        // columns as they were.
        conta = CodigoBarras::DecompoeCodBarraArrecadacao(codigo, Titulo.dataEmissao);
    } catch (const Abort &) {
        edtCodBarraConta->setFocus();
        throw;
    }
    CodigoBarras::GravaContaTributo(m, conta, banco() == 33);
    // A due date found in the barcode locks the field; when the code carries none, the user has to
    // type it.
    ui::setReadOnly(edtVencimentoConta, conta.DataVencimento.days() > 0);
}

// Checks one block of the typed line when it is left, and stores the barcode once the blocks yield
// one. Indice counts from 0 while the columns count from 1, so Indice 0 is LINHA_DIGITAVEL_BLOCO1.
// The method does nothing while the barcode layout is chosen.
void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoExit(int Indice) {
    if (rgTipoLayoutContas->checkedId() != 1) return;
    db::DataSet &m = linha();
    std::array<QString, 4> blocos;
    for (int i = 0; i < 4; ++i) blocos[size_t(i)] = m.fieldByName(u"LINHA_DIGITAVEL_BLOCO"_qs + QString::number(i + 1)).asString();
    QString barra;
    try {
        barra = CodigoBarras::VerificaBloco(blocos, Indice);
    } catch (const CodigoBarras::BlocoRecusado &e) {
        // Banks 41 and 637 send the user back to the start: a wrong digit in the third block
        // (Indice 2) puts the focus on the first block, and an incomplete first block puts it on
        // the barcode field. For other banks the focus stays on the block just left.
        const bool paraOPrimeiro = banco() == 41 || banco() == 637;
        if (e.motivo == CodigoBarras::BlocoRecusado::Bloco1Incompleto && paraOPrimeiro) edtCodBarraConta->setFocus();
        else if (e.motivo == CodigoBarras::BlocoRecusado::Digito && paraOPrimeiro) edtBlocos[0]->setFocus();
        else edtBlocos[size_t(Indice)]->setFocus();
        throw;
    }
    // An empty result means that the blocks give no barcode yet, so the column is left alone until
    // a later block is checked.
    if (barra.isEmpty()) return;
    m.fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(barra);
    // Continues as if the barcode had been typed whole, which fills the bill's columns and sets
    // the lock on the due date.
    CodBarraContaExit();
}

// Leaves one way of entry open, either the barcode or its four blocks, so that the two cannot be
// typed against each other.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraLayoutContasTributos() {
    const bool linhaDigitavel = rgTipoLayoutContas->checkedId() == 1;
    ui::setReadOnly(edtValorConta, true);   // the value comes from the barcode
    ui::setReadOnly(edtCodBarraConta, linhaDigitavel);
    for (auto *b : edtBlocos) ui::setReadOnly(b, !linhaDigitavel);
    if (MainTable && MainTable->isActive())
        ui::setReadOnly(edtVencimentoConta, CodigoBarras::CodBarraArrecadacaoTemVencimento(
                                                linha().fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).asString(), Titulo.dataEmissao));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChaveChange() {
    const int tipo = rgTipoChave->itemIndex();
    // Itaú's key belongs to its type: a new type starts an empty key.
    if (banco() == 341) linha().fieldByName(QStringLiteral("CHAVE_PIX")).clear();
    const QString chave = linha().fieldByName(QStringLiteral("CHAVE_PIX")).asString();
    // A key too long for the new type is cut from the right: with a limit of 14, a key of 20
    // characters keeps its first 14. ChaveExit checks what remains.
    if (chave.size() > ChavePix::TamanhoMaximo(tipo)) linha().fieldByName(QStringLiteral("CHAVE_PIX")).setValue(chave.left(ChavePix::TamanhoMaximo(tipo)));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChaveExit() {
    db::DataSet &m = linha();
    db::Field &chave = m.fieldByName(QStringLiteral("CHAVE_PIX"));
    try {
        // The check returns the key in the form to be stored. It is written back only when it
        // differs, so leaving an unchanged key does not touch the row.
        const QString guardada = ChavePix::VerificaChave(ChavePix::IndiceTipo(m.fieldByName(QStringLiteral("TIPO_CHAVE")).asString()), chave.asString());
        if (guardada != chave.asString()) chave.setValue(guardada);
    } catch (const Abort &) {
        memoChave->setFocus();
        throw;
    }
}

// Banrisul's clearing chamber (Safra's is set by its page): the key controls
// open only for PIX.
void TF_Titulo_Pagar_Detalhe_Modalidade::CamaraCompensacaoExit() {
    if (banco() != 41 || !edtCompensacao->isEnabled()) return;
    const bool pix = linha().fieldByName(QStringLiteral("CODIGO_COMPENSACAO")).asString() == u"009";
    // This replaces the setting made from the kind of payment and lasts until
    // ConfiguraPaginasBanco next runs, since that method sets the same two controls.
    memoChave->setEnabled(pix);
    rgTipoChave->setEnabled(pix);
    ModalidadeRegras::CamaraCompensacaoBanrisul(linha());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick() {
    ModalidadeRegras::AtualizaFornecedor(linha(), Titulo.codigoFornecedor);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::abreLeitor() {
    // The port is closed before the settings are read, so a showing never goes on with the port
    // opened for an earlier one.
    m_porta->close();
    lblLeitor->setText(QStringLiteral("Leitor CodBar desativado"));
    try {
        m_configuracaoLeitor = LeitorCodBar::Configuracao(EmpresaAtual().toDouble(), NomeEstacao());
    } catch (const std::exception &) {
        // Failing to read the settings does not stop the editor from opening: the reader stays
        // off, the label says so, and B_LeitorClick can still supply settings.
        m_configuracaoLeitor.reset();
    }
    if (m_configuracaoLeitor && LeitorCodBar::AbrePorta(*m_porta, *m_configuracaoLeitor))
        lblLeitor->setText(QStringLiteral("Leitor CodBar ativado"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick() {
    // The choices last while the editor is open; the workstation's stored settings win at the next showing.
    kavra::serial::Settings atual;
    atual.baudRate = 9600;
    atual.dataBits = QSerialPort::Data8;
    atual.flowControl = QSerialPort::HardwareControl;
    // The dialog starts from the settings in use, or from 9600 baud, 8 data bits and hardware flow
    // control when there are none.
    const auto escolhida = ConfiguraLeitor(this, m_configuracaoLeitor.value_or(atual));
    if (!escolhida) return;
    // Reached only after the dialog is confirmed, so cancelling leaves an open port running with
    // its settings.
    m_porta->close();
    lblLeitor->setText(QStringLiteral("Leitor CodBar desativado"));
    // Kept even if the port then fails to open, so that the dialog offers the same choices at the
    // next try.
    m_configuracaoLeitor = *escolhida;
    if (LeitorCodBar::AbrePorta(*m_porta, *escolhida)) lblLeitor->setText(QStringLiteral("Leitor CodBar ativado"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LeitorPacote(const QString &Pacote) {
    if (!MainTable || !MainTable->isActive()) return;
    const QString codigo = LeitorCodBar::Codigo(Pacote);
    switch (LeitorCodBar::DestinoDoCodigo(banco(), leiaute_pagfor, forma())) {
    case LeitorCodBar::Destino::Nenhum: ui::Application::instance().dialogs().error(LeitorCodBar::MsgSemBanco); return;
    // A boleto code is only placed in the field here; checking and cutting follow when the field
    // is left or Enter is pressed. A bill's code goes straight into its column instead, so its
    // control has to be reloaded to show it.
    case LeitorCodBar::Destino::Boleto: edtCodBar->setText(codigo); return;
    case LeitorCodBar::Destino::ContaTributo:
        linha().fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(codigo);
        edtCodBarraConta->reload();
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    if (MainTable && MainTable->isActive()) {
        // What was typed in the grid is held in Campos, so it has to reach the row before the PIX
        // check and before the base class saves. If the check throws, the save is not reached.
        SetaValorCampoBoleto(true);
        ModalidadeRegras::VerificaPixBanrisul(*MainTable);
    }
    TF_DetailGrid2::Grava();
}

// Gives the pre-save rules access to the screen without making them depend on the form. The
// functions capture this editor, so they may be used only while it exists. The focus functions
// test visibility and enabling first, because a page may hide or lock the field.
InstrucaoPagamentoRegras::Editor TF_Titulo_Pagar_Detalhe_Modalidade::ParaVerificacao() {
    InstrucaoPagamentoRegras::Editor e;
    e.leiautePagamento = leiaute_pagfor;
    e.copiaCamposBoleto = [this] { SetaValorCampoBoleto(true); };
    e.focaValor = [this] {
        if (edtValor->isVisible() && edtValor->isEnabled()) edtValor->setFocus();
    };
    e.focaModalidade = [this] {
        if (cbFormaLancamento->isVisible() && cbFormaLancamento->isEnabled()) cbFormaLancamento->setFocus();
    };
    return e;
}

// Runs from the beforePost hook that EditaModalidade installs. When the row belongs to the open
// editor, the rules can copy its grid and move its focus; otherwise they get an empty Editor and
// work on the row alone.
void VerificaModalidade(db::DataSet &Modalidade, const InstrucaoPagamentoRegras::Titulo &Titulo) {
    TF_Titulo_Pagar_Detalhe_Modalidade *editor = F_Titulo_Pagar_Detalhe_Modalidade;
    const bool aberto = editor && editor->MainTable == &Modalidade;
    InstrucaoPagamentoRegras::AntesDeGravar(Modalidade, Titulo, aberto ? editor->ParaVerificacao() : InstrucaoPagamentoRegras::Editor{});
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject *Sender) {
    // The key of a PIX transfer is checked before the row goes anywhere; on a
    // goods return whatever the kind, as that payable is paid at once.
    if (forma() == u"45" || Titulo.devolucao) ChaveExit();
    if (!Titulo.devolucao) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    // A goods return's row is stored inside the return's transaction, which
    // only the wizard ends: no transaction or commit here.
    db::DataSet &m = linha();
    try {
        if (m.state() != db::DataSetState::Browse) m.post();
        MainTable->applyUpdates();
    } catch (...) {
        // After a successful post the row is back in browse state, so if applying it fails it is
        // reopened for the user to correct. If the post itself failed, the row is still being
        // edited and needs no change.
        if (m.state() == db::DataSetState::Browse) m.edit();
        throw;
    }
    // Reached only when the row was stored; a failure above leaves the editor open.
    MainTable->commitUpdates();
    close();
}

// ---------------------------------------------------------------- opening by key

void ExModalidadeTitulo(double SequencialTitulo) { EditaModalidade(SequencialTitulo, {}, true); }

namespace {

// The editor for one showing over Modalidades: created, run, released.
void comEditor(db::Query &Modalidades, const ModalidadeRegras::TituloModalidade &Titulo,
               const std::function<void(TF_Titulo_Pagar_Detalhe_Modalidade &)> &Uso) {
    auto *editor = ui::Application::instance().createForm<TF_Titulo_Pagar_Detalhe_Modalidade>();
    F_Titulo_Pagar_Detalhe_Modalidade = editor;
    editor->Titulo = Titulo;
    editor->DS_Titulo_Modalidade.setDataSet(&Modalidades);
    try {
        Uso(*editor);
    } catch (...) {
        // The query may be a local of the caller that ends soon after this function, so the editor
        // lets go of it before being released, here and on the normal way out.
        editor->DS_Titulo_Modalidade.setDataSet(nullptr);
        editor->release();
        throw;
    }
    editor->DS_Titulo_Modalidade.setDataSet(nullptr);
    editor->release();
}

} // namespace

void EditaModalidade(double SequencialTitulo, const QVariant &Modalidade, bool PrimeiraOuNova,
                     std::optional<InstrucaoPagamentoRegras::Titulo> DoTitulo) {
    db::Query modalidades{QStringLiteral("Data_Base")};
    db::UpdateSql atualiza;
    modalidades.name = QStringLiteral("Q_Titulo_Modalidade");
    ModalidadeSql::ConfiguraModalidades(modalidades, atualiza);
    modalidades.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(SequencialTitulo);
    const ModalidadeRegras::TituloModalidade titulo = ModalidadeRegras::CarregaTitulo(SequencialTitulo);
    // The hooks are installed before the query opens, so they are in force for the first insert or
    // post. They capture their values by copy and do not depend on this function's variables.
    modalidades.afterInsert = [SequencialTitulo](db::DataSet &q) { ModalidadeSql::NovaModalidadeDoTitulo(q, SequencialTitulo); };
    // A caller that holds the payable's current values passes them in; otherwise the stored ones
    // are read. The check before posting compares the row with these.
    const InstrucaoPagamentoRegras::Titulo valores = DoTitulo ? *DoTitulo : InstrucaoPagamentoRegras::TituloGravado(SequencialTitulo);
    modalidades.beforePost = [valores](db::DataSet &q) { VerificaModalidade(q, valores); };
    modalidades.open();
    // The row asked for; a new one when none is named.
    bool nova = PrimeiraOuNova ? modalidades.isEmpty() : Modalidade.isNull();
    if (!nova && !PrimeiraOuNova) {
        bool achou = false;
        // The search works by moving the cursor, and stopping at the match leaves the query on the
        // row that AlteraRegistro will edit.
        for (modalidades.first(); !modalidades.eof(); modalidades.next())
            if (modalidades.fieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).asFloat() == Modalidade.toDouble()) {
                achou = true;
                break;
            }
        // If the payable has no row with that key, nothing is opened and no message is given.
        if (!achou) return;
    }
    comEditor(modalidades, titulo, [&](TF_Titulo_Pagar_Detalhe_Modalidade &editor) {
        if (nova) editor.NovoRegistro(modalidades);
        else editor.AlteraRegistro(modalidades);
    });
}

// Works on the caller's query, which must come open and placed on its row, since nothing here
// opens or moves it. Setting devolucao makes B_GravaClick store the row without ending the
// caller's transaction.
void EditaModalidadeDevolucao(db::Query &Modalidades, double SequencialTitulo) {
    ModalidadeRegras::TituloModalidade titulo = ModalidadeRegras::CarregaTitulo(SequencialTitulo);
    titulo.devolucao = true;
    comEditor(Modalidades, titulo, [&](TF_Titulo_Pagar_Detalhe_Modalidade &editor) {
        editor.MainTable = &Modalidades;
        editor.showModal();
    });
}

void ExcluiModalidade(db::Query &Modalidades, double SequencialTitulo) {
    // Deleting goes through the editor like inserting and editing do, over the caller's query as
    // it stands.
    comEditor(Modalidades, ModalidadeRegras::CarregaTitulo(SequencialTitulo),
              [&](TF_Titulo_Pagar_Detalhe_Modalidade &editor) { editor.ExcluiRegistro(Modalidades); });
}
