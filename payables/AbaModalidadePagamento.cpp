/*
 * Shows the payment instructions of a title with the amount they leave uncovered, and sends each
 * button down the path that fits the title. When C.utilizaDevolucao() holds, rows are inserted,
 * edited or deleted through Q itself; otherwise the callbacks in C do the work. A button action
 * that completes ends in Abre, which reopens the rows and recalculates FCarteira, the source of
 * both the label and the state of the add button. AtualizaValorCarteira makes the same calculation
 * without the widget and writes the result to the title.
 */
#include "payables/AbaModalidadePagamento.h"

#include "frame/U_KAVRA.h"
#include "payables/ModalidadeSql.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace R = InstrucaoPagamentoRegras;
using kavra::ui::GridColumn;

namespace {
// A field the dataset does not have reads as 0, the same as a stored zero.
double doTitulo(kavra::db::DataSet &t, const char *c) {
    const kavra::db::Field *f = t.findField(QString::fromLatin1(c));
    return f ? f->asFloat() : 0.0;
}
} // namespace

AbaModalidadePagamento::AbaModalidadePagamento(QWidget *parent, const ContextoTituloPagar &Contexto)
    : AbaGrade(parent, QStringLiteral("TabSheet4"), QString(),
               {GridColumn{u"CODIGO_BANCO"_qs, u"Banco"_qs}, GridColumn{u"MODALIDADE_PAGAMENTO"_qs, u"Modalidade"_qs},
                GridColumn{u"DESCRICAO_MODALIDADE"_qs, u"Descrição"_qs},
                GridColumn{u"VALOR"_qs, u"Valor"_qs, 0, true, false, false, u"1"_qs, u"0"_qs, u"##,###,##0.00"_qs},
                GridColumn{u"CODIGO_BANCO_FORNECEDOR"_qs, u"Banco Fornecedor"_qs},
                GridColumn{u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"Agencia Fornecedor"_qs},
                GridColumn{u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"Dígito"_qs}, GridColumn{u"CONTA_CORRENTE"_qs, u"CC Fornecedor"_qs},
                GridColumn{u"DIGITO_CONTA_CORRENTE"_qs, u"Dígito"_qs}}),
      C(Contexto) {
    // The query text and Upd are set up here and not through the base constructor, so this has to
    // come before the first Abre.
    ModalidadeSql::ConfiguraModalidades(Q, Upd);
    Q.name = QStringLiteral("Q_Titulo_Modalidade");
    SpeedButton1 = AdicionaBotao(QStringLiteral("SpeedButton1"), QStringLiteral("Ad&iciona"), [this] { SpeedButton1Click(); }, QKeySequence(Qt::Key_Insert));
    SpeedButton2 = AdicionaBotao(QStringLiteral("SpeedButton2"), QStringLiteral("&Modifica"), [this] { SpeedButton2Click(); }, QKeySequence(Qt::Key_Return));
    SpeedButton3 = AdicionaBotao(QStringLiteral("SpeedButton3"), QStringLiteral("Excl&ui"), [this] { SpeedButton3Click(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    lbValorCarteira = new QLabel(this);
    lbValorCarteira->setObjectName(QStringLiteral("lbValorCarteira"));
    Botoes->addStretch(1);
    Botoes->addWidget(new QLabel(QStringLiteral("Valor Carteira"), this));
    Botoes->addWidget(lbValorCarteira);
    Grade->onDblClick = [this](QObject *) {
        // SpeedButton2Click does not look at the state of its button, so the double-click tests it
        // here.
        if (SpeedButton2->isEnabled()) SpeedButton2->click();
    };
    // Rows are inserted here only on the goods-return path, after the title
    // was stored: the editor's defaults, from what is stored.
    Q.afterInsert = [this](kavra::db::DataSet &d) { ModalidadeSql::NovaModalidadeDoTitulo(d, C.chave()); };
    // C.titulo is read when the handler runs, so each post is checked against the values the title
    // holds at that moment.
    Q.beforePost = [this](kavra::db::DataSet &d) { VerificaModalidade(d, R::TituloDaLinha(*C.titulo)); };
}

void AbaModalidadePagamento::Abre() {
    AbaGrade::Abre(C.chave());
    // Both callbacks are optional: without them the net value comes from VALOR_LIQUIDO of the
    // title and the amount paid without instruction counts as 0.
    const double atualizado = C.valorLiquido ? C.valorLiquido() : doTitulo(*C.titulo, "VALOR_LIQUIDO");
    const double pago = C.pagoSemInstrucao ? C.pagoSemInstrucao() : 0;
    FCarteira = R::CalculaCarteira(atualizado, pago, R::TotaisDoTitulo(C.chave()), !Q.isEmpty(), C.liquidado());
    SpeedButton1->setEnabled(FCarteira.adiciona);
    // The calculation may give no amount; the label then shows the VALOR_CARTEIRA the title
    // already holds.
    const double carteira = FCarteira.valorCarteira ? *FCarteira.valorCarteira
                                                    : doTitulo(*C.titulo, "VALOR_CARTEIRA");
    lbValorCarteira->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(carteira, 'f', 2));
}

void AbaModalidadePagamento::SpeedButton1Click() {
    if (!SpeedButton1->isEnabled()) return;
    if (C.editando() && C.grava) C.grava();
    if (C.utilizaDevolucao()) {
        // Asked again after the save: on this path a row is inserted only while the title is still
        // being edited, otherwise Abre just refreshes the tab.
        if (C.editando()) {
            Q.insert();
            editaNaDevolucao(true);
        }
    } else if (C.editaInstrucao) {
        C.editaInstrucao(Q, true);
    }
    Abre();
}

void AbaModalidadePagamento::SpeedButton2Click() {
    if (Q.isEmpty()) return;
    // Unlike adding, changing saves the title first only when it is a new one; a title merely in
    // edit is left as it is.
    if (C.titulo->state() == kavra::db::DataSetState::Insert && C.grava) C.grava();
    if (C.utilizaDevolucao()) {
        Q.edit();
        editaNaDevolucao(false);
    } else if (C.editaInstrucao) {
        C.editaInstrucao(Q, false);
    }
    Abre();
}

void AbaModalidadePagamento::SpeedButton3Click() {
    // ExcluiSemPerguntar removes the current row without checking that there is one, so an empty
    // grid has to stop here.
    if (!SpeedButton3->isEnabled() || Q.isEmpty()) return;
    if (C.utilizaDevolucao())
        ExcluiSemPerguntar();
    else if (C.excluiInstrucao)
        C.excluiInstrucao(Q);
    Abre();
}

void AbaModalidadePagamento::editaNaDevolucao(bool Nova) {
    try {
        // The caller has already put Q into insert or edit. The pending row is dropped on both
        // ways out, so a failing editor does not leave Q in that state, and without an editor
        // callback the row is simply discarded.
        if (C.editaInstrucao) C.editaInstrucao(Q, Nova);
    } catch (...) {
        DescartaPendente();
        throw;
    }
    DescartaPendente();
}

void AtualizaValorCarteira(kavra::db::DataSet &Titulo, double ValorLiquido, double PagoSemInstrucao) {
    const double chave = Titulo.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat();
    const R::Totais t = R::TotaisDoTitulo(chave);
    // The instruction count takes the place of the grid's own emptiness test in Abre: one or more
    // passes true. A filled DATA_BAIXA makes the title count as settled.
    const R::Carteira c = R::CalculaCarteira(ValorLiquido, PagoSemInstrucao, t, t.quantidade > 0,
                                             !Titulo.fieldByName(QStringLiteral("DATA_BAIXA")).isNull());
    // When the calculation gives no amount, VALOR_CARTEIRA keeps its value and is not set to zero.
    if (c.valorCarteira) Titulo.fieldByName(QStringLiteral("VALOR_CARTEIRA")).setAsFloat(*c.valorCarteira);
}
