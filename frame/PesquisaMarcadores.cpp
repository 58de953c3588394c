/*
 * Common part of the search screens: toolbar, search panel, result grid and menus, around one
 * Query. A screen supplies the statement, with marker lines for the filter and the order, and the
 * column names in ComboBox1. A search calls writeSearch, which rewrites the lines between the
 * markers from the panel and sets the parameter, but does not open the query. mostraEEscolhe then
 * runs the form and hands back one field of the chosen row.
 */
#include "frame/PesquisaMarcadores.h"

#include "frame/SqlClause.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace kavra;
namespace sql = kavra::frame::sql;

TPesquisaMarcadores::TPesquisaMarcadores(QWidget *parent, const QString &name, const QStringList &operators,
                                         TToolBarStrip::Generation generation)
    : Form(parent) {
    setObjectName(name);
    setCaption(u"Pesquisa "_qs);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, generation);
    B_OK = ToolBarStrip->addButton(u"B_OK"_qs, u"&OK"_qs);
    B_Cancela = ToolBarStrip->addButton(u"B_Cancela"_qs, u"&Cancela"_qs);
    B_Tabela = ToolBarStrip->addButton(u"B_Tabela"_qs, u"&Tabela"_qs);
    // Starts hidden and gets no click handler in this constructor; a screen that wants the button
    // must supply both.
    B_Tabela->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_qs);
    auto *panel = new QHBoxLayout(Panel1);
    // Left empty here. Its items must be column names, because writeSearch quotes the current text
    // as the column to compare.
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(u"ComboBox1"_qs);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(u"ComboBox2"_qs);
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(u"Word_Search"_qs);
    RadioMaiuscula = new QRadioButton(u"&Maiúsculas"_qs, Panel1);
    RadioMaiuscula->setObjectName(u"RadioMaiuscula"_qs);
    // One case option is checked from the start; with capitals, writeSearch compares Upper(column)
    // with the capitalised value.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(u"Mi&núsculas"_qs, Panel1);
    RadioMinuscula->setObjectName(u"RadioMinuscula"_qs);
    RadioIdentico = new QRadioButton(u"&Idêntico"_qs, Panel1);
    RadioIdentico->setObjectName(u"RadioIdentico"_qs);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico})
        panel->addWidget(w);
    FormLayout->addWidget(Panel1);

    DBGrid1 = new ui::DBGrid(this, u"DBGrid1"_qs);
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStyleSheet(u"QHeaderView { font-weight: bold; }"_qs);
    DBGrid1->setDataSource(&DataSource1);
    FormLayout->addWidget(DBGrid1);

    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_qs);
    Pesquisar1 = PopupMenu1->addItem(u"Pesquisar1"_qs, u"&Pesquisar"_qs, QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addItem(u"OK1"_qs, u"OK"_qs, QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addItem(u"Cancela1"_qs, u"Cancela"_qs, QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    ui::setPopupMenu(DBGrid1, PopupMenu1);
    PopupMenu2 = new ui::PopupMenu(this, u"PopupMenu2"_qs);
    // Return means Localizar1 in this menu and OK in PopupMenu1, so which menu a control carries
    // decides what Enter does there.
    Localizar1 = PopupMenu2->addItem(u"Localizar1"_qs, u"&Localizar"_qs, QKeySequence(Qt::Key_Return));

    B_OK->onClick = [this](QObject *) { setModalResult(ui::mrOk); };
    B_Cancela->onClick = [this](QObject *) { setModalResult(ui::mrCancel); };
    Pesquisar1->onClick = [this](QObject *) {
        // Null until a search button is set, as adicionaLocalizar does; until then the item does
        // nothing.
        if (searchButton) searchButton->click();
    };
    // The menu items and the double click go through the buttons, so replacing B_OK's handler
    // changes all the ways to confirm.
    OK1->onClick = [this](QObject *) { B_OK->click(); };
    Cancela1->onClick = [this](QObject *) { B_Cancela->click(); };
    Localizar1->onClick = [this](QObject *) {
        if (searchButton) searchButton->click();
        DBGrid1->setFocus();
    };
    DBGrid1->onDblClick = [this](QObject *) { B_OK->click(); };
    DBGrid1->onTitleClick = [this](ui::DBGrid *grid, const ui::GridColumn &column) { DBGrid1TitleClick(grid, column); };
    resize(560, 400);
}

// The grid outlives the query and its source (children go last).
TPesquisaMarcadores::~TPesquisaMarcadores() { DBGrid1->setDataSource(nullptr); }

// The three word operators share LIKE and differ only in the wildcards ValorPesquisa adds; the
// others go into the statement as they are, "<=" giving "<= :ValorPesquisa ".
QString TPesquisaMarcadores::Predicado(const QString &operador, const QString &) const {
    if (operador == u"Contendo"_qs || operador == u"Iniciado"_qs || operador == u"Finalizado"_qs)
        return u"LIKE :ValorPesquisa "_qs;
    return operador + u" :ValorPesquisa "_qs;
}

// "Contendo" with " ana " gives "%ana%" and "Iniciado" gives "ana%". An empty value leaves only
// wildcards for these operators, which matches every value that is not null.
QString TPesquisaMarcadores::ValorPesquisa(const QString &operador, const QString &valor) {
    const QString value = valor.trimmed();
    if (operador == u"Contendo"_qs) return u'%' + value + u'%';
    if (operador == u"Iniciado"_qs) return value + u'%';
    if (operador == u"Finalizado"_qs) return u'%' + value;
    return value;
}

// The markers come after closeLine, so the filter applies to the outer select and can use the
// column names the inner statement yields.
QStringList TPesquisaMarcadores::wrapped(const QString &statement, const QString &selectLine,
                                         const QString &closeLine) {
    return {selectLine, statement, closeLine, sql::WhereMarker, sql::OrderByMarker};
}

void TPesquisaMarcadores::writeSearch(const QStringList &extra) {
    QStringList lines = Query.sql().lines();
    int w = -1, o = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(sql::WhereMarker)) w = i;
        if (lines.at(i).contains(sql::OrderByMarker)) o = i;
    }
    // Without both markers in this order the query is left untouched, the parameter included.
    if (w < 0 || o < w) return;
    lines.remove(w, o - w);
    QString value = Word_Search->text();
    const QString column = sql::quotedName(ComboBox1->currentText());
    QString expression = column;
    if (RadioMaiuscula->isChecked()) {
        // The value and the column must get the same case, or matching rows would be missed.
        value = value.toUpper();
        expression = u"Upper("_qs + column + u")"_qs;
    } else if (RadioMinuscula->isChecked()) {
        value = value.toLower();
        expression = u"Lower("_qs + column + u")"_qs;
    }
    const QString op = ComboBox2->currentText();
    QStringList search{sql::WhereMarker, u"WHERE "_qs + expression + u" "_qs + Predicado(op, value)};
    // The extra lines follow the WHERE line, so a further condition has to begin with its own AND
    // or OR.
    search << extra;
    for (int i = 0; i < search.size(); ++i) lines.insert(w + i, search.at(i));
    // The text goes in before the parameter is set, because it is the text that brings in
    // :ValorPesquisa.
    Query.sql().setLines(lines);
    Query.paramByName(u"ValorPesquisa"_qs).setAsString(ValorPesquisa(op, value));
}

void TPesquisaMarcadores::DBGrid1TitleClick(ui::DBGrid *, const ui::GridColumn &Column) {
    sql::sortQueryAtMarker(Query, Column.fieldName);
}

// The first three words must match those tested in Predicado and ValorPesquisa; the rest are SQL
// operators used literally.
QStringList TPesquisaMarcadores::operadoresGeracao5() {
    return {u"Iniciado"_qs, u"Finalizado"_qs, u"Contendo"_qs, u"="_qs, u"<"_qs, u"<="_qs, u">"_qs, u">="_qs, u"<>"_qs};
}

kavra::ui::SpeedButton *TPesquisaMarcadores::adicionaLocalizar() {
    ToolBarStrip->addDivider(u"ToolButton1"_qs);
    auto *button = ToolBarStrip->addButton(u"B_Localiza"_qs, u"&Localizar"_qs, u"Localiza um registro"_qs);
    // Returned disabled and without a click handler; the caller must provide both before
    // Pesquisar1 and Localizar1, which click it, can search.
    button->setEnabled(false);
    searchButton = button;
    Pesquisar1->setText(u"&Localizar"_qs);
    Localizar1->setText(u"Localizar"_qs);
    kavra::ui::setPopupMenu(Word_Search, PopupMenu2);
    return button;
}

QVariant TPesquisaMarcadores::mostraEEscolhe(int ResultField) {
    QVariant result;
    // ResultField counts from 1, so 1 reads field 0. Cancelling, a closed or empty query or a
    // number out of range gives an invalid QVariant.
    if (showModal() == kavra::ui::mrOk && Query.isActive() && !Query.isEmpty() && ResultField >= 1
        && ResultField <= Query.fieldCount())
        result = Query.field(ResultField - 1).value();
    // Closed however the form ended, and only after the value has been taken from the current row.
    Query.close();
    return result;
}
