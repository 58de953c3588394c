#pragma once
#include <QString>

namespace kavra::db {
class DataSet;
class Query;
class UpdateSql;
}

// The payment modality rows of one payable, as the payable detail holds them
// and the modality editor edits them in place.
namespace ModalidadeSql {

// The payable's rows (parameter SEQUENCIAL_TITULO_PAGAR) with cached
// updates written through the update object by the row's key.
void ConfiguraModalidades(kavra::db::Query &Query, kavra::db::UpdateSql &Update);

// Defaults of a row just inserted: key from the sequence, the payable,
// "01" / "Crédito Conta Corrente", currency index 1, zeros, the amount not
// yet covered by the payable's modalities, and the account type of the
// supplier register ("2" when the register says savings, else "1").
void NovaModalidade(kavra::db::DataSet &Modalidade, double SequencialTitulo, double ValorEmAberto,
                    const QString &TipoContaFornecedor);
// The same for a stored payable, read by key: the amount is its value less
// what its stored modalities take (never below 0), the account type its
// supplier's.
void NovaModalidadeDoTitulo(kavra::db::DataSet &Modalidade, double SequencialTitulo);

} // namespace ModalidadeSql
