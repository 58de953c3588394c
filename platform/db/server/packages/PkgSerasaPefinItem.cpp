/*
 * Turns a notice item into a receivable title and links the two. The item's row is the source of
 * the title's data, copied inside the database by a single INSERT from SELECT, and one sequence
 * value serves as the title's key, the item's link and the function's result.
 */
#include "platform/core/Exception.h"
#include "platform/db/server/packages/Packages.h"

namespace kavra::db::server::packages {

// GERA_BOLETO_PEFIN(item): a temporary receivable title for a notice item's boleto: the item's company,
// client, bank, account, collection species, number, dates and value, approved; its key is kept in the
// item's SEQUENCIAL_TITULO_GERADO and returned.
void installPkgSerasaPefinItem(Connection &connection) {
    connection.registerFunction(
        QStringLiteral("KAVRA_FIN__PKG_SERASA_PEFIN_ITEM__GERA_BOLETO_PEFIN"), 1, [](Connection &c, const QVariantList &args) {
            const Params item{{QStringLiteral("ITEM"), args.value(0)}};
            // Without this check an unknown item would make the INSERT copy no rows and the UPDATE
            // match none, yet a key would still be returned.
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :ITEM"), item).toInt() == 0)
                throw Exception(QStringLiteral("ORA-20002: Item do comunicado %1 não encontrado.").arg(args.value(0).toString()));
            // Drawn before the insert because both statements below bind it.
            const QVariant chave = c.scalar(QStringLiteral("SELECT KAVRA_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
            Params p = item;
            p.set(QStringLiteral("CHAVE"), chave);
            // The item's company fills both company columns, and its due date is also stored as
            // the original due date.
            c.execute(QStringLiteral(
                          "INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, "
                          "NUMERO_TITULO_BANCO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, CODIGO_CLIENTE, CODIGO_BANCO, "
                          "SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, SITUACAO_APROVACAO, PARCELA) "
                          "SELECT :CHAVE, CODIGO_EMPRESA, CODIGO_EMPRESA, NUMERO_TITULO, NUMERO_TITULO_BANCO, DATA_EMISSAO, DATA_VENCIMENTO, "
                          "DATA_VENCIMENTO, VALOR_BOLETO, CODIGO_CLIENTE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1, 'D', "
                          "'A', 1 FROM KAVRA_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :ITEM"),
                      p);
            c.execute(QStringLiteral("UPDATE KAVRA_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = :CHAVE WHERE ID_SERASA_PEFIN_ITEM = :ITEM"), p);
            return chave;
        });
}

} // namespace kavra::db::server::packages
