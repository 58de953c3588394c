/*
 * Settles receivable titles, and undoes those settlements, over Oracle tables. The titles being
 * settled first go as rows into the session's temporary table work_recebimento, and the routines
 * that store by bank, cheques, conversion or single receipt then copy those rows into the
 * permanent tables. They lock the titles before writing and finish by recomputing the titles'
 * settlement state from the stored rows, which the cancelling routines also do after their
 * deletes. The work table must therefore exist and be filled before a settlement is stored, and it
 * keeps its rows until they are deleted.
 */
#include "receivables/RecebimentoTitulo.h"

#include "frame/U_KAVRA.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/UnitOfWork.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "receivables/LeitorCheque.h"

#include <cmath>

using kavra::DateTime;
using kavra::db::Connection;
using kavra::db::Database;

namespace RecebimentoTitulo {
namespace {

kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }
// Rows of a global temporary table are visible only to the session that wrote them, so the code
// that fills work_recebimento and the code that reads it must go through the same connection.
Connection &conexao() { return BaseDados().connection(); }

// Wraps a date so that it can be bound as a query parameter. GravaConversao has a local variable
// of the same name, which hides this helper there.
QVariant data(const DateTime &d) { return QVariant::fromValue(d); }

// One unit of work: its own transaction when none is open, a savepoint inside
// a goods return's. `manterAberta`: a goods return ends the transaction itself.
template <typename F>
void emTransacao(F &&work, bool manterAberta = false) {
    // The callable runs synchronously inside the unit, so the lambdas below may capture locals by
    // reference and leave a result such as a new key in them. The cancelling routines,
    // GravaConversao and BaixaPorCheques pass their devolucao flag as manterAberta.
    kavra::db::runAsUnit(BaseDados(), std::forward<F>(work), manterAberta);
}

// A title is settled while it has settlement rows that cover its value less
// the abatement.
const QString kQuitado = QStringLiteral(
    "EXISTS (SELECT 1 FROM KAVRA_FIN.V_BAIXA_TITULO_RECEBER B WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)\n"
    "   AND NVL(T.VALOR, 0) - NVL(T.ABATIMENTO, 0)\n"
    "       - NVL((SELECT SUM(B.VALOR) FROM KAVRA_FIN.V_BAIXA_TITULO_RECEBER B\n"
    "               WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0) < 0.005");

// The settlement state of the titles a condition picks: what was received and
// written off, and once nothing is open, the date and type of the last settlement.
void atualizaSituacao(const QString &condicao, const kavra::db::Params &params) {
    // A settled title this reopens had its settlement cancelled: its history
    // keeps the settlement's date and the amount it had received.
    conexao().execute(QStringLiteral(
        "INSERT INTO KAVRA_FIN.CANCELAMENTO_BAIXA_RECEBER (ID_CANCELAMENTO_BAIXA, SEQUENCIAL_TITULO_RECEBER,\n"
        "  DATA_CANCELAMENTO, USUARIO, DATA_BAIXA, VALOR)\n"
        "SELECT KAVRA_FIN.SQ_CANCELAMENTO_BAIXA_RECEBER.NEXTVAL, T.SEQUENCIAL_TITULO_RECEBER, SYSDATE, USER, T.DATA_BAIXA, T.VALOR_RECEBIDO\n"
        "  FROM KAVRA_FIN.TITULO_RECEBER T\n"
        " WHERE (") + condicao + QStringLiteral(") AND T.DATA_BAIXA IS NOT NULL AND NOT (") + kQuitado + u')',
        params);
    // Must run after the insert above, which still needs the old DATA_BAIXA and VALOR_RECEBIDO.
    // The received amount is summed afresh, not adjusted by a difference, so repeating the refresh
    // gives the same figure. The date, type and user are cleared for the picked titles whatever
    // their state, and the next update puts them back where nothing is open.
    conexao().execute(QStringLiteral(
        "UPDATE KAVRA_FIN.TITULO_RECEBER T SET\n"
        "  VALOR_RECEBIDO = NVL((SELECT SUM(B.VALOR) FROM KAVRA_FIN.V_BAIXA_TITULO_RECEBER B\n"
        "                         WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND NVL(B.CANCELAMENTO, 0) = 0), 0),\n"
        "  DATA_BAIXA = NULL, CODIGO_TIPO_BAIXA = NULL, USUARIO_BAIXA = NULL\n"
        " WHERE ") + condicao, params);
    // Only titles that pass kQuitado get a settlement date again. With a value of 100.00, an
    // abatement of 10.00 and settlement rows of 90.00, the rest is 0.00, below 0.005, so the title
    // is closed. With rows of 60.00 the rest is 30.00, and the title stays open with its partial
    // amount and a null date. The half-cent limit keeps a rounding residue from holding a title
    // open.
    conexao().execute(QStringLiteral(
        "UPDATE KAVRA_FIN.TITULO_RECEBER T SET\n"
        "  DATA_BAIXA = (SELECT MAX(B.DATA) FROM KAVRA_FIN.V_BAIXA_TITULO_RECEBER B\n"
        "                 WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER),\n"
        "  CODIGO_TIPO_BAIXA = (SELECT MAX(B.CODIGO_TIPO_BAIXA) FROM KAVRA_FIN.V_BAIXA_TITULO_RECEBER B\n"
        "                        WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER),\n"
        "  USUARIO_BAIXA = USER\n"
        " WHERE (") + condicao + QStringLiteral(")\n   AND ") + kQuitado,
        params);
}

// Conditions given to atualizaSituacao and travaTitulosAbertos are pasted into statements that
// call the title table T, so they must use that alias. This one also needs a TITULO parameter.
const QString kCondicaoTitulo = QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = :TITULO");
// Picks the titles of the settlement in progress and takes no parameter, so callers pass an empty
// list. It is evaluated when the statement runs, so the work rows must still be there for the
// final atualizaSituacao.
const QString kTitulosDoTrabalho =
    QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (SELECT W.SEQUENCIAL_TITULO_RECEBER FROM work_recebimento W)");

// First thing of a settlement: its titles' rows are locked to its end, and
// one another clerk settled meanwhile refuses it. Of two clerks settling one
// title the second waits for the first and then finds the title settled,
// instead of receiving it twice.
void travaTitulosAbertos(const QString &condicao, const kavra::db::Params &params) {
    // FOR UPDATE holds the row locks until the transaction ends, so this has to run inside
    // emTransacao, before the first write. The condition must use the alias T.
    auto t = conexao().query(QStringLiteral("SELECT T.NUMERO_TITULO, T.DATA_BAIXA FROM KAVRA_FIN.TITULO_RECEBER T WHERE ") + condicao
                                 + QStringLiteral(" FOR UPDATE"),
                             params);
    // A null DATA_BAIXA means the title is still open, so a partly received title passes. A single
    // settled title among several refuses the whole settlement: the exception leaves the unit of
    // work before anything has been inserted.
    while (t.next())
        if (!t.value(1).isNull())
            throw kavra::Exception(QStringLiteral("O título %1 foi liquidado por outro usuário: a baixa não foi gravada.")
                                       .arg(t.toString(0).trimmed()));
}

// Receipts of the work rows a condition picks, keyed from the sequence. Empty
// amounts are 0; an empty account stays null.
int insereRecebimentoFatura(const QString &condicao, const kavra::db::Params &params) {
    // Returns the number of receipts inserted, which GravaRecebimentoFatura uses as a check. The
    // condition must refer to the work table as W. The accounts are already keys here, since
    // GravaLinhaTrabalho resolved them from the numbers users know.
    return conexao().execute(
        QStringLiteral("INSERT INTO KAVRA_FIN.RECEBIMENTO_FATURA(SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER,\n"
                       "CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO,\n"
                       "ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2,\n"
                       "CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO)\n"
                       "SELECT KAVRA_FIN.SQ_RECEBIMENTO_FATURA.NEXTVAL, W.SEQUENCIAL_TITULO_RECEBER,\n"
                       "W.CONTA_ACRESCIMO1, W.CODIGO_TIPO_BAIXA, NVL(W.VALOR_BRUTO, 0), NVL(W.VALOR_LIQUIDO, 0),\n"
                       "NVL(W.ACRESCIMO1, 0), NVL(W.ACRESCIMO2, 0), NVL(W.DESCONTO1, 0), NVL(W.DESCONTO2, 0), W.DATA,\n"
                       "W.CONTA_ACRESCIMO2, W.CONTA_DESCONTO1, W.CONTA_DESCONTO2, W.OBSERVACAO\n"
                       "FROM work_recebimento W WHERE ")
            + condicao,
        params);
}

} // namespace

// Only the first character counts, and the comparison is case sensitive: "C" gives Cheque, while
// "c" or an unknown letter gives Invalido.
Tipo TipoPorCodigo(const QString &tipo) {
    // Watch the letters: 'V' is Conversao and 'D' is Vista. CancelaConversao relies on the same
    // 'V' in its SQL to find the receipts a conversion made, so a change here has to be matched
    // there.
    static const QList<std::pair<QChar, Tipo>> tabela = {
        {u'C', Tipo::Cheque}, {u'B', Tipo::Banco},  {u'N', Tipo::Cancelamento},
        {u'F', Tipo::Folha},  {u'D', Tipo::Vista},  {u'V', Tipo::Conversao},
    };
    // front() may not be called on an empty string, so this test has to come before the loop.
    if (tipo.isEmpty()) return Tipo::Invalido;
    for (const auto &[letra, t] : tabela)
        if (tipo.front() == letra) return t;
    return Tipo::Invalido;
}

// True for the kinds that settle one title at a time. Cheque, Banco and Conversao give false, and
// so does Invalido, so false alone does not prove that the kind is valid.
bool TituloUnico(Tipo tipo) { return tipo == Tipo::Vista || tipo == Tipo::Folha || tipo == Tipo::Cancelamento; }

// Drops and recreates the work table, so it also throws away any rows of a settlement in progress.
// Both statements are DDL, which Oracle commits implicitly; calling this inside an open
// transaction would commit whatever was pending.
void CriaTabelaTrabalho() {
    try {
        // Any database error from the drop is swallowed, not just a missing table. If the table is
        // in fact still there, the CREATE below fails on the taken name and its error reaches the
        // caller.
        conexao().execute(QStringLiteral("DROP table work_recebimento"));
    } catch (const kavra::db::DatabaseError &) {
        // not there yet
    }
    // PRESERVE ROWS keeps the rows across commits, so they survive the separate transaction of a
    // GravaCheque until BaixaPorCheques reads them. The price is that LimpaTrabalho must empty the
    // table between settlements. The column sizes bound the amounts: additions and deductions go
    // up to 999999.99 and gross and net up to 9999999999.99; a larger value makes the insert fail.
    conexao().execute(QStringLiteral(
        "CREATE GLOBAL TEMPORARY TABLE work_recebimento (\n"
        "  SEQUENCIAL_MOVIMENTO_BANCARIO NUMBER, SEQUENCIAL_CHEQUE_PRE NUMBER, SEQUENCIAL_TITULO_RECEBER NUMBER,\n"
        "  CONTA_ACRESCIMO1 NUMBER, CODIGO_TIPO_BAIXA NUMBER(3), VALOR_BRUTO NUMBER(12,2), VALOR_LIQUIDO NUMBER(12,2),\n"
        "  ACRESCIMO1 NUMBER(8,2), ACRESCIMO2 NUMBER(8,2), DESCONTO1 NUMBER(8,2), DESCONTO2 NUMBER(8,2), DATA DATE,\n"
        "  CONTA_ACRESCIMO2 NUMBER, CONTA_DESCONTO1 NUMBER, CONTA_DESCONTO2 NUMBER, OBSERVACAO VARCHAR2(512)\n"
        ") ON COMMIT PRESERVE ROWS"));
}

// Reads the company's default accounts and the switches that tell Reparte where fines, interest,
// discounts and abatements go. A company without a parameter row gives nullopt, which callers must
// handle before using Reparte.
std::optional<Parametros> LeParametros(double empresa) {
    // The parameters hold account keys, and the joins turn them into the account numbers users
    // know. The (+) outer joins matter: with plain joins, a company lacking just one of the four
    // accounts would seem to have no parameters at all. The fields below are read by position, so
    // a column added or moved here shifts the indexes.
    auto c = conexao().query(QStringLiteral(
        "Select CA1.Conta Rec_Acrescimo1, CA2.Conta Rec_Acrescimo2, CD1.Conta Rec_Desconto1, CD2.Conta Rec_Desconto2, "
        "P.Rec_Acrescimo1_Multa, P.Rec_Acrescimo1_Mora, "
        "P.Rec_Acrescimo2_Multa, P.Rec_Acrescimo2_Mora, "
        "P.Rec_Desconto1_Desconto_Ate, P.Rec_Desconto1_Abatimento, "
        "P.Rec_Desconto2_Desconto_Ate, P.Rec_Desconto2_Abatimento "
        "From Kavra_Fin.Parametros P, "
        "Kavra_Fis.Conta_Contabil CA1, "
        "Kavra_Fis.Conta_Contabil CA2, "
        "Kavra_Fis.Conta_Contabil CD1, "
        "Kavra_Fis.Conta_Contabil CD2 "
        " Where P.codigo_empresa = :empresa "
        "and P.Rec_Acrescimo1 = CA1.Codigo_Conta_Contabil (+) "
        "and P.Rec_Acrescimo2 = CA2.Codigo_Conta_Contabil (+) "
        "and P.Rec_Desconto1 = CD1.Codigo_Conta_Contabil (+) "
        "and P.Rec_Desconto2 = CD2.Codigo_Conta_Contabil (+) "),
        {{QStringLiteral("empresa"), empresa}});
    if (!c.next()) return std::nullopt;
    // A switch is on only when it holds exactly 1; other numbers count as off.
    const auto flag = [&c](int i) { return c.toDouble(i) == 1; };
    Parametros p;
    p.contaAcrescimo1 = c.toDouble(0);
    p.contaAcrescimo2 = c.toDouble(1);
    p.contaDesconto1 = c.toDouble(2);
    p.contaDesconto2 = c.toDouble(3);
    p.acrescimo1Multa = flag(4);
    p.acrescimo1Mora = flag(5);
    p.acrescimo2Multa = flag(6);
    p.acrescimo2Mora = flag(7);
    p.desconto1DescontoAte = flag(8);
    p.desconto1Abatimento = flag(9);
    p.desconto2DescontoAte = flag(10);
    p.desconto2Abatimento = flag(11);
    return p;
}

// Spreads an open title's charges over the two additions and two deductions as the company's
// switches say. Gross and net are taken from the title as they are: the net is not recomputed from
// the parts allotted here.
Valores Reparte(const TituloAberto &t, const Parametros &p, DateTime dataBase, bool zerado) {
    Valores v;
    // Returns before the default accounts are filled in, so a zeroed row carries neither amounts
    // nor accounts.
    if (zerado) return v;
    v.liquido = t.valorAtualizado;
    v.bruto = t.valorAberto;
    v.contaCa1 = p.contaAcrescimo1;
    v.contaCa2 = p.contaAcrescimo2;
    v.contaCd1 = p.contaDesconto1;
    v.contaCd2 = p.contaDesconto2;
    // Fine and interest count only for an overdue title. The switches act independently and add
    // up: with a fine of 2.00 and interest of 0.50 both directed to addition 1, acrescimo1 becomes
    // 2.50. A charge switched on for both additions enters both.
    if (t.diasAtraso > 0) {
        if (p.acrescimo1Multa) v.acrescimo1 += t.valorMulta;
        if (p.acrescimo1Mora) v.acrescimo1 += t.valorMora;
        if (p.acrescimo2Multa) v.acrescimo2 += t.valorMulta;
        if (p.acrescimo2Mora) v.acrescimo2 += t.valorMora;
    }
    // A title without a discount date has its discount long past.
    if (t.dataDesconto && std::floor(dataBase.days()) <= std::floor(t.dataDesconto->days())) {
        // The discount is a percentage of the gross: 5 on a gross of 200.00 gives 10.00. The dates
        // are compared as whole days, so the discount still holds on the discount date itself,
        // whatever the time of day, and lapses the day after.
        const double desconto = t.desconto / 100 * v.bruto;
        if (p.desconto1DescontoAte) v.desconto1 += desconto;
        if (p.desconto2DescontoAte) v.desconto2 += desconto;
    }
    // Unlike the discount, the abatement is an amount, not a percentage, and depends on no date.
    if (p.desconto1Abatimento) v.desconto1 += t.abatimento;
    if (p.desconto2Abatimento) v.desconto2 += t.abatimento;
    return v;
}

// Turns an account number into its key, looking only within the scope of the local company. Number
// 0 means no account and gives a null value, which is stored as a null column.
QVariant ChaveConta(double numeroConta, double empresaLocal) {
    if (numeroConta == 0) return {};
    // The integer is formatted as plain digits in the SQL text, where a large double could come
    // out in exponent form.
    const int empresa = int(empresaLocal);
    // Accepts an account of the company itself, or of a company that KAVRA_FIS.FILIAL lists as
    // having this one for a branch. A single arg() call fills both %1 places with the same
    // company.
    return BuscaValor(QStringLiteral("KAVRA_FIS.Conta_Contabil"), QStringLiteral("Codigo_Conta_Contabil"),
                      QStringLiteral("Conta"), numeroConta,
                      QStringLiteral("(    (codigo_empresa = %1)"
                                     "  OR (codigo_empresa IN (SELECT e.codigo_empresa"
                                     "                           FROM kavra_fis.filial e"
                                     "                          WHERE e.codigo_empresa_filial = %1))"
                                     ")")
                          .arg(empresa));
}

// Returns the numbers, not the keys, of the titles whose collection species is listed for this
// settlement type. A match in tipo_baixa_especie_cobranca is thus a refusal. A title without a
// species matches nothing and is not refused, and an empty result means that no title is.
QStringList EspeciesRecusadas(int tipoBaixa, const QList<double> &titulos) {
    // The keys travel through the helper table under list 1, so the SQL text stays the same for
    // any number of titles. Clearing comes first because the rows of an earlier call are left in
    // place. The cancelling routines use list 2, so the two do not mix.
    LimpaClausulaIn(1);
    for (double t : titulos) InsereClausulaIn(1, t);
    auto c = conexao().query(QStringLiteral("SELECT DISTINCT tr.sequencial_titulo_receber,\n"
                                            "tb.codigo_tipo_baixa,\n"
                                            "tr.id_especie_cobranca,\n"
                                            "tr.numero_titulo\n"
                                            "FROM kavra_fin.titulo_receber tr,\n"
                                            "kavra_fin.tipo_baixa_especie_cobranca tb\n"
                                            "WHERE tr.id_especie_cobranca    = tb.id_especie_cobranca\n"
                                            "AND tb.codigo_tipo_baixa      = :codigo_tipo_baixa\n"
                                            "AND sequencial_titulo_receber IN (SELECT numero\n"
                                            "FROM kavra.clausula_in\n"
                                            "WHERE chave = 1)"),
                             {{QStringLiteral("codigo_tipo_baixa"), tipoBaixa}});
    QStringList numeros;
    while (c.next()) numeros << c.toString(3);
    return numeros;
}

// Adds a row and never replaces one, so storing the same title twice would leave two rows. The
// later steps count on one row per title: GravaRecebimentoFatura refuses any other number.
void GravaLinhaTrabalho(const LinhaTrabalho &l, double empresaLocal) {
    const Valores &v = l.valores;
    // An account goes with its amount: none is stored for a zero amount.
    const auto conta = [empresaLocal](double valor, double numero) {
        // The amount decides first: a default account that Reparte filled in is dropped when
        // nothing was posted to it. An account number that cannot be found within the company's
        // scope is also stored as null.
        return valor == 0 ? QVariant() : ChaveConta(numero, empresaLocal);
    };
    // Amounts are rounded to the cent and the date loses its time here, so what is stored later
    // adds up in whole cents. The literal 1, 1 merely fills the bank movement and cheque columns;
    // BaixaPorBanco overwrites the first with the real movement key.
    conexao().execute(
        QStringLiteral("INSERT INTO work_recebimento (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE,\n"
                       "  SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO,\n"
                       "  ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1,\n"
                       "  CONTA_DESCONTO2, OBSERVACAO)\n"
                       "VALUES (1, 1, :TITULO, :CA1, :TIPO, ROUND(:BRUTO, 2), ROUND(:LIQUIDO, 2), ROUND(:A1, 2),\n"
                       "  ROUND(:A2, 2), ROUND(:D1, 2), ROUND(:D2, 2), TRUNC(:DATA), :CA2, :CD1, :CD2, :OBSERVACAO)"),
        {{QStringLiteral("TITULO"), l.titulo},
         {QStringLiteral("CA1"), conta(v.acrescimo1, v.contaCa1)},
         {QStringLiteral("TIPO"), l.tipoBaixa},
         {QStringLiteral("BRUTO"), v.bruto},
         {QStringLiteral("LIQUIDO"), v.liquido},
         {QStringLiteral("A1"), v.acrescimo1},
         {QStringLiteral("A2"), v.acrescimo2},
         {QStringLiteral("D1"), v.desconto1},
         {QStringLiteral("D2"), v.desconto2},
         {QStringLiteral("DATA"), data(l.data)},
         {QStringLiteral("CA2"), conta(v.acrescimo2, v.contaCa2)},
         {QStringLiteral("CD1"), conta(v.desconto1, v.contaCd1)},
         {QStringLiteral("CD2"), conta(v.desconto2, v.contaCd2)},
         {QStringLiteral("OBSERVACAO"), l.observacao}});
}

// Needed before a new settlement on the same connection, since a commit does not empty the table.
void LimpaTrabalho() { conexao().execute(QStringLiteral("delete from work_recebimento")); }

// NVL makes an empty work table total 0 instead of null. BaixaPorCheques compares the cheques with
// this net total.
double TotalLiquidoTrabalho() {
    return conexao().scalar(QStringLiteral("SELECT NVL(SUM(VALOR_LIQUIDO), 0) FROM work_recebimento")).toDouble();
}

// Settles a single title straight from its work row, with no bank movement or cheque. Other rows
// in the work table are left alone.
void GravaRecebimentoFatura(double titulo) {
    emTransacao([titulo] {
        travaTitulosAbertos(kCondicaoTitulo, {{QStringLiteral("TITULO"), titulo}});
        // The receipt has to be stored before atualizaSituacao runs, because the title's state is
        // derived from the stored settlement rows.
        const int linhas = insereRecebimentoFatura(QStringLiteral("W.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                                                   {{QStringLiteral("TITULO"), titulo}});
        // Zero means the title has no work row, and two or more mean it was entered twice. Either
        // way the exception abandons the unit of work, so no receipt remains. The 'f' format with
        // no decimals shows the key as plain digits.
        if (linhas != 1) throw kavra::Exception(QStringLiteral("Título %1 fora da baixa em andamento.").arg(titulo, 0, 'f', 0));
        atualizaSituacao(kCondicaoTitulo, {{QStringLiteral("TITULO"), titulo}});
    });
}

// Gives the key of an active account with this number on which the settlement type may post, or 0
// when there is none, so callers must test for 0 before using it.
double ContaCorrentePermitida(const QString &numeroConta, int tipoBaixa, double empresa) {
    const bool limitada = LeConfiguracao(QStringLiteral("utiliza_empresa_local")).toInt() == 1;
    QString sql = QStringLiteral(
        "select C.sequencial_conta_corrente from kavra_fin.conta_corrente C\n"
        " where C.numero_conta = :conta and C.ativa = 1\n"
        "   and kavra_fin.pkg_tipo_baixa.permissao_conta_corrente(:tipo, C.sequencial_conta_corrente) = 1\n");
    // With the site limited to the local company, the account must belong to that company or to
    // one that has it as a branch, the same scope as in ChaveConta. Otherwise an account of any
    // company qualifies.
    if (limitada)
        sql += QStringLiteral("   and (C.codigo_empresa = :empresa or C.codigo_empresa in (select f.codigo_empresa from kavra_fis.filial f\n"
                              "                                                       where f.codigo_empresa_filial = :empresa))\n");
    auto c = conexao().query(sql, {{QStringLiteral("conta"), numeroConta},
                                   {QStringLiteral("tipo"), tipoBaixa},
                                   {QStringLiteral("empresa"), empresa}});
    return c.next() ? c.toDouble(0) : 0;
}

// A document counts as repeated when the same account already has it with the same movement
// species; the date plays no part. BaixaPorBanco does not make this test itself, so it has to be
// made before calling it.
bool DocumentoRepetido(double contaCorrente, const QString &documento, const QString &especie) {
    return conexao()
        .query(QStringLiteral("select 1 from kavra_fin.movimento_bancario where sequencial_conta_corrente = :conta\n"
                              "   and documento = :documento and codigo_especie_movimento = :especie"),
               {{QStringLiteral("conta"), contaCorrente},
                {QStringLiteral("documento"), documento.trimmed()},
                {QStringLiteral("especie"), especie.trimmed()}})
        .next();
}

// Settles the titles in the work table through one bank movement and returns its key. The movement
// carries the sum of the net values, while the receipts carry the titles' own amounts.
double BaixaPorBanco(const Movimento &m) {
    double chave = m.chave;
    emTransacao([&] {
        travaTitulosAbertos(kTitulosDoTrabalho, {});
        // A caller that already holds a movement key passes it in m.chave; 0 asks for a new one
        // from the sequence.
        if (chave == 0) chave = ProximoSequencial(QStringLiteral("kavra_fin.sq_movimento_bancario"));
        Connection &c = conexao();
        // Two work rows with nets of 100.00 and 52.30 give one movement of 152.30. The company
        // comes from the title with the lowest key, so the titles should share a company. The work
        // table must not be empty: an aggregate without GROUP BY returns a row even then, with a
        // null value.
        c.execute(QStringLiteral(
                      "INSERT INTO KAVRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,\n"
                      "  SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_HISTORICO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, ORIGEM, VALOR)\n"
                      "SELECT :MOVIMENTO, (SELECT T.CODIGO_EMPRESA FROM KAVRA_FIN.TITULO_RECEBER T\n"
                      "                     WHERE T.SEQUENCIAL_TITULO_RECEBER = (SELECT MIN(W.SEQUENCIAL_TITULO_RECEBER) FROM work_recebimento W)),\n"
                      "  :CONTA, TRUNC(:DATA), :HISTORICO, :ESPECIE, :DOCUMENTO, 'R', SUM(W.VALOR_LIQUIDO)\n"
                      "  FROM work_recebimento W"),
                  {{QStringLiteral("MOVIMENTO"), chave},
                   {QStringLiteral("CONTA"), m.contaCorrente},
                   {QStringLiteral("DATA"), data(m.data)},
                   {QStringLiteral("HISTORICO"), m.historico},
                   {QStringLiteral("ESPECIE"), m.especie},
                   {QStringLiteral("DOCUMENTO"), m.documento}});
        // Has to come before the receipts are inserted, because they copy both the movement key
        // and the date from the work rows. Dates typed per title are replaced by the movement's
        // date.
        c.execute(QStringLiteral("UPDATE work_recebimento\n"
                                 "SET work_recebimento.sequencial_movimento_bancario = :movimento, \n"
                                 "    work_recebimento.data = :data"),
                  {{QStringLiteral("movimento"), chave}, {QStringLiteral("data"), data(m.data)}});
        // The receipts count in the title's received amount (TIPO R, VALOR the gross amount).
        c.execute(QStringLiteral(
            "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO(ID_RECEBIMENTO_TITULO, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER,\n"
            "  CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2,\n"
            "  DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, TIPO, VALOR, DATA_RECEBIMENTO)\n"
            "SELECT KAVRA_FIN.SQ_RECEBIMENTO_TITULO.NEXTVAL, W.SEQUENCIAL_MOVIMENTO_BANCARIO, W.SEQUENCIAL_TITULO_RECEBER,\n"
            "  W.CONTA_ACRESCIMO1, W.CODIGO_TIPO_BAIXA, NVL(W.VALOR_BRUTO, 0), NVL(W.VALOR_LIQUIDO, 0), NVL(W.ACRESCIMO1, 0),\n"
            "  NVL(W.ACRESCIMO2, 0), NVL(W.DESCONTO1, 0), NVL(W.DESCONTO2, 0), W.DATA, W.CONTA_ACRESCIMO2, W.CONTA_DESCONTO1,\n"
            "  W.CONTA_DESCONTO2, 'R', NVL(W.VALOR_BRUTO, 0), W.DATA\n"
            "  FROM work_recebimento W"));
        // Runs last, once the receipts it adds up are stored.
        atualizaSituacao(kTitulosDoTrabalho, {});
    });
    return chave;
}

// Removes one receipt and recomputes its title, which reopens if the remaining settlement rows no
// longer cover it.
void CancelaRecebimentoFatura(double recebimentoFatura, bool devolucao) {
    emTransacao(
        [recebimentoFatura] {
            // Read before the delete, since the receipt row is the only link from this key to its
            // title.
            const QVariant titulo = conexao().scalar(
                QStringLiteral("select sequencial_titulo_receber from kavra_fin.recebimento_fatura\n"
                               " where sequencial_recebimento_fatura = :sequencial_recebimento_fatura"),
                {{QStringLiteral("sequencial_recebimento_fatura"), recebimentoFatura}});
            conexao().execute(QStringLiteral("delete from kavra_fin.recebimento_fatura\n"
                                             " where sequencial_recebimento_fatura = :sequencial_recebimento_fatura"),
                              {{QStringLiteral("sequencial_recebimento_fatura"), recebimentoFatura}});
            // A null title means there was no such receipt, so the delete removed nothing and
            // there is no state to refresh.
            if (!titulo.isNull()) atualizaSituacao(kCondicaoTitulo, {{QStringLiteral("TITULO"), titulo}});
        },
        devolucao);
}

// Undoes a whole bank settlement: its receipts, the movement itself and the state of the titles it
// had received. To take out just one title, use RetiraTituloDoMovimento.
void CancelaMovimento(double movimento, bool devolucao) {
    emTransacao(
        [movimento] {
            const kavra::db::Params p{{QStringLiteral("sequencial_movimento_bancario"), movimento}};
            // The titles are read before their receipts go, to reopen them after.
            LimpaClausulaIn(2);
            // A title listed twice does no harm, as the list is only read through IN.
            conexao().execute(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO)\n"
                                             "SELECT 2, SEQUENCIAL_TITULO_RECEBER FROM kavra_fin.recebimento_titulo\n"
                                             " where sequencial_movimento_bancario = :sequencial_movimento_bancario"),
                              p);
            // The receipts refer to the movement, so they are deleted before it.
            conexao().execute(QStringLiteral("delete from kavra_fin.recebimento_titulo\n"
                                             " where sequencial_movimento_bancario = :sequencial_movimento_bancario"),
                              p);
            conexao().execute(QStringLiteral("delete from kavra_fin.movimento_bancario\n"
                                             " where sequencial_movimento_bancario = :sequencial_movimento_bancario"),
                              p);
            // Works from the saved list, so the list may be cleared only afterwards.
            atualizaSituacao(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 2)"), {});
            LimpaClausulaIn(2);
        },
        devolucao);
}

// Takes one title out of a bank movement and keeps the movement's value equal to the net sum of
// what is left. Removing a receipt of 52.30 from a movement of 152.30 leaves 100.00; removing the
// last receipt deletes the movement.
void RetiraTituloDoMovimento(double movimento, double titulo, bool devolucao) {
    emTransacao(
        [movimento, titulo] {
            Connection &c = conexao();
            const kavra::db::Params p{{QStringLiteral("movimento_bancario"), movimento}, {QStringLiteral("titulo"), titulo}};
            c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.RECEBIMENTO_TITULO RT\n"
                                     "WHERE RT.SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario\n"
                                     "AND RT.SEQUENCIAL_TITULO_RECEBER = :titulo"),
                      p);
            atualizaSituacao(kCondicaoTitulo, {{QStringLiteral("TITULO"), titulo}});
            // Counted after the delete, so the title just removed is no longer included.
            auto soma = c.query(QStringLiteral("SELECT COUNT(*) CONTADOR,\n"
                                               "SUM(VALOR_LIQUIDO) VALOR\n"
                                               "FROM KAVRA_FIN.RECEBIMENTO_TITULO\n"
                                               "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario"),
                                {{QStringLiteral("movimento_bancario"), movimento}});
            // The result of next() can be ignored: an aggregate without GROUP BY returns exactly
            // one row, even when no receipt is left.
            soma.next();
            // The count decides, not the sum, because receipts that are left may well add up to 0.
            // Without any receipts SUM would be null, so the movement is removed instead of
            // updated.
            if (soma.toDouble(0) <= 0)
                c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.MOVIMENTO_BANCARIO\n"
                                         "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario"),
                          {{QStringLiteral("movimento_bancario"), movimento}});
            else
                c.execute(QStringLiteral("UPDATE KAVRA_FIN.MOVIMENTO_BANCARIO\n"
                                         "SET VALOR=:valor\n"
                                         "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario"),
                          {{QStringLiteral("valor"), soma.toDouble(1)}, {QStringLiteral("movimento_bancario"), movimento}});
        },
        devolucao);
}

// Replaces the titles in the work table with the destination titles, which must already be stored,
// and returns the conversion's key. The checks run before the transaction opens, so a refusal
// writes nothing.
double GravaConversao(const QList<double> &destinos, bool devolucao) {
    Connection &c = conexao();
    // The joined titles supply the client for the conversion's header. MIN reduces date and client
    // to one value, which suits work rows that share a single client.
    auto origem = c.query(QStringLiteral("SELECT COUNT(*), NVL(SUM(W.VALOR_BRUTO), 0), MIN(W.DATA), MIN(T.CODIGO_CLIENTE)\n"
                                         "  FROM work_recebimento W, KAVRA_FIN.TITULO_RECEBER T\n"
                                         " WHERE T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER"));
    origem.next();
    const double linhas = origem.toDouble(0), bruto = origem.toDouble(1);
    const QVariant data = origem.value(2), cliente = origem.value(3);
    // Refuses only when both sides are empty. With just one side empty, the comparison of totals
    // below decides.
    if (destinos.isEmpty() && linhas == 0) {
        dialogs().message(kavra::ui::MessageKind::Error, QStringLiteral("Dados inválidos ! Processo Cancelado."), {}, int(kavra::ui::Button::Ok));
        throw kavra::Abort();
    }
    double novos = 0;
    for (double d : destinos)
        novos += c.scalar(QStringLiteral("SELECT NVL(VALOR, 0) FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                          {{QStringLiteral("T"), d}})
                     .toDouble();
    // Gross values, compared as the user reads them: to the cent.
    const QString mascara = QStringLiteral(",##0.00");
    // Sums of doubles can differ in their last bits: 0.1 + 0.2 is not exactly 0.3, yet both format
    // as the same two-decimal text. Comparing the texts avoids refusing such pairs, while a
    // difference that shows in the cents still stops the conversion.
    if (kavra::ptbr::formatFloat(mascara, novos) != kavra::ptbr::formatFloat(mascara, bruto)) {
        dialogs().message(kavra::ui::MessageKind::Warning,
                          QStringLiteral("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\rProcessamento Cancelado."),
                          {}, int(kavra::ui::Button::Ok));
        // The user has already seen the reason, so the exception only has to stop the caller.
        throw kavra::Abort();
    }
    double chave = 0;
    emTransacao(
        [&] {
            travaTitulosAbertos(kTitulosDoTrabalho, {});
            chave = ProximoSequencial(QStringLiteral("kavra_fin.sq_conversao_titulo_receber"));
            c.execute(QStringLiteral("INSERT INTO /*PRG# 8003*/ kavra_fin.conversao_titulo_receber(sequencial_conversao, data, codigo_cliente) \n"
                                     "     VALUES(:sequencial_conversao, :data, :codigo_cliente) "),
                      {{QStringLiteral("sequencial_conversao"), chave}, {QStringLiteral("data"), data}, {QStringLiteral("codigo_cliente"), cliente}});
            // An item row names either an origin or a destination title, never both. The origins
            // come from the work rows, and the destinations are added one by one below.
            // CancelaConversao relies on this to tell the titles to reopen from those to delete.
            c.execute(QStringLiteral("INSERT INTO kavra_fin.item_conversao_receber(sequencial_item_conversao, sequencial_conversao, sequencial_titulo_origem)\n"
                                     "SELECT kavra_fin.sq_item_conversao_receber.nextval, :sequencial_conversao, W.SEQUENCIAL_TITULO_RECEBER\n"
                                     "  FROM work_recebimento W"),
                      {{QStringLiteral("sequencial_conversao"), chave}});
            for (double d : destinos)
                c.execute(QStringLiteral("INSERT INTO /*PRG# 8003*/ kavra_fin.item_conversao_receber(sequencial_item_conversao, sequencial_conversao, sequencial_titulo_destino) \n"
                                         "     VALUES(kavra_fin.sq_item_conversao_receber.nextval, :sequencial_conversao, :sequencial_titulo_destino) "),
                          {{QStringLiteral("sequencial_conversao"), chave}, {QStringLiteral("sequencial_titulo_destino"), d}});
            // What the server does with the origin items: each origin title is
            // received by the conversion type for its work row's amounts.
            insereRecebimentoFatura(QStringLiteral("1 = 1"), {});
            // Refreshes only the origin titles, which now have their receipts. The destination
            // titles are not in the work table and stay open for a later settlement.
            atualizaSituacao(kTitulosDoTrabalho, {});
        },
        devolucao);
    return chave;
}

// Undoes a conversion: the origin titles lose the receipts it gave them and are recomputed, and
// the destination titles are deleted together with the conversion's own rows.
void CancelaConversao(double conversao, bool devolucao) {
    const kavra::db::Params p{{QStringLiteral("sequencial_conversao"), conversao}};
    // A destination title settled since would lose its settlement: refuse.
    auto usado = conexao().query(QStringLiteral("SELECT T.NUMERO_TITULO FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER I, KAVRA_FIN.TITULO_RECEBER T\n"
                                                " WHERE I.SEQUENCIAL_CONVERSAO = :sequencial_conversao\n"
                                                "   AND T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO\n"
                                                "   AND (T.DATA_BAIXA IS NOT NULL OR EXISTS (SELECT 1 FROM KAVRA_FIN.V_BAIXA_TITULO_RECEBER B\n"
                                                "        WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER))"),
                                 p);
    // Any settlement row is enough to refuse, so a destination title that is only partly received
    // blocks the cancellation too. The message names the first such title found.
    if (usado.next()) {
        dialogs().message(kavra::ui::MessageKind::Error,
                          QStringLiteral("A conversão não pode ser cancelada: o título %1 gerado por ela já tem baixa.").arg(usado.toString(0)),
                          {}, int(kavra::ui::Button::Ok));
        throw kavra::Abort();
    }
    emTransacao(
        [&] {
            Connection &c = conexao();
            LimpaClausulaIn(2);
            // The origins are saved first because the item rows that name them are deleted further
            // down. Destination items have a null origin and are left out.
            c.execute(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, SEQUENCIAL_TITULO_ORIGEM\n"
                                     "  FROM kavra_fin.item_conversao_receber WHERE sequencial_conversao = :sequencial_conversao\n"
                                     "   AND SEQUENCIAL_TITULO_ORIGEM IS NOT NULL"),
                      p);
            // These receipts carry no conversion key, so they are recognised by title and by a
            // settlement type of kind 'V'. Receipts of other kinds on the same titles stay.
            c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.RECEBIMENTO_FATURA F\n"
                                     " WHERE F.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 2)\n"
                                     "   AND F.CODIGO_TIPO_BAIXA IN (SELECT CODIGO_TIPO_BAIXA FROM KAVRA_FIN.TIPO_BAIXA WHERE TIPO = 'V')"));
            // The destination titles are found through the item rows, so this must run before the
            // block that deletes those items.
            c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEBER\n"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT SEQUENCIAL_TITULO_DESTINO FROM kavra_fin.item_conversao_receber\n"
                                     "                                      WHERE sequencial_conversao = :sequencial_conversao)"),
                      p);
            // Both deletes go to the server as one block, items before the conversion they belong
            // to.
            c.execute(QStringLiteral("BEGIN\n"
                                     " delete from kavra_fin.item_conversao_receber i \n"
                                     "  where i.sequencial_conversao = :sequencial_conversao; \n"
                                     " delete from kavra_fin.conversao_titulo_receber c \n"
                                     "  where c.sequencial_conversao = :sequencial_conversao; \n"
                                     "END;"),
                      p);
            // Comes after the receipts are gone, so the origin titles are judged on the
            // settlements that remain.
            atualizaSituacao(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 2)"), {});
            LimpaClausulaIn(2);
        },
        devolucao);
}

// Refuses a cheque by telling the user and raising kavra::Abort; returning normally means it was
// accepted. GravaCheque calls this before writing anything.
void ValidaCheque(const Cheque &cheque) {
    // Whole days are compared, so a cheque due today is accepted whatever the hour.
    if (std::floor(cheque.vencimento.days()) < std::floor(DateTime::today().days())) {
        dialogs().message(kavra::ui::MessageKind::Error, QStringLiteral("Data de vencimento não pode ser menor que a data atual!"), {},
                          int(kavra::ui::Button::Ok));
        throw kavra::Abort();
    }
    // An empty bar code is allowed, for a cheque entered without reading its line. One that is
    // present must have exactly 30 characters, and this is tested before CMC7Confere looks at the
    // content.
    if (!cheque.codigoBarra.isEmpty() && cheque.codigoBarra.size() != 30) {
        dialogs().message(kavra::ui::MessageKind::Error, QStringLiteral("Quantidade de caracteres inválida para o código de barras !"), {},
                          int(kavra::ui::Button::Ok));
        throw kavra::Abort();
    }
    // A misread line would post another bank's, agency's or account's cheque.
    if (!cheque.codigoBarra.isEmpty() && !LeitorCheque::CMC7Confere(cheque.codigoBarra)) {
        dialogs().message(kavra::ui::MessageKind::Error, QString::fromUtf16(LeitorCheque::kCMC7Invalido), {}, int(kavra::ui::Button::Ok));
        throw kavra::Abort();
    }
}

// One title may be paid with several cheques, and one cheque may pay several titles, but not
// several of both. With 1 title and 3 cheques entered another is allowed; with 2 titles the first
// is allowed (2, 0) and a second is refused (2, 1).
bool PermiteOutroCheque(int titulos, int chequesLancados) { return titulos < 2 || chequesLancados < 1; }

// Stores one cheque and returns its key. No title is settled yet: BaixaPorCheques does that later
// with the collected keys, so a cheque entered in a dialog that is then cancelled has to be
// removed separately.
double GravaCheque(const Cheque &cheque, double contaCorrente, double empresaLocal, int tipoBaixa) {
    ValidaCheque(cheque);
    double chave = 0;
    emTransacao([&] {
        chave = ProximoSequencial(QStringLiteral("kavra_fin.sq_cheque_pre"));
        // The work rows must already be there, since the client and representative come from their
        // titles, reduced by MIN to one value each. The agency key is looked up from bank and
        // agency codes and stays null when there is no match. The entry date is the database
        // server's, and without an original due date the due date serves for both.
        conexao().execute(
            QStringLiteral("INSERT INTO KAVRA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, CODIGO_TIPO_BAIXA,\n"
                           "  CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, TIPO_PESSOA, VALOR, DATA, VENCIMENTO_ORIGINAL, VENCIMENTO,\n"
                           "  NUMERO_COBRANCA, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, SEQUENCIAL_CONTA_CORRENTE, PORTADOR, CODIGO_BARRA,\n"
                           "  SEQUENCIAL_AGENCIA, SEQUENCIAL_ESPECIE_TITULO)\n"
                           "SELECT :CHEQUE, MIN(T.CODIGO_CLIENTE), MIN(T.CODIGO_REPRESENTANTE), :TIPO, :BANCO, :AGENCIA, :CONTA, :NUMERO, 'F',\n"
                           "  :VALOR, TRUNC(SYSDATE), TRUNC(:ORIGINAL), TRUNC(:VENCIMENTO), 0, :EMPRESA, :EMPRESA, :CONTA_CORRENTE, :PORTADOR,\n"
                           "  :CODIGO_BARRA,\n"
                           "  (SELECT A.SEQUENCIAL_AGENCIA FROM KAVRA_FIN.AGENCIA A WHERE A.CODIGO_BANCO = :BANCO AND A.CODIGO_AGENCIA = :AGENCIA),\n"
                           "  (SELECT P.SEQUENCIAL_ESPECIE_CHEQUE FROM KAVRA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA)\n"
                           "  FROM work_recebimento W, KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER"),
            {{QStringLiteral("CHEQUE"), chave}, {QStringLiteral("TIPO"), tipoBaixa}, {QStringLiteral("BANCO"), cheque.banco},
             {QStringLiteral("AGENCIA"), cheque.agencia}, {QStringLiteral("CONTA"), cheque.conta}, {QStringLiteral("NUMERO"), cheque.numero},
             {QStringLiteral("VALOR"), cheque.valor}, {QStringLiteral("VENCIMENTO"), data(cheque.vencimento)},
             {QStringLiteral("ORIGINAL"), data(cheque.vencimentoOriginal.value_or(cheque.vencimento))},
             {QStringLiteral("EMPRESA"), empresaLocal}, {QStringLiteral("CONTA_CORRENTE"), contaCorrente},
             {QStringLiteral("PORTADOR"), cheque.portador}, {QStringLiteral("CODIGO_BARRA"), cheque.codigoBarra}});
    });
    return chave;
}

// Settles the titles in the work table with cheques already stored by GravaCheque. The work rows
// supply the amounts, and the cheques are only linked to the resulting receipts.
void BaixaPorCheques(const QList<double> &cheques, bool devolucao) {
    Connection &c = conexao();
    double valorCheques = 0;
    for (double ch : cheques)
        valorCheques += c.scalar(QStringLiteral("SELECT NVL(VALOR, 0) FROM KAVRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                                 {{QStringLiteral("C"), ch}})
                            .toDouble();
    const QString mascara = QStringLiteral(",##0.00");
    // Cheques are compared with the net total, where GravaConversao compares gross values: a
    // cheque pays what is received after additions and deductions. As there, the formatted texts
    // are compared so that floating point noise cannot cause a refusal.
    if (kavra::ptbr::formatFloat(mascara, valorCheques) != kavra::ptbr::formatFloat(mascara, TotalLiquidoTrabalho())) {
        dialogs().message(kavra::ui::MessageKind::Warning,
                          QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\rProcessamento Cancelado."),
                          {}, int(kavra::ui::Button::Ok));
        throw kavra::Abort();
    }
    emTransacao(
        [&] {
            travaTitulosAbertos(kTitulosDoTrabalho, {});
            // The keys are collected first, so the query has been read to its end before the loop
            // runs its inserts.
            auto linhas = c.query(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM work_recebimento"));
            QList<double> titulos;
            while (linhas.next()) titulos << linhas.toDouble(0);
            for (double titulo : std::as_const(titulos)) {
                // The key is drawn beforehand, not with NEXTVAL inside the insert, because the
                // link rows below need it too.
                const double id = ProximoSequencial(QStringLiteral("kavra_fin.sq_recebimento_titulo_cheque"));
                c.execute(QStringLiteral(
                              "INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER,\n"
                              "  CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,\n"
                              "  CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)\n"
                              "SELECT :ID, W.SEQUENCIAL_TITULO_RECEBER, W.CODIGO_TIPO_BAIXA, NVL(W.VALOR_BRUTO, 0), NVL(W.VALOR_LIQUIDO, 0),\n"
                              "  NVL(W.ACRESCIMO1, 0), NVL(W.ACRESCIMO2, 0), NVL(W.DESCONTO1, 0), NVL(W.DESCONTO2, 0), W.DATA,\n"
                              "  W.CONTA_ACRESCIMO1, W.CONTA_ACRESCIMO2, W.CONTA_DESCONTO1, W.CONTA_DESCONTO2\n"
                              "  FROM work_recebimento W WHERE W.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                          {{QStringLiteral("ID"), id}, {QStringLiteral("TITULO"), titulo}});
                // Links every cheque to every title: one title with three cheques gives one
                // receipt and three links, and two titles with one cheque give two receipts with
                // one link each. PermiteOutroCheque expresses the limit that keeps one of the two
                // sides single.
                for (double ch : cheques)
                    c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE(ID_LINK_RECEBIMENTO_CHEQUE, ID_RECEBIMENTO_TITULO_CHEQUE,\n"
                                             "SEQUENCIAL_CHEQUE_PRE)\n"
                                             "SELECT KAVRA_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :ID_RECEBIMENTO_TITULO_CHEQUE, :SEQUENCIAL_CHEQUE_PRE\n"
                                             "FROM DUAL"),
                              {{QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), id}, {QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), ch}});
            }
            atualizaSituacao(kTitulosDoTrabalho, {});
        },
        devolucao);
}

// Cancels a cheque and reopens the titles it had paid, which may be several.
void CancelaCheque(double cheque, bool devolucao) {
    emTransacao(
        [cheque] {
            Connection &c = conexao();
            const kavra::db::Params p{{QStringLiteral("cheque"), cheque}};
            LimpaClausulaIn(2);
            // The titles are reached through the link rows, so they must be saved before the
            // server procedure deletes the settlement.
            c.execute(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, R.SEQUENCIAL_TITULO_RECEBER\n"
                                     "  FROM KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE R, KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE L\n"
                                     " WHERE L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE AND L.SEQUENCIAL_CHEQUE_PRE = :cheque"),
                      p);
            // The server deletes the cheque settlement; the titles it settled are reopened here.
            c.execute(QStringLiteral("BEGIN\nkavra_fin.pkg_cheque_pre.excluir(:sequencial_cheque_pre);\nEND;"),
                      {{QStringLiteral("sequencial_cheque_pre"), cheque}});
            // Recomputes the saved titles after the deletion; a title still covered by other
            // settlement rows stays settled.
            atualizaSituacao(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 2)"), {});
            LimpaClausulaIn(2);
        },
        devolucao);
}

// Recomputes one title after its settlement rows were changed elsewhere. It opens no unit of work,
// so a caller that wants its statements to succeed or fail together must provide the transaction.
void AtualizaSituacaoTitulo(double titulo) { atualizaSituacao(kCondicaoTitulo, {{QStringLiteral("TITULO"), titulo}}); }

} // namespace RecebimentoTitulo
