#pragma once
#include "frame/C_Filter.h"
#include "platform/core/DateTime.h"

#include <optional>

class QLineEdit;

// "Informe a data": the payment date of a receipt of layouts C and D.
class TF_Titulo_Pagar_DataPagamento : public TFilter {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget *parent = nullptr);

    QLineEdit *DataPagamento;
    std::optional<kavra::DateTime> Data() const;   // unset when empty or not a date
    void setData(kavra::DateTime Data);

    void B_OKClick();
};

// Shows the dialog on the proposed day; the date confirmed, or unset when cancelled.
std::optional<kavra::DateTime> PedeDataPagamento(QWidget *parent, kavra::DateTime Proposta);
