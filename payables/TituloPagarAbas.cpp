#include "payables/TituloPagarAbas.h"

// The detail's own tabs are all it has until the further tab classes are built in.
void AdicionaAbasTituloPagar(TF_Titulo_Pagar_Detalhe &) {}
