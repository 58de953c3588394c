#pragma once

class TF_Processar_Retorno;

// Itaú's CNAB 240 return: the job behind ex_processar_retorno_itau.
void ProcessarRetornoItau(TF_Processar_Retorno **Tela);
