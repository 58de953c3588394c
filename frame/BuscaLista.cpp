/*
 * Builds the pieces of a list's search. BlocosStatus turns the three state boxes into names of
 * optional SQL blocks, ValorBusca prepares the value to bind, and TrocaOperador writes the chosen
 * operator into the statement. Operator and value belong together: the text operators become LIKE
 * in OperadorSql, and the "%" that LIKE needs comes from ValorBusca, so both calls must get the
 * same Operador.
 */
#include "frame/BuscaLista.h"

#include "platform/core/Exception.h"
#include "platform/db/Query.h"

namespace BuscaLista {
namespace {

// State boxes (aberto, liquidado, vencido) and the blocks they switch on.
struct LinhaStatus {
    bool aberto, liquidado, vencido;
    const char *blocos;
};
// Covers all eight combinations of the boxes. All ticked and none ticked both switch on no block.
constexpr LinhaStatus kStatus[] = {
    {true, false, false, "A,B"}, {true, true, false, "F"},  {true, false, true, "A"},
    {false, true, false, "D"},   {false, true, true, "C"},  {false, false, true, "A,C"},
    {true, true, true, ""},      {false, false, false, ""},
};

} // namespace

QString Bloco(const QString &Codigo) { return u"CRITERIO-"_qs + Codigo; }

QStringList OperadoresTexto() { return QStringLiteral("Contendo,Iniciado,Finalizado,=,<,<=,>,>=,<>").split(u','); }
QStringList OperadoresComparacao() { return QStringLiteral("=,<,<=,>,>=,<>").split(u','); }

QStringList BlocosStatus(bool Aberto, bool Liquidado, bool Vencido) {
    for (const LinhaStatus &l : kStatus) {
        if (l.aberto != Aberto || l.liquidado != Liquidado || l.vencido != Vencido) continue;
        QStringList tags;
        // Vencido alone gives "A,C", hence CRITERIO-A and CRITERIO-C. Skipping empty parts keeps
        // an empty entry from yielding a bare "CRITERIO-".
        for (const QString &c : QString::fromLatin1(l.blocos).split(u',', Qt::SkipEmptyParts)) tags << Bloco(c);
        return tags;
    }
    return {};
}

QString OperadorSql(const QString &Operador) {
    if (Operador == u"Contendo" || Operador == u"Iniciado" || Operador == u"Finalizado") return QStringLiteral("LIKE");
    return Operador;
}

QString ValorBusca(const QString &Operador, const QString &Texto, Caixa CaixaOpcao) {
    QString valor;
    if (CaixaOpcao == Caixa::Maiusculas) valor = Texto.toUpper().trimmed();
    else if (CaixaOpcao == Caixa::Minusculas) valor = Texto.toLower().trimmed();
    else valor = Texto.trimmed();
    // Trimming came first, so " ab " with Iniciado and Maiusculas gives "AB%".
    if (Operador == u"Contendo") return u'%' + valor + u'%';
    if (Operador == u"Iniciado") return valor + u'%';
    if (Operador == u"Finalizado") return u'%' + valor;
    return valor;
}

void TrocaOperador(kavra::db::Query &Query, const QString &Bloco, const QString &Operador, const QStringList &Permitidos) {
    // The operator is spliced in as SQL text, so it is checked before the statement is touched; a
    // refusal leaves the SQL unchanged.
    if (!Permitidos.contains(Operador)) throw kavra::Exception(u"Operador inválido: "_qs + Operador);
    QStringList lines = Query.sql().lines();
    for (QString &line : lines)
        if (line.contains(Bloco)) line.replace(QStringLiteral("=="), OperadorSql(Operador));
    Query.sql().setLines(lines);
}

} // namespace BuscaLista
