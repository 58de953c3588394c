// What the boleto registration keeps in the database: the title's
// registration record and id, the account's remittance type, the stored
// documents.
#include "frame/U_KAVRA.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RegistroBoleto.h"

namespace RegistroBoleto {

QString SqlTituloRegistro() {
    // The billing address when the client has one, else the main one.
    const QString cobranca = u"NVL(LENGTH(TRIM(C.ENDERECO_COBRANCA)), 0) > 0"_qs;
    // Option 0 the face value, 1 the open amount, 2 the amount updated to the
    // base date, which is then also the due date.
    return
        u"SELECT /*PRG# 9070*/ T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, T.NUMERO_TITULO, T.DATA_EMISSAO,\n"
        u"       CAST(CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL\n"
        u"            ELSE T.DATA_VENCIMENTO END AS DATE) DATA_VENCIMENTO,\n"
        u"       NVL(CASE :OPCAO_VALOR WHEN 1 THEN KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)\n"
        u"            WHEN 2 THEN KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)\n"
        u"            ELSE T.VALOR END, 0) VALOR, T.DESCONTO, T.DATA_DESCONTO, T.MULTA, T.ID_ESPECIE_COBRANCA,\n"
        u"       T.ID_INTEGRACAO_REGISTRO, B.CODIGO_BANCO, B.LOCAL_PAGAMENTO,\n"
        u"       CC.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,\n"
        u"       CC.DIGITO_CONTA DIGITO_CONTA_CORRENTE_DEFAULT, CC.TIPO_REMESSA,\n"
        u"       NVL(CC.TIPO_IMPRESSAO_REGISTRO, 0) TIPO_IMPRESSAO_REGISTRO,\n"
        u"       C.RAZAO_SOCIAL NOME_CLIENTE, REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE,\n"
        u"       E.EMAIL EMAIL_FINANCEIRO,\n"
        u"       CASE WHEN %1 THEN C.ENDERECO_COBRANCA ELSE C.ENDERECO END ENDERECO,\n"
        u"       CASE WHEN %1 THEN C.NUMERO_COBRANCA ELSE C.NUMERO END ENDERECO_NUMERO_REGISTRO,\n"
        u"       CASE WHEN %1 THEN C.BAIRRO_COBRANCA ELSE C.BAIRRO END BAIRRO,\n"
        u"       REPLACE(CASE WHEN %1 THEN C.CEP_COBRANCA ELSE C.CEP END, '-', '') CEP,\n"
        u"       CASE WHEN %1 THEN C.CIDADE_COBRANCA ELSE NVL(CI.DESCRICAO, C.CIDADE) END CIDADE,\n"
        u"       CASE WHEN %1 THEN C.UF_COBRANCA ELSE NVL(CI.UF, C.UF) END UF,\n"
        u"       E.CEP || ' ' || E.CIDADE || ' ' || E.UF COMPLEMENTO_CEDENTE, 'Brasil' \"SacadoEnderecoPais\",\n"
        u"       ROUND(NVL(T.VALOR, 0) * NVL(T.MULTA, 0) / 100, 2) VALOR_MULTA\n"
        u"  FROM KAVRA_FIN.TITULO_RECEBER T\n"
        u" INNER JOIN KAVRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE\n"
        u"  LEFT JOIN KAVRA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        u"  LEFT JOIN KAVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        u"  LEFT JOIN KAVRA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = C.CODIGO_CIDADE\n"
        u"  LEFT JOIN KAVRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        u"  LEFT JOIN KAVRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
        u" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER AND T.DATA_BAIXA IS NULL"_qs.arg(cobranca);
}

std::unique_ptr<kavra::db::Query> AbreTituloRegistro(double sequencialTitulo, kavra::DateTime dataBase, int opcaoValor) {
    return AbreConsulta(SqlTituloRegistro(), {{u"TITULO_RECEBER"_qs, sequencialTitulo},
                                              {u"DATA_BASE"_qs, QVariant::fromValue(dataBase)},
                                              {u"OPCAO_VALOR"_qs, opcaoValor}});
}

QString SqlObservacaoBoleto() {
    return u"SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO\n"
           u"  FROM KAVRA_FIN.BANCO B\n"
           u"  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
           u" WHERE B.CODIGO_BANCO = :BANCO"_qs;
}

void ParametrosObservacaoBoleto(kavra::db::Query &observacao, kavra::db::DataSet &titulos) {
    observacao.paramByName(u"BANCO"_qs).setValue(titulos.fieldByName(u"CODIGO_BANCO"_qs).value());
    observacao.paramByName(u"SEQUENCIAL_CONTA_CORRENTE"_qs).setValue(titulos.fieldByName(u"SEQ_CONTA_CORRENTE_DEFAULT"_qs).value());
}

QString ModeloMensagemBanco(kavra::db::DataSet &titulos) {
    kavra::db::Query q;
    q.sql().setText(SqlObservacaoBoleto());
    ParametrosObservacaoBoleto(q, titulos);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

QString SqlSolicitaRegistro() {
    return u"SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_REGISTRO FROM KAVRA_FIN.TITULO_RECEBER\n"
           u" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"_qs;
}

void AtualizaIntegracao(const QString &idIntegracao, double sequencialTitulo, const QString &tipoRemessa) {
    kavra::db::Query q;
    q.sql().setText(u"UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_REGISTRO = :ID_INTEGRACAO, TIPO_REMESSA = :TIPO_REMESSA\n"
                    u" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"_qs);
    q.paramByName(u"ID_INTEGRACAO"_qs).setAsString(idIntegracao);
    q.paramByName(u"TIPO_REMESSA"_qs).setAsString(tipoRemessa);
    q.paramByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).setAsFloat(sequencialTitulo);
    q.execSql();
}

QString TipoRemessaConta(const QVariant &sequencialContaCorrente) {
    auto q = AbreConsulta(u"SELECT TIPO_REMESSA FROM KAVRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :SQ"_qs,
                          {{u"SQ"_qs, sequencialContaCorrente}});
    return q->isEmpty() ? QString() : q->field(0).asString();
}

QString IdIntegracaoTitulo(double sequencialTitulo) {
    auto q = AbreConsulta(u"SELECT ID_INTEGRACAO_REGISTRO FROM KAVRA_FIN.TITULO_RECEBER\n"
                          u" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"_qs,
                          {{u"SEQUENCIAL_TITULO_RECEBER"_qs, sequencialTitulo}});
    return q->isEmpty() ? QString() : q->field(0).asString().trimmed();
}

QString NomeArquivoBoleto(kavra::DateTime data, const QString &idIntegracao) {
    return NomeArquivoValido(u"pb_%1_%2.pdf"_qs.arg(kavra::ptbr::formatDateTime(u"dd-mm-yyyy"_qs, data), idIntegracao));
}

bool InsereTituloReceberBoleto(const TDadosBoleto &dados, const QString &origem, const QString &justificativa) {
    QVariant codigo, texto;
    if (origem == u"FINANCEIRO") codigo = u"M"_qs;
    else if (origem == u"GESTAO_VENDAS") codigo = u"A"_qs;
    if (codigo.isValid()) texto = justificativa;
    try {
        kavra::db::Query q;
        q.sql().setText(
            u"INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO,\n"
            u"       USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)\n"
            u"VALUES (KAVRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO, :BOLETO_IMPRESSO,\n"
            u"       USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA)"_qs);
        q.paramByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).setAsFloat(dados.sequencialTitulo);
        q.paramByName(u"NOME_ARQUIVO"_qs).setAsString(dados.nomeArquivo);
        q.paramByName(u"BOLETO_IMPRESSO"_qs).setAsBlob(dados.arquivoBoleto);
        q.paramByName(u"ORIGEM"_qs).setValue(codigo);
        q.paramByName(u"VALOR_BOLETO"_qs).setAsFloat(dados.valorBoleto);
        q.paramByName(u"JUSTIFICATIVA"_qs).setValue(texto);
        q.execSql();
        return true;
    } catch (const kavra::db::DatabaseError &e) {
        kavra::ui::Application::instance().dialogs().error(e.message());
        return false;
    }
}

} // namespace RegistroBoleto
