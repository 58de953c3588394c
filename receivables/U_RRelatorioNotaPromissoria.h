#pragma once
#include "frame/Extenso.h"
#include "frame/U_Relatorio_Default.h"
#include "platform/db/Query.h"

// One promissory note per title of key list 0: due date, number and value, the
// value and the due date in words, the client as issuer, and the receipts the
// note stands for.
class TF_RRelatorioNotaPromissoria : public TF_Relatorio_Default {
public:
    TF_RRelatorioNotaPromissoria();

    kavra::db::Query Q_Relatorio{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Titulos{QStringLiteral("Data_Base")};
    TExtenso Extenso1, Extenso2;

    kavra::report::Band &DetailBand1() { return *master.detail; }

private:
    void DetailBand1BeforePrint(kavra::report::Band &band);
};

// Text in words over two labels: wrapped at word boundaries to the first
// label's width, both lines filled with " *" and cut at their own widths.
QStringList LinhasPorExtenso(const QString &Texto, const kavra::report::Font &Fonte, double LarguraLinha1,
                             double LarguraLinha2);
