#pragma once
#include "receivables/RecebimentoTitulo.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The rules of the settlement dialogs (per-title detail, bank, cheques,
// conversion) that need no window. They work on the work table of the
// settlement in progress.
namespace RecebimentoTitulo {

// --- one work row

// The dependent value after any amount changes: with the gross typed the net
// follows from it, with the net typed the gross does.
Valores AtualizaValor(Valores v, bool porBruto);

// "Falta Conta Acréscimo 1 !" and its kin for the first addition or deduction
// above 0 without its ledger account; empty when every amount has one.
QString FaltaConta(const Valores &v);

// Which amounts and accounts the company lets the user change, in the order
// addition 1, addition 2, deduction 1, deduction 2. None without parameters.
struct PermissoesDetalhe {
    std::array<bool, 4> conta{};
    std::array<bool, 4> valor{};
};
PermissoesDetalhe LePermissoesDetalhe(double empresa);

// The work row of a title with its account numbers as users know them.
std::optional<LinhaTrabalho> LeLinhaTrabalho(double titulo);
// Rewrites the title's work row (the accounts resolved for the local company).
void AtualizaLinhaTrabalho(const LinhaTrabalho &linha, double empresaLocal);
void ExcluiLinhaTrabalho(double titulo);
// The description of a ledger account number within the company's scope.
QString DescricaoConta(double numeroConta, double empresa);

// A stored settlement row of one title: a receipt, a title of a bank
// movement, or a title settled by cheques.
struct BaixaGravada {
    enum Tipo { Fatura, Movimento, Cheque } tipo = Fatura;
    double chave = 0;    // SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_MOVIMENTO_BANCARIO or ID_RECEBIMENTO_TITULO_CHEQUE
    double titulo = 0;   // the title, for a movement's row
};
// Its amounts, date and account numbers, as the detail dialog shows them.
std::optional<LinhaTrabalho> LeBaixaGravada(const BaixaGravada &baixa);
// Changes only its four ledger accounts: each number resolved within the
// local company's scope, null when there is none.
void AtualizaContasBaixa(const BaixaGravada &baixa, const Valores &contas, double empresaLocal);

// How many titles the settlement in progress holds.
int QuantidadeTrabalho();
// The client of the work rows (one client per conversion): code and name.
std::pair<double, QString> ClienteTrabalho();

// The work rows with their titles, as the dialogs' grids show them.
QString SqlTrabalho();

// --- bank dialog

// The account and history a settlement type proposes, and whether the user
// may change them.
struct ContaDoTipo {
    QString numeroConta;
    bool alteraConta = false;
    QString historico;
    bool alteraHistorico = false;
};
ContaDoTipo LeContaDoTipo(int tipoBaixa);

// An active account the settlement type may post on (within the company's
// scope when the site limits it), with what the dialog shows of it.
struct ContaCorrente {
    double chave = 0;
    QString numero, nome, banco, nomeBanco, agencia, nomeAgencia;
};
std::optional<ContaCorrente> ContaCorrentePorChave(double chave);
std::optional<ContaCorrente> LeContaCorrente(const QString &numeroConta, int tipoBaixa, double empresa);

// A bank history: its description, movement species and whether the species may change.
struct Historico {
    QString descricao, especie;
    bool alteraEspecie = false;
};
std::optional<Historico> LeHistorico(const QString &codigo);

// --- cheques

// A stored cheque as the cheque detail shows it; none when it is gone.
std::optional<Cheque> LeCheque(double chave);
// Rewrites a cheque of the settlement in progress; a due date before today is
// refused as at entry.
void AtualizaCheque(double chave, const Cheque &cheque);
// Deletes the cheques a cancelled cheque dialog entered.
void ExcluiCheques(const QList<double> &cheques);
// Sum of the cheques' values.
double TotalCheques(const QList<double> &cheques);

// --- conversion

// A destination title of a conversion as its dialog edits it.
struct TituloDestino {
    double chave = 0;
    double empresa = 0, empresaLocal = 0;
    QString especie;     // title species code; "NPR" when it exists
    QString numero;
    double cliente = 0, representante = 0;
    QString empenho;
    QVariant especieCobranca;
    QVariant banco;
    kavra::DateTime emissao, vencimentoOriginal, vencimento;
    double indice = 0;
    double valor = 0, multa = 0, moraDiaria = 0, desconto = 0, despesas = 0;
    std::optional<kavra::DateTime> dataDesconto;
    QString numeroBanco = QStringLiteral(".");
    QString observacao;
};
// What is still to convert: the work rows' gross value less the destinations'.
double ValorRestante(const QList<double> &destinos);
// A new destination title with the work rows' client, company and budget,
// offered with what remains to convert (0 when nothing remains).
TituloDestino NovoTituloDestino(const QList<double> &destinos);
// Checks the budget item (revenue or non-operating group; with the unified
// chart an active, financial leaf account of the company) and stores the
// title, new or changed. Refusals tell the user and raise kavra::Abort.
void GravaTituloDestino(TituloDestino &titulo, bool novo);
std::optional<TituloDestino> LeTituloDestino(double chave);
// Deletes destination titles a cancelled conversion created.
void ExcluiTitulosDestino(const QList<double> &destinos);

} // namespace RecebimentoTitulo
