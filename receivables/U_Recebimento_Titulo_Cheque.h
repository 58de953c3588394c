#pragma once
#include "frame/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receivables/CamposBaixa.h"

class QLabel;
class QLineEdit;
class TF_Recebimento_Titulo_Banco_Detalhe;
class TF_Recebimento_Titulo_Cheque_Detalhe;
namespace kavra::ui {
class DBGrid;
}

// Settles the work rows with post-dated cheques: once the cheques add up to
// the titles' net value, one receipt per title linked to every cheque.
// "&Cancela" deletes the cheques entered here again.
class TF_Recebimento_Titulo_Cheque : public TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque(QWidget *parent = nullptr);

    std::unique_ptr<CamposBaixa::PainelConta> Conta;
    QLineEdit *Edit3;
    kavra::ui::SpeedButton *b_modifica, *b_exclui, *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QLabel *DBText1, *lbTotalCheque;
    kavra::db::Query Q_Recebimento_Titulo{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Recebimento_Titulo{&Q_Recebimento_Titulo};
    kavra::db::Query Q_Cheque_Pre{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Cheque_Pre{&Q_Cheque_Pre};
    kavra::ui::DBGrid *DBGrid1, *DBGrid2;
    TF_Recebimento_Titulo_Banco_Detalhe *DetalheTitulo;
    TF_Recebimento_Titulo_Cheque_Detalhe *DetalheCheque;

    QString operacao_cheque = QStringLiteral("N");
    // Set by the opener.
    int tipoBaixa = 0;
    double empresa = 0;
    bool devolucao = false;
    double contaCorrente = 0;

    void FormShow();
    void Edit3Exit(bool comSender);
    void b_contaClick();
    void SpeedButton1Click();   // "Adiciona"
    void SpeedButton2Click();   // "Modifica" of the cheques
    void SpeedButton3Click();   // "Exclui" of the cheques
    void b_modificaClick();
    void b_excluiClick();
    void B_OKClick();
    void B_CancelaClick();
    // The cheques entered in this dialog.
    const QList<double> &Cheques() const;

private:
    void atualiza();
};

extern TF_Recebimento_Titulo_Cheque *F_Recebimento_Titulo_Cheque;
