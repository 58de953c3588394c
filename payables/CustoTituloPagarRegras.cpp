/*
 * Guards changes to the cost lines of a payable, reading rights, settings and links from the
 * database and refusing through Recusa. The checks take the cost line and the payable as open data
 * sets, and the account details that LeContaContabil returned beforehand. Most lookups go through
 * valorDe and existe, which bind just the values a statement names. ValidaAntesGravar runs the
 * line checks in a fixed order and also writes to the line, while Verifica_Rateio compares the
 * payable's value with the stored lines.
 */
#include "payables/CustoTituloPagarRegras.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "payables/TituloPagarDetalheRegras.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using kavra::db::DataSet;
using kavra::ui::MessageKind;

namespace CustoTituloPagarRegras {
namespace {

kavra::db::Field &campo(DataSet &q, const char *name) { return q.fieldByName(QString::fromLatin1(name)); }

using Parametros = QList<std::pair<QString, QVariant>>;
// The checks share one set of values; each statement takes those it names.
QVariant valorDe(const QString &sql, const Parametros &params) {
    // The match is on the text ":NAME" without regard to case. A name that begins another one in
    // the same statement would match too, so parameter names must not be prefixes of each other.
    Parametros usados;
    for (const auto &p : params)
        if (sql.contains(u':' + p.first, Qt::CaseInsensitive)) usados << p;
    auto q = AbreConsulta(sql, usados);
    // No row and a null column both come back as a null QVariant, so callers cannot tell them
    // apart.
    return q->isEmpty() ? QVariant() : q->field(0).value();
}
// Meant for statements that select the constant 1, where a value that is not null proves that a
// row was found.
bool existe(const QString &sql, const Parametros &params) { return !valorDe(sql, params).isNull(); }

// The user's row of rights; null columns when he has none.
QVariant direito(const char *coluna) {
    // A column name cannot be bound as a parameter, so it is joined into the text. Callers must
    // pass a fixed column name.
    return valorDe(u"SELECT /*PRG #4044*/ "_qs + QString::fromLatin1(coluna) + u" FROM KAVRA_RH.FUNCIONARIO WHERE USERNAME = USER"_qs, {});
}

// Cost objects of the user: without the unified chart, those tied to the
// budget in the payable's company; with it, active ones linked to the
// accounting account whose number is the budget.
const QString kObjetoDoUsuario = QStringLiteral(
    "SELECT /*PRG #4044*/ 1 FROM KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO OF_, KAVRA_RH.FUNCIONARIO F, KAVRA_GER.EMPENHO_CONTA EC "
    " WHERE OF_.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO AND F.USERNAME = USER AND EC.CODIGO_OBJETO_CUSTO = OF_.CODIGO_OBJETO_CUSTO "
    "   AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA");
// This statement has no :EMPRESA, and valorDe drops that value for it. :EMPENHO is compared with
// the account number CONTA, not with the account's code.
const QString kObjetoDoUsuarioNaConta = QStringLiteral(
    "SELECT /*PRG #4044*/ 1 FROM KAVRA_GER.OBJETO_CUSTO_FUNCIONARIO OF_, KAVRA_RH.FUNCIONARIO F, KAVRA_GER.OBJETO_CUSTO O, "
    "       KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO, KAVRA_FIS.CONTA_CONTABIL CC "
    " WHERE OF_.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO AND F.USERNAME = USER AND O.CODIGO_OBJETO_CUSTO = OF_.CODIGO_OBJETO_CUSTO "
    "   AND O.ATIVO = 1 AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND CC.CODIGO_CONTA_CONTABIL = CO.CODIGO_CONTA_CONTABIL "
    "   AND CC.CONTA = :EMPENHO");

using ContaContabilRegras::SqlContaDaEmpresa;

// The order matters: verificaPlanoUnificado picks OBJETO out of this list as element 2.
Parametros parametros(DataSet &custo, DataSet &titulo) {
    return {{QStringLiteral("EMPENHO"), campo(custo, "CODIGO_EMPENHO").value()},
            {QStringLiteral("EMPRESA"), campo(titulo, "CODIGO_EMPRESA").value()},
            {QStringLiteral("OBJETO"), campo(custo, "CODIGO_OBJETO_CUSTO").value()}};
}

// Without the unified chart the user must always have a link to the budget account. With it, the
// link is asked for only when possuiObjetoCusto is above 1.
void verificaEmpenhoDoUsuario(DataSet &custo, DataSet &titulo, const ContaContabil &conta) {
    const Parametros p = parametros(custo, titulo);
    if (!conta.planoUnificado) {
        if (!existe(kObjetoDoUsuario, p)) Recusa(MessageKind::Warning, QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"));
    } else if (conta.possuiObjetoCusto > 1 && !existe(kObjetoDoUsuarioNaConta, p)) {
        Recusa(MessageKind::Warning, QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"));
    }
}

// Narrows either user statement to the line's own cost object. Both end inside their WHERE clause
// and use the alias OF_, which is what lets one extra condition fit them both. A null object
// equals no row, so callers test for an object first.
bool objetoDoUsuario(DataSet &custo, DataSet &titulo, const ContaContabil &conta) {
    return existe((conta.planoUnificado ? kObjetoDoUsuarioNaConta : kObjetoDoUsuario) + u" AND OF_.CODIGO_OBJETO_CUSTO = :OBJETO"_qs,
                  parametros(custo, titulo));
}

// Checks the pair of account and cost object without looking at the user. The unified chart looks
// for the link by account number, and again only when possuiObjetoCusto is above 1.
void verificaEmpenhoDoObjeto(DataSet &custo, DataSet &titulo, const ContaContabil &conta) {
    const Parametros p = parametros(custo, titulo);
    if (!conta.planoUnificado) {
        if (!existe(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM KAVRA_GER.EMPENHO_CONTA EC, KAVRA_GER.EMPENHO E "
                                   " WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA "
                                   "   AND EC.CODIGO_OBJETO_CUSTO = :OBJETO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
                    p))
            Recusa(MessageKind::Warning, QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"));
    } else if (conta.possuiObjetoCusto > 1
               && !existe(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO, KAVRA_FIS.CONTA_CONTABIL CC "
                                         " WHERE CC.CODIGO_CONTA_CONTABIL = CO.CODIGO_CONTA_CONTABIL AND CC.CONTA = :EMPENHO "
                                         "   AND CO.CODIGO_OBJETO_CUSTO = :OBJETO"),
                          p)) {
        Recusa(MessageKind::Warning, QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"));
    }
}

// Compares the days between issue and due date with a minimum. A payable with DATA_BAIXA set
// starts from 0, others from the parameter of CODIGO_EMPRESA_LOCAL, where a missing value also
// becomes 0.
void verificaPrazoMinimo(DataSet &custo, DataSet &titulo) {
    const bool liquidado = !campo(titulo, "DATA_BAIXA").isNull();
    double minimo = liquidado ? 0
                              : valorDe(QStringLiteral("SELECT /*PRG #4044*/ DIAS_MINIMO_VENCIMENTO FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                        {{QStringLiteral("EMPRESA"), campo(titulo, "CODIGO_EMPRESA_LOCAL").value()}})
                                    .toDouble();
    // A minimum set for the budget account is looked up under CODIGO_EMPRESA and replaces the
    // starting one. Even 0 counts, and turns the check off for that account.
    const QVariant doEmpenho = valorDe(
        QStringLiteral("SELECT /*PRG #4044*/ PE.DIAS_MINIMO_VENCIMENTO FROM KAVRA_FIN.PARAMETROS P, KAVRA_FIN.PARAMETROS_EMPENHO PE "
                       " WHERE PE.ID_PARAMETRO = P.ID_PARAMETRO AND P.CODIGO_EMPRESA = :EMPRESA AND PE.CODIGO_EMPENHO = :EMPENHO "
                       "   AND PE.DIAS_MINIMO_VENCIMENTO >= 0"),
        {{QStringLiteral("EMPRESA"), campo(titulo, "CODIGO_EMPRESA").value()}, {QStringLiteral("EMPENHO"), campo(custo, "CODIGO_EMPENHO").value()}});
    if (!doEmpenho.isNull()) minimo = doEmpenho.toDouble();
    // Each date loses its time of day before the subtraction. Issued on the 10th at 14:00 and due
    // on the 15th at 09:00 gives 5 days, not 4.79, and so meets a minimum of 5.
    const double dias = std::floor(campo(titulo, "DATA_VENCIMENTO").asDateTime().days()) - std::floor(campo(titulo, "DATA_EMISSAO").asDateTime().days());
    if (minimo <= 0 || dias >= minimo) return;
    // A result other than zero lets this due date through in spite of the minimum. The lookup is
    // made for this supplier, title, user and date.
    if (ConsultaLiberacaoVencimento(campo(titulo, "CODIGO_EMPRESA").asFloat(), campo(titulo, "CODIGO_FORNECEDOR").asFloat(),
                                    campo(titulo, "NUMERO_TITULO").asString(), UsuarioAtual().trimmed().toUpper(),
                                    campo(titulo, "DATA_VENCIMENTO").asDateTime())
        != 0)
        return;
    Recusa(MessageKind::Information, u"O prazo de vencimento deve ser maior que "_qs + QString::number(qlonglong(minimo)) + u" dias!"_qs);
}

// Further checks for the unified chart. The cost object must be active and linked to the account
// by the account's code, here already when possuiObjetoCusto is 1.
void verificaPlanoUnificado(DataSet &custo, DataSet &titulo, const ContaContabil &conta) {
    const Parametros p = parametros(custo, titulo);
    if (conta.possuiObjetoCusto >= 1
        && !existe(QStringLiteral("SELECT /*PRG #4044*/ 1 FROM KAVRA_GER.OBJETO_CUSTO O, KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO "
                                  " WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :OBJETO "
                                  "   AND CO.CODIGO_CONTA_CONTABIL = :CONTA"),
                   Parametros{p[2], {QStringLiteral("CONTA"), conta.codigo}}))
        Recusa(MessageKind::Error, QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
    // This changes the line as well as checking it: an account without cost centre loses its cost
    // object. It comes after the checks that read the object.
    if (conta.possuiCentroCusto == 0 && !campo(custo, "CODIGO_OBJETO_CUSTO").isNull()) campo(custo, "CODIGO_OBJETO_CUSTO").clear();
    if (campo(custo, "CODIGO_EMPENHO").isNull()) return;
    // The account checked is the one whose number is the line's budget account.
    if (!existe(u"SELECT /*PRG #4044*/ 1 FROM KAVRA_GER.EMPENHO E, KAVRA_GER.GRUPO_EMPENHO G, KAVRA_FIS.CONTA_CONTABIL CC "
                " WHERE G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 "
                "   AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I') AND CC.CONTA = E.CODIGO_EMPENHO AND "_qs
                    + SqlContaDaEmpresa + u" AND KAVRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"_qs,
                p))
        Recusa(MessageKind::Error, QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la "
                                                  "no cadastro de Plano de Contas! "));
}

const QString kMensagemNota = QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de "
                                             "Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!");

} // namespace

// Two rights are tested in turn. A missing row or a null in the first one converts to 0 and
// refuses the user.
void VerificaDireito(DataSet &titulo, const QString &Operacao) {
    if (direito("PERMITE_EXCLUIR_DISTRIB_FIN").toDouble() == 0)
        Recusa(MessageKind::Information, u"Usuário não possui permissão para "_qs + Operacao + u" a Distribuição Financeira !"_qs);
    // The second right matters only while payment approval is switched on, the status is A or V
    // and the origin is not P.
    const QString situacao = campo(titulo, "SITUACAO_APROVACAO").asString();
    if (LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 1 || (situacao != u"A" && situacao != u"V")
        || campo(titulo, "ORIGEM").asString() == u"P")
        return;
    // Here null passes and only a stored 0 refuses, the opposite of the first right.
    const QVariant altera = direito("ALTERAR_DISTRIBUICAO");
    if (!altera.isNull() && altera.toDouble() == 0)
        Recusa(MessageKind::Information, u"Usuário não possui permissão para "_qs + Operacao
                                             + u" a Distribuição Financeira de Títulos Aprovados ou Vistados !"_qs);
}

ContaContabil LeContaContabil(const QVariant &CodigoEmpenho, const QVariant &Empresa, bool PlanoUnificado) {
    ContaContabil c;
    // The lookup returns the base type, so it is assigned to the base part alone. The chart flag
    // comes from the caller and is set afterwards.
    static_cast<ContaContabilRegras::ContaContabil &>(c) = ContaContabilRegras::LeContaContabil(CodigoEmpenho, Empresa);
    c.planoUnificado = PlanoUnificado;
    return c;
}

// Needs origin M on both the payable and its invoice, and a start date in the settings. With any
// of these lacking, the distribution counts as the payable's own.
bool DistribuicaoDaNota(DataSet &titulo) {
    if (campo(titulo, "SEQUENCIAL_NOTA_ENTRADA").isNull() || campo(titulo, "ORIGEM").asString() != u"M") return false;
    const QVariant inicio = LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    if (inicio.isNull()) return false;
    auto nota = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ ORIGEM, DATA_ENTRADA FROM KAVRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                             {{QStringLiteral("N"), campo(titulo, "SEQUENCIAL_NOTA_ENTRADA").value()}});
    if (nota->isEmpty() || nota->field(0).asString() != u"M" || nota->field(1).isNull()) return false;
    // Whole days are compared, so an invoice entered on the start day itself counts, whatever the
    // hour.
    return std::floor(inicio.value<kavra::DateTime>().days()) <= std::floor(nota->field(1).asDateTime().days());
}

// Goes from the user's rights to the account, its group, the due date and the invoice rule, and
// fills ID_HISTORICO last. The line may therefore be changed by this call, and it must be in a
// state that accepts writes.
void ValidaAntesGravar(DataSet &custo, DataSet &titulo, const ContaContabil &conta) {
    const bool comObjeto = !campo(custo, "CODIGO_OBJETO_CUSTO").isNull();
    // METODO_C skips the user checks in this block, but not the object check further down.
    if (LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() != u"METODO_C") {
        verificaEmpenhoDoUsuario(custo, titulo, conta);
        if (comObjeto && !objetoDoUsuario(custo, titulo, conta) && (!conta.planoUnificado || conta.possuiObjetoCusto > 1))
            Recusa(MessageKind::Warning, conta.planoUnificado
                                             ? QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para "
                                                              "a conta, verifique no Plano de Contas Unificado, aba Objeto Custo!")
                                             : QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"));
    }
    verificaEmpenhoDoObjeto(custo, titulo, conta);
    // The same object test as above, outside the METODO_C condition so that it covers that setting
    // too. With the unified chart it applies only when possuiObjetoCusto is above 1.
    if (comObjeto && !objetoDoUsuario(custo, titulo, conta) && (!conta.planoUnificado || conta.possuiObjetoCusto > 1))
        Recusa(MessageKind::Warning, QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"));
    const QString grupo = valorDe(QStringLiteral("SELECT /*PRG #4044*/ G.TIPO FROM KAVRA_GER.EMPENHO E, KAVRA_GER.GRUPO_EMPENHO G "
                                                 "WHERE G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND E.CODIGO_EMPENHO = :EMPENHO"),
                                  {{QStringLiteral("EMPENHO"), campo(custo, "CODIGO_EMPENHO").value()}})
                              .toString();
    // An account that is not found, or has no group, gives an empty type and is refused here as
    // well.
    if (grupo != u"D" && grupo != u"I")
        Recusa(MessageKind::Error, QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"));
    verificaPrazoMinimo(custo, titulo);
    if (conta.planoUnificado) verificaPlanoUnificado(custo, titulo, conta);
    if (DistribuicaoDaNota(titulo)) {
        // For a distribution that belongs to the invoice, a new line or a new destination is
        // refused, while a change to other fields passes. As verificaPlanoUnificado has run by
        // now, an object cleared there counts as a change.
        const bool destinoMudou = custo.state() == kavra::db::DataSetState::Insert
                                  || campo(custo, "CODIGO_EMPENHO").oldValue() != campo(custo, "CODIGO_EMPENHO").value()
                                  || campo(custo, "CODIGO_OBJETO_CUSTO").oldValue() != campo(custo, "CODIGO_OBJETO_CUSTO").value();
        if (destinoMudou) Recusa(MessageKind::Error, kMensagemNota);
    }
    // The code field is optional in the data set. If it is absent or null, the history key is
    // emptied, so no key from an earlier code remains.
    kavra::db::Field *codigoHistorico = custo.findField(QStringLiteral("CODIGO_HISTORICO"));
    campo(custo, "ID_HISTORICO")
        .setValue(codigoHistorico && !codigoHistorico->isNull()
                      ? BuscaValor(QStringLiteral("KAVRA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"), QStringLiteral("CODIGO_HISTORICO"),
                                   codigoHistorico->value())
                      : QVariant());
}

void ValidaExclusao(DataSet &titulo) {
    if (DistribuicaoDaNota(titulo)) Recusa(MessageKind::Error, kMensagemNota);
}

void Verifica_Rateio(DataSet &titulo, bool AtivaOuDesativa) {
    const double valor = campo(titulo, "VALOR").asFloat();
    if (!AtivaOuDesativa || valor == 0) return;
    const QVariant obrigatorio = valorDe(QStringLiteral("SELECT /*PRG #4044*/ OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM KAVRA_FIN.ESPECIE_TITULO "
                                                        "WHERE CODIGO_ESPECIE = :ESPECIE"),
                                         {{QStringLiteral("ESPECIE"), campo(titulo, "CODIGO_ESPECIE").value()}});
    // A species that is not found, or has a null flag, reads as 0 and needs no distribution.
    if (obrigatorio.toInt() != 1) return;
    // The sum comes from the table, so lines must be stored before this call to be counted.
    // Without lines NVL makes it 0, which is then compared with the value like any other total.
    const double total = valorDe(QStringLiteral("SELECT /*PRG #4044*/ NVL(SUM(VALOR), 0) TOTAL FROM KAVRA_FIN.CUSTO_TITULO_PAGAR "
                                                "WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo"),
                                 {{QStringLiteral("sequencial_titulo"), campo(titulo, "SEQUENCIAL_TITULO_PAGAR").value()}})
                             .toDouble();
    if (TituloPagarDetalheRegras::RateioConfere(valor, total)) return;
    // Puts a payable that was only being browsed back into edit mode before the refusal, so that
    // it can be corrected.
    if (titulo.state() == kavra::db::DataSetState::Browse) titulo.edit();
    Recusa(MessageKind::Error, u"O total do rateio custo ( "_qs + TituloPagarDetalheRegras::FormataRateio(total) + u" ) não confere com o \n"_qs
                                   + u"valor do título ( "_qs + TituloPagarDetalheRegras::FormataRateio(valor) + u" ) !"_qs);
}

QString AvisoADistribuir(const QVariant &ADistribuir, double ValorTitulo, bool TemTotal) {
    // Without a total nothing counts as distributed yet, so the whole value of the title is
    // missing.
    const double falta = TemTotal ? ADistribuir.toDouble() : ValorTitulo;
    if (TemTotal && falta <= 0) return {};
    // Fifteen significant digits hide binary rounding noise, and no zeros are added: 150.5 appears
    // as "150,5" and 200 as "200".
    return u"Atenção! Faltam "_qs + QString::number(falta, 'g', 15).replace(u'.', u',') + u" a serem distribuídos na apuração dos custos!!!"_qs;
}

} // namespace CustoTituloPagarRegras
