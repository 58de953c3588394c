#pragma once
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The rules of the settlement screen that need no window: the work table,
// how an open title's amount is split into additions and deductions, the
// checks before "&Baixar", and the postings and cancellations. Every
// statement runs on "Data_Base".
namespace RecebimentoTitulo {

// The kind of a settlement type (TIPO of KAVRA_FIN.TIPO_BAIXA).
enum class Tipo { Invalido, Cheque, Banco, Cancelamento, Folha, Vista, Conversao };
// By the first letter of the code, as "&Baixar" tells them apart.
Tipo TipoPorCodigo(const QString &tipo);
// Cash, payroll and cancellation settle one title on its own row.
bool TituloUnico(Tipo tipo);

// Drops the session's work table and creates it again, empty. The table is
// temporary: each connection has its own, so two screens never share or drop
// each other's rows, and creating it never ends an open transaction.
void CriaTabelaTrabalho();

// The financial parameters of a company: the four account numbers (0 where
// none is set) and which of fine, interest, discount and rebate go where.
struct Parametros {
    double contaAcrescimo1 = 0, contaAcrescimo2 = 0, contaDesconto1 = 0, contaDesconto2 = 0;
    bool acrescimo1Multa = false, acrescimo1Mora = false, acrescimo2Multa = false, acrescimo2Mora = false;
    bool desconto1DescontoAte = false, desconto1Abatimento = false;
    bool desconto2DescontoAte = false, desconto2Abatimento = false;
};
std::optional<Parametros> LeParametros(double empresa);

// What the open-titles list gives of one title.
struct TituloAberto {
    double chave = 0;
    double valorAberto = 0, valorAtualizado = 0;
    double diasAtraso = 0, valorMulta = 0, valorMora = 0;
    double desconto = 0;   // percentage until dataDesconto
    double abatimento = 0;
    std::optional<kavra::DateTime> dataDesconto;
};

// The amounts of one work row.
struct Valores {
    double bruto = 0, liquido = 0;
    double acrescimo1 = 0, acrescimo2 = 0, desconto1 = 0, desconto2 = 0;
    // Ledger account numbers as users know them; 0 = none.
    double contaCa1 = 0, contaCa2 = 0, contaCd1 = 0, contaCd2 = 0;
};
// The row "&Baixar" writes for a title settled on the base date. The net
// value is the updated one and is not recomputed from the parts. `zerado`
// (a full goods return settled on its own) gives every amount 0 and no accounts.
Valores Reparte(const TituloAberto &titulo, const Parametros &p, kavra::DateTime dataBase, bool zerado = false);

// The ledger account key of an account number within the company's scope
// (the company and its branches); null for 0, an empty number or none found.
QVariant ChaveConta(double numeroConta, double empresaLocal);

// The title numbers whose collection species refuses the settlement type,
// in the order the server returns them. Uses key list 1.
QStringList EspeciesRecusadas(int tipoBaixa, const QList<double> &titulos);

// One row of the work table.
struct LinhaTrabalho {
    double titulo = 0;
    int tipoBaixa = 0;
    Valores valores;
    kavra::DateTime data;
    QString observacao;
};
// Writes the row with its account keys resolved for the local company (a key
// is stored only when its amount is not 0) and the date cut to the day.
void GravaLinhaTrabalho(const LinhaTrabalho &linha, double empresaLocal);
void LimpaTrabalho();
// Sum of the net values of the work rows.
double TotalLiquidoTrabalho();

// Posts the work row of one title as a receipt (cash, payroll deduction,
// cancellation) and updates the title's settlement state. Runs inside an open
// transaction when there is one (left open for its owner), else in its own.
void GravaRecebimentoFatura(double titulo);

// The bank movement of a bank settlement.
struct Movimento {
    double chave = 0;   // 0: drawn from the sequence
    double contaCorrente = 0;
    int historico = 0;
    QString especie;
    QString documento;
    kavra::DateTime data;
};
// One movement with the sum of the net values and one receipt per work row,
// in one transaction: all or nothing. Returns the movement's key.
double BaixaPorBanco(const Movimento &movimento);

// The account key of an active account number the settlement type may post
// on, within the company's scope when the site limits it; 0 when none.
double ContaCorrentePermitida(const QString &numeroConta, int tipoBaixa, double empresa);
// True when the document number was used already on the account and species.
bool DocumentoRepetido(double contaCorrente, const QString &documento, const QString &especie);

// The cancellations of the settled tab; each runs in one transaction (left
// open inside a goods return) and reopens the titles it settled.
void CancelaRecebimentoFatura(double recebimentoFatura, bool devolucao);
void CancelaMovimento(double movimento, bool devolucao);
// Takes one title out of a movement: the movement keeps the others' net sum
// and goes when none is left.
void RetiraTituloDoMovimento(double movimento, double titulo, bool devolucao);

// Records the conversion of the work rows' titles (one client) into the
// destination titles already stored, once the destinations add up to the
// gross value of the work rows to the cent ("Valores ... diferentes" otherwise,
// and nothing is written). The origin titles are settled by the conversion
// type. One transaction; returns the conversion's key.
double GravaConversao(const QList<double> &destinos, bool devolucao = false);
// Undoes a conversion: its items, the origin titles' receipts (reopening them)
// and the destination titles it created. Refused, with the reason, when a
// destination title was settled since.
void CancelaConversao(double conversao, bool devolucao);

// One post-dated cheque as the cheque dialog enters it.
struct Cheque {
    int banco = 0;
    QString agencia, conta;
    int numero = 0;
    double valor = 0;
    kavra::DateTime vencimento;
    std::optional<kavra::DateTime> vencimentoOriginal;   // none: the due date
    QString codigoBarra;   // the CMC-7 line, 30 characters when read
    QString portador;
};
// The checks of a new cheque: a due date before today, a code that is not a
// CMC-7 line or whose check digits fail; each tells the user and raises
// kavra::Abort.
void ValidaCheque(const Cheque &cheque);
// Several titles go on one cheque; one title may take several cheques.
bool PermiteOutroCheque(int titulos, int chequesLancados);
// Stores the cheque for the work rows' client and the company, into the
// account; returns its key.
double GravaCheque(const Cheque &cheque, double contaCorrente, double empresaLocal, int tipoBaixa);
// Settles the work rows by the cheques once they add up to the titles' net
// value to the cent: one receipt per title linked to every cheque, in one
// transaction.
void BaixaPorCheques(const QList<double> &cheques, bool devolucao = false);
// Undoes a cheque settlement: its links, the receipts left without a cheque
// (reopening their titles) and the cheque.
void CancelaCheque(double cheque, bool devolucao);

// Recomputes a title's settlement state from its settlement rows: settled
// (date, type, amount received) when nothing is open, otherwise open again.
void AtualizaSituacaoTitulo(double titulo);

} // namespace RecebimentoTitulo
