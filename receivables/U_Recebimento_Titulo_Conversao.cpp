/*
 * Turns a set of open titles into new ones: the upper grid shows the work rows being settled, the
 * lower one the titles created to replace them. New titles are stored by the detail dialog as soon
 * as they are confirmed, and destinos holds their keys until the user decides. B_OKClick passes
 * those keys on to write the conversion, while B_CancelaClick deletes the titles behind them. The
 * handlers that change rows end in atualiza, which reads both grids again and recomputes the
 * totals.
 */
#include "receivables/U_Recebimento_Titulo_Conversao.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "receivables/CamposBaixa.h"
#include "receivables/ColunaGrade.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include <QGridLayout>
#include <QLabel>

namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;

TF_Recebimento_Titulo_Conversao *F_Recebimento_Titulo_Conversao = nullptr;

namespace {
const QString kMoeda = QStringLiteral("##,###,##0.00");
}

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Conversao"));
    setCaption(QStringLiteral("Detalhes Recebimento"));
    // The statement for the work rows is fixed, so atualiza just reopens it; the lower grid's
    // statement depends on the keys and is rebuilt there.
    Q_Recebimento_Titulo.sql().setText(R::SqlTrabalho());
    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    lbCliente = new QLabel(corpo);
    DBText1 = new QLabel(corpo);
    lbTotalTitulo = new QLabel(QStringLiteral("0.00"), corpo);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), corpo), 0, 0);
    g->addWidget(lbCliente, 0, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Origem"), corpo), 1, 0);
    DBGrid1 = new ui::DBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaLeitura("CODIGO_EMPRESA", "Empresa", 7), ColunaLeitura("SEQUENCIAL_TITULO_RECEBER", "Chave", 8),
                         ColunaLeitura("CODIGO_ESPECIE", "Espécie", 6), ColunaLeitura("NUMERO_TITULO", "Número Titulo", 12),
                         ColunaLeitura("DATA_VENCIMENTO", "Vencimento", 10), ColunaLeitura("VALOR_BRUTO", "Valor", 11, kMoeda)});
    DBGrid1->setDataSource(&DS_Recebimento_Titulo);
    DBGrid1->setReadOnly(true);
    g->addWidget(DBGrid1, 2, 0, 1, 5);
    b_exclui_origem = new ui::SpeedButton(corpo, QStringLiteral("b_exclui_origem"), QStringLiteral("E&xclui"));
    b_exclui_origem->setToolTip(QStringLiteral("Exclui o registro corrente"));
    g->addWidget(b_exclui_origem, 3, 0);
    g->addWidget(DBText1, 3, 4, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Destino"), corpo), 4, 0);
    DBGrid2 = new ui::DBGrid(corpo, QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({ColunaLeitura("CODIGO_EMPRESA", "Empresa", 7), ColunaLeitura("SEQUENCIAL_TITULO_RECEBER", "Chave", 8),
                         ColunaLeitura("CODIGO_ESPECIE", "Espécie", 6), ColunaLeitura("NUMERO_TITULO", "Número Título", 12),
                         ColunaLeitura("DATA_VENCIMENTO", "Vencimento", 10), ColunaLeitura("VALOR", "Valor", 11, kMoeda)});
    DBGrid2->setDataSource(&DS_Titulo_Destino);
    DBGrid2->setReadOnly(true);
    g->addWidget(DBGrid2, 5, 0, 1, 5);
    b_adiciona = new ui::SpeedButton(corpo, QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona"));
    b_modifica = new ui::SpeedButton(corpo, QStringLiteral("b_modifica"), QStringLiteral("&Modifica"));
    b_exclui = new ui::SpeedButton(corpo, QStringLiteral("b_exclui"), QStringLiteral("&Exclui"));
    B_Imprime = new ui::SpeedButton(corpo, QStringLiteral("B_Imprime"), QStringLiteral("Im&prime"));
    b_adiciona->setToolTip(QStringLiteral("Adiciona registros"));
    b_modifica->setToolTip(QStringLiteral("Modifica o registro corrente"));
    b_exclui->setToolTip(QStringLiteral("Exclui o registro corrente"));
    B_Imprime->setToolTip(QStringLiteral("Imprime os titulos"));
    g->addWidget(b_adiciona, 6, 0);
    g->addWidget(b_modifica, 6, 1);
    g->addWidget(b_exclui, 6, 2);
    g->addWidget(B_Imprime, 6, 3);
    g->addWidget(lbTotalTitulo, 6, 4, Qt::AlignRight);
    FormLayout->addWidget(corpo, 1);
    resize(660, 520);

    // One detail dialog serves both adding and changing. It is a child of this one, which destroys
    // it.
    Detalhe = new TF_Recebimento_Titulo_Conversao_Detalhe(this);
    b_exclui_origem->onClick = [this](QObject *) { b_exclui_origemClick(); };
    b_adiciona->onClick = [this](QObject *) { b_adicionaClick(); };
    b_modifica->onClick = [this](QObject *) { b_modificaClick(); };
    b_exclui->onClick = [this](QObject *) { b_excluiClick(); };
    B_Imprime->onClick = [this](QObject *) { B_ImprimeClick(); };
    DBGrid2->onDblClick = [this](QObject *) { b_modifica->click(); };
    // Ctrl+Del is bound in both grids, but to different buttons: above it removes a work row,
    // below it deletes a new title.
    CamposBaixa::MenuDaGrade(DBGrid1, {{"E&xclui", QKeySequence(u"Ctrl+Del"_qs), b_exclui_origem}});
    CamposBaixa::MenuDaGrade(DBGrid2, {{"&Adiciona", QKeySequence(Qt::Key_Insert), b_adiciona},
                                       {"&Modifica", QKeySequence(Qt::Key_Return), b_modifica},
                                       {"&Exclui", QKeySequence(u"Ctrl+Del"_qs), b_exclui}});
    // Both handlers set the modal result themselves, after their database work, so a failure there
    // does not close the dialog.
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    B_Cancela->onClick = [this](QObject *) { B_CancelaClick(); };
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// Must run after each change to the work rows or to destinos, because neither the grids nor the
// totals follow such changes by themselves.
void TF_Recebimento_Titulo_Conversao::atualiza() {
    Q_Recebimento_Titulo.close();
    Q_Recebimento_Titulo.open();
    // With no new titles to deduct, the remaining value is the whole value of the origin.
    DBText1->setText(kavra::ptbr::formatFloat(QStringLiteral(",0.00"), R::ValorRestante({})));
    QString chaves;
    // Builds the key list, for example "101,102". Format 'f' with no decimals matters: by default
    // a double such as 1234567 would be written as 1.23457e+06.
    for (double d : std::as_const(destinos)) chaves += (chaves.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(d, 'f', 0);
    // Only the titles created in this dialog, keys drawn from the sequence here.
    Q_Titulo_Destino.close();
    // An empty IN list is a syntax error in Oracle, so -1 stands in when there are no new titles
    // and the grid comes up empty. The outer join keeps titles whose ESPECIE_TITULO row is absent.
    Q_Titulo_Destino.sql().setText(QStringLiteral("SELECT /*PRG# 8003*/ T.*, E.CODIGO_ESPECIE FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.ESPECIE_TITULO E\n"
                                                  " WHERE E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO\n"
                                                  "   AND T.SEQUENCIAL_TITULO_RECEBER IN (")
                                   + (chaves.isEmpty() ? QStringLiteral("-1") : chaves) + QStringLiteral(")\n ORDER BY 2"));
    Q_Titulo_Destino.open();
    // Whole value less what is still open gives the sum of the new titles: with 1000 in the origin
    // and 700 still open, the label shows 300.
    lbTotalTitulo->setText(kavra::ptbr::formatFloat(QStringLiteral(",0.00"), R::ValorRestante({}) - R::ValorRestante(destinos)));
    const bool comDestino = !destinos.isEmpty();
    for (ui::SpeedButton *b : {b_modifica, b_exclui, B_Imprime}) b->setEnabled(comDestino);
}

void TF_Recebimento_Titulo_Conversao::FormShow() {
    // The work rows belong to one client, so a single code and name describe them.
    const auto [codigo, nome] = R::ClienteTrabalho();
    lbCliente->setText(QString::number(codigo, 'f', 0) + QStringLiteral(" - ") + nome);
    atualiza();
}

// Takes the title out of the work rows. This also lowers the value that the new titles have to
// reach, which is why the totals are computed again.
void TF_Recebimento_Titulo_Conversao::b_exclui_origemClick() {
    if (Q_Recebimento_Titulo.isEmpty()) throw kavra::Abort();
    if (ui::Application::instance().dialogs().confirm(QStringLiteral("Deseja excluir registro?")) != ui::mrYes) return;
    R::ExcluiLinhaTrabalho(Q_Recebimento_Titulo.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    atualiza();
}

// The proposal takes the titles already created into account. The key is taken from
// Detalhe->titulo, the dialog's own copy, and joins destinos only when the dialog was confirmed; a
// cancelled one adds nothing.
void TF_Recebimento_Titulo_Conversao::b_adicionaClick() {
    const R::TituloDestino novo = R::NovoTituloDestino(destinos);
    valor_novo_titulo = novo.valor;
    if (Detalhe->Edita(novo, true)) destinos << Detalhe->titulo.chave;
    atualiza();
}

void TF_Recebimento_Titulo_Conversao::b_modificaClick() {
    if (Q_Titulo_Destino.isEmpty()) return;
    // The title is read again from the database, so editing starts from its stored values and not
    // from the grid's row. No result means it is no longer there.
    const auto t = R::LeTituloDestino(Q_Titulo_Destino.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    if (!t) return;
    Detalhe->Edita(*t, false);
    atualiza();
}

void TF_Recebimento_Titulo_Conversao::b_excluiClick() {
    if (Q_Titulo_Destino.isEmpty()) return;
    if (ui::Application::instance().dialogs().confirm(QStringLiteral("Deseja excluir registro?")) != ui::mrYes) return;
    // The key is read before the deletion and leaves destinos after it. If the deletion throws,
    // the key is still listed and B_CancelaClick can try again.
    const double chave = Q_Titulo_Destino.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat();
    R::ExcluiTitulosDestino({chave});
    destinos.removeAll(chave);
    atualiza();
}

// Prints the note of the current row, not of the whole grid. List 0 is emptied and given this one
// key before the report's query opens, so keys left from an earlier use do not remain in it.
void TF_Recebimento_Titulo_Conversao::B_ImprimeClick() {
    if (Q_Titulo_Destino.isEmpty()) return;
    LimpaClausulaIn(0);
    InsereClausulaIn(0, Q_Titulo_Destino.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    TF_RRelatorioNotaPromissoria nota;
    nota.Q_Relatorio.close();
    nota.Q_Relatorio.open();
    nota.Visualiza();
}

// destinos is emptied only after the conversion was written. If GravaConversao throws, the keys
// survive and the user can correct the titles or cancel.
void TF_Recebimento_Titulo_Conversao::B_OKClick() {
    R::GravaConversao(destinos);
    destinos.clear();
    setModalResult(ui::mrOk);
}

// The new titles are already in the database, so leaving without a conversion has to delete them.
// The work rows are not touched here.
void TF_Recebimento_Titulo_Conversao::B_CancelaClick() {
    R::ExcluiTitulosDestino(destinos);
    destinos.clear();
    setModalResult(ui::mrCancel);
}
