#pragma once
#include "frame/BuscaLista.h"
#include "platform/core/DateTime.h"
#include "platform/db/Params.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The rules of the batch collection instructions screen that a goods return
// opens: the instruction its kind of return proposes, the complement worked
// out from the return's totals, the confirmation and the value check on close.
namespace InstrucaoLote {

// What the screen reads of the goods return being carried out.
struct DadosDevolucao {
    enum Tipo { Devolucao = 0, Refaturamento, Instrucoes, Bonificacao, RetornoBonificacao, DevolucaoRejeitada,
                Classificacao, DevolucaoTituloPagar, AbatimentoOutraVenda };
    int tipo = Devolucao;
    bool integral = false;        // extent "Integral" (else "Parcial")
    bool quebraPeso = false;      // a return for weight loss
    bool pedidoAgrupado = false;  // the order is grouped with others
    double pedido = 0;            // SEQUENCIAL_PEDIDO of the returned order
    double idDevolucao = 0;       // ID_DEVOLUCAO_PEDIDO
    // Totals of the returned items.
    double totalGeral = 0, totalDesconto = 0, totalDesconto2 = 0, totalIcmsSt = 0, descontoSobrepreco = 0;
    QString composicao;           // commission composition; "O" gives the over-price rebate
    QVariant codigoInstrucaoIntegral;   // the company's integral-return instruction
};

// The open titles of a returned order (parameter SEQUENCIAL_PEDIDO), with the
// columns the screen reads; its last clause is a condition on T, so more can follow.
QString SqlTitulosPedido();

// The columns of the title list, in order.
QStringList ColunasTitulo();

// The screen's own search of open titles, outside a goods return.
struct Pesquisa {
    double empresa = 0;   // 0 "<Todas>": every company the user may see
    enum Periodo { SemPeriodo, Vencimento, Emissao };
    Periodo periodo = SemPeriodo;
    QDate inicio, fim;
    QString especie;      // title species (CODIGO_ESPECIE); empty: any
    QString coluna;       // a column of the list; empty: no text search
    QString operador = QStringLiteral("Contendo");
    QString texto;
    BuscaLista::Caixa caixa = BuscaLista::Caixa::Maiusculas;
};
struct Consulta {
    QString sql;
    kavra::db::Params valores;
};
// The open titles of the search; typed values are bound, and only a column
// and an operator of the lists ever reach the statement (else it throws).
// It leaves out the titles already given an instruction (key list 5) and
// ends, like SqlTitulosPedido, with a condition on T.
Consulta SqlPesquisa(const Pesquisa &p);

// The PARAMETROS column holding the instruction a return proposes for a
// collection species sent electronically or not; none for the kinds that
// propose nothing.
std::optional<QString> ColunaProposta(const DadosDevolucao &d, bool cobrancaEletronica);
// That instruction code for the company, when the column is filled.
QVariant InstrucaoProposta(const DadosDevolucao &d, bool cobrancaEletronica, double empresa);

// What a title shows the complement computation.
struct Titulo {
    double valor = 0, abatimento = 0, valorAberto = 0;
};
// The complement of a goods return's instruction on a title, as a number
// rounded to the cent (half away from zero).
double Complemento(const DadosDevolucao &d, const Titulo &t);
// A complement number as stored: plain digits with a '.' and two decimals,
// the same on every workstation.
QString TextoComplemento(double valor);
// A complement number as the clerk reads it ("1.234,50").
QString ComplementoNaTela(double valor);
// A complement typed either way ("1.234,5" or the stored "1234.50").
std::optional<double> LeComplemento(const QString &texto);

// One line of the work list.
struct Linha {
    double titulo = 0;
    int codigo = 0;
    kavra::DateTime data;
    QString complemento, observacao;
    double contaCorrente = 0;   // 0: none
    double valor = 0;
    bool complementoValor = false;   // the complement is an amount
};
// Writes every line (instruction row, tie to the return, title into key
// list 5) as one unit: all or none. Inside a goods return's transaction it
// is a savepoint of it and the transaction stays open. Returns the keys of
// the instructions written, in line order.
QList<double> Confirma(const QList<Linha> &linhas, double idDevolucao);

// Whether the close asks about the integral-return value at all.
bool VerificaAoFechar(const DadosDevolucao &d);
// Sum of the complements, as numbers, of the instructions with the code on
// the titles of the order.
double SomaInstrucoes(double pedido, const QVariant &codigo);
// The close question when the sum differs from the return's discount; empty
// when they agree to the cent.
QString PerguntaValor(double soma, double totalDesconto);
// Deletes, with their ties to the return, the instructions among `chaves`
// (those this screen wrote) that carry the code. One unit.
void ExcluiInstrucoes(const QList<double> &chaves, const QVariant &codigo);

} // namespace InstrucaoLote
