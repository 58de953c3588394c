#pragma once

class TF_Processar_Retorno;

// Banco Safra's supplier-payment return: the job behind
// ex_processar_retorno_safra.
void ProcessarRetornoSafra(TF_Processar_Retorno **Tela);
