#pragma once
#include "frame/C_Filter.h"
#include "receivables/RecebimentoDialogos.h"

#include <QMap>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// One destination title of a conversion: stored as soon as it is saved.
class TF_Recebimento_Titulo_Conversao_Detalhe : public TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao_Detalhe(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Grava, *B_Sair;
    QLabel *DBText1, *Label30, *Label4;
    QLineEdit *DBEdit11, *DBEdit30, *DBEdit12, *DBEdit1, *DBEdit16, *DBEdit2, *DBEdit3, *DBEdit8, *DBEdit27, *DBEdit13;
    QLineEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit10, *DBEdit9;
    QDateEdit *AdrockDBDateTimeEdit1, *AdrockDBDateTimeEdit2, *AdrockDBDateTimeEdit3, *DBDateEdit4;
    QPlainTextEdit *DBMemo1;

    int plano_contas_unificado = 0;
    RecebimentoTitulo::TituloDestino titulo;
    bool novo = true;

    // Shows the title; true when it was saved (its key in titulo.chave).
    bool Edita(const RecebimentoTitulo::TituloDestino &t, bool ehNovo);

    void FormShow();
    void AdrockDBDateTimeEdit2Exit();
    void B_GravaClick();

private:
    void mostra();
    void le();
    void pesquisa(const QString &campo);
    QMap<QString, QLineEdit *> m_campos;
};

extern TF_Recebimento_Titulo_Conversao_Detalhe *F_Recebimento_Titulo_Conversao_Detalhe;
