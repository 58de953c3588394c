/*
 * Shows the rows of a caller's SELECT in a modal grid and hands back one column of the row chosen.
 * Open wraps and runs the statement and lays out the search panel by style; once shown, FormShow
 * places the focus and B_LocalizaClick reruns the query with the typed condition. m_tag carries
 * the style from Open to FormShow, so it has to be set before the dialog appears.
 */
#include "frame/C_PesquisaGlobal5.h"

#include "frame/SqlClause.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QLineEdit>

using namespace kavra;
namespace sql = kavra::frame::sql;

FormaDoModulo<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : TPesquisaMarcadores(parent, u"F_PesquisaGlobal5"_qs, operadoresGeracao5(), TToolBarStrip::Generation::G5) {
    B_Localiza = adicionaLocalizar();
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString &text) { B_Localiza->setEnabled(!text.isEmpty()); });
    B_Localiza->onClick = [this](QObject *s) { B_LocalizaClick(s); };
    Query.afterOpen = [this](db::DataSet &set) { MostraColunas(DBGrid1, set, {u"ROWID"_qs}); };
    onShow = [this](QObject *s) { FormShow(s); };
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField) {
    Query.close();
    QStringList lines = wrapped(SQL, u"SELECT * FROM ("_qs, u")"_qs);
    if (!OrderField.trimmed().isEmpty()) lines << u"ORDER BY "_qs + sql::quotedName(OrderField.trimmed());
    Query.sql().setLines(lines);
    Query.open();
    const bool search = Style == pgWordSearch;
    B_Localiza->setVisible(search);
    B_Localiza->setEnabled(search && !Word_Search->text().isEmpty());
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    m_tag = search ? 1 : 0;
    if (search) {
        ComboBox1->clear();
        ComboBox1->addItems(Query.fieldNames());
        // DefaultField counts the result columns from 1 with ROWID still listed, so the index is
        // set before ROWID goes. For ROWID, CODIGO, NOME a value of 3 selects NOME, which stays
        // selected after the removal.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == u"ROWID"_qs) ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    return mostraEEscolhe(ResultField);
}

void TF_PesquisaGlobal5::FormShow(QObject *) {
    if (m_tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject *) {
    {
        ui::WaitCursor wait;
        writeSearch();
        Query.open();
    }
    if (Query.isEmpty()) return;
    // Reaching the end one step after the first row means exactly one row. The cursor returns to
    // it before OK is pressed.
    Query.first();
    Query.next();
    const bool single = Query.eof();
    Query.first();
    if (single) B_OK->click();
}
