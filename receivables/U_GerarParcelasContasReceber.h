#pragma once
#include "frame/C_Form.h"
#include "platform/core/DateTime.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TF_Titulo_Receber_Novo_Detalhe;

// "Gerar Parcelas Contas Receber": creates further instalments of the title
// the detail screen shows, on its base due date or a number of days apart.
// It stays open after creating them; the user leaves with Sair.
class TF_GerarParcelasContasReceber : public TF_Single_Form {
    Q_OBJECT
public:
    TF_GerarParcelasContasReceber(QWidget *parent, TF_Titulo_Receber_Novo_Detalhe *Detalhe);

    kavra::ui::SpeedButton *B_OK;
    QLineEdit *Edit1;   // how many
    QLabel *Label4, *Label7;
    QGroupBox *AdrockRadioGroup1;
    QRadioButton *rbFixo, *rbProjecao;
    QLabel *Label3;     // the base due date, with "Fixo"
    QLineEdit *Edit2;   // days apart, with "Projeção Dias"
    QLabel *Label5, *Label8, *Label6, *DBText1;

    kavra::DateTime DataBase;       // the title's base due date, set by the opener
    QString v_numero_titulo;
    double v_new_sequencial = 0;    // key of the instalment created last; 0 when none

    void FormShow(QObject *Sender);
    void AdrockRadioGroup1Click();
    void Edit1Exit();
    void B_OKClick();

private:
    TF_Titulo_Receber_Novo_Detalhe *m_detalhe;
};
