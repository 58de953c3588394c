#pragma once
#include "frame/U_Relatorio_Default.h"

#include <QList>
#include <QStringList>

namespace kavra::ui {
class DBGrid;
}

// One grid column as a listing prints it.
struct TColunaListagem {
    QString titulo;
    QString campo;
    QString formato;           // the grid column's number or date mask; the field's own when empty
    double largura = 0;
    Qt::Alignment alinhamentoTitulo = Qt::AlignLeft;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    // The grid footer's summary of the column, printed after the rows.
    int resumo = 0;            // 0 none, 1 sum, 2 count
    QString formatoResumo;
};

// Builds a listing's columns: each label goes 10 units right of the rightmost
// one on the column-header band (the first at 1) with its data text under it
// on the detail band, printed as the grid shows it, and as wide as the
// column or its title, whichever is wider; a column passing the band turns a portrait page to
// landscape, and one passing even that is left out (its title goes into
// Omitidas). The left-out columns are named on the first page, and the
// footer summaries printed after the rows.
void MontaColunasListagem(TRelatorioBanda &Relatorio, kavra::report::Band &Cabecalho,
                          kavra::report::Band &Detalhe, const kavra::report::Font &FonteTitulo,
                          const kavra::report::Font &FonteDados, double TopoTitulo, double TopoDados,
                          double Altura, const QList<TColunaListagem> &Colunas, QStringList &Omitidas);

// The text naming the columns that did not fit.
QString MensagemColunasOmitidas(const QStringList &Omitidas);

// A listing of a screen's grid on the generation-2 page.
class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();

    kavra::report::Band &ColumnHeaderBand1() { return *columnHeader; }
    kavra::report::Band &DetailBand1() { return *master.detail; }

    // The grid's visible columns, aligned like the grid's titles and cells.
    void CriaRelatorio(kavra::ui::DBGrid *Grid);

    // Titles of the columns left out for want of room.
    QStringList ColunasOmitidas;
};
