#pragma once
#include "frame/U_Relatorio_Default.h"

#include <QString>

#include <memory>

class QObject;

namespace kavra::db {
class Query;
}

// The rejected items of one remittance run (its ID_EXECUCAO): the run's rows
// of the remittance log with their payable's number and supplier's name.
class TF_Relatorio_Log_Remessa_Pagfor : public TF_Relatorio_Default {
public:
    // The job that creates it frees it after the preview.
    explicit TF_Relatorio_Log_Remessa_Pagfor(QObject *Owner = nullptr);
    ~TF_Relatorio_Log_Remessa_Pagfor() override;

    kavra::report::BandItem &QRLabel2();    // "Empresa: ..."
    kavra::report::BandItem &QRLabel3();    // "Data Pagamento: ..."
    kavra::report::BandItem &QRLabel11();   // "Número Pagamento: ..."
    kavra::db::Query *Q_Relatorio;

    // Shows the pages (Q_Relatorio opened by the caller) through the
    // application's dialogs.
    void Preview() { Visualiza(); }

private:
    std::unique_ptr<kavra::db::Query> m_relatorio;
};

// The report the frame creates; empty when none is alive.
extern TF_Relatorio_Log_Remessa_Pagfor *F_Relatorio_Log_Remessa_Pagfor;
