#pragma once
#include "frame/ContaContabil.h"

#include <QString>
#include <QVariant>

namespace kavra::db {
class DataSet;
}

// The cost distribution of a payable: who may change it, the checks of a
// cost line, the total a species may require and when the lines come from
// the payable's incoming invoice.
namespace CustoTituloPagarRegras {

// The user's right to change the distribution; Operacao is the verb of the
// message ("adicionar", "alterar", "excluir"). Refuses with its message.
void VerificaDireito(kavra::db::DataSet &Titulo, const QString &Operacao);

// What the cost line dialog found for the line's budget account.
struct ContaContabil : ContaContabilRegras::ContaContabil {
    bool planoUnificado = false;
};
// The account, cost-centre flag and cost objects of a budget account in the
// payable's company (or a company it is a branch of).
ContaContabil LeContaContabil(const QVariant &CodigoEmpenho, const QVariant &Empresa, bool PlanoUnificado);

// The checks before a cost line is stored, in order; each refuses with its
// message. Also fills the line's history key.
void ValidaAntesGravar(kavra::db::DataSet &Custo, kavra::db::DataSet &Titulo, const ContaContabil &Conta);
// A line of a payable whose distribution comes from a closed incoming invoice is not deleted here.
void ValidaExclusao(kavra::db::DataSet &Titulo);
// The payable comes from an incoming invoice entered since cost generation started.
bool DistribuicaoDaNota(kavra::db::DataSet &Titulo);

// The distribution of a species that requires it must add up to the value
// (compared in cents); refuses with the totals. Only while the payable may
// be changed and has a value.
void Verifica_Rateio(kavra::db::DataSet &Titulo, bool AtivaOuDesativa);
// The warning after a deletion leaves something to distribute; empty when nothing is left.
QString AvisoADistribuir(const QVariant &ADistribuir, double ValorTitulo, bool TemTotal);

} // namespace CustoTituloPagarRegras
