/*
 * Loads and stores the rows used in settling receivable titles: the entries of work_recebimento,
 * settlements already stored, cheques, and the destination titles whose values are set against the
 * work total. Amounts travel in Valores with their accounts as account numbers; reading joins the
 * stored keys to those numbers, and writing turns them back into keys with ChaveConta. Changes to
 * stored tables are wrapped in runAsUnit, while the plain delete of a work row leaves that to its
 * caller. Readers answer a missing row with nullopt or with a default record, so the caller has to
 * tell the two cases apart by the return type.
 */
#include "receivables/RecebimentoDialogos.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/Application.h"

#include <cmath>

using kavra::DateTime;
using kavra::db::Connection;
using kavra::db::Database;

namespace RecebimentoTitulo {
namespace {

// Asked for on every use, so nothing here holds on to a connection between calls.
Connection &conexao() { return BaseDados().connection(); }

QVariant data(const DateTime &d) { return QVariant::fromValue(d); }
// An absent date becomes an empty QVariant, the same form GravaTituloDestino uses for a missing
// representative or index.
QVariant dataOpcional(const std::optional<DateTime> &d) { return d ? data(*d) : QVariant(); }
// Accepts a value that already holds a DateTime or one that holds a number. An empty value
// converts to 0 and gives DateTime(0), not an absent date, which is why LeTituloDestino tests the
// discount date for null first.
DateTime dataDe(const QVariant &v) { return v.userType() == qMetaTypeId<DateTime>() ? v.value<DateTime>() : DateTime(v.toDouble()); }

// The company and its branches, for a statement's :EMPRESA.
const QString kEscopoEmpresa = QStringLiteral(
    "(codigo_empresa = :EMPRESA OR codigo_empresa IN (SELECT f.codigo_empresa FROM kavra_fis.filial f\n"
    "                                                  WHERE f.codigo_empresa_filial = :EMPRESA))");

} // namespace

// Keeps net = gross + additions - discounts by recomputing the side that was not given. A gross of
// 100 with an addition of 5 and a discount of 10 gives a net of 95, and from a net of 95 the other
// branch returns to 100. It works on a copy, so the caller must take the result.
Valores AtualizaValor(Valores v, bool porBruto) {
    if (porBruto) v.liquido = v.bruto + v.acrescimo1 + v.acrescimo2 - v.desconto1 - v.desconto2;
    else v.bruto = v.liquido - v.acrescimo1 - v.acrescimo2 + v.desconto1 + v.desconto2;
    return v;
}

QString FaltaConta(const Valores &v) {
    // Pairs each amount with its account and message. The order matters: when several accounts are
    // missing, only the first in this table is reported. Account 0 means none, an amount of zero
    // or less needs no account, and an empty result means that nothing is missing.
    const struct {
        double valor, conta;
        const char *texto;
    } partes[] = {{v.acrescimo1, v.contaCa1, "Falta Conta Acréscimo 1 !"},
                  {v.acrescimo2, v.contaCa2, "Falta Conta Acréscimo 2 !"},
                  {v.desconto1, v.contaCd1, "Falta Conta Desconto 1 !"},
                  {v.desconto2, v.contaCd2, "Falta Conta Desconto 2 !"}};
    for (const auto &p : partes)
        if (p.valor > 0 && p.conta == 0) return QString::fromUtf8(p.texto);
    return {};
}

PermissoesDetalhe LePermissoesDetalhe(double empresa) {
    auto c = conexao().query(QStringLiteral(
                                 "SELECT Rec_Acrescimo1_Permite_Conta, Rec_Acrescimo2_Permite_Conta, Rec_Desconto1_Permite_Conta,\n"
                                 "       Rec_Desconto2_Permite_Conta, Rec_Acrescimo1_Permite_Valor, Rec_Acrescimo2_Permite_Valor,\n"
                                 "       Rec_Desconto1_Permite_Valor, Rec_Desconto2_Permite_Valor\n"
                                 "  FROM Kavra_Fin.Parametros WHERE codigo_empresa = :empresa"),
                             {{QStringLiteral("empresa"), empresa}});
    PermissoesDetalhe p;
    // A company without a parameter row gets the permissions of a default PermissoesDetalhe.
    if (!c.next()) return p;
    // The query lists four account columns and then four value columns, both as addition 1,
    // addition 2, discount 1, discount 2. So i and 4 + i belong to the same part: i = 2 reads
    // columns 2 and 6, both for discount 1. Reordering the select list would mix up the
    // permissions.
    for (int i = 0; i < 4; ++i) {
        p.conta[i] = c.toDouble(i) == 1;
        p.valor[i] = c.toDouble(4 + i) == 1;
    }
    return p;
}

namespace {

// A settlement row of a table (the work table or a stored one) with its
// account numbers; `condicao` picks the row.
std::optional<LinhaTrabalho> leLinha(const QString &tabela, const QString &condicao, const kavra::db::Params &params) {
    // Table and condition are pasted into the statement, so they must be the fixed texts of this
    // code; values go through params. The outer joins turn the four account keys into account
    // numbers and keep the row when an account is absent. OBSERVACAO is selected for the work
    // table only, with NULL holding its place so that the later columns keep their positions. That
    // test compares the name exactly, lower case included.
    auto c = conexao().query(u"SELECT W.CODIGO_TIPO_BAIXA, W.VALOR_BRUTO, W.VALOR_LIQUIDO, W.ACRESCIMO1, W.ACRESCIMO2, W.DESCONTO1,\n"
                             "       W.DESCONTO2, W.DATA, "_qs
                                 + (tabela == u"work_recebimento" ? u"W.OBSERVACAO"_qs : u"NULL"_qs)
                                 + u", CA1.CONTA, CA2.CONTA, CD1.CONTA, CD2.CONTA, W.SEQUENCIAL_TITULO_RECEBER\n"
                                   "  FROM "_qs
                                 + tabela
                                 + u" W, KAVRA_FIS.CONTA_CONTABIL CA1, KAVRA_FIS.CONTA_CONTABIL CA2,\n"
                                   "       KAVRA_FIS.CONTA_CONTABIL CD1, KAVRA_FIS.CONTA_CONTABIL CD2\n"
                                   " WHERE "_qs
                                 + condicao
                                 + u"\n   AND W.CONTA_ACRESCIMO1 = CA1.CODIGO_CONTA_CONTABIL (+)\n"
                                   "   AND W.CONTA_ACRESCIMO2 = CA2.CODIGO_CONTA_CONTABIL (+)\n"
                                   "   AND W.CONTA_DESCONTO1 = CD1.CODIGO_CONTA_CONTABIL (+)\n"
                                   "   AND W.CONTA_DESCONTO2 = CD2.CODIGO_CONTA_CONTABIL (+)"_qs,
                             params);
    if (!c.next()) return std::nullopt;
    LinhaTrabalho l;
    // Columns are read by position: 0 is the type, 1 to 6 the amounts, 7 the date, 8 the
    // observation, 9 to 12 the accounts and 13 the title. A column added in the middle of the
    // select shifts everything after it.
    l.titulo = c.toDouble(13);
    l.tipoBaixa = int(c.toDouble(0));
    Valores &v = l.valores;
    v.bruto = c.toDouble(1);
    v.liquido = c.toDouble(2);
    v.acrescimo1 = c.toDouble(3);
    v.acrescimo2 = c.toDouble(4);
    v.desconto1 = c.toDouble(5);
    v.desconto2 = c.toDouble(6);
    l.data = dataDe(c.value(7));
    l.observacao = c.toString(8);
    v.contaCa1 = c.toDouble(9);
    v.contaCa2 = c.toDouble(10);
    v.contaCd1 = c.toDouble(11);
    v.contaCd2 = c.toDouble(12);
    return l;
}

// Where each kind of stored settlement lives and how its row is keyed.
struct TabelaBaixa {
    // Both point to string literals, so the struct can be copied and returned without any
    // ownership to care for. The conditions use the alias W, which each statement built from them
    // has to give to the table.
    const char *tabela, *condicao;
};
// The invoice case leaves the switch and uses the final return, so a value outside the three kinds
// would end up with the invoice table as well.
TabelaBaixa tabelaDe(BaixaGravada::Tipo tipo) {
    switch (tipo) {
    case BaixaGravada::Movimento:
        // The only kind keyed by two values, the bank movement and the title; the other two are
        // found by :CHAVE alone.
        return {"KAVRA_FIN.RECEBIMENTO_TITULO", "W.SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE AND W.SEQUENCIAL_TITULO_RECEBER = :TITULO"};
    case BaixaGravada::Cheque: return {"KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE", "W.ID_RECEBIMENTO_TITULO_CHEQUE = :CHAVE"};
    case BaixaGravada::Fatura: break;
    }
    return {"KAVRA_FIN.RECEBIMENTO_FATURA", "W.SEQUENCIAL_RECEBIMENTO_FATURA = :CHAVE"};
}

} // namespace

std::optional<LinhaTrabalho> LeLinhaTrabalho(double titulo) {
    // The name must stay in lower case here, since leLinha recognises the work table by it and
    // only then reads the observation. One row is taken; AtualizaLinhaTrabalho keeps a title from
    // having two by deleting before it writes.
    return leLinha(QStringLiteral("work_recebimento"), QStringLiteral("W.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                   {{QStringLiteral("TITULO"), titulo}});
}

std::optional<LinhaTrabalho> LeBaixaGravada(const BaixaGravada &b) {
    const TabelaBaixa t = tabelaDe(b.tipo);
    // The title is passed for every kind, although only the condition for bank movements names it.
    return leLinha(QString::fromLatin1(t.tabela), QString::fromLatin1(t.condicao),
                   {{QStringLiteral("CHAVE"), b.chave}, {QStringLiteral("TITULO"), b.titulo}});
}

// Changes the four account columns of a stored settlement and nothing else; its amounts and date
// stay as they are. The numbers in v pass through ChaveConta because the columns hold account
// keys, the reverse of the joins in leLinha. The alias W in the update is needed by the conditions
// of tabelaDe.
void AtualizaContasBaixa(const BaixaGravada &b, const Valores &v, double empresaLocal) {
    const TabelaBaixa t = tabelaDe(b.tipo);
    kavra::db::runAsUnit(BaseDados(), [&] {
        conexao().execute(u"UPDATE "_qs + QString::fromLatin1(t.tabela)
                              + u" W SET CONTA_ACRESCIMO1 = :CA1, CONTA_ACRESCIMO2 = :CA2, CONTA_DESCONTO1 = :CD1,\n"
                                "  CONTA_DESCONTO2 = :CD2 WHERE "_qs
                              + QString::fromLatin1(t.condicao),
                          {{QStringLiteral("CHAVE"), b.chave},
                           {QStringLiteral("TITULO"), b.titulo},
                           {QStringLiteral("CA1"), ChaveConta(v.contaCa1, empresaLocal)},
                           {QStringLiteral("CA2"), ChaveConta(v.contaCa2, empresaLocal)},
                           {QStringLiteral("CD1"), ChaveConta(v.contaCd1, empresaLocal)},
                           {QStringLiteral("CD2"), ChaveConta(v.contaCd2, empresaLocal)}});
    });
}

void AtualizaLinhaTrabalho(const LinhaTrabalho &linha, double empresaLocal) {
    // Replaces the row by deleting and writing it again. Both steps share one unit, because a
    // failure between them would otherwise leave the title without its work row. If the title had
    // no row yet, the delete finds nothing and the write still follows.
    kavra::db::runAsUnit(BaseDados(), [&] {
        ExcluiLinhaTrabalho(linha.titulo);
        GravaLinhaTrabalho(linha, empresaLocal);
    });
}

// Opens no unit of its own, so within AtualizaLinhaTrabalho it belongs to the unit opened there. A
// title without a work row is left at that: the delete matches nothing.
void ExcluiLinhaTrabalho(double titulo) {
    conexao().execute(QStringLiteral("DELETE FROM work_recebimento WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                      {{QStringLiteral("TITULO"), titulo}});
}

QString DescricaoConta(double numeroConta, double empresa) {
    // Zero stands for no account and is answered without a query.
    if (numeroConta == 0) return {};
    // The scope condition accepts accounts of the given company and of any company that lists it
    // as codigo_empresa_filial. An account number outside that scope gives empty text, just as an
    // unknown one does.
    return conexao()
        .scalar(u"SELECT Descricao FROM KAVRA_FIS.CONTA_CONTABIL WHERE Conta = :CONTA AND "_qs + kEscopoEmpresa,
                {{QStringLiteral("CONTA"), numeroConta}, {QStringLiteral("EMPRESA"), empresa}})
        .toString();
}

int QuantidadeTrabalho() { return conexao().scalar(QStringLiteral("SELECT COUNT(*) FROM work_recebimento")).toInt(); }

std::pair<double, QString> ClienteTrabalho() {
    // Reports the customer of the work row with the lowest title key; if the work table mixes
    // customers, the others are not noticed here. The outer join keeps the customer's code even
    // when its record is missing, and the name is then blank.
    auto c = conexao().query(QStringLiteral("SELECT T.CODIGO_CLIENTE, C.RAZAO_SOCIAL\n"
                                            "  FROM work_recebimento W, KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.CLIENTE C\n"
                                            " WHERE T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER\n"
                                            "   AND C.CODIGO_CLIENTE (+) = T.CODIGO_CLIENTE\n"
                                            " ORDER BY W.SEQUENCIAL_TITULO_RECEBER"));
    // An empty work table is answered with customer 0 and an empty name.
    if (!c.next()) return {0, {}};
    return {c.toDouble(0), c.toString(1)};
}

// Gives only the text of the listing; the caller runs it. NVL turns missing parts into 0 before
// they are added, because in Oracle a sum with a null is null and one empty addition would blank
// the whole total. Titles without a kind stay in the list through the outer join.
QString SqlTrabalho() {
    return QStringLiteral(
        "SELECT W.*, E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, T.CODIGO_EMPRESA,\n"
        "       T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_REPRESENTANTE,\n"
        "       KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
        "       NVL(W.ACRESCIMO1, 0) + NVL(W.ACRESCIMO2, 0) ACRESCIMOS, NVL(W.DESCONTO1, 0) + NVL(W.DESCONTO2, 0) DESCONTOS\n"
        "  FROM work_recebimento W, KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.ESPECIE_TITULO E\n"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER\n"
        "   AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO\n"
        " ORDER BY T.NUMERO_TITULO");
}

ContaDoTipo LeContaDoTipo(int tipoBaixa) {
    // The outer join is on the account, so a settlement type without one still returns its
    // permissions and its history code.
    auto c = conexao().query(QStringLiteral("select c.numero_conta, t.permite_alterar_conta, t.codigo_historico_bancario,\n"
                                            "       t.permite_alterar_historico\n"
                                            "  from kavra_fin.tipo_baixa t, kavra_fin.conta_corrente c\n"
                                            " where c.sequencial_conta_corrente (+) = t.sequencial_conta_corrente\n"
                                            "   and t.codigo_tipo_baixa = :tipo"),
                             {{QStringLiteral("tipo"), tipoBaixa}});
    ContaDoTipo t;
    // An unknown type comes back as a default ContaDoTipo, not as an error.
    if (!c.next()) return t;
    t.numeroConta = c.toString(0);
    t.alteraConta = c.toDouble(1) != 0;
    // Null is tested first so that a missing history stays empty text and does not turn into "0".
    // The 'f' format with no decimals writes the whole code; the default format would show 1234567
    // as "1.23457e+06".
    t.historico = c.isNull(2) ? QString() : QString::number(c.toDouble(2), 'f', 0);
    t.alteraHistorico = c.toDouble(3) != 0;
    return t;
}

std::optional<ContaCorrente> ContaCorrentePorChave(double chave) {
    // Bank and branch are outer joins, so an account lacking either is still returned, only with
    // those names blank. The branch is matched on bank and branch code together, since the
    // statement identifies it by the pair.
    auto c = conexao().query(QStringLiteral("select C.numero_conta, C.nome, B.codigo_banco, B.nome, A.codigo_agencia, A.nome\n"
                                            "  from kavra_fin.conta_corrente C, kavra_fin.agencia A, kavra_fin.banco B\n"
                                            " where C.sequencial_conta_corrente = :chave\n"
                                            "   and A.codigo_banco (+) = C.codigo_banco and A.codigo_agencia (+) = C.codigo_agencia\n"
                                            "   and B.codigo_banco (+) = C.codigo_banco"),
                             {{QStringLiteral("chave"), chave}});
    // Nullopt therefore means just one thing: the key does not exist.
    if (!c.next()) return std::nullopt;
    ContaCorrente conta;
    conta.chave = chave;
    conta.numero = c.toString(0);
    conta.nome = c.toString(1);
    conta.banco = c.isNull(2) ? QString() : QString::number(c.toDouble(2), 'f', 0);
    conta.nomeBanco = c.toString(3);
    conta.agencia = c.toString(4);
    conta.nomeAgencia = c.toString(5);
    return conta;
}

std::optional<ContaCorrente> LeContaCorrente(const QString &numeroConta, int tipoBaixa, double empresa) {
    // Which accounts a settlement type and company may use is settled by ContaCorrentePermitida.
    // Key 0 means that none was found, and the details are then not read.
    const double chave = ContaCorrentePermitida(numeroConta, tipoBaixa, empresa);
    if (chave == 0) return std::nullopt;
    return ContaCorrentePorChave(chave);
}

std::optional<Historico> LeHistorico(const QString &codigo) {
    bool numero = false;
    // " 12 " is read as code 12, while "12a" and empty text fail the conversion and are answered
    // like an unknown code, without a query.
    const int h = codigo.trimmed().toInt(&numero);
    if (!numero) return std::nullopt;
    auto c = conexao().query(QStringLiteral("select descricao, codigo_especie_movimento, permite_alterar_especie\n"
                                            "  from kavra_fin.historico_bancario where codigo_historico_bancario = :codigo"),
                             {{QStringLiteral("codigo"), h}});
    if (!c.next()) return std::nullopt;
    return Historico{c.toString(0), c.toString(1), c.toDouble(2) != 0};
}

// The key is not filled into the result, so the caller has to keep it for a later AtualizaCheque.
std::optional<Cheque> LeCheque(double chave) {
    auto c = conexao().query(QStringLiteral("SELECT CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, VENCIMENTO,\n"
                                            "       VENCIMENTO_ORIGINAL, CODIGO_BARRA, PORTADOR\n"
                                            "  FROM KAVRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                             {{QStringLiteral("C"), chave}});
    if (!c.next()) return std::nullopt;
    Cheque ch;
    ch.banco = int(c.toDouble(0));
    ch.agencia = c.toString(1);
    ch.conta = c.toString(2);
    ch.numero = int(c.toDouble(3));
    ch.valor = c.toDouble(4);
    ch.vencimento = dataDe(c.value(5));
    ch.vencimentoOriginal = dataDe(c.value(6));
    ch.codigoBarra = c.toString(7);
    ch.portador = c.toString(8);
    return ch;
}

void AtualizaCheque(double chave, const Cheque &cheque) {
    // Only this copy loses its code for the check; the update below still writes the caller's
    // cheque with the code it came with.
    Cheque semCodigo = cheque;
    semCodigo.codigoBarra.clear();   // the code's length is checked on new cheques only
    // Runs before the unit is opened, so no row is touched until the check has returned.
    ValidaCheque(semCodigo);
    kavra::db::runAsUnit(BaseDados(), [&] {
        // The branch key is looked up again from the new bank and branch code within the same
        // statement, so it follows them; if there is no such branch it becomes null. TRUNC drops
        // the time of day from both dates, and a cheque without an original due date gets the
        // current one.
        conexao().execute(
            QStringLiteral("UPDATE KAVRA_FIN.CHEQUE_PRE SET CODIGO_BANCO = :BANCO, CODIGO_AGENCIA = :AGENCIA, NUMERO_CONTA = :CONTA,\n"
                           "  NUMERO_CHEQUE = :NUMERO, VALOR = :VALOR, VENCIMENTO = TRUNC(:VENCIMENTO), VENCIMENTO_ORIGINAL = TRUNC(:ORIGINAL),\n"
                           "  CODIGO_BARRA = :CODIGO_BARRA, PORTADOR = :PORTADOR,\n"
                           "  SEQUENCIAL_AGENCIA = (SELECT A.SEQUENCIAL_AGENCIA FROM KAVRA_FIN.AGENCIA A\n"
                           "                         WHERE A.CODIGO_BANCO = :BANCO AND A.CODIGO_AGENCIA = :AGENCIA)\n"
                           " WHERE SEQUENCIAL_CHEQUE_PRE = :CHEQUE"),
            {{QStringLiteral("CHEQUE"), chave}, {QStringLiteral("BANCO"), cheque.banco}, {QStringLiteral("AGENCIA"), cheque.agencia},
             {QStringLiteral("CONTA"), cheque.conta}, {QStringLiteral("NUMERO"), cheque.numero}, {QStringLiteral("VALOR"), cheque.valor},
             {QStringLiteral("VENCIMENTO"), data(cheque.vencimento)},
             {QStringLiteral("ORIGINAL"), data(cheque.vencimentoOriginal.value_or(cheque.vencimento))},
             {QStringLiteral("CODIGO_BARRA"), cheque.codigoBarra}, {QStringLiteral("PORTADOR"), cheque.portador}});
    });
}

void ExcluiCheques(const QList<double> &cheques) {
    // One unit spans the whole list, not one per cheque. An empty list deletes nothing.
    kavra::db::runAsUnit(BaseDados(), [&] {
        for (double ch : cheques)
            conexao().execute(QStringLiteral("DELETE FROM KAVRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                              {{QStringLiteral("C"), ch}});
    });
}

double TotalCheques(const QList<double> &cheques) {
    double total = 0;
    // Each key is read on its own: a key listed twice counts twice, and one without a cheque adds
    // 0.
    for (double ch : cheques)
        total += conexao()
                     .scalar(QStringLiteral("SELECT NVL(VALOR, 0) FROM KAVRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :C"),
                             {{QStringLiteral("C"), ch}})
                     .toDouble();
    return total;
}

// Takes the current value of each destination title from the gross total of the work table: 1000
// in work with titles of 300 and 450 leaves 250. The result is negative when the titles exceed the
// total, and a destination that no longer exists takes nothing off.
double ValorRestante(const QList<double> &destinos) {
    double restante = conexao().scalar(QStringLiteral("SELECT NVL(SUM(VALOR_BRUTO), 0) FROM work_recebimento")).toDouble();
    for (double d : destinos)
        restante -= conexao()
                        .scalar(QStringLiteral("SELECT NVL(VALOR, 0) FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                {{QStringLiteral("T"), d}})
                        .toDouble();
    return restante;
}

// Proposes a destination title from the work row with the lowest title key; differing companies or
// customers in the other rows have no influence. Nothing is stored until GravaTituloDestino is
// called.
TituloDestino NovoTituloDestino(const QList<double> &destinos) {
    TituloDestino t;
    auto c = conexao().query(QStringLiteral(
        "SELECT T.CODIGO_EMPRESA, T.CODIGO_INDICE, W.DATA, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_REPRESENTANTE,\n"
        "       T.ID_ESPECIE_COBRANCA\n"
        "  FROM work_recebimento W, KAVRA_FIN.TITULO_RECEBER T\n"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER ORDER BY W.SEQUENCIAL_TITULO_RECEBER"));
    if (c.next()) {
        // The owning and the local company start out equal, both taken from the title being
        // settled.
        t.empresa = t.empresaLocal = c.toDouble(0);
        t.indice = c.toDouble(1);
        t.emissao = dataDe(c.value(2));
        t.cliente = c.toDouble(3);
        t.empenho = c.toString(4);
        t.representante = c.toDouble(5);
        t.especieCobranca = c.value(6);
    }
    // Must follow the block above, where the issue date takes the settlement date of the work row;
    // both due dates start on that same day.
    t.vencimentoOriginal = t.vencimento = t.emissao;
    // The kind is proposed only if it is registered, since saving looks the code up in
    // ESPECIE_TITULO and would find nothing otherwise.
    if (!conexao().scalar(QStringLiteral("SELECT 1 FROM KAVRA_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'NPR'")).isNull())
        t.especie = QStringLiteral("NPR");
    // Proposes the part not yet covered. With 1000 in work and 1200 already distributed the rest
    // is -200, and the proposal becomes 0.
    t.valor = std::max(0.0, ValorRestante(destinos));
    return t;
}

// Checks the empenho first and writes afterwards. `t` is also an output: a new title receives its
// key in it and, if it had no number, its number too.
void GravaTituloDestino(TituloDestino &t, bool novo) {
    const bool unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() != 0;
    // An empty code is looked up as "0", so it passes only if empenho 0 exists in a group of type
    // R or I. The substitute serves this check alone; the title is stored with the code as given.
    const QString empenho = t.empenho.isEmpty() ? QStringLiteral("0") : t.empenho;
    const bool grupoValido = !conexao()
                                  .scalar(QStringLiteral("SELECT 1 FROM KAVRA_GER.EMPENHO E, KAVRA_GER.GRUPO_EMPENHO G\n"
                                                         " WHERE E.CODIGO_EMPENHO = :EMPENHO AND G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                                                         "   AND G.TIPO IN ('R', 'I')"),
                                          {{QStringLiteral("EMPENHO"), empenho}})
                                  .isNull();
    // The same rule applies with either kind of chart of accounts; only the wording differs,
    // naming the account or the empenho.
    if (!grupoValido)
        Recusa(kavra::ui::MessageKind::Error, unificado ? QStringLiteral("A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")
                         : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"));
    // With the unified chart the empenho code is also an account number, hence the comparison of
    // CONTA as text. The empenho must be active and of financial type 1, and the account must lie
    // within the company scope also used by DescricaoConta. An empty code skips this test, having
    // passed the one above.
    if (unificado && !t.empenho.isEmpty()) {
        const bool contaValida =
            !conexao()
                 .scalar(QStringLiteral(
                             "SELECT 1 FROM KAVRA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1\n"
                             "   AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                             "   AND EXISTS (SELECT 1 FROM KAVRA_FIS.CONTA_CONTABIL C WHERE TO_CHAR(C.CONTA) = E.CODIGO_EMPENHO\n"
                             "                  AND (C.codigo_empresa = :EMPRESA OR C.codigo_empresa IN\n"
                             "                       (SELECT f.codigo_empresa FROM kavra_fis.filial f WHERE f.codigo_empresa_filial = :EMPRESA)))"),
                         {{QStringLiteral("EMPENHO"), t.empenho}, {QStringLiteral("EMPRESA"), t.empresa}})
                 .isNull();
        if (!contaValida)
            Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                                  "É necessário configurá-la no cadastro de Plano de Contas! "));
    }
    kavra::db::runAsUnit(
        BaseDados(),
        [&] {
            if (novo) {
                // Drawn before the insert because both the row and a missing number depend on it:
                // key 1234567 gives the number "1234567", without decimals or exponent.
                t.chave = ProximoSequencial(QStringLiteral("kavra_fin.sq_titulo_receber"));
                if (t.numero.isEmpty()) t.numero = QString::number(t.chave, 'f', 0);
                // Creates the row with only its key and origin, so that the update below can fill
                // new and existing titles through a single column list.
                conexao().execute(QStringLiteral(
                                      "INSERT INTO /*PRG# 8003*/ KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ORIGEM)\n"
                                      "VALUES (:CHAVE, 'D')"),
                                  {{QStringLiteral("CHAVE"), t.chave}});
            }
            // Serves new and existing titles alike. Representative and index 0 mean none and are
            // sent empty, and the discount date is dropped when the discount is 0, even if `t`
            // still holds one. ABATIMENTO keeps its value, with null turned into 0. The kind is
            // stored by its key, which becomes null when the code is not registered.
            conexao().execute(
                QStringLiteral(
                    "UPDATE /*PRG# 8003*/ KAVRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = :EMPRESA, CODIGO_EMPRESA_LOCAL = :LOCAL,\n"
                    "  NUMERO_TITULO = :NUMERO, CODIGO_CLIENTE = :CLIENTE,\n"
                    "  CODIGO_REPRESENTANTE = :REPRESENTANTE, CODIGO_EMPENHO = :EMPENHO, ID_ESPECIE_COBRANCA = :ESPECIE_COBRANCA,\n"
                    "  CODIGO_BANCO = :BANCO, DATA_EMISSAO = TRUNC(:EMISSAO), DATA_VENCIMENTO_ORIGINAL = TRUNC(:ORIGINAL),\n"
                    "  DATA_VENCIMENTO = TRUNC(:VENCIMENTO), CODIGO_INDICE = :INDICE, VALOR = :VALOR, MULTA = :MULTA,\n"
                    "  MORA_DIARIA = :MORA, DESCONTO = :DESCONTO, DATA_DESCONTO = TRUNC(:DATA_DESCONTO), DESPESAS = :DESPESAS,\n"
                    "  ABATIMENTO = NVL(ABATIMENTO, 0), NUMERO_TITULO_BANCO = :NUMERO_BANCO, OBSERVACAO = :OBSERVACAO,\n"
                    "  SEQUENCIAL_ESPECIE_TITULO = (SELECT E.SEQUENCIAL_ESPECIE_TITULO FROM KAVRA_FIN.ESPECIE_TITULO E\n"
                    "                                WHERE E.CODIGO_ESPECIE = :ESPECIE)\n"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                {{QStringLiteral("CHAVE"), t.chave},
                 {QStringLiteral("EMPRESA"), t.empresa},
                 {QStringLiteral("LOCAL"), t.empresaLocal},
                 {QStringLiteral("NUMERO"), t.numero},
                 {QStringLiteral("CLIENTE"), t.cliente},
                 {QStringLiteral("REPRESENTANTE"), t.representante == 0 ? QVariant() : QVariant(t.representante)},
                 {QStringLiteral("EMPENHO"), t.empenho},
                 {QStringLiteral("ESPECIE_COBRANCA"), t.especieCobranca},
                 {QStringLiteral("BANCO"), t.banco},
                 {QStringLiteral("EMISSAO"), data(t.emissao)},
                 {QStringLiteral("ORIGINAL"), data(t.vencimentoOriginal)},
                 {QStringLiteral("VENCIMENTO"), data(t.vencimento)},
                 {QStringLiteral("INDICE"), t.indice == 0 ? QVariant() : QVariant(t.indice)},
                 {QStringLiteral("VALOR"), t.valor},
                 {QStringLiteral("MULTA"), t.multa},
                 {QStringLiteral("MORA"), t.moraDiaria},
                 {QStringLiteral("DESCONTO"), t.desconto},
                 {QStringLiteral("DATA_DESCONTO"), t.desconto == 0 ? QVariant() : dataOpcional(t.dataDesconto)},
                 {QStringLiteral("DESPESAS"), t.despesas},
                 {QStringLiteral("NUMERO_BANCO"), t.numeroBanco},
                 {QStringLiteral("OBSERVACAO"), t.observacao},
                 {QStringLiteral("ESPECIE"), t.especie}});
        });
}

std::optional<TituloDestino> LeTituloDestino(double chave) {
    // The counterpart of GravaTituloDestino. The fields below are read by their position in this
    // list, so a column has to be added at the end or the indexes renumbered. A title without a
    // kind is still found through the outer join.
    auto c = conexao().query(QStringLiteral(
                                 "SELECT T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.CODIGO_CLIENTE,\n"
                                 "       T.CODIGO_REPRESENTANTE, T.CODIGO_EMPENHO, T.ID_ESPECIE_COBRANCA, T.CODIGO_BANCO, T.DATA_EMISSAO,\n"
                                 "       T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.CODIGO_INDICE, T.VALOR, T.MULTA, T.MORA_DIARIA,\n"
                                 "       T.DESCONTO, T.DATA_DESCONTO, T.DESPESAS, T.NUMERO_TITULO_BANCO, T.OBSERVACAO\n"
                                 "  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.ESPECIE_TITULO E\n"
                                 " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                                 "   AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO"),
                             {{QStringLiteral("CHAVE"), chave}});
    if (!c.next()) return std::nullopt;
    TituloDestino t;
    t.chave = chave;
    t.empresa = c.toDouble(0);
    t.empresaLocal = c.toDouble(1);
    t.especie = c.toString(2);
    t.numero = c.toString(3);
    t.cliente = c.toDouble(4);
    t.representante = c.toDouble(5);
    t.empenho = c.toString(6);
    // This and the bank are kept as raw column values, so a null survives being loaded and saved
    // again.
    t.especieCobranca = c.value(7);
    t.banco = c.value(8);
    t.emissao = dataDe(c.value(9));
    t.vencimentoOriginal = dataDe(c.value(10));
    t.vencimento = dataDe(c.value(11));
    t.indice = c.toDouble(12);
    t.valor = c.toDouble(13);
    t.multa = c.toDouble(14);
    t.moraDiaria = c.toDouble(15);
    t.desconto = c.toDouble(16);
    // Left unset when null, so that the optional says there is no date instead of holding
    // DateTime(0).
    if (!c.isNull(17)) t.dataDesconto = dataDe(c.value(17));
    t.despesas = c.toDouble(18);
    t.numeroBanco = c.toString(19);
    t.observacao = c.toString(20);
    return t;
}

void ExcluiTitulosDestino(const QList<double> &destinos) {
    // The whole list goes in one unit. A key whose title is already gone matches no row and does
    // not stop the others.
    kavra::db::runAsUnit(
        BaseDados(),
        [&] {
            for (double d : destinos)
                conexao().execute(QStringLiteral("DELETE /*PRG# 8003*/ FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                                  {{QStringLiteral("T"), d}});
        });
}

} // namespace RecebimentoTitulo
