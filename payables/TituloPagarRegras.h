#pragma once
#include "platform/core/DateTime.h"

#include <QString>

#include <functional>

namespace kavra::db {
class DataSet;
class Query;
}

// The rules of a payable row of the list query, whoever edits it (the list's
// detail or the goods-return wizard): what a new row starts with, the checks
// before it is stored, where editing starts, the deletion guards and the
// audit text. What the checks need of the detail comes through the hooks.
namespace TituloPagarRegras {

struct Detalhe {
    bool custoComLinhas = false;                  // the cost tab lists lines
    std::function<void()> focaDataDesconto;       // when it can take the focus
    std::function<void()> focaEspecie;
    std::function<void()> bloqueiaDataEmissao;    // accepted emission date: field disabled and greyed
};

// A new payable: key, company (chosen, else the session's), collection
// company from the session company's parameters, creator, origin 'D', zero
// amounts, the user's species (DUP, else TIT, else any), the company's
// currency and today's emission date.
void NovoTitulo(kavra::db::DataSet &Titulo, double EmpresaEscolhida);
// The user's default species: 'DUP' when given to him, else 'TIT', else any
// other; key 0 when none.
struct Especie {
    double sequencial = 0;
    QString codigo, descricao;
};
Especie EspecieInicial(const QString &Usuario);

// Every check before a store, in order; a failure shows its message and
// raises kavra::Abort with the row unchanged in editing.
void ValidaAntesGravar(kavra::db::DataSet &Titulo, const Detalhe &Dialogo);

// The days back an "Outras Despesas" payable may be dated (0: no window).
int DiasEmissaoTituloAvulso();
// A new "Outras Despesas" payable whose emission date the user may type.
bool HabilitarDataEmissao(kavra::db::DataSet &Titulo);

// Where editing starts: approval state, its text and the due date as stored.
void InicioEdicao(kavra::db::DataSet &Titulo);

// Opening from the list: a payable without check or approval events, or one
// whose company allows changing approved payables, opens for change;
// otherwise only to look at it.
bool AbreParaAlteracao(kavra::db::DataSet &Titulo);

// The deletion guards; ListaMostrada false when the list was created only to
// enter a payable (the origin rule does not apply then).
void ValidaExclusao(kavra::db::DataSet &Titulo, bool ListaMostrada);

// The audit texts of the current payable before a change or a deletion.
QString TextoLogAlteracao(kavra::db::DataSet &Titulo);
QString TextoLogExclusao(kavra::db::DataSet &Titulo);
// One audit row when the site keeps the log; Log is emptied once written.
// Runs in the caller's transaction and raises on failure: a store whose
// audit row cannot be written is no store.
void Registra_Log_Kavra(QString &Log, const QString &Action, const QString &Form);

} // namespace TituloPagarRegras
