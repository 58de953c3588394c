/*
 * Checks and completes a re-invoiced order just before it is saved. AntesDeGravar runs a fixed
 * table of small functions over the order record; some fill fields from the database, some refuse,
 * and several do both. They share no state but the record and the Entrada settings, so a later
 * function sees what an earlier one wrote. A refusal shows its message and throws Abort, which
 * ends the run, and fields filled up to then are not put back.
 */
#include "goods_returns/PedidoRefaturadoRegras.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using namespace kavra;
using DevolucaoPedidoRegras::Consulta;

namespace PedidoRefaturadoRegras {

const QString MsgSemRegiao = QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r"
                                            " Cadastre uma região para o cliente ou informe uma região \r"
                                            " na tela de seleção de pedidos.");

QString MsgEquipeSemPermissao(const QString &Usuario) {
    return u"O usuário \""_qs + Usuario + u"\" não possui permissão de cadastro de pedidos\r"_qs
           + u"na Equipe de Venda informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!"_qs;
}
QString MsgSemEquipe(const QString &Usuario) {
    return u"O usuário \""_qs + Usuario + u"\" não possui permissão de cadastro de pedidos\r"_qs
           + u"em nenhuma Equipe de Venda. Complemente o cadastro de Equipe de Vendas por usuários."_qs;
}
QString MsgVariasEquipes(const QString &Usuario) {
    return u"O usuário \""_qs + Usuario + u"\" possui permissão de cadastro de pedidos \r"_qs
           + u"em várias Equipes de Vendas. Informe a Equipe de Vendas para continuar."_qs;
}

namespace {

using Valores = DevolucaoPedidoRegras::Valores;

QVariant campo(db::DataSet &d, const char *nome) { return d.fieldByName(QString::fromLatin1(nome)).value(); }
void poe(db::DataSet &d, const char *nome, const QVariant &v) { d.fieldByName(QString::fromLatin1(nome)).setValue(v); }
// A code of 0 counts as not given, just like null; text that is not a number converts to 0 and is
// treated the same way.
bool informado(const QVariant &v) { return !v.isNull() && v.isValid() && v.toDouble() != 0; }

// It never returns, and callers rely on that: the statements after a refusal assume the condition
// has been met.
[[noreturn]] void recusa(ui::MessageKind tipo, const QString &mensagem) {
    ui::Application::instance().dialogs().message(tipo, mensagem, {}, ui::Buttons(ui::Button::Ok));
    throw Abort();
}

bool existe(const QString &sql, const Valores &valores) { return !Consulta(sql, valores)->isEmpty(); }

struct Verificacao {
    const char *oque;
    void (*roda)(db::DataSet &, const Entrada &);
};

void formaPedido(db::DataSet &p, const Entrada &) {
    // Overwrites whatever the order held with the agent's default; an agent without one leaves an
    // empty text.
    poe(p, "FORMA_PEDIDO",
        BuscaValor(u"KAVRA_FIN.REPRESENTANTE"_qs, u"VENDA_PADRAO"_qs, u"CODIGO_REPRESENTANTE"_qs, campo(p, "CODIGO_REPRESENTANTE"))
            .toString());
}

void mesmaData(db::DataSet &p, const Entrada &) {
    // Asked only for a new order, so saving an edited one does not repeat the question.
    if (p.state() != db::DataSetState::Insert) return;
    // TRUNC drops the time of day, so an order issued at 08:00 matches one entered at 17:00. The
    // order's own key is excluded. The question appears only if another order exists, and any
    // answer but yes aborts without a further message.
    if (existe(QStringLiteral("SELECT 1 FROM KAVRA_VEN.PEDIDO WHERE CODIGO_CLIENTE = :CLIENTE AND TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE) "
                              "AND SEQUENCIAL_PEDIDO <> :PEDIDO"),
               {{u"CLIENTE"_qs, campo(p, "CODIGO_CLIENTE")}, {u"PEDIDO"_qs, campo(p, "SEQUENCIAL_PEDIDO")}})
        && ui::Application::instance().dialogs().confirm(DevolucaoPedidoRegras::MsgPedidoMesmaData) != ui::mrYes)
        throw Abort();
}

void bloqueado(db::DataSet &p, const Entrada &) {
    // The latest history entry alone decides: a client blocked on Monday and given another TIPO on
    // Tuesday passes. The id settles entries with the same date, and a client without history is
    // not blocked.
    auto q = Consulta(QStringLiteral("SELECT TIPO FROM KAVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE "
                                     "ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC"),
                      {{u"CLIENTE"_qs, campo(p, "CODIGO_CLIENTE")}});
    if (!q->isEmpty() && q->fieldByName(u"TIPO"_qs).asString() == u"B")
        recusa(ui::MessageKind::Error, DevolucaoPedidoRegras::MsgClienteBloqueado);
}

void clienteDoAgente(db::DataSet &p, const Entrada &) {
    if (!existe(QStringLiteral("SELECT 1 FROM KAVRA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :CLIENTE "
                               "AND CODIGO_REPRESENTANTE = :REPRESENTANTE"),
                {{u"CLIENTE"_qs, campo(p, "CODIGO_CLIENTE")}, {u"REPRESENTANTE"_qs, campo(p, "CODIGO_REPRESENTANTE")}}))
        recusa(ui::MessageKind::Error, DevolucaoPedidoRegras::MsgClienteRepresentante);
}

void regiao(db::DataSet &p, const Entrada &) {
    // A region chosen on the order wins; the client's region is only the fallback.
    if (informado(campo(p, "SEQUENCIAL_REGIAO_VENDA"))) return;
    const QVariant doCliente = BuscaValor(u"KAVRA_FIN.CLIENTE"_qs, u"SEQUENCIAL_REGIAO_VENDA"_qs, u"CODIGO_CLIENTE"_qs,
                                          campo(p, "CODIGO_CLIENTE"));
    // The lookup result is written below only because recusa has already left the function on
    // null.
    if (doCliente.isNull()) recusa(ui::MessageKind::Information, MsgSemRegiao);
    poe(p, "SEQUENCIAL_REGIAO_VENDA", doCliente);
}

void equipe(db::DataSet &p, const Entrada &e) {
    // Outside filter "E" the team key is cleared, so an order does not keep a team from an earlier
    // setting; the typed team code is left alone.
    if (e.vFiltro_digitacao_pedido != u"E") {
        poe(p, "ID_EQUIPE_VENDA", QVariant());
        return;
    }
    const QString usuario = UsuarioAtual().trimmed().toUpper();
    // DISTINCT keeps a team from counting twice when the user is linked to it more than once,
    // which matters because the number of rows decides below. Code 0 switches the code condition
    // off and returns all of the user's teams.
    const QString sql = QStringLiteral("SELECT DISTINCT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO\n"
                                       "  FROM KAVRA_VEN.EQUIPE_VENDA E, KAVRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                                       " WHERE U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA AND UPPER(U.USUARIO) = :USUARIO\n"
                                       "   AND (:CODIGO = 0 OR E.CODIGO_EQUIPE_VENDA = :CODIGO)");
    const QVariant codigo = campo(p, "CODIGO_EQUIPE_VENDA");
    auto q = Consulta(sql, {{u"USUARIO"_qs, usuario}, {u"CODIGO"_qs, informado(codigo) ? codigo : QVariant(0)}});
    const int equipes = q->recordCount();
    // With a code, no row means the team is unknown or not the user's. Without one, no row means
    // the user has no team, and more than one means a choice is needed. A single team is taken
    // without asking: a user linked only to team 7 may leave the code empty.
    if (informado(codigo) && equipes == 0) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, MsgEquipeSemPermissao(usuario), {},
                                                      ui::Buttons(ui::Button::Ok));
        // The focus callback is optional. It is called after the message is closed and before the
        // abort, so the user lands on the team field; the case of a user without teams skips it,
        // since no code could help there.
        if (e.focaEquipe) e.focaEquipe();
        throw Abort();
    }
    if (!informado(codigo) && equipes == 0) recusa(ui::MessageKind::Information, MsgSemEquipe(usuario));
    if (!informado(codigo) && equipes > 1) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, MsgVariasEquipes(usuario), {},
                                                      ui::Buttons(ui::Button::Ok));
        if (e.focaEquipe) e.focaEquipe();
        throw Abort();
    }
    // Key and code are both written back, so the record is complete even when the user typed no
    // code.
    poe(p, "ID_EQUIPE_VENDA", q->fieldByName(u"ID_EQUIPE_VENDA"_qs).value());
    poe(p, "CODIGO_EQUIPE_VENDA", q->fieldByName(u"CODIGO_EQUIPE_VENDA"_qs).value());
    // The description is filled only where the record has such a field, as findField allows for
    // its absence.
    if (p.findField(u"DESCRICAO_EQUIPE_VENDA"_qs)) poe(p, "DESCRICAO_EQUIPE_VENDA", q->fieldByName(u"DESCRICAO"_qs).value());
}

// Binds exactly the names the chosen statement contains: filter 0 gets the agent, 1 gets the
// client, and any other value gets both. It must stay in step with the link chosen in categoria.
Valores valoresCategoria(db::DataSet &p, int filtro) {
    Valores v{{u"CATEGORIA"_qs, campo(p, "SEQUENCIAL_CATEGORIA_PEDIDO")}, {u"EMPRESA"_qs, campo(p, "CODIGO_EMPRESA")}};
    if (filtro != 1) v.append({u"REPRESENTANTE"_qs, campo(p, "CODIGO_REPRESENTANTE")});
    if (filtro != 0) v.append({u"CLIENTE"_qs, campo(p, "CODIGO_CLIENTE")});
    return v;
}

void categoria(db::DataSet &p, const Entrada &) {
    // A company without this parameter yields null, hence 0, and is checked by agent.
    const int filtro = BuscaValor(u"KAVRA_VEN.PARAMETROS"_qs, u"FILTRO_CATEGORIA_PEDIDO"_qs, u"CODIGO_EMPRESA"_qs,
                                  campo(p, "CODIGO_EMPRESA"))
                           .toInt();
    // The link each filter asks for, and its message.
    struct Filtro {
        const char *ligacao;
        const char *mensagem;
    };
    static const char *const agente = "EXISTS (SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE R "
                                      "WHERE R.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                                      "AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE)";
    static const char *const cliente = "EXISTS (SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO_CLIENTE L "
                                       "WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                                       "AND L.CODIGO_CLIENTE = :CLIENTE)";
    // The parentheses are needed because the text is appended after an AND; without them the OR
    // would let a client link bypass the category and company conditions.
    static const QString ambos = u"("_qs + QLatin1String(agente) + u" OR "_qs + QLatin1String(cliente) + u')';
    const QString ligacao = filtro == 0 ? QLatin1String(agente) : filtro == 1 ? QString(QLatin1String(cliente)) : ambos;
    const QString mensagem =
        filtro == 0   ? u"Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!"_qs
        : filtro == 1 ? u"Esta não é uma Categoria válida para o Cliente, ou não permitida para a Empresa do Pedido!!"_qs
                      : u"Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!"_qs;
    // A category whose PERMISSAO_EMPRESA is null or 0 is open to every company; otherwise it needs
    // a row for the order's company. The agent or client link is required in both cases.
    if (!existe(u"SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA "
                "AND (NVL(C.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO_EMPRESA E "
                "WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO AND E.CODIGO_EMPRESA = :EMPRESA)) AND "_qs
                    + ligacao,
                valoresCategoria(p, filtro)))
        recusa(ui::MessageKind::Information, mensagem);
}

void tabelaPreco(db::DataSet &p, const Entrada &e) {
    const int descentralizada = BuscaValor(u"KAVRA_VEN.PARAMETROS"_qs, u"TABELA_PRECO_DESCENTRALIZADA"_qs,
                                           u"CODIGO_EMPRESA"_qs, campo(p, "CODIGO_EMPRESA"))
                                    .toInt();
    const Valores v{{u"NUMERO"_qs, campo(p, "NUMERO_TABELA")},
                    {u"EMPRESA"_qs, campo(p, "CODIGO_EMPRESA")},
                    {u"DESCENTRALIZADA"_qs, descentralizada},
                    {u"REPRESENTANTE"_qs, campo(p, "CODIGO_REPRESENTANTE")}};
    // The company restricts the search only when the parameter is 1; otherwise the number alone
    // identifies the table. The first three values are passed because this statement has no
    // :REPRESENTANTE, which is why the agent must stay last in the list.
    auto tabela = Consulta(QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO FROM KAVRA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO "
                                          "AND (:DESCENTRALIZADA <> 1 OR CODIGO_EMPRESA = :EMPRESA)"),
                           v.mid(0, 3));
    // An unknown table number clears the key, so the order cannot keep the key of a previously
    // chosen table.
    poe(p, "SEQUENCIAL_TABELA_PRECO", tabela->isEmpty() ? QVariant() : tabela->fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value());
    // The key above is refreshed in any case; the agent's right to the table is tested only while
    // the price table field is enabled.
    if (!e.tabelaPrecoHabilitada) return;
    if (!existe(QStringLiteral("SELECT 1 FROM KAVRA_VEN.TABELA_PRECO T, KAVRA_VEN.TABELA_PRECO_REPRESENTANTE R "
                               "WHERE T.NUMERO_TABELA = :NUMERO AND R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
                               "AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :EMPRESA)"),
                v))
        recusa(ui::MessageKind::Error, QStringLiteral("Essa Tabela de Preço não pertence a este Representante!"));
}

void condicao(db::DataSet &p, const Entrada &) {
    // The key is derived again from the typed code, so the two cannot drift apart. An unknown code
    // gives null, which matches no row below and is therefore refused with the same message.
    const QVariant seq = BuscaValor(u"KAVRA_VEN.CONDICAO_PAGAMENTO"_qs, u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs,
                                    u"CODIGO_CONDICAO_PAGAMENTO"_qs, campo(p, "CODIGO_CONDICAO_PAGAMENTO"));
    poe(p, "SEQUENCIAL_CONDICAO_PAGAMENTO", seq);
    // The permission hangs on the client's situation, not on the client: all clients in one
    // situation share the same allowed conditions.
    if (!existe(QStringLiteral("SELECT 1 FROM KAVRA_FIN.CONDICAO_SITUACAO S, KAVRA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE "
                               "AND S.CODIGO_SITUACAO_CLIENTE = C.CODIGO_SITUACAO_CLIENTE AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO"),
                {{u"CLIENTE"_qs, campo(p, "CODIGO_CLIENTE")}, {u"CONDICAO"_qs, seq}}))
        recusa(ui::MessageKind::Error, QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"));
}

void especie(db::DataSet &p, const Entrada &e) {
    // A nonzero setting checks the client's species, 0 the agent's. Statement, bound code and
    // message all follow this one flag and must change together.
    const bool doCliente = e.especie_pagamento_cliente != 0;
    const QString sql = doCliente ? QStringLiteral("SELECT 1 FROM KAVRA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA = :ESPECIE "
                                                   "AND CODIGO_CLIENTE = :CODIGO")
                                  : QStringLiteral("SELECT 1 FROM KAVRA_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = :ESPECIE "
                                                   "AND CODIGO_REPRESENTANTE = :CODIGO");
    if (!existe(sql, {{u"ESPECIE"_qs, campo(p, "ID_ESPECIE_COBRANCA")},
                      {u"CODIGO"_qs, campo(p, doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE")}}))
        recusa(ui::MessageKind::Error, doCliente ? QStringLiteral("Essa Espécie de Pagamento não é autorizada para este Cliente!")
                                                 : QStringLiteral("Essa Espécie de Pagamento não é desse Representante!"));
}

void agenteRegiao(db::DataSet &p, const Entrada &e) {
    // Applies under filter "R" only.
    if (e.vFiltro_digitacao_pedido != u"R") return;
    // The agent is found through the entity code, then needs a link to the order's region. The
    // user must also be linked to that region, unless VISUALIZAR_PEDIDOS is nonzero, which makes
    // the last condition true by itself.
    if (!existe(QStringLiteral("SELECT 1 FROM KAVRA_FIN.REGIAO_REPRESENTANTE R, KAVRA_FIN.REPRESENTANTE A, KAVRA_VEN.ENTIDADE E\n"
                               " WHERE E.CODIGO_ENTIDADE = :ENTIDADE AND A.ID_ENTIDADE = E.ID_ENTIDADE\n"
                               "   AND R.CODIGO_REPRESENTANTE = A.CODIGO_REPRESENTANTE AND R.SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
                               "   AND (:VISUALIZAR <> 0 OR EXISTS (SELECT 1 FROM KAVRA_FIN.REGIAO_USUARIO U\n"
                               "        WHERE U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND UPPER(U.USUARIO) = :USUARIO))"),
                {{u"ENTIDADE"_qs, campo(p, "CODIGO_ENTIDADE_REPRESENTANTE")},
                 {u"REGIAO"_qs, campo(p, "SEQUENCIAL_REGIAO_VENDA")},
                 {u"VISUALIZAR"_qs, e.VISUALIZAR_PEDIDOS},
                 {u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()}}))
        recusa(ui::MessageKind::Information, QStringLiteral("Este não é um agente válido! "));
}

void clienteEntidade(db::DataSet &p, const Entrada &) {
    // Unlike clienteDoAgente, which starts from the client code, this begins at the client's
    // entity code, so an entity that does not match the agent's clients is caught too.
    if (!existe(QStringLiteral("SELECT 1 FROM KAVRA_FIN.CLIENTE_REPRESENTANTE R, KAVRA_FIN.CLIENTE C, KAVRA_VEN.ENTIDADE E\n"
                               " WHERE E.CODIGO_ENTIDADE = :ENTIDADE AND C.ID_ENTIDADE = E.ID_ENTIDADE\n"
                               "   AND R.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE"),
                {{u"ENTIDADE"_qs, campo(p, "CODIGO_ENTIDADE_CLIENTE")}, {u"REPRESENTANTE"_qs, campo(p, "CODIGO_REPRESENTANTE")}}))
        recusa(ui::MessageKind::Information, QStringLiteral("Este Cliente não pertence ao Agente informado! "));
}

// Placed after nearly all checks, so an order they refuse does not enter list 0.
void listaGravados(db::DataSet &p, const Entrada &) { InsereClausulaIn(0, campo(p, "SEQUENCIAL_PEDIDO")); }

void secao(db::DataSet &p, const Entrada &) {
    const QVariant cliente = campo(p, "CODIGO_CLIENTE");
    const bool temSecoes = existe(QStringLiteral("SELECT 1 FROM KAVRA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"),
                                  {{u"CLIENTE"_qs, cliente}});
    const QVariant secao = campo(p, "ID_SECAO_COMERCIAL");
    // A section is tested only when the client has sections and the order names one. In the other
    // cases the field is cleared below: a section left from another client does not survive on a
    // client that has none.
    if (temSecoes && informado(secao)) {
        if (!existe(QStringLiteral("SELECT 1 FROM KAVRA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE "
                                   "AND ID_SECAO_COMERCIAL = :SECAO"),
                    {{u"CLIENTE"_qs, cliente}, {u"SECAO"_qs, secao}}))
            recusa(ui::MessageKind::Error, QStringLiteral("Seção inválida para o cliente informado !"));
        return;
    }
    poe(p, "ID_SECAO_COMERCIAL", QVariant());
}

// The order matters: regiao fills the region that agenteRegiao later binds, so moving it down
// would test an empty region.
const Verificacao kVerificacoes[] = {
    {"forma do pedido", formaPedido}, {"pedido na mesma data", mesmaData}, {"cliente bloqueado", bloqueado},
    {"cliente do agente", clienteDoAgente}, {"região", regiao}, {"equipe de venda", equipe},
    {"categoria", categoria}, {"tabela de preço", tabelaPreco}, {"condição de pagamento", condicao},
    {"espécie de cobrança", especie}, {"agente da região", agenteRegiao}, {"cliente da entidade", clienteEntidade},
    {"pedidos gravados", listaGravados}, {"seção comercial", secao},
};

} // namespace

// Must run while the record can still be edited, since the functions write into it. Returning
// normally means no function refused; Abort and database errors pass through to the caller.
void AntesDeGravar(db::DataSet &Pedido, const Entrada &Entrada) {
    for (const Verificacao &v : kVerificacoes) v.roda(Pedido, Entrada);
}

} // namespace PedidoRefaturadoRegras
