#include "returns/U_ProcessarRetornoItau.h"

#include "returns/Cnab240Retorno.h"

namespace {

// A tax form of segment N: its amounts and dates; the lote trailer sums the
// total to pay.
SegmentoCnab240 N(const char *Tributo, Campo Documento, Campo Pago, Campo Vencimento, Campo Pagamento) {
    constexpr Campo nenhum{};
    return {u'N', {196, 215}, {166, 195}, {1, 3}, nenhum, nenhum, nenhum, nenhum, SegmentoCnab240::Forma::Conta,
            Documento, Pago, Vencimento, Pagamento, 341, false, Pago, Tributo};
}

} // namespace

// The records tell the file kind: one code "00" makes it a payment
// confirmation, otherwise it confirms schedulings; "00" or "BD" in any code
// accepts a record.
void ProcessarRetornoItau(TF_Processar_Retorno **Tela) {
    using Forma = SegmentoCnab240::Forma;
    constexpr Campo nenhum{};
    VariacaoCnab240 v;
    v.cabecalho = VariacaoCnab240::Cabecalho::Descartado;
    v.bancos = {QStringLiteral("341")};
    v.chave = ChaveTexto;
    v.situacao = VariacaoCnab240::Situacao::Qualquer00OuBD;
    v.brancoSemSituacao = false;
    v.tipoArquivo = VariacaoCnab240::TipoArquivo::Codigo00OuAgendamento;
    v.rejeicaoHabilita = true;
    v.sqlLocaliza = {
        QStringLiteral("Select /*PRG# 7327*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico "),
        QStringLiteral(" where sequencial_item_pagamento = :sequencial "),
        QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    // letter, key, payee, bank, branch, digit, account, digit, CAMPO_TOTAL,
    // document amount, paid amount, due date, payment date, account bank
    v.segmentos = {
        {u'A', {74, 93}, {44, 73}, {21, 23}, {24, 28}, {29, 29}, {30, 41}, {42, 42}, Forma::Conta,
         {120, 134}, {163, 177}, {94, 101}, {155, 162}},
        {u'J', {183, 202}, {62, 91}, {18, 20}, nenhum, nenhum, nenhum, nenhum, Forma::Nome,
         {100, 114}, {153, 167}, {92, 99}, {145, 152}},
        {u'O', {175, 194}, {66, 95}, {18, 20}, {38, 41}, nenhum, {42, 48}, nenhum, Forma::ContaNoBancoDaConta,
         {122, 136}, {122, 136}, {96, 103}, {137, 144}, 341},
        // Taxes, by the code at 18-19, where the remittance writes each form:
        // the principal as the document amount, the total to pay as paid.
        // GPS has no due date: its payment date stands in.
        N("01", {44, 57}, {86, 99}, {100, 107}, {100, 107}),    // GPS
        N("02", {64, 77}, {106, 119}, {120, 127}, {128, 135}),  // DARF
        N("03", {64, 77}, {106, 119}, {120, 127}, {128, 135}),  // DARF Simples
        N("05", {83, 96}, {125, 138}, {139, 146}, {147, 154}),  // GARE-SP ICMS
        N("07", {67, 80}, {95, 108}, {109, 116}, {117, 124}),   // IPVA
        N("08", {67, 80}, {95, 108}, {109, 116}, {117, 124}),   // DPVAT
    };
    v.codigoTributo = {18, 19};
    v.totalLote = {24, 41};
    v.totalLoteTributos = {66, 79};   // what the lote pays; 24-37 sums the principals
    SomaNoLote(v, {{u'A', {120, 134}}, {u'J', {153, 167}}, {u'O', {122, 136}}});
    Cnab240Retorno(Tela, std::move(v)).Executa();
}
