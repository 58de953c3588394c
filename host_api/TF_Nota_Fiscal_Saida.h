#pragma once
// The members of the host's outgoing-invoice screen that the duplicata jobs
// work on. The host owns them all and fills the statements before calling.
#include "host_api/TRDprint.h"
#include "platform/db/Query.h"

#include <QString>

namespace kavra::host_api {

struct TF_Nota_Fiscal_Saida {
    kavra::db::Query Q_Duplicata;            // the titles to print
    QString SqlDuplicata;                    // Q_Duplicata's statement without the invoice filter
    kavra::db::Query Q_Nota_Saida;           // current invoice: SEQUENCIAL_ROMANEIO
    kavra::db::Query Q_Quantidade_Romaneio;  // :SEQUENCIAL_ROMANEIO -> QUANTIDADE
    kavra::db::Query Q_Duplicata_Romaneio;   // only its statement: the titles of the load
    kavra::db::Query Q_Observacao;           // the job sets its statement
    TRDprint Impressora;

    // The amount in words and its three printed parts, as the last title left them.
    QString Extenso, Extenso1, Extenso2, Extenso3;
    // The "Condições Especiais" answer, asked once per screen.
    QString CondicoesEspeciais;
    bool CondicoesPerguntadas = false;
};

} // namespace kavra::host_api
