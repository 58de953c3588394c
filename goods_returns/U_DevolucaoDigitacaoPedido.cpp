/*
 * Builds and runs the entry form for an order that belongs to a goods return, with header fields,
 * an item grid, notes and discounts. The constructor wires the queries first, then the header and
 * the item page, and wraps the base form's event handlers with its own. On show, mostra() reads
 * the company parameters, opens the client, credit, item and permission queries and decides which
 * fields may be edited. The header lives in the order query of m_pedido, while items go through
 * Q_Item_Pedido with cached updates. Closing passes both, with the efetivado flag, to
 * Regras::FechaPedido, which can keep the form open.
 */
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"

#include "frame/C_EntryGrid2.h"
#include "frame/CampoColuna.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_KAVRA.h"
#include "goods_returns/U_AprovacaoTituloPagarDetalhe.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "goods_returns/Coluna.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace kavra;
namespace Regras = DevolucaoPedidoRegras;

TF_DevolucaoDigitacaoPedido *F_DevolucaoDigitacaoPedido = nullptr;

namespace {

const QString kMoeda = QStringLiteral("#,###,###,##0.00");
const QString kValor = QStringLiteral("###,##0.00");


} // namespace

// The edits and memos built here are bound to the address of m_pedido.DS_Pedido, so that object
// has to stay alive as long as the widgets do. DBEdit2 is created inside montaCabecalho(), which
// is why FirstTabField can only be set after that call.
TF_DevolucaoDigitacaoPedido::TF_DevolucaoDigitacaoPedido(QWidget *parent, PedidoDevolucao &Pedido,
                                                         DadosDevolucao &Devolucao)
    : TF_DetailGrid2(parent), m_pedido(Pedido), m_devolucao(Devolucao) {
    setObjectName(QStringLiteral("F_DevolucaoDigitacaoPedido"));
    setCaption(QStringLiteral("Digitação Pedido"));
    resize(980, 640);
    ligaConsultas();
    auto *cabecalho = new QWidget(this);
    montaCabecalho(cabecalho);
    FormLayout->addWidget(cabecalho);
    montaItens();
    FirstTabField = DBEdit2;

    // The flag has to be set before close(), because close() leads to fecha(), which hands it to
    // FechaPedido. An exception from Grava() skips close(), so the form stays on screen with the
    // data typed so far.
    B_Grava->onClick = [this](QObject *) {
        efetivado = true;
        Grava();
        close();
    };
    B_Novo->onClick = [this](QObject *s) {
        B_NovoClick(s);
        b_adiciona->setEnabled(true);
    };
    // The init-capture copies the base handler before the assignment replaces it; calling onCreate
    // by name inside the lambda would call the lambda itself. Historico_Pedido is reset here, so
    // an opener that wants history mode must set it after creation and before the form is shown,
    // since mostra() reads it.
    onCreate = [this, create = onCreate](QObject *s) {
        create(s);
        efetivado = false;
        Historico_Pedido = false;
    };
    onShow = [this, show = onShow](QObject *s) {
        show(s);
        mostra();
    };
    // The base handler decides first. If it already refused with None, fecha() isn't run at all;
    // otherwise a false from fecha() turns the action into None and the form stays open.
    onClose = [this, close = onClose](QObject *s, ui::CloseAction &action) {
        close(s, action);
        if (action != ui::CloseAction::None && !fecha()) action = ui::CloseAction::None;
    };
    // Unlike the handlers above, this one doesn't call a previous onKeyDown. The table pairs each
    // header edit with its lookup button, so a new code field needs a row here for F3 to work on
    // it.
    onKeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers) {
        const std::pair<ui::DBEdit *, ui::SpeedButton *> botoes[] = {
            {DBEdit2, SpeedButton1}, {DBEdit7, SpeedButton2}, {dbEquipeVenda, b_EquipeVenda}, {DBEdit1, b_representante},
            {DBEdit4, b_Cliente}, {DBEdit9, b_secao}, {DBEdit3, B_Categoria}, {DBEdit5, B_TabelaPreco},
            {DBEdit6, B_CondicaoPagamento}, {DBEdit11, B_EspeciePagamento}};
        // F3 acts as a click on the button beside the focused edit. The isEnabled() test matters
        // because mostra() and Q_Cliente disable buttons for fields the user may not change, and
        // the key must not get round that.
        if (key == Qt::Key_F3)
            for (const auto &[edit, botao] : botoes)
                if (sender == edit && botao->isEnabled()) botao->click();
        // Escape in the client field steps back to the agent. Setting key to 0 marks it as
        // handled, so Escape doesn't go on to act on the form as well.
        if (key == Qt::Key_Escape && sender == DBEdit4) {
            DBEdit1->setFocus();
            key = 0;
        }
        // Payment kind is the last header field, so Enter there goes straight on to adding items
        // instead of moving to a next field.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && sender == DBEdit11) {
            b_adicionaClick();
            key = 0;
        }
    };
    // While the grid has the focus, a key accepted by TeclaUnidade() is used up: k is emptied and
    // the base handler isn't called. Other keys, and keys typed outside the grid, follow the base
    // path.
    onKeyPress = [this, press = onKeyPress](QObject *s, QChar &k) {
        if (DBGrid1->hasFocus() && TeclaUnidade(k)) {
            k = QChar();
            return;
        }
        press(s, k);
    };
    F_DevolucaoDigitacaoPedido = this;
}

TF_DevolucaoDigitacaoPedido::~TF_DevolucaoDigitacaoPedido() {
    // A newer form may have taken over the global pointer since this one was built, so it is
    // cleared only while it still points here.
    if (F_DevolucaoDigitacaoPedido == this) F_DevolucaoDigitacaoPedido = nullptr;
}

// Sets the SQL and the dataset events; nothing is opened here. It runs before the widgets are
// bound, and the parameters are filled later, in mostra() and abreItens(), just before each open.
void TF_DevolucaoDigitacaoPedido::ligaConsultas() {
    Q_Item_Pedido.name = QStringLiteral("Q_Item_Pedido");
    Q_Item_Pedido.cachedUpdates = true;
    Q_Item_Pedido.updateObject = &UpdQ_Item_Pedido;
    Q_Item_Pedido.sql().setLines(Regras::SqlItensPedido());
    // Only the columns listed here reach the table when an item is edited. VALOR_TOTAL and
    // DESCONTO are absent, so a change to them in the dataset isn't stored by this statement. A
    // new editable column has to be added here too. No insert statement is set, in line with
    // beforeInsert below, which aborts insertion.
    UpdQ_Item_Pedido.modifySql = QStringLiteral(
        "UPDATE KAVRA_VEN.ITEM_PEDIDO SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, PRECO_CUSTO = :PRECO_CUSTO, TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, "
        "VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO, UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, "
        "QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, "
        "VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    UpdQ_Item_Pedido.deleteSql =
        QStringLiteral("DELETE FROM KAVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
    Q_Item_Pedido.beforeInsert = [](db::DataSet &) { throw Abort(); };   // items come from the return only
    Q_Item_Pedido.beforePost = [this](db::DataSet &d) { itemAntesDeGravar(d); };
    Q_Item_Pedido.afterPost = [this](db::DataSet &d) { itemDepoisDeGravar(d); };
    // A deletion is sent to the database at once instead of waiting for the save button:
    // applyUpdates() runs deleteSql and commitUpdates() then clears the cache. Other item changes
    // still pending in the cache go out in the same call.
    Q_Item_Pedido.afterDelete = [this](db::DataSet &) {
        Q_Item_Pedido.applyUpdates();
        Q_Item_Pedido.commitUpdates();
        b_adiciona->setEnabled(true);
    };
    Q_Item_Pedido.afterOpen = [](db::DataSet &d) {
        for (const char *c : {"VALOR_TOTAL", "DESCONTO"}) d.fieldByName(QString::fromLatin1(c)).setDisplayFormat(kMoeda);
        for (const char *c : {"VALOR_UNITARIO", "VALOR_TOTAL_GERAL", "PRECO_CUSTO", "QUANTIDADE", "VALOR_UNITARIO_FATURAMENTO",
                              "QUANTIDADE_FATURAMENTO"})
            d.fieldByName(QString::fromLatin1(c)).setDisplayFormat(kValor);
    };
    Q_Peso.name = QStringLiteral("Q_Peso");
    Q_Peso.sql().setText(Regras::SqlPesoPedido());
    Q_Credito_Cliente.name = QStringLiteral("Q_Credito_Cliente");
    // SALDO is the credit limit less open titles less pending orders: a limit of 10,000 with 3,000
    // open and 2,500 pending leaves 4,500. Pending orders are those of this company with no
    // SEQUENCIAL_ROMANEIO; the order on screen is excluded so that it doesn't count against
    // itself. NVL turns a missing sum into 0, as a null would make the whole balance null. The
    // outer join keeps clients that have no situation.
    Q_Credito_Cliente.sql().setText(QStringLiteral(
        "SELECT X.*, X.LIMITE_CREDITO - X.LIMITE_DEBITO - X.PEDIDOS_PENDENTES SALDO FROM ("
        "SELECT /*PRG #5122*/ NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO, NVL(C.LIMITE_PEDIDO, 0) LIMITE_PEDIDO, S.DESCRICAO, "
        "NVL((SELECT SUM(KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)) FROM KAVRA_FIN.TITULO_RECEBER T "
        "WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND T.DATA_BAIXA IS NULL), 0) LIMITE_DEBITO, "
        "NVL((SELECT SUM(I.QUANTIDADE * I.VALOR_UNITARIO) FROM KAVRA_VEN.PEDIDO P, KAVRA_VEN.ITEM_PEDIDO I "
        "WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND P.CODIGO_EMPRESA = :codigo_empresa AND P.SEQUENCIAL_PEDIDO <> :sequencial_pedido "
        "AND P.SEQUENCIAL_ROMANEIO IS NULL AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) PEDIDOS_PENDENTES "
        "FROM KAVRA_FIN.CLIENTE C, KAVRA_FIN.SITUACAO_CLIENTE S WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
        "AND S.CODIGO_SITUACAO_CLIENTE(+) = C.CODIGO_SITUACAO_CLIENTE) X"));
    Q_Credito_Cliente.afterOpen = [](db::DataSet &d) {
        for (const char *c : {"LIMITE_PEDIDO", "LIMITE_CREDITO", "LIMITE_DEBITO", "SALDO"})
            d.fieldByName(QString::fromLatin1(c)).setDisplayFormat(kMoeda);
    };
    Q_VerificaPermissao.name = QStringLiteral("Q_VerificaPermissao");
    Q_VerificaPermissao.sql().setText(QStringLiteral(
        "SELECT /*PRG #5122*/ VISUALIZAR_PEDIDOS, ALTERAR_PEDIDOS FROM KAVRA_RH.FUNCIONARIO WHERE USERNAME LIKE :USUARIO"));
    Q_Cliente.name = QStringLiteral("Q_Cliente");
    // TEM_SECAO is a count of sections, not a yes/no flag. The outer join keeps an entity that has
    // no client row; its CODIGO_CLIENTE is then null, the subquery matches nothing and the count
    // is 0.
    Q_Cliente.sql().setText(QStringLiteral(
        "SELECT /*PRG #5122*/ E.ID_ENTIDADE, C.CGC_MATRIZ, (SELECT COUNT(*) FROM KAVRA_VEN.SECAO_COMERCIAL_CLIENTE S "
        "WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO FROM KAVRA_VEN.ENTIDADE E, KAVRA_FIN.CLIENTE C "
        "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND C.ID_ENTIDADE(+) = E.ID_ENTIDADE"));
    // Shows the section field only for clients that have sections, and only while the order is
    // being edited or inserted. On a new order, sections also lock the price table: with 2
    // sections the panel appears and DBEdit5 and its button are locked, with 0 the panel is hidden
    // and both are open. An existing order keeps its price table state.
    Q_Cliente.afterOpen = [this](db::DataSet &d) {
        const db::DataSetState estado = pedido().state();
        if (estado != db::DataSetState::Edit && estado != db::DataSetState::Insert) return;
        const int secoes = d.isEmpty() ? 0 : d.fieldByName(u"TEM_SECAO"_qs).asInteger();
        pnlSecao->setVisible(secoes > 0);
        if (estado == db::DataSetState::Insert) {
            pinta(DBEdit5, secoes == 0);
            B_TabelaPreco->setEnabled(secoes == 0);
        }
    };
}

// Lays out the code panels in two columns with the date, number and credit box in a third. The
// painel lambda creates one panel, advances linha and gives back the edit and its box; the button
// comes back through the reference parameter.
void TF_DevolucaoDigitacaoPedido::montaCabecalho(QWidget *area) {
    auto *grade = new QGridLayout(area);
    grade->setContentsMargins(6, 4, 6, 4);
    db::DataSource *fonte = &m_pedido.DS_Pedido;
    const int letra = fontMetrics().horizontalAdvance(u'M');
    int linha = 0;
    // One panel: caption, code edit, lookup button and the name beside.
    auto painel = [&](const QString &titulo, const char *editNome, const char *campo, const char *botaoNome,
                      const char *nomeCampo, ui::SpeedButton *&botao, int coluna = 0) {
        auto *caixa = new QGroupBox(titulo, area);
        auto *l = new QHBoxLayout(caixa);
        l->setContentsMargins(4, 2, 4, 2);
        auto *edit = new ui::DBEdit(caixa, QString::fromLatin1(editNome));
        edit->setDataSource(fonte);
        edit->setDataField(QString::fromLatin1(campo));
        edit->setFixedWidth(letra * 7);
        botao = new ui::SpeedButton(caixa, QString::fromLatin1(botaoNome), QStringLiteral("..."));
        auto *nome = new ui::DBText(caixa);
        nome->setDataSource(fonte);
        nome->setDataField(QString::fromLatin1(nomeCampo));
        nome->setMinimumWidth(letra * 16);
        l->addWidget(edit);
        l->addWidget(botao);
        l->addWidget(nome, 1);
        // Panels fill the grid left to right, two to a row: linha 5 lands in row 2, column 1. The
        // order of the painel calls below is therefore the order on screen, and adding one shifts
        // those after it.
        grade->addWidget(caixa, linha / 2, coluna + (linha % 2));
        ++linha;
        return std::pair{edit, static_cast<QWidget *>(caixa)};
    };
    // Takes the box of panels that stay visible, where no handle is needed. Region, team and
    // section keep theirs in members because they are shown and hidden at run time.
    QWidget *p;
    std::tie(DBEdit2, p) = painel(QStringLiteral("Empresa"), "DBEdit2", "CODIGO_EMPRESA", "SpeedButton1", "RAZAO_SOCIAL", SpeedButton1);
    std::tie(DBEdit7, pnlRegiao) = painel(QStringLiteral("Região de Venda"), "DBEdit7", "SEQUENCIAL_REGIAO_VENDA", "SpeedButton2",
                                          "REGIAO_VENDA", SpeedButton2);
    --linha;   // the team and the region share a place: one of them shows
    std::tie(dbEquipeVenda, pnlEquipe) = painel(QStringLiteral("Equipe de Venda"), "dbEquipeVenda", "CODIGO_EQUIPE_VENDA",
                                                "b_EquipeVenda", "DESCRICAO_EQUIPE_VENDA", b_EquipeVenda);
    std::tie(DBEdit1, p) = painel(QStringLiteral("Agente"), "DBEdit1", "CODIGO_ENTIDADE_REPRESENTANTE", "b_representante",
                                  "NOME_FANTASIA_REPRESENTANTE", b_representante);
    std::tie(DBEdit4, p) = painel(QStringLiteral("Cliente"), "DBEdit4", "CODIGO_ENTIDADE_CLIENTE", "b_Cliente",
                                  "NOME_FANTASIA_CLIENTE", b_Cliente);
    std::tie(DBEdit9, pnlSecao) = painel(QStringLiteral("Seção"), "DBEdit9", "ID_SECAO_COMERCIAL", "b_secao",
                                         "DESCRICAO_SECAO_COMERCIAL", b_secao);
    std::tie(DBEdit3, p) = painel(QStringLiteral("Categoria"), "DBEdit3", "SEQUENCIAL_CATEGORIA_PEDIDO", "B_Categoria",
                                  "DESCRICAO_CATEGORIA", B_Categoria);
    std::tie(DBEdit5, p) = painel(QStringLiteral("Tabela Preço"), "DBEdit5", "NUMERO_TABELA", "B_TabelaPreco",
                                  "DESCRICAO_TABELA_PRECO", B_TabelaPreco);
    std::tie(DBEdit6, p) = painel(QStringLiteral("Condição Pagamento"), "DBEdit6", "CODIGO_CONDICAO_PAGAMENTO",
                                  "B_CondicaoPagamento", "DESCRICAO_CONDICAO_PAGAMENTO", B_CondicaoPagamento);
    std::tie(DBEdit11, p) = painel(QStringLiteral("Espécie Pagamento"), "DBEdit11", "ID_ESPECIE_COBRANCA",
                                   "B_EspeciePagamento", "DESCRICAO_ESPECIE_COBRANCA", B_EspeciePagamento);
    // Ties each edit to the table and key column its code must come from. Agent and client both
    // hold a CODIGO_ENTIDADE value, so they point to the same table, even though the order also
    // carries separate representative and client codes.
    const std::tuple<ui::DBEdit *, const char *, const char *, const char *> cadastros[] = {
        {DBEdit2, "Empresa", "KAVRA_FIS.EMPRESA", "CODIGO_EMPRESA"},
        {DBEdit7, "Região de Venda", "KAVRA_FIN.REGIAO_VENDA", "SEQUENCIAL_REGIAO_VENDA"},
        {dbEquipeVenda, "Equipe de Venda", "KAVRA_VEN.EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA"},
        {DBEdit1, "Agente", "KAVRA_VEN.ENTIDADE", "CODIGO_ENTIDADE"},
        {DBEdit4, "Cliente", "KAVRA_VEN.ENTIDADE", "CODIGO_ENTIDADE"},
        {DBEdit9, "Seção", "KAVRA_VEN.SECAO_COMERCIAL", "ID_SECAO_COMERCIAL"},
        {DBEdit3, "Categoria", "KAVRA_VEN.CATEGORIA_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO"},
        {DBEdit5, "Tabela Preço", "KAVRA_VEN.TABELA_PRECO", "NUMERO_TABELA"},
        {DBEdit6, "Condição Pagamento", "KAVRA_VEN.CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO"},
        {DBEdit11, "Espécie Pagamento", "KAVRA_FIN.ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA"},
    };
    // Labels hold accented letters and are decoded as UTF-8; read as Latin-1, "Região" would come
    // out garbled. Table and column names are plain ASCII, where both decodings give the same
    // result.
    for (const auto &[edit, rotulo, tabela, chave] : cadastros)
        ExigeCadastro(edit, QString::fromUtf8(rotulo), QString::fromLatin1(tabela), QString::fromLatin1(chave));

    // Date, order number and the client's credit at the right.
    auto *lado = new QWidget(area);
    auto *ladoLayout = new QFormLayout(lado);
    auto *numero = new ui::DBText(lado, QStringLiteral("DBTextNumero"));
    numero->setDataSource(fonte);
    numero->setDataField(QStringLiteral("NUMERO_PEDIDO"));
    QFont grande = numero->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    numero->setFont(grande);
    ladoLayout->addRow(QStringLiteral("Pedido"), numero);
    auto *emissao = new ui::DBText(lado, QStringLiteral("DBTextEmissao"));
    emissao->setDataSource(fonte);
    emissao->setDataField(QStringLiteral("DATA_EMISSAO"));
    ladoLayout->addRow(QStringLiteral("Data"), emissao);
    cbDataEntrega = new QCheckBox(QStringLiteral("Data Entrega"), lado);
    DBDataEntrega = new ui::DBDateEdit(lado, QStringLiteral("DBDataEntrega"));
    DBDataEntrega->setDataSource(fonte);
    DBDataEntrega->setDataField(QStringLiteral("DATA_ENTREGA"));
    ladoLayout->addRow(cbDataEntrega, DBDataEntrega);
    // Uses clicked and not toggled on purpose of behaviour: setChecked() in mostra() doesn't emit
    // clicked, so loading an order neither clears its delivery date nor moves the focus. Only the
    // user's own click does.
    connect(cbDataEntrega, &QCheckBox::clicked, this, [this] { Form::guard([this] { cbDataEntregaClick(); }); });
    auto *credito = new QGroupBox(QStringLiteral("Situação do Cliente "), lado);
    auto *creditoLayout = new QFormLayout(credito);
    const std::pair<const char *, const char *> linhas[] = {{"Limite p/ Pedido", "LIMITE_PEDIDO"},
                                                            {"Limite Crédito", "LIMITE_CREDITO"},
                                                            {"Débito", "LIMITE_DEBITO"},
                                                            {"Saldo", "SALDO"},
                                                            {"Situação", "DESCRICAO"}};
    // These texts read from the credit query, not from the order, so they change only when
    // Q_Credito_Cliente is reopened.
    for (const auto &[titulo, campo] : linhas) {
        auto *t = new ui::DBText(credito);
        t->setDataSource(&DS_Credito_Cliente);
        t->setDataField(QString::fromLatin1(campo));
        creditoLayout->addRow(QString::fromUtf8(titulo), t);
    }
    ladoLayout->addRow(credito);
    grade->addWidget(lado, 0, 2, 6, 1);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);

    ligaPesquisas();
}

// Builds the three tabs (products, notes, discounts) and connects the buttons and the grid. The
// tab widget is added with stretch 1, so it takes the height the header leaves over.
void TF_DevolucaoDigitacaoPedido::montaItens() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsProdutos = new QWidget(PageControl1);
    auto *produtos = new QVBoxLayout(tsProdutos);
    auto *barra = new QHBoxLayout;
    b_adiciona = new ui::SpeedButton(tsProdutos, QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona Itens"));
    b_Composicao = new ui::SpeedButton(tsProdutos, QStringLiteral("b_Composicao"), QStringLiteral("&Composição"));
    b_Composicao->setToolTip(QStringLiteral("Inclui Produto Composição"));
    b_Composicao->setEnabled(false);
    SpeedButton4 = new ui::SpeedButton(tsProdutos, QStringLiteral("SpeedButton4"), QStringLiteral("Exclui Item"));
    b_devolucao = new ui::SpeedButton(tsProdutos, QStringLiteral("b_devolucao"), QStringLiteral("&Devolução"));
    for (QWidget *w : {static_cast<QWidget *>(b_adiciona), static_cast<QWidget *>(b_Composicao),
                       static_cast<QWidget *>(SpeedButton4), static_cast<QWidget *>(b_devolucao)})
        barra->addWidget(w);
    barra->addStretch();
    produtos->addLayout(barra);
    DBGrid1 = new ui::DBGrid(tsProdutos, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_Item_Pedido);
    DBGrid1->setFitToWidth(true);
    const int letra = fontMetrics().horizontalAdvance(u'M');
    DBGrid1->setColumns({
        Coluna(u"CODIGO_PRODUTO"_qs, u"Produto"_qs, letra * 6, true),
        Coluna(u"NOME"_qs, u"Descrição"_qs, letra * 20, true),
        Coluna(u"DATA_VALIDADE"_qs, u"Validade"_qs, letra * 6, true),
        Coluna(u"QUANTIDADE"_qs, u"Quantidade"_qs, letra * 7),
        Coluna(u"TIPO_UNIDADE_MEDIDA"_qs, u"Und"_qs, letra * 3, true),
        Coluna(u"VALOR_UNITARIO"_qs, u"Unitário"_qs, letra * 7),
        Coluna(u"VALOR_TOTAL"_qs, u"Total"_qs, letra * 8, true),
        Coluna(u"UNIDADE_MEDIDA_FATURAMENTO"_qs, u"Unidade Faturamento"_qs, letra * 8),
        Coluna(u"QUANTIDADE_FATURAMENTO"_qs, u"Quantidade Faturamento"_qs, letra * 9),
        Coluna(u"VALOR_UNITARIO_FATURAMENTO"_qs, u"Vr. Unitário Faturamento"_qs, letra * 9),
    });
    produtos->addWidget(DBGrid1, 1);
    auto *rodape = new QHBoxLayout;
    lbValorTotal = new QLabel(tsProdutos);
    lbPesoTotal = new QLabel(tsProdutos);
    rodape->addStretch();
    rodape->addWidget(lbValorTotal);
    rodape->addSpacing(letra * 2);
    rodape->addWidget(lbPesoTotal);
    produtos->addLayout(rodape);
    PageControl1->addTab(tsProdutos, QStringLiteral("&Produtos"));

    tsObservacoes = new QWidget(PageControl1);
    auto *obs = new QFormLayout(tsObservacoes);
    auto memo = [&](const char *campo) {
        auto *m = new ui::DBMemo(tsObservacoes, QStringLiteral("DBMemo_") + QString::fromLatin1(campo));
        m->setDataSource(&m_pedido.DS_Pedido);
        m->setDataField(QString::fromLatin1(campo));
        return m;
    };
    obs->addRow(QStringLiteral("Obs. Faturamento"), memo("OBSERVACAO_NOTA"));
    obs->addRow(QStringLiteral("Obs. Expedição"), memo("OBSERVACAO"));
    // Not bound to the dataset, unlike the two memos above. Its text reaches the order only when
    // fecha() passes it to FechaPedido, so Grava() alone doesn't store it.
    mmObsRomaneio = new QPlainTextEdit(tsObservacoes);
    mmObsRomaneio->setObjectName(QStringLiteral("mmObsRomaneio"));
    obs->addRow(QStringLiteral("Obs. Romaneio"), mmObsRomaneio);
    PageControl1->addTab(tsObservacoes, QStringLiteral("&Observações"));

    tsDescontos = new QWidget(PageControl1);
    auto *descontos = new QFormLayout(tsDescontos);
    // Returns the whole row and not the edit, so that caption, number and percent sign can be
    // shown or hidden together.
    auto desconto = [&](const char *titulo, const char *campo) {
        auto *linha = new QWidget(tsDescontos);
        auto *l = new QHBoxLayout(linha);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QString::fromUtf8(titulo), linha));
        auto *e = new ui::DBNumberEdit(linha);
        e->setDataSource(&m_pedido.DS_Pedido);
        e->setDataField(QString::fromLatin1(campo));
        l->addWidget(e);
        l->addWidget(new QLabel(QStringLiteral("%"), linha));
        descontos->addRow(linha);
        return linha;
    };
    pnlPromocional = desconto("Desconto Promocional", "DESCONTO_PROMOCIONAL");
    pnlEspecial = desconto("Desconto Especial", "DESCONTO_ESPECIAL");
    pnlFinanceiro = desconto("Desconto Financeiro", "DESCONTO_DUPLICATA");
    PageControl1->addTab(tsDescontos, QStringLiteral("Descontos"));
    FormLayout->addWidget(PageControl1, 1);

    b_adiciona->onClick = [this](QObject *) { b_adicionaClick(); };
    b_Composicao->onClick = [this](QObject *) { b_ComposicaoClick(); };
    SpeedButton4->onClick = [this](QObject *) { SpeedButton4Click(); };
    b_devolucao->onClick = [this](QObject *) { b_devolucaoClick(); };
    DBGrid1->onTitleClick = [](ui::DBGrid *g, const ui::GridColumn &c) { CliqueTituloGrid(g, c); };
    // Recalculates when the user leaves a cell sideways. Moving from QUANTIDADE to
    // TIPO_UNIDADE_MEDIDA triggers RecalculaTotal(); moving from NOME does not, and going up or
    // down within one column is ignored, as is the first selection, which has no previous cell.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &anterior) {
                if (!anterior.isValid() || atual.column() == anterior.column()) return;
                const QString saiu = DBGrid1->column(anterior.column()).fieldName;
                Form::guard([&] {
                    // Any change of column puts a browsing dataset with rows into edit state, so
                    // that fields can be written afterwards. An empty one is left alone, since
                    // there is no row to edit; a dataset already in edit state keeps its unsaved
                    // values.
                    if (Q_Item_Pedido.isActive() && !Q_Item_Pedido.isEmpty() && Q_Item_Pedido.state() == db::DataSetState::Browse)
                        Q_Item_Pedido.edit();
                    if (saiu == u"VALOR_UNITARIO" || saiu == u"QUANTIDADE") RecalculaTotal();
                });
            });
}

QVariant TF_DevolucaoDigitacaoPedido::valor(db::DataSet &d, const char *campo) {
    return d.fieldByName(QString::fromLatin1(campo)).value();
}

bool TF_DevolucaoDigitacaoPedido::informado(const QVariant &v) { return v.isValid() && !v.isNull() && v.toDouble() != 0; }

// Switches the field between writable with window colour and read-only with button colour. It
// doesn't touch the lookup button beside it, so callers enable or disable that button themselves
// to keep the two in step.
void TF_DevolucaoDigitacaoPedido::pinta(QWidget *w, bool habilitado) {
    ui::setReadOnly(w, !habilitado);
    ui::setColor(w, habilitado ? ui::colors::Window : ui::colors::BtnFace);
}

// ---------------------------------------------------------------- show

void TF_DevolucaoDigitacaoPedido::mostra() {
    // Runs on each show and expects the order dataset to be already in its final state, since
    // Insert, Edit and Browse lead to different fields being open. The two filters are read for
    // the company of the return, the later parameters for the company in the order row.
    db::Query &p = pedido();
    vFiltroCategoriaVenda = BuscaValor(u"KAVRA_VEN.PARAMETROS"_qs, u"FILTRO_CATEGORIA_PEDIDO"_qs, u"CODIGO_EMPRESA"_qs,
                                       m_devolucao.CodigoEmpresa).toInt();
    vFiltro_digitacao_pedido = BuscaValor(u"KAVRA_VEN.PARAMETROS"_qs, u"FILTRO_DIGITACAO_PEDIDO"_qs, u"CODIGO_EMPRESA"_qs,
                                          m_devolucao.CodigoEmpresa).toString();
    pnlEquipe->setVisible(vFiltro_digitacao_pedido == u"E");
    // Exactly one of the two panels shows, as they share a grid cell. isVisibleTo(this) is needed
    // because isVisible() is false for any child while the form itself is hidden, which would make
    // the region show on top of the team.
    pnlRegiao->setVisible(!pnlEquipe->isVisibleTo(this));
    tabela_preco_descentralizada = BuscaValor(u"KAVRA_VEN.PARAMETROS"_qs, u"TABELA_PRECO_DESCENTRALIZADA"_qs,
                                              u"CODIGO_EMPRESA"_qs, valor(p, "CODIGO_EMPRESA")).toInt();
    LimiteItensPedido = LeConfiguracao(u"LIMITE_ITENS_PEDIDO"_qs).toInt();
    if (p.state() == db::DataSetState::Edit) {
        cbDataEntrega->setChecked(!p.fieldByName(u"DATA_ENTREGA"_qs).isNull());
        Visualiza_Descontos();
    } else {
        // Discounts are offered only for an order opened in Edit state. Hiding the tab by
        // visibility leaves the indexes of the other tabs as they are.
        PageControl1->setTabVisible(PageControl1->indexOf(tsDescontos), false);
    }
    DBDataEntrega->setEnabled(cbDataEntrega->isChecked());
    ui::setColor(DBDataEntrega, cbDataEntrega->isChecked() ? ui::colors::Window : ui::colors::BtnFace);
    if (DBEdit2->isEnabled()) DBEdit2->setFocus();
    // Must come before Q_Cliente is opened: its afterOpen shows the panel again if the client has
    // sections, and hiding it later would undo that.
    pnlSecao->hide();

    Q_Cliente.close();
    Q_Cliente.paramByName(u"CODIGO_ENTIDADE"_qs).setValue(valor(p, "CODIGO_ENTIDADE_CLIENTE"));
    Q_Cliente.open();
    // A parameter takes effect only when the query runs, so the query is closed, given the new
    // client, company and order, and opened again. Showing the form a second time thus reloads the
    // credit figures.
    Q_Credito_Cliente.close();
    Q_Credito_Cliente.paramByName(u"CODIGO_CLIENTE"_qs).setValue(valor(p, "CODIGO_CLIENTE"));
    Q_Credito_Cliente.paramByName(u"codigo_empresa"_qs).setValue(valor(p, "CODIGO_EMPRESA"));
    Q_Credito_Cliente.paramByName(u"sequencial_pedido"_qs).setValue(valor(p, "SEQUENCIAL_PEDIDO"));
    Q_Credito_Cliente.open();
    abreItens();
    Q_VerificaPermissao.close();
    Q_VerificaPermissao.paramByName(u"USUARIO"_qs).setValue(UsuarioAtual().trimmed().toUpper());
    Q_VerificaPermissao.open();
    // A user with no employee row gets 0, meaning no permission, rather than a read from an empty
    // dataset.
    m_visualizarPedidos = Q_VerificaPermissao.isEmpty() ? 0 : Q_VerificaPermissao.fieldByName(u"VISUALIZAR_PEDIDOS"_qs).asInteger();

    // The price table is open only when the order row has no TABELA_CLIENTE. This runs after the
    // afterOpen handler of Q_Cliente, so during show it has the last word on DBEdit5 and its
    // button.
    const bool tabelaLivre = p.fieldByName(u"TABELA_CLIENTE"_qs).isNull();
    pinta(DBEdit5, tabelaLivre);
    B_TabelaPreco->setEnabled(tabelaLivre);
    // On a new order the payment condition is free for everyone; on an existing one only for users
    // whose VISUALIZAR_PEDIDOS is 1.
    const bool condicaoLivre = p.state() == db::DataSetState::Insert || m_visualizarPedidos == 1;
    pinta(DBEdit6, condicaoLivre);
    B_CondicaoPagamento->setEnabled(condicaoLivre);

    PageControl1->setCurrentWidget(tsProdutos);
    b_devolucao->setVisible(Historico_Pedido);
    b_devolucao->setEnabled(Historico_Pedido);
    const bool faturamento = BuscaValor(u"KAVRA_VEN.PARAMETROS"_qs, u"HABILITA_CRITERIO_FATURAMENTO"_qs, u"CODIGO_EMPRESA"_qs,
                                        valor(p, "CODIGO_EMPRESA")).toInt() == 1;
    // The billing columns are picked by the suffix of the field name, which matches the unit,
    // quantity and unit price columns ending in _FATURAMENTO. A column added later with that
    // suffix follows the same parameter. column(i) is copied into c, so the changed list has to be
    // set back as a whole.
    QList<ui::GridColumn> colunas;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        ui::GridColumn c = DBGrid1->column(i);
        if (c.fieldName.endsWith(u"_FATURAMENTO")) c.visible = faturamento;
        colunas << c;
    }
    DBGrid1->setColumns(colunas);

    // Finds out whether the logged-in user is an agent, by going from the employee's user name to
    // the entity and from there to the representative. No row means the user types orders without
    // being an agent.
    auto agente = Regras::Consulta(QStringLiteral("SELECT /*PRG #5122*/ E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, E.FANTASIA "
                                          "FROM KAVRA_FIN.REPRESENTANTE R, KAVRA_VEN.ENTIDADE E, KAVRA_RH.FUNCIONARIO F "
                                          "WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND F.ID_ENTIDADE = E.ID_ENTIDADE AND F.USERNAME = :USUARIO"),
                           {{u"USUARIO"_qs, UsuarioAtual().trimmed().toUpper()}});
    m_representanteDigitando = !agente->isEmpty();
    const bool inserindo = p.state() == db::DataSetState::Insert;
    if (m_representanteDigitando) {
        m_tipoRepresentante = agente->fieldByName(u"TIPO_AGENTE"_qs).asString();
        // With filter "E", an agent starting an order gets his own code, key and name filled in,
        // and only types S and G may change them. With another filter value the agent field is
        // left as it was.
        if (vFiltro_digitacao_pedido == u"E") {
            if (inserindo) {
                p.fieldByName(u"CODIGO_ENTIDADE_REPRESENTANTE"_qs).setValue(agente->fieldByName(u"CODIGO_ENTIDADE"_qs).value());
                p.fieldByName(u"CODIGO_REPRESENTANTE"_qs).setValue(agente->fieldByName(u"CODIGO_REPRESENTANTE"_qs).value());
                p.fieldByName(u"NOME_FANTASIA_REPRESENTANTE"_qs).setValue(agente->fieldByName(u"FANTASIA"_qs).value());
            }
            const bool livre = m_tipoRepresentante == u"S" || m_tipoRepresentante == u"G";
            pinta(DBEdit1, livre);
            b_representante->setEnabled(livre);
        }
    } else {
        // A new order typed by someone who isn't an agent starts with no agent. Code, key and name
        // are cleared together, since the name shown would otherwise belong to a code that is
        // gone.
        if (inserindo)
            for (const char *c : {"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE"})
                p.fieldByName(QString::fromLatin1(c)).clear();
        pinta(DBEdit1, true);
        b_representante->setEnabled(true);
    }
}

// Reloads items and weight for the current order and rewrites both footer labels. Anything that
// changes the stored items has to call it again for the totals to follow.
void TF_DevolucaoDigitacaoPedido::abreItens() {
    Q_Item_Pedido.close();
    Q_Item_Pedido.paramByName(u"SEQUENCIAL_PEDIDO"_qs).setValue(valor(pedido(), "SEQUENCIAL_PEDIDO"));
    Q_Item_Pedido.open();
    Q_Peso.close();
    Q_Peso.paramByName(u"sequencial_pedido"_qs).setValue(valor(pedido(), "SEQUENCIAL_PEDIDO"));
    Q_Peso.open();
    // The total comes from a column of the item query, read on the row the dataset stands on just
    // after opening. An order with no items has no such row, so 0.0 is used and the label shows
    // 0,00.
    const QVariant total = Q_Item_Pedido.isEmpty() ? QVariant(0.0) : Q_Item_Pedido.fieldByName(u"VALOR_TOTAL_GERAL"_qs).value();
    // The locale is fixed to Brazil, so 1234.5 reads 1.234,50 whatever the settings of the
    // machine.
    lbValorTotal->setText(u"Valor Total Pedido: "_qs + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total.toDouble(), 'f', 2));
    lbPesoTotal->setText(u"Peso Total Pedido: "_qs
                         + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Q_Peso.fieldByName(u"PESO_BRUTO"_qs).asFloat(), 'f', 2));
}

void TF_DevolucaoDigitacaoPedido::cbDataEntregaClick() {
    const bool marcado = cbDataEntrega->isChecked();
    DBDataEntrega->setEnabled(marcado);
    ui::setColor(DBDataEntrega, marcado ? ui::colors::Window : ui::colors::BtnFace);
    if (marcado) {
        DBDataEntrega->setFocus();
        return;
    }
    // Unticking the box removes the date from the order. Only a browsing dataset is moved to edit:
    // one in Insert must stay there. The focus then goes to the agent on a new order and to the
    // category on an existing one.
    db::Query &p = pedido();
    if (p.state() == db::DataSetState::Browse) p.edit();
    p.fieldByName(u"DATA_ENTREGA"_qs).clear();
    (p.state() == db::DataSetState::Insert ? DBEdit1 : DBEdit3)->setFocus();
}

// ---------------------------------------------------------------- save and close

void TF_DevolucaoDigitacaoPedido::Grava() {
    // The order of steps matters: exit handling runs first, so the code check sees final values,
    // and both come before post, so an exception from either leaves the order unposted.
    ExecutaOnExit();
    ui::checkCodes(this);
    db::Query &p = pedido();
    // post() needs a dataset in edit or insert state, so an order that was only being viewed is
    // put in edit first. The row then goes to the cache, applyUpdates() writes it and
    // commitUpdates() clears the cache; an exception stops the steps after it.
    if (p.state() == db::DataSetState::Browse) p.edit();
    p.post();
    p.applyUpdates();
    p.commitUpdates();
}

// The result decides whether the form may close: false makes onClose answer None. efetivado is
// true only after the save button was used, so closing by other means reports an order that wasn't
// confirmed.
bool TF_DevolucaoDigitacaoPedido::fecha() {
    return Regras::FechaPedido(Q_Item_Pedido, m_devolucao, m_pedido.pedido, efetivado, mmObsRomaneio->toPlainText());
}

// Does nothing outside history mode, where mostra() also hides the button. The title comes from
// SequencialTituloHistorico, which the opener must have set, and the order from the current row;
// the details open modally over this form.
void TF_DevolucaoDigitacaoPedido::b_devolucaoClick() {
    if (!Historico_Pedido) return;
    AbreDetalhesDevolucao(this, SequencialTituloHistorico, valor(pedido(), "SEQUENCIAL_PEDIDO").toDouble());
}
