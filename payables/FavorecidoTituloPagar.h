#pragma once
#include <QString>
#include <QVariant>

namespace kavra::db {
class DataSet;
}

// Optional references of a payable: the favoured party paid into its own
// account, the supplier contract, the student enrolment and the sales order.
// The exits work on the title's row; a refusal shows its message and ends
// with kavra::Abort, keeping what was typed.
namespace FavorecidoTituloPagar {

// Lookup statements, each bound by name (supplier :p_fornecedor, company
// :p_empresa); the first column is the code returned, except for contracts
// (the second).
QString SqlPesquisaFavorecido();
QString SqlPesquisaContrato();
QString SqlPesquisaMatricula();
QString SqlPesquisaOrdemVenda();

// Before the payee lookup: the title needs a supplier.
void VerificaFornecedor(kavra::db::DataSet &Titulo);

// Leaving the payee code: fills the payee display columns from the account of
// the title supplier's entity that names it, or clears them and refuses.
// Returns the person type of that account ('J' shows "CNPJ").
QString SaidaFavorecido(kavra::db::DataSet &Titulo);

// Leaving the contract of a contract title ('T'): it must belong to the
// title's supplier.
void SaidaContrato(kavra::db::DataSet &Titulo, const QString &Origem);

// The sales order's description; empty when there is none.
QString DescricaoOrdemVenda(const QVariant &IdOrdemVenda);

// Whether the title was settled by compensation with receivables (the
// sales-order panel shows only then).
bool CompensadoComReceber(double SequencialTitulo);

} // namespace FavorecidoTituloPagar
