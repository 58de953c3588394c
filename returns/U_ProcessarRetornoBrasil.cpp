/*
 * Runs the shared CNAB 240 job with its default variation unchanged.
 */
#include "returns/U_ProcessarRetornoBrasil.h"

#include "returns/Cnab240Retorno.h"

void ProcessarRetornoBrasil(TF_Processar_Retorno **Tela) { Cnab240Retorno(Tela, VariacaoCnab240::Padrao()).Executa(); }
