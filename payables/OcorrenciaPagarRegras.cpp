/*
 * Guards and prepares the occurrences recorded on a payable, from the defaults of a new row to the
 * checks before posting and deleting. The type's settings and the user's right on it are read from
 * the database at the moment of each check, not kept between calls. The checks read fields by name
 * from the history query configured here, including joined ones that are not written back, so a
 * dataset handed to them needs those columns. A refusal leaves by exception, so the caller's post
 * or delete must come after the check. A separate step reloads the title's cached row from the
 * server.
 */
#include "payables/OcorrenciaPagarRegras.h"

#include "frame/U_KAVRA.h"
#include "payables/Mensagens.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

using kavra::db::DataSet;
using kavra::ui::MessageKind;

namespace OcorrenciaPagarRegras {
namespace {

// Trimmed for the messages and for the comparison with FUNCIONARIO.USERNAME; the USUARIO stored in
// a new row is the untrimmed name.
QString usuario() { return UsuarioAtual().trimmed(); }

// The result is empty when the code does not exist, so callers test isEmpty before reading a
// field. The server function works out the right within the same SELECT, and the callers take 0 as
// a refusal.
std::unique_ptr<kavra::db::Query> tipo(const QVariant &id) {
    return AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ TIPO_COMPLEMENTO, DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO,\n"
                                       "       KAVRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO\n"
                                       "  FROM KAVRA_FIN.OCORRENCIA_PAGAR\n"
                                       " WHERE ID_OCORRENCIA_PAGAR = :codigo"),
                        {{QStringLiteral("codigo"), id}});
}

// Relies on Recusa ending in an exception; because of noreturn, callers carry on below the call as
// if the right were granted.
[[noreturn]] void semPermissaoNoTipo(const QString &descricao) {
    Mensagens::Recusa(MessageKind::Error, u"Operação não permitida! Usuário: \""_qs + usuario()
                                              + u"\", não tem permissão na oocorrencia a pagar: \""_qs + descricao
                                              + u"\".  Por favor, verifique!"_qs);
}

} // namespace

// The outer joins keep an occurrence in the list when it has no matching type or no logistics row.
// Of the joined columns, ATUALIZA_TITULO and ID_OCORRENCIA_LOGISTICA are what VerificaExclusao
// decides on, so they must stay in the SELECT even if no screen shows them.
void ConfiguraHistorico(kavra::db::Query &Historico, kavra::db::UpdateSql &Update) {
    Historico.sql().setText(QStringLiteral(
        "SELECT /*PRG #4044*/ H.ID_HISTORICO_OCORRENCIA, H.ID_OCORRENCIA_PAGAR, H.SEQUENCIAL_TITULO_PAGAR, H.DATA, H.USUARIO,\n"
        "       H.COMPLEMENTO, H.OBSERVACAO, H.DATA_CRIACAO, H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM,\n"
        "       O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO, O.ATUALIZA_TITULO,\n"
        "       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA\n"
        "  FROM KAVRA_FIN.HISTORICO_OCORRENCIA H, KAVRA_FIN.OCORRENCIA_PAGAR O, KAVRA_FIN.OCORRENCIA_LOGISTICA L\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        "   AND O.ID_OCORRENCIA_PAGAR (+) = H.ID_OCORRENCIA_PAGAR\n"
        "   AND L.ID_HISTORICO_OCORRENCIA (+) = H.ID_HISTORICO_OCORRENCIA\n"
        " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR, H.ID_HISTORICO_OCORRENCIA"));
    // SEQUENCIAL_NOTA_ENTRADA and ORIGEM are selected but not written here, so a row entered
    // through this dataset does not store them.
    Update.insertSql = QStringLiteral(
        "INSERT /*PRG #4044*/ INTO KAVRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,\n"
        "  SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)\n"
        "VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO,\n"
        "  :OBSERVACAO, :DATA_CRIACAO)");
    // DATA_CRIACAO is left out on purpose of order: the deletion rule ranks occurrences by it, and
    // an edit must not move a row within that ranking.
    Update.modifySql = QStringLiteral(
        "UPDATE /*PRG #4044*/ KAVRA_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR,\n"
        "  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO,\n"
        "  OBSERVACAO = :OBSERVACAO\n"
        " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
    Update.deleteSql = QStringLiteral(
        "DELETE /*PRG #4044*/ FROM KAVRA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
    Historico.cachedUpdates = true;
    Historico.updateObject = &Update;
}

void NovaOcorrencia(DataSet &h, double SequencialTitulo) {
    // One reading of the server's clock serves both dates, so DATA and DATA_CRIACAO fall on the
    // same day even around midnight. DATA keeps just the day, DATA_CRIACAO the time as well.
    const kavra::DateTime agora = DataServidor();
    h.fieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_HISTORICO_OCORRENCIA")));
    h.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(SequencialTitulo);
    h.fieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual());
    h.fieldByName(QStringLiteral("DATA")).setAsDateTime(kavra::DateTime::fromDate(agora.date()));
    h.fieldByName(QStringLiteral("DATA_CRIACAO")).setAsDateTime(agora);
}

// Turns the type's settings into what the dialog shows. An unknown code comes back with existe
// false; a type the user may not use ends in an exception, so no result is returned. A type that
// takes a complement but matches none of the cases below stays enabled, with no mask and no
// preset.
Complemento PreparaComplemento(const QVariant &IdOcorrencia, const QString &NumeroTitulo, const QString &NumeroTituloBanco) {
    Complemento c;
    auto t = tipo(IdOcorrencia);
    if (t->isEmpty()) return c;
    c.existe = true;
    c.descricao = t->fieldByName(QStringLiteral("DESCRICAO")).asString();
    if (t->fieldByName(QStringLiteral("PERMISSAO_USUARIO")).asFloat() == 0) semPermissaoNoTipo(c.descricao);
    // The type asks for no complement. The "." fills the field because AntesDeGravar refuses an
    // empty one.
    if (t->fieldByName(QStringLiteral("COMPLEMENTO")).asFloat() != 1) {
        c.valor = QStringLiteral(".");
        return c;
    }
    c.habilitado = true;
    const QString tipoComplemento = t->fieldByName(QStringLiteral("TIPO_COMPLEMENTO")).asString();
    const QString campo = t->fieldByName(QStringLiteral("CAMPO_MODIFICACAO")).asString();
    // A date gets an input mask and no preset, so valor stays invalid and what was typed is kept.
    if (tipoComplemento == u"D") {
        c.mascara = QStringLiteral("!99/99/0000;0;");
    } else if (tipoComplemento == u"C") {
        // The modified field picks the starting text: "U" offers the title's number and "R" the
        // bank's number, both still open to editing. "G" leaves nothing to type, and any other
        // field starts without a preset.
        if (campo == u"U") c.valor = NumeroTitulo;
        else if (campo == u"R") c.valor = NumeroTituloBanco;
        else if (campo == u"G") {
            c.valor = QStringLiteral(".");
            c.habilitado = false;
        }
    } else if (tipoComplemento == u"V") {
        // Nothing to type for this kind either, although COMPLEMENTO is 1: the placeholder goes in
        // and the field is locked again.
        c.valor = QStringLiteral(".");
        c.habilitado = false;
    }
    return c;
}

// Asks for the right again, since the type in the row can differ from the one PreparaComplemento
// last saw. The right comes before the complement, so a user without it sees that message first.
void AntesDeGravar(DataSet &h) {
    auto t = tipo(h.fieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).value());
    if (!t->isEmpty() && t->fieldByName(QStringLiteral("PERMISSAO_USUARIO")).asFloat() == 0)
        semPermissaoNoTipo(t->fieldByName(QStringLiteral("DESCRICAO")).asString());
    if (h.fieldByName(QStringLiteral("COMPLEMENTO")).asString().isEmpty())
        Mensagens::Recusa(MessageKind::Warning, u"Por Favor informe o Complemento!"_qs);
}

// The checks run from the user's rights to the row's origin and then to the deletion order; the
// first that fails decides the message.
void VerificaExclusao(DataSet &h) {
    // Selecting from DUAL returns exactly one row, so no isEmpty test is needed. MAX gives one
    // value even when several employee rows share the username, and null when there is none.
    auto direitos = AbreConsulta(
        QStringLiteral("SELECT /*PRG #4044*/ (SELECT MAX(F.PERMITE_EXCLUIR_OCORRENCIA) FROM KAVRA_RH.FUNCIONARIO F\n"
                       "                      WHERE F.USERNAME = :usuario) PERMITE_EXCLUIR_OCORRENCIA,\n"
                       "       KAVRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:ocorrencia) PERMISSAO_USUARIO\n"
                       "  FROM DUAL"),
        {{QStringLiteral("usuario"), usuario()}, {QStringLiteral("ocorrencia"), h.fieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).value()}});
    if (direitos->fieldByName(QStringLiteral("PERMITE_EXCLUIR_OCORRENCIA")).asFloat() == 0)
        Mensagens::Recusa(MessageKind::Information, u"Usuário não possui permissão para excluir a Ocorrência !"_qs);
    if (direitos->fieldByName(QStringLiteral("PERMISSAO_USUARIO")).asFloat() == 0)
        Mensagens::Recusa(MessageKind::Error, u"Operação não permitida! Usuário: \""_qs + usuario()
                                                  + u"\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"_qs);
    // The id comes from the outer join, so an occurrence without a logistics row has null here and
    // passes.
    const double logistica = h.fieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).asFloat();
    if (logistica > 0)
        Mensagens::Recusa(MessageKind::Information,
                          u"Operação não permitida! A Ocorrência pertence a Ocorrência de Logística ("_qs
                              + h.fieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).asString()
                              + u"). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."_qs);
    // All three marks must be present: an entry invoice, origin "A" and a note starting with
    // "(CVF)". A row missing one of them is not treated as generated by the fixed-day rule.
    if (!h.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).isNull() && h.fieldByName(QStringLiteral("ORIGEM")).asString() == u"A"
        && h.fieldByName(QStringLiteral("OBSERVACAO")).asString().startsWith(u"(CVF)"))
        Mensagens::Recusa(MessageKind::Error, u"Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                                              "Vencimento em dias Fixo. Por favor verifique."_qs);
    // Occurrences that do not change the title may go in any order, so the check below is skipped
    // for them.
    if (h.fieldByName(QStringLiteral("ATUALIZA_TITULO")).asFloat() != 1) return;
    // With title-changing occurrences created at 10:00 and 11:00, the 10:00 one is refused until
    // the 11:00 one is gone from the table. Other occurrences created later do not count, because
    // the query filters on ATUALIZA_TITULO.
    const QVariant ultima = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ MAX(H.DATA_CRIACAO) ULTIMA\n"
                                                        "  FROM KAVRA_FIN.HISTORICO_OCORRENCIA H, KAVRA_FIN.OCORRENCIA_PAGAR O\n"
                                                        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :titulo\n"
                                                        "   AND O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR\n"
                                                        "   AND O.ATUALIZA_TITULO = 1"),
                                         {{QStringLiteral("titulo"), h.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value()}})
                                ->fieldByName(QStringLiteral("ULTIMA"))
                                .asFloat();
    if (ultima != h.fieldByName(QStringLiteral("DATA_CRIACAO")).asFloat())
        Mensagens::Recusa(MessageKind::Error,
                          u"Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
                          "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída."_qs);
}

void AtualizaTituloPagar(DataSet &Titulo) {
    auto fresco = AbreConsulta(QStringLiteral("SELECT /*PRG #4043*/ T.*, E.CODIGO_ESPECIE\n"
                                              "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.ESPECIE_TITULO E\n"
                                              " WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
                                              "   AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO"),
                               {{QStringLiteral("sequencial"), Titulo.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value()}});
    // The title is no longer in the table; the cached row is left as it was.
    if (fresco->isEmpty()) return;
    // A row already being edited or inserted is used as it stands, and its values are overwritten
    // below.
    if (Titulo.state() == kavra::db::DataSetState::Browse) Titulo.edit();
    // Matched by name: server columns the dataset lacks are skipped, and fields that exist only in
    // the dataset keep their values.
    for (int i = 0; i < fresco->fieldCount(); ++i) {
        kavra::db::Field &origem = fresco->field(i);
        if (kavra::db::Field *destino = Titulo.findField(origem.fieldName())) destino->setValue(origem.value());
    }
    // The post has to come before commitUpdates; it puts the copied values into the cache whose
    // pending state is then cleared.
    Titulo.post();
    // The row now holds what the server has; there is nothing to write back.
    Titulo.commitUpdates();
}

} // namespace OcorrenciaPagarRegras
