#pragma once
#include "platform/ui/DatasetModel.h"

// A read-only grid column sized for `chars` characters.
inline kavra::ui::GridColumn ColunaGrade(const char *field, const char *title, int chars) {
    kavra::ui::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = chars * 8;
    c.readOnly = true;
    return c;
}
