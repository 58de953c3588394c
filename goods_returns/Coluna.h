#pragma once
#include "platform/ui/DatasetModel.h"

// A grid column of these screens: field, title, width in pixels.
inline kavra::ui::GridColumn Coluna(const QString &Campo, const QString &Titulo, int Largura, bool SomenteLeitura = false) {
    kavra::ui::GridColumn c;
    c.fieldName = Campo;
    c.title = Titulo;
    c.width = Largura;
    c.readOnly = SomenteLeitura;
    return c;
}
