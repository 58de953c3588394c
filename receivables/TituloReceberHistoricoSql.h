#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kavra::db {
class Query;
}

// The read-only history queries of the receivable detail: conversions,
// commissions, cancelled settlements, and the currency totals and quotation
// of the receipts tab.
namespace TituloReceberHistoricoSql {

QStringList Conversao();             // :p_sequencial_titulo_origem
QStringList Origem();                // the conversions of key list 50
QStringList Destino();               // :sequencial_conversao
QStringList Comissao();              // :CHAVE
QStringList ComissaoTransferida();   // :p_sequencial_titulo_origem
QStringList HistCancelamentoBaixa(); // :CHAVE
QStringList ConfigKavra();           // :sequencial_titulo_receber
QStringList Resumo();                // :sequencial, :moeda_internacional1, :moeda_internacional2
QStringList Cotacao();               // bound by BindCotacao

// The transferred-commission panel's text: "number, chave key" and a
// carriage return per title.
QString ListaComissaoTransferida(kavra::db::Query &Transferida);

// What Q_Cotacao reads of the title row and of Q_Resumo (0 for the foreign
// totals when the summary has no row).
struct ParametrosCotacao {
    QVariant hoje, origem, valor, codigoIndice, cotacaoHoje, titulo, valorTotal;
    double liquidoE1 = 0, liquidoE2 = 0;
};
void BindCotacao(kavra::db::Query &Cotacao, const ParametrosCotacao &P);

// The captions of the receipt summary: the national line names its currency;
// each foreign line shows with its currency's symbol, or is hidden.
struct SimbolosMoeda {
    bool encontrado = false;   // the configuration row was read
    QString nacional, estrangeira1, estrangeira2, internacional1, internacional2;
    int contaMoedaInternacional = 0;
};
struct RotulosResumo {
    QString moedaNacional = QStringLiteral("Moeda Nacional");
    bool mostraE1 = false, mostraE2 = false;
    QString e1 = QStringLiteral("Liquidado"), e2 = QStringLiteral("Liquidado");
};
RotulosResumo Rotulos(const SimbolosMoeda &S);
// The symbols of the configuration's currencies and of the title's first
// two receipt currencies other than the national one.
SimbolosMoeda LeSimbolos(double Titulo);

// The index's value on the server's date; 1 when the server returns none.
double CotacaoIndiceHoje(const QVariant &CodigoIndice);

// After a tab change: a title with nothing open that has received something
// shows no quotation of today.
bool ZeraCotacaoHoje(double ValorAberto, double LiquidoN, double LiquidoE1, double LiquidoE2);

} // namespace TituloReceberHistoricoSql
