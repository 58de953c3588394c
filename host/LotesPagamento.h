#pragma once
#include "host/HostCommands.h"

#include <QString>
#include <QStringList>

namespace kavra::host {

// The company's payment batches as the send-payment list shows them, newest
// first; parameter CODIGO_EMPRESA.
QString SQLLotesPagamento();

// One batch as the host sends it.
struct LotePagamento {
    double sequencial = 0;   // SEQUENCIAL_PAGAMENTO, the key
    double numero = 0;       // NUMERO_PAGAMENTO, the number the clerk knows
    QString leiaute;         // the bank's remittance layout ("BRASIL", "ITAU", ...)
    QString banco;           // the bank's name
    QString situacao;        // "E" once sent
    bool enviado() const { return situacao == u"E"; }
};

// The batch a clerk means by `texto`: its key, or the company's batch of that
// number. Raises kavra::Exception when there is none, or when the key and the
// number name two different batches.
LotePagamento LocalizaLote(db::Connection &connection, double empresa, const QString &texto);
// By key (--sequencial) or by number (--numero) alone.
LotePagamento LotePorSequencial(db::Connection &connection, double sequencial);
LotePagamento LotePorNumero(db::Connection &connection, double empresa, double numero);

// The layouts of the registered banks whose remittance export the module has.
QStringList LeiautesDisponiveis(const HostContext &context);

// What a send gave.
struct ResultadoEnvio {
    QString arquivo;   // the file written, empty when none or not read back
    int linhas = 0;
    QString mensagem;  // why there is no file, or the warning of a send not read back
    // The job ended well, but the server was lost before the host read back
    // what it wrote: the batch is sent, the clerk is warned.
    bool enviadoSemLeitura = false;
    bool gerado() const { return !arquivo.isEmpty() || enviadoSemLeitura; }
};

// Sends the batch through its layout's export; a batch already sent only
// with `reenviar` (the clerk confirmed), as a new file. An Abort (cancelled,
// or the batch rejected after its report) goes on to the caller.
ResultadoEnvio EnviaLote(HostContext &context, const LotePagamento &lote, bool reenviar = false);


// `kavra-host remessa --banco <layout> --lote <n>`: checks the layout and the
// batch (n: its key or the number the clerk knows; a sent batch only with
// --yes), sends it through the layout's export and prints the file written
// and its line count.
HostCommand ComandoRemessa();

} // namespace kavra::host
