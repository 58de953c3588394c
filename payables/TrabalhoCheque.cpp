/*
 * Holds the cheques waiting to be printed in work_cheque, a temporary table whose rows this
 * session alone sees, and answers the printing screen from it. CriaTabela has to run before the
 * functions that touch that table. Rows with IMPRIME = 1 form the list: LinhasDaLista reads it,
 * Faixa cuts it to a number range, and the lines obtained go to NumeraLinhas and RetiraDaLista,
 * which write to the work table alone. The bank, branch and account lookups and the queries for a
 * cheque's back and copy read the KAVRA_FIN tables directly. The movements themselves are not
 * changed by any function here.
 */
#include "payables/TrabalhoCheque.h"

#include "frame/DetailGridProtocol.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <functional>

namespace TrabalhoCheque {
namespace {

using kavra::db::Connection;
using kavra::db::Query;

// Looked up again on each call, so no reference to the connection is kept between calls;
// "Data_Base" must be registered before any function here runs.
Connection &conexao() { return kavra::db::Database::find(QStringLiteral("Data_Base"))->connection(); }

QString texto(Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); }
// Keys travel as double throughout; they go through qlonglong where they become text.
double numero(Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asFloat(); }

// Reads the cursor to its end and keeps the statement's row order, which the numbering of cheques
// depends on. No rows give an empty vector.
std::vector<EmissaoCheque::LinhaCheque> linhas(const QString &sql, const QList<std::pair<QString, QVariant>> &params) {
    auto q = AbreConsulta(sql, params);
    std::vector<EmissaoCheque::LinhaCheque> out;
    for (; !q->eof(); q->next()) out.push_back(EmissaoCheque::LinhaDaConsulta(*q));
    return out;
}

// One statement per line, keyed by its movement.
void porLinha(const QString &sql, const std::vector<EmissaoCheque::LinhaCheque> &Linhas,
              const std::function<void(kavra::db::Params &, const EmissaoCheque::LinhaCheque &, std::size_t)> &preenche) {
    // An exception from one statement ends the loop, so the lines after it are not touched. The
    // index goes to the hook because a value may depend on the line's position, as the cheque
    // number does.
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        kavra::db::Params params{{QStringLiteral("sequencial"), Linhas[i].SequencialMovimento}};
        // Calling an empty std::function throws, and RetiraDaLista passes one because its
        // statement needs no parameter besides the key.
        if (preenche) preenche(params, Linhas[i], i);
        conexao().execute(sql, params);
    }
}

} // namespace

// DROP and CREATE are DDL, which Oracle commits implicitly: calling this in the middle of a
// transaction would commit the caller's pending work. ON COMMIT PRESERVE ROWS keeps the lines
// through later commits of the session; with Oracle's default they would vanish at the first one.
void CriaTabela() {
    try {
        // Any database error of the drop is swallowed, not just a missing table. If the table is
        // in fact still there, the CREATE below raises, so the failure is not lost.
        conexao().execute(QStringLiteral("DROP table work_cheque"));
    } catch (const kavra::db::DatabaseError &) {
        // not there yet
    }
    // A temporary table: two sessions of one user never see each other's lines.
    conexao().execute(QStringLiteral(
        "CREATE GLOBAL TEMPORARY TABLE work_cheque (\n"
        "  DOCUMENTO VARCHAR2(20) NOT NULL, NOMINAL VARCHAR2(60), VALOR NUMBER(12,2) NOT NULL, IMPRIME NUMBER(1),\n"
        "  RECIBO NUMBER(1), SEQUENCIAL_MOVIMENTO_BANCARIO NUMBER NOT NULL, SEQUENCIAL_CONTA_CORRENTE NUMBER NOT NULL,\n"
        "  DATA DATE\n"
        ") ON COMMIT PRESERVE ROWS"));
    // Oracle refuses to create an index on a temporary table that already holds session data, so
    // the index has to come before the fill.
    conexao().execute(QStringLiteral("CREATE INDEX AK_WORK_CHEQUE_DOCUMENTO ON WORK_CHEQUE(DOCUMENTO) "));
    // A DOCUMENTO of '-' marks a cheque without a number yet. Each copied line starts with IMPRIME
    // = 1, that is, on the list. Readers sort for themselves and do not count on the order of this
    // insert.
    conexao().execute(QStringLiteral(
        "INSERT INTO work_cheque (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, NOMINAL, VALOR, "
        "IMPRIME, RECIBO, DATA) "
        "SELECT sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal, valor, 1, imprime_recibo, data "
        "FROM kavra_fin.movimento_bancario WHERE codigo_especie_movimento = 'CHE' AND documento = '-' "
        "ORDER BY documento, nominal, sequencial_movimento_bancario"));
}

// Unlike the drop in CriaTabela, a failure here is passed on, a missing table included; the one
// exception is a lost connection. This too is DDL and commits what is pending.
void RemoveTabela() {
    try {
        conexao().execute(QStringLiteral("DROP table work_cheque"));
    } catch (const kavra::db::DatabaseError &e) {
        if (!e.connectionLost()) throw;   // the lost session took its table with it
    }
}

// The conditions must stay equal to those of LinhasDaLista and TotalConta, or the screen would
// show other lines than those summed and printed. The key goes in as an integer because a large
// double would be written with an exponent.
QString FiltroConta(double SequencialConta) {
    return QStringLiteral("(imprime = 1) and (sequencial_conta_corrente = %1)").arg(qlonglong(SequencialConta));
}

// SUM over no rows is NULL in SQL; NVL turns it into 0, so an account without lines totals zero.
double TotalConta(double SequencialConta) {
    return conexao()
        .scalar(QStringLiteral("SELECT NVL(SUM(VALOR), 0) FROM work_cheque WHERE IMPRIME = 1 AND SEQUENCIAL_CONTA_CORRENTE = :conta"),
                {{QStringLiteral("conta"), SequencialConta}})
        .toDouble();
}

// Inicial 101 and Final 105 make room for 105 - 101 + 1 = 5 cheques. Of eight lines the first five
// in list order are returned; of three lines all three, and numbers 104 and 105 stay unused.
// ConfereFaixa must come first: it refuses a start above the end, which would make the size
// negative before the cast to size_t.
std::vector<EmissaoCheque::LinhaCheque> Faixa(double SequencialConta, qlonglong Inicial, qlonglong Final) {
    EmissaoCheque::ConfereFaixa(Inicial, Final);
    auto todas = LinhasDaLista(SequencialConta);
    if (qlonglong(todas.size()) > Final - Inicial + 1) todas.resize(std::size_t(Final - Inicial + 1));
    return todas;
}

// The movement key as last sort column settles ties between equal numbers and payees, so repeated
// calls give the same order. Faixa and the numbering rely on this.
std::vector<EmissaoCheque::LinhaCheque> LinhasDaLista(double SequencialConta) {
    return linhas(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, NOMINAL, VALOR, DATA FROM work_cheque "
                                 "WHERE IMPRIME = 1 AND SEQUENCIAL_CONTA_CORRENTE = :conta "
                                 "ORDER BY DOCUMENTO, NOMINAL, SEQUENCIAL_MOVIMENTO_BANCARIO"),
                  {{QStringLiteral("conta"), SequencialConta}});
}

// Keys 12 and 15 give "12,15"; no lines give an empty string, which would not form a valid SQL IN
// list.
QString Chaves(const std::vector<EmissaoCheque::LinhaCheque> &Linhas) {
    QStringList chaves;
    // QString::number on the double itself would write 1234567 as 1.23457e+06.
    for (const auto &l : Linhas) chaves << QString::number(qlonglong(l.SequencialMovimento));
    return chaves.join(u',');
}

// The number follows the position in the vector: Inicial 500 with three lines writes 500, 501 and
// 502. Pass the lines in the order in which they are printed. The movement in KAVRA_FIN keeps its
// own DOCUMENTO.
void NumeraLinhas(const std::vector<EmissaoCheque::LinhaCheque> &Linhas, qlonglong Inicial) {
    porLinha(QStringLiteral("UPDATE work_cheque SET DOCUMENTO = :doc WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"), Linhas,
             [Inicial](kavra::db::Params &p, const EmissaoCheque::LinhaCheque &, std::size_t i) {
                 p.set(QStringLiteral("doc"), QString::number(Inicial + qlonglong(i)));
             });
}

// The row stays with the data it had, which is what lets AdicionaMovimento put it back later
// instead of copying the movement again.
void RetiraDaLista(const std::vector<EmissaoCheque::LinhaCheque> &Linhas) {
    porLinha(QStringLiteral("UPDATE work_cheque SET IMPRIME = 0 WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"), Linhas, {});
}

// No value means there is no such bank. Oracle reports unquoted column names in upper case, hence
// the upper-case names when reading the fields.
std::optional<Banco> LeBanco(int CodigoBanco) {
    auto q = AbreConsulta(QStringLiteral("SELECT nome, codigo_banco, sequencial_conta_corrente FROM KAVRA_FIN.BANCO WHERE codigo_banco = :banco"),
                          {{QStringLiteral("banco"), CodigoBanco}});
    if (q->eof()) return std::nullopt;
    return Banco{texto(*q, "NOME"), numero(*q, "SEQUENCIAL_CONTA_CORRENTE")};
}

// Goes from an account's key to the branch code and account number a user types, the reverse of
// LeAgencia followed by LeConta. The join is an inner one: an account whose branch is not found
// gives no value.
std::optional<ContaPadrao> LeContaPadrao(double SequencialConta) {
    auto q = AbreConsulta(QStringLiteral("SELECT C.numero_conta, A.codigo_agencia FROM KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.AGENCIA A "
                                         "WHERE C.sequencial_conta_corrente = :conta AND A.sequencial_agencia = C.sequencial_agencia"),
                          {{QStringLiteral("conta"), SequencialConta}});
    if (q->eof()) return std::nullopt;
    return ContaPadrao{texto(*q, "CODIGO_AGENCIA"), texto(*q, "NUMERO_CONTA")};
}

// The code is searched within the bank, so a branch of another bank with the same code is not
// taken. The Sequencial returned is what LeConta expects.
std::optional<Cadastro> LeAgencia(int CodigoBanco, const QString &CodigoAgencia) {
    auto q = AbreConsulta(QStringLiteral("SELECT Nome, sequencial_agencia FROM KAVRA_FIN.AGENCIA "
                                         "WHERE Codigo_Banco = :banco AND Codigo_Agencia = :agencia"),
                          {{QStringLiteral("banco"), CodigoBanco}, {QStringLiteral("agencia"), CodigoAgencia}});
    if (q->eof()) return std::nullopt;
    return Cadastro{texto(*q, "NOME"), numero(*q, "SEQUENCIAL_AGENCIA")};
}

// The Sequencial returned here is the account key that LinhasDaLista, Faixa and TotalConta take.
std::optional<Cadastro> LeConta(double SequencialAgencia, const QString &NumeroConta) {
    auto q = AbreConsulta(QStringLiteral("SELECT nome, sequencial_conta_corrente FROM KAVRA_FIN.CONTA_CORRENTE "
                                         "WHERE sequencial_agencia = :agencia AND numero_conta = :numero"),
                          {{QStringLiteral("agencia"), SequencialAgencia}, {QStringLiteral("numero"), NumeroConta}});
    if (q->eof()) return std::nullopt;
    return Cadastro{texto(*q, "NOME"), numero(*q, "SEQUENCIAL_CONTA_CORRENTE")};
}

// The caller binds :conta in both cases, but :inicial and :final only when Impressos is true,
// since the other text lacks them. TRUNC drops the time of day, so a cheque dated 15:00 on the
// last day still falls in the period. Lines taken off the list (IMPRIME = 0) are offered again,
// matching what AdicionaMovimento can put back.
QString SqlAdicionaveis(bool Impressos) {
    const QString base = QStringLiteral(
        "SELECT M.SEQUENCIAL_MOVIMENTO_BANCARIO, M.DOCUMENTO, M.NOMINAL, M.VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO M "
        "WHERE M.SEQUENCIAL_CONTA_CORRENTE = :conta AND M.CODIGO_ESPECIE_MOVIMENTO = 'CHE' AND %1 "
        "AND NOT EXISTS (SELECT 1 FROM work_cheque W WHERE W.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO "
        "AND W.IMPRIME = 1) ORDER BY M.DOCUMENTO");
    return base.arg(Impressos ? QStringLiteral("M.DOCUMENTO <> '-' AND TRUNC(M.DATA) BETWEEN :inicial AND :final")
                              : QStringLiteral("M.DOCUMENTO = '-'"));
}

Adicao AdicionaMovimento(double SequencialMovimento) {
    const kavra::db::Params chave{{QStringLiteral("sequencial"), SequencialMovimento}};
    // NVL turns a NULL flag into 0, so a null result here stands for a missing row and not for an
    // empty flag.
    const QVariant imprime = conexao().scalar(
        QStringLiteral("SELECT NVL(IMPRIME, 0) FROM work_cheque WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"), chave);
    if (!imprime.isNull()) {
        if (imprime.toInt() == 1) throw kavra::Exception(QStringLiteral("Este registro já existe !"));
        // The flag alone changes; payee, amount and number stay as they are in the work table and
        // are not read again from the movement.
        conexao().execute(QStringLiteral("UPDATE work_cheque SET IMPRIME = 1 WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"), chave);
        return Adicao::Reposta;
    }
    // DOCUMENTO is copied as it stands, so a cheque already printed enters the list with its
    // number rather than with '-'.
    conexao().execute(QStringLiteral(
                          "INSERT INTO work_cheque (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, NOMINAL, "
                          "VALOR, IMPRIME, RECIBO, DATA) "
                          "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, NOMINAL, VALOR, 1, "
                          "IMPRIME_RECIBO, DATA FROM KAVRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"),
                      chave);
    return Adicao::Inserida;
}

// Differs from RetiraDaLista in that the row is gone: adding the movement again copies it afresh
// and returns Inserida.
void ExcluiLinha(double SequencialMovimento) {
    conexao().execute(QStringLiteral("DELETE FROM work_cheque WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"),
                      {{QStringLiteral("sequencial"), SequencialMovimento}});
}

// Titles come in the order of their payments. The species is an inner join here, so a title
// without one is left out, while CopiaDoMovimento keeps it through an outer join. A movement
// without payments gives an empty vector.
std::vector<ImpressaoCheque::TituloVerso> TitulosDoVerso(double SequencialMovimento) {
    auto q = AbreConsulta(QStringLiteral("SELECT E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.NUMERO_TITULO_BANCO "
                                         "FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ESPECIE_TITULO E "
                                         "WHERE P.SEQUENCIAL_MOVIMENTO_BANCARIO = :seq "
                                         "AND T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                                         "AND E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
                                         "ORDER BY P.SEQUENCIAL_PAGAMENTO_TITULO"),
                          {{QStringLiteral("seq"), SequencialMovimento}});
    std::vector<ImpressaoCheque::TituloVerso> titulos;
    for (; !q->eof(); q->next())
        titulos.push_back({texto(*q, "CODIGO_ESPECIE"), texto(*q, "NUMERO_TITULO"), texto(*q, "NUMERO_TITULO_BANCO")});
    return titulos;
}

std::optional<CopiaCheque::Copia> CopiaDoMovimento(double SequencialMovimento, int CodigoBanco, const QString &Agencia,
                                                   double Valor) {
    // The payments of the movement, or, for a cheque charged to a budget
    // account that paid nothing, one line naming the budget.
    auto q = AbreConsulta(
        QStringLiteral(
            "SELECT RPAD(T.NUMERO_TITULO, 10) NUMERO_TITULO, "
            "RPAD(KAVRA_FIN.DESCRICAO_TITULO(T.SEQUENCIAL_TITULO_PAGAR), 40) RAZAO_SOCIAL, P.VALOR_LIQUIDO, "
            "E.CODIGO_ESPECIE, M.NOMINAL, M.DOCUMENTO, M.DATA, B.NOME NOME_BANCO, P.SEQUENCIAL_PAGAMENTO_TITULO ORDEM "
            "FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ESPECIE_TITULO E, "
            "KAVRA_FIN.MOVIMENTO_BANCARIO M, KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.BANCO B "
            "WHERE P.SEQUENCIAL_MOVIMENTO_BANCARIO = :seq AND T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
            "AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO "
            "AND M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO "
            "AND C.SEQUENCIAL_CONTA_CORRENTE (+) = M.SEQUENCIAL_CONTA_CORRENTE AND B.CODIGO_BANCO (+) = C.CODIGO_BANCO "
            "UNION ALL "
            "SELECT ' -        ', RPAD(G.DESCRICAO, 38), M.VALOR, '-', M.NOMINAL, M.DOCUMENTO, M.DATA, B.NOME, 0 "
            "FROM KAVRA_FIN.MOVIMENTO_BANCARIO M, KAVRA_GER.EMPENHO G, KAVRA_FIN.BANCO B "
            "WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = :seq AND M.CODIGO_ESPECIE_MOVIMENTO = 'CHE' "
            "AND G.CODIGO_EMPENHO = M.CODIGO_EMPENHO AND B.CODIGO_BANCO (+) = :codigo_banco "
            "AND NOT EXISTS (SELECT 1 FROM KAVRA_FIN.PAGAMENTO_TITULO P2 "
            "WHERE P2.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO) "
            "ORDER BY 6, 9"),
        {{QStringLiteral("seq"), SequencialMovimento}, {QStringLiteral("codigo_banco"), CodigoBanco}});
    // The two halves of the union exclude each other through NOT EXISTS, so payments and the
    // budget line never mix. RPAD cuts as well as pads: a title number of 12 characters comes back
    // with its first 10.
    if (q->eof()) return std::nullopt;
    // The heading is taken from the first row, as the bank, date, number and payee belong to the
    // movement and repeat on each row. Agencia and Valor are the caller's, since the statement
    // returns neither the branch nor the list line's amount.
    CopiaCheque::Copia c{texto(*q, "NOME_BANCO"), Agencia, q->fieldByName(QStringLiteral("DATA")).asDateTime(),
                         texto(*q, "DOCUMENTO"), Valor, texto(*q, "NOMINAL"), {}};
    // Starts on the row the heading was read from; moving on before the loop would lose the first
    // payment.
    for (; !q->eof(); q->next())
        c.Titulos.push_back({texto(*q, "CODIGO_ESPECIE"), texto(*q, "NUMERO_TITULO"), texto(*q, "RAZAO_SOCIAL"),
                             numero(*q, "VALOR_LIQUIDO")});
    return c;
}

// The rights arrive as negatives (true means the right is missing). Only the one for changing
// counts here; those for inserting and deleting are read and ignored.
bool PodeGravarMovimentos() {
    bool semInclusao = false, semAlteracao = false, semExclusao = false;
    LeDireitosUsuario(semInclusao, semAlteracao, semExclusao);
    return !semAlteracao;
}

} // namespace TrabalhoCheque
