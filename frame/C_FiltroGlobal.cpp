/*
 * Lets the user compose a WHERE criterion and a sort order, then turns them into a statement that
 * wraps SQL_MAINTABLE. The caller sets the starting statement, criterion, extra condition and
 * order first, then calls Filtro, which loads the column lists and either shows the dialog or
 * confirms at once. The operator buttons only append text to the memo, which the user may also
 * edit by hand. Confirming therefore tries the whole statement on the database before accepting it
 * into ResultCommand. The order list holds plain column names, with a suffix marking the
 * descending ones.
 */
#include "frame/C_FiltroGlobal.h"

#include "frame/SqlClause.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kavra;
namespace sql = kavra::frame::sql;

namespace {
ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

// Marks a descending entry in the order list, as in "VALOR desc". The leading space is part of the
// mark, so a column whose name merely ends in desc is not mistaken for one.
const QString DescSuffix = QStringLiteral(" desc");
} // namespace

// Joins items so that FromCommaText can split them again. Blanks, commas and quotes would be
// ambiguous in bare text, and an empty item would be invisible, so those items are quoted.
QString CommaText(const QStringList &items) {
    QStringList out;
    for (const QString &item : items) {
        const bool quote = item.isEmpty() || item.contains(u' ') || item.contains(u',') || item.contains(u'"');
        out << (quote ? sql::quotedName(item) : item);
    }
    return out.join(u',');
}

// Splits comma text back into items. For NOME,"VALOR desc" the bare branch collects NOME up to the
// comma, then the quoted branch collects VALOR desc with its blank. Empty text gives an empty
// list. A,,B gives an empty middle item, while a comma at the very end adds none.
QStringList FromCommaText(const QString &text) {
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).isSpace()) ++i;
        if (i >= n) break;
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // A doubled quote inside quotes stands for one quote character: "a""b" yields
                    // a"b.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    // This is the closing quote; whatever stands between it and the next comma is
                    // dropped. Without a closing quote the item runs to the end of the text.
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            while (i < n && text.at(i) != u',') ++i;
        } else {
            while (i < n && text.at(i) != u',') item += text.at(i++);
            // Only bare items are trimmed; blanks inside quotes belong to the item.
            item = item.trimmed();
        }
        items << item;
        if (i < n && text.at(i) == u',') ++i;
    }
    return items;
}

TF_FiltroGlobal::TF_FiltroGlobal(QWidget *parent) : Form(parent) {
    setObjectName(u"F_FiltroGlobal"_qs);
    setCaption(u"Filtro"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBarStrip = new TToolBarStrip(this, layout, TToolBarStrip::Generation::G2);
    B_OK = ToolBarStrip->addButton(u"B_OK"_qs, u"&OK"_qs);
    B_Cancela = ToolBarStrip->addButton(u"B_Cancela"_qs, u"&Cancela"_qs);

    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);

    // Page "Critério de Seleção"
    auto *where = new QWidget;
    auto *whereLayout = new QGridLayout(where);
    whereLayout->addWidget(new QLabel(u"Campos disponíveis"_qs), 0, 0);
    ListFieldWhere = new QListWidget(where);
    ListFieldWhere->setObjectName(u"ListFieldWhere"_qs);
    ListFieldWhere->setSortingEnabled(true);
    whereLayout->addWidget(ListFieldWhere, 1, 0);
    auto *operators = new QGroupBox(u"Operadores"_qs, where);
    auto *opLayout = new QGridLayout(operators);
    // Creates one operator button and places it in the grid. It captures by reference, which is
    // fine because it is only called within this constructor.
    auto opButton = [&](const QString &name, const QString &caption, const QString &hint, int row, int column) {
        auto *b = new ui::SpeedButton(operators, name, caption);
        b->setToolTip(hint);
        opLayout->addWidget(b, row, column);
        return b;
    };
    B_Igual = opButton(u"B_Igual"_qs, u"="_qs, u"Igual"_qs, 0, 0);
    B_Diferente = opButton(u"B_Diferente"_qs, u"<>"_qs, u"Diferente"_qs, 0, 1);
    B_Menor = opButton(u"B_Menor"_qs, u"<"_qs, u"Menor"_qs, 1, 0);
    B_MenorIgual = opButton(u"B_MenorIgual"_qs, u"<="_qs, u"Menor ou Igual"_qs, 1, 1);
    B_Maior = opButton(u"B_Maior"_qs, u">"_qs, u"Maior"_qs, 2, 0);
    B_MaiorIgual = opButton(u"B_MaiorIgual"_qs, u">="_qs, u"Maior ou Igual"_qs, 2, 1);
    B_Iniciado = opButton(u"B_Iniciado"_qs, u"Iniciado por"_qs, {}, 3, 0);
    B_Finalizado = opButton(u"B_Finalizado"_qs, u"Finalizado por"_qs, {}, 3, 1);
    B_Contendo = opButton(u"B_Contendo"_qs, u"Contendo"_qs, {}, 4, 0);
    B_Periodo = opButton(u"B_Periodo"_qs, u"Período"_qs, {}, 4, 1);
    B_E = opButton(u"B_E"_qs, u"E"_qs, {}, 5, 0);
    B_OU = opButton(u"B_OU"_qs, u"OU"_qs, {}, 5, 1);
    B_AbreParenteses = opButton(u"B_AbreParenteses"_qs, u"("_qs, u"Abre Parênteses"_qs, 6, 0);
    B_FechaParenteses = opButton(u"B_FechaParenteses"_qs, u")"_qs, u"Fecha Parênteses"_qs, 6, 1);
    whereLayout->addWidget(operators, 1, 1);
    auto *criterionBar = new QHBoxLayout;
    criterionBar->addWidget(new QLabel(u"Critério"_qs));
    SpeedButton1 = new ui::SpeedButton(where, u"SpeedButton1"_qs, u"&Limpar"_qs);
    SpeedButton2 = new ui::SpeedButton(where, u"SpeedButton2"_qs, u"&Restaurar"_qs);
    criterionBar->addWidget(SpeedButton1);
    criterionBar->addWidget(SpeedButton2);
    criterionBar->addStretch();
    whereLayout->addLayout(criterionBar, 2, 0, 1, 2);
    MemoWhere = new QPlainTextEdit(where);
    MemoWhere->setObjectName(u"MemoWhere"_qs);
    MemoWhere->setStyleSheet(u"QPlainTextEdit { color: navy; }"_qs);
    whereLayout->addWidget(MemoWhere, 3, 0, 1, 2);
    PageControl1->addTab(where, u"Critério de Seleção"_qs);

    // Page "Classificação"
    auto *order = new QWidget;
    auto *orderLayout = new QGridLayout(order);
    orderLayout->addWidget(new QLabel(u"Campos disponíveis"_qs), 0, 0);
    orderLayout->addWidget(new QLabel(u"Classificar por"_qs), 0, 2);
    ListFieldOrder = new QListWidget(order);
    ListFieldOrder->setObjectName(u"ListFieldOrder"_qs);
    ListFieldOrder->setSortingEnabled(true);
    // Left unsorted, unlike the two lists of available columns, because the position of an entry
    // here is its rank in the ORDER BY.
    ListFieldOrderSelect = new QListWidget(order);
    ListFieldOrderSelect->setObjectName(u"ListFieldOrderSelect"_qs);
    auto *moves = new QVBoxLayout;
    B_adiciona = new ui::SpeedButton(order, u"B_adiciona"_qs, u"&Adiciona >>"_qs);
    B_Remove = new ui::SpeedButton(order, u"B_Remove"_qs, u"<< &Remove"_qs);
    ckDesc = new QCheckBox(u"Decrescente"_qs, order);
    ckDesc->setObjectName(u"ckDesc"_qs);
    moves->addStretch();
    moves->addWidget(B_adiciona);
    moves->addWidget(B_Remove);
    moves->addWidget(ckDesc);
    moves->addStretch();
    orderLayout->addWidget(ListFieldOrder, 1, 0);
    orderLayout->addLayout(moves, 1, 1);
    orderLayout->addWidget(ListFieldOrderSelect, 1, 2);
    PageControl1->addTab(order, u"Classificação"_qs);

    B_OK->onClick = [this](QObject *s) { B_OKClick(s); };
    B_Cancela->onClick = [this](QObject *s) { B_CancelaClick(s); };
    B_adiciona->onClick = [this](QObject *s) { B_adicionaClick(s); };
    B_Remove->onClick = [this](QObject *s) { B_RemoveClick(s); };
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, [this] { B_adiciona->click(); });
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, [this] { B_Remove->click(); });
    // Pairs each comparison button with its prompt. The operator itself comes from the button's
    // caption, so these captions are SQL text and changing one changes the criterion it writes.
    const QList<std::pair<ui::SpeedButton *, QString>> comparisons{
        {B_Igual, u"Valor igual a"_qs}, {B_Diferente, u"Diferente de"_qs},      {B_Menor, u"Menor que"_qs},
        {B_MenorIgual, u"Menor ou igual a"_qs}, {B_Maior, u"Maior que"_qs}, {B_MaiorIgual, u"Maior ou igual a"_qs}};
    for (const auto &[button, title] : comparisons) {
        // Copied into ordinary locals because C++17 lambdas cannot capture structured bindings,
        // and captured by value because the click comes long after the loop.
        const QString op = button->text();
        const QString prompt = title;
        button->onClick = [this, op, prompt](QObject *) { comparison(op, prompt); };
    }
    // The two arguments after the caption go before and after the typed value: AB becomes AB% for
    // a prefix, %AB% for a part and %AB for an ending.
    B_Iniciado->onClick = [this](QObject *) { pattern(B_Iniciado->text(), {}, u"%"_qs); };
    B_Contendo->onClick = [this](QObject *) { pattern(B_Contendo->text(), u"%"_qs, u"%"_qs); };
    B_Finalizado->onClick = [this](QObject *) { pattern(B_Finalizado->text(), u"%"_qs, {}); };
    B_Periodo->onClick = [this](QObject *) { range(); };
    B_E->onClick = [this](QObject *) { append(u" AND "_qs); };
    B_OU->onClick = [this](QObject *) { append(u" OR "_qs); };
    B_AbreParenteses->onClick = [this](QObject *) { append(u" ( "_qs); };
    B_FechaParenteses->onClick = [this](QObject *) { append(u" ) "_qs); };
    SpeedButton1->onClick = [this](QObject *) { MemoWhere->clear(); };
    // Returns to the criterion as it stood when Filtro was called, not to an empty one.
    SpeedButton2->onClick = [this](QObject *) { MemoWhere->setPlainText(StrWhere); };
    resize(560, 420);
}

// ---------------------------------------------------------------- state

QStringList TF_FiltroGlobal::orderItems() const {
    QStringList items;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) items << ListFieldOrderSelect->item(i)->text();
    return items;
}

void TF_FiltroGlobal::setOrderItems(const QStringList &items) {
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(items);
}

QString TF_FiltroGlobal::criterion() const { return MemoWhere->toPlainText(); }

void TF_FiltroGlobal::setCriterion(const QString &text) { MemoWhere->setPlainText(text); }

// Prepares the dialog for one query and returns the statement to use. The criterion and order must
// already be set, since both are read here. MainTable's own text is not changed; the caller
// installs the result.
QString TF_FiltroGlobal::Filtro(db::Query &MainTable, bool Oculto) {
    MTable = &MainTable;
    // Takes a copy of the parameters while the query still has them. The trial query uses these
    // values, and the caller applies them again after replacing the text.
    ParametersValues.clear();
    ParametersCount = MainTable.paramCount();
    for (int i = 0; i < ParametersCount; ++i) {
        const db::Param &p = MainTable.params()[i];
        ParametersValues << ParameterValue{p.value(), p.name(), p.dataType()};
    }
    // The column names are read from the query, so it is opened first if it is not active.
    if (!MainTable.isActive()) MainTable.open();
    const QStringList fields = MainTable.fieldNames();
    const QStringList chosen = orderItems();
    ListFieldWhere->clear();
    ListFieldWhere->addItems(fields);
    ListFieldOrder->clear();
    // Offers for sorting only the columns not chosen yet, in either direction. With "VALOR desc"
    // already chosen, VALOR is left out.
    for (const QString &name : fields)
        if (!chosen.contains(name) && !chosen.contains(name + DescSuffix)) ListFieldOrder->addItem(name);
    StrWhere = criterion();
    // The hidden run confirms without showing anything. If the filter is rejected, B_OKClick
    // throws, so the return below is not reached with an old result.
    if (Oculto) {
        B_OKClick(B_OK);
        return ResultCommand;
    }
    // Any ending other than OK returns the query's current text, which a caller can compare to see
    // that nothing changed.
    return showModal() == ui::mrOk ? ResultCommand : MainTable.sql().text();
}

// ---------------------------------------------------------------- OK

QString TF_FiltroGlobal::condition() const {
    // Each part gets its own parentheses, since AND binds tighter than OR. A = 1 OR B = 2 with the
    // extra C = 3 gives (A = 1 OR B = 2) AND (C = 3); unbracketed, rows with A = 1 would escape
    // the extra condition. The trimmed copies serve only to detect blank parts.
    const QString extra = CONDICAO_EXTRA.trimmed();
    const QString where = criterion().trimmed();
    if (!extra.isEmpty() && !where.isEmpty()) return u"("_qs + criterion() + u") AND ("_qs + CONDICAO_EXTRA + u")"_qs;
    if (!where.isEmpty()) return u"("_qs + criterion() + u")"_qs;
    if (!extra.isEmpty()) return u"("_qs + CONDICAO_EXTRA + u")"_qs;
    return {};
}

// Turns the order list into an ORDER BY, or into nothing when the list is empty. The items NOME
// and "VALOR desc" become NOME,"VALOR" desc: the first is a plain upper-case name, while the
// second loses its suffix, is quoted and gets the suffix back outside the quotes.
QString TF_FiltroGlobal::sortClause() const {
    const QStringList items = orderItems();
    if (items.isEmpty()) return {};
    static const QRegularExpression plainName(u"^[A-Z][A-Z0-9_$#]*$"_qs);
    QStringList keys;
    for (const QString &item : items) {
        const bool desc = item.endsWith(DescSuffix, Qt::CaseInsensitive);
        const QString name = desc ? item.left(item.size() - DescSuffix.size()) : item;
        // A bare name is upper-cased by the server: anything else is quoted.
        QString key = !desc && plainName.match(name).hasMatch() ? name : sql::quotedName(name);
        if (desc) key += item.right(DescSuffix.size());
        keys << key;
    }
    // The marker goes in front of the clause so that the sort can later be located in the text and
    // cut off.
    return sql::OrderByMarker + u" order by "_qs + keys.join(u',').trimmed();
}

// Builds two statements from the same base, condition and order: the one to return and a trial
// with 1 = 0 added. The trial makes the database judge the columns and syntax without fetching
// rows. A condition (A = 1) is tried as where (A = 1) and 1 = 0, where the parentheses from
// condition() keep the added test applying to all of it.
void TF_FiltroGlobal::B_OKClick(QObject *) {
    const QString cond = condition().trimmed();
    const QString base = u"SELECT * FROM ( "_qs + SQL_MAINTABLE + u") X"_qs;
    const QString order = sortClause();
    const QString check = base + (cond.isEmpty() ? u" where 1 = 0"_qs : u" where "_qs + cond + u" and 1 = 0"_qs) + order;
    const QString result = base + (cond.isEmpty() ? QString() : u" where "_qs + cond) + order;

    QString failure;
    // The criterion is typed by hand: it may only be one expression.
    if (!sql::isSingleExpression(criterion(), &failure)) failure[0] = failure[0].toUpper();
    // The database is asked only if the expression test left no message.
    if (failure.isEmpty()) {
        try {
            // A separate query is used, so a failing trial leaves the caller's query and its rows
            // alone.
            db::Query Query1(QStringLiteral("Data_Base"));
            Query1.sql().setText(check);
            for (const ParameterValue &p : ParametersValues) {
                // The wrapped starting statement may contain parameters, so the trial needs their
                // captured values too.
                if (db::Param *param = Query1.params().findParam(p.name)) {
                    param->setValue(p.value);
                    param->setDataType(p.dataType);
                }
            }
            Query1.open();
            Query1.close();
        } catch (const Abort &) {
            // Comes before the general handler so that an Abort passes through instead of being
            // reported as an error in the filter.
            throw;
        } catch (const std::exception &e) {
            // The program's own exceptions carry their text as a QString; for others, what() is
            // read as UTF-8.
            const auto *ours = dynamic_cast<const Exception *>(&e);
            failure = ours ? ours->message() : QString::fromUtf8(e.what());
        }
    }
    if (!failure.isEmpty()) {
        dialogs().error(u"Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"_qs + failure);
        // Leaves before the result and the modal result are set, so a visible dialog stays open
        // with the criterion still there to correct. In a hidden run the exception travels on
        // through Filtro to its caller.
        throw Abort();
    }
    ResultCommand = result;
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(QObject *) { setModalResult(ui::mrCancel); }

// ---------------------------------------------------------------- criterion buttons

QString TF_FiltroGlobal::selectedColumn() const {
    // In a Qt list the current item need not be selected, so both are checked. An empty string
    // means that no column is chosen.
    const QListWidgetItem *item = ListFieldWhere->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Adds the text at the end of the memo, wherever the cursor stands. The callers supply the blanks
// that separate the pieces.
void TF_FiltroGlobal::append(const QString &text) {
    MemoWhere->setPlainText(MemoWhere->toPlainText() + text);
}

// Writes a typed value as an SQL literal suited to the column's type. When the value does not fit,
// it shows the error itself and returns nothing, so callers just stop. A column the query does not
// know counts as Unknown.
std::optional<QString> TF_FiltroGlobal::formatValue(const QString &column, const QString &value) {
    db::Field *field = MTable ? MTable->findField(column) : nullptr;
    const db::FieldType type = field ? field->dataType() : db::FieldType::Unknown;
    auto asNumber = [](const QString &text) -> std::optional<QString> {
        const std::optional<double> number = ptbr::parseFloat(text.trimmed());
        if (!number) return std::nullopt;
        // QString::number writes a decimal point whatever the locale, as SQL needs. Up to 15
        // significant digits are kept and trailing zeros vanish, so 10.50 becomes 10.5.
        return QString::number(*number, 'g', 15);
    };
    switch (type) {
    case db::FieldType::String:
        return sql::quotedText(value);
    case db::FieldType::DateTime: {
        const std::optional<DateTime> date = ptbr::parseDateTime(value.trimmed());
        if (!date) {
            dialogs().error(u"Data Inválida!\n\rEstilo válido : DD/MM/AAAA"_qs);
            return std::nullopt;
        }
        // The literal is written with TO_DATE, so the format mask has to stay in step with the
        // text formatDate produces.
        return u"TO_DATE('"_qs + ptbr::formatDate(*date) + u"', 'DD-MM-YYYY')"_qs;
    }
    case db::FieldType::Integer:
    case db::FieldType::Float: {
        // Here text that is not a number is an error, whereas a column without a known type falls
        // back to quoted text.
        std::optional<QString> number = asNumber(value);
        if (!number) dialogs().error(u"Número Inválido!"_qs);
        return number;
    }
    default: {
        // A column of no declared type: a number when it reads as one.
        std::optional<QString> number = asNumber(value);
        return number ? *number : sql::quotedText(value);
    }
    }
}

// Appends one comparison to the criterion. For an integer column QTDE, the operator >= and the
// input 5, the memo gains "QTDE" >= 5 with a blank in front. Empty input adds nothing and shows no
// message.
void TF_FiltroGlobal::comparison(const QString &op, const QString &title) {
    const QString value = dialogs().inputBox(title, QString(), QString());
    const QString column = selectedColumn();
    if (column.isEmpty()) {
        dialogs().error(u"Selecione um campo disponível!"_qs);
        return;
    }
    if (value.isEmpty()) return;
    const std::optional<QString> formatted = formatValue(column, value);
    if (!formatted) return;
    append(u" "_qs + sql::quotedName(column) + u" "_qs + op + u" "_qs + *formatted);
}

// Appends a LIKE test. The value is quoted as text whatever the column's type, without going
// through formatValue, because the % signs make it a pattern. A missing column is reported by
// exception, before the user is asked for a value.
void TF_FiltroGlobal::pattern(const QString &caption, const QString &before, const QString &after) {
    const QString column = selectedColumn();
    if (column.isEmpty()) throw Exception(u"Nenhum campo foi selecionado !"_qs);
    const QString value = dialogs().inputBox(caption, QString(), QString());
    if (value.isEmpty()) return;
    append(u" "_qs + sql::quotedName(column) + u" like "_qs + sql::quotedText(before + value.trimmed() + after));
}

void TF_FiltroGlobal::range() {
    const QString column = selectedColumn();
    if (column.isEmpty()) {
        dialogs().error(u"Selecione um campo disponível!"_qs);
        return;
    }
    // Both prompts come before either value is checked, so an invalid first value is reported only
    // after the second has been entered.
    const QString first = dialogs().inputBox(u"Valor Inicial"_qs, QString(), QString());
    const QString last = dialogs().inputBox(u"Valor Final"_qs, QString(), QString());
    const std::optional<QString> from = formatValue(column, first);
    if (!from) return;
    const std::optional<QString> to = formatValue(column, last);
    if (!to) return;
    // BETWEEN includes both ends: 1 and 10 on an integer column keeps the rows holding 1 and 10.
    append(u" "_qs + sql::quotedName(column) + u" BETWEEN "_qs + *from + u" AND "_qs + *to);
}

// ---------------------------------------------------------------- sort page

void TF_FiltroGlobal::B_adicionaClick(QObject *) {
    // Moves the selected column to the end of the order list, so the order of adding is the order
    // of the sort keys. The direction is fixed at this moment by the check box; changing the box
    // later does not alter entries already added.
    QListWidgetItem *item = ListFieldOrder->currentItem();
    if (!item || !item->isSelected()) return;
    const QString name = item->text();
    // takeItem hands ownership of the item to the caller, so it must be deleted here. The name was
    // copied beforehand because the item is gone after this line.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? name + DescSuffix : name);
}

void TF_FiltroGlobal::B_RemoveClick(QObject *) {
    QListWidgetItem *item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected()) return;
    QString name = item->text();
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    // Strips the descending mark, so "VALOR desc" returns to the available list as VALOR, where
    // sorting puts it back in its alphabetical place.
    if (name.endsWith(DescSuffix)) name.chop(DescSuffix.size());
    ListFieldOrder->addItem(name);
}
