#pragma once

// The receivable titles screen as the module's export opens it: created into
// F_Titulo_Receber_Novo, owned by the application object, and shown modal
// (after the clock check; freed afterwards) or modeless.
void ExTituloReceber(bool Modal);
