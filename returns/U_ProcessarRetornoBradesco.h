#pragma once

class TF_Processar_Retorno;

// Bradesco's Pag-For return (500 positions): the job behind
// ex_processar_retorno_bradesco.
void ProcessarRetornoBradesco(TF_Processar_Retorno **Tela);
