#pragma once
#include "frame/C_PesquisaGlobal.h"

class QComboBox;

// What the lookups that take their statement as text share: the statement
// wrapped between the WHERE and ORDER BY markers, a search on a chosen
// column with an operator and a case mode whose value is always a bound
// parameter (:ValorPesquisa), and the title-click sort at the marker.
class TPesquisaMarcadores : public kavra::ui::Form {
    Q_OBJECT
public:
    ~TPesquisaMarcadores() override;
    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_OK, *B_Cancela, *B_Tabela;
    QWidget *Panel1;
    QComboBox *ComboBox1;   // search column
    QComboBox *ComboBox2;   // operator
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula, *RadioMinuscula, *RadioIdentico;
    kavra::db::Query Query{QStringLiteral("Data_Base")};
    kavra::db::DataSource DataSource1{&Query};
    kavra::ui::DBGrid *DBGrid1;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Pesquisar1, *OK1, *Cancela1;
    kavra::ui::PopupMenu *PopupMenu2;
    kavra::ui::MenuItem *Localizar1;

    // The comparison for the operator, against :ValorPesquisa.
    QString Predicado(const QString &operador, const QString &valor) const;
    // The value :ValorPesquisa takes: trimmed, with the operator's wildcards.
    static QString ValorPesquisa(const QString &operador, const QString &valor);

    void DBGrid1TitleClick(kavra::ui::DBGrid *Grid, const kavra::ui::GridColumn &Column);

protected:
    TPesquisaMarcadores(QWidget *parent, const QString &name, const QStringList &operators,
                        TToolBarStrip::Generation generation);
    // The caller's statement between the markers.
    static QStringList wrapped(const QString &statement, const QString &selectLine, const QString &closeLine);
    // Rewrites the line after the WHERE marker for the typed search and
    // binds its value; `extra` lines follow it.
    void writeSearch(const QStringList &extra = {});
    // The search button of the dialog (B_Pesquisa or B_Localiza).
    kavra::ui::SpeedButton *searchButton = nullptr;

    // The generation-5 lookups: their operators, and the "Localizar" button
    // and menu texts they put in place of "Pesquisar".
    static QStringList operadoresGeracao5();
    kavra::ui::SpeedButton *adicionaLocalizar();
    // Shows the dialog; on OK, the value of column ResultField (from 1) of
    // the chosen row, else Null. The query is closed either way.
    QVariant mostraEEscolhe(int ResultField);
};
