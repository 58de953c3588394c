/*
 * Shows the banks in a read-only grid and hands new, change and delete to a detail dialog that
 * works on this screen's own Q_Banco. The rules are therefore attached to the query, where they
 * apply to the dialog's edits too. The dialog comes into being in onCreate, so the buttons can be
 * used only after the form has been created. F_Banco points to the screen in use, for code that
 * reads the bank from its row.
 */
#include "payables/U_Banco.h"

#include "frame/KavraFin.h"
#include "frame/U_KAVRA.h"
#include "payables/BancoRegras.h"
#include "payables/BancoSql.h"
#include "payables/ColunaGrade.h"
#include "payables/U_Banco_Detalhe.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QVBoxLayout>

using namespace kavra;

TF_Banco *F_Banco = nullptr;

TF_Banco::TF_Banco(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Banco"));
    setCaption(QStringLiteral("Banco"));
    Q_Banco.name = QStringLiteral("Q_Banco");
    BancoSql::ConfiguraBancos(Q_Banco, UpdateSQL1);
    Q_Banco.afterInsert = [](db::DataSet &q) { BancoRegras::NovoBanco(q); };
    Q_Banco.beforePost = [](db::DataSet &q) { BancoRegras::AntesGravarBanco(q); };
    MainTable = &Q_Banco;
    B_Filtro->hide();
    B_Print->setEnabled(true);
    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaGrade("CODIGO_BANCO", "Código", 8), ColunaGrade("NOME", "Nome", 48), ColunaGrade("HOME_PAGE", "Home Page", 30)});
    DBGrid1->setDataSource(&DS_Banco);
    DBGrid1->setReadOnly(true);
    Grid = DBGrid1;
    FormLayout->addWidget(DBGrid1, 1);
    resize(760, 520);
    B_Novo->onClick = [this](QObject *s) { B_NovoClick(s); };
    B_Altera->onClick = [this](QObject *s) { B_AlteraClick(s); };
    B_Exclui->onClick = [this](QObject *s) { B_ExcluiClick(s); };
    B_Print->onClick = [this](QObject *s) { B_PrintClick(s); };
    DBGrid1->onDblClick = [this](QObject *) { B_Altera->click(); };
    DBGrid1->onTitleClick = [this](ui::DBGrid *grid, const ui::GridColumn &column) { OnCliqueTitulo(grid, column); };
    // The dialog binds its controls to this form's DS_Banco while it is being built, so it is made
    // after the query and source are set up.
    onCreate = [this](QObject *) {
        F_Banco = this;
        Detalhe = new TF_Banco_Detalhe(this, this);
        Detalhe->create();
    };
    // The handler already present is captured before being replaced and runs once F_Banco points
    // here.
    onShow = [this, show = onShow](QObject *s) {
        F_Banco = this;
        if (show) show(s);
    };
}

TF_Banco::~TF_Banco() {
    // Another instance may have taken the pointer over meanwhile; clearing it then would cut off a
    // live screen.
    if (F_Banco == this) F_Banco = nullptr;
}

void TF_Banco::B_NovoClick(QObject *) { Detalhe->NovoRegistro(Q_Banco); }

void TF_Banco::B_AlteraClick(QObject *) {
    if (!Q_Banco.isEmpty()) Detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(QObject *) {
    if (!Q_Banco.isEmpty()) Detalhe->ExcluiRegistro(Q_Banco);
}

void ExBanco() {
    F_Banco = ui::Application::instance().createForm<TF_Banco>();
    MostraFormulario(F_Banco, true);
}

void CadastraBancos() {
    F_Banco = ui::Application::instance().createForm<TF_Banco>();
    ui::FormForOneUse<TF_Banco> tela(F_Banco);
    tela->showModal();
}
