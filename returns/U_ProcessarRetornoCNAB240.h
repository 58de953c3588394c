#pragma once

class TF_Processar_Retorno;

// The CNAB 240 return of any bank (read as Banco do Brasil's): ex_processar_retorno_cnab240.
void ProcessarRetornoCNAB240(TF_Processar_Retorno **Tela);
