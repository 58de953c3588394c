#pragma once
#include <QString>
#include <QStringList>

class TF_Enviar_Pagamento_Banco;

namespace kavra::host {

// The statements of the send-payment screen, as the host builds them.
QString SQLArquivoPagamento();   // the batch's rows: payables, then transfers, each by its key
// The same rows with only these columns after the item's key (TIPO,
// SEQUENCIAL_ITEM_PAGAMENTO), every column when none is given; with `UmItem`,
// only the item the parameters TIPO_ITEM and SEQUENCIAL_ITEM name. The
// batch's count and total (QTD_PAGAMENTOS, VALOR_TOTAL) come with every
// reading of the whole batch. Throws on a name the statement has not.
QString SQLArquivoPagamento(const QStringList &Colunas, bool UmItem);
QString SQLPagamento();          // :sequencial_pagamento -> the batch
QString SQLParametro();          // :sequencial_conta_corrente -> the account's parameters
QString SQLRemessa();            // :data -> remessa
QString SQLLote();               // :sequencial_pagamento -> the lotes

// Fills the screen for one batch: sets every statement, opens Q_Pagamento on
// the batch and Q_Parametro on its account. False when there is no such batch.
bool PreparaEnvioPagamento(TF_Enviar_Pagamento_Banco &Envio, double SequencialPagamento);

// The export's name for a bank's remittance layout ("BRASIL" ->
// "ex_gera_pagamento_eletronico_brasil").
QString NomeExportacaoRemessa(const QString &Leiaute);

} // namespace kavra::host
