#pragma once
#include "frame/C_Filter.h"
#include "platform/db/Query.h"

// "Divergências Homologação Boleto": the differences the homologation checks
// found, every account and title in the table. The form is never shown; only
// its report is used.
class TF_Rel_DivergenciaHomologacao : public TFilter {
    Q_OBJECT
public:
    explicit TF_Rel_DivergenciaHomologacao(QWidget *parent = nullptr);

    kavra::db::Query Q_DivergenciaHomologacaoBoleto{QStringLiteral("Data_Base")};

    // Previews the report; the query is closed afterwards, also on failure.
    void Pr_ImprimeDivergenciaHomologacao();
};
