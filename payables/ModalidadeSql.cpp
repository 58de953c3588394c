/*
 * Builds the SQL for a payable's modality rows and fills in the first values of a new one. A
 * single column list feeds the SELECT, INSERT and UPDATE, so a stored column is read and written
 * under the same name. The query and its update object are wired together before the query is
 * opened. A new row then gets its defaults either from amounts the caller already has or from
 * amounts read by the payable's key; the second way ends in the first, so the fixed defaults are
 * the same. Posting the row and applying the cached updates are left to the caller.
 */
#include "payables/ModalidadeSql.h"

#include "frame/U_KAVRA.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

#include <algorithm>

namespace ModalidadeSql {
namespace {

// Split on first use and shared by reference afterwards. The separator is a comma plus one blank,
// so a piece of the literal ending without that blank would glue two names into one entry. A name
// that is not a column of the table breaks the SELECT, the INSERT and the UPDATE alike.
const QStringList &colunasGravadas() {
    static const QStringList c = QStringLiteral(
        "ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, "
        "FINALIDADE_DOC, COMP_TIPO_SERVICO, CODIGO_COMPENSACAO, INDICATIVO_FORMA_PAGAMENTO, CODIGO_FILIAL, INSTRUCAO, "
        "OBSERVACAO_PAGFOR, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE, "
        "DIGITO_CONTA_CORRENTE, TIPO_CONTA, CODIGO_ISPB, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_FAVORECIDO, "
        "TIPO_CHAVE, CHAVE_PIX, PIX_QRCODE, INFORMACAO_PIX, CODIGO_BARRA_BOLETO, LINHA_DIGITAVEL_BOLETO, CAMPO_LIVRE, "
        "DIGITO_CODIGO_BARRA, FATOR_VENCIMENTO, CODIGO_INDICE, MOEDA, NOSSO_NUMERO, CARTEIRA, VALOR_DOCUMENTO, "
        "DATA_VENCIMENTO_BOLETO, CODIGO_RASTREAMENTO, RECONHECIMENTO_DIVIDA, CODIGO_MOTIVO_ALEGACAO, TIPO_PESSOA_SACADOR, "
        "CNPJ_CPF_SACADOR, RAZAO_SOCIAL_SACADOR, CODIGO_RECEITA_TRIBUTO, TIPO_CONTRIBUINTE, ID_CONTRIBUINTE, "
        "NOME_CONTRIBUINTE, EXERCICIO, NUMERO_REFERENCIA_TRIBUTO, VALOR_RECEITA_BRUTA_ACUMULADA, VALOR_OUTRAS_ENTIDADES, "
        "VALOR_HONORARIO, INSCRICAO_ESTADUAL_TRIBUTO, CODIGO_DIVIDA_ATIVA, NUMERO_PARCELA_NOTIFICACAO, "
        "CODIGO_PARAMETRO_PAG_INSS, RENAVAM, PLACA, UNIDADE_FEDERATIVA, CODIGO_MUNICIPIO, PAGAMENTO_FGTS, ID_FGTS, "
        "NUMERO_LACRE_CONECT_SOCIAL, DIGITO_LACRE_CONECT_SOCIAL, VALOR, ID_PARAMETRO_PAGAMENTO_INSS, ID_TIPO_CODBAR, "
        "DATA_PAGAMENTO_BOLETO, TIPO_DOCUMENTO, FINALIDADE_TED, HORA_CONSULTA_SALDO, RAZAO_SOCIAL_PAGADOR, TIPO_PESSOA_PAGADOR, "
        "CNPJ_CPF_PAGADOR")
                                 .split(QStringLiteral(", "));
    return c;
}

} // namespace

// Sets texts and links; the caller still gives SEQUENCIAL_TITULO_PAGAR and opens the query. The
// looked-up names and the four blocks are absent from the writing statements, so changing a block
// does not change LINHA_DIGITAVEL_BOLETO in the table.
void ConfiguraModalidades(kavra::db::Query &Query, kavra::db::UpdateSql &Update) {
    const QString colunas = colunasGravadas().join(QStringLiteral(", "));
    // Besides the stored columns: the names of both banks, the paying bank's
    // layout, the GPS code's description and the four blocks of a bill's line.
    Query.sql().setText(u"SELECT /*PRG #6018 */ M."_qs + colunasGravadas().join(QStringLiteral(", M.")) + u",\n"_qs
                        + QStringLiteral(
                            "       (SELECT B.NOME FROM KAVRA_FIN.BANCO B WHERE B.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR) BANCO_CREDITO,\n"
                            "       (SELECT B.NOME FROM KAVRA_FIN.BANCO B WHERE B.CODIGO_BANCO = M.CODIGO_BANCO) BANCO_MODALIDADE,\n"
                            "       (SELECT B.LEIAUTE_PAGFOR FROM KAVRA_FIN.BANCO B WHERE B.CODIGO_BANCO = M.CODIGO_BANCO) LEIAUTE_PAGFOR,\n"
                            "       (SELECT SUBSTR(P.DESCRICAO, 1, 250) FROM KAVRA_RH.PARAMETRO_PAGAMENTO_INSS P\n"
                            "         WHERE P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS) DESCRICAO_PARAMETRO_PAG_INSS,\n"
                            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
                            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
                            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
                            "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4\n"
                            "  FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
                            " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
                            " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE"));
    // For MOEDA the loop yields ":MOEDA" for VALUES and "MOEDA = :MOEDA" for SET. Both lists
    // follow the order of the column list, which the INSERT depends on because it matches values
    // to columns by position.
    QStringList params, sets;
    for (const QString &c : colunasGravadas()) {
        params << u':' + c;
        sets << c + u" = :"_qs + c;
    }
    Update.insertSql = u"INSERT /*PRG #6018 */ INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE ("_qs + colunas + u") VALUES ("_qs
                       + params.join(QStringLiteral(", ")) + u')';
    // The SET list assigns the key as well, so the row is located through a separate OLD_
    // parameter. All stored columns are written, changed or not.
    Update.modifySql = u"UPDATE /*PRG #6018 */ KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET "_qs + sets.join(QStringLiteral(", "))
                       + u" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE"_qs;
    Update.deleteSql = QStringLiteral(
        "DELETE /*PRG #6018 */ FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
    Query.cachedUpdates = true;
    // The address is handed over, so the update object has to live as long as the query may still
    // write through it.
    Query.updateObject = &Update;
}

// The fields are assigned directly, so the dataset must already stand on the new row; the row is
// left unposted.
void NovaModalidade(kavra::db::DataSet &Modalidade, double SequencialTitulo, double ValorEmAberto,
                    const QString &TipoContaFornecedor) {
    const auto campo = [&](const char *nome) -> kavra::db::Field & { return Modalidade.fieldByName(QString::fromLatin1(nome)); };
    // The INSERT binds the key as an ordinary value, so it has to be in the row before the row is
    // written.
    campo("ID_TITULO_PAGAR_MODALIDADE").setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_PAGAR_MODALIDADE")));
    campo("SEQUENCIAL_TITULO_PAGAR").setAsFloat(SequencialTitulo);
    campo("MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("01"));
    campo("DESCRICAO_MODALIDADE").setAsString(u"Crédito Conta Corrente"_qs);
    campo("CODIGO_INDICE").setAsString(QStringLiteral("1"));
    campo("VALOR_RECEITA_BRUTA_ACUMULADA").setAsFloat(0);
    campo("VALOR_OUTRAS_ENTIDADES").setAsFloat(0);
    campo("PAGAMENTO_FGTS").setAsFloat(0);
    campo("VALOR").setAsFloat(ValorEmAberto);
    // Any value but "2", an empty text included, becomes "1".
    campo("TIPO_CONTA").setAsString(TipoContaFornecedor == u"2" ? QStringLiteral("2") : QStringLiteral("1"));
}

// With a title of 1000 and stored modalities of 300 and 250, the new row gets 450. The title's
// VALOR stands in when VALOR_TITULO is null, and the outer join keeps a title without a supplier
// in the result. LANCADO is summed in the database, so rows still waiting in the cached updates do
// not reduce the amount.
void NovaModalidadeDoTitulo(kavra::db::DataSet &Modalidade, double SequencialTitulo) {
    auto t = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ NVL(T.VALOR_TITULO, T.VALOR) VALOR_TITULO, F.TIPO_CONTA,\n"
                                         "       (SELECT NVL(SUM(M.VALOR), 0) FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
                                         "         WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) LANCADO\n"
                                         "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.FORNECEDOR F\n"
                                         " WHERE F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR\n"
                                         "   AND T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                          {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), SequencialTitulo}});
    // A key without a title gives 0 for both amounts and an empty account type, so the row still
    // gets its defaults.
    const double valor = t->isEmpty() ? 0 : t->fieldByName(QStringLiteral("VALOR_TITULO")).asFloat();
    const double lancado = t->isEmpty() ? 0 : t->fieldByName(QStringLiteral("LANCADO")).asFloat();
    // Modalities of 1200 on a title of 1000 would leave -200; the floor turns that into 0.
    NovaModalidade(Modalidade, SequencialTitulo, std::max(0.0, valor - lancado),
                   t->isEmpty() ? QString() : t->fieldByName(QStringLiteral("TIPO_CONTA")).asString());
}

} // namespace ModalidadeSql
