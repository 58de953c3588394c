#pragma once
#include "frame/C_Form5.h"
#include "platform/ui/DatasetModel.h"

namespace kavra::ui {
class DBGrid;
}

// The consultation screen of generation 5: a search button that commits the
// control being edited first, and the title-click sort at the marker.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Localiza;
    kavra::ui::SpeedButton *b_detalhe;
    kavra::ui::SpeedButton *b_imprime;
    kavra::ui::SpeedButton *b_grafico;

    void B_LocalizaClick(QObject *Sender);
    // Sorts the grid's query by the clicked column (bound by descendants to
    // their grids' title clicks).
    void CliqueTitulo(kavra::ui::DBGrid *Grid, const kavra::ui::GridColumn &Column);
};
