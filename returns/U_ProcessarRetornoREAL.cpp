#include "returns/U_ProcessarRetornoREAL.h"

#include "returns/Cnab240Retorno.h"

#include <algorithm>

void ProcessarRetornoREAL(TF_Processar_Retorno **Tela) {
    VariacaoCnab240 v = VariacaoCnab240::Padrao();
    v.cabecalho = VariacaoCnab240::Cabecalho::Descartado;
    v.bancos = {QStringLiteral("356")};
    v.chave = ChaveTexto;
    v.situacao = VariacaoCnab240::Situacao::Ir1;
    v.brancoSemSituacao = false;
    v.sqlLocaliza = {
        QStringLiteral("Select /*PRG #7967*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico "),
        QStringLiteral(" where sequencial_item_pagamento = :sequencial "),
        QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    // Segment A: the amount asked for, and the scheduled date as the payment date.
    SegmentoCnab240 &a = v.segmentos.front();
    a.valorDocumento = a.valorPagamento = {120, 134};
    a.pagamento = {94, 101};
    // A bill's amount is the document's (100-114), which its lote trailer sums.
    std::find_if(v.segmentos.begin(), v.segmentos.end(), [](const SegmentoCnab240 &s) { return s.letra == u'J'; })
        ->valorDocumento = {100, 114};
    SomaNoLote(v, {{u'J', {100, 114}}});
    Cnab240Retorno(Tela, std::move(v)).Executa();
}
