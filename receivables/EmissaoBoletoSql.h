#pragma once
#include <QStringList>

// The statements of boleto issuing, as lines (the optional blocks of the
// title query are switched by tag).
namespace EmissaoBoletoSql {

// The open collection titles to issue, one row per title, with everything
// the engine title is filled from. Parameters OPCAO_VALOR and DATA_BASE;
// blocks CRITERIO-00 (titles of key list 10) and CRITERIO-01 (invoices of key
// list 9), both switched on as written.
QStringList ImpressaoBoletoLaser();
// The agency and correspondent account of the title (:SEQUENCIAL_CONTA_CORRENTE,
// :SEQ_CONTA_CORRESPONDENTE), in one row.
QStringList AgenciaBoleto();
// The observation printed on the boletos of an account (:SEQUENCIAL_CONTA_CORRENTE)
// or, when it has none of its own, of the bank (:BANCO).
QStringList ObservacaoBanco();
QStringList DadosCedente();            // :EMPRESA
QStringList Parametros();              // :codigo_empresa (sales parameters)
QStringList ParametrosFinanceiro();    // :CODIGO_EMPRESA

} // namespace EmissaoBoletoSql
