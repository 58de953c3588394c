#pragma once

class TF_Processar_Retorno;

// Unibanco's supplier-payment return: the job behind
// ex_processar_retorno_unibanco.
void ProcessarRetornoUnibanco(TF_Processar_Retorno **Tela);
