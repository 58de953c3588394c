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
#include "receivables/EmissaoBoletoSql.h"
#include "receivables/RegistroBoleto.h"

namespace RegistroBoleto {

QString SqlTituloRegistro() {
    // The issuing run's record of the title, for one title by its key instead
    // of the key list, without the invoice criterion, with what only the
    // registration reads.
    kavra::db::Query emissao;
    emissao.sql().setText(EmissaoBoletoSql::ImpressaoBoletoLaser().join(u'\n'));
    // The block is switched off before the text is taken out, because that text is what the outer
    // statement wraps.
    AlternaBlocosSQL(emissao, {u"CRITERIO-01"_qs}, false);
    QString registro = emissao.sql().text();
    // The replacement needs the condition exactly as the issuing statement spells it, case and
    // spaces included. Should that text change there, nothing is replaced and the statement is
    // left without its :TITULO_RECEBER parameter.
    registro.replace(u"TITULO_RECEBER.sequencial_titulo_receber in ( SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 10)"_qs,
                     u"TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"_qs);
    // The due date first, typed: a date computed inside the derived table
    // reaches this level as a plain number.
    return u"SELECT /*PRG# 9070*/ CAST(R.DATA_VENCIMENTO AS DATE) DATA_VENCIMENTO, R.*, TR.ID_INTEGRACAO_REGISTRO, CR.TIPO_REMESSA, 'Brasil' \"SacadoEnderecoPais\"\n"
           u"  FROM ("_qs
           + registro
           + u") R\n"
             u" INNER JOIN KAVRA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
             u"  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CR ON CR.SEQUENCIAL_CONTA_CORRENTE = TR.SEQUENCIAL_CONTA_CORRENTE"_qs;
}

// The caller owns the opened query. TITULO_RECEBER is the parameter put in by SqlTituloRegistro;
// the other two belong to the issuing statement inside it.
std::unique_ptr<kavra::db::Query> AbreTituloRegistro(double sequencialTitulo, kavra::DateTime dataBase, int opcaoValor) {
    return AbreConsulta(SqlTituloRegistro(), {{u"TITULO_RECEBER"_qs, sequencialTitulo},
                                              {u"DATA_BASE"_qs, QVariant::fromValue(dataBase)},
                                              {u"OPCAO_VALOR"_qs, opcaoValor}});
}

// Reads the data set's current row, so it must already stand on the title wanted. The account is
// the row's SEQ_CONTA_CORRENTE_DEFAULT, and the query must already have its text, which names both
// parameters.
void ParametrosObservacaoBoleto(kavra::db::Query &observacao, kavra::db::DataSet &titulos) {
    observacao.paramByName(u"BANCO"_qs).setValue(titulos.fieldByName(u"CODIGO_BANCO"_qs).value());
    observacao.paramByName(u"SEQUENCIAL_CONTA_CORRENTE"_qs).setValue(titulos.fieldByName(u"SEQ_CONTA_CORRENTE_DEFAULT"_qs).value());
}

// Only the first row counts. An empty result may mean either no row or a row with an empty text.
QString ModeloMensagemBanco(kavra::db::DataSet &titulos) {
    kavra::db::Query q;
    q.sql().setText(EmissaoBoletoSql::ObservacaoBanco().join(u'\n'));
    ParametrosObservacaoBoleto(q, titulos);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// Gives the text only; whoever opens it has to set TITULO_RECEBER.
QString SqlSolicitaRegistro() {
    return u"SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_REGISTRO FROM KAVRA_FIN.TITULO_RECEBER\n"
           u" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"_qs;
}

// The id and the remittance type are written in one statement, so neither changes without the
// other. A database error is not caught here and reaches the caller, and a key that matches no
// title passes without notice.
void AtualizaIntegracao(const QString &idIntegracao, double sequencialTitulo, const QString &tipoRemessa) {
    kavra::db::Query q;
    q.sql().setText(u"UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_REGISTRO = :ID_INTEGRACAO, TIPO_REMESSA = :TIPO_REMESSA\n"
                    u" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"_qs);
    q.paramByName(u"ID_INTEGRACAO"_qs).setAsString(idIntegracao);
    q.paramByName(u"TIPO_REMESSA"_qs).setAsString(tipoRemessa);
    q.paramByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).setAsFloat(sequencialTitulo);
    q.execSql();
}

// A null account finds no row, since "=" is never true for null in SQL, and so gives an empty
// text.
QString TipoRemessaConta(const QVariant &sequencialContaCorrente) {
    auto q = AbreConsulta(u"SELECT TIPO_REMESSA FROM KAVRA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :SQ"_qs,
                          {{u"SQ"_qs, sequencialContaCorrente}});
    return q->isEmpty() ? QString() : q->field(0).asString();
}

// Trimmed, so that a column holding only spaces reads as no id. An unknown title gives the same
// empty answer.
QString IdIntegracaoTitulo(double sequencialTitulo) {
    auto q = AbreConsulta(u"SELECT ID_INTEGRACAO_REGISTRO FROM KAVRA_FIN.TITULO_RECEBER\n"
                          u" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"_qs,
                          {{u"SEQUENCIAL_TITULO_RECEBER"_qs, sequencialTitulo}});
    return q->isEmpty() ? QString() : q->field(0).asString().trimmed();
}

// For the id rb000001 the name has the form pb_dd-mm-yyyy_rb000001.pdf. The id is put in before
// NomeArquivoValido, so the check covers it as well.
QString NomeArquivoBoleto(kavra::DateTime data, const QString &idIntegracao) {
    return NomeArquivoValido(u"pb_%1_%2.pdf"_qs.arg(kavra::ptbr::formatDateTime(u"dd-mm-yyyy"_qs, data), idIntegracao));
}

// Stores one document as a new row; earlier rows of the title stay. A database error is shown to
// the user and returned as false, so the caller must look at the result before relying on the
// stored document.
bool InsereTituloReceberBoleto(const TDadosBoleto &dados, const QString &origem, const QString &justificativa) {
    QVariant codigo, texto;
    if (origem == u"FINANCEIRO") codigo = u"M"_qs;
    else if (origem == u"GESTAO_VENDAS") codigo = u"A"_qs;
    // The justification is kept only with a known origin. FINANCEIRO stores "M" with its text; any
    // origin other than the two above leaves both columns null, even if a text was given.
    if (codigo.isValid()) texto = justificativa;
    try {
        kavra::db::Query q;
        // The key comes from the sequence, and the user and time from the database session, not
        // from the workstation.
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
