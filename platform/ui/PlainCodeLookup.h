#pragma once
#include "platform/ui/DataControls.h"

namespace kavra::ui {

// A code lookup on a plain edit of a dialog (no field behind it): a code the
// clerk typed and the lookup does not find is refused when the edit is left,
// and by checkCodes on saving; a code the dialog showed is not checked.
void setCodeLookup(QLineEdit *edit, DataControl::CodeLookup lookup);

} // namespace kavra::ui
