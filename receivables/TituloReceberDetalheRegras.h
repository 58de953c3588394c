#pragma once
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace kavra::db {
class DataSet;
class Query;
}

// The rules of the receivable title detail that a headless caller can run:
// which controls a title opens or locks, the species' late interest and fine,
// the account check of a save, approval sending and the instruction rules.
namespace TituloReceberDetalheRegras {

// A right of the session user on receivables (a column of its employee row;
// Null when the user has none).
QVariant DireitoDoUsuario(const QString &Coluna);

// The checks of the code exits; each gives the message that refuses the
// code, or nothing. A party (client, payee, agent, emitter) is refused when
// its entity is inactive; a code that matches no row is no party to check.
std::optional<QString> ParteInativa(const char *Papel, const QString &Tabela, const QString &Chave, const QVariant &Codigo);
// A budget code outside a unified chart of accounts: active and open to the
// finance module (a code that matches nothing reads as deactivated).
std::optional<QString> VerificaEmpenho(const QVariant &Codigo);
std::optional<QString> VerificaObjetoCusto(const QVariant &Codigo);
// A typed accounting account of a unified chart in the title's company (or a
// company it is a branch of): a synthetic account, a deactivated one or one
// closed to the finance module is refused, in that order. SoUltimoNivel
// leaves synthetic accounts out instead, so they read as not found. A code
// that matches nothing reads as deactivated.
std::optional<QString> VerificaContaContabil(const QString &Codigo, const QVariant &Empresa, bool SoUltimoNivel = false);

// The lookup of a title's budget account (:empresa, :WordSearch); with a
// unified chart only leaf accounting accounts of the title's company or of a
// company it is a branch of. The second column is the code.
QString SqlPesquisaContaContabil(bool PlanoUnificado);

// The accounts of a number at the title's bank: how many there are and, when
// there is just one, its key and name (Null when there is none). With the
// local company in use, only accounts of that company or of the companies it
// is a branch of count.
struct ContasDoNumero {
    int quantidade = 0;
    QVariant sequencial, nome;
};
// Said before the lookup when several accounts share the typed number.
extern const QString MsgVariasContas;
ContasDoNumero BuscaContasDoNumero(const QVariant &Banco, const QString &Numero, const QVariant &EmpresaLocal, bool UtilizaEmpresaLocal);
// The account lookup's statement (:banco, :empresa, :WordSearch); its fifth
// column is the account's key.
QString SqlPesquisaContaCorrente(bool UtilizaEmpresaLocal);

// What decides the controls of an opened title.
struct Situacao {
    bool inserindo = false;
    QString origem;                     // ORIGEM
    bool alterarTitulo = false;         // the user's ALTERAR_TITULO right
    bool replicacaoDados = false;       // configuration utiliza_replicacao_dados = 1
    bool cobraPorEspecie = true;        // company parameter CODIGO_ESPECIE_COBRANCA not 0
    bool integradoExterno = false;      // DATA_INTEGRACAO and NUMERO_RECNO_DATAFLEX both filled
    bool manual = false;                // MANUAL = 1
    QString situacaoAprovacao;          // SITUACAO_APROVACAO
    bool possuiRecebimentos = false;     // the title has receipts
    bool romaneio = false;              // SEQUENCIAL_ROMANEIO not 0
};

// Editable columns and enabled buttons; a name absent from both maps keeps
// the state the form gave it.
struct Controles {
    QMap<QString, bool> campos;   // column -> open
    QMap<QString, bool> botoes;   // button -> on
    bool origemFixa = false;      // the origin group is disabled
    bool aberto(const QString &c) const { return campos.value(c, false); }
    bool ligado(const QString &b) const { return botoes.value(b, false); }
};

// The editable (true) or locked (false) set of a title.
void HabilitaCamposTitulo(Controles &Estado, bool Habilita, const Situacao &Titulo);
// The controls of a title as the dialog opens it.
Controles ControlesDoTitulo(const Situacao &Titulo);

// The species' rates turned into MORA_DIARIA and MULTA of a "Diversos"
// title: "METODO_C" takes late interest as an amount and the fine as a
// percentage of the value, any other method the reverse. Unset when the
// species brings no rate (the field stays typed by the user).
struct MoraMulta {
    std::optional<double> moraDiaria;
    std::optional<double> multa;
};
MoraMulta CalculaMoraMulta(double Valor, double Mora, double Multa, const QString &MetodoMora, const QString &MetodoMulta);

// The bank and account last accepted by the save.
struct ContaValidada {
    double banco = 0;
    double conta = 0;
};
// The account check of a save: the account must belong to the title's bank
// (and to the local company when accounts are filtered by it); a bank that
// collects through a correspondent moves the title to the correspondent
// account. A refusal shows its message, empties the account and aborts.
void ValidaContaCorrente(kavra::db::DataSet &Titulo, ContaValidada &Ultima, bool UtilizaEmpresaLocal);

// Whether titles record an issuer (the configuration's UTILIZA_EMITENTE_TITULO
// not 0): the issuer field of a manual title is open only then.
bool UtilizaEmitenteTitulo();

// Approval of a manual title: whether the company asks for it on this title.
bool AprovacaoObrigatoria(bool ParametroObrigatorio, bool Manual, const QString &Origem);
// Sends the current title for approval (Enviar) or takes it back to editing;
// asks, writes the title in the caller's transaction and updates the cached
// row. Returns whether it changed anything. Refusals abort after their box.
bool EnviaAprovacao(kavra::db::Query &Titulo, bool Enviar);

// Instruction rules of the tab.
struct BotoesInstrucao {
    bool modifica = false;
    bool exclui = false;
};
BotoesInstrucao EstadoBotoesInstrucao(kavra::db::DataSet &Instrucao, bool AprovacaoPagamento);
// The checks before an instruction row is deleted (order of creation of the
// instructions that update the title; rows made by a goods return).
void ValidaExclusaoInstrucao(kavra::db::DataSet &Instrucao);
// The session user may delete instructions.
void ValidaPermissaoExcluirInstrucao();
// True when an instruction of the title changes the given field ("T", "L").
bool ExisteInstrucaoCampo(double Chave, const QString &Campo);
// Rows written by a goods return are kept by that process only.
extern const QString MsgInstrucaoDevolucao;

// Comments: only the author changes one; deleting follows the company's sales
// parameters (authors their own, registered collection users any). Both
// compare the session user exactly.
bool PodeAlterarComentario(const QString &Autor);
bool PodeExcluirComentario(double Empresa, const QString &Autor);
extern const QString MsgAlterarComentario;
extern const QString MsgExcluirComentario;

} // namespace TituloReceberDetalheRegras
