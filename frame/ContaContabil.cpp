/*
 * Finds the accounting account behind a budget code and turns its cost-centre flag and its count
 * of allowed cost objects into a decision about a row's cost object. LeContaContabil reads the
 * account, SituacaoObjetoCusto decides from that struct alone, and AplicaObjetoCusto writes the
 * decision to the row and returns it to the caller.
 */
#include "frame/ContaContabil.h"

#include "frame/U_KAVRA.h"
#include "platform/db/Query.h"

using kavra::db::DataSetState;

namespace ContaContabilRegras {

// The outer parentheses keep the OR together when the condition is joined to others with AND. The
// query using it must name the account table CC and bind EMPRESA.
const QString SqlContaDaEmpresa = QStringLiteral(
    "(CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL FI "
    "WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))");

ContaContabil LeContaContabil(const QVariant &CodigoEmpenho, const QVariant &Empresa) {
    // The single allowed cost object comes from a grouped view of the
    // account's cost objects that keeps accounts with exactly one.
    auto q = AbreConsulta(
        u"SELECT /*PRG #4050*/ E.CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO, "
        "       (SELECT COUNT(*) FROM KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO, "
        "       U.CODIGO_OBJETO_CUSTO, CC.CODIGO_CONTA_CONTABIL, CC.CONTA, O.DESCRICAO "
        "  FROM KAVRA_GER.EMPENHO E "
        "  JOIN KAVRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO "
        "  LEFT JOIN (SELECT CODIGO_CONTA_CONTABIL, MAX(CODIGO_OBJETO_CUSTO) CODIGO_OBJETO_CUSTO FROM KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO "
        "              GROUP BY CODIGO_CONTA_CONTABIL HAVING COUNT(*) = 1) U ON U.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL "
        "  LEFT JOIN KAVRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = U.CODIGO_OBJETO_CUSTO "
        " WHERE E.CODIGO_EMPENHO = :EMPENHO AND "_qs
            + SqlContaDaEmpresa + u" ORDER BY CC.CODIGO_CONTA_CONTABIL"_qs,
        {{QStringLiteral("EMPENHO"), CodigoEmpenho.toString()}, {QStringLiteral("EMPRESA"), Empresa}});
    ContaContabil c;
    // No row leaves the defaults: Null values and zero counts, which SituacaoObjetoCusto reads as
    // SemCentro. With several rows, the one with the lowest CODIGO_CONTA_CONTABIL is read.
    if (q->isEmpty()) return c;
    c.possuiCentroCusto = int(q->fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asInteger());
    c.possuiObjetoCusto = int(q->fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asInteger());
    c.objetoCusto = q->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
    c.codigo = q->fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).value();
    c.conta = q->fieldByName(QStringLiteral("CONTA")).value();
    c.descricaoObjetoCusto = q->fieldByName(QStringLiteral("DESCRICAO")).value();
    return c;
}

// With the flag at 1, one cost object gives Unico, while none or three give Livre. With the flag
// at 0 the count does not matter: the result is SemCentro.
ObjetoCusto SituacaoObjetoCusto(const ContaContabil &Conta) {
    if (Conta.possuiCentroCusto == 1 && Conta.possuiObjetoCusto == 1) return ObjetoCusto::Unico;
    if (Conta.possuiCentroCusto != 0) return ObjetoCusto::Livre;
    return ObjetoCusto::SemCentro;
}

ObjetoCusto AplicaObjetoCusto(kavra::db::DataSet &Linha, const ContaContabil &Conta) {
    if (Linha.state() != DataSetState::Edit && Linha.state() != DataSetState::Insert) Linha.edit();
    const ObjetoCusto s = SituacaoObjetoCusto(Conta);
    kavra::db::Field &objeto = Linha.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    kavra::db::Field &descricao = Linha.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    // Livre matches neither branch, so what the user picked stays in the row.
    if (s == ObjetoCusto::Unico) {
        objeto.setValue(Conta.objetoCusto);
        descricao.setValue(Conta.descricaoObjetoCusto);
    } else if (s == ObjetoCusto::SemCentro) {
        objeto.clear();
        descricao.clear();
    }
    return s;
}

} // namespace ContaContabilRegras
