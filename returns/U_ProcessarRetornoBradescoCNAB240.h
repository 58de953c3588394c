#pragma once

class TF_Processar_Retorno;

// Bradesco's CNAB 240 return: the job behind ex_processar_retorno_bradescocnab240.
void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno **Tela);

class QString;

// The digits of a text as a number; 0 when it has none.
double NumerosParaFloat(const QString &Texto);
