#include "returns/U_ProcessarRetornoCNAB240.h"

#include "returns/Cnab240Retorno.h"

void ProcessarRetornoCNAB240(TF_Processar_Retorno **Tela) { Cnab240Retorno(Tela, VariacaoCnab240::Padrao()).Executa(); }
