#pragma once
#include "frame/C_DetailGrid7.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace kavra::ui {
class DBGrid;
}

// The problems the last batch boleto run logged for one title (read only).
class TF_Titulo_Receber_Inconsistencias : public TCF_DetailGrid7 {
    Q_OBJECT
public:
    TF_Titulo_Receber_Inconsistencias(QWidget *parent, double SequencialTituloReceber);

    kavra::db::Query Q_Inconsistencias{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Inconsistencias{&Q_Inconsistencias};
    kavra::ui::DBGrid *grdInconsistencias;

    void FormShow(QObject *Sender);

private:
    double m_titulo;
};
