#pragma once
#include "frame/C_Filter.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// The complement, date and observation of the instruction being added.
class TF_Instrucao_Titulo_Detalhe : public TFilter {
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo_Detalhe(QWidget *parent = nullptr);

    QDateEdit *AdrockDBDateTimeEdit1;
    QLineEdit *DBEdit1;
    QPlainTextEdit *DBMemo1;
    // Set by the screen before showing: the complement kind of the code.
    QString tipoComplemento;

    void FormShow();
    void B_OKClick();
};

extern TF_Instrucao_Titulo_Detalhe *F_Instrucao_Titulo_Detalhe;
