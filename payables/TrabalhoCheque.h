#pragma once
// The cheque printing screen's rules over its work table: the unprinted
// cheque movements copied into a table of the connection's own, the
// account's list and range, the numbering and removal of printed lines, the
// add dialog's choices, and what the backs and the copy read of each
// movement. Plain functions on "Data_Base", so a headless test drives them.
#include "payables/CopiaCheque.h"
#include "payables/EmissaoCheque.h"
#include "payables/ImpressaoCheque.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace TrabalhoCheque {

// Drops the connection's work table (a missing one is no error) and builds
// it again with every unprinted cheque movement of every account.
void CriaTabela();
// Drops the work table; a database error reaches the caller.
void RemoveTabela();

// The filter of the screen's list: the lines still to print of the account.
QString FiltroConta(double SequencialConta);
// The sum of VALOR over the account's lines still to print.
double TotalConta(double SequencialConta);

// The account's lines still to print, sorted (number, payee, key) and then
// limited to Final - Inicial + 1: the same lines whatever order they were
// written in. Refuses a zero number or a start above the end with the
// screen's messages.
std::vector<EmissaoCheque::LinhaCheque> Faixa(double SequencialConta, qlonglong Inicial, qlonglong Final);
// The movement keys joined with ",".
QString Chaves(const std::vector<EmissaoCheque::LinhaCheque> &Linhas);
// Gives the lines their numbers from Inicial in the work table.
void NumeraLinhas(const std::vector<EmissaoCheque::LinhaCheque> &Linhas, qlonglong Inicial);
// Takes the lines off the list (they stay in the table, IMPRIME = 0).
void RetiraDaLista(const std::vector<EmissaoCheque::LinhaCheque> &Linhas);
// The account's lines still to print in list order, all of them.
std::vector<EmissaoCheque::LinhaCheque> LinhasDaLista(double SequencialConta);

// --- the account choice
struct Banco {
    QString Nome;
    double ContaPadrao = 0;   // the bank's default account
};
std::optional<Banco> LeBanco(int CodigoBanco);
struct ContaPadrao {
    QString Agencia;
    QString NumeroConta;
};
std::optional<ContaPadrao> LeContaPadrao(double SequencialConta);
struct Cadastro {
    QString Nome;
    double Sequencial = 0;
};
std::optional<Cadastro> LeAgencia(int CodigoBanco, const QString &CodigoAgencia);
std::optional<Cadastro> LeConta(double SequencialAgencia, const QString &NumeroConta);

// --- the add dialog
// The statement listing the account's cheque movements not on the list:
// the unprinted ones, or the printed ones dated within the period.
QString SqlAdicionaveis(bool Impressos);
enum class Adicao { Inserida, Reposta };
// Puts a movement on the list: back when it was taken off, new otherwise;
// raises "Este registro já existe !" when it is on the list.
Adicao AdicionaMovimento(double SequencialMovimento);
// Takes a line out of the work table; the movement is untouched.
void ExcluiLinha(double SequencialMovimento);

// --- what a movement paid, for its back and its copy
std::vector<ImpressaoCheque::TituloVerso> TitulosDoVerso(double SequencialMovimento);
// The copy of a movement: its payments, or the budget line of a cheque
// without payments; none when it has neither. Valor is the list line's.
std::optional<CopiaCheque::Copia> CopiaDoMovimento(double SequencialMovimento, int CodigoBanco, const QString &Agencia,
                                                   double Valor);

// Whether the session may write bank movements: without it the screen only
// shows, reprints and reports.
bool PodeGravarMovimentos();
inline const QString kSemPermissao = QStringLiteral("Você não possui permissão para gravar movimentos bancários.");

} // namespace TrabalhoCheque
