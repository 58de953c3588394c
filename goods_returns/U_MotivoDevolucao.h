#pragma once
#include "frame/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QRadioButton;
class TF_MotivoDevolucaoDetalhe;

// The register of sales return reasons: the active or the inactive ones in a
// grid; every new, change and delete goes through the detail dialog.
class TF_MotivoDevolucao : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_MotivoDevolucao(QWidget *parent = nullptr);
    ~TF_MotivoDevolucao() override;

    kavra::db::Query Q_MotivoDevolucao{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql UpdateSQL1;
    kavra::db::DataSource DS_MotivoDevolucao{&Q_MotivoDevolucao};

    QRadioButton *rbAtivo, *rbInativo;   // the radio group "Ativo" (1) / "Inativo" (0)
    kavra::ui::DBGrid *DBGrid1;

    int AtivoEscolhido() const;
    // Re-opens the list for the chosen radio item.
    void ReabreLista();

    void B_NovoClick(QObject *Sender);
    void B_AlteraClick(QObject *Sender);
    void B_ExcluiClick(QObject *Sender);

private:
    void NovoMotivo(kavra::db::DataSet &DataSet);
    void AntesDeGravar(kavra::db::DataSet &DataSet);
};

extern TF_MotivoDevolucao *F_MotivoDevolucao;
