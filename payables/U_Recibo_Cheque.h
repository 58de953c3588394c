#pragma once
#include "frame/U_Relatorio_Default.h"
#include "platform/db/Query.h"

#include <QList>

// The receipt of each cheque movement, one to a page: the amounts, the payer
// company, the amount in words, the titles paid, place and date, and the
// payee's name, address and tax id.
class TF_Recibo_Cheque : public TRelatorioBanda {
public:
    TF_Recibo_Cheque();

    kavra::db::Query Q_Recibo{QStringLiteral("Data_Base")};

    // The statement for the movements of the account in the company; the
    // configuration decides whether payables must name a paying bank.
    void PreparaConsulta(const QList<double> &Movimentos, double Empresa, double Conta);
};

// "CHAPECÓ, 05 de JULHO de 2026" from a city and a date.
QString DataRecibo(const QString &Cidade, kavra::DateTime Data);
