#pragma once
#include "platform/ui/DatasetModel.h"

// A read-only grid column `chars` average characters wide.
inline kavra::ui::GridColumn ColunaLeitura(const char *field, const char *title, int chars, const QString &format = {}) {
    kavra::ui::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = chars * 8;
    c.readOnly = true;
    c.displayFormat = format;
    return c;
}
