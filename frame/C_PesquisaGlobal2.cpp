/*
 * Opens a lookup on a statement passed as text. Open wraps the statement in an outer SELECT, binds
 * the values it names, opens the query and sets up the search panel for the style, then leaves
 * showing and choosing to mostraEEscolhe. A search has writeSearch prepare the query and then
 * opens it again.
 */
#include "frame/C_PesquisaGlobal2.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

using namespace kavra;

FormaDoModulo<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : TPesquisaMarcadores(parent, u"F_PesquisaGlobal2"_qs,
                          {u"Contendo"_qs, u"Iniciado"_qs, u"Finalizado"_qs, u"="_qs, u"<"_qs, u"<="_qs, u">"_qs,
                           u">="_qs, u"<>"_qs},
                          TToolBarStrip::Generation::G2) {
    B_Pesquisa = new ui::SpeedButton(Panel1, u"B_Pesquisa"_qs, u"&Pesquisar"_qs);
    Panel1->layout()->addWidget(B_Pesquisa);
    searchButton = B_Pesquisa;
    ui::setPopupMenu(Panel1, PopupMenu2);
    B_Pesquisa->onClick = [this](QObject *s) { B_PesquisaClick(s); };
    Query.afterOpen = [this](db::DataSet &set) { MostraColunas(DBGrid1, set); };
    onShow = [this](QObject *s) { FormShow(s); };
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    return Open(SQL, {}, ResultField, DefaultField, DefaultOperator, Style);
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, const QList<std::pair<QString, QVariant>> &Valores,
                                  int ResultField, int DefaultField, int DefaultOperator, pgStyle Style) {
    Query.close();
    Query.sql().setLines(wrapped(SQL, u"SELECT * FROM ("_qs, u")"_qs));
    // A value the statement does not name is left out.
    for (const auto &[nome, valor] : Valores)
        if (db::Param *p = Query.params().findParam(nome)) p->setValue(valor);
    // Opened before the panel is filled, because ComboBox1 takes its items from the query's field
    // names.
    Query.open();
    const bool search = Style == pgWordSearch;
    B_Pesquisa->setVisible(search);
    B_Pesquisa->setEnabled(search);
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    if (search) {
        ComboBox1->clear();
        ComboBox1->addItems(Query.fieldNames());
        // Both defaults count from 1 while the combo boxes count from 0, so 1 picks the first
        // entry; 0 becomes -1, which leaves the box with nothing selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    return mostraEEscolhe(ResultField);
}

void TF_PesquisaGlobal2::FormShow(QObject *) {
    // isVisibleTo looks at the hidden state of the widget and its parents up to this form, so with
    // Panel1 hidden for pgSingle the field gets no focus.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject *) {
    ui::WaitCursor wait;
    writeSearch();
    Query.open();
}

QVariant PesquisaGlobal2(const QString &SQL, const QList<std::pair<QString, QVariant>> &Valores, int ResultField,
                         int DefaultField, int DefaultOperator, pgStyle Style) {
    // Declared outside the if, so a temporary dialog lives until Open has returned its value.
    std::unique_ptr<TF_PesquisaGlobal2> propria;
    TF_PesquisaGlobal2 *dialogo = F_PesquisaGlobal2;
    if (!dialogo) {
        propria = std::make_unique<TF_PesquisaGlobal2>();
        dialogo = propria.get();
    }
    return dialogo->Open(SQL, Valores, ResultField, DefaultField, DefaultOperator, Style);
}
