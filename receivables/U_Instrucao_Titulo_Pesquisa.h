#pragma once
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receivables/InstrucaoLoteRegras.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace kavra::ui {
class DBLookupComboBox;
class SpeedButton;
}

// The search panel of the batch instructions screen: company, period,
// titles of closed folders with their species, and a text search on a
// column of the title list. It only gathers the criteria; the screen runs them.
class TPesquisaTitulosInstrucao : public QFrame {
    Q_OBJECT
public:
    explicit TPesquisaTitulosInstrucao(QWidget *parent);

    kavra::db::Query Q_Empresa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Empresa{&Q_Empresa};
    kavra::ui::DBLookupComboBox *DBLookupComboBox1;
    QCheckBox *CheckBox1, *CheckBox2, *cbEspecie;
    QRadioButton *RadioButton1, *RadioButton2, *RadioMaiuscula, *RadioMinuscula, *RadioIdentico;
    QDateEdit *AdrockDateTimeEdit1, *AdrockDateTimeEdit2;
    QLineEdit *edEspecie, *Word_Search;
    kavra::ui::SpeedButton *SpeedButton1, *B_Pesquisa, *SpeedButton2;
    QLabel *lbEspecie;
    QComboBox *ComboBox1, *ComboBox2;

    // The companies the user may see, "<Todas>" chosen.
    void abreEmpresas();
    // The search columns: the list's fields, the fifth chosen; the first operator.
    void mostraColunas(const QStringList &campos);
    InstrucaoLote::Pesquisa pesquisa() const;

    void CheckBox1Click();
    void CheckBox2Click();
    void cbEspecieClick();
    void SpeedButton1Click();
    void edEspecieExit();
};
