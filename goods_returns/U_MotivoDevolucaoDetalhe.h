/*
 * Keeps the sector lookup in a query of its own, apart from the list form's query that the edit
 * controls write to.
 */
#pragma once
#include "frame/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class TF_MotivoDevolucao;
namespace kavra::ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBText;
}

// One return reason, edited on the register's list query.
class TF_MotivoDevolucaoDetalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_MotivoDevolucaoDetalhe(QWidget *parent, TF_MotivoDevolucao *Lista);
    ~TF_MotivoDevolucaoDetalhe() override;

    kavra::db::Query qrySetorOcorrenciaDevolucao{QStringLiteral("Data_Base")};
    kavra::db::DataSource dsSetorOcorrenciaDevolucao{&qrySetorOcorrenciaDevolucao};

    kavra::ui::DBText *DBTextCodigo;
    kavra::ui::DBEdit *DBEditDescricao;
    kavra::ui::DBCheckBox *DBCheckBoxQuebraPeso, *DBCheckBoxConfirmar, *DBCheckBoxAtivo;
    kavra::ui::DBLookupComboBox *DBLookupComboBoxSetor;

private:
    // Not owned. The dialog calls it on closing and its controls use its data source, so the list
    // must live longer.
    TF_MotivoDevolucao *m_lista;
};

extern TF_MotivoDevolucaoDetalhe *F_MotivoDevolucaoDetalhe;
