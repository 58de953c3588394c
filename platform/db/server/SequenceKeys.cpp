/*
 * Brings stored sequences up to the keys their tables already hold, so that a sequence left behind
 * by inserted rows does not stay below the highest key. A fixed list ties each sequence to one
 * table and key column; alignSequences reads all floors, then all highest keys, and raises just
 * the sequences that lag. For the embedded engine it also asks what was really handed out before
 * deciding. Sequences are never lowered, and the updates share one transaction, the caller's if
 * one is open.
 */
#include "platform/db/server/SequenceKeys.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kavra::db::server {

Q_LOGGING_CATEGORY(lcSequences, "kavra.db.sequences")

const std::vector<SequenceKey> &sequenceKeys() {
    // Sequence names are written in upper case because alignSequences looks them up among
    // upper-cased names. Table and column names go into the SQL text as they stand, so they must
    // be valid identifiers in Oracle's SCHEMA.TABLE form. The list is built at the first call and
    // lives to the program's end, which lets callers keep pointers to its entries.
    static const std::vector<SequenceKey> keys = {
        // sequence                          table                                   key column
        {"SQ_NOTIFICACAO",                   "KAVRA.NOTIFICACAO",                    "ID_NOTIFICACAO"},
        {"SQ_NOTIFICACAO_ANEXO",             "KAVRA.NOTIFICACAO_ANEXO",              "ID_NOTIFICACAO_ANEXO"},
        {"SQ_EXECUCAO_REMESSA",              "KAVRA_FIN.LOG_REMESSA_PAGFOR",         "ID_EXECUCAO"},
        {"SQ_TITULO_PAGAR_MODALIDADE",       "KAVRA_FIN.TITULO_PAGAR_MODALIDADE",    "ID_TITULO_PAGAR_MODALIDADE"},
        {"SQ_TITULO_RECEBER",                "KAVRA_FIN.TITULO_RECEBER",             "SEQUENCIAL_TITULO_RECEBER"},
        {"SQ_RECEBIMENTO_TITULO",            "KAVRA_FIN.RECEBIMENTO_TITULO",         "ID_RECEBIMENTO_TITULO"},
        {"SQ_TITULO_RECEB_INCONSISTENCIA",   "KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA", "ID_TITULO_RECEB_INCONSISTENCIA"},
        {"SQ_TITULO_RECEBER_BOLETO",         "KAVRA_FIN.TITULO_RECEBER_BOLETO",      "ID_TITULO_RECEBER_BOLETO"},
        {"SQ_TITULO_RECEBER_ANEXO",          "KAVRA_FIN.TITULO_RECEBER_ANEXO",       "ID_TITULO_RECEBER_ANEXO"},
        {"SQ_COMENTARIO_TITULO_RECEBER",     "KAVRA_FIN.COMENTARIO_TITULO_RECEBER",  "ID_COMENTARIO_TITULO_RECEBER"},
        {"SQ_HISTORICO_HOMOLOGACAO",         "KAVRA_FIN.HISTORICO_HOMOLOGACAO",      "ID_HISTORICO_HOMOLOGACAO"},
        {"SQ_BANCO_PRODUTO_FINANCEIRO",      "KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO",   "ID_BANCO_PRODUTO_FINANCEIRO"},
        {"SQ_TIPO_CODBAR",                   "KAVRA_FIN.TIPO_CODBAR",                "ID_TIPO_CODBAR"},
        {"SQ_CONFIG_BOLETO",                 "KAVRA_FIN.CONFIG_BOLETO",              "SEQUENCIAL_CONFIG_BOLETO"},
        {"SQ_INSTRUCAO_TITULO",              "KAVRA_FIN.INSTRUCAO_TITULO",           "SEQUENCIAL_INSTRUCAO_RECEBER"},
        {"SQ_TITULO_RECEBER_OBSERVACAO",     "KAVRA_FIN.TITULO_RECEBER_OBSERVACAO",  "ID_TITULO_RECEBER_OBSERVACAO"},
        {"SQ_MOVIMENTO_BANCARIO",            "KAVRA_FIN.MOVIMENTO_BANCARIO",         "SEQUENCIAL_MOVIMENTO_BANCARIO"},
        {"SQ_RECEBIMENTO_FATURA",            "KAVRA_FIN.RECEBIMENTO_FATURA",         "SEQUENCIAL_RECEBIMENTO_FATURA"},
        {"SQ_CHEQUE_PRE",                    "KAVRA_FIN.CHEQUE_PRE",                 "SEQUENCIAL_CHEQUE_PRE"},
        {"SQ_RECEBIMENTO_TITULO_CHEQUE",     "KAVRA_FIN.RECEBIMENTO_TITULO_CHEQUE",  "ID_RECEBIMENTO_TITULO_CHEQUE"},
        {"SQ_LINK_RECEBIMENTO_CHEQUE",       "KAVRA_FIN.LINK_RECEBIMENTO_CHEQUE",    "ID_LINK_RECEBIMENTO_CHEQUE"},
        {"SQ_CONVERSAO_TITULO_RECEBER",      "KAVRA_FIN.CONVERSAO_TITULO_RECEBER",   "SEQUENCIAL_CONVERSAO"},
        {"SQ_ITEM_CONVERSAO_RECEBER",        "KAVRA_FIN.ITEM_CONVERSAO_RECEBER",     "SEQUENCIAL_ITEM_CONVERSAO"},
        {"SQ_CANCELAMENTO_BAIXA_RECEBER",    "KAVRA_FIN.CANCELAMENTO_BAIXA_RECEBER", "ID_CANCELAMENTO_BAIXA"},
        {"SQ_PAGAMENTO_TITULO",              "KAVRA_FIN.PAGAMENTO_TITULO",           "SEQUENCIAL_PAGAMENTO_TITULO"},
        {"SQ_TITULO_PAGAR",                  "KAVRA_FIN.TITULO_PAGAR",               "SEQUENCIAL_TITULO_PAGAR"},
        {"SQ_CUSTO_TITULO_PAGAR",            "KAVRA_FIN.CUSTO_TITULO_PAGAR",         "ID_CUSTO_TITULO_PAGAR"},
        {"SQ_HISTORICO_OCORRENCIA",          "KAVRA_FIN.HISTORICO_OCORRENCIA",       "ID_HISTORICO_OCORRENCIA"},
        {"SQ_TITULO_PAGAR_ANEXOS",           "KAVRA_FIN.TITULO_PAGAR_ANEXOS",        "ID_TITULO_PAGAR_ANEXOS"},
        {"SQ_ENTIDADE_EMAIL",                "KAVRA_VEN.ENTIDADE_EMAIL",             "ID_ENTIDADE_EMAIL"},
        {"SQ_MOTIVO_DEVOLUCAO_VENDA",        "KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA",     "CODIGO_MOTIVO_DEVOLUCAO_VENDA"},
        {"SQ_PEDIDO",                        "KAVRA_VEN.PEDIDO",                     "SEQUENCIAL_PEDIDO"},
        {"SQ_ITEM_PEDIDO",                   "KAVRA_VEN.ITEM_PEDIDO",                "SEQUENCIAL_ITEM_PEDIDO"},
        {"SQ_DEVOLUCAO_PEDIDO_REFATURADO",   "KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO", "ID_DEVOLUCAO_PEDIDO_REFATURADO"},
        {"SQ_ROMANEIO",                      "KAVRA_VEN.ROMANEIO",                   "SEQUENCIAL_ROMANEIO"},
        {"SQ_DEVOLUCAO_PEDIDO",              "KAVRA_VEN.DEVOLUCAO_PEDIDO",           "ID_DEVOLUCAO_PEDIDO"},
        {"SQ_ITEM_PEDIDO_LOTE",              "KAVRA_VEN.ITEM_PEDIDO_LOTE",           "ID_ITEM_PEDIDO_LOTE"},
        {"SQ_OCORRENCIA_PEDIDO",             "KAVRA_VEN.OCORRENCIA_PEDIDO",          "ID_OCORRENCIA_PEDIDO"},
        {"SQ_CONTROLE_ETIQUETA",             "KAVRA_VEN.CONTROLE_ETIQUETA",          "ID_CONTROLE_ETIQUETA"},
        {"SQ_DEVOLUCAO_PEDIDO_PAGAR",        "KAVRA_VEN.DEVOLUCAO_PEDIDO_PAGAR",     "ID_DEVOLUCAO_PEDIDO_PAGAR"},
    };
    return keys;
}

namespace {

// What a sequence of the embedded engine handed out from its own store,
// which runs ahead of the floor KAVRA_SEQUENCE keeps; a server's sequence is
// its own record.
qint64 handedOut(Connection &connection, const QString &sequence, qint64 floor) {
    // Without an embedded handle the connection is to a server, and the floor already read is the
    // answer, with no further query.
    if (!connection.handle()) return floor;
    const QVariant store = connection.scalar(QStringLiteral("SELECT KAVRA_HANDED_OUT(:n) FROM DUAL"), {{QStringLiteral("n"), sequence}});
    // A null means the store has no value for this sequence, so the floor stands. Otherwise the
    // higher counts: floor 100 and store 130 give 130.
    return store.isNull() ? floor : std::max(floor, store.toLongLong());
}

} // namespace

// Returns how many sequences were raised, whether or not they were logged; 0 when none lagged. On
// failure it throws and gives no count.
int alignSequences(Connection &connection, bool logged) {
    int moved = 0;
    // A transaction the caller has already opened is joined, not nested: committing it, or rolling
    // it back after an error, stays with the caller.
    const bool own = !connection.inTransaction();
    if (own) connection.startTransaction();
    try {
        // Every floor in one reading and every table's highest key in another:
        // an opening costs two round trips on a server, not two per sequence.
        QHash<QString, qint64> floors;
        {
            // Names are upper-cased to match sequenceKeys() whatever case they are stored in. The
            // cursor ends with this block, before the next query starts.
            Cursor c = connection.query(QStringLiteral("SELECT NAME, LAST_VALUE FROM KAVRA_SEQUENCE"));
            while (c.next()) floors.insert(c.toString(0).toUpper(), c.toInt64(1));
        }
        QList<const SequenceKey *> present;   // the sequences this database has
        QStringList highest;
        for (const SequenceKey &k : sequenceKeys()) {
            // A listed sequence without a row in KAVRA_SEQUENCE is passed over, and its table
            // stays out of the query below.
            if (!floors.contains(QLatin1String(k.sequence))) continue;
            present << &k;
            // Added in step with present: subquery i belongs to present[i], and the loop over the
            // result relies on that order.
            highest << QStringLiteral("(SELECT MAX(%1) FROM %2)").arg(QLatin1String(k.column), QLatin1String(k.table));
        }
        if (!present.isEmpty()) {
            // Each maximum is a scalar subquery over DUAL, so one row comes back with a column per
            // sequence, and a single next() is enough. With no sequence present the select list
            // would be empty and the statement invalid, hence the check above.
            Cursor keys = connection.query(u"SELECT "_qs + highest.join(u", "_qs) + u" FROM DUAL"_qs);
            keys.next();
            for (int i = 0; i < present.size(); ++i) {
                const SequenceKey &k = *present[i];
                const QString sequence = QString::fromLatin1(k.sequence);
                // MAX over an empty table is null: there is no key to catch up with, and the
                // sequence keeps its value.
                if (keys.isNull(i)) continue;
                const qint64 top = qint64(keys.toDouble(i));
                const qint64 floor = floors.value(sequence);
                // Settles the usual case from values already read; only a sequence whose floor
                // lags costs the extra query in handedOut.
                if (top <= floor) continue;
                const qint64 last = handedOut(connection, sequence, floor);
                // The floor alone may lag behind an embedded store. With floor 100 and highest key
                // 120, a store at 130 means nothing to do, while a store at 110 leads to a move to
                // 120, logged as from 110.
                if (top <= last) continue;
                // The highest existing key itself is recorded, not the one after it, since
                // LAST_VALUE holds the last value used.
                connection.execute(QStringLiteral("UPDATE KAVRA_SEQUENCE SET LAST_VALUE = :v WHERE NAME = :n"),
                                   {{QStringLiteral("v"), top}, {QStringLiteral("n"), sequence}});
                if (logged)
                    qCInfo(lcSequences).noquote()
                        << QStringLiteral("Sequência %1 movida de %2 para %3, a maior chave de %4.%5")
                               .arg(sequence)
                               .arg(last)
                               .arg(top)
                               .arg(QLatin1String(k.table), QLatin1String(k.column));
                ++moved;
            }
        }
        if (own) connection.commit();
    } catch (...) {
        // Undoes the sequences already raised in this run, so a failure halfway leaves none of
        // them moved. The exception then goes on to the caller.
        if (own) connection.rollback();
        throw;
    }
    return moved;
}

} // namespace kavra::db::server
