#pragma once

class TF_Titulo_Pagar_Detalhe;

// The payable detail's further tabs (instructions, occurrences, attachments,
// instalments, history, invoices, advances) join its PageControl1 here, once,
// when the detail is created. The tab classes may also set the detail's
// GeradorParcelas.
void AdicionaAbasTituloPagar(TF_Titulo_Pagar_Detalhe &Detalhe);
