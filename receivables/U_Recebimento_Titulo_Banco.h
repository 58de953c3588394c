#pragma once
#include "frame/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receivables/CamposBaixa.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class TF_Recebimento_Titulo_Banco_Detalhe;
namespace kavra::ui {
class DBGrid;
}

// Settles the work rows by bank: one credit movement on an account with one
// receipt per title, all in one unit.
class TF_Recebimento_Titulo_Banco : public TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco(QWidget *parent = nullptr);

    QLineEdit *Edit5, *Edit6, *Edit7;
    kavra::ui::SpeedButton *b_historico, *b_especie, *b_modifica, *b_exclui;
    QLabel *Label13, *Label9, *Label14;
    QDateEdit *DateEdit1;
    kavra::db::Query Q_Work_Recebimento{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Recebimento_Titulo{&Q_Work_Recebimento};
    kavra::ui::DBGrid *DBGrid1;
    TF_Recebimento_Titulo_Banco_Detalhe *Detalhe;
    std::unique_ptr<CamposBaixa::PainelConta> Conta;
    QLineEdit *Edit3;

    QString operacao = QStringLiteral("N");
    double seq_conta = 0;
    double seq_movimento_bancario = 0;
    // Set by the opener: the settlement type, the local company and the mode.
    int tipoBaixa = 0;
    double empresa = 0;
    bool devolucao = false;

    void FormShow();
    // The checks raise kavra::Abort after their message.
    void Edit3Exit();
    void Edit5Exit(bool comSender);
    void Edit7Exit();
    void b_contaClick();
    void b_historicoClick();
    void b_especieClick();
    void b_modificaClick();
    void b_excluiClick();
    void B_OKClick();
    // Sum of the work rows' net values into Label9.
    void Total();

private:
    void reabre();
    bool m_documentoSequencial = false;
};

extern TF_Recebimento_Titulo_Banco *F_Recebimento_Titulo_Banco;
