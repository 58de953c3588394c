#pragma once
#include "frame/C_Print_Form.h"

#include <functional>

class TF_Impressao_Cheque_Brisoma;

// The launcher of the cheque receipts of the lines selected on the cheque
// printing screen: previewed or printed, after the printer is chosen.
class TF_Relatorio_Recibo : public TF_Print_Form {
    Q_OBJECT
public:
    TF_Relatorio_Recibo(QWidget *parent, TF_Impressao_Cheque_Brisoma *Tela);

    // The printer dialog; false when cancelled. Tests answer it.
    std::function<bool()> EscolheImpressora;

    void B_VisualizaClick(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);

private:
    void executa(bool Imprime);
    TF_Impressao_Cheque_Brisoma *FTela;
};
