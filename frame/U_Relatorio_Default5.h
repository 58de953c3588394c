#pragma once
#include "frame/U_Relatorio_Default.h"

// Generation 5: Arial title, the page header's before-print also loads the
// logo; an empty report still prints; titled "Visualização".
class TF_Relatorio_Default5 : public TRelatorioBanda {
public:
    TF_Relatorio_Default5();
};
