/*
 * Lists the occurrences of one payable title in a tab and lets the user add, delete and read them.
 * The tab's query feeds both the grid and the entry dialog, whose bound controls work on the
 * query's current row through the tab's data source. Hooks on that query fill a new row and
 * prepare it before it is posted, following the rules in OcorrenciaPagarRegras. After an add or a
 * delete the title is refreshed first and the list reloaded next, and the title ends in editing
 * again. Tab and dialog each keep their own copy of the context but share the title behind its
 * pointer.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/CampoColuna.h"
#include "frame/U_KAVRA.h"
#include "payables/OcorrenciaPagarRegras.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace R = OcorrenciaPagarRegras;
using kavra::ui::GridColumn;

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget *parent, kavra::db::DataSource *Historico,
                                                                       const ContextoTituloPagar &Contexto)
    : TF_DetailGrid2(parent), C(Contexto) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    setCaption(QStringLiteral("Detalhes Ocorrências"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    auto edit = [&](const char *nome, const char *campo) {
        auto *e = new kavra::ui::DBEdit(corpo, QString::fromLatin1(nome));
        e->setDataSource(Historico);
        e->setDataField(QString::fromLatin1(campo));
        return e;
    };
    DBEdit2 = edit("DBEdit2", "DATA");
    form->addRow(QStringLiteral("Data"), DBEdit2);
    auto *linha = new QHBoxLayout;
    DBEdit1 = edit("DBEdit1", "ID_OCORRENCIA_PAGAR");
    b_ocorrencia = new kavra::ui::SpeedButton(corpo, QStringLiteral("b_ocorrencia"), QStringLiteral("..."));
    lbDescricao = new QLabel(corpo);
    linha->addWidget(DBEdit1);
    linha->addWidget(b_ocorrencia);
    linha->addWidget(lbDescricao, 1);
    form->addRow(QStringLiteral("Ocorrência"), linha);
    AdrockMaskEdit1 = new QLineEdit(corpo);
    AdrockMaskEdit1->setObjectName(QStringLiteral("AdrockMaskEdit1"));
    form->addRow(QStringLiteral("Complemento"), AdrockMaskEdit1);
    DBMemo1 = new kavra::ui::DBMemo(corpo, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Historico);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->maxLength = 1024;
    form->addRow(QStringLiteral("Observação"), DBMemo1);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = DBEdit2;

    ExigeCadastro(DBEdit1, QStringLiteral("Ocorrência"), QStringLiteral("KAVRA_FIN.OCORRENCIA_PAGAR"), QStringLiteral("ID_OCORRENCIA_PAGAR"));
    DBEdit1->onExit = [this](QObject *) { DBEdit1Exit(); };
    b_ocorrencia->onClick = [this](QObject *) { b_ocorrenciaClick(); };
    // This edit is not bound to the data source, so typed text is copied to the field by hand.
    // QLineEdit emits textEdited for user input but not for setText, which is why DBEdit1Exit
    // writes COMPLEMENTO itself. Text typed while the table is in Browse is not copied.
    QObject::connect(AdrockMaskEdit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (MainTable && MainTable->state() != kavra::db::DataSetState::Browse)
            MainTable->fieldByName(QStringLiteral("COMPLEMENTO")).setValue(t);
    });
    // The handler set earlier is captured by value before onShow is replaced, so it still runs,
    // after the resets. One dialog serves every occurrence of the tab, so the mask and text of the
    // previous one are dropped on each show. The mask goes first, because its fixed characters
    // would otherwise remain in the cleared edit.
    onShow = [this, show = onShow](QObject *s) {
        DBEdit2->setEnabled(false);
        AdrockMaskEdit1->setInputMask(QString());
        AdrockMaskEdit1->clear();
        if (show) show(s);
    };
    resize(460, 300);
}

// Applies the occurrence code in the current row to the complement: description, mask, enabled
// state and proposed value. It runs when the code field is left and again after a code is picked
// in the search.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit() {
    if (!MainTable) return;
    // This column may be absent from the title's query: findField then gives null and the rule
    // receives an empty string.
    kavra::db::Field *numeroBanco = C.titulo->findField(QStringLiteral("NUMERO_TITULO_BANCO"));
    const R::Complemento c = R::PreparaComplemento(MainTable->fieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).value(),
                                                   C.titulo->fieldByName(QStringLiteral("NUMERO_TITULO")).asString(),
                                                   numeroBanco ? numeroBanco->asString() : QString());
    // The label is set before the check, so an unknown code still changes the description, while
    // mask, edit and COMPLEMENTO stay as they were.
    lbDescricao->setText(c.descricao);
    if (!c.existe) return;
    // The mask must be in place before setText, since QLineEdit fits the text to the mask in
    // force. An empty mask removes the previous one.
    AdrockMaskEdit1->setInputMask(c.mascara.isEmpty() ? QString() : kavra::ui::qtInputMask(c.mascara));
    AdrockMaskEdit1->setEnabled(c.habilitado);
    if (c.valor.isValid()) {
        AdrockMaskEdit1->setText(c.valor.toString());
        MainTable->fieldByName(QStringLiteral("COMPLEMENTO")).setValue(c.valor);
    }
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick() {
    if (!b_ocorrencia->isEnabled() || !MainTable) return;
    DBEdit1->setFocus();
    TF_PesquisaGlobal pesquisa(this);
    // Column order matters: ResultField 2 returns the second column, the code, while the user
    // reads the description. Descriptions are compared in upper case, so the search word has to be
    // upper case too. Occurrences for which PERMISSAO_USUARIO does not return 1 are left out.
    pesquisa.Query.sql().setText(QStringLiteral(
        "SELECT /*PRG #4044*/ DESCRICAO \"Descrição\", ID_OCORRENCIA_PAGAR \"Código\"\n"
        "  FROM KAVRA_FIN.OCORRENCIA_PAGAR\n"
        " WHERE UPPER(DESCRICAO) LIKE :wordsearch\n"
        "   AND KAVRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) = 1\n"
        " ORDER BY DESCRICAO"));
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    const QVariant escolhido = pesquisa.Open();
    if (escolhido.isNull()) return;
    // A row already being inserted or edited is left in its state; a row in Browse is opened for
    // editing before the code is set.
    if (MainTable->state() == kavra::db::DataSetState::Browse) MainTable->edit();
    MainTable->fieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).setValue(escolhido);
    DBEdit1Exit();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::Novo() {
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
    TF_DetailGrid2::Novo();
}

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    setCaption(QStringLiteral("Observação"));
    mObservacao = new QPlainTextEdit(this);
    mObservacao->setObjectName(QStringLiteral("mObservacao"));
    mObservacao->setReadOnly(true);
    mObservacao->clear();
    FormLayout->addWidget(mObservacao, 1);
    resize(420, 260);
}

AbaOcorrencias::AbaOcorrencias(QWidget *parent, const ContextoTituloPagar &Contexto)
    : AbaGrade(parent, QStringLiteral("TabSheet5"), QString(),
               {GridColumn{u"ID_HISTORICO_OCORRENCIA"_qs, u"Id"_qs}, GridColumn{u"DATA"_qs, u"Data"_qs},
                GridColumn{u"USUARIO"_qs, u"Usuário"_qs}, GridColumn{u"ID_OCORRENCIA_PAGAR"_qs, u"Ocorrência"_qs},
                GridColumn{u"DESCRICAO_OCORRENCIA"_qs, u"Descrição"_qs}, GridColumn{u"COMPLEMENTO"_qs, u"Complemento"_qs},
                GridColumn{u"OBSERVACAO_MOSTRAR"_qs, u"Observação"_qs}}),
      C(Contexto) {
    R::ConfiguraHistorico(Q, Upd);
    Q.name = QStringLiteral("Q_HistoricoOcorrencia");
    b_add_ocorrencia = AdicionaBotao(QStringLiteral("b_add_ocorrencia"), QStringLiteral("Adiciona"), [this] { b_add_ocorrenciaClick(); }, QKeySequence(Qt::Key_Insert));
    b_del_ocorrencia = AdicionaBotao(QStringLiteral("b_del_ocorrencia"), QStringLiteral("Exclui"), [this] { b_del_ocorrenciaClick(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Botoes->addStretch(1);
    // The dialog belongs to the context's owner when there is one, otherwise to the tab, and Qt
    // deletes it with that parent.
    Dialogo = new TF_Titulo_Pagar_Detalhe_Ocorrencia(C.dono ? C.dono : this, &DS, C);
    // The title's key is asked for at each insert, not when the tab is built, so a new row gets
    // the key valid at that moment.
    Q.afterInsert = [this](kavra::db::DataSet &d) { R::NovaOcorrencia(d, C.chave()); };
    Q.beforePost = [](kavra::db::DataSet &d) { R::AntesDeGravar(d); };
    // The observation column opens the long text.
    AoClicarColuna(QStringLiteral("OBSERVACAO_MOSTRAR"), [this] { MostraObservacao(); });
}

void AbaOcorrencias::Abre() { AbaGrade::Abre(C.chave()); }

// Runs the callback whether the refresh succeeds or throws, then passes an exception on. Only
// after a success is a title left in Browse put back into editing.
void AbaOcorrencias::atualizaTitulo() {
    try {
        R::AtualizaTituloPagar(*C.titulo);
    } catch (...) {
        if (C.aposAtualizarTitulo) C.aposAtualizarTitulo();
        throw;
    }
    if (C.aposAtualizarTitulo) C.aposAtualizarTitulo();
    if (C.titulo->state() == kavra::db::DataSetState::Browse) C.titulo->edit();
}

void AbaOcorrencias::b_add_ocorrenciaClick() {
    // Pending changes of an open title are stored before the occurrence is entered, so the refresh
    // that follows works on a saved title.
    if (!C.liquidado() && C.editando() && C.grava) C.grava();
    Dialogo->NovoRegistro(Q);
    atualizaTitulo();
    Abre();
}

void AbaOcorrencias::b_del_ocorrenciaClick() {
    if (Q.isEmpty()) return;
    // The result is not used, so a refusal has to arrive as an exception; coming before grava, it
    // also leaves the title unsaved.
    R::VerificaExclusao(Q);
    if (!C.liquidado() && C.editando() && C.grava) C.grava();
    // Stored before the refresh, which shows what the server made of it.
    if (C.utilizaDevolucao())
        ExcluiSemPerguntar();
    else
        Dialogo->ExcluiRegistro(Q);
    atualizaTitulo();
    Abre();
}

void AbaOcorrencias::MostraObservacao() {
    // With no row or no text, no window opens.
    if (Q.isEmpty() || Q.fieldByName(QStringLiteral("OBSERVACAO_MOSTRAR")).asString().isEmpty()) return;
    TF_Titulo_Pagar_Ocorrencia viewer(this);
    viewer.mObservacao->setPlainText(Q.fieldByName(QStringLiteral("OBSERVACAO_MOSTRAR")).asString());
    viewer.showModal();
}
