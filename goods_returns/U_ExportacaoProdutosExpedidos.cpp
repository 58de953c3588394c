/*
 * Moves shipped boxes between two orders, shown side by side as origin and destination. Leaving an
 * order field locates the order and keeps it in m_origem or m_destino; leaving an item field then
 * lists that order's boxes, and Move transfers the chosen ones and reloads both lists. The order
 * must therefore be located before its item. Flags select the mode: plain use, the goods-return
 * wizard, or an invoice cancellation, which can also run in reverse without showing the screen.
 * They decide which checks and questions apply.
 */
#include "goods_returns/U_ExportacaoProdutosExpedidos.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

using namespace kavra;
namespace T = TransferenciaCaixas;
using DevolucaoPedidoRegras::Consulta;

TF_ExportacaoProdutosExpedidos *F_ExportacaoProdutosExpedidos = nullptr;

namespace {

const QString kTituloConfirmacao = QStringLiteral(".:: Confirmação ::.");

// Shows the message, optionally puts the focus on the field to correct, and throws Abort. Callers
// rely on it not returning: the code after a call to it assumes that the check passed.
[[noreturn]] void erro(const QString &mensagem, QWidget *foco = nullptr) {
    ui::Application::instance().dialogs().message(ui::MessageKind::Error, mensagem, {}, ui::Buttons(ui::Button::Ok));
    if (foco) foco->setFocus();
    throw Abort();
}

ui::DBGrid *grade(QWidget *pai, const QString &nome, db::DataSource *fonte) {
    auto *g = new ui::DBGrid(pai, nome);
    g->setDataSource(fonte);
    g->setReadOnly(true);
    // Extended selection of whole rows lets the user pick several boxes with CTRL, and escolhidas
    // reads them back through selectedRows.
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setColumns({{u"NUMERO_CAIXA"_qs, u"Número Caixa"_qs}, {u"PRODUTO"_qs, u"Produto"_qs},
                   {u"DATA_PRODUCAO"_qs, u"Data Produção"_qs}, {u"PESO"_qs, u"Peso"_qs, 0, true, false, false, u"1"_qs, u"0"_qs, u"##,###,##0.0"_qs},
                   {u"QUANTIDADE"_qs, u"Qtde"_qs}, {u"SEQUENCIAL_ITEM_PEDIDO"_qs, u"Item"_qs}, {u"ID_ITEM_PEDIDO_LOTE"_qs, u"Seq Item Lote"_qs}});
    return g;
}

// The boxes of the list's selected rows (all rows when Todas).
QList<T::Caixa> escolhidas(ui::DBGrid *g, db::Query &q, bool Todas) {
    QList<int> linhas;
    // With Todas the selection is ignored and every record of the list is taken.
    if (Todas) {
        for (int i = 0; i < q.recordCount(); ++i) linhas << i;
    } else {
        for (const QModelIndex &i : g->selectionModel()->selectedRows()) linhas << i.row();
        // The selection model does not promise row order, so rows picked as 4, 1, 2 are sorted to
        // 1, 2, 4 and the boxes follow the list.
        std::sort(linhas.begin(), linhas.end());
    }
    QList<T::Caixa> out;
    for (int linha : std::as_const(linhas)) {
        // A grid row number is used as a record position, counted from the start each time: row 3
        // is the first record plus three steps. The query's cursor is moved by this.
        q.first();
        for (int i = 0; i < linha; ++i) q.next();
        out << T::Caixa{q.fieldByName(u"ID_ITEM_PEDIDO_LOTE"_qs).asFloat(), q.fieldByName(u"SEQUENCIAL_ITEM_PEDIDO"_qs).asFloat(),
                        q.fieldByName(u"NUMERO_CAIXA"_qs).asFloat(), q.fieldByName(u"PRODUTO_EXPEDIDO"_qs).asFloat(),
                        q.fieldByName(u"PRODUTO"_qs).asString()};
    }
    return out;
}

} // namespace

TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
    setCaption(QStringLiteral("Exportação de Produtos Expedidos"));
    auto *tela = new QGridLayout;
    auto edit = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    nedtPedOrigem = edit("nedtPedOrigem");
    nedtPedDestino = edit("nedtPedDestino");
    Edt_ItemOrigem = edit("Edt_ItemOrigem");
    Edt_ItemDestino = edit("Edt_ItemDestino");
    lblPedidoOrigem = new QLabel(this);
    lblPedidoDestino = new QLabel(this);
    lb_ItemOrigem = new QLabel(this);
    Lb_ItemDestino = new QLabel(this);
    cxGridOrigem = grade(this, u"cxGridOrigem"_qs, &DS_Origem);
    cxGridDestino = grade(this, u"cxGridDestino"_qs, &DS_Destino);
    btnOrigemDestino = new ui::SpeedButton(this, u"btnOrigemDestino"_qs, u">"_qs);
    btnOrigemDestinoTodos = new ui::SpeedButton(this, u"btnOrigemDestinoTodos"_qs, u">>"_qs);
    btnDestinoOrigem = new ui::SpeedButton(this, u"btnDestinoOrigem"_qs, u"<"_qs);
    btnDestinoOrigemTodos = new ui::SpeedButton(this, u"btnDestinoOrigemTodos"_qs, u"<<"_qs);
    btnOrigemDestino->setToolTip(u"Insere o registro selecionado"_qs);
    btnOrigemDestinoTodos->setToolTip(u"Insere todos registros"_qs);
    btnDestinoOrigem->setToolTip(u"Retorna o registro selecionado"_qs);
    btnDestinoOrigemTodos->setToolTip(u"Retorna todos registros"_qs);
    tela->addWidget(new QLabel(u" Origem "_qs, this), 0, 0);
    tela->addWidget(nedtPedOrigem, 1, 0);
    tela->addWidget(lblPedidoOrigem, 2, 0);
    tela->addWidget(Edt_ItemOrigem, 3, 0);
    tela->addWidget(lb_ItemOrigem, 4, 0);
    tela->addWidget(cxGridOrigem, 5, 0);
    auto *botoes = new QVBoxLayout;
    for (ui::SpeedButton *b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos}) botoes->addWidget(b);
    tela->addLayout(botoes, 5, 1);
    tela->addWidget(new QLabel(u" Destino "_qs, this), 0, 2);
    tela->addWidget(nedtPedDestino, 1, 2);
    tela->addWidget(lblPedidoDestino, 2, 2);
    tela->addWidget(Edt_ItemDestino, 3, 2);
    tela->addWidget(Lb_ItemDestino, 4, 2);
    tela->addWidget(cxGridDestino, 5, 2);
    FormLayout->addLayout(tela);

    // Connects an edit's editingFinished, which fires on Enter and on loss of focus, to its exit
    // handler. The handler can therefore run again with an unchanged number, which the order
    // handlers recognise by the last accepted key.
    auto saida = [this](QLineEdit *e, void (TF_ExportacaoProdutosExpedidos::*f)()) {
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, f] { guard([this, f] { (this->*f)(); }); });
    };
    saida(nedtPedOrigem, &TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit);
    saida(nedtPedDestino, &TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit);
    saida(Edt_ItemOrigem, &TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit);
    saida(Edt_ItemDestino, &TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit);
    btnOrigemDestino->onClick = [this](QObject *) { Move(true, false); };
    btnOrigemDestinoTodos->onClick = [this](QObject *) { Move(true, true); };
    btnDestinoOrigem->onClick = [this](QObject *) { Move(false, false); };
    btnDestinoOrigemTodos->onClick = [this](QObject *) { Move(false, true); };
    // Hooked to both opening and closing, so each reload of either list brings the four buttons up
    // to date without the caller having to ask.
    for (db::Query *q : {&Q_Origem, &Q_Destino}) {
        q->afterOpen = [this](db::DataSet &) { HabilitaBotoes(); };
        q->afterClose = [this](db::DataSet &) { HabilitaBotoes(); };
    }
    onShow = [this](QObject *s) {
        FormShow(s);
        Mostra();
    };
    onClose = [this](QObject *, ui::CloseAction &) { Fecha(); };
    // Neither list has been opened at this point, so all four buttons start disabled.
    HabilitaBotoes();
    resize(1000, 560);
}

TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos() {
    // Clears the global pointer only if it still refers to this screen; a later screen that has
    // taken it over keeps it.
    if (F_ExportacaoProdutosExpedidos == this) F_ExportacaoProdutosExpedidos = nullptr;
}

// A direction is available when its source list has boxes and the other list is open, even if
// empty. With 5 boxes in the origin and an open, empty destination, the two buttons towards the
// destination are enabled and the two back are not.
void TF_ExportacaoProdutosExpedidos::HabilitaBotoes() {
    const bool origem = Q_Origem.isActive(), destino = Q_Destino.isActive();
    const bool paraDestino = origem && !Q_Origem.isEmpty() && destino;
    const bool paraOrigem = destino && !Q_Destino.isEmpty() && origem;
    btnOrigemDestino->setEnabled(paraDestino);
    btnOrigemDestinoTodos->setEnabled(paraDestino);
    btnDestinoOrigem->setEnabled(paraOrigem);
    btnDestinoOrigemTodos->setEnabled(paraOrigem);
}

// Runs on show, and is also called directly by the undo. Orders filled in beforehand are located
// and their fields locked; if a lookup fails, the exception leaves that field editable.
void TF_ExportacaoProdutosExpedidos::Mostra() {
    if (nedtPedOrigem->text().toDouble() != 0) {
        nedtPedOrigemExit();
        nedtPedOrigem->setEnabled(false);
    }
    if (nedtPedDestino->text().toDouble() != 0) {
        nedtPedDestinoExit();
        nedtPedDestino->setEnabled(false);
    }
    // A cancellation does its work here, on show. The undo is excluded because its caller moves
    // the boxes in the opposite direction afterwards.
    if (executandoCancelamentoNFe && !vDesfazerTransferenciaPedido) {
        // Without composite or similar products, all boxes can go in one step with item "0" on
        // both sides. Otherwise itemExit would refuse "0" for the origin, so the user has to
        // transfer item by item.
        if (!vSimilarComposicao) {
            Edt_ItemOrigem->setText(u"0"_qs);
            Edt_ItemOrigemExit();
            if (Q_Origem.isActive() && !Q_Origem.isEmpty()) Move(true, true);
            Edt_ItemDestino->setText(u"0"_qs);
            Edt_ItemDestinoExit();
        }
        // The fields and these buttons stay usable only when the transfer has to be done by hand.
        for (QWidget *w : std::initializer_list<QWidget *>{nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino,
                                                            btnDestinoOrigemTodos, btnDestinoOrigem, btnOrigemDestinoTodos})
            w->setEnabled(vSimilarComposicao);
    }
}

void TF_ExportacaoProdutosExpedidos::Fecha() {
    // Reset first, so that a result from an earlier showing does not survive. It becomes true only
    // for a cancellation whose located origin order has no boxes left, and the whole order is
    // asked because Q_Origem may list a single item.
    vFinalizadaTransferencia = false;
    if (!executandoCancelamentoNFe || m_origem.chave == 0) return;
    vFinalizadaTransferencia = T::CaixasDoPedido(m_origem).isEmpty();
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit() {
    // An empty text or one that is not a number converts to 0 and is treated as no order.
    const double chave = nedtPedOrigem->text().toDouble();
    if (chave == 0) {
        lblPedidoOrigem->setText(u"-"_qs);
        return;
    }
    // Skips the lookup for an order already accepted, which also keeps its open list.
    if (chave == pedidoOrigemAntigo) return;
    // Closed before the lookup, so boxes of the previous order do not stay listed under a new
    // number or a failed one.
    Q_Origem.close();
    // The wizard's origin is the returned order, invoiced by nature.
    m_origem = T::LocalizaPedido(chave, executandoCancelamentoNFe || executandoDevolucao, false);
    lblPedidoOrigem->setText(m_origem.cliente);
    if (m_origem.link.isEmpty()) erro(u"Pedido Inexistente ou já Faturado!"_qs, nedtPedOrigem);
    // Remembered only after success; a rejected number is looked up again the next time the field
    // is left.
    pedidoOrigemAntigo = chave;
}

void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit() {
    const double chave = nedtPedDestino->text().toDouble();
    if (chave != pedidoDestinoAntigo && chave != 0) {
        Q_Destino.close();
        m_destino = T::LocalizaPedido(chave, false, true);
        lblPedidoDestino->setText(m_destino.cliente);
        if (m_destino.link.isEmpty()) erro(u"Pedido Inexistente, Cancelado ou já Faturado!"_qs, nedtPedDestino);
    }
    // Checked on each exit, not only after a new lookup, because the origin may have changed in
    // the meantime. The focus is given only on a visible screen, as the wizard calls this without
    // showing it.
    if (chave == nedtPedOrigem->text().toDouble())
        erro(u"Pedido de Origem e Destino iguais, verifique!"_qs, isVisible() ? nedtPedDestino : nullptr);
    pedidoDestinoAntigo = chave;
}

// Tells whether the order has items that cannot be transferred all at once: products with a
// composition, or products found in GRUPO_PRODUTO on either side of a substitution. Composition is
// tested first, so an order with both gets that message. Mensagem may be null when only the answer
// matters.
bool TF_ExportacaoProdutosExpedidos::compostoOuSimilar(const T::Pedido &Pedido, QString *Mensagem) const {
    // The suffix goes into every %1 of a statement, so all its tables come from the same database:
    // ITEM_PEDIDO@MASTER for a REMOTO order, plain ITEM_PEDIDO otherwise.
    const QString s = Pedido.link == u"REMOTO" ? u"@MASTER"_qs : QString();
    auto composto = Consulta(QStringLiteral("SELECT 1 FROM KAVRA_VEN.ITEM_PEDIDO%1 I, KAVRA_VEN.COMPOSICAO%1 C\n"
                                            " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO")
                                 .arg(s),
                             {{u"PEDIDO"_qs, Pedido.chave}});
    if (!composto->isEmpty()) {
        if (Mensagem) *Mensagem = u"O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"_qs;
        return true;
    }
    auto similar = Consulta(QStringLiteral("SELECT 1 FROM KAVRA_VEN.GRUPO_PRODUTO%1 G, KAVRA_VEN.ITEM_PEDIDO%1 I\n"
                                           " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO\n"
                                           "   AND (G.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO OR G.PRODUTO_SUBSTITUIDO = I.SEQUENCIAL_PRODUTO)")
                                .arg(s),
                            {{u"PEDIDO"_qs, Pedido.chave}});
    if (!similar->isEmpty()) {
        if (Mensagem) *Mensagem = u"O Pedido Origem possui itens com produto similar! É necessário transferir item a item!"_qs;
        return true;
    }
    return false;
}

// Resolves the item typed for one side and lists its boxes. Returns false, changing nothing, while
// that side's order has not been located, and true once the list is open. An invalid item leaves
// through erro before the list is touched.
bool TF_ExportacaoProdutosExpedidos::itemExit(bool Origem) {
    const T::Pedido &pedido = Origem ? m_origem : m_destino;
    QLineEdit *edit = Origem ? Edt_ItemOrigem : Edt_ItemDestino;
    QLabel *rotulo = Origem ? lb_ItemOrigem : Lb_ItemDestino;
    if (pedido.chave == 0 || pedido.link.isEmpty()) return false;
    const QString codigo = edit->text().trimmed();
    // A reference to the member, so the assignments below set the item that Move later hands to
    // the transfer as its target.
    double &item = Origem ? nSeqItemPedidoOrigem : nSeqItemPedidoDestino;
    if (codigo.isEmpty() || codigo == u"0") {
        QString mensagem;
        // Only the origin is tested: taking all items at once is refused when its products need an
        // item-by-item transfer, while a destination may always stand at all items.
        if (Origem && compostoOuSimilar(pedido, &mensagem)) {
            rotulo->clear();
            erro(mensagem, edit);
        }
        rotulo->setText(u"<Todos>"_qs);
        item = 0;
    } else {
        const QString s = pedido.link == u"REMOTO" ? u"@MASTER"_qs : QString();
        auto q = Consulta(QStringLiteral("SELECT P.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO FROM KAVRA_VEN.ITEM_PEDIDO%1 I, KAVRA_VEN.PRODUTO%1 P\n"
                                         " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                                         "   AND P.CODIGO_PRODUTO = :CODIGO")
                              .arg(s),
                          {{u"PEDIDO"_qs, pedido.chave}, {u"CODIGO"_qs, codigo}});
        if (q->isEmpty()) {
            // A local destination without the product takes it for any item.
            if (!Origem && pedido.link == u"LOCAL") {
                // Item 0 is the same value that all items gives. A remote destination, or an
                // origin, without the product is an error instead.
                rotulo->clear();
                item = 0;
            } else {
                rotulo->clear();
                erro(u"Item Pedido inexistente!"_qs, edit);
            }
        } else {
            rotulo->setText(q->fieldByName(u"DESCRICAO"_qs).asString());
            item = q->fieldByName(u"SEQUENCIAL_ITEM_PEDIDO"_qs).asFloat();
        }
    }
    db::Query &lista = Origem ? Q_Origem : Q_Destino;
    // The statement depends on where the order lives, so it is replaced while the list is closed.
    // An empty code is bound as "0", making both spellings mean all items.
    lista.close();
    lista.sql().setText(T::SqlCaixas(pedido.link));
    lista.paramByName(u"sequencial_pedido"_qs).setValue(pedido.chave);
    lista.paramByName(u"codigo_produto"_qs).setValue(codigo.isEmpty() ? u"0"_qs : codigo);
    lista.open();
    return true;
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit() {
    // Focus moves on only if the list was loaded and the screen is visible; callers that run it
    // hidden are unaffected.
    if (itemExit(true) && isVisible()) nedtPedDestino->setFocus();
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit() { itemExit(false); }

// Transfers boxes in either direction; ParaDestino swaps the list, grid and orders used as source
// and target. The checks run before anything is written, and a failed one leaves by exception,
// while a declined question simply returns. Both lists are reloaded after the transfer, whether it
// worked or not.
void TF_ExportacaoProdutosExpedidos::Move(bool ParaDestino, bool Todas) {
    db::Query &fonte = ParaDestino ? Q_Origem : Q_Destino;
    ui::DBGrid *grade = ParaDestino ? cxGridOrigem : cxGridDestino;
    const T::Pedido &de = ParaDestino ? m_origem : m_destino;
    const T::Pedido &para = ParaDestino ? m_destino : m_origem;
    if (!fonte.isActive() || fonte.isEmpty()) {
        // When undoing, an empty source means there is nothing to give back, which is not an
        // error.
        if (vDesfazerTransferenciaPedido) return;
        erro(u"Nenhum Registro encontrado para transferir !"_qs);
    }
    // A single origin item needs a single target: origin 105 with destination 0 is refused, while
    // 0 with 0 passes. The edits are compared by side, so the rule is the same in both directions.
    if (Edt_ItemOrigem->text().toDouble() != 0 && Edt_ItemDestino->text().toDouble() == 0)
        erro(u"Selecione o item de destino!"_qs);
    // A cancellation runs without asking; the wizard and plain use must confirm.
    if (!executandoCancelamentoNFe) {
        const QString pergunta = Todas ? u"Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?"_qs
                                       : u"Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?"_qs;
        if (ui::Application::instance().dialogs().confirm(pergunta, ui::Button::Yes | ui::Button::No, kTituloConfirmacao) != ui::mrYes)
            return;
    }
    const QList<T::Caixa> caixas = escolhidas(grade, fonte, Todas);
    if (caixas.isEmpty()) erro(u"Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"_qs);
    if (de.chave == 0) erro(u"É necessário selecionar o pedido onde se encontram as etiquetas !"_qs);
    if (para.chave == 0) erro(u"É necessário selecionar o pedido para onde serão movidas as etiquetas !"_qs);
    // Only plain use refuses to take boxes from an order in situation "F". A return or a
    // cancellation works on invoiced orders, so both skip the test.
    if (!executandoDevolucao && !executandoCancelamentoNFe
        && BuscaValor(u"KAVRA_VEN.PEDIDO"_qs, u"SITUACAO"_qs, u"SEQUENCIAL_PEDIDO"_qs, de.chave).toString() == u"F")
        erro(u"Não é permitido exportar caixas de Pedidos já Faturados!"_qs);
    T::Resultado r;
    try {
        // The target item belongs to the receiving side: the destination's item when moving
        // forward, the origin's when moving back.
        r = T::Transfere(caixas, de, para, ParaDestino ? nSeqItemPedidoDestino : nSeqItemPedidoOrigem,
                         !executandoDevolucao && !executandoCancelamentoNFe);
    } catch (...) {
        // Reloads both lists before passing the failure on, so the screen shows the boxes as the
        // database has them now.
        Q_Origem.close();
        Q_Origem.open();
        Q_Destino.close();
        Q_Destino.open();
        throw;
    }
    if (!r.mensagem.isEmpty())
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, r.mensagem, {}, ui::Buttons(ui::Button::Ok));
    Q_Origem.close();
    Q_Origem.open();
    Q_Destino.close();
    Q_Destino.open();
}

// Entry point for a cancellation. The fields are filled before showModal because Mostra reads them
// on show. With either key 0 it does nothing.
void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino) {
    if (AOrigem == 0 || ADestino == 0) return;
    executandoCancelamentoNFe = true;
    nedtPedOrigem->setText(QString::number(AOrigem, 'f', 0));
    nedtPedDestino->setText(QString::number(ADestino, 'f', 0));
    Edt_ItemOrigem->setText(u"0"_qs);
    Edt_ItemDestino->setText(u"0"_qs);
    // The orders have not been located yet, so the product test gets a record built by hand that
    // points at the local tables.
    T::Pedido local;
    local.chave = AOrigem;
    local.link = u"LOCAL"_qs;
    vSimilarComposicao = compostoOuSimilar(local);
    // During an undo the screen is not shown; the caller continues with the lookups and the move
    // itself.
    if (!vDesfazerTransferenciaPedido) showModal();
}

// Gives the boxes of the destination back to the origin and returns whether the cancellation may
// go on. A key of 0 means there is nothing to undo and gives true. Orders with composite or
// similar products are not moved here; for them it only checks that the destination has no boxes
// left.
bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino) {
    if (AOrigem == 0 || ADestino == 0) return true;
    // Set before SetarPedidoOrigemDestino, which would otherwise open the screen, and before
    // Mostra, which would otherwise move the boxes forward.
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    SetarPedidoOrigemDestino(AOrigem, ADestino);
    // Forgets the accepted keys so that Mostra looks both orders up again. If 700 were still
    // remembered from an earlier use, the handler would return early for 700 and keep the old
    // record.
    pedidoOrigemAntigo = pedidoDestinoAntigo = -1;
    nedtPedOrigem->setEnabled(true);
    nedtPedDestino->setEnabled(true);
    Mostra();
    if (vSimilarComposicao) {
        auto restam = Consulta(QStringLiteral("SELECT 1 FROM KAVRA_VEN.ITEM_PEDIDO_LOTE L, KAVRA_VEN.ITEM_PEDIDO I\n"
                                              " WHERE I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = :P"),
                               {{u"P"_qs, ADestino}});
        vDesfazerTransferenciaPedido = false;
        // No box left in the destination means the user has already moved them all by hand.
        if (restam->isEmpty()) return true;
        ui::Application::instance().dialogs().message(
            ui::MessageKind::Error,
            u"Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o "
            "Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\" de todos os Pedidos de Destino"_qs,
            {}, ui::Buttons(ui::Button::Ok));
        return false;
    }
    // Both item fields hold "0" from SetarPedidoOrigemDestino, so these calls list all boxes of
    // each order, which Move needs as its source.
    Edt_ItemOrigemExit();
    Edt_ItemDestinoExit();
    Move(false, true);
    vDesfazerTransferenciaPedido = false;
    return true;
}
