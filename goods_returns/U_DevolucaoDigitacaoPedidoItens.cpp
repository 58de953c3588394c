// The items of the return order entry: filled from the returned products,
// priced in the grid, checked before each write.
#include "goods_returns/U_DevolucaoDigitacaoPedido.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

using namespace kavra;
namespace Regras = DevolucaoPedidoRegras;

namespace {

// A configuration column; a failed read counts as null.
QVariant configuracao(const QString &coluna) {
    try {
        return LeConfiguracao(coluna);
    } catch (const std::exception &) {
        return {};
    }
}

// Edit and Insert are the two states in which this code posts the order or writes item fields.
// Callers test it first, so a record that is merely being browsed is neither posted nor changed.
bool emEdicao(const db::DataSet &d) {
    return d.state() == db::DataSetState::Edit || d.state() == db::DataSetState::Insert;
}

// Shared by b_adicionaClick and b_ComposicaoClick. MODO_EMBARQUE is fixed to 'B' and the other
// twelve columns are bound by name, so a new placeholder here must be added to both callers'
// lists. The statement writes to the table and not through Q_Item_Pedido, which is why both
// callers finish with abreItens().
const QString InsereItem = QStringLiteral(
    "INSERT /*PRG #5122*/ INTO KAVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
    "VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA, EXPEDIDO, UNIDADE_MEDIDA_FATURAMENTO, "
    "VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_TABELA) VALUES (:SEQUENCIAL_ITEM_PEDIDO, "
    ":SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :VALOR_UNITARIO, :TIPO_UNIDADE_MEDIDA, 'B', "
    ":PERMITE_CARREGAR_PRODUCAO_DIA, :EXPEDIDO, :UNIDADE_MEDIDA_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO, "
    ":QUANTIDADE_FATURAMENTO, :VALOR_UNITARIO_TABELA)");

// The flag is read from the product record, so the order item starts with the product's own
// setting.
QVariant permiteProducaoDia(double produto) {
    return BuscaValor(u"KAVRA_VEN.PRODUTO"_qs, u"PERMITE_CARREGAR_PRODUCAO_DIA"_qs, u"SEQUENCIAL_PRODUTO"_qs, produto);
}

} // namespace

// Saves the order, links it to the return, copies the returned products into ITEM_PEDIDO and then
// opens the grid on the quantity column. With the button disabled or hidden the copying is skipped
// and the existing items are just opened. isVisibleTo(this) asks whether the button would show
// once the form does, so the test also works before the form is on screen.
void TF_DevolucaoDigitacaoPedido::b_adicionaClick() {
    db::Query &p = pedido();
    if (b_adiciona->isEnabled() && b_adiciona->isVisibleTo(this)) {
        // The order has to be in its table before the link row and the items refer to its key,
        // hence the post, the apply and the commit before the inserts.
        if (emEdicao(p)) {
            p.post();
            p.applyUpdates();
            p.commitUpdates();
            // Records which order re-invoices this return. It runs just when the order was being
            // edited, and the button is disabled at the end of the method so that a second click
            // does not add another link.
            Regras::Executa(QStringLiteral("INSERT /*PRG #5122*/ INTO KAVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO_REFATURADO, "
                                   "ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (:ID, :ID_DEVOLUCAO_PEDIDO, :SEQUENCIAL_PEDIDO)"),
                    {{u"ID"_qs, ProximoSequencial(u"KAVRA_VEN.SQ_DEVOLUCAO_PEDIDO_REFATURADO"_qs)},
                     {u"ID_DEVOLUCAO_PEDIDO"_qs, m_devolucao.id_devolucao_pedido},
                     {u"SEQUENCIAL_PEDIDO"_qs, p.fieldByName(u"SEQUENCIAL_PEDIDO"_qs).value()}});
            // Posting left the edit state, so the order is put back into it and the user can go on
            // filling in the header.
            p.edit();
        }
        const QVariant chave = p.fieldByName(u"SEQUENCIAL_PEDIDO"_qs).value();
        for (const ItemDevolvido &item : m_devolucao.Itens) {
            const QVariant permite = permiteProducaoDia(item.SEQUENCIAL_PRODUTO);
            // A product that already has a row in this order is skipped, so running the copy over
            // a partly filled order adds what is lacking and leaves quantities and prices already
            // entered as they are.
            QVariant existente;
            try {
                existente = BuscaValor(u"KAVRA_VEN.ITEM_PEDIDO"_qs, u"SEQUENCIAL_ITEM_PEDIDO"_qs, u"SEQUENCIAL_PRODUTO"_qs,
                                       item.SEQUENCIAL_PRODUTO,
                                       u"SEQUENCIAL_PEDIDO = "_qs + QString::number(chave.toLongLong()));
            } catch (const std::exception &) {
                // A failed lookup counts as "not in the order yet", so the product is inserted and
                // the loop goes on.
                existente = QVariant();
            }
            if (!existente.isNull() && existente.isValid()) continue;
            // Unit "U" takes the box count and other units take QUANTIDADE. An item with 12 boxes
            // and a quantity of 240 is stored as 12 under "U" and as 240 under "P".
            const bool unidades = item.TIPO_UNIDADE_MEDIDA == u"U";
            // Without an invoicing unit the price starts at 0. The table price is carried over
            // just for a re-invoicing and is null otherwise; itemAntesDeGravar later relies on
            // this value and puts it back after its own price lookup.
            Regras::Executa(InsereItem,
                    {{u"SEQUENCIAL_ITEM_PEDIDO"_qs, ProximoSequencial(u"KAVRA_VEN.SQ_ITEM_PEDIDO"_qs)},
                     {u"SEQUENCIAL_PEDIDO"_qs, chave},
                     {u"SEQUENCIAL_PRODUTO"_qs, item.SEQUENCIAL_PRODUTO},
                     {u"QUANTIDADE"_qs, unidades ? item.QUANTIDADE_CAIXAS : item.QUANTIDADE},
                     {u"VALOR_UNITARIO"_qs, item.UNIDADE_MEDIDA_FATURAMENTO.isEmpty() ? 0.0 : item.valor_unitario},
                     {u"TIPO_UNIDADE_MEDIDA"_qs, item.TIPO_UNIDADE_MEDIDA},
                     {u"PERMITE_CARREGAR_PRODUCAO_DIA"_qs, permite},
                     {u"EXPEDIDO"_qs, 1},
                     {u"UNIDADE_MEDIDA_FATURAMENTO"_qs, item.UNIDADE_MEDIDA_FATURAMENTO},
                     {u"VALOR_UNITARIO_FATURAMENTO"_qs, item.VALOR_UNITARIO_FATURAMENTO},
                     {u"QUANTIDADE_FATURAMENTO"_qs, item.QUANTIDADE_FATURAMENTO},
                     {u"VALOR_UNITARIO_TABELA"_qs, m_devolucao.Refaturamento ? item.VALOR_UNITARIO_TABELA : QVariant()}});
        }
    }
    abreItens();
    // An empty order has no row to edit, so the grid is then left without an edit state.
    if (!Q_Item_Pedido.isEmpty()) Q_Item_Pedido.edit();
    DBGrid1->setFocus();
    DBGrid1->setSelectedIndex(DBGrid1->columnOf(u"QUANTIDADE"_qs));
    b_adiciona->setEnabled(false);
    b_Composicao->setEnabled(true);
}

// Replaces the current item with the products it is composed of. It does nothing on an empty grid
// or on a row still being inserted, because there is no stored item to replace.
void TF_DevolucaoDigitacaoPedido::b_ComposicaoClick() {
    if (Q_Item_Pedido.isEmpty() || Q_Item_Pedido.state() == db::DataSetState::Insert) return;
    db::Query &p = pedido();
    if (emEdicao(p)) {
        p.post();
        p.applyUpdates();
        p.commitUpdates();
        p.edit();
    }
    // Read before the item is removed, since afterwards the cursor no longer stands on this
    // product.
    const QVariant produto = Q_Item_Pedido.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).value();
    db::Query composicao(QStringLiteral("Data_Base"));
    composicao.sql().setText(QStringLiteral("SELECT /*PRG #5122*/ SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE FROM KAVRA_VEN.COMPOSICAO "
                                            "WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
    composicao.paramByName(u"SEQUENCIAL_PRODUTO"_qs).setValue(produto);
    composicao.open();
    // This check comes before the removal, so a product without composition stays in the order
    // when Abort ends the action.
    if (composicao.isEmpty()) {
        ui::Application::instance().dialogs().information(QStringLiteral("Este produto não possui composição!"));
        throw Abort();
    }
    // Unposted changes to the row are dropped first, as the row is about to be deleted anyway.
    if (Q_Item_Pedido.state() != db::DataSetState::Browse) Q_Item_Pedido.cancel();
    Q_Item_Pedido.remove();
    // The index is clamped to the list: with 3 returned items, 5 becomes 2 and -1 becomes 0. The
    // empty list is handled apart because qBound needs a minimum that is not above its maximum,
    // and here the maximum would be -1.
    const int atual = m_devolucao.Itens.isEmpty() ? -1 : qBound(0, m_devolucao.ItemAtual, int(m_devolucao.Itens.size()) - 1);
    // The component rows take the unit of the returned item, or "P" when there is none, and not a
    // unit of their own.
    const QString unidade = atual < 0 ? QStringLiteral("P") : m_devolucao.Itens.at(atual).TIPO_UNIDADE_MEDIDA;
    for (composicao.first(); !composicao.eof(); composicao.next()) {
        const double filho = composicao.fieldByName(u"SEQUENCIAL_PRODUTO_FILHO"_qs).asFloat();
        // Quantity and price start at 0 for the user to fill in through the grid, and the
        // invoicing columns stay null because the return holds no such values for a component.
        Regras::Executa(InsereItem, {{u"SEQUENCIAL_ITEM_PEDIDO"_qs, ProximoSequencial(u"KAVRA_VEN.SQ_ITEM_PEDIDO"_qs)},
                             {u"SEQUENCIAL_PEDIDO"_qs, p.fieldByName(u"SEQUENCIAL_PEDIDO"_qs).value()},
                             {u"SEQUENCIAL_PRODUTO"_qs, filho},
                             {u"QUANTIDADE"_qs, 0},
                             {u"VALOR_UNITARIO"_qs, 0},
                             {u"TIPO_UNIDADE_MEDIDA"_qs, unidade},
                             {u"PERMITE_CARREGAR_PRODUCAO_DIA"_qs, permiteProducaoDia(filho)},
                             {u"EXPEDIDO"_qs, QVariant()},
                             {u"UNIDADE_MEDIDA_FATURAMENTO"_qs, QVariant()},
                             {u"VALOR_UNITARIO_FATURAMENTO"_qs, QVariant()},
                             {u"QUANTIDADE_FATURAMENTO"_qs, QVariant()},
                             {u"VALOR_UNITARIO_TABELA"_qs, QVariant()}});
    }
    abreItens();
    if (!Q_Item_Pedido.isEmpty()) Q_Item_Pedido.edit();
    DBGrid1->setFocus();
    DBGrid1->setSelectedIndex(DBGrid1->columnOf(u"QUANTIDADE"_qs));
}

// Deletes the current item. Pending edits are cancelled first so that the row is removed from the
// Browse state, and the items are then read again.
void TF_DevolucaoDigitacaoPedido::SpeedButton4Click() {
    if (!Q_Item_Pedido.isActive() || Q_Item_Pedido.isEmpty()) return;
    if (Q_Item_Pedido.state() != db::DataSetState::Browse) Q_Item_Pedido.cancel();
    Q_Item_Pedido.remove();
    abreItens();
}

// Returns true when the key was used to set the unit, and false when the caller should treat it as
// a normal key. It acts just in the unit column of a row being edited, and lower case letters work
// too. "KG" and "UN" are the texts shown in the grid; itemAntesDeGravar turns them into "P" and
// "U".
bool TF_DevolucaoDigitacaoPedido::TeclaUnidade(QChar Key) {
    if (DBGrid1->selectedIndex() != DBGrid1->columnOf(u"TIPO_UNIDADE_MEDIDA"_qs) || !emEdicao(Q_Item_Pedido)) return false;
    const QChar letra = Key.toUpper();
    QString unidade;
    if (letra == u'G' || letra == u'K' || letra == u'P') unidade = QStringLiteral("KG");
    else if (letra == u'N' || letra == u'U') unidade = QStringLiteral("UN");
    else return false;
    Q_Item_Pedido.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).setValue(unidade);
    return true;
}

void TF_DevolucaoDigitacaoPedido::RecalculaTotal() {
    // VALOR_TOTAL can be set just while the row is being edited, so a call made while browsing is
    // ignored.
    if (!emEdicao(Q_Item_Pedido)) return;
    db::DataSet &i = Q_Item_Pedido;
    Q_Item_Pedido.fieldByName(u"VALOR_TOTAL"_qs)
        .setValue(Regras::ValorTotalItem(i.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).asString(),
                                         i.fieldByName(u"QUANTIDADE"_qs).asFloat(), i.fieldByName(u"PESO_LIQUIDO"_qs).asFloat(),
                                         i.fieldByName(u"VALOR_UNITARIO"_qs).asFloat()));
}

// Checks and completes an item before it is written: unit code, item limit, presence in the price
// table, price limits and lastly the table price. A refusal shows its message and throws Abort,
// which leaves the row unwritten.
void TF_DevolucaoDigitacaoPedido::itemAntesDeGravar(db::DataSet &Item) {
    // This must come first, because the weight calculation below compares the unit with "P" and
    // would not recognise "KG".
    db::Field &unidade = Item.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs);
    if (unidade.asString() == u"KG") unidade.setValue(QStringLiteral("P"));
    else if (unidade.asString() == u"UN") unidade.setValue(QStringLiteral("U"));
    // The count comes from the table, so a row being inserted is not in it yet. That is why the
    // rule is also told whether this is an insert.
    const int itens = BuscaValor(u"KAVRA_VEN.ITEM_PEDIDO"_qs, u"/*PRG#4189*/ COUNT(*)"_qs, u"SEQUENCIAL_PEDIDO"_qs,
                                 Item.fieldByName(u"SEQUENCIAL_PEDIDO"_qs).value())
                          .toInt();
    if (Regras::ExcedeLimiteItens(itens, Item.state() == db::DataSetState::Insert, LimiteItensPedido)) {
        ui::Application::instance().dialogs().warning(Regras::MsgLimiteItens);
        throw Abort();
    }
    db::Query &p = pedido();
    // The product must have a price row in the order's own table. An order without a table turns
    // into key 0 in this filter.
    const QVariant naTabela = BuscaValor(
        u"KAVRA_VEN.ITEM_PRECO"_qs, u"SEQUENCIAL_PRODUTO"_qs, u"SEQUENCIAL_PRODUTO"_qs,
        Item.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).value(),
        u"SEQUENCIAL_TABELA_PRECO = "_qs + QString::number(p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value().toLongLong()));
    if (naTabela.isNull() || !naTabela.isValid()) {
        ui::Application::instance().dialogs().error(QStringLiteral("Este produto não pertence à esta tabela! "));
        throw Abort();
    }
    // Kept because the price lookup below overwrites the field, while a re-invoicing must retain
    // the value it had.
    const QVariant tabelaAntes = Item.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).value();
    double precoMinimo = 0;
    // With another setting, or one that could not be read, the price check is skipped and
    // precoMinimo stays 0.
    if (configuracao(u"UTILIZA_TABELA_PRECO"_qs).toInt() == 1) {
        const QString tipoPreco = BuscaValor(u"KAVRA_VEN.TABELA_PRECO"_qs, u"TIPO_PRECO"_qs, u"SEQUENCIAL_TABELA_PRECO"_qs,
                                             p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value())
                                      .toString();
        const QVariant vista = configuracao(u"condicao_pagamento_vista"_qs);
        // Price types "CA" and "CO" are looked up with the configured cash condition instead of
        // the order's own. With type "CA", a configured 7 and an order condition of 3, the lookup
        // uses 7; if the configured value is null or 0 it uses 3.
        const bool avista = (tipoPreco == u"CA" || tipoPreco == u"CO") && !vista.isNull() && vista.toDouble() != 0;
        const bool quilos = Item.fieldByName(u"TIPO_UNIDADE_MEDIDA"_qs).asString() == u"P";
        const double quantidade = Item.fieldByName(u"QUANTIDADE"_qs).asFloat();
        Regras::CondicoesPreco c;
        c.SEQ_TABELA_PRECO = p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value();
        c.SEQ_PRODUTO = Item.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).value();
        c.CODIGO_EMPRESA = p.fieldByName(u"CODIGO_EMPRESA"_qs).value();
        c.CODIGO_CLIENTE = p.fieldByName(u"CODIGO_CLIENTE"_qs).value();
        c.SEQ_CONDICAO_PAGAMENTO = avista ? vista : p.fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).value();
        c.DATA = p.fieldByName(u"DATA_EMISSAO"_qs).value();
        c.SEQUENCIAL_LINHA = sequencial_linha;
        c.SEQUENCIAL_REGIAO_VENDA = p.fieldByName(u"SEQUENCIAL_REGIAO_VENDA"_qs).value();
        c.CODIGO_REPRESENTANTE = p.fieldByName(u"CODIGO_REPRESENTANTE"_qs).value();
        c.SEQ_ESPECIE_COBRANCA = p.fieldByName(u"ID_ESPECIE_COBRANCA"_qs).value();
        c.ID_SECAO_COMERCIAL = p.fieldByName(u"ID_SECAO_COMERCIAL"_qs).value();
        // The lookup expects a weight. A quantity of 50 in "P" is passed as 50, while 10 units
        // with a gross weight of 2.5 are passed as 25.
        c.PESO = quilos ? quantidade : quantidade * Item.fieldByName(u"PESO_BRUTO"_qs).asFloat();
        const Regras::LimitePreco limite = Regras::LePrecoTabela(c);
        // An empty text means the price is accepted; otherwise it is the message to show.
        const QString recusa = Regras::RecusaPreco(limite, Item.fieldByName(u"VALOR_UNITARIO"_qs).asFloat(),
                                                   Item.fieldByName(u"CODIGO_PRODUTO"_qs).asString());
        if (!recusa.isEmpty()) {
            ui::Application::instance().dialogs().warning(recusa);
            throw Abort();
        }
        Item.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).setValue(limite.PRECO_MINIMO);
        Item.fieldByName(u"VALOR_UNITARIO_MINIMO"_qs).setValue(limite.PRECO_MINIMO);
        Item.fieldByName(u"PESO_MINIMO_NEGOCIADO"_qs).setValue(limite.PESO_MINIMO_NEGOCIADO);
        precoMinimo = limite.PRECO_MINIMO;
    }
    // The table price of the original sale is restored, but the minimum price and minimum weight
    // set above stay on the row. The commission rules below do not apply to a re-invoicing.
    if (m_devolucao.Refaturamento) {
        Item.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).setValue(tabelaAntes);
        return;
    }
    auto tipoComissao = Regras::Consulta(QStringLiteral("SELECT /*PRG #5122*/ T.COMPOSICAO FROM KAVRA_FIN.TIPO_COMISSAO T, "
                                                        "KAVRA_FIN.REPRESENTANTE R WHERE T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO "
                                                        "AND R.CODIGO_REPRESENTANTE = :codigo_representante"),
                                         {{u"codigo_representante"_qs, p.fieldByName(u"CODIGO_REPRESENTANTE"_qs).value()}});
    // The table price is worked out again just for commission composition "O"; other
    // representatives keep what was set above.
    if (tipoComissao->isEmpty() || tipoComissao->fieldByName(u"COMPOSICAO"_qs).asString() != u"O") return;
    // An unreadable setting also lands here, since null is not "T".
    if (configuracao(u"valor_unitario_tabela_preco"_qs).toString() != u"T") {
        Item.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).setValue(precoMinimo);
        return;
    }
    // A select from DUAL gives one row, so the result is read without an empty test. The order's
    // own payment condition is passed here, not the cash condition that may have replaced it in
    // the price check.
    auto tabela = Regras::Consulta(QStringLiteral("SELECT KAVRA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(:TABELA, :PRODUTO, :LINHA, "
                                                  ":CONDICAO, :CLIENTE, :REGIAO) VALOR_TABELA FROM DUAL"),
                                   {{u"TABELA"_qs, p.fieldByName(u"SEQUENCIAL_TABELA_PRECO"_qs).value()},
                                    {u"PRODUTO"_qs, Item.fieldByName(u"SEQUENCIAL_PRODUTO"_qs).value()},
                                    {u"LINHA"_qs, sequencial_linha},
                                    {u"CONDICAO"_qs, p.fieldByName(u"SEQUENCIAL_CONDICAO_PAGAMENTO"_qs).value()},
                                    {u"CLIENTE"_qs, p.fieldByName(u"CODIGO_CLIENTE"_qs).value()},
                                    {u"REGIAO"_qs, p.fieldByName(u"SEQUENCIAL_REGIAO_VENDA"_qs).value()}});
    Item.fieldByName(u"VALOR_UNITARIO_TABELA"_qs).setValue(tabela->fieldByName(u"VALOR_TABELA"_qs).value());
}

// Sends the posted row to the database, reads the items again and returns to the same row in edit
// state, so the user can go on typing. The key is taken first because reopening loses the cursor,
// and the updates are applied before reopening so that the fresh read includes them.
void TF_DevolucaoDigitacaoPedido::itemDepoisDeGravar(db::DataSet &Item) {
    const QVariant chave = Item.fieldByName(u"SEQUENCIAL_ITEM_PEDIDO"_qs).value();
    Q_Item_Pedido.applyUpdates();
    Q_Item_Pedido.commitUpdates();
    abreItens();
    Q_Item_Pedido.locate(u"SEQUENCIAL_ITEM_PEDIDO"_qs, chave);
    Q_Item_Pedido.edit();
    DBGrid1->setSelectedIndex(DBGrid1->columnOf(u"QUANTIDADE"_qs));
}
