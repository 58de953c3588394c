/*
 * Holds the rules behind the detail screen of a receivable title: which controls are open, whether
 * a code or account is acceptable, how approval moves, and who may change instructions and
 * comments. Some checks return the text to show, or nothing when all is well; others go through
 * Recusa, and the steps after it count on it not returning. The control rules work on a Situacao
 * alone, without the database. ValidaContaCorrente rewrites fields of the title's row and
 * EnviaAprovacao updates the table itself, so these two need care with order and row state.
 */
#include "receivables/TituloReceberDetalheRegras.h"

#include "frame/ContaContabil.h"
#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "receivables/TituloReceberRegras.h"

using kavra::db::DataSet;
using kavra::db::DataSetState;
using kavra::db::Query;
using TituloReceberRegras::Consulta;

namespace TituloReceberDetalheRegras {
namespace {

kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }

kavra::db::Field &campo(DataSet &q, const char *name) { return q.fieldByName(QString::fromLatin1(name)); }

// Called before fields are written, so that a browsed row enters edit while a row already being
// edited or inserted is left in its state.
void editando(DataSet &q) {
    if (q.state() != DataSetState::Edit && q.state() != DataSetState::Insert) q.edit();
}

// The three date edits of the title.
const char *const kDatas[] = {"DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO"};

// Entries are overwritten by name, so the last call wins. The rules below lean on this: they set a
// broad state first and then narrow it.
void define(Controles &e, std::initializer_list<const char *> nomes, bool aberto) {
    for (const char *n : nomes) e.campos[QString::fromLatin1(n)] = aberto;
}
void liga(Controles &e, std::initializer_list<const char *> nomes, bool on) {
    for (const char *n : nomes) e.botoes[QString::fromLatin1(n)] = on;
}
void datas(Controles &e, bool aberto) {
    for (const char *d : kDatas) e.campos[QString::fromLatin1(d)] = aberto;
}
// With data replication the company is kept by the replication.
void regraEmpresa(Controles &e, const Situacao &t) {
    define(e, {"CODIGO_EMPRESA"}, !t.replicacaoDados);
    liga(e, {"b_empresa"}, !t.replicacaoDados);
}

} // namespace

// Gives a warning only for a party that exists, is linked to an entity and has that entity
// inactive; nullopt means there is nothing to warn about. Papel is the word for the party placed
// in the sentence.
std::optional<QString> ParteInativa(const char *Papel, const QString &Tabela, const QString &Chave, const QVariant &Codigo) {
    // The name lookup doubles as the existence test: a code that finds no name is not reported
    // here as inactive.
    if (Codigo.isNull() || BuscaValor(Tabela, QStringLiteral("RAZAO_SOCIAL"), Chave, Codigo).toString().isEmpty()) return std::nullopt;
    // A party with no entity row linked has no entity register to be inactive in.
    const QVariant entidade = BuscaValor(Tabela, QStringLiteral("ID_ENTIDADE"), Chave, Codigo);
    if (entidade.isNull() || EntidadeAtiva(entidade.toDouble()) != 0) return std::nullopt;
    return QStringLiteral("Atenção! Esse %1 encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ").arg(QString::fromUtf8(Papel));
}

// Returns the reason to refuse the code, or nullopt when it can be used. The active flag is tested
// first, so a code failing both tests gets the first message.
std::optional<QString> VerificaEmpenho(const QVariant &Codigo) {
    const auto q = AbreConsulta(QStringLiteral(" Select /*PRG #4050*/ e.ativo, e.tipo_empenho_financeiro from kavra_ger.empenho e "
                                               " Where e.codigo_empenho = :codigo_empenho "),
                                {{QStringLiteral("codigo_empenho"), Codigo.toString()}});
    // No row reads as 0, so an unknown code is refused with the same text as a deactivated one.
    auto flag = [&q](const char *c) { return q->isEmpty() ? 0 : q->fieldByName(QString::fromLatin1(c)).asInteger(); };
    if (flag("ATIVO") == 0) return QStringLiteral("Empenho Desativado!!");
    if (flag("TIPO_EMPENHO_FINANCEIRO") == 0) return QStringLiteral("Empenho não ativado para Financeiro!!");
    return std::nullopt;
}

// A missing configuration row counts as the option being off.
bool UtilizaEmitenteTitulo() {
    const auto q = AbreConsulta(QStringLiteral("select /*PRG #4050*/ UTILIZA_EMITENTE_TITULO\nfrom kavra.config_kavra"), {});
    return !q->isEmpty() && q->field(0).asFloat() != 0;
}

// Unlike VerificaEmpenho, a code that finds no row passes: only a row whose flag reads 0 is
// refused.
std::optional<QString> VerificaObjetoCusto(const QVariant &Codigo) {
    const auto q = AbreConsulta(QStringLiteral(" select /*PRG #4050*/ ativo from kavra_ger.objeto_custo where codigo_objeto_custo = :codigo"),
                                {{QStringLiteral("codigo"), Codigo}});
    if (!q->isEmpty() && q->field(0).asInteger() == 0) return QStringLiteral("Objeto de Custo Desativado!!");
    return std::nullopt;
}

// Checks an account against the chart of accounts as seen by one company. The tests run from
// structure to flags: an account with children is refused before its own flags are looked at. As
// in VerificaEmpenho, no row makes every flag 0, so an account not found for the company gets the
// deactivated text.
std::optional<QString> VerificaContaContabil(const QString &Codigo, const QVariant &Empresa, bool SoUltimoNivel) {
    QString sql = u" Select /*PRG #4050*/ kavra_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) possui_filho, e.ativo, "
                  "e.tipo_empenho_financeiro from kavra_ger.empenho e, kavra_fis.conta_contabil cc "
                  " Where e.codigo_empenho = cc.conta and e.codigo_empenho = :codigo_empenho and "_qs
                  + ContaContabilRegras::SqlContaDaEmpresa;
    // The filter drops accounts with children from the result, so the message about the last level
    // can come up only when SoUltimoNivel is false.
    if (SoUltimoNivel) sql += u" and kavra_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0"_qs;
    const auto q = AbreConsulta(sql, {{QStringLiteral("codigo_empenho"), Codigo}, {QStringLiteral("EMPRESA"), Empresa}});
    auto flag = [&q](const char *c) { return q->isEmpty() ? 0 : q->fieldByName(QString::fromLatin1(c)).asInteger(); };
    if (flag("POSSUI_FILHO") == 1)
        return u"Não pode haver lançamentos para conta "_qs + Codigo + u" porque ela não é do Ultimo Nível"_qs;
    if (flag("ATIVO") == 0) return QStringLiteral("Conta Contábil Desativada!!");
    if (flag("TIPO_EMPENHO_FINANCEIRO") == 0) return QStringLiteral("Conta Contábil não ativada para Financeiro!!");
    return std::nullopt;
}

namespace {
// Starts with a space and an AND, and uses the alias C, so it can be appended only to a statement
// with a WHERE in which C is CONTA_CORRENTE. It accepts accounts of the company itself or of a
// company that has it as a branch in FILIAL. When the option is off there is no :empresa in the
// text, and the parameter must not be expected.
QString condicaoEmpresaConta(bool UtilizaEmpresaLocal) {
    return UtilizaEmpresaLocal ? QStringLiteral(" AND (C.CODIGO_EMPRESA = :empresa OR C.CODIGO_EMPRESA IN "
                                                "(SELECT F.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))")
                               : QString();
}
} // namespace

// Builds the search statement; the caller binds :WordSearch and whatever the company condition
// needs. The base query sits inside X so that the unified chart can be joined on the quoted alias
// "Código" and the same ORDER BY can close both forms.
QString SqlPesquisaContaContabil(bool PlanoUnificado) {
    QString sql = QStringLiteral("SELECT /*PRG #4050*/ X.* FROM (SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" "
                                 "FROM KAVRA_GER.EMPENHO E, KAVRA_GER.GRUPO_EMPENHO G WHERE G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO "
                                 "AND G.TIPO IN ('R', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND E.DESCRICAO LIKE :WordSearch) X");
    // The join keeps accounts of the company that have no children, the same limit
    // VerificaContaContabil applies with SoUltimoNivel, so the search does not offer a parent
    // account that the check would turn down.
    if (PlanoUnificado)
        sql += u", KAVRA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = X.\"Código\" AND "_qs + ContaContabilRegras::SqlContaDaEmpresa
               + u" AND KAVRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"_qs;
    return sql + u" ORDER BY \"Código\""_qs;
}

const QString MsgVariasContas =
    QStringLiteral("Existem várias contas correntes com o número informado..") + u'\r' + QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!");

// Looks up the accounts that carry a number within one bank. The key and name are filled in only
// when exactly one account matches; with none or several they stay at their defaults, and
// quantidade tells the caller which case it is. MsgVariasContas is the text for several.
ContasDoNumero BuscaContasDoNumero(const QVariant &Banco, const QString &Numero, const QVariant &EmpresaLocal, bool UtilizaEmpresaLocal) {
    QList<std::pair<QString, QVariant>> parametros{{QStringLiteral("banco"), Banco}, {QStringLiteral("numero"), Numero}};
    // Added under the same flag as the condition that names :empresa, so the parameter list and
    // the statement stay in step.
    if (UtilizaEmpresaLocal) parametros.append({QStringLiteral("empresa"), EmpresaLocal});
    const auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4050*/ C.SEQUENCIAL_CONTA_CORRENTE, C.NOME FROM KAVRA_FIN.CONTA_CORRENTE C "
                                               "WHERE C.CODIGO_BANCO = :banco AND C.NUMERO_CONTA = :numero") +
                                    condicaoEmpresaConta(UtilizaEmpresaLocal) + QStringLiteral(" ORDER BY C.SEQUENCIAL_CONTA_CORRENTE"),
                                parametros);
    ContasDoNumero r;
    r.quantidade = q->recordCount();
    if (r.quantidade == 1) {
        r.sequencial = q->field(0).value();
        r.nome = q->field(1).value();
    }
    return r;
}

// The agency comes through a LEFT JOIN so that an account with no matching agency still appears,
// and is matched by bank and code together. The caller binds :banco and :WordSearch, plus :empresa
// when UtilizaEmpresaLocal is true.
QString SqlPesquisaContaCorrente(bool UtilizaEmpresaLocal) {
    return QStringLiteral("SELECT /*PRG #6025*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", A.NOME \"Agência\", "
                          "C.SEQUENCIAL_CONTA_CORRENTE \"ID\" FROM KAVRA_FIN.CONTA_CORRENTE C "
                          "INNER JOIN KAVRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO "
                          "LEFT JOIN KAVRA_FIN.AGENCIA A ON A.CODIGO_BANCO = C.CODIGO_BANCO AND A.CODIGO_AGENCIA = C.CODIGO_AGENCIA "
                          "WHERE C.CODIGO_BANCO = :banco AND C.NOME LIKE :WordSearch") +
           condicaoEmpresaConta(UtilizaEmpresaLocal) + QStringLiteral(" ORDER BY C.NUMERO_CONTA");
}

// Reads one column of the current user's employee row as a permission. The callers here convert it
// with toInt(), so a user with no row or an empty column comes out as 0 and is denied.
QVariant DireitoDoUsuario(const QString &Coluna) {
    return BuscaValor(QStringLiteral("KAVRA_RH.FUNCIONARIO"), Coluna, QStringLiteral("USERNAME"), UsuarioAtual().trimmed());
}

// Opens or closes the main fields of the title. Opening ignores the situation and returns at once.
// Closing keeps the bank editable and lets replication decide on the company. It names fewer
// fields than opening does, so an entry it leaves out keeps whatever an earlier call gave it.
void HabilitaCamposTitulo(Controles &e, bool Habilita, const Situacao &t) {
    if (Habilita) {
        liga(e, {"b_banco", "b_Especie_Cobranca", "b_empresa", "B_Especie", "b_representante", "b_cliente", "b_empenho", "b_indice",
                 "b_objeto_custo"},
             true);
        define(e, {"ID_ESPECIE_COBRANCA", "CODIGO_BANCO", "MULTA", "MORA_DIARIA", "DESCONTO", "DESPESAS", "CODIGO_EMPRESA",
                   "CODIGO_ESPECIE", "NUMERO_TITULO", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "CODIGO_EMPENHO",
                   "CODIGO_OBJETO_CUSTO", "VALOR", "CODIGO_INDICE"},
               true);
        datas(e, true);
        return;
    }
    define(e, {"NUMERO_TITULO", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "VALOR",
               "CODIGO_INDICE"},
           false);
    datas(e, false);
    define(e, {"CODIGO_BANCO"}, true);
    liga(e, {"b_representante", "b_cliente", "b_empenho", "b_indice", "b_objeto_custo"}, false);
    regraEmpresa(e, t);
    // When charging goes by species, the daily interest and the charge species are not touched
    // here and keep their earlier state. Otherwise they are locked, except on an origin F title
    // with external integration, which gets them back together with client and representative.
    if (!t.cobraPorEspecie) {
        if (t.origem == u"F" && t.integradoExterno) {
            define(e, {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA", "MORA_DIARIA"}, true);
            liga(e, {"b_cliente", "b_representante", "b_Especie_Cobranca"}, true);
        } else {
            define(e, {"MORA_DIARIA", "ID_ESPECIE_COBRANCA"}, false);
        }
    }
}

// Builds the state in layers: first the origin and the user's right, then receipts, shipment and
// approval. The later layers overwrite entries of the earlier ones, so their order matters.
Controles ControlesDoTitulo(const Situacao &t) {
    Controles e;
    if (t.inserindo) {
        HabilitaCamposTitulo(e, true, t);
    } else if (t.origem == u"F" || t.origem == u"M") {
        HabilitaCamposTitulo(e, false, t);
    } else {
        // Forecasts keep their client; other origins open to the user with the right.
        const bool cliente = t.origem != u"P" && t.alterarTitulo;
        const bool abre = t.origem == u"P" || t.alterarTitulo;
        define(e, {"NUMERO_TITULO", "CODIGO_REPRESENTANTE", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "CODIGO_INDICE", "VALOR",
                   "MORA_DIARIA", "ID_ESPECIE_COBRANCA"},
               abre);
        datas(e, abre);
        define(e, {"CODIGO_CLIENTE"}, cliente);
        liga(e, {"b_Especie_Cobranca", "b_representante", "b_empenho", "b_indice", "b_objeto_custo"}, abre);
        liga(e, {"b_cliente"}, cliente);
        // The species gets an entry only when it opens; in the closed case this branch leaves it
        // unset.
        if (abre) {
            define(e, {"CODIGO_ESPECIE"}, true);
            liga(e, {"B_Especie"}, true);
        }
        regraEmpresa(e, t);
    }
    // A title with receipts keeps its currency.
    if (e.ligado(QStringLiteral("b_indice")) && t.possuiRecebimentos) {
        define(e, {"CODIGO_INDICE"}, false);
        liga(e, {"b_indice"}, false);
    }
    // A shipment's title keeps its client, companies and origin.
    if (t.romaneio) {
        // Comes after regraEmpresa, which may just have opened the company.
        define(e, {"CODIGO_CLIENTE", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA"}, false);
        liga(e, {"b_cliente", "b_Local", "b_empresa"}, false);
        e.origemFixa = true;
    }
    // A manual title sent for approval (or decided) is locked until taken back.
    const QString aprovacao = t.situacaoAprovacao.isEmpty() ? QStringLiteral("P") : t.situacaoAprovacao;
    // Runs late so that it also closes what the user's right opened. Since the origin is D here,
    // the exception for origin F inside HabilitaCamposTitulo cannot reopen the client.
    if (!t.inserindo && t.manual && t.origem == u"D" && aprovacao != u"P") HabilitaCamposTitulo(e, false, t);
    return e;
}

// The two methods read the number in opposite ways. Under METODO_C the interest is an amount and
// the fine a percentage; under any other method the interest is a percentage and the fine an
// amount. With Valor 1000, Mora 2 and Multa 2, METODO_C gives 2 and 20, the others 20 and 2. The
// method name is compared in any case, a zero rate leaves the default of the result, and nothing
// is rounded.
MoraMulta CalculaMoraMulta(double Valor, double Mora, double Multa, const QString &MetodoMora, const QString &MetodoMulta) {
    MoraMulta r;
    const QString metodoC = QStringLiteral("METODO_C");
    if (Mora != 0) r.moraDiaria = MetodoMora.toUpper() == metodoC ? Mora : Valor * Mora / 100;
    if (Multa != 0) r.multa = MetodoMulta.toUpper() == metodoC ? Valor * Multa / 100 : Multa;
    return r;
}

// Checks the bank and account of the title and fills in the fields that depend on them. `ultima`
// belongs to the caller and must be kept between calls: it holds the last pair accepted, so an
// unchanged pair is not looked up again.
void ValidaContaCorrente(DataSet &t, ContaValidada &ultima, bool UtilizaEmpresaLocal) {
    const ContaValidada nova{campo(t, "CODIGO_BANCO").asFloat(), campo(t, "SEQUENCIAL_CONTA_CORRENTE").asFloat()};
    // Reads the fields again instead of copying `nova`, because the correspondent step may have
    // replaced bank and account in the meantime.
    const auto lembra = [&] { ultima = {campo(t, "CODIGO_BANCO").asFloat(), campo(t, "SEQUENCIAL_CONTA_CORRENTE").asFloat()}; };
    // A settled title is not checked or changed; its pair is just remembered.
    if (!campo(t, "DATA_BAIXA").isNull()) {
        lembra();
        return;
    }
    // Clears the account before refusing, so the rejected key does not remain in the row.
    const auto refusa = [&](const QString &texto) {
        editando(t);
        campo(t, "SEQUENCIAL_CONTA_CORRENTE").clear();
        campo(t, "NOME_CONTA_CORRENTE").clear();
        Recusa(kavra::ui::MessageKind::Error, texto);
    };
    const bool mudou = ultima.conta != nova.conta || ultima.banco != nova.banco;
    if (!campo(t, "NUMERO_CONTA").isNull() && mudou) {
        // Both the account and its correspondent are read by key within their
        // own banks, never by account number alone.
        auto c = Consulta(QStringLiteral(
                              "SELECT /*PRG #4049*/ C.NOME, C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.CODIGO_BANCO,\n"
                              "       B.BANCO_CORRESPONDENTE CORRESPONDENTE, C.SEQ_CONTA_CORRESPONDENTE,\n"
                              "       CC.NUMERO_CONTA NRO_CORRESPONDENTE, CC.NOME NOME_CORRESPONDENTE,\n"
                              "       CC.CODIGO_BANCO BANCO_CORRESPONDENTE, C.CODIGO_EMPRESA, B.NOME NOME_BANCO\n"
                              "  FROM KAVRA_FIN.CONTA_CORRENTE C\n"
                              " INNER JOIN KAVRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
                              "  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQ_CONTA_CORRESPONDENTE\n"
                              " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                              "   AND C.CODIGO_BANCO = :BANCO"),
                          {{QStringLiteral("CONTA"), nova.conta}, {QStringLiteral("BANCO"), nova.banco}});
        // The lines below read this row, so they depend on the refusal ending the call here.
        // `ultima` then keeps the earlier pair.
        if (c->isEmpty()) refusa(QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!"));
        if (UtilizaEmpresaLocal && c->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() != campo(t, "CODIGO_EMPRESA_LOCAL").asFloat())
            refusa(QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por favor verifique!"));
        auto col = [&](const char *n) { return c->fieldByName(QString::fromLatin1(n)).value(); };
        editando(t);
        campo(t, "NOME_CONTA_CORRENTE").setValue(col("NOME"));
        // The correspondent is used only when the bank is flagged for it, the account points to
        // another one and that one was found; the LEFT JOIN leaves its number null otherwise. Mind
        // the aliases: CORRESPONDENTE is the flag of the bank, while BANCO_CORRESPONDENTE is the
        // bank code of the linked account.
        const double correspondente = c->fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).asFloat();
        if (c->fieldByName(QStringLiteral("CORRESPONDENTE")).asFloat() != 1 || correspondente == 0
            || c->fieldByName(QStringLiteral("NRO_CORRESPONDENTE")).isNull()) {
            campo(t, "SEQUENCIAL_CONTA_CORRENTE").setValue(col("SEQUENCIAL_CONTA_CORRENTE"));
            campo(t, "SEQ_CONTA_CORRESPONDENTE").clear();
            campo(t, "BANCO_CORRESPONDENTE").clear();
        } else {
            // The linked account takes the place of the chosen one, and the chosen one moves to
            // the correspondent fields. If account 10 of bank 1 points to account 55 of bank 3,
            // the title ends with 55 and 3, and keeps 10 and 1 as correspondent. The closing
            // lembra() stores 55 and 3, so the next call does not take the swap for a new choice.
            campo(t, "SEQUENCIAL_CONTA_CORRENTE").setAsFloat(correspondente);
            campo(t, "CODIGO_BANCO").setValue(col("BANCO_CORRESPONDENTE"));
            campo(t, "NUMERO_CONTA").setValue(col("NRO_CORRESPONDENTE"));
            campo(t, "NOME_CONTA_CORRENTE").setValue(col("NOME_CORRESPONDENTE"));
            campo(t, "SEQ_CONTA_CORRESPONDENTE").setValue(col("SEQUENCIAL_CONTA_CORRENTE"));
            campo(t, "BANCO_CORRESPONDENTE").setValue(col("CODIGO_BANCO"));
            campo(t, "NUMERO_CONTA_CORRES").setValue(col("NUMERO_CONTA"));
            campo(t, "NOME_BANCO_CORRESPONDENTE").setValue(col("NOME_BANCO"));
            campo(t, "NOME_CONTA_CORRES").setValue(col("NOME"));
            // Needs its own lookup, because the statement above brings only the name of the chosen
            // account's bank.
            campo(t, "NOME_BANCO").setValue(BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"),
                                                       QStringLiteral("CODIGO_BANCO"), col("BANCO_CORRESPONDENTE")));
        }
    } else if (ultima.conta != nova.conta && !campo(t, "BANCO_CORRESPONDENTE").isNull()) {
        // A changed account also makes `mudou` true, so this branch is reached only when the
        // account number is empty. An account that is not found reads as 0 and is refused like an
        // inactive one.
        const QVariant ativa = BuscaValor(QStringLiteral("KAVRA_FIN.CONTA_CORRENTE"), QStringLiteral("ATIVA"),
                                          QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), nova.conta);
        if (ativa.toInt() != 1) {
            editando(t);
            campo(t, "SEQUENCIAL_CONTA_CORRENTE").clear();
            Recusa(kavra::ui::MessageKind::Warning, QStringLiteral("Número da conta inválido! Verifique!"));
        }
    }
    // Without an account number, the fields that describe the account have no meaning and are
    // emptied. They are looked at first so that a row with nothing to clear is not put into edit.
    // The two name lists must stay equal.
    if (campo(t, "NUMERO_CONTA").isNull()) {
        bool algum = false;
        for (const char *n : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE", "NOME_CONTA_CORRES",
                              "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "NUMERO_CONTA_CORRES"})
            algum = algum || !campo(t, n).isNull();
        if (algum) {
            editando(t);
            for (const char *n : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE", "NOME_CONTA_CORRES",
                                  "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "NUMERO_CONTA_CORRES"})
                campo(t, n).clear();
        }
    }
    lembra();
}

// The manual and origin D conditions are the same ones that make ControlesDoTitulo lock a title
// under approval.
bool AprovacaoObrigatoria(bool ParametroObrigatorio, bool Manual, const QString &Origem) {
    return ParametroObrigatorio && Manual && Origem == u"D";
}

// Sends a title for approval ("N") or takes it back to editing ("P"). The order is: refusals, the
// user's confirmation, the update, then bringing the row on screen into line. Returns false when
// the user declines or the update fails, and true once the change is made.
bool EnviaAprovacao(Query &t, bool Enviar) {
    if (!campo(t, "DATA_BAIXA").isNull()) Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Operação não permitida! O Título já foi baixado."));
    const QString situacao = campo(t, "SITUACAO_APROVACAO").asString();
    // A title still waiting for a decision can be neither sent again nor taken back.
    if (situacao == u"N")
        Recusa(kavra::ui::MessageKind::Error,
               QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo de Aprovação "
                              "para Reabrir e realizar novas alterações!."));
    // A decision is undone only by someone who may decide.
    if (!Enviar && (situacao == u"A" || situacao == u"R")) {
        const QVariant direito = DireitoDoUsuario(QStringLiteral("APROVA_TITULO_RECEBER"));
        if (direito.toInt() != 1)
            Recusa(kavra::ui::MessageKind::Information,
                   QStringLiteral("Usuário não possui permissão para remover a aprovação do Título à Receber!"));
    }
    const QString pergunta = situacao == u"A"
                                 ? QStringLiteral("Título a Receber já Aprovado! Deseja remover a aprovação?")
                                 : u"Deseja "_qs + (Enviar ? u"Enviar para Aprovação"_qs : u"Retornar para Edição"_qs) + u" o Título à Receber?"_qs;
    if (dialogs().confirm(pergunta) != kavra::ui::mrYes) return false;

    const QString nova = Enviar ? QStringLiteral("N") : QStringLiteral("P");
    kavra::db::Database *db = kavra::db::Database::find(QStringLiteral("Data_Base"));
    // A transaction is opened only if none is running. Inside one that is already open, the commit
    // and the rollback are left to whoever started it.
    const bool propria = db && !db->inTransaction();
    try {
        if (propria) db->startTransaction();
        Query upd(QStringLiteral("Data_Base"));
        // The date and user of the decision are erased in both directions, so an old decision does
        // not stay beside the new situation.
        upd.sql().setText(QStringLiteral(
            "UPDATE /*PRG #4050*/ KAVRA_FIN.TITULO_RECEBER T SET T.SITUACAO_APROVACAO = :SITUACAO_APROVACAO,\n"
            "       T.DATA_APROVACAO = NULL, T.USUARIO_APROVACAO = NULL\n"
            " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
        upd.paramByName(QStringLiteral("SITUACAO_APROVACAO")).setAsString(nova);
        upd.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(campo(t, "CHAVE").asFloat());
        upd.execSql();
        if (propria) db->commit();
    } catch (const std::exception &e) {
        // The check on inTransaction() avoids a rollback when the failure came before the
        // transaction started or after it had ended.
        if (propria && db->inTransaction()) db->rollback();
        // The project's own exception carries its message as a QString; for others, what() is read
        // as UTF-8.
        const auto *ours = dynamic_cast<const kavra::Exception *>(&e);
        dialogs().error(u"Falha ao enviar o Título à Receber para Aprovação. Erro: "_qs
                        + (ours ? ours->message() : QString::fromUtf8(e.what())));
        return false;
    }
    // A row being edited follows in its cache (the title's save does not
    // write these columns); a browsed row is read again.
    if (t.state() != DataSetState::Edit && t.state() != DataSetState::Insert) {
        t.refresh();
        return true;
    }
    // Refreshing here would put the user's unsaved changes at risk, so the same values the update
    // wrote are set by hand, along with the description shown for them.
    campo(t, "SITUACAO_APROVACAO").setAsString(nova);
    campo(t, "DESCRICAO_SITUACAO_APROVACAO").setAsString(Enviar ? QStringLiteral("Aguardando Aprovação") : QStringLiteral("Pendente"));
    campo(t, "USUARIO_APROVA").clear();
    campo(t, "DATA_APROVA").clear();
    campo(t, "SITUACAO_APROVA").setAsString(nova);
    return true;
}

// With no instruction, the defaults of BotoesInstrucao apply. Deleting needs an instruction with
// neither a return nor a remittance number.
BotoesInstrucao EstadoBotoesInstrucao(DataSet &i, bool AprovacaoPagamento) {
    BotoesInstrucao b;
    if (i.isEmpty()) return b;
    b.exclui = campo(i, "SEQUENCIAL_RETORNO").isNull() && campo(i, "NUMERO_REMESSA").isNull();
    const bool aprovada = campo(i, "NECESSITA_APROVACAO").asFloat() == 1 && campo(i, "SITUACAO_APROVACAO").asString() == u"A";
    // Changes are blocked only when three things meet: the approval option is on, the instruction
    // requires approval, and it is approved ("A"). If one is missing, it can be modified.
    b.modifica = !AprovacaoPagamento || !aprovada;
    return b;
}

const QString MsgInstrucaoDevolucao = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) para efetuar a "
    "manutenção da instrução.");

// Instructions that update the title must be deleted from the newest to the oldest. Those that do
// not update it skip the order test, but the test on financial returns at the end applies to both.
void ValidaExclusaoInstrucao(DataSet &i) {
    const double codigo = campo(i, "CODIGO_INSTRUCAO_COBRANCA").asFloat();
    if (BuscaValor(QStringLiteral("KAVRA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("ATUALIZA_TITULO"),
                   QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), codigo)
            .toInt()
        == 1) {
        // The latest creation date is taken among the updating instructions of the same title, so
        // a newer instruction of another kind does not block the deletion.
        auto ultima = Consulta(QStringLiteral(
                                   "SELECT /*PRG #4050*/ MAX(IT.DATA_CRIACAO) ULTIMA\n"
                                   "  FROM KAVRA_FIN.INSTRUCAO_TITULO IT\n"
                                   " INNER JOIN KAVRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
                                   " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL AND IC.ATUALIZA_TITULO = 1"),
                               {{QStringLiteral("SEQUENCIAL"), campo(i, "SEQUENCIAL_TITULO_RECEBER").asFloat()}});
        kavra::db::Field &data = ultima->fieldByName(QStringLiteral("ULTIMA"));
        // With updating instructions created at 10:00 and 11:00, the one from 10:00 is refused
        // until the other is gone. Two with the same date and time both pass.
        if (!data.isNull() && data.asFloat() != campo(i, "DATA_CRIACAO").asFloat())
            Recusa(kavra::ui::MessageKind::Error,
                   QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
                                  "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
                                  "excluída."));
    }
    if (!campo(i, "ID_BOLETIM_OCORRENCIA_DEV").isNull()) Recusa(kavra::ui::MessageKind::Error, MsgInstrucaoDevolucao);
}

// A missing right refuses in the same way as a zero, because both convert to 0.
void ValidaPermissaoExcluirInstrucao() {
    const QVariant permite = DireitoDoUsuario(QStringLiteral("PERMITE_EXCLUIR_INSTRUCOES"));
    if (permite.toInt() == 0)
        Recusa(kavra::ui::MessageKind::Information, QStringLiteral("Usuário não possui permissão para excluir a Instrução !"));
}

// Tells whether the title has an instruction whose type modifies the given field. The name is put
// in upper case before comparing, so it matches names stored that way. COUNT gives one row even
// when nothing matches, so no test for an empty result is needed.
bool ExisteInstrucaoCampo(double Chave, const QString &Campo) {
    auto q = Consulta(QStringLiteral(
                          "SELECT /*PRG# 4050*/ COUNT(1) LIBERADO\n"
                          "  FROM KAVRA_FIN.INSTRUCAO_TITULO IT\n"
                          " INNER JOIN KAVRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
                          " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND IC.CAMPO_MODIFICACAO = :CAMPO"),
                      {{QStringLiteral("CHAVE"), Chave}, {QStringLiteral("CAMPO"), Campo.toUpper()}});
    return q->fieldByName(QStringLiteral("LIBERADO")).asFloat() > 0;
}

const QString MsgAlterarComentario =
    QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!");
const QString MsgExcluirComentario = QStringLiteral(
    "Não foi possível excluir o comentário. Por favor, verifique os parametros de \"Crédito e Cobrança\" nos Parâmetros de Vendas!");

// The empty test matters when the current user name is empty as well: the two would otherwise
// compare equal. The comparison is case-sensitive.
bool PodeAlterarComentario(const QString &Autor) { return !Autor.isEmpty() && Autor == UsuarioAtual(); }

// Two separate permissions of the company can allow the deletion: one for the author's own
// comments, the other for users listed in PARAMETROS_USUARIO_COBRANCA. The LEFT JOIN keeps the
// parameter row for a user who is not listed, so the first permission still works for them.
bool PodeExcluirComentario(double Empresa, const QString &Autor) {
    auto p = Consulta(QStringLiteral(
                          "SELECT P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, U.USUARIO\n"
                          "  FROM KAVRA_VEN.PARAMETROS P\n"
                          "  LEFT JOIN KAVRA_VEN.PARAMETROS_USUARIO_COBRANCA U ON U.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND U.USUARIO = :USUARIO\n"
                          " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                      {{QStringLiteral("CODIGO_EMPRESA"), Empresa}, {QStringLiteral("USUARIO"), UsuarioAtual()}});
    // A company without parameters allows no deletion, not even by the author.
    if (p->isEmpty()) return false;
    const QString usuario = UsuarioAtual();
    if (p->fieldByName(QStringLiteral("BO_PERMITE_USUARIO_EXCLUIR")).asFloat() == 1 && Autor == usuario) return true;
    // The author is not looked at here, so a listed user may delete their own comments under this
    // permission too.
    return p->fieldByName(QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR")).asFloat() == 1
           && p->fieldByName(QStringLiteral("USUARIO")).asString() == usuario;
}

} // namespace TituloReceberDetalheRegras
