#pragma once

class TF_Processar_Retorno;

// Santander's CNAB 240 return: the job behind ex_processar_retorno_santander.
void ProcessarRetornoSantander(TF_Processar_Retorno **Tela);
