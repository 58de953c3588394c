/*
 * Runs a caller's statement in a search dialog and returns the chosen value, or the values of the
 * ticked rows, as a list of texts. The caller fills parametrosPesquisa and calls Open, which runs
 * the query once to learn its columns, builds the grid and shows the dialog; FormShow then starts
 * the first real search. Each search rebuilds the statement through buildQuery and adds the typed
 * condition and the active filter. m_active, found by Open, steers the row colours, the filter and
 * the hidden column, and the parameters are reset when Open ends.
 */
#include "frame/C_PesquisaGlobal5Report.h"

#include "frame/SqlClause.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>

using namespace kavra;
namespace sql = kavra::frame::sql;

FormaDoModulo<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {
const QString Sel = QStringLiteral("SEL");
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : TPesquisaMarcadores(parent, u"F_PesquisaGlobal5Report"_qs, operadoresGeracao5(), TToolBarStrip::Generation::G5) {
    cxGrid1 = DBGrid1;
    B_Localiza = adicionaLocalizar();

    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(u"pnlAtivo"_qs);
    auto *ativo = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(u"Ativos"_qs, pnlAtivo);
    chkAtivos->setObjectName(u"chkAtivos"_qs);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(u"Inativos"_qs, pnlAtivo);
    chkInativos->setObjectName(u"chkInativos"_qs);
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    Panel1->layout()->addWidget(pnlAtivo);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(u"pnlMultiplasSelecao"_qs);
    auto *selection = new QHBoxLayout(pnlMultiplasSelecao);
    b_SelecionarTodos = new ui::SpeedButton(pnlMultiplasSelecao, u"b_SelecionarTodos"_qs);
    b_SelecionarTodos->setToolTip(u"Selecionar Todos"_qs);
    b_DesmarcarTodos = new ui::SpeedButton(pnlMultiplasSelecao, u"b_DesmarcarTodos"_qs);
    b_DesmarcarTodos->setToolTip(u"Desmarcar Todos"_qs);
    b_InverterSelecao = new ui::SpeedButton(pnlMultiplasSelecao, u"b_InverterSelecao"_qs);
    b_InverterSelecao->setToolTip(u"Inverter Seleção"_qs);
    for (auto *b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao}) {
        b->setText(b->toolTip());
        selection->addWidget(b);
    }
    selection->addStretch();
    FormLayout->addWidget(pnlMultiplasSelecao);

    // Ticks live in the cache only: the update object writes nothing.
    Query.cachedUpdates = true;
    Query.updateObject = &UPD_Query;
    DBGrid1->setReadOnly(false);
    DBGrid1->setSelectionColors(QColor(255, 255, 255), QColor(10, 36, 106));
    // Looks up m_active each time a row is coloured, so a later Open with another active column
    // needs no new handler. Rows whose value is not the text 1 turn red, but only while the panel
    // with the two boxes is shown.
    DBGrid1->gridModel()->rowColors = [this](const ui::RowValues &row, QColor &text, QColor &) {
        const bool inactive = pnlAtivo->isVisibleTo(this) && !m_active.isEmpty() && row.text(m_active) != u"1"_qs;
        text = inactive ? QColor(Qt::red) : QColor(Qt::black);
    };

    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString &text) { B_Localiza->setEnabled(!text.isEmpty()); });
    // Uses clicked, not toggled: FormShow sets both boxes from code, which does not emit clicked,
    // so opening the dialog runs one search instead of several.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { ui::Form::guard([this] { B_LocalizaClick(chkAtivos); }); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { ui::Form::guard([this] { B_LocalizaClick(chkInativos); }); });
    B_Localiza->onClick = [this](QObject *s) { B_LocalizaClick(s); };
    b_SelecionarTodos->onClick = [this](QObject *s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->onClick = [this](QObject *s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->onClick = [this](QObject *s) { b_InverterSelecaoClick(s); };
    DBGrid1->onDblClick = [this](QObject *s) { cxGrid1DblClick(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    setDefaults();
}

// Parameters serve a single Open. The normal end and both handlers there call this, so one
// caller's statement or tick mode does not leak into the next call.
void TF_PesquisaGlobal5Report::setDefaults() { parametrosPesquisa = TParametrosPesquisa(); }

// Replaces all lines of the statement, which drops the conditions a previous search appended.
// Every search therefore starts from the caller's SQL, wrapped as a subquery with the alias T.
void TF_PesquisaGlobal5Report::buildQuery() {
    Query.close();
    Query.sql().setLines(wrapped(parametrosPesquisa.Sql, u"SELECT T.*  FROM ("_qs, u") T "_qs));
}

// Tells cancel from an empty choice: cancel or a failure gives no list, while OK with nothing
// ticked or no rows gives an empty one.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> list;
    try {
        const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        buildQuery();
        Query.open();
        // The active column: the caller's, or ATIVO when the statement speaks
        // of it and the result has such a column.
        m_active = parametrosPesquisa.nomeCampoAtivo;
        if (m_active.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(u"ATIVO"_qs) && Query.findField(u"ATIVO"_qs))
            m_active = u"ATIVO"_qs;
        pnlAtivo->setVisible(!m_active.isEmpty());
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        // The active column is hidden, so it counts neither for the limit nor as a search column.
        // With SEL, ATIVO and nine others, eleven fields leave ten items and nine data columns,
        // which still fits; one more raises the exception, reported by the handler below.
        QStringList items = Query.fieldNames();
        if (!m_active.isEmpty()) items.removeIf([&](const QString &n) { return n.compare(m_active, Qt::CaseInsensitive) == 0; });
        const int dataColumns = int(items.size()) - (multi ? 1 : 0);
        if (dataColumns > DataColumns) throw Exception(MsgColunasPesquisa);
        QList<ui::GridColumn> columns;
        for (const QString &name : Query.fieldNames()) {
            ui::GridColumn column;
            column.fieldName = name;
            // SEL alone stays editable, since it holds the ticks; the other columns are read-only
            // because the grid as a whole is not.
            if (multi && name.compare(Sel, Qt::CaseInsensitive) == 0) {
                column.title = u" "_qs;
                column.checkBox = true;
                column.width = 41;
                column.alignment = Qt::AlignCenter;
            } else {
                column.readOnly = true;
                column.visible = name.compare(m_active, Qt::CaseInsensitive) != 0;
            }
            columns << column;
        }
        DBGrid1->setColumns(columns);
        DBGrid1->setFitToWidth(items.size() <= 3);
        ComboBox1->clear();
        for (const QString &name : items)
            if (!(multi && name.compare(Sel, Qt::CaseInsensitive) == 0)) ComboBox1->addItem(name);
        // DefaultField counts from 1 in the list just filled, without SEL and the active column.
        // For SEL, CODIGO, NOME the default 2 gives index 1, NOME.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);

        const int result = parametrosPesquisa.ResultField.toInt();
        if (showModal() == ui::mrOk) {
            QStringList values;
            if (Query.isActive()) {
                if (multi) {
                    // Only the ticked rows, however many there are.
                    Query.first();
                    while (!Query.eof()) {
                        // SEL sits at index 0, so ResultField is used without subtracting 1: a
                        // value of 1 reads field 1, the first after SEL. In the single case below,
                        // 1 reads field 0, and a hidden active column counts too.
                        if (Query.fieldByName(Sel).asInteger() == 1) values << Query.field(result).asString();
                        Query.next();
                    }
                } else if (!Query.isEmpty()) {
                    values << Query.field(result - 1).asString();
                }
            }
            list = values;
        }
        setDefaults();
        // Caught ahead of the general handler so that a deliberate stop closes the query without
        // an error message.
        Query.close();
    } catch (const Abort &) {
        setDefaults();
        Query.close();
    } catch (const std::exception &e) {
        setDefaults();
        Query.close();
        ui::Application::instance().handleException(e);
    }
    return list;
}

// Runs on every showing, so each Open starts with active rows only, whatever the boxes said last
// time. The boxes must be set before the search, which reads them.
void TF_PesquisaGlobal5Report::FormShow(QObject *) {
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick(this);
}

// Serves the button, both boxes and the first showing alike. With the active panel shown and
// neither box ticked it only warns, and the rows on screen stay as they were.
void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject *) {
    const bool activePanel = pnlAtivo->isVisibleTo(this);
    if (activePanel && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::Application::instance().dialogs().information(u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_qs);
        return;
    }
    {
        ui::WaitCursor wait;
        buildQuery();
        QStringList extra;
        if (activePanel) {
            // One box ticked adds a condition such as AND ATIVO = 1; both ticked means no
            // restriction, and just an empty line is passed.
            if (chkAtivos->isChecked() && !chkInativos->isChecked()) extra << u" AND "_qs + m_active + u" = 1 "_qs;
            else if (chkInativos->isChecked() && !chkAtivos->isChecked()) extra << u" AND "_qs + m_active + u" = 0 "_qs;
            else extra << QString();
        }
        writeSearch(extra);
        Query.close();
        Query.open();
    }
    if (Query.recordCount() == 1) {
        // The one row found is the choice; with ticks it is ticked as a
        // double click would.
        if (parametrosPesquisa.utilizaMultiplasSelecao) {
            Query.edit();
            Query.fieldByName(Sel).setValue(1);
            Query.post();
        }
        // Queued: the first search runs while the dialog is still showing.
        QMetaObject::invokeMethod(this, [this] { B_OK->click(); }, Qt::QueuedConnection);
    } else if (!Query.isEmpty()) {
        Query.first();
    }
}

// Walks the whole result, not just the rows in view, and writes SEL row by row. The bookmark
// brings the user back to the row they were on.
void TF_PesquisaGlobal5Report::tickAll(int mode) {
    if (!Query.isActive()) Query.open();
    if (Query.isEmpty()) return;
    const db::DataSet::Bookmark at = Query.bookmark();
    Query.first();
    while (!Query.eof()) {
        Query.edit();
        db::Field &sel = Query.fieldByName(Sel);
        // A mode of 0 or 1 is written as it is; -1 turns 0 into 1 and any other value into 0.
        sel.setValue(mode >= 0 ? mode : (sel.asInteger() == 0 ? 1 : 0));
        Query.post();
        Query.next();
    }
    Query.gotoBookmark(at);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject *) { tickAll(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject *) { tickAll(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject *) { tickAll(-1); }

// In tick mode the row is ticked and then OK is pressed, so the result holds this row together
// with those ticked before.
void TF_PesquisaGlobal5Report::cxGrid1DblClick(QObject *) {
    if (!Query.isActive() || Query.isEmpty()) return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query.edit();
        Query.fieldByName(Sel).setValue(1);
        Query.post();
    }
    B_OK->click();
}
