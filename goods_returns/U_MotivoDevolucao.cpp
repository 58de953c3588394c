/*
 * Shows sales return reasons in a read-only grid, active or inactive ones as the radio buttons
 * say, and hands new, change and delete to a detail dialog. Both windows work on one cached-update
 * query: the grid and the dialog's controls hang on the same data source and so share the current
 * record. The form creates the dialog in onCreate and releases it in onDestroy; in between, the
 * click handlers reach it through a global pointer that can be null. Query events fill in a new
 * record and refresh its display texts before a post.
 */
#include "goods_returns/U_MotivoDevolucao.h"

#include "frame/U_KAVRA.h"
#include "frame/KavraFin.h"
#include "goods_returns/ExDevolucao.h"
#include "goods_returns/U_MotivoDevolucaoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "goods_returns/Coluna.h"
#include "platform/ui/DBGrid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

using namespace kavra;

TF_MotivoDevolucao *F_MotivoDevolucao = nullptr;

namespace {

// Zero reads Não and any other number Sim, the same split as the DECODEs in the list's SELECT, so
// a row reads alike before and after a reopen.
QString simNao(const db::Field &flag) { return flag.asInteger() != 0 ? QStringLiteral("Sim") : QStringLiteral("Não"); }

} // namespace

TF_MotivoDevolucao::TF_MotivoDevolucao(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_MotivoDevolucao"));
    setCaption(QStringLiteral("Motivo Devolução"));
    resize(640, 420);
    Q_MotivoDevolucao.name = QStringLiteral("Q_MotivoDevolucao");
    Q_MotivoDevolucao.cachedUpdates = true;
    Q_MotivoDevolucao.updateObject = &UpdateSQL1;
    // Wrapped so that the base's sort and filter can cut it.
    Q_MotivoDevolucao.sql().setLines({
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT /*PRG#5134*/ M.CODIGO_MOTIVO_DEVOLUCAO_VENDA, M.DESCRICAO, M.QUEBRA_PESO, M.CONFIRMAR_MOTIVO,"),
        QStringLiteral("       M.ID_SETOR_OCORRENCIA_DEVOLUCAO, M.ATIVO, M.GERA_ENTRADA_ESTOQUE, M.EFETUA_ABATIMENTO_TITULO,"),
        QStringLiteral("       M.CODIGO_BAIXA_DEVOLUCAO, M.DEDUZIR_COTA_VENDA, M.GERA_DEBITO_COMISSAO_AGENTE,"),
        QStringLiteral("       M.INSTRUCAO_COBRANCA_COM_ENVIO, M.INSTRUCAO_COBRANCA_SEM_ENVIO,"),
        QStringLiteral("       DECODE(M.QUEBRA_PESO, 0, 'Não', 'Sim') DESCRICAO_QUEBRA_PESO,"),
        QStringLiteral("       DECODE(M.CONFIRMAR_MOTIVO, 0, 'Não', 'Sim') DESCRICAO_CONFIRMAR"),
        QStringLiteral("  FROM KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA M"),
        QStringLiteral(" WHERE M.ATIVO = :ATIVO"),
        QStringLiteral(" ORDER BY M.CODIGO_MOTIVO_DEVOLUCAO_VENDA"),
        QStringLiteral(")"),
    });
    // The statements cover the six columns the dialog works with; the DESCRICAO_ texts are
    // computed by the SELECT and have no column to be written to.
    UpdateSQL1.insertSql = QStringLiteral(
        "INSERT INTO KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO, "
        "CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO, ATIVO) VALUES (:CODIGO_MOTIVO_DEVOLUCAO_VENDA, :DESCRICAO, "
        ":QUEBRA_PESO, :CONFIRMAR_MOTIVO, :ID_SETOR_OCORRENCIA_DEVOLUCAO, :ATIVO)");
    // The key is not in SET, so an edit cannot renumber a reason; the OLD_ parameter finds the row
    // by the key it was read with.
    UpdateSQL1.modifySql = QStringLiteral(
        "UPDATE KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA SET DESCRICAO = :DESCRICAO, QUEBRA_PESO = :QUEBRA_PESO, "
        "CONFIRMAR_MOTIVO = :CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO = :ID_SETOR_OCORRENCIA_DEVOLUCAO, "
        "ATIVO = :ATIVO WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA");
    UpdateSQL1.deleteSql = QStringLiteral(
        "DELETE FROM KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA");
    Q_MotivoDevolucao.afterInsert = [this](db::DataSet &d) { NovoMotivo(d); };
    Q_MotivoDevolucao.beforePost = [this](db::DataSet &d) { AntesDeGravar(d); };
    MainTable = &Q_MotivoDevolucao;

    auto *situacao = new QGroupBox(this);
    situacao->setObjectName(QStringLiteral("RadioGroup1"));
    auto *situacaoLayout = new QHBoxLayout(situacao);
    rbAtivo = new QRadioButton(QStringLiteral("Ativo"), situacao);
    rbInativo = new QRadioButton(QStringLiteral("Inativo"), situacao);
    rbAtivo->setChecked(true);
    auto *grupo = new QButtonGroup(situacao);
    grupo->addButton(rbAtivo);
    grupo->addButton(rbInativo);
    situacaoLayout->addWidget(rbAtivo);
    situacaoLayout->addWidget(rbInativo);
    situacaoLayout->addStretch();
    FormLayout->addWidget(situacao);

    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_MotivoDevolucao);
    DBGrid1->setReadOnly(true);
    DBGrid1->setFitToWidth(true);
    // Widths follow the font: with an M of 10 pixels the code column gets 60 and the description
    // 300.
    const int letra = fontMetrics().horizontalAdvance(u'M');
    DBGrid1->setColumns({
        Coluna(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), QStringLiteral("Código"), letra * 6),
        Coluna(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), letra * 30),
        Coluna(QStringLiteral("DESCRICAO_QUEBRA_PESO"), QStringLiteral("Quebra de Peso"), letra * 10),
        Coluna(QStringLiteral("DESCRICAO_CONFIRMAR"), QStringLiteral("Confirmar Motivo"), letra * 11),
    });
    FormLayout->addWidget(DBGrid1, 1);
    Grid = DBGrid1;
    B_Print->setEnabled(true);

    // A click on the button already chosen also arrives here and so works as a refresh. Qt does
    // not support exceptions leaving a slot, and reopening a query can throw, hence the guard.
    connect(grupo, &QButtonGroup::buttonClicked, this, [this] {
        Form::guard([this] {
            ReabreLista();
            DBGrid1->setFocus();
        });
    });
    B_Novo->onClick = [this](QObject *s) { B_NovoClick(s); };
    B_Altera->onClick = [this](QObject *s) { B_AlteraClick(s); };
    B_Exclui->onClick = [this](QObject *s) { B_ExcluiClick(s); };
    DBGrid1->onDblClick = [this](QObject *s) { B_AlteraClick(s); };
    DBGrid1->onTitleClick = [this](ui::DBGrid *g, const ui::GridColumn &c) { OnCliqueTitulo(g, c); };
    // The dialog's constructor sets the global pointer as its last step, so if it throws, the
    // click handlers find no dialog to open.
    onCreate = [this](QObject *) {
        try {
            auto *detalhe = new TF_MotivoDevolucaoDetalhe(this, this);
            detalhe->create();
        } catch (...) {
            // The list still browses without its dialog.
        }
    };
    onShow = [this, show = onShow](QObject *s) {
        show(s);
        ReabreLista();
    };
    // The dialog keeps plain pointers to this form and its data source, so it must not outlive
    // them.
    onDestroy = [this, destroy = onDestroy](QObject *s) {
        destroy(s);
        if (F_MotivoDevolucaoDetalhe) F_MotivoDevolucaoDetalhe->release();
    };
    F_MotivoDevolucao = this;
}

TF_MotivoDevolucao::~TF_MotivoDevolucao() {
    if (F_MotivoDevolucao == this) F_MotivoDevolucao = nullptr;
}

int TF_MotivoDevolucao::AtivoEscolhido() const { return rbAtivo->isChecked() ? 1 : 0; }

// Closes first so that the new ATIVO value takes effect on open. The rows are read again, so a
// reason just made inactive drops out of the active list.
void TF_MotivoDevolucao::ReabreLista() {
    Q_MotivoDevolucao.close();
    Q_MotivoDevolucao.paramByName(QStringLiteral("ATIVO")).setValue(AtivoEscolhido());
    Q_MotivoDevolucao.open();
}

// The code is drawn from the sequence at insert, so the dialog can show it before saving. The
// display texts are set by hand because DECODE runs on the server. ATIVO starts at 1 even while
// the inactive list is showing; saved like that, the reason appears under Ativo.
void TF_MotivoDevolucao::NovoMotivo(db::DataSet &d) {
    d.fieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"))
        .setValue(ProximoSequencial(QStringLiteral("KAVRA_VEN.SQ_MOTIVO_DEVOLUCAO_VENDA")));
    d.fieldByName(QStringLiteral("QUEBRA_PESO")).setValue(0);
    d.fieldByName(QStringLiteral("CONFIRMAR_MOTIVO")).setValue(1);
    d.fieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).setValue(QStringLiteral("Sim"));
    d.fieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).setValue(QStringLiteral("Não"));
    d.fieldByName(QStringLiteral("ATIVO")).setValue(1);
}

// The dialog's check boxes change just the numeric flags, so the texts the grid shows are derived
// again here.
void TF_MotivoDevolucao::AntesDeGravar(db::DataSet &d) {
    d.fieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).setValue(simNao(d.fieldByName(QStringLiteral("QUEBRA_PESO"))));
    d.fieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).setValue(simNao(d.fieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))));
}

void TF_MotivoDevolucao::B_NovoClick(QObject *) {
    if (F_MotivoDevolucaoDetalhe) F_MotivoDevolucaoDetalhe->NovoRegistro(Q_MotivoDevolucao);
}

// Also reached by a double-click in the grid. An empty list has no row to edit, so the dialog then
// stays closed.
void TF_MotivoDevolucao::B_AlteraClick(QObject *Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (F_MotivoDevolucaoDetalhe && !Q_MotivoDevolucao.isEmpty()) F_MotivoDevolucaoDetalhe->AlteraRegistro(Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::B_ExcluiClick(QObject *Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (F_MotivoDevolucaoDetalhe && !Q_MotivoDevolucao.isEmpty()) F_MotivoDevolucaoDetalhe->ExcluiRegistro(Q_MotivoDevolucao);
}

void ExMotivoDevolucao(bool Modal) {
    F_MotivoDevolucao = ui::Application::instance().createForm<TF_MotivoDevolucao>();
    MostraFormulario(F_MotivoDevolucao, Modal);
}
