#include "returns/U_ProcessarRetornoHSBC.h"

#include "returns/Cnab240Retorno.h"

// The header tells a consistency file (schedulings accepted with "BD") from
// a payment confirmation ("00"); only IR1 is judged. Lotes of service 50
// pay transfers between the company's accounts.
void ProcessarRetornoHSBC(TF_Processar_Retorno **Tela) {
    using Forma = SegmentoCnab240::Forma;
    constexpr Campo nenhum{};
    VariacaoCnab240 v;
    v.cabecalho = VariacaoCnab240::Cabecalho::Tipo181;
    v.bancos = {QStringLiteral("399")};
    v.chave = ChaveTexto;
    v.situacao = VariacaoCnab240::Situacao::Ir1PorTipo;
    v.brancoSemSituacao = false;
    v.rejeicaoHabilita = true;
    v.ocorrencias = 1;
    v.chaveTransferencia = {74, 89};
    v.sqlLocaliza = {
        QStringLiteral("Select /*PRG# 7328*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico "),
        QStringLiteral(" where sequencial_item_pagamento = :sequencial "),
        QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    v.sqlTransferencia = {
        QStringLiteral("Select /*PRG# 7328*/ rownum, id_item_pagamento_transf  from kavra_fin.item_pagamento_transferencia "),
        QStringLiteral(" where id_item_pagamento_transf = :sequencial "),
        QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    // letter, key, payee, bank, branch, digit, account, digit, CAMPO_TOTAL,
    // amount units (document, paid), due date, payment date, -, hundredths
    // after the units. A credit has one amount; a boleto's title value
    // stands apart from what it pays.
    v.segmentos = {
        {u'A', {74, 89}, {44, 73}, {21, 23}, {24, 28}, nenhum, {30, 41}, {42, 42}, Forma::Conta,
         {122, 132}, {122, 132}, {94, 101}, {94, 101}, 0, true},
        {u'J', {183, 202}, {62, 91}, {18, 20}, nenhum, nenhum, nenhum, nenhum, Forma::Nome,
         {102, 112}, {155, 165}, {92, 99}, {145, 152}, 0, true},
    };
    // Every record of an item carries the item's number; the lote trailer
    // sums the items at 27-41.
    v.numeracaoPorItem = true;
    v.totalLote = {27, 41};
    SomaNoLote(v, {{u'A', {122, 134}}, {u'J', {155, 167}}});
    Cnab240Retorno(Tela, std::move(v)).Executa();
}
