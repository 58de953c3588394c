/*
 * Holds the rules applied to a payable as it is created, edited, saved, deleted and logged,
 * working on the dataset row and on lookups in the database. NovoTitulo fills the defaults of a
 * new row, InicioEdicao refreshes the approval data when editing starts, and ValidaAntesGravar
 * runs the checks before a save and also corrects derived fields on the same row. A check that
 * fails goes through Recusa with the message for the clerk. Screen actions reach the rules as
 * optional callbacks in Detalhe, so the rules run without a screen too.
 */
#include "payables/TituloPagarRegras.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using kavra::DateTime;
using kavra::db::DataSet;
using kavra::db::DataSetState;
using kavra::ui::MessageKind;

namespace TituloPagarRegras {
namespace {

kavra::db::Field &campo(DataSet &q, const char *name) { return q.fieldByName(QString::fromLatin1(name)); }
// A text made of blanks alone counts as empty, like a null.
bool vazio(kavra::db::Field &f) { return f.isNull() || f.asString().trimmed().isEmpty(); }
QString usuario() { return UsuarioAtual().trimmed().toUpper(); }

using Parametros = QList<std::pair<QString, QVariant>>;
std::unique_ptr<kavra::db::Query> consulta(const QString &sql, const Parametros &params = {}) { return AbreConsulta(sql, params); }
// No row and a row with a null first column both come back as a null value, so callers cannot tell
// them apart; where a query serves as an existence test it selects a constant or a key.
QVariant valorDe(const QString &sql, const Parametros &params) {
    auto q = consulta(sql, params);
    return q->isEmpty() ? QVariant() : q->field(0).value();
}

// The name is trimmed and put in capitals on both sides, so the stored spelling of the user does
// not matter.
bool especieDoUsuario(const QVariant &sequencial) {
    return !valorDe(QStringLiteral("SELECT /*PRG #4043*/ 1 FROM KAVRA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :ESPECIE "
                                   "AND UPPER(TRIM(USUARIO)) = :USUARIO"),
                    {{QStringLiteral("ESPECIE"), sequencial}, {QStringLiteral("USUARIO"), usuario()}})
                .isNull();
}

// The query passes no user; finding the company in the table is the whole test made here.
bool empresaPermitida(const QVariant &empresa) {
    return !valorDe(QStringLiteral("SELECT /*PRG #4043*/ CODIGO_EMPRESA FROM KAVRA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :EMPRESA"),
                    {{QStringLiteral("EMPRESA"), empresa}})
                .isNull();
}

QString dinheiro(double v) { return kavra::ptbr::formatFloat(QStringLiteral("###,###,##0.00"), v); }
// A null date becomes an empty text, which leaves the label in the log with nothing after it.
QString data(kavra::db::Field &f) { return f.isNull() ? QString() : kavra::ptbr::formatDate(f.asDateTime()); }

// Writes only what changed: a check that finds the value right is no edit.
void atribui(kavra::db::Field &f, const QVariant &v) {
    // Two nulls count as equal. A null against a value, in either direction, falls through to the
    // write.
    if (f.isNull() && v.isNull()) return;
    if (!f.isNull() && !v.isNull() && f.value() == v) return;
    f.setValue(v);
}

// For an academic payable DOCUMENTO carries the enrolment number. It must be an integer as a whole
// once trimmed, and the enrolment must lead through its grade and course to the company of the
// payable.
void verificaMatricula(DataSet &t) {
    if (campo(t, "ORIGEM").asString() != u"C") return;
    bool inteiro = false;
    const qlonglong matricula = campo(t, "DOCUMENTO").asString().trimmed().toLongLong(&inteiro);
    if (!inteiro) throw kavra::Exception(u"'"_qs + campo(t, "DOCUMENTO").asString() + u"' não é um valor inteiro válido"_qs);
    const QVariant achou = valorDe(QStringLiteral("SELECT /*PRG #4043*/ M.ID_MATRICULA FROM KAVRA_ACAD.MATRICULA M, KAVRA_ACAD.SERIE S, "
                                                  "KAVRA_ACAD.CURSO C WHERE M.ID_SERIE = S.ID_SERIE AND S.ID_CURSO = C.ID_CURSO "
                                                  "AND M.ID_MATRICULA = :MATRICULA AND C.CODIGO_EMPRESA = :EMPRESA"),
                                   {{QStringLiteral("MATRICULA"), matricula}, {QStringLiteral("EMPRESA"), campo(t, "CODIGO_EMPRESA").value()}});
    if (achou.isNull()) Recusa(MessageKind::Error, QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"));
}

void verificaPrazoFuturo(DataSet &t, const Detalhe &d) {
    // The limit on future due dates applies when the caller reports cost lines.
    if (!d.custoComLinhas) return;
    // A company without a parameter row gives 0, which switches the limit off, as does a stored 0.
    const double n = valorDe(QStringLiteral("SELECT /*PRG #4043*/ DIAS_VENCIMENTO_FUTURO_PAGAR FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                             {{QStringLiteral("EMPRESA"), campo(t, "CODIGO_EMPRESA_LOCAL").value()}})
                         .toDouble();
    // Whole days are compared so that times of day do not count: issued on day 10.75 and due on
    // day 40.25 gives 30 days. A limit of 30 accepts that; 31 days are refused.
    const double dias = std::floor(campo(t, "DATA_VENCIMENTO").asDateTime().days()) - std::floor(campo(t, "DATA_EMISSAO").asDateTime().days());
    if (n > 0 && dias > n) Recusa(MessageKind::Information, u"Data vencimento maior que "_qs + QString::number(qlonglong(n)) + u" dias!"_qs);
}

void verificaFornecedor(DataSet &t) {
    auto f = consulta(QStringLiteral("SELECT /*PRG #4043*/ SITUACAO, ID_ENTIDADE FROM KAVRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                      {{QStringLiteral("F"), campo(t, "CODIGO_FORNECEDOR").value()}});
    // An unknown supplier passes here; ValidaAntesGravar has already refused a row without the
    // supplier's name.
    if (f->isEmpty()) return;
    if (f->field(0).asString() == u"I") Recusa(MessageKind::Error, QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"));
    // The entity is checked apart from the supplier's own status, because a supplier marked as
    // usable may belong to an inactive entity. A supplier with no entity skips this.
    if (!f->field(1).isNull() && EntidadeAtiva(f->field(1).asFloat()) == 0)
        Recusa(MessageKind::Error,
               QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
}

void verificaContrato(DataSet &t) {
    if (campo(t, "ORIGEM").asString() != u"T") return;
    // A payable tied to an exchange contract, by either column, needs no ordinary contract.
    if (campo(t, "CONTRATO_CAMBIO").asFloat() != 0 || campo(t, "ID_CONTRATO_CAMBIO").asFloat() != 0) return;
    if (campo(t, "ID_CONTRATO").isNull()) Recusa(MessageKind::Warning, QStringLiteral("É necessário informar o contrato !"));
    // The contract has to be of one of the three listed types and belong to the supplier or to no
    // supplier in particular. Failing either condition finds no row and gives the same refusal.
    const QVariant achou = valorDe(QStringLiteral("SELECT /*PRG #4043*/ C.ID_CONTRATO FROM KAVRA_FIN.CONTRATO C, KAVRA_FIN.TIPO_CONTRATO TC "
                                                  " WHERE C.ID_TIPO_CONTRATO = TC.ID_TIPO_CONTRATO AND TC.TIPO IN ('FO', 'DP', 'CG') "
                                                  "   AND C.ID_CONTRATO = :CONTRATO "
                                                  "   AND (C.CODIGO_FORNECEDOR = :FORNECEDOR OR C.CODIGO_FORNECEDOR IS NULL)"),
                                   {{QStringLiteral("CONTRATO"), campo(t, "ID_CONTRATO").value()},
                                    {QStringLiteral("FORNECEDOR"), campo(t, "CODIGO_FORNECEDOR").value()}});
    if (achou.isNull()) Recusa(MessageKind::Warning, QStringLiteral("Este contrato não pertence a este fornecedor !"));
}

// The abatement is what the payable's abatement occurrences say, never a typed amount.
void atualizaAbatimento(DataSet &t) {
    // NVL turns "no occurrences" into 0, so a typed abatement without occurrences is reset to 0.
    // With occurrences of 50 and 30, a typed 100 becomes 80.
    const double soma = valorDe(QStringLiteral("SELECT /*PRG #4043*/ NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) FROM KAVRA_FIN.HISTORICO_OCORRENCIA H, "
                                               "KAVRA_FIN.OCORRENCIA_PAGAR O WHERE H.ID_OCORRENCIA_PAGAR = O.ID_OCORRENCIA_PAGAR "
                                               "AND H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A' "
                                               "AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1"),
                                {{QStringLiteral("CHAVE"), campo(t, "SEQUENCIAL_TITULO_PAGAR").value()}})
                            .toDouble();
    // Null is tested apart, so an empty abatement is filled even when the sum is 0.
    if (campo(t, "ABATIMENTO").isNull() || campo(t, "ABATIMENTO").asFloat() != soma) campo(t, "ABATIMENTO").setAsFloat(soma);
}

void verificaDataEmissao(DataSet &t, const Detalhe &d) {
    // Payables that are not new loose expenses, or any payable when the parameter is 0, keep the
    // issue date they have.
    if (!HabilitarDataEmissao(t)) return;
    const DateTime hoje = DateTime::today();
    // Both ends of the window are accepted: with a parameter of 5 and today the 20th, dates from
    // the 15th to the 20th pass.
    const DateTime inicio(hoje.days() - DiasEmissaoTituloAvulso());
    // Dropping the time keeps a date of today with an hour in it from counting as later than
    // today.
    const double emissao = std::floor(campo(t, "DATA_EMISSAO").asDateTime().days());
    if (!campo(t, "DATA_EMISSAO").isNull() && emissao >= inicio.days() && emissao <= hoje.days()) {
        // Called once the date is accepted, and skipped when the caller gave no callback.
        if (d.bloqueiaDataEmissao) d.bloqueiaDataEmissao();
        return;
    }
    Recusa(MessageKind::Warning,
           u"Data de Emissão não permitida!\r Informe uma data entre "_qs + kavra::ptbr::formatDate(inicio) + u" e "_qs
               + kavra::ptbr::formatDate(hoje),
           QStringLiteral("Atenção"));
}

// Keeps the payee's bank account in step with supplier and payee, then looks for a changed payee
// on an approved payable. The account depends on both codes, so it is looked up again at each
// save.
void atualizaContaFavorecido(DataSet &t) {
    kavra::db::Field &conta = campo(t, "ID_CONTA_CORRENTE_ENTIDADE");
    if (campo(t, "CODIGO_FAVORECIDO").asFloat() == 0) {
        atribui(conta, QVariant());
        return;
    }
    // MIN returns one row even when nothing matches, with a null in it, so a pair without an
    // account clears the field. With several accounts the lowest id is taken.
    atribui(conta, valorDe(QStringLiteral("SELECT /*PRG #4043*/ MIN(CCE.ID_CONTA_CORRENTE_ENTIDADE) FROM KAVRA_FIN.CONTA_CORRENTE_ENTIDADE CCE, "
                                          "KAVRA_MAT.FORNECEDOR F, KAVRA_MAT.FORNECEDOR FAV WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR "
                                          "AND FAV.CODIGO_FORNECEDOR = :FAVORECIDO AND CCE.ID_ENTIDADE = F.ID_ENTIDADE "
                                          "AND CCE.ID_ENTIDADE_FAVORECIDO = FAV.ID_ENTIDADE"),
                           {{QStringLiteral("FORNECEDOR"), campo(t, "CODIGO_FORNECEDOR").value()},
                            {QStringLiteral("FAVORECIDO"), campo(t, "CODIGO_FAVORECIDO").value()}}));
    // A payable still being inserted has no earlier payee to compare with.
    if (t.state() != DataSetState::Edit) return;
    kavra::db::Field &favorecido = campo(t, "CODIGO_FAVORECIDO");
    // An earlier null reads as 0, so giving a payee to a payable that had none counts as a change.
    if (favorecido.oldValue().toDouble() == favorecido.asFloat()) return;
    // The status is read from the table, not from the row being edited, which may have been loaded
    // before the approval was given.
    const QString situacao = valorDe(QStringLiteral("SELECT /*PRG #4043*/ SITUACAO_APROVACAO FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                                     {{QStringLiteral("CHAVE"), campo(t, "SEQUENCIAL_TITULO_PAGAR").value()}})
                                 .toString();
    if (situacao == u"A")
        Recusa(MessageKind::Error, QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário "
                                                  "desfaça o processo de aprovação!"));
}

} // namespace

// Picks the species offered first to a user: "DUP" if he has it, then "TIT", then the lowest code.
// A user with "BOL" and "TIT" gets "TIT". With no species assigned the result is a default
// Especie, and NovoTitulo then leaves the code and description null.
Especie EspecieInicial(const QString &Usuario) {
    auto q = consulta(QStringLiteral("SELECT /*PRG #4043*/ E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO "
                                     "  FROM KAVRA_FIN.ESPECIE_TITULO E, KAVRA_FIN.ESPECIE_TITULO_USUARIO U "
                                     " WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND UPPER(TRIM(U.USUARIO)) = :USUARIO "
                                     " ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, E.CODIGO_ESPECIE"),
                      {{QStringLiteral("USUARIO"), Usuario.trimmed().toUpper()}});
    if (q->isEmpty()) return {};
    return {q->field(0).asFloat(), q->field(1).asString(), q->field(2).asString()};
}

// Fills the row the dataset stands on without inserting or posting it, so the caller must already
// have a new row open for writing. The key is drawn from the sequence first, and that number is
// used up even if the row is later cancelled.
void NovoTitulo(DataSet &t, double EmpresaEscolhida) {
    campo(t, "SEQUENCIAL_TITULO_PAGAR").setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_PAGAR")));
    const double atual = EmpresaAtual().toDouble();
    // An EmpresaEscolhida of 0 means that no company was chosen, and the session's company is
    // used.
    const double empresa = EmpresaEscolhida != 0 ? EmpresaEscolhida : atual;
    const QString razao = QStringLiteral("RAZAO_SOCIAL"), tabela = QStringLiteral("KAVRA_FIS.EMPRESA"), chave = QStringLiteral("CODIGO_EMPRESA");
    campo(t, "CODIGO_EMPRESA").setAsFloat(empresa);
    campo(t, "RAZAO_SOCIAL_EMPRESA").setValue(BuscaValor(tabela, razao, chave, empresa));
    // The collection company follows the session's company, whatever the list shows.
    const QVariant local = BuscaValor(QStringLiteral("KAVRA_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"), chave, atual);
    // Without a configured collection company the session's company serves for it too.
    const double empresaLocal = local.isNull() ? atual : local.toDouble();
    campo(t, "CODIGO_EMPRESA_LOCAL").setAsFloat(empresaLocal);
    campo(t, "RAZAO_SOCIAL_LOCAL").setValue(BuscaValor(tabela, razao, chave, empresaLocal));
    campo(t, "CODIGO_USUARIO").setAsFloat(CodigoUsuarioAtual());
    campo(t, "USUARIO_CRIACAO").setAsString(UsuarioAtual());
    // "D" makes it a loose expense, the origin for which HabilitarDataEmissao may limit the issue
    // date of a new row.
    campo(t, "ORIGEM").setAsString(QStringLiteral("D"));
    campo(t, "MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("00"));
    // The amounts start at 0 and not null, so the row has a number in each of them before the
    // clerk types anything.
    for (const char *c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA", "JUROS_MULTA",
                          "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        campo(t, c).setAsFloat(0);
    // The two columns state the same choice, a percentage, once as a code and once as the sign.
    // They must agree; ValidaAntesGravar derives the code from the sign again before each save.
    campo(t, "TIPO_DESCONTO").setAsString(QStringLiteral("P"));
    campo(t, "DESC_TIPO_DESCONTO").setAsString(QStringLiteral("%"));
    const Especie especie = EspecieInicial(UsuarioAtual());
    campo(t, "SEQUENCIAL_ESPECIE_TITULO").setAsFloat(especie.sequencial);
    // An empty code is stored as null, not as an empty text.
    campo(t, "CODIGO_ESPECIE").setValue(especie.codigo.isEmpty() ? QVariant() : QVariant(especie.codigo));
    campo(t, "DESCRICAO_ESPECIE_TITULO").setValue(especie.descricao.isEmpty() ? QVariant() : QVariant(especie.descricao));
    // The index comes from the company of the payable, which may differ from the session's company
    // used for the collection company above.
    const QVariant indice = BuscaValor(tabela, QStringLiteral("CODIGO_INDICE"), chave, empresa);
    campo(t, "CODIGO_INDICE").setValue(indice);
    campo(t, "DESCRICAO_INDICE").setValue(BuscaValor(QStringLiteral("KAVRA_FIN.INDICE"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_INDICE"), indice));
    const QString formato = campo(t, "VALOR").displayFormat();
    // These amounts take over the display format of VALOR, so a change to that format reaches them
    // as well.
    for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) campo(t, c).setDisplayFormat(formato);
    campo(t, "DATA_EMISSAO").setAsDateTime(DateTime::today());
}

// Checks the row and corrects it on the way, so it must run while the dataset is in edit or insert
// state. The order matters in places: the species id is resolved from the typed code before the
// user's right to it is tested, and the supplier's name is required before the supplier and
// contract lookups. Refusals that concern one input move the focus to it first.
void ValidaAntesGravar(DataSet &t, const Detalhe &d) {
    if (campo(t, "MODALIDADE_PAGAMENTO").isNull()) campo(t, "MODALIDADE_PAGAMENTO").setAsString(QStringLiteral("00"));
    if (campo(t, "RAZAO_SOCIAL_FORNECEDOR").isNull()) Recusa(MessageKind::Error, QStringLiteral("Fornecedor inexistente ou inativo!"));
    // The clerk works with the code, and the id follows from it. An unknown code gives a null id,
    // which the species check further down then refuses.
    atribui(campo(t, "SEQUENCIAL_ESPECIE_TITULO"),
            BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"),
                       campo(t, "CODIGO_ESPECIE").value()));
    // The database function builds the text from the key alone; it is cut to 40 characters before
    // it goes into FAVORECIDO.
    const QVariant descricao = valorDe(QStringLiteral("SELECT /*PRG #4043*/ SUBSTR(KAVRA_FIN.DESCRICAO_TITULO(:CHAVE), 1, 40) FROM DUAL"),
                                       {{QStringLiteral("CHAVE"), campo(t, "SEQUENCIAL_TITULO_PAGAR").value()}});
    atribui(campo(t, "FAVORECIDO"), descricao);
    verificaMatricula(t);
    verificaPrazoFuturo(t, d);
    verificaFornecedor(t);
    verificaContrato(t);
    atualizaAbatimento(t);
    // The payable's own company and the collection company are tested separately, since a user may
    // have access to one and not the other.
    if (!empresaPermitida(campo(t, "CODIGO_EMPRESA").value()))
        Recusa(MessageKind::Error, QStringLiteral("Empresa não permitida para este usuário! "));
    if (!empresaPermitida(campo(t, "CODIGO_EMPRESA_LOCAL").value()))
        Recusa(MessageKind::Error, QStringLiteral("Local de Cobrança não permitido para este usuário! "));
    // Calcula_Valor_Liquido ignores a discount without a limit date, so saving one would leave it
    // without effect.
    if (campo(t, "DESCONTO").asFloat() != 0 && campo(t, "DATA_DESCONTO").isNull()) {
        if (d.focaDataDesconto) d.focaDataDesconto();
        Recusa(MessageKind::Error, QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                                                  "Por favor, verifique!"));
    }
    // Uses the id written above, not the one the row was loaded with.
    if (!especieDoUsuario(campo(t, "SEQUENCIAL_ESPECIE_TITULO").value())) {
        if (d.focaEspecie) d.focaEspecie();
        Recusa(MessageKind::Error, QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    }
    // "%" becomes "P" and anything else "V", so the code cannot drift from the sign shown on
    // screen.
    atribui(campo(t, "TIPO_DESCONTO"), campo(t, "DESC_TIPO_DESCONTO").asString() == u"%" ? QStringLiteral("P") : QStringLiteral("V"));
    verificaDataEmissao(t, d);
    atualizaContaFavorecido(t);
}

// One value for the whole system, not per company. A missing or null parameter gives 0, which
// turns off the issue-date window.
int DiasEmissaoTituloAvulso() {
    return valorDe(QStringLiteral("SELECT /*PRG #4043*/ VALOR_N FROM KAVRA_FIS.PARAMETRO_CONTABIL WHERE PARAMETRO = 'p$dias_emissao_titulo_avulso'"), {})
        .toInt();
}

bool HabilitarDataEmissao(DataSet &t) {
    // The conditions are tested in this order so that the parameter is queried just for new loose
    // expenses.
    return t.state() == DataSetState::Insert && campo(t, "ORIGEM").asString() == u"D" && DiasEmissaoTituloAvulso() > 0;
}

// Brings the approval status and due date on the row up to what the table holds now, since both
// may have changed after the list was opened. The writes go through atribui, so values that
// already agree are left alone.
void InicioEdicao(DataSet &t) {
    // The net value is not a column of every dataset passed here, so its absence is accepted.
    if (kavra::db::Field *liquido = t.findField(QStringLiteral("VALOR_LIQUIDO"))) liquido->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    auto q = consulta(QStringLiteral("SELECT /*PRG #4043*/ SITUACAO_APROVACAO, DATA_VENCIMENTO FROM KAVRA_FIN.TITULO_PAGAR "
                                     "WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                      {{QStringLiteral("CHAVE"), campo(t, "SEQUENCIAL_TITULO_PAGAR").value()}});
    // A payable not stored yet has nothing to refresh and keeps its values.
    if (q->isEmpty()) return;
    const QString situacao = q->field(0).asString();
    atribui(campo(t, "SITUACAO_APROVACAO"), q->field(0).value());
    static const QHash<QString, QString> textos{{QStringLiteral("N"), QStringLiteral("Pendente")}, {QStringLiteral("V"), QStringLiteral("Vistado")},
                                                {QStringLiteral("A"), QStringLiteral("Aprovado")}, {QStringLiteral("R"), QStringLiteral("Não Aprovado")}};
    // A status outside the four known codes clears the text instead of leaving the previous one on
    // screen.
    atribui(campo(t, "SITUACAO"), textos.contains(situacao) ? QVariant(textos.value(situacao)) : QVariant());
    atribui(campo(t, "DATA_VENCIMENTO"), q->field(1).value());
}

// A payable with neither approval nor visa opens freely. Once it has either, the company's
// parameter decides: a nonzero value permits the change, while 0, null or a missing row refuses
// it.
bool AbreParaAlteracao(DataSet &t) {
    if (campo(t, "EXISTE_APROVACAO").asFloat() == 0 && campo(t, "EXISTE_VISTO").asFloat() == 0) return true;
    return BuscaValor(QStringLiteral("KAVRA_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"), QStringLiteral("CODIGO_EMPRESA"),
                      campo(t, "CODIGO_EMPRESA").value())
               .toDouble()
           != 0;
}

// Two separate barriers: the origin, tested when the list is shown, and the approval records,
// tested when the approval process is configured. Returning without a refusal means that the
// deletion may go on.
void ValidaExclusao(DataSet &t, bool ListaMostrada) {
    // An empty origin needs the extra test because every string contains the empty string, so
    // contains alone would refuse a payable with no origin.
    if (ListaMostrada && QStringLiteral("MTAO").contains(campo(t, "ORIGEM").asString()) && !vazio(campo(t, "ORIGEM")))
        Recusa(MessageKind::Information, QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                                                        "Adiantamentos e Conversão por suas respectivas Telas!"));
    // Unless the setting is exactly 1, approval records do not prevent a deletion.
    if (LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 1) return;
    auto q = consulta(QStringLiteral("SELECT /*PRG #4043*/ TIPO, COUNT(*) FROM KAVRA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE "
                                     "GROUP BY TIPO"),
                      {{QStringLiteral("CHAVE"), campo(t, "SEQUENCIAL_TITULO_PAGAR").value()}});
    // The types are gathered first so that the message depends on the order of the table below and
    // not on the order of the rows.
    QSet<QString> tipos;
    for (q->first(); !q->eof(); q->next()) tipos.insert(q->field(0).asString());
    // An approval is reported before a visa, and a visa before a rejection: a payable with both
    // "V" and "A" records gets the message about approval.
    const std::pair<const char *, const char *> recusas[] = {
        {"A", "Atenção! Não é permitido excluir um título já aprovado!"},
        {"V", "Atenção! Não é permitido excluir um título já vistado!"},
        {"R", "Atenção! Não é permitido excluir um título reprovado!"},
    };
    for (const auto &[tipo, texto] : recusas)
        if (tipos.contains(QString::fromLatin1(tipo))) Recusa(MessageKind::Information, QString::fromUtf8(texto));
}

// Describes the payable by its key and includes the collection company; the deletion text below
// uses the title number instead. Both read the row as it stands at the call, so the moment of the
// call decides whether old or new values are logged.
QString TextoLogAlteracao(DataSet &t) {
    return u"Chave: "_qs + campo(t, "SEQUENCIAL_TITULO_PAGAR").asString() + u"; Emissao: "_qs + data(campo(t, "DATA_EMISSAO"))
           + u"; Vencimento: "_qs + data(campo(t, "DATA_VENCIMENTO")) + u"; Valor: "_qs + dinheiro(campo(t, "VALOR").asFloat())
           + u"; Baixa: "_qs + data(campo(t, "DATA_BAIXA")) + u"; Valor Pago: "_qs + dinheiro(campo(t, "VALOR_PAGO").asFloat())
           + u"; Local de cobrança: "_qs + campo(t, "CODIGO_EMPRESA_LOCAL").asString();
}

// Has to be called while the dataset still stands on the row to be deleted, since the text is read
// from its fields.
QString TextoLogExclusao(DataSet &t) {
    return u"Número: "_qs + campo(t, "NUMERO_TITULO").asString() + u"; Emissao: "_qs + data(campo(t, "DATA_EMISSAO")) + u"; Vencimento: "_qs
           + data(campo(t, "DATA_VENCIMENTO")) + u"; Valor: "_qs + dinheiro(campo(t, "VALOR").asFloat()) + u"; Baixa: "_qs
           + data(campo(t, "DATA_BAIXA")) + u"; Valor Pago: "_qs + dinheiro(campo(t, "VALOR_PAGO").asFloat());
}

// Writes the text as one audit row and then empties it, so a caller that keeps adding to the same
// string does not log the same part twice.
void Registra_Log_Kavra(QString &Log, const QString &Action, const QString &Form) {
    // With auditing off the text is left as it was, so a caller that reuses the string must not
    // count on it being empty.
    if (LeConfiguracao(QStringLiteral("ativa_log_auditoria")).toInt() == 0) return;
    kavra::db::Query q(QStringLiteral("Data_Base"));
    // USER and SYSDATE are evaluated by the database: the row carries the database login and the
    // server's clock, not the application user or the workstation's time.
    q.sql().add(QStringLiteral("INSERT /*PRG #4043*/ INTO KAVRA.LOG_KAVRA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                               "VALUES (USER, SYSDATE, :FORM, :ACTION, :OBSERVACAO)"));
    q.paramByName(QStringLiteral("FORM")).setAsString(Form);
    q.paramByName(QStringLiteral("ACTION")).setAsString(Action);
    q.paramByName(QStringLiteral("OBSERVACAO")).setAsString(Log);
    q.execSql();
    // Reached after the insert has run; if that raises, the text is still there for the caller.
    Log.clear();
}

} // namespace TituloPagarRegras
