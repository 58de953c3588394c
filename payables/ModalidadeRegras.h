#pragma once
#include <QVariant>

namespace kavra::db {
class DataSet;
}

// Rules of the payment modality editor on the row it edits in place; each
// one runs headless. A refusal shows its message and ends with kavra::Abort.
namespace ModalidadeRegras {

inline const QString CaptionOpcaoNaoDisponivel = QStringLiteral(".:: Opção Não Disponível ::.");

// What the editor does to a row when it is opened. A stored row is left as
// it is; a new one gets the Banco do Brasil set-up and, wherever it has none,
// the payee bank, agency and account of the supplier register.
void AbreModalidade(kavra::db::DataSet &Modalidade, const QVariant &CodigoFornecedor);

// The supplier register's bank data into the empty payee-bank columns.
void PreencheContaDoFornecedor(kavra::db::DataSet &Modalidade, const QVariant &CodigoFornecedor);

// Before a Banrisul (41) row is saved: PIX as clearing chamber ("009") only
// for the PIX transfer kind "45", and that kind needs a key type and, for
// every type but "05" (bank data), a key.
void VerificaPixBanrisul(kavra::db::DataSet &Modalidade);

} // namespace ModalidadeRegras
