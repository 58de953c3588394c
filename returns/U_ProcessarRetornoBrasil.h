#pragma once

class TF_Processar_Retorno;

// Banco do Brasil's CNAB 240 return: the job behind ex_processar_retorno_brasil.
void ProcessarRetornoBrasil(TF_Processar_Retorno **Tela);
