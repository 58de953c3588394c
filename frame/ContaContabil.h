#pragma once
#include <QString>
#include <QVariant>

namespace kavra::db {
class DataSet;
}

// The accounting account behind a budget code when the chart of accounts is
// unified (the budget code is the account's number), and what it says about
// the cost object of a title or cost line. Shared by receivables and payables.
namespace ContaContabilRegras {

// The account of a budget code in a company or in a company it is a branch of
// (:EMPRESA), as a condition on the alias CC.
extern const QString SqlContaDaEmpresa;

struct ContaContabil {
    QVariant codigo;               // CODIGO_CONTA_CONTABIL; Null when the budget has no account
    QVariant conta;
    int possuiCentroCusto = 0;
    int possuiObjetoCusto = 0;     // how many cost objects the account allows
    QVariant objetoCusto;          // the allowed cost object when there is exactly one
    QVariant descricaoObjetoCusto;
};
ContaContabil LeContaContabil(const QVariant &CodigoEmpenho, const QVariant &Empresa);

// What the account makes of the cost object field.
enum class ObjetoCusto {
    Unico,      // the one allowed cost object is filled in and locked
    Livre,      // the user picks one
    SemCentro,  // no cost centre: cleared and locked
};
ObjetoCusto SituacaoObjetoCusto(const ContaContabil &Conta);
// Puts the row in edit and writes CODIGO_OBJETO_CUSTO and
// DESCRICAO_OBJETO_CUSTO as the account asks; the caller sets its controls.
ObjetoCusto AplicaObjetoCusto(kavra::db::DataSet &Linha, const ContaContabil &Conta);

} // namespace ContaContabilRegras
