#pragma once
#include "frame/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QLineEdit;
class QRadioButton;
class TF_Impressao_Cheque_Brisoma;
namespace kavra::ui {
class DBGrid;
}

// Puts cheque movements of the screen's account back on its list: the
// unprinted ones, or those printed within a period, that are not on it.
class TF_Impressao_Cheque_Adiciona_Brisoma : public TF_Single_Form {
    Q_OBJECT
public:
    TF_Impressao_Cheque_Adiciona_Brisoma(QWidget *parent, TF_Impressao_Cheque_Brisoma *Tela);
    ~TF_Impressao_Cheque_Adiciona_Brisoma() override;

    kavra::db::Query Q_Movimento{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Movimento{&Q_Movimento};

    QRadioButton *rbNaoImpressos, *rbImpressos;
    QLineEdit *DateEdit1, *DateEdit2;   // "dd/mm/yyyy"
    kavra::ui::SpeedButton *b_executa, *B_OK, *B_Cancela;
    kavra::ui::DBGrid *DBGrid1;

    // Dates enabled only for the printed ones; emptied when turned off.
    void EscolheSituacao();
    void b_executaClick(QObject *Sender);
    void B_OKClick(QObject *Sender);

private:
    TF_Impressao_Cheque_Brisoma *FTela;
};
