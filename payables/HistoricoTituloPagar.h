#pragma once
#include <QString>
#include <QVariant>

namespace kavra::db {
class DataSet;
}

// The read-only context tabs of a payable: incoming invoices, advance
// compensation, titles paid with advances, cancellations, approvals,
// conversions and the settlement summary; and the settlement history print.
// Nothing here writes to the database.
namespace HistoricoTituloPagar {

// Statements of the tabs; each takes the parameter named in its comment.
QString SqlNotaEntrada();               // SEQUENCIAL_TITULO_PAGAR
QString SqlTotalAdiantamento();         // CHAVE
QString SqlTipoBaixa();                 // CHAVE
QString SqlVencimentosNotaEntrada();    // SEQUENCIAL_NOTA_ENTRADA
QString SqlTitulosAdiantamento();       // sequencial_titulo_pagar
QString SqlHistoricoCancelamento();     // sequencial_titulo
QString SqlCancelamentoPagFor();        // sequencial_titulo_pagar
QString SqlCotacao();                   // ORIGEM, VALOR, CODIGO_INDICE, HOJE
QString SqlHistoricoAprovacao();        // sequencial_titulo_pagar
QString SqlQtdeAprovacao();             // codigo_empresa (0 or null: every company)
QString SqlConversaoOrigem();           // sequencial_titulo_pagar: the titles that went into its conversion
QString SqlConversaoDestino();          // sequencial_titulo_pagar: the titles its conversion produced
QString SqlResumo();                    // sequencial, moeda_nacional

// Whether the title has any settlement in its history (its currency is then fixed).
bool PossuiLiquidacoes(double SequencialTitulo);

// Origin codes of a payable as the screens name them.
QString TextoOrigem(const QString &Origem);

// An advance's totals over all its sources.
struct Compensacao {
    double adiantamento = 0;
    double compensado = 0;
    double ressarcido = 0;
    double saldo = 0;
};
Compensacao CompensacaoAdiantamento(double SequencialTitulo);

// The settlement history of a title as a report, previewed: Baixa holds the
// settlement rows (CONCILIADO, DATA, CODIGO_TIPO_BAIXA, CIFRA, VALOR_BRUTO,
// ACRESCIMOS, DESCONTOS, VALOR_LIQUIDO, CODIGO_BANCO, CODIGO_AGENCIA,
// NUMERO_CONTA, DOCUMENTO, USUARIO) and Titulo the title's row. Without a
// settlement the print is refused with its message.
struct ResumoHistorico {
    double liquidadoNacional = 0;
    double liquidadoEstrangeiro = 0;
    double emAberto = 0;
    bool estrangeiro = false;   // the foreign "Liquidado" row is shown
    QString legendaNacional = QStringLiteral("Liquidado");
};
void ImprimeHistorico(kavra::db::DataSet &Baixa, kavra::db::DataSet &Titulo, const ResumoHistorico &Resumo);

} // namespace HistoricoTituloPagar
