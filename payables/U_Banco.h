#pragma once
#include "frame/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class TF_Banco_Detalhe;

// The bank register's list: one row per bank; the detail dialog edits the
// current row of this screen's query.
class TF_Banco : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget *parent = nullptr);
    ~TF_Banco() override;

    kavra::db::Query Q_Banco{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql UpdateSQL1;
    kavra::db::DataSource DS_Banco{&Q_Banco};
    kavra::ui::DBGrid *DBGrid1;
    TF_Banco_Detalhe *Detalhe = nullptr;

    void B_NovoClick(QObject *Sender);
    void B_AlteraClick(QObject *Sender);
    void B_ExcluiClick(QObject *Sender);
};

// The screen being shown (the statement mappings and products take the
// bank's code from its row).
extern TF_Banco *F_Banco;

// Creates the bank register, shows it modal and releases it.
void ExBanco();
// The register opened from another screen to add a bank: shown modal at
// once and released, also when showing fails.
void CadastraBancos();
