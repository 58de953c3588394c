/*
 * Builds the SQL of the bank register and its four detail lists. Each Configura function puts a
 * SELECT into the query, gives the update object its insert, update and delete statements, and
 * links the two through emCache. In the write statements a parameter named like its column carries
 * the new value, while the OLD_ prefix marks the key as it was read. Bank statements come from the
 * column lists below; three of the detail lists share escritaPorChave, and the products spell out
 * their own SQL. No query is opened here, so filters such as :CODIGO_BANCO are left for the caller
 * to fill.
 */
#include "payables/BancoSql.h"

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

namespace BancoSql {
namespace {

// The columns the register writes, in the order of the list.
const QStringList &colunasGravadas() {
    // The split is on a single blank, so each piece of the literal except the last must end with
    // one; without it two names would fuse into one unknown column. NUMERO_INICIAL_REMESSA_PAGFOR
    // must stay last, because ConfiguraBancos replaces the last SET entry with its NVL form. Add
    // new columns before it.
    static const QStringList colunas = QStringLiteral(
        "CODIGO_BANCO NOME HOME_PAGE QUANTIDADE_LINHAS LARGURA IMPRESSAO_OITAVOS LINHA_VALOR LINHA_EXTENSO1 LINHA_EXTENSO2 "
        "LINHA_NOMINAL LINHA_DATA QUANTIDADE_CHEQUES COLUNA_VALOR COLUNA_VALOR_CHEQUE2 COLUNA_EXTENSO1 COLUNA_EXTENSO1_CHEQUE2 "
        "COLUNA_EXTENSO2 COLUNA_EXTENSO2_CHEQUE2 COLUNA_NOMINAL COLUNA_NOMINAL_CHEQUE2 COLUNA_DATA COLUNA_DATA_CHEQUE2 "
        "COLUNA_VALOR_CHEQUE3 COLUNA_EXTENSO1_CHEQUE3 COLUNA_EXTENSO2_CHEQUE3 COLUNA_NOMINAL_CHEQUE3 COLUNA_DATA_CHEQUE3 "
        "LINHA_ANO COLUNA_ANO COLUNA_ANO_CHEQUE2 COLUNA_ANO_CHEQUE3 TAXA ENDERECO CIDADE CEP SEQUENCIAL_CONTA_GARANTIDA "
        "INCIDE_FLUXO SEQUENCIAL_CONTA_COBRANCA DIGITO_IMPRESSORA_CHEQUE BANCO_CORRESPONDENTE REMESSA_PAGAMENTO_ELETRONICO "
        "RETORNO_PAGAMENTO_ELETRONICO TIPO_NUMERACAO_BOLETO NUMERO_DOCUMENTO_BOLETO COLUNA_VENCIMENTO LINHA_VENCIMENTO "
        "DESCRICAO_VENCIMENTO ANO_QUANTIDADE_CASAS LEIAUTE_PAGFOR CODIGO_ISPB VERSAO_LEIAUTE_ARQUIVO_PAGFOR "
        "DENSIDADE_GRAVACAO_PAGFOR NUMERO_INICIAL_REMESSA_PAGFOR").split(u' ');
    return colunas;
}

// Read with the row and carried unchanged.
const QStringList &colunasLidas() {
    // These names go into the SELECT but into neither the INSERT nor the UPDATE, so a change made
    // to them in the row is not stored. To make one writable, move it to colunasGravadas; leaving
    // it in both lists would select it twice.
    static const QStringList colunas = QStringLiteral(
        "SEQUENCIAL_CONTA_CORRENTE PROCEDURE_IMPRIME_BOLETO CODIGO_EMPRESA_BANCO DIGITO_EMPRESA_BANCO "
        "POS_ID_TITULO_CODIGO_BARRA TAM_ID_TITULO_CODIGO_BARRA OBSERVACAO_BOLETO NUMERO_BOLETO REMESSA_COBRANCA_ELETRONICA "
        "RETORNO_COBRANCA_ELETRONICA PREFIXO_REMESSA EXTENSAO_REMESSA PREFIXO_RETORNO EXTENSAO_RETORNO LOCAL_PAGAMENTO "
        "PREFIXO_BOLETO VERSAO_LEIAUTE_ARQUIVO VERSAO_LEIAUTE_LOTE DENSIDADE_GRAVACAO").split(u' ');
    return colunas;
}

// The query keeps its changes until they are written through the update object.
void emCache(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    // Both settings go together: the cache holds the edits, and the update object supplies the
    // statements that later write them. The joined SELECTs also bring columns of other tables,
    // which is why the writes are spelled out.
    Query.cachedUpdates = true;
    Query.updateObject = &Update;
}

// Insert of the columns, update of them and delete, both by the old key.
void escritaPorChave(kavra::db::Query &Query, kavra::db::UpdateSql &Update, const QString &tabela, const QString &colunas,
                     const QString &chave) {
    // colunas must be separated by exactly a comma and one blank, since the same text is split for
    // the parameters and pasted whole into the INSERT. With "A, B" and key A the result is VALUES
    // (:A, :B), then SET A = :A, B = :B WHERE A = :OLD_A.
    emCache(Query, Update);
    const QStringList lista = colunas.split(QStringLiteral(", "));
    QStringList params, sets;
    for (const QString &c : lista) {
        params << u':' + c;
        sets << c + u" = :"_qs + c;
    }
    Update.insertSql = u"INSERT INTO "_qs + tabela + u" ("_qs + colunas + u") VALUES ("_qs + params.join(QStringLiteral(", ")) + u')';
    // The key is among the SET columns too when the list names it, so the row is found by its old
    // value even if the key itself was edited.
    Update.modifySql = u"UPDATE "_qs + tabela + u" SET "_qs + sets.join(QStringLiteral(", ")) + u" WHERE "_qs + chave + u" = :OLD_"_qs + chave;
    Update.deleteSql = u"DELETE FROM "_qs + tabela + u" WHERE "_qs + chave + u" = :OLD_"_qs + chave;
}

// The prefix is needed in the bank SELECT because NOME and SEQUENCIAL_CONTA_CORRENTE exist in both
// joined tables and would be ambiguous without it. NOME with "B." becomes "B.NOME".
QString prefixadas(const QStringList &colunas, const QString &prefixo) {
    QStringList out;
    for (const QString &c : colunas) out << prefixo + c;
    return out.join(QStringLiteral(", "));
}

} // namespace

// The (+) is Oracle's outer join: a bank without an account still appears, with null account
// columns. The account's NOME gets an alias because the bank already brings a NOME, and an inline
// view that is selected from cannot expose two columns of the same name.
void ConfiguraBancos(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    Query.sql().setText(u"SELECT * FROM (SELECT /*PRG# 3466*/ "_qs + prefixadas(colunasGravadas(), QStringLiteral("B.")) + u", "_qs
                        + prefixadas(colunasLidas(), QStringLiteral("B.")) + u", C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE\n"_qs
                        + u"  FROM KAVRA_FIN.BANCO B, KAVRA_FIN.CONTA_CORRENTE C\n"_qs
                        + u" WHERE C.SEQUENCIAL_CONTA_CORRENTE(+) = B.SEQUENCIAL_CONTA_CORRENTE\n"_qs
                        + u" ORDER BY B.CODIGO_BANCO)"_qs);
    // Both lists follow the order of colunasGravadas, so the INSERT's columns and values match by
    // position.
    QStringList sets, valores;
    for (const QString &c : colunasGravadas()) {
        sets << c + u" = :"_qs + c;
        // An initial remittance number left empty is inserted as 1 instead of null; the other
        // columns go in as they are.
        valores << (c == u"NUMERO_INICIAL_REMESSA_PAGFOR" ? u"NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)"_qs : u':' + c);
    }
    // Gives the UPDATE the same default as the INSERT. It replaces whatever entry is last, so a
    // different last column would silently drop out of the SET list.
    sets.last() = QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR = NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)");
    Update.insertSql = u"INSERT /*PRG# 3466*/ INTO KAVRA_FIN.BANCO ("_qs + colunasGravadas().join(QStringLiteral(", "))
                       + u") VALUES ("_qs + valores.join(QStringLiteral(", ")) + u')';
    Update.modifySql = u"UPDATE /*PRG# 3466*/ KAVRA_FIN.BANCO SET "_qs + sets.join(QStringLiteral(", "))
                       + u" WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"_qs;
    Update.deleteSql = QStringLiteral("DELETE /*PRG# 3466*/ FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO");
    emCache(Query, Update);
}

// DESCRICAO comes from the product table for display and is absent from the writes. The inner join
// leaves out a row whose product does not exist.
void ConfiguraProdutos(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    Query.sql().setText(QStringLiteral(
        "SELECT /*PRG# 3467*/ BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO\n"
        "  FROM KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO BP, KAVRA_FIN.PRODUTO_FINANCEIRO P\n"
        " WHERE P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO\n"
        "   AND BP.CODIGO_BANCO = :CODIGO_BANCO\n"
        " ORDER BY BP.ID_PRODUTO_FINANCEIRO"));
    Update.insertSql = QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, "
        "CODIGO_BANCO) VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)");
    // A different product on an existing row is not written by this statement; changing it takes a
    // delete and an insert.
    Update.modifySql = QStringLiteral(
        "UPDATE /*PRG# 3467*/ KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO SET CODIGO_BANCO = :CODIGO_BANCO "
        "WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO");
    Update.deleteSql = QStringLiteral("DELETE /*PRG# 3467*/ FROM KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO "
                                      "WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO");
    emCache(Query, Update);
}

void ConfiguraTiposCodBar(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    // The tag here is a "--" comment, which runs to the end of its line. The line break after it
    // must stay, or the whole statement would become part of the comment.
    Query.sql().setText(QStringLiteral("SELECT --PRG# 3467\n"
                                       "       ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO\n"
                                       "  FROM KAVRA_FIN.TIPO_CODBAR\n"
                                       " WHERE codigo_banco = :codigo_banco\n"
                                       " ORDER BY id_tipo_codbar"));
    escritaPorChave(Query, Update, QStringLiteral("KAVRA_FIN.TIPO_CODBAR"), QStringLiteral("ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO"),
                    QStringLiteral("ID_TIPO_CODBAR"));
}

void ConfiguraCamposBoleto(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    Query.sql().setText(QStringLiteral("SELECT /*PRG# 3467*/ SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, NOME_CAMPO,\n"
                                       "       DESCRICAO, POSICAO, TAMANHO, TIPO, DESCRICAO_TIPO\n"
                                       "  FROM KAVRA_FIN.V_CONFIG_BOLETO\n"
                                       " WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
                                       " ORDER BY TIPO, ORDEM"));
    // Reading goes through the view V_CONFIG_BOLETO and writing goes to the table CONFIG_BOLETO.
    // DESCRICAO_TIPO is read from the view and left out of the column list here.
    escritaPorChave(Query, Update, QStringLiteral("KAVRA_FIN.CONFIG_BOLETO"),
                    QStringLiteral("CODIGO_BANCO, SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO"),
                    QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"));
}

void ConfiguraMapeamentos(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    // The history table is joined twice, once for each code, and both joins are outer: a mapping
    // with just a credit or just a debit history still shows, with the other text null.
    Query.sql().setText(QStringLiteral(
        "SELECT /*PRG# 3467*/ H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO, H.HISTORICO_CORRESPONDENTE,\n"
        "       H.CODIGO_HISTORICO_BANCARIO, H.CODIGO_HISTORICO_BANCARIO_DEB, H.ATUALIZA_EXTRATO, H.FORMA_BUSCA_HIST_BANCARIO,\n"
        "       HC.DESCRICAO DESC_HIST_CRE, HD.DESCRICAO DESC_HIST_DEB\n"
        "  FROM KAVRA_FIN.HISTORICO_CONCILIACAO_EXTRATO H, KAVRA_FIN.HISTORICO_BANCARIO HC, KAVRA_FIN.HISTORICO_BANCARIO HD\n"
        " WHERE HC.CODIGO_HISTORICO_BANCARIO(+) = H.CODIGO_HISTORICO_BANCARIO\n"
        "   AND HD.CODIGO_HISTORICO_BANCARIO(+) = H.CODIGO_HISTORICO_BANCARIO_DEB\n"
        "   AND H.CODIGO_BANCO = :CODIGO_BANCO\n"
        " ORDER BY H.HISTORICO_CORRESPONDENTE"));
    // DESC_HIST_CRE and DESC_HIST_DEB belong to the joined history table, so they stay out of the
    // list; the two history codes are what is stored.
    escritaPorChave(Query, Update, QStringLiteral("KAVRA_FIN.HISTORICO_CONCILIACAO_EXTRATO"),
                    QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, "
                                   "CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO"),
                    QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"));
}

} // namespace BancoSql
