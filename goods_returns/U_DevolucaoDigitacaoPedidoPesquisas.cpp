// The lookups and exit checks of the return order entry's header.
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"

#include <QTabWidget>

using namespace kavra;
namespace Regras = DevolucaoPedidoRegras;

// Connects the lookup buttons and the edits to the same exit methods, so a value picked from a
// list goes through the same checks as a typed one. The order's values are read inside the click
// handlers, so a list reflects the order as it stands at the click. The first number given to
// pesquisa follows the position of the code in the select: 1 where the code comes first, 2 where
// the description does.
void TF_DevolucaoDigitacaoPedido::ligaPesquisas() {
    // What each lookup offers, bound to the order's current values.
    SpeedButton1->onClick = [this](QObject *) {
        // The list holds the companies for which PERMISSAO_EMPRESA returns 1. The code is padded
        // in the name column, so company 3 reads "(03) " followed by its name.
        pesquisa(DBEdit2,
                 QStringLiteral("SELECT /*PRG#270*/ E.CODIGO_EMPRESA \"Código Empresa\", '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') "
                                "|| ') ' || E.RAZAO_SOCIAL \"Razão Social\" FROM KAVRA_FIS.EMPRESA E "
                                "WHERE KAVRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 ORDER BY E.CODIGO_EMPRESA"),
                 {}, 1, 2, 1, [this] { DBEdit2Exit(); });
    };
    // A non-zero m_visualizarPedidos offers the full list of regions; otherwise the list is
    // limited to those linked to the user. DBEdit7Exit applies the same flag, so what the list
    // offers also passes the check.
    SpeedButton2->onClick = [this](QObject *) {
        const QString todas = QStringLiteral("SELECT /*PRG#270*/ R.SEQUENCIAL_REGIAO_VENDA \"Código\", R.NOME \"Nome\" "
                                             "FROM KAVRA_FIN.REGIAO_VENDA R ORDER BY R.NOME");
        const QString doUsuario = QStringLiteral(
            "SELECT /*PRG#270*/ R.SEQUENCIAL_REGIAO_VENDA \"Código\", R.NOME \"Nome\" FROM KAVRA_FIN.REGIAO_VENDA R, "
            "KAVRA_FIN.REGIAO_USUARIO U WHERE U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = :USUARIO "
            "ORDER BY R.NOME");
        pesquisa(DBEdit7, m_visualizarPedidos != 0 ? todas : doUsuario, {{u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()}}, 1, 2,
                 1, [this] { DBEdit7Exit(); });
    };
    // Lists the teams the user is linked to, with the same join that dbEquipeVendaExit uses to
    // accept a typed code.
    b_EquipeVenda->onClick = [this](QObject *) {
        pesquisa(dbEquipeVenda,
                 QStringLiteral("SELECT /*PRG#270*/ EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\" "
                                "FROM KAVRA_VEN.EQUIPE_VENDA EV, KAVRA_VEN.EQUIPE_VENDA_USUARIO U "
                                "WHERE U.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND U.USUARIO = :USUARIO ORDER BY EV.DESCRICAO"),
                 {{u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()}}, 1, 2, 1, [this] { dbEquipeVendaExit(); });
    };
    // Filter "R" searches by the order's region and other values search by sales team. A team that
    // is null or 0 means the representatives of whichever teams the user belongs to, and DISTINCT
    // keeps someone who is in several of them from showing up repeatedly.
    b_representante->onClick = [this](QObject *) {
        const QString porEquipe = QStringLiteral(
            "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" FROM KAVRA_VEN.ENTIDADE E, "
            "KAVRA_FIN.REPRESENTANTE R, KAVRA_VEN.EQUIPE_VENDA_MEMBRO M, KAVRA_VEN.EQUIPE_VENDA_USUARIO U, KAVRA_VEN.EQUIPE_VENDA EV "
            "WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
            "AND U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA AND U.USUARIO = :USUARIO AND EV.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA "
            "AND (NVL(:EQUIPE, 0) = 0 OR EV.CODIGO_EQUIPE_VENDA = :EQUIPE)");
        // The region is compared directly, so an order without a region gives an empty list. A
        // non-zero VISUALIZAR lifts the condition that the region must belong to the user.
        const QString porRegiao = QStringLiteral(
            "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" FROM KAVRA_VEN.ENTIDADE E, "
            "KAVRA_FIN.REPRESENTANTE R, KAVRA_FIN.REGIAO_REPRESENTANTE RR WHERE R.ID_ENTIDADE = E.ID_ENTIDADE "
            "AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO "
            "AND (:VISUALIZAR <> 0 OR RR.SEQUENCIAL_REGIAO_VENDA IN (SELECT SEQUENCIAL_REGIAO_VENDA FROM KAVRA_FIN.REGIAO_USUARIO "
            "WHERE USUARIO = :USUARIO))");
        pesquisa(DBEdit1, vFiltro_digitacao_pedido == u"R" ? porRegiao : porEquipe,
                 {{u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()},
                  {u"EQUIPE"_qs, valor(pedido(), "CODIGO_EQUIPE_VENDA")},
                  {u"REGIAO"_qs, valor(pedido(), "SEQUENCIAL_REGIAO_VENDA")},
                  {u"VISUALIZAR"_qs, m_visualizarPedidos}},
                 1, 2, 1, [this] { DBEdit1Exit(); });
    };
    // A null representative removes that filter, and the region counts just under filter "R",
    // where POR_REGIAO is 1. A client can be linked to several representatives or regions, hence
    // the DISTINCT. ORDER BY 2 sorts by trade name.
    b_Cliente->onClick = [this](QObject *) {
        pesquisa(DBEdit4,
                 QStringLiteral("SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", "
                                "C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\" FROM KAVRA_FIN.CLIENTE_REPRESENTANTE CR, "
                                "KAVRA_FIN.CLIENTE C, KAVRA_VEN.ENTIDADE E WHERE C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE "
                                "AND E.ID_ENTIDADE = C.ID_ENTIDADE AND (:REPRESENTANTE IS NULL OR CR.CODIGO_REPRESENTANTE = :REPRESENTANTE) "
                                "AND (:POR_REGIAO = 0 OR CR.SEQUENCIAL_REGIAO_VENDA = :REGIAO) ORDER BY 2"),
                 {{u"REPRESENTANTE"_qs, valor(pedido(), "CODIGO_REPRESENTANTE")},
                  {u"POR_REGIAO"_qs, vFiltro_digitacao_pedido == u"R" ? 1 : 0},
                  {u"REGIAO"_qs, valor(pedido(), "SEQUENCIAL_REGIAO_VENDA")}},
                 1, 2, 1, [this] { DBEdit4Exit(); });
    };
    B_Categoria->onClick = [this](QObject *) {
        // The filter is also the index into the four entries of ordens below, so values outside 0
        // to 3 must stop here. A new filter value needs this range, the array and the choice of
        // corpo changed together.
        if (vFiltroCategoriaVenda < 0 || vFiltroCategoriaVenda > 3) return;
        // Shared by both selects: a category with PERMISSAO_EMPRESA 0 is open to every company,
        // one with 1 needs a row for the order's company, and other values, null included, leave
        // it out.
        const QString permitida = QStringLiteral(
            " AND (C.PERMISSAO_EMPRESA = 0 OR (C.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM KAVRA_VEN.CATEGORIA_PEDIDO_EMPRESA CE "
            "WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = :EMPRESA)))");
        // This select and the next must keep the same columns in the same order, because they can
        // be joined by UNION and are sorted by position. Column 4 is a constant that tells which
        // link a row came from: 'R' for the representative, 'C' for the client.
        const QString doAgente = QStringLiteral(
            "SELECT C.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", C.DESCRICAO \"Descrição\", NVL(X.CATEGORIA_DEFAULT, 0) \"Default\", "
            "'R' \"Tipo\" FROM KAVRA_VEN.CATEGORIA_PEDIDO C, KAVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE X "
            "WHERE X.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO AND X.CODIGO_REPRESENTANTE = :REPRESENTANTE")
            + permitida;
        const QString doCliente = QStringLiteral(
            "SELECT C.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", C.DESCRICAO \"Descrição\", NVL(X.CATEGORIA_DEFAULT, 0) \"Default\", "
            "'C' \"Tipo\" FROM KAVRA_VEN.CATEGORIA_PEDIDO C, KAVRA_VEN.CATEGORIA_PEDIDO_CLIENTE X "
            "WHERE X.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO AND X.CODIGO_CLIENTE = :CLIENTE")
            + permitida;
        // Column 3 is the default mark and column 4 the origin. Filters 0 and 1 put defaults
        // first; filter 2 lists 'R' rows before 'C' rows, and filter 3 the 'C' rows first.
        static const char *const ordens[] = {" ORDER BY 3 DESC", " ORDER BY 3 DESC", " ORDER BY 4 DESC, 3 DESC, 1 DESC",
                                             " ORDER BY 4, 3, 1 DESC"};
        // Filter 0 uses the representative's categories, 1 the client's, and 2 and 3 both. As the
        // origin differs between the halves, UNION does not merge a category linked both ways: it
        // appears once as 'R' and once as 'C'.
        const QString corpo = vFiltroCategoriaVenda == 0   ? doAgente
                              : vFiltroCategoriaVenda == 1 ? doCliente
                                                           : doAgente + u" UNION "_qs + doCliente;
        // The outer select lets the ORDER BY apply to the joined result as a whole.
        pesquisa(DBEdit3, u"SELECT /*PRG#270*/ * FROM ("_qs + corpo + u")"_qs + QString::fromLatin1(ordens[vFiltroCategoriaVenda]),
                 {{u"REPRESENTANTE"_qs, valor(pedido(), "CODIGO_REPRESENTANTE")},
                  {u"CLIENTE"_qs, valor(pedido(), "CODIGO_CLIENTE")},
                  {u"EMPRESA"_qs, valor(pedido(), "CODIGO_EMPRESA")}},
                 1, 1, 2, [this] { DBEdit3Exit(); });
    };
    // Offers the representative's tables that are not cancelled, a null CANCELADO counting as not
    // cancelled. With tabela_preco_descentralizada at 1, the table must also belong to the order's
    // company. The description is listed first, so the result is column 2, the table number that
    // DBEdit5 holds.
    B_TabelaPreco->onClick = [this](QObject *) {
        pesquisa(DBEdit5,
                 QStringLiteral("SELECT /*PRG#270*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\" FROM KAVRA_VEN.TABELA_PRECO T, "
                                "KAVRA_VEN.TABELA_PRECO_REPRESENTANTE TR WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
                                "AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND NVL(T.CANCELADO, 0) <> 1 "
                                "AND (:DESCENTRALIZADA <> 1 OR T.CODIGO_EMPRESA = :EMPRESA)"),
                 {{u"REPRESENTANTE"_qs, valor(pedido(), "CODIGO_REPRESENTANTE")},
                  {u"DESCENTRALIZADA"_qs, tabela_preco_descentralizada},
                  {u"EMPRESA"_qs, valor(pedido(), "CODIGO_EMPRESA")}},
                 2, 1, 1, [this] { DBEdit5Exit(); });
    };
    // The conditions depend on the client's situation code, so an order without a client gives an
    // empty list.
    B_CondicaoPagamento->onClick = [this](QObject *) {
        pesquisa(DBEdit6,
                 QStringLiteral("SELECT /*PRG#270*/ CP.DESCRICAO \"Descrição\", CP.CODIGO_CONDICAO_PAGAMENTO \"Código\" "
                                "FROM KAVRA_FIN.CLIENTE C, KAVRA_FIN.CONDICAO_SITUACAO CS, KAVRA_VEN.CONDICAO_PAGAMENTO CP "
                                "WHERE C.CODIGO_CLIENTE = :CLIENTE AND CS.CODIGO_SITUACAO_CLIENTE = C.CODIGO_SITUACAO_CLIENTE "
                                "AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO"),
                 {{u"CLIENTE"_qs, valor(pedido(), "CODIGO_CLIENTE")}}, 2, 1, 1, [this] { DBEdit6Exit(); });
    };
    B_EspeciePagamento->onClick = [this](QObject *) {
        // The four known type codes are shown as words, and another code is shown as it is.
        const QString tipo = QStringLiteral(
            "DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', E.TIPO) \"Tipo\"");
        // DBEdit4Exit sets especie_pagamento_cliente from the client's defaults, so choosing a
        // client can switch this list between the client's own payment kinds and the
        // representative's. DBEdit11Exit passes the same value to its check.
        const QString sql = especie_pagamento_cliente == 1
            ? u"SELECT /*PRG#270*/ E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\", "_qs + tipo
                  + u" FROM KAVRA_FIN.ESPECIE_COBRANCA E, KAVRA_FIN.ESPECIE_COBRANCA_CLIENTE X "
                    "WHERE X.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND X.CODIGO_CLIENTE = :CLIENTE"_qs
            : u"SELECT /*PRG#270*/ E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\", "_qs + tipo
                  + u" FROM KAVRA_FIN.ESPECIE_COBRANCA E, KAVRA_FIN.ESPECIE_COBRANCA_REPRES X "
                    "WHERE X.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND X.CODIGO_REPRESENTANTE = :REPRESENTANTE"_qs;
        pesquisa(DBEdit11, sql,
                 {{u"CLIENTE"_qs, valor(pedido(), "CODIGO_CLIENTE")},
                  {u"REPRESENTANTE"_qs, valor(pedido(), "CODIGO_REPRESENTANTE")}},
                 2, 1, 1, [this] { DBEdit11Exit(); });
    };
    // Just the sections linked to the order's client are offered; without a client the list is
    // empty.
    b_secao->onClick = [this](QObject *) {
        pesquisa(DBEdit9,
                 QStringLiteral("SELECT /*PRG#270*/ S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\" "
                                "FROM KAVRA_VEN.SECAO_COMERCIAL S, KAVRA_VEN.SECAO_COMERCIAL_CLIENTE SC "
                                "WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL AND SC.CODIGO_CLIENTE = :CLIENTE"),
                 {{u"CLIENTE"_qs, valor(pedido(), "CODIGO_CLIENTE")}}, 2, 1, 2, [this] { DBEdit9Exit(); });
    };
    const std::pair<ui::DBEdit *, std::function<void()>> saidas[] = {
        {DBEdit2, [this] { DBEdit2Exit(); }},   {DBEdit7, [this] { DBEdit7Exit(); }},
        {dbEquipeVenda, [this] { dbEquipeVendaExit(); }}, {DBEdit1, [this] { DBEdit1Exit(); }},
        {DBEdit4, [this] { DBEdit4Exit(); }},   {DBEdit9, [this] { DBEdit9Exit(); }},
        {DBEdit3, [this] { DBEdit3Exit(); }},   {DBEdit5, [this] { DBEdit5Exit(); }},
        {DBEdit6, [this] { DBEdit6Exit(); }},   {DBEdit11, [this] { DBEdit11Exit(); }}};
    // The function is captured by copy because saidas ends with this method, while the handlers
    // run later.
    for (const auto &[edit, saida] : saidas) edit->onExit = [saida](QObject *) { saida(); };
}

// ---------------------------------------------------------------- lookups and exits

void TF_DevolucaoDigitacaoPedido::pesquisa(ui::DBEdit *Edit, const QString &Sql,
                                           const QList<std::pair<QString, QVariant>> &Valores, int Resultado, int Coluna,
                                           int Operador, const std::function<void()> &Saida) {
    // Focus moves to the edit that will receive the result, so the user is back in it when the
    // search closes.
    Edit->setFocus();
    std::unique_ptr<TF_PesquisaGlobal2> local;
    TF_PesquisaGlobal2 *busca = F_PesquisaGlobal2;
    // The shared search form is used when it exists. Otherwise one is created for this call and
    // freed when the method returns; it has this form as its Qt parent, but deleting a child
    // detaches it from the parent, so it is not freed twice.
    if (!busca) {
        local = std::make_unique<TF_PesquisaGlobal2>(this);
        busca = local.get();
    }
    const QVariant escolhido = busca->Open(Sql, Valores, Resultado, Coluna, Operador, pgWordSearch);
    // Nothing chosen: the order stays as it was and the exit check does not run.
    if (escolhido.isNull() || !escolhido.isValid()) return;
    db::Query &p = pedido();
    // A field can be written just in an edit state. An order already in Edit or Insert is left in
    // that state, so its pending changes are kept.
    if (p.state() == db::DataSetState::Browse) p.edit();
    p.fieldByName(Edit->dataField()).setValue(escolhido);
    // Must follow the write, because the exit methods take the code from the order record and not
    // from a parameter.
    Saida();
}

// Shared guard of the exits for representative, category, price table and payment kind. A code
// that is null or 0, or an order without changes, skips the check, so just tabbing through the
// edits does not query again or overwrite fields.
bool TF_DevolucaoDigitacaoPedido::podeVerificar(const char *Campo) const {
    return informado(valor(pedido(), Campo)) && RegistroAlterado(&pedido());
}

void TF_DevolucaoDigitacaoPedido::DBEdit2Exit() {
    // Runs on each exit without a guard. The toString() means that a company not found leaves an
    // empty name and not a null one.
    pedido().fieldByName(u"RAZAO_SOCIAL"_qs)
        .setValue(BuscaValor(u"KAVRA_FIS.EMPRESA"_qs, u"Razao_Social"_qs, u"codigo_empresa"_qs, valor(pedido(), "CODIGO_EMPRESA"))
                      .toString());
}

// Fills in the region name. A missing code clears the name, so that the name of an earlier region
// does not stay beside an empty code.
void TF_DevolucaoDigitacaoPedido::DBEdit7Exit() {
    db::Query &p = pedido();
    const QVariant regiao = valor(p, "SEQUENCIAL_REGIAO_VENDA");
    if (!informado(regiao)) {
        p.fieldByName(u"REGIAO_VENDA"_qs).clear();
        return;
    }
    // Users who may not see the orders of other regions must be linked to the region. COUNT gives
    // one row even without matches, so QTDE can be read directly.
    if (m_visualizarPedidos == 0) {
        auto minha = Regras::Consulta(QStringLiteral("SELECT COUNT(*) QTDE FROM KAVRA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = :R "
                                             "AND USUARIO = :USUARIO"),
                              {{u"R"_qs, regiao}, {u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()}});
        if (minha->fieldByName(u"QTDE"_qs).asInteger() == 0) {
            // The refusal is silent: the typed code stays, the name goes blank and focus returns
            // to the edit. No Abort is thrown, unlike the refusal in DBEdit1Exit.
            p.fieldByName(u"REGIAO_VENDA"_qs).clear();
            DBEdit7->setFocus();
            return;
        }
    }
    p.fieldByName(u"REGIAO_VENDA"_qs).setValue(BuscaValor(u"KAVRA_FIN.REGIAO_VENDA"_qs, u"NOME"_qs, u"SEQUENCIAL_REGIAO_VENDA"_qs, regiao));
}

// Looks up the typed team among those of the user. If there is no match, both the description and
// ID_EQUIPE_VENDA become null, so the key of an earlier team does not stay on the order; the typed
// code itself is kept.
void TF_DevolucaoDigitacaoPedido::dbEquipeVendaExit() {
    db::Query &p = pedido();
    if (p.fieldByName(u"CODIGO_EQUIPE_VENDA"_qs).isNull() || !RegistroAlterado(&p)) return;
    auto equipe = Regras::Consulta(QStringLiteral("SELECT /*PRG #5122*/ EV.ID_EQUIPE_VENDA, EV.DESCRICAO FROM KAVRA_VEN.EQUIPE_VENDA EV, "
                                          "KAVRA_VEN.EQUIPE_VENDA_USUARIO U WHERE U.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA "
                                          "AND U.USUARIO = :USUARIO AND EV.CODIGO_EQUIPE_VENDA = :CODIGO"),
                           {{u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()}, {u"CODIGO"_qs, valor(p, "CODIGO_EQUIPE_VENDA")}});
    p.fieldByName(u"DESCRICAO_EQUIPE_VENDA"_qs).setValue(equipe->isEmpty() ? QVariant() : equipe->fieldByName(u"DESCRICAO"_qs).value());
    p.fieldByName(u"ID_EQUIPE_VENDA"_qs).setValue(equipe->isEmpty() ? QVariant() : equipe->fieldByName(u"ID_EQUIPE_VENDA"_qs).value());
}

// The user types an entity code, but the order also needs CODIGO_REPRESENTANTE. This method finds
// it, fills in the name and the order form, and then refreshes the discounts.
void TF_DevolucaoDigitacaoPedido::DBEdit1Exit() {
    if (!podeVerificar("CODIGO_ENTIDADE_REPRESENTANTE")) return;
    db::Query &p = pedido();
    const QVariant entidade = valor(p, "CODIGO_ENTIDADE_REPRESENTANTE");
    // Under filter "E" the representative must be a member of one of the user's teams, and of the
    // order's team when that is given. The conditions match the team list of b_representante.
    if (vFiltro_digitacao_pedido == u"E") {
        auto agente = Regras::Consulta(
            QStringLiteral("SELECT /*PRG #5122*/ R.CODIGO_REPRESENTANTE, E.FANTASIA FROM KAVRA_VEN.ENTIDADE E, KAVRA_FIN.REPRESENTANTE R, "
                           "KAVRA_VEN.EQUIPE_VENDA_MEMBRO M, KAVRA_VEN.EQUIPE_VENDA_USUARIO U, KAVRA_VEN.EQUIPE_VENDA EV "
                           "WHERE E.CODIGO_ENTIDADE = :ENTIDADE AND R.ID_ENTIDADE = E.ID_ENTIDADE "
                           "AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA "
                           "AND U.USUARIO = :USUARIO AND EV.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA "
                           "AND (NVL(:EQUIPE, 0) = 0 OR EV.CODIGO_EQUIPE_VENDA = :EQUIPE)"),
            {{u"ENTIDADE"_qs, entidade},
             {u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()},
             {u"EQUIPE"_qs, valor(p, "CODIGO_EQUIPE_VENDA")}});
        if (agente->isEmpty()) {
            ui::Application::instance().dialogs().warning(
                QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"));
            // While m_representanteDigitando is set the focus is left alone, but Abort is thrown
            // in both cases, so the lines below do not run with a refused code.
            if (!m_representanteDigitando) DBEdit1->setFocus();
            throw Abort();
        }
        p.fieldByName(u"CODIGO_REPRESENTANTE"_qs).setValue(agente->fieldByName(u"CODIGO_REPRESENTANTE"_qs).value());
        p.fieldByName(u"NOME_FANTASIA_REPRESENTANTE"_qs).setValue(agente->fieldByName(u"FANTASIA"_qs).value());
    } else {
        // Without the team filter the code is resolved in two steps, entity code to ID_ENTIDADE
        // and that to CODIGO_REPRESENTANTE. There is no message here: an unknown entity sets the
        // name to null.
        auto e = Regras::Consulta(QStringLiteral("SELECT ID_ENTIDADE, FANTASIA FROM KAVRA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
                          {{u"CODIGO_ENTIDADE"_qs, entidade}});
        const QVariant id = e->isEmpty() ? QVariant() : e->fieldByName(u"ID_ENTIDADE"_qs).value();
        p.fieldByName(u"CODIGO_REPRESENTANTE"_qs)
            .setValue(BuscaValor(u"KAVRA_FIN.REPRESENTANTE"_qs, u"CODIGO_REPRESENTANTE"_qs, u"ID_ENTIDADE"_qs, id));
        p.fieldByName(u"NOME_FANTASIA_REPRESENTANTE"_qs).setValue(e->isEmpty() ? QVariant() : e->fieldByName(u"FANTASIA"_qs).value());
    }
    // Reads the CODIGO_REPRESENTANTE written just above, so it has to stay after both branches.
    p.fieldByName(u"FORMA_PEDIDO"_qs)
        .setValue(BuscaValor(u"KAVRA_FIN.REPRESENTANTE"_qs, u"VENDA_PADRAO"_qs, u"CODIGO_REPRESENTANTE"_qs,
                             valor(p, "CODIGO_REPRESENTANTE")));
    Visualiza_Descontos();
}

// Reloads what depends on the client: its record, the checks, the discounts, the credit figures
// and the defaults for the order. It does nothing when the client is empty or the order is
// unchanged.
void TF_DevolucaoDigitacaoPedido::DBEdit4Exit() {
    db::Query &p = pedido();
    if (p.fieldByName(u"CODIGO_ENTIDADE_CLIENTE"_qs).isNull() || !RegistroAlterado(&p)) return;
    // The query is closed and opened again so that it runs with the new parameter value.
    Q_Cliente.close();
    Q_Cliente.paramByName(u"CODIGO_ENTIDADE"_qs).setValue(valor(p, "CODIGO_ENTIDADE_CLIENTE"));
    Q_Cliente.open();
    // The credit query below is keyed by CODIGO_CLIENTE, while the user typed an entity code. Keep
    // this call ahead of it, since it works on the order record from which that key is then read.
    Regras::VerificaCliente(p);
    Visualiza_Descontos();
    Q_Credito_Cliente.close();
    Q_Credito_Cliente.paramByName(u"CODIGO_CLIENTE"_qs).setValue(valor(p, "CODIGO_CLIENTE"));
    Q_Credito_Cliente.paramByName(u"codigo_empresa"_qs).setValue(valor(p, "CODIGO_EMPRESA"));
    Q_Credito_Cliente.paramByName(u"sequencial_pedido"_qs).setValue(valor(p, "SEQUENCIAL_PEDIDO"));
    Q_Credito_Cliente.open();
    // Taken before the defaults are applied, because that call receives the order and the question
    // is whether it had a table beforehand.
    const bool semTabela = p.fieldByName(u"NUMERO_TABELA"_qs).isNull();
    const Regras::PadroesCliente padroes = Regras::AplicaPadroesCliente(p);
    // For a client without sections, on an order that had no table yet, the table edit and its
    // button are locked when the client has a table of its own and opened when it has not. An
    // order that already had a table keeps the edit as it was.
    if (padroes.temSecao == 0 && semTabela) {
        pinta(DBEdit5, !padroes.tabelaDoCliente);
        B_TabelaPreco->setEnabled(!padroes.tabelaDoCliente);
    }
    // The value is left alone when the order already has a payment kind and the client's setting
    // is not 1. It decides which list B_EspeciePagamento opens.
    if (p.fieldByName(u"ID_ESPECIE_COBRANCA"_qs).isNull() || padroes.especieCliente == 1)
        especie_pagamento_cliente = padroes.especieCliente;
    // Focus skips to the next edit to fill in: the section if its panel is shown and it can be
    // edited, otherwise the category.
    if (pnlSecao->isVisibleTo(this) && DBEdit9->isEnabled()) DBEdit9->setFocus();
    else if (DBEdit3->isEnabled()) DBEdit3->setFocus();
}

// A section brings its own price table for the client, so choosing one replaces the table number,
// key and description on the order.
void TF_DevolucaoDigitacaoPedido::DBEdit9Exit() {
    db::Query &p = pedido();
    if (p.fieldByName(u"ID_SECAO_COMERCIAL"_qs).isNull() || !RegistroAlterado(&p)) return;
    auto secao = Regras::Consulta(QStringLiteral("SELECT /*PRG #5122*/ S.DESCRICAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA, "
                                         "T.SEQUENCIAL_TABELA_PRECO FROM KAVRA_VEN.SECAO_COMERCIAL S, KAVRA_VEN.SECAO_COMERCIAL_CLIENTE SC, "
                                         "KAVRA_VEN.TABELA_PRECO T WHERE S.ID_SECAO_COMERCIAL = :SECAO AND SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL "
                                         "AND SC.CODIGO_CLIENTE = :CLIENTE AND T.SEQUENCIAL_TABELA_PRECO = SC.SEQUENCIAL_TABELA_PRECO"),
                          {{u"SECAO"_qs, valor(p, "ID_SECAO_COMERCIAL")}, {u"CLIENTE"_qs, valor(p, "CODIGO_CLIENTE")}});
    // The join requires the section to be linked to this client with a price table. Without such a
    // row the order keeps its present table and description.
    if (secao->isEmpty()) return;
    p.fieldByName(u"DESCRICAO_SECAO_COMERCIAL"_qs).setValue(secao->fieldByName(u"DESCRICAO"_qs).value());
    p.fieldByName(u"NUMERO_TABELA"_qs).setValue(secao->fieldByName(u"NUMERO_TABELA"_qs).value());
    p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).setValue(secao->fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value());
    p.fieldByName(u"DESCRICAO_TABELA_PRECO"_qs).setValue(secao->fieldByName(u"DESCRICAO_TABELA"_qs).value());
}

void TF_DevolucaoDigitacaoPedido::DBEdit3Exit() {
    if (!podeVerificar("SEQUENCIAL_CATEGORIA_PEDIDO")) return;
    // A refused category puts the user back in the edit. The Abort is then thrown on, so that
    // whatever triggered the exit also stops; other exceptions pass without moving the focus.
    try {
        Regras::VerificaCategoria(pedido(), vFiltroCategoriaVenda);
    } catch (const Abort &) {
        DBEdit3->setFocus();
        throw;
    }
}

void TF_DevolucaoDigitacaoPedido::DBEdit5Exit() {
    // The decentralised setting is passed along, as in the lookup, where it limits the tables to
    // the order's company.
    if (podeVerificar("NUMERO_TABELA")) Regras::VerificaTabelaPreco(pedido(), tabela_preco_descentralizada);
}

void TF_DevolucaoDigitacaoPedido::DBEdit6Exit() {
    // Unlike the exits that use podeVerificar, this one checks whenever a condition is given, even
    // if the order has not changed.
    if (informado(valor(pedido(), "CODIGO_CONDICAO_PAGAMENTO"))) Regras::VerificaCondicaoPagamento(pedido());
}

void TF_DevolucaoDigitacaoPedido::DBEdit11Exit() {
    if (podeVerificar("ID_ESPECIE_COBRANCA")) Regras::VerificaEspecie(pedido(), especie_pagamento_cliente);
}

// Called after the representative or the client changes. AplicaDescontos works on the order and
// returns which parts to show. The tab is hidden and not removed, so its page stays in
// PageControl1 and indexOf still finds it when it has to be shown again.
void TF_DevolucaoDigitacaoPedido::Visualiza_Descontos() {
    const Regras::Descontos d = Regras::AplicaDescontos(pedido());
    PageControl1->setTabVisible(PageControl1->indexOf(tsDescontos), d.aba);
    pnlPromocional->setVisible(d.promocional);
    pnlFinanceiro->setVisible(d.financeiro);
    pnlEspecial->setVisible(d.especial);
}

