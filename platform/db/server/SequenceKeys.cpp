#include "platform/db/server/SequenceKeys.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kavra::db::server {

Q_LOGGING_CATEGORY(lcSequences, "kavra.db.sequences")

const std::vector<SequenceKey> &sequenceKeys() {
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

// The last value a sequence handed out. The embedded engine hands values out
// from a store of its own, running ahead of the floor KAVRA_SEQUENCE keeps; a
// server's sequence is its own record. Null when the database has no such
// sequence.
QVariant handedOut(Connection &connection, const QString &sequence) {
    const Params name{{QStringLiteral("n"), sequence}};
    const QVariant floor = connection.scalar(QStringLiteral("SELECT LAST_VALUE FROM KAVRA_SEQUENCE WHERE NAME = :n"), name);
    if (!connection.handle() || floor.isNull()) return floor;
    const QVariant store = connection.scalar(QStringLiteral("SELECT KAVRA_HANDED_OUT(:n) FROM DUAL"), name);
    return store.isNull() ? floor : QVariant(std::max(floor.toLongLong(), store.toLongLong()));
}

} // namespace

int alignSequences(Connection &connection, bool logged) {
    int moved = 0;
    const bool own = !connection.inTransaction();
    if (own) connection.startTransaction();
    try {
        for (const SequenceKey &k : sequenceKeys()) {
            const QString sequence = QString::fromLatin1(k.sequence);
            const QVariant last = handedOut(connection, sequence);
            if (!last.isValid() || last.isNull()) continue;   // not in this database
            const QVariant highest = connection.scalar(
                QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(k.column), QLatin1String(k.table)));
            if (highest.isNull() || highest.toLongLong() <= last.toLongLong()) continue;
            connection.execute(QStringLiteral("UPDATE KAVRA_SEQUENCE SET LAST_VALUE = :v WHERE NAME = :n"),
                               {{QStringLiteral("v"), highest.toLongLong()}, {QStringLiteral("n"), sequence}});
            if (logged)
                qCInfo(lcSequences).noquote()
                    << QStringLiteral("Sequência %1 movida de %2 para %3, a maior chave de %4.%5")
                           .arg(sequence)
                           .arg(last.toLongLong())
                           .arg(highest.toLongLong())
                           .arg(QLatin1String(k.table), QLatin1String(k.column));
            ++moved;
        }
        if (own) connection.commit();
    } catch (...) {
        if (own) connection.rollback();
        throw;
    }
    return moved;
}

} // namespace kavra::db::server
