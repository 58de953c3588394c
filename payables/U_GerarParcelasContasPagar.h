#pragma once
#include "frame/C_Form.h"
#include "payables/ParcelasTituloPagar.h"

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QButtonGroup;
class QWidget;
class TNumEdit;

namespace kavra::db {
class DataSet;
}

// "Gerar Parcelas Contas Pagar": the title on screen as the template of a
// series of instalments.
class TF_GerarParcelasContasPagar : public TF_Single_Form {
    Q_OBJECT
public:
    // Titulo: the detail's title row (the template).
    TF_GerarParcelasContasPagar(QWidget *parent, kavra::db::DataSet *Titulo);

    QLineEdit *Edit1;                     // "Parcelas"
    QButtonGroup *AdrockRadioGroup1;      // 0 Data Fixa, 1 Dia Fixo, 2 Projeção Dias
    QDateEdit *cxDateEdit1;               // start date
    QLineEdit *Edit2;                     // "Prazo"
    TNumEdit *edtDiaFixo;
    QButtonGroup *cxRadioGroup1;          // 0 Manter Origem, 1 Previsão
    QWidget *Panel2;
    QLineEdit *EditEmpresaLocal;
    kavra::ui::SpeedButton *B_Local;
    QLabel *Label10;
    QDateEdit *cxDateEdit2;               // issue date of forecasts
    QLabel *Label7;                       // "Valor Parcela"
    kavra::ui::SpeedButton *B_OK;

    double v_new_sequencial = 0;
    QString v_numero_titulo;
    // The detail's save before generating and its cost-distribution check.
    std::function<void()> GravaTitulo;
    std::function<void()> VerificaRateio;

    // Prepares the dialog as the detail's "Gerar Parcelas" opens it.
    void Prepara();
    void AdrockRadioGroup1Click();
    void cxRadioGroup1Click();
    void Edit1Exit();
    void EditEmpresaLocalExit();
    void B_LocalClick();
    void B_OKClick();

private:
    kavra::db::DataSet *FTitulo;
};
