#pragma once
#include "frame/U_Relatorio_Default5.h"

#include <QStringList>

namespace kavra::ui {
class DBGrid;
}

// How the screen presents its grid: a plain data grid, or one of the
// generation-5 views (a table view or a banded table view).
enum class TVisaoGrade { TableView, BandedTableView };

// A listing of a screen's grid on the generation-5 page.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    kavra::report::Band &ColumnHeaderBand1() { return *columnHeader; }
    kavra::report::Band &DetailBand1() { return *master.detail; }

    // All the data grid's columns; numbers right-aligned.
    void CriaRelatorio(kavra::ui::DBGrid *Grid);
    // A table view: all its columns; a banded table view: its visible ones.
    // Numbers, texts and dates right-aligned.
    void CriaRelatorio(kavra::ui::DBGrid *Grid, TVisaoGrade Visao);

    QStringList ColunasOmitidas;
};
