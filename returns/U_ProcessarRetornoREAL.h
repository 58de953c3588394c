#pragma once

class TF_Processar_Retorno;

// Banco Real's CNAB 240 return: the job behind ex_processar_retorno_real.
void ProcessarRetornoREAL(TF_Processar_Retorno **Tela);
