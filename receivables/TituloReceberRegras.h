#pragma once
#include "frame/ContaContabil.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

namespace kavra::db {
class DataSet;
class Query;
}

// The rules of a receivable title row of the list query: what a new row
// starts with, the checks before it is posted and what follows the post.
// The detail dialog edits that row; what these rules need of the dialog comes
// through the hooks (each optional).
namespace TituloReceberRegras {

// One throw-away query on "Data_Base" with bound values, opened.
std::unique_ptr<kavra::db::Query> Consulta(const QString &sql, const QList<std::pair<QString, QVariant>> &params = {});

struct Detalhe {
    bool mostrando = false;                       // the detail dialog is showing
    bool planoContasUnificado = false;            // its plano_contas_unificado
    QString objetoCusto;                          // text of its cost-object field
    std::function<void()> saidaEmpresaLocal;      // exit handler of the local company field
    std::function<void()> validaContaCorrente;    // account checks of the title
    // Its accounting-account check of the title's budget (unified chart): sets
    // the cost object and its controls and gives the account found.
    std::function<ContaContabilRegras::ContaContabil()> verificaContaContabil;
    std::function<void(bool)> painelCorrespondente;
    std::function<void(bool)> dataEmissaoSomenteLeitura;
    std::function<void()> empresaSomenteLeitura;  // company field locked after a replicated save
    std::function<void(double banco, double conta)> contaAnterior;
};

// The list screen's part of a save.
struct Lista {
    double empresaEscolhida = 0;      // company of the combo; 0 = "<Todas>"
    double id_adiantamento_fornecedor = 0;
};

// Q_Titulo_ReceberAfterInsert: key, companies, origin "D", approval "P",
// currency, today's emission date, the highest species, exchange 0.
void NovoTitulo(kavra::db::Query &Titulo, const Lista &Tela, const Detalhe &Dialogo);
// Q_Titulo_ReceberBeforePost: every check, in order; a failure shows its
// message and raises kavra::Abort.
void ValidaAntesGravar(kavra::db::Query &Titulo, Lista &Tela, const Detalhe &Dialogo);
// Q_Titulo_ReceberAfterPost: the extended due date and the detail's state.
void DepoisGravar(kavra::db::Query &Titulo, Lista &Tela, const Detalhe &Dialogo);

// The origin choices of a title, in order (Mensalidades only for academic
// sites), and which of them an edited title may take: it stays in its origin
// or moves between "Diversos" and "Previsões"; an invoiced title keeps its own.
struct Origem {
    const char *legenda;
    const char *valor;
};
QList<Origem> Origens(bool UtilizaAcademico);
QList<bool> OrigensHabilitadasNaAlteracao(const QString &OrigemAtual, bool DetalheMostrando, bool UtilizaAcademico);

// The days back a manual title may be dated (0: no limit).
int DiasEmissaoTituloAvulso();
// Whether the user may type the emission date: a new manual title with a limit.
bool HabilitarDataEmissao(kavra::db::DataSet &Titulo);
// The emission-date rule against the workstation's date; false after its warning.
bool ValidaDataEmissao(kavra::db::DataSet &Titulo, const Detalhe &Dialogo);

} // namespace TituloReceberRegras
