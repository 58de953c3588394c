#pragma once

class TF_Processar_Retorno;

// HSBC's CNAB 240 return: the job behind ex_processar_retorno_hsbc.
void ProcessarRetornoHSBC(TF_Processar_Retorno **Tela);
