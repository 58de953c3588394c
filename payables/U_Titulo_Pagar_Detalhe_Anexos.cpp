/*
 * Lets a user attach files to a payable, change or delete those attachments, and list and open the
 * ones stored for a title or an incoming invoice. The tab owns the editing flow: its buttons put a
 * row of Q into insert or edit and show the edit dialog, which is bound to the same data source
 * and so works on that row. The dialog leaves the chosen path in arquivoAnexado, and the tab's
 * afterPost handler reads it to store the content. That handler depends on order: row applied
 * first, content second, path cleared last. The read-only list takes no part in this; one window
 * serves both invoice and title by swapping its SQL before the query is opened.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "payables/AnexoTituloPagar.h"
#include "payables/Mensagens.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>

using kavra::ui::GridColumn;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QWidget *parent, kavra::db::DataSource *Anexos)
    : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
    setCaption(QStringLiteral("Título Pagar Detalhe Anexos"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    auto *linha = new QHBoxLayout;
    edtArquivo = new kavra::ui::DBEdit(corpo, QStringLiteral("edtArquivo"));
    edtArquivo->setDataSource(Anexos);
    edtArquivo->setDataField(QStringLiteral("NOME_ARQUIVO"));
    // Read-only because B_AnexoClick fills it: the name in the row and the path kept in
    // arquivoAnexado then come from the same choice.
    edtArquivo->setReadOnly(true);
    B_Anexo = new kavra::ui::SpeedButton(corpo, QStringLiteral("B_Anexo"), QStringLiteral("..."));
    linha->addWidget(edtArquivo, 1);
    linha->addWidget(B_Anexo);
    form->addRow(QStringLiteral("Arquivo"), linha);
    edtDescricao = new kavra::ui::DBMemo(corpo, QStringLiteral("edtDescricao"));
    edtDescricao->setDataSource(Anexos);
    edtDescricao->setDataField(QStringLiteral("DESCRICAO"));
    edtDescricao->maxLength = 250;
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = edtArquivo;
    B_Anexo->onClick = [this](QObject *) { B_AnexoClick(); };
    // The capture copies the handler already in onShow before the assignment replaces it, so the
    // earlier one still runs, last. Clearing the path at each showing keeps a file picked in a
    // cancelled edit from being stored with the next row.
    onShow = [this, show = onShow](QObject *s) {
        arquivoAnexado.clear();
        edtArquivo->setFocus();
        if (show) show(s);
    };
    resize(460, 240);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick() {
    kavra::ui::FileDialogOptions opcoes;
    opcoes.filter = QStringLiteral("*.*");
    const std::optional<QString> escolhido = kavra::ui::Application::instance().dialogs().openFile(opcoes);
    // A cancelled file dialog gives no value, and the row and any earlier choice stay as they
    // were.
    if (!escolhido || !MainTable) return;
    arquivoAnexado = *escolhido;
    edtDescricao->setFocus();
    // A row that is only being browsed has to enter edit before a field can be set; one already in
    // insert or edit is left in that state.
    if (MainTable->state() == kavra::db::DataSetState::Browse) MainTable->edit();
    // Only the last part of the path goes into the row: for /tmp/nota.pdf the column gets
    // nota.pdf, while arquivoAnexado keeps the full path for reading the content.
    MainTable->fieldByName(QStringLiteral("NOME_ARQUIVO")).setValue(QFileInfo(arquivoAnexado).fileName());
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    setCaption(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    Q_NotaEntradaAnexos.name = QStringLiteral("Q_NotaEntradaAnexos");
    Q_NotaEntradaAnexos.sql().setText(AnexoTituloPagar::SqlAnexosNotaEntrada());
    DBGrid1 = new kavra::ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_NotaEntradaAnexos);
    DBGrid1->setColumns({GridColumn{u"ORIGEM"_qs, u"Origem"_qs}, GridColumn{u"DESCRICAO"_qs, u"Descrição"_qs},
                         GridColumn{u"NOME_ARQUIVO"_qs, u"Arquivo"_qs}});
    DBGrid1->setReadOnly(true);
    QObject::connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        // Only a click on the file name opens the file; clicks on the other columns just move the
        // selection.
        if (DBGrid1->column(i.column()).fieldName == u"NOME_ARQUIVO") kavra::ui::Application::instance().guard([this] { AbreArquivoSelecionado(); });
    });
    FormLayout->addWidget(DBGrid1, 1);
    resize(560, 300);
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreArquivoSelecionado() {
    if (Q_NotaEntradaAnexos.isEmpty()) return;
    // The id goes together with TIPO, so any SQL given to this query must return both columns
    // under these aliases.
    AnexoTituloPagar::AbreArquivo(Q_NotaEntradaAnexos.fieldByName(QStringLiteral("ID_ANEXO")).value(),
                                  Q_NotaEntradaAnexos.fieldByName(QStringLiteral("TIPO")).asString());
}

namespace {
// Opens the query first and decides by its result: with no rows the user gets the warning and the
// window is never shown. The parameter name must be one that the query's current SQL contains.
void mostraAnexos(TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada &dialogo, const QString &parametro, const QVariant &valor,
                  const QString &semAnexos) {
    dialogo.Q_NotaEntradaAnexos.paramByName(parametro).setValue(valor);
    dialogo.Q_NotaEntradaAnexos.open();
    if (dialogo.Q_NotaEntradaAnexos.isEmpty())
        Mensagens::Mostra(kavra::ui::MessageKind::Warning, semAnexos);
    else
        dialogo.showModal();
}
} // namespace

void MostraAnexosNotaEntrada(QWidget *parent, const QVariant &SequencialNotaEntrada) {
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada dialogo(parent);
    mostraAnexos(dialogo, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), SequencialNotaEntrada,
                 u"ATENÇÃO! A Nota Fiscal selecionada não possue anexos."_qs);
}

void MostraAnexosTitulo(QWidget *parent, const QVariant &SequencialTitulo) {
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada dialogo(parent);
    // Replaces the invoice SQL set by the constructor, before the parameter is filled, since this
    // text has a different one. The aliases match what the grid and AbreArquivoSelecionado read;
    // title number 123 shows as "Título - 123" under ORIGEM.
    dialogo.Q_NotaEntradaAnexos.sql().setText(QStringLiteral(
        "SELECT 'T' TIPO, 'Título' || ' - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.TITULO_PAGAR_ANEXOS A\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        "   AND A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"));
    mostraAnexos(dialogo, QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), SequencialTitulo, u"ATENÇÃO! O título selecionado não possui anexos."_qs);
}

AbaAnexos::AbaAnexos(QWidget *parent, const ContextoTituloPagar &Contexto)
    : AbaGrade(parent, QStringLiteral("tabAnexos"), QString(),
               {GridColumn{u"DESCRICAO"_qs, u"Descrição"_qs}, GridColumn{u"NOME_ARQUIVO"_qs, u"Arquivo"_qs}}),
      C(Contexto) {
    AnexoTituloPagar::ConfiguraAnexos(Q, Upd);
    Q.name = QStringLiteral("Q_TituloPagarAnexos");
    B_AdicionaAnexos = AdicionaBotao(QStringLiteral("B_AdicionaAnexos"), QStringLiteral("&Adiciona"), [this] { B_AdicionaAnexosClick(); }, QKeySequence(Qt::Key_Insert));
    B_ModificaAnexos = AdicionaBotao(QStringLiteral("B_ModificaAnexos"), QStringLiteral("&Modifica"), [this] { B_ModificaAnexosClick(); }, QKeySequence(Qt::ALT | Qt::Key_Return));
    B_ExcluiAnexos = AdicionaBotao(QStringLiteral("B_ExcluiAnexos"), QStringLiteral("E&xclui"), [this] { B_ExcluiAnexosClick(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The file name is a link to the stored file.
    AoClicarColuna(QStringLiteral("NOME_ARQUIVO"), [this] { AbreArquivo(); });
    Botoes->addStretch(1);
    // Bound to the tab's own data source, so the dialog's fields follow the current row of Q.
    Dialogo = new TF_Titulo_Pagar_Detalhe_Anexos(C.dono ? C.dono : this, &DS);
    Grade->onDblClick = [this](QObject *) { B_ModificaAnexosClick(); };
    // The title's key is asked for at each insert, not when the tab is built, so it follows the
    // title shown at that moment.
    Q.afterInsert = [this](kavra::db::DataSet &d) { AnexoTituloPagar::NovoAnexo(d, C.chave()); };
    Q.beforePost = [](kavra::db::DataSet &d) { AnexoTituloPagar::AntesDeGravar(d); };
    // The content goes in once the row is stored.
    Q.afterPost = [this](kavra::db::DataSet &d) {
        d.applyUpdates();
        d.commitUpdates();
        AnexoTituloPagar::GravaConteudo(d.fieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).value(), Dialogo->arquivoAnexado);
        // Without this, a later post in the same showing would store the same file again.
        Dialogo->arquivoAnexado.clear();
    };
    Q.afterOpen = [this](kavra::db::DataSet &d) {
        B_ModificaAnexos->setEnabled(!d.isEmpty());
        B_ExcluiAnexos->setEnabled(!d.isEmpty());
    };
}

void AbaAnexos::Abre() { AbaGrade::Abre(C.chave()); }

void AbaAnexos::B_AdicionaAnexosClick() {
    // The enabled state is tested here as well as on the button, because the handler can also be
    // called directly.
    if (!B_AdicionaAnexos->isEnabled() || !C.editando()) return;
    // A title still being inserted is saved first, since the new attachment row takes its key from
    // C.chave().
    if (C.titulo->state() == kavra::db::DataSetState::Insert && C.grava) C.grava();
    if (C.utilizaDevolucao()) {
        Q.insert();
        mostraNaDevolucao();
    } else {
        Dialogo->NovoRegistro(Q);
    }
    Abre();
}

void AbaAnexos::B_ModificaAnexosClick() {
    // A double click on the grid calls this method without going through the button, so a disabled
    // button has to be honoured here.
    if (!B_ModificaAnexos->isEnabled() || Q.isEmpty()) return;
    if (C.titulo->state() == kavra::db::DataSetState::Insert && C.grava) C.grava();
    if (C.utilizaDevolucao()) {
        Q.edit();
        mostraNaDevolucao();
    } else {
        Dialogo->AlteraRegistro(Q);
    }
    Abre();
}

void AbaAnexos::B_ExcluiAnexosClick() {
    if (!B_ExcluiAnexos->isEnabled() || Q.isEmpty()) return;
    if (C.utilizaDevolucao())
        ExcluiSemPerguntar();
    else
        Dialogo->ExcluiRegistro(Q, true, 0);
    Abre();
}

void AbaAnexos::mostraNaDevolucao() {
    // Its save is the record-edit one: the row and its content go in at the
    // post, inside the return's transaction.
    Dialogo->MainTable = &Q;
    try {
        Dialogo->showModal();
    } catch (...) {
        // The discard runs on both ways out, as the row was put into insert or edit before the
        // window opened and may still be pending. Rethrowing lets the caller see the error and
        // skips its final Abre.
        DescartaPendente();
        throw;
    }
    DescartaPendente();
}

void AbaAnexos::AbreArquivo() {
    if (Q.isEmpty()) return;
    AnexoTituloPagar::AbreArquivo(Q.fieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).value());
}
