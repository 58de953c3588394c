/*
 * Reads bank 033's CNAB 240 return by filling in a set of layout settings and running the shared
 * Cnab240Retorno job on it. The settings start from the common defaults, and the segment table is
 * then replaced whole. Segments I, O and N take document and paid amounts from one field, while A
 * and J keep two.
 */
#include "returns/U_ProcessarRetornoSantander.h"

#include "returns/Cnab240Retorno.h"

void ProcessarRetornoSantander(TF_Processar_Retorno **Tela) {
    using Forma = SegmentoCnab240::Forma;
    constexpr Campo nenhum{};
    VariacaoCnab240 v = VariacaoCnab240::Padrao();
    v.bancos = {QStringLiteral("033")};
    v.cabecalho = VariacaoCnab240::Cabecalho::RecusaRemessa;
    v.situacao = VariacaoCnab240::Situacao::Qualquer00;
    v.brancoSemSituacao = false;
    v.tipoArquivo = VariacaoCnab240::TipoArquivo::Codigo00;
    // The null test is needed because in SQL a null retorno <> 'O' is not true, so items with no
    // return yet would be missed.
    v.sqlLocaliza = {QStringLiteral("select rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade "),
                     QStringLiteral(" from kavra_fin.item_pagamento_eletronico                          "),
                     QStringLiteral("where sequencial_item_pagamento = :sequencial                      "),
                     QStringLiteral("   and (retorno <> 'O' or retorno is null)                       ")};
    // Every kind but A takes the file's bank; no account inside an O barcode.
    v.segmentos = {
        {u'A', {74, 93}, {44, 73}, {21, 23}, {24, 28}, {29, 29}, {30, 41}, {42, 42}, Forma::Conta,
         {120, 134}, {163, 177}, {94, 101}, {155, 162}},
        {u'I', {136, 155}, {33, 72}, {1, 3}, nenhum, nenhum, nenhum, nenhum, Forma::Nome,
         {113, 127}, {113, 127}, {128, 135}, {128, 135}},
        {u'J', {183, 202}, {62, 91}, {1, 3}, nenhum, nenhum, nenhum, nenhum, Forma::Nome,
         {100, 114}, {153, 167}, {92, 99}, {145, 152}},
        {u'O', {123, 142}, {62, 91}, {1, 3}, nenhum, nenhum, nenhum, nenhum, Forma::Nome,
         {108, 122}, {108, 122}, {92, 99}, {100, 107}},
        {u'N', {18, 37}, {58, 87}, {1, 3}, nenhum, nenhum, nenhum, nenhum, Forma::Conta,
         {96, 110}, {96, 110}, {88, 95}, {88, 95}},
    };
    SomaNoLotePadrao(v);
    // The job takes over v here, so every setting must be in place before this line.
    Cnab240Retorno(Tela, std::move(v)).Executa();
}
