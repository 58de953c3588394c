/*
 * Looks up a collection instruction code, works out how its complement must be entered, and
 * applies or refuses it on a dataset row. AplicaCodigo serves the moment the code is left: it
 * reads the code, turns its complement type into edit behaviour and writes the description and
 * complement to the row. ValidaAntesGravar reads the code again before posting, so it does not
 * depend on AplicaCodigo having run. Refusals show a box and then throw kavra::Abort, which stops
 * the caller's operation.
 */
#include "receivables/InstrucaoTituloRegras.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "receivables/TituloReceberDetalheRegras.h"
#include "receivables/TituloReceberRegras.h"

using kavra::db::DataSet;
using kavra::db::DataSetState;

namespace InstrucaoTituloRegras {

const QString MsgCodigoInvalido = QStringLiteral("A instrução de cobrança informada não é válida.");
const QString MsgCodigoObrigatorio =
    QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! .");
const QString MsgComplementoObrigatorio =
    QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! .");
const QString MsgAlteraEspecie = QStringLiteral(
    "ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir do programa específico "
    "para inclusão de instruções -> \"Cadastro de Instruções\"");

namespace {

void mostra(kavra::ui::MessageKind kind, const QString &text, const QString &title = {}) {
    kavra::ui::Application::instance().dialogs().message(kind, text, title, int(kavra::ui::Button::Ok));
}

// Control never returns from here, so callers can treat the lines after a refusal as running only
// when the check passed.
[[noreturn]] void recusa(kavra::ui::MessageKind kind, const QString &text, const QString &title = {}) {
    mostra(kind, text, title);
    throw kavra::Abort();
}

kavra::db::Field &campo(DataSet &q, const char *name) { return q.fieldByName(QString::fromLatin1(name)); }

// The code's row; only codes visible on receivables when Visiveis.
Codigo leCodigo(const QVariant &codigo, bool visiveis, QString *campoModificacao) {
    auto q = TituloReceberRegras::Consulta(
        QStringLiteral("SELECT /*PRG #4050*/ IC.TIPO_COMPLEMENTO, IC.DESCRICAO, IC.COMPLEMENTO TEM_COMPLEMENTO, IC.CAMPO_MODIFICACAO,\n"
                       "       KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(IC.CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO\n"
                       "  FROM KAVRA_FIN.INSTRUCAO_COBRANCA IC\n"
                       " WHERE IC.CODIGO_INSTRUCAO_COBRANCA = :CODIGO")
            + (visiveis ? QStringLiteral("\n   AND IC.VISIVEL_TITULO_RECEBER = 1") : QString()),
        {{QStringLiteral("CODIGO"), codigo}});
    // Without a row the defaults stand: valido and permitido are false, and campoModificacao keeps
    // whatever the caller put in it.
    Codigo c;
    if (q->isEmpty()) return c;
    c.valido = true;
    c.descricao = campo(*q, "DESCRICAO").asString();
    c.temComplemento = campo(*q, "TEM_COMPLEMENTO").asFloat() == 1;
    c.tipoComplemento = campo(*q, "TIPO_COMPLEMENTO").asString();
    c.permitido = campo(*q, "PERMISSAO_USUARIO").asFloat() == 1;
    if (campoModificacao) *campoModificacao = campo(*q, "CAMPO_MODIFICACAO").asString();
    return c;
}

// Only a browsing row is switched to edit; a row already being edited or inserted keeps its state
// and its pending values.
void editando(DataSet &q) {
    if (q.state() == DataSetState::Browse) q.edit();
}

} // namespace

QString MsgSemPermissao(const QString &Usuario, const QString &Descricao) {
    // Both texts go through one arg call, so a "%2" inside a user name is not taken for the second
    // placeholder.
    return QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança: \"%2\".  Por favor, verifique")
        .arg(Usuario, Descricao);
}

Codigo LeCodigo(const QVariant &Codigo) { return leCodigo(Codigo, true, nullptr); }

// A code without a complement gets "." but leaves the edit disabled and the field writable. Type
// "V" also gets ".", with the edit enabled and the field locked; since "." is not empty, it still
// passes the demand for a complement in ValidaAntesGravar. Type "D" only adds the date mask, and
// other types are free text.
Complemento ComplementoDe(const Codigo &c) {
    Complemento r;
    if (!c.temComplemento) {
        r.fixo = true;
        return r;
    }
    r.habilitado = true;
    if (c.tipoComplemento == u"D") r.mascara = QStringLiteral("99/99/0000");
    else if (c.tipoComplemento == u"V") r.fixo = r.somenteLeitura = true;
    return r;
}

std::optional<Complemento> AplicaCodigo(DataSet &i) {
    kavra::db::Field &codigo = campo(i, "CODIGO_INSTRUCAO_COBRANCA");
    kavra::db::Field &complemento = campo(i, "COMPLEMENTO");
    if (codigo.isNull() || codigo.asString().trimmed().isEmpty()) {
        editando(i);
        // The previous code may have been of type "V" and left the field locked, so the lock is
        // lifted before the field is cleared.
        complemento.setReadOnly(false);
        complemento.clear();
        return std::nullopt;
    }
    const Codigo c = LeCodigo(codigo.value());
    if (!c.valido) {
        mostra(kavra::ui::MessageKind::Error, MsgCodigoInvalido);
        return std::nullopt;
    }
    // The refusal comes before the first write, so the row keeps its earlier description and
    // complement when the user lacks permission.
    if (!c.permitido) recusa(kavra::ui::MessageKind::Information, MsgSemPermissao(UsuarioAtual(), c.descricao));
    const Complemento r = ComplementoDe(c);
    editando(i);
    complemento.setReadOnly(false);
    // The mask is set even when empty, which removes the date mask left by a previous "D" code.
    complemento.setEditMask(r.mascara);
    // When the code does not fix the complement, the text already in the field stays. The lock has
    // to follow this write, not precede it.
    if (r.fixo) complemento.setAsString(QStringLiteral("."));
    complemento.setReadOnly(r.somenteLeitura);
    campo(i, "DESCRICAO").setAsString(c.descricao);
    return r;
}

// The first failing check wins, and its abort skips the rest. Unlike AplicaCodigo, this does not
// switch the row to edit, so it expects one already being edited or inserted.
void ValidaAntesGravar(DataSet &i, bool ComplementoExigido) {
    kavra::db::Field &codigo = campo(i, "CODIGO_INSTRUCAO_COBRANCA");
    if (codigo.isNull() || codigo.asString().trimmed().isEmpty()) recusa(kavra::ui::MessageKind::Error, MsgCodigoObrigatorio);
    QString campoModificacao;
    // Visibility on receivables is ignored here, so valido means only that the code exists. A
    // hidden code is therefore still held to the permission and species checks.
    const Codigo c = leCodigo(codigo.value(), false, &campoModificacao);
    if (c.valido && !c.permitido) recusa(kavra::ui::MessageKind::Information, MsgSemPermissao(UsuarioAtual(), c.descricao));
    if (campoModificacao == u"I") recusa(kavra::ui::MessageKind::Warning, MsgAlteraEspecie, QStringLiteral(".:: Atenção ::."));
    // The copy is made before the last two checks, so the row keeps it even if one of them
    // refuses.
    campo(i, "OBSERVACAO_MOSTRAR").setValue(campo(i, "OBSERVACAO").value());
    if (!campo(i, "ID_BOLETIM_OCORRENCIA_DEV").isNull())
        recusa(kavra::ui::MessageKind::Error, TituloReceberDetalheRegras::MsgInstrucaoDevolucao);
    if (ComplementoExigido && campo(i, "COMPLEMENTO").asString().isEmpty())
        recusa(kavra::ui::MessageKind::Error, MsgComplementoObrigatorio);
}

} // namespace InstrucaoTituloRegras
