/*
 * Turns the document number a clerk types into the key the commands work with. A table gives the
 * names and messages for each kind of document, and one query routine serves them all. A number
 * that finds nothing, or more than one document, raises instead of guessing.
 */
#include "host/NumeroVisivel.h"

#include "platform/core/Exception.h"
#include "platform/db/Connection.h"

namespace kavra::host {

namespace {

// The table and column names go into the SQL text as they are, so they must stay constants of this
// file; what the clerk types goes only into parameters.
struct Tabela {
    Documento documento;
    const char *tabela, *chave, *numero, *parcela;   // parcela: empty when the number alone names it
    const char *distintivo;                          // what tells apart documents of one number
    const char *naoEncontrado, *varios;
};
constexpr Tabela kTabelas[] = {
    {Documento::NotaSaida, "KAVRA_MAT.NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "NOTA_SAIDA", "", "SERIE",
     "Nota fiscal de saída %1 não encontrada nesta empresa.", "Há %1 notas fiscais de saída de número %2 (séries %3)."},
    {Documento::TituloReceber, "KAVRA_FIN.TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", "NUMERO_TITULO", "PARCELA", "PARCELA",
     "Título a receber %1 não encontrado nesta empresa.",
     "Há %1 títulos a receber de número %2 (parcelas %3): informe número/parcela."},
    {Documento::TituloPagar, "KAVRA_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "PARCELA", "PARCELA",
     "Título a pagar %1 não encontrado nesta empresa.",
     "Há %1 títulos a pagar de número %2 (parcelas %3): informe número/parcela."},
};

const Tabela &tabelaDe(Documento documento) {
    for (const Tabela &t : kTabelas)
        if (t.documento == documento) return t;
    throw Exception(QStringLiteral("Documento desconhecido"));
}

// The two lists run in parallel: the same position in both is the same row.
struct Achados {
    QList<double> chaves;
    QStringList distintivos;
};

Achados procura(HostContext &context, const Tabela &t, const QString &numero, const QString &parcela) {
    // A document without an instalment column has a numeric number and is bound as a double. The
    // others are bound as text, since a title's number may hold a slash.
    const bool numerico = *t.parcela == 0;
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :NUMERO AND CODIGO_EMPRESA = :EMPRESA")
                      .arg(QLatin1String(t.chave), QLatin1String(t.distintivo), QLatin1String(t.tabela), QLatin1String(t.numero));
    db::Params params{{QStringLiteral("NUMERO"), numerico ? QVariant(numero.toDouble()) : QVariant(numero)},
                      {QStringLiteral("EMPRESA"), context.connection.session().company}};
    if (!parcela.isEmpty()) {
        sql += QStringLiteral(" AND %1 = :PARCELA").arg(QLatin1String(t.parcela));
        params.set(QStringLiteral("PARCELA"), parcela.toDouble());
    }
    // Sorted by the distinguishing column, so a message about several documents lists their series
    // or instalments in order.
    db::Cursor c = context.connection.query(sql + QStringLiteral(" ORDER BY 2"), params);
    Achados a;
    while (c.next()) {
        a.chaves << c.toDouble(0);
        a.distintivos << c.toString(1);
    }
    return a;
}

} // namespace

double ChavePeloNumero(HostContext &context, Documento documento, const QString &texto) {
    const Tabela &t = tabelaDe(documento);
    const QString numero = texto.trimmed();
    Achados a = procura(context, t, numero, {});
    // "number/instalment" when the number as typed names nothing.
    const qsizetype barra = numero.lastIndexOf(u'/');
    // "7001/01" is first sought whole; if no title has that number, it is split into number "7001"
    // and instalment 1. The last slash is the one that splits, so "12/34/02" gives "12/34" and 2,
    // and a slash in first place does not split.
    if (a.chaves.isEmpty() && *t.parcela && barra > 0) a = procura(context, t, numero.left(barra), numero.mid(barra + 1));
    if (a.chaves.isEmpty()) throw Exception(QString::fromUtf8(t.naoEncontrado).arg(numero));
    if (a.chaves.size() > 1)
        throw Exception(QString::fromUtf8(t.varios).arg(a.chaves.size()).arg(numero, a.distintivos.join(u", "_qs)));
    return a.chaves.first();
}

// The key flag wins over --numero, and 0 means that neither was given, which the caller must test
// for.
double ChaveDoDocumento(HostContext &context, Documento documento, const char *flagChave) {
    const QString chave = context.option(flagChave);
    if (!chave.isEmpty()) return chave.toDouble();
    const QString numero = context.option("--numero");
    return numero.isEmpty() ? 0 : ChavePeloNumero(context, documento, numero);
}

} // namespace kavra::host
