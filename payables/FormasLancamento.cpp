/*
 * Keeps, for each paying bank, the list of payment kinds with the column changes each kind makes,
 * and applies the chosen kind to a payment modality's row. ListaDoBanco picks the list by bank
 * number and layout; Aplica then runs the list's opening effects, writes the kind's code and
 * caption, and runs the kind's own effects, so a later effect overrides an earlier one on the same
 * column. Kinds are found by their exact caption, which makes the captions keys as well as labels.
 * The lists are built once and shared; the changes go to the current row, and nothing here posts
 * it.
 */
#include "payables/FormasLancamento.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

using kavra::db::DataSet;
using kavra::db::DataSetState;

namespace FormasLancamento {
namespace {

// Stored names of the row's columns that the kinds touch.
// The paying bank; the payee account is CONTA_CORRENTE / DIGITO_CONTA_CORRENTE.
const QString kBancoModalidade = QStringLiteral("CODIGO_BANCO");

// Overwrites the column whenever the kind is chosen, on new and existing rows alike.
Efeito define(const char *coluna, const char *valor) { return {QString::fromLatin1(coluna), Acao::Define, QString::fromUtf8(valor), false}; }
// The final true limits the effect to a row being inserted, so choosing a kind again on an
// existing row keeps the value stored there.
Efeito defineNovo(const char *coluna, const char *valor) { return {QString::fromLatin1(coluna), Acao::Define, QString::fromUtf8(valor), true}; }
// Sets the column to null, where esvazia writes empty text; aplica keeps the two apart.
Efeito limpa(const char *coluna) { return {QString::fromLatin1(coluna), Acao::Limpa, {}, false}; }
Efeito esvazia(const char *coluna) { return {QString::fromLatin1(coluna), Acao::Esvazia, {}, false}; }
// The payee's person type on a new row.
const Efeito kPessoaNovo{QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Acao::PessoaPeloDocumento, {}, true};


// The last flag tells whether the kind accepts the electronic payment note, which EscolheSantander
// checks. It is true unless the caller passes false.
Forma kind(const char16_t *descricao, const char *codigo, std::vector<Efeito> efeitos = {}, bool observacao = true) {
    return Forma{QString::fromUtf16(descricao), QString::fromLatin1(codigo), std::move(efeitos), observacao};
}

// Takes the effect by value, so a shared effect can be given a condition here and still be used
// unconditionally elsewhere. Despite the name, it attaches whichever condition is passed.
Efeito comFgts(Efeito e, Condicao c) {
    e.condicao = c;
    return e;
}

// Field groups.
const Efeito kLimpaContribuinte[] = {limpa("TIPO_CONTRIBUINTE"), limpa("ID_CONTRIBUINTE")};
// Clears branch and account but leaves the payee's bank; kLimpaBancoEConta clears the bank as
// well.
const Efeito kLimpaContaFornecedor[] = {limpa("CODIGO_AGENCIA_FORNECEDOR"), limpa("DIGITO_AGENCIA_FORNECEDOR"),
                                        limpa("CONTA_CORRENTE"), limpa("DIGITO_CONTA_CORRENTE")};
const Efeito kLimpaBancoEConta[] = {limpa("CODIGO_BANCO_FORNECEDOR"), limpa("CODIGO_AGENCIA_FORNECEDOR"),
                                    limpa("DIGITO_AGENCIA_FORNECEDOR"), limpa("CONTA_CORRENTE"), limpa("DIGITO_CONTA_CORRENTE")};
// These become empty text, not null as in the groups above.
const Efeito kEsvaziaConta[] = {esvazia("CONTA_CORRENTE"), esvazia("DIGITO_CONTA_CORRENTE")};
const Efeito kEsvaziaFavorecido[] = {esvazia("RAZAO_SOCIAL_FAVORECIDO"), esvazia("TIPO_PESSOA_FAVORECIDO")};
const Efeito kLimpaParametroGps[] = {limpa("CODIGO_PARAMETRO_PAG_INSS"), limpa("ID_PARAMETRO_PAGAMENTO_INSS")};

// The kind's own effects come first and the groups follow in argument order. That order counts,
// because effects run one after another and the last write to a column stays.
template <typename... Grupos>
std::vector<Efeito> junta(std::initializer_list<Efeito> proprios, const Grupos &...grupos) {
    std::vector<Efeito> out(proprios);
    (out.insert(out.end(), std::begin(grupos), std::end(grupos)), ...);
    return out;
}

// The opening effects give a new row purpose 20, and the kind's own effects may then replace it.
// Choosing kind 30 on a new row writes 20 and then 98; on an existing row both are skipped and the
// stored purpose stays. Kind 04 uses a plain define, so it writes 30 in either case.
ListaBanco brasil() {
    const Efeito tributo = defineNovo("FINALIDADE_DOC", "98");
    // The members are the bank number, the layout (empty accepts any), the effects run before
    // every choice, and the kinds.
    return {1, {},
            junta({kPessoaNovo, defineNovo("FINALIDADE_DOC", "20")}, kLimpaParametroGps),
            {
                {u"Crédito em Conta Corrente"_qs, u"01"_qs, junta({define("CODIGO_BANCO_FORNECEDOR", "1")}, kLimpaContribuinte)},
                {u"Crédito Administrativo"_qs, u"02"_qs, junta({}, kEsvaziaConta, kLimpaContribuinte)},
                {u"DOC/TED - Documento de Crédito"_qs, u"03"_qs, junta({}, kLimpaContribuinte)},
                {u"Cartão Salário"_qs, u"04"_qs, junta({define("FINALIDADE_DOC", "30")}, kLimpaContribuinte)},
                {u"Crédito em Conta Poupança"_qs, u"05"_qs, {defineNovo("FINALIDADE_DOC", "20")}},
                {u"OP à disposição"_qs, u"10"_qs, junta({}, kLimpaBancoEConta)},
                {u"Liquidação de Títulos do próprio Banco"_qs, u"30"_qs, {tributo}},
                {u"Pagamento de Títulos de outros Bancos"_qs, u"31"_qs, {tributo}},
                {u"Pagamento de Contas e Tributos com Código de Barras"_qs, u"11"_qs, {tributo}},
                {u"Tributo - DARF Normal"_qs, u"16"_qs, {tributo}},
                {u"Tributo - GPS (Guia da Previdência Social)"_qs, u"17"_qs, {tributo}},
                {u"Tributo - DARF Simples"_qs, u"18"_qs,
                 {tributo, defineNovo("CODIGO_RECEITA_TRIBUTO", "6106"), defineNovo("VALOR_RECEITA_BRUTA_ACUMULADA", "0")}},
                {u"Tributo - DARJ"_qs, u"21"_qs, {tributo}},
                {u"Tributo - GARE-SP ICMS"_qs, u"22"_qs, {tributo}},
                {u"Tributo - GARE-SP DR"_qs, u"23"_qs, {tributo}},
                {u"Tributo - GARE-SP ITCMD"_qs, u"24"_qs, {tributo}},
            }};
}

// Opening effects and kinds work against each other on purpose columns here. A new row gets the
// person type from the payee's document, and the tax kinds then empty it again, together with the
// payee's name, on existing rows too. Likewise contributor type 2 survives only on kinds without
// kLimpaContribuinte: kind 16 keeps it, while kind 01 sets it back to null.
ListaBanco real() {
    // Taxes and "Pagamento com Autenticação" are not paid to a named payee.
    const auto tributo = [](std::initializer_list<Efeito> proprios) { return junta(proprios, kEsvaziaFavorecido); };
    // Insert-only. Kinds 26 and 27 use a plain define with the same value instead, so they also
    // overwrite the purpose of an existing row.
    const Efeito finalidade22 = defineNovo("FINALIDADE_DOC", "22");
    // Kind 11 carries two effects on the same column with opposite conditions, so at most one
    // runs: a new row gets purpose 22 when the FGTS mark is set and 98 when it is not.
    return {356, {},
            junta({kPessoaNovo, defineNovo("TIPO_CONTRIBUINTE", "2"), defineNovo("FINALIDADE_DOC", "20")}, kLimpaParametroGps),
            {
                {u"Crédito em Conta Corrente"_qs, u"01"_qs, junta({define("CODIGO_BANCO_FORNECEDOR", "356")}, kLimpaContribuinte)},
                {u"Cheque Pagamento / Administrativo"_qs, u"02"_qs, junta({}, kEsvaziaConta, kLimpaContribuinte)},
                {u"DOC / TED"_qs, u"03"_qs, junta({}, kLimpaContribuinte)},
                {u"Recibo (OP à Disposição)"_qs, u"10"_qs,
                 junta({define("CODIGO_BANCO_FORNECEDOR", "356")}, kEsvaziaConta, kLimpaContribuinte)},
                {u"Pagamento de Contas e Tributos com Código de Barras"_qs, u"11"_qs,
                 {comFgts(finalidade22, Condicao::ComFgts), comFgts(defineNovo("FINALIDADE_DOC", "98"), Condicao::SemFgts)}},
                {u"Tributo - DARF Normal"_qs, u"16"_qs, tributo({finalidade22})},
                {u"Tributo - GPS (Guia da Previdência Social)"_qs, u"17"_qs, tributo({finalidade22})},
                {u"Tributo - DARF Simples"_qs, u"18"_qs,
                 tributo({finalidade22, defineNovo("CODIGO_RECEITA_TRIBUTO", "6106"), defineNovo("VALOR_RECEITA_BRUTA_ACUMULADA", "0")})},
                {u"Pagamento com Autenticação"_qs, u"20"_qs, tributo({})},
                {u"Tributo - GARE SP ICMS"_qs, u"22"_qs, tributo({finalidade22})},
                {u"Tributo - GARE SP DR"_qs, u"23"_qs, tributo({finalidade22})},
                {u"Tributo - GARE SP ITCMD"_qs, u"24"_qs, tributo({finalidade22})},
                {u"Tributo - IPVA SP"_qs, u"25"_qs, tributo({finalidade22})},
                {u"Tributo - Licenciamento SP"_qs, u"26"_qs, tributo({define("FINALIDADE_DOC", "22")})},
                {u"Tributo - DPVAT SP"_qs, u"27"_qs,
                 tributo({define("FINALIDADE_DOC", "22"), define("NUMERO_PARCELA_NOTIFICACAO", "5")})},
                {u"Liquidação de Títulos do Próprio Banco"_qs, u"30"_qs, {define("FINALIDADE_DOC", "98")}},
                {u"Pagamento de Títulos de Outros Bancos"_qs, u"31"_qs, junta({define("FINALIDADE_DOC", "98")}, kLimpaContribuinte)},
                {u"TED - Outra Titularidade"_qs, u"41"_qs, junta({}, kLimpaContribuinte)},
                {u"TED - Mesma Titularidade"_qs, u"43"_qs, junta({}, kLimpaContribuinte)},
            }};
}

// The codes are this bank's own: DARF Normal is 06 and GPS is 07 here, against 16 and 17 in the
// other lists that have them. A code therefore means nothing without its bank.
ListaBanco unibanco() {
    // A plain define, so kinds 02, 03 and 04 replace the payee's bank on existing rows as well.
    const Efeito proprio = define("CODIGO_BANCO_FORNECEDOR", "409");
    const Efeito cpf = define("TIPO_CONTRIBUINTE", "1");   // "1" is CPF on this bank
    // Written on every choice, not just on insertion, so moving an existing row to a tax kind
    // replaces its old purpose.
    const Efeito tributo = define("FINALIDADE_DOC", "6");
    return {409, {},
            junta({kPessoaNovo, defineNovo("CODIGO_COMPENSACAO", "5")}, kLimpaParametroGps),
            {
                {u"Crédito em Conta Corrente de Outros Bancos (DOC / TED)"_qs, u"01"_qs,
                 junta({defineNovo("FINALIDADE_DOC", "2")}, kLimpaContribuinte)},
                {u"Crédito em Conta Corrente do Unibanco"_qs, u"02"_qs,
                 junta({defineNovo("FINALIDADE_DOC", "2"), defineNovo("CODIGO_COMPENSACAO", "5"), proprio}, kLimpaContribuinte)},
                {u"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial"_qs, u"03"_qs,
                 junta({esvazia("FINALIDADE_DOC"), proprio}, kLimpaContribuinte)},
                {u"Ordem Pagamento/Cheque Administrativo"_qs, u"04"_qs,
                 junta({proprio, defineNovo("FINALIDADE_DOC", "7")}, kLimpaContribuinte)},
                {u"Liquidação de Títulos do Próprio Banco"_qs, u"30"_qs, junta({}, kLimpaContribuinte)},
                {u"Pagamento de Títulos de Outros Bancos"_qs, u"31"_qs, junta({define("FINALIDADE_DOC", "9")}, kLimpaContribuinte)},
                {u"Tributo - DARF Simples"_qs, u"05"_qs, {cpf, tributo, defineNovo("CODIGO_RECEITA_TRIBUTO", "6106")}},
                {u"Tributo - DARF Normal"_qs, u"06"_qs, {cpf, tributo}},
                {u"Tributo - GPS (Guia da Previdência Social)"_qs, u"07"_qs, {cpf, tributo}},
            }};
}

// Every kind but "DARF Normal" ("16") drops the GPS payment code.
std::vector<Forma> gpsSoNoDarfNormal(std::vector<Forma> formas) {
    // The list arrives by value and is changed in place. The clearing goes after each kind's own
    // effects, so it would win over a kind that set these columns.
    for (Forma &f : formas)
        if (f.codigo != u"16") f.efeitos.insert(f.efeitos.end(), std::begin(kLimpaParametroGps), std::end(kLimpaParametroGps));
    return formas;
}

// PIX transfer keeps the key and drops the QR code; PIX by QR code the reverse.
std::vector<Efeito> pixTransferencia(std::initializer_list<Efeito> proprios) {
    // An initializer list can stand in for a group because junta needs only begin and end. The
    // payee's bank, branch and account are cleared as well, on new and existing rows.
    return junta(proprios, kLimpaBancoEConta, std::initializer_list<Efeito>{limpa("PIX_QRCODE")});
}
// Clears the same bank and account columns as the transfer; the two kinds differ only in which PIX
// columns they drop. Switching between them therefore loses the key or the QR code entered before.
std::vector<Efeito> pixQrCode(std::initializer_list<Efeito> proprios) {
    return junta(proprios, kLimpaBancoEConta, std::initializer_list<Efeito>{limpa("TIPO_CHAVE"), limpa("CHAVE_PIX")});
}

// The opening effects leave the GPS parameter alone, because clearing it there would also hit kind
// 16. The wrapper adds the clearing kind by kind instead.
ListaBanco itau() {
    // The list's own default of 20 reaches new rows only. This plain define makes the PIX kinds
    // set it on existing rows too.
    const Efeito fornecedores = define("FINALIDADE_DOC", "20");
    return {341, {},
            {kPessoaNovo, defineNovo("TIPO_CONTRIBUINTE", "2"), defineNovo("FINALIDADE_DOC", "20")},
            gpsSoNoDarfNormal({
                kind(u"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"),
                kind(u"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", junta({}, kLimpaContaFornecedor)),
                kind(u"DOC \"C\"", "03"),
                kind(u"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"),
                kind(u"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"),
                kind(u"DOC \"D\"", "07"),
                kind(u"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", junta({}, kLimpaContaFornecedor)),
                kind(u"PAGAMENTO DE CONCESSIONÁRIAS", "13"),
                kind(u"DARF NORMAL", "16"),
                kind(u"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"),
                kind(u"DARF SIMPLES", "18"),
                kind(u"IPTU", "19"),
                kind(u"GARE - SP ICMS", "22"),
                kind(u"IPVA", "25"),
                kind(u"DPVAT", "27"),
                kind(u"GR-PR - COM CÓDIGO DE BARRAS", "28"),
                kind(u"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"),
                kind(u"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"),
                kind(u"TED - OUTRO TITULAR", "41"),
                kind(u"TED - MESMO TITULAR", "43"),
                kind(u"CARTÃO SALÁRIO", "60"),
                kind(u"PIX TRANSFERÊNCIA", "45", pixTransferencia({fornecedores})),
                kind(u"PIX QR-CODE", "47", pixQrCode({fornecedores})),
            })};
}

// Most captions of this list end with a TAB, kept so stored rows find their item.
ListaBanco bradescoCnab240() {
    // Chosen only when the layout text is exactly CNAB 240. The trailing TAB, and in a few
    // captions a space before it, is part of the lookup key: "Cartão Salário" without its TAB
    // finds nothing, while the captions of kinds 30, 31, 45 and 47 have none. Trimming captions on
    // either side would break the match.
    return {237, u"CNAB 240"_qs,
            {kPessoaNovo, defineNovo("TIPO_CONTRIBUINTE", "2"), defineNovo("FINALIDADE_DOC", "01")},
            gpsSoNoDarfNormal({
                kind(u"Cadastro de favorecidos \t", "99"),
                kind(u"Cartão Salário\t", "04"),
                kind(u"Cheque Pagamento / Administrativo\t", "02", junta({}, kLimpaContaFornecedor)),
                kind(u"Crédito em Conta Corrente\t", "01"),
                kind(u"Crédito em Conta Poupança\t", "05"),
                kind(u"Débito em Conta Corrente\t", "50"),
                kind(u"Depósito Judicial em Conta Corrente\t", "71"),
                kind(u"Depósito Judicial em Poupança\t", "72"),
                kind(u"DOC/TED\t", "03"),
                kind(u"Extrato de Conta Corrente\t", "40"),
                kind(u"Extrato de Conta Investimento\t", "73"),
                kind(u"Extrato para Gestão de Caixa\t", "70"),
                kind(u"Liquidação de Títulos do Próprio Banco", "30"),
                kind(u"OP à Disposição\t", "10"),
                kind(u"Pagamento com Autenticação\t", "20"),
                kind(u"Pagamento de Contas e Tributos com Código de Barras\t", "11"),
                kind(u"Pagamento de Títulos de Outros Bancos", "31"),
                kind(u"Pix QR-CODE", "47", pixQrCode({})),
                kind(u"Pix Transferência", "45", pixTransferencia({})),
                kind(u"TED - Mesma Titularidade \t", "43"),
                kind(u"TED - Outra Titularidade \t", "41"),
                kind(u"TED para Transferência de Conta Investimento\t", "44"),
                kind(u"Tributo - DARF Normal\t", "16"),
                kind(u"Tributo - DARF Simples\t", "18"),
                kind(u"Tributo - DARJ\t", "21"),
                kind(u"Tributo - DPVAT\t", "27"),
                kind(u"Tributo - GARE-SP DR\t", "23"),
                kind(u"Tributo - GARE-SP ICMS\t", "22"),
                kind(u"Tributo - GARE-SP ITCMD\t", "24"),
                kind(u"Tributo - GPS (Guia da Previdência Social)\t", "17"),
                kind(u"Tributo - IPTU - Prefeituras\t", "19"),
                kind(u"Tributo - IPVA\t", "25"),
                kind(u"Tributo - Licenciamento\t", "26"),
            })};
}

// No person type is derived for this bank, unlike the other lists with opening effects. Kinds 01
// and 03 set the clearing code to 000 and 700 on existing rows too.
ListaBanco santander() {
    // Passed to the kinds that cannot carry the electronic payment note. Those without it (01, 03,
    // 05, 10 and 20) accept one.
    constexpr bool semObservacao = false;
    return {33, {},
            junta({defineNovo("FINALIDADE_DOC", "20")}, kLimpaParametroGps),
            {
                kind(u"Crédito em Conta Corrente", "01", {define("CODIGO_COMPENSACAO", "000")}),
                kind(u"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", {define("CODIGO_COMPENSACAO", "700")}),
                kind(u"Crédito em Conta Poupança", "05"),
                kind(u"Ordem de Pagamento/Recibo", "10", junta({}, kLimpaContaFornecedor)),
                kind(u"Pagamento de Contas e Tributos com Código de Barras", "11", {}, semObservacao),
                kind(u"Tributo - DARF Normal", "16", {}, semObservacao),
                kind(u"Tributo - GPS (Guia da Previdência Social)", "17", {}, semObservacao),
                kind(u"Tributo - DARF Simples", "18", {}, semObservacao),
                kind(u"Caixa \"Autenticação\"", "20"),
                kind(u"Tributo - GARE SP ICMS", "22", {}, semObservacao),
                kind(u"Tributo - GARE SP DR", "23", {}, semObservacao),
                kind(u"Tributo - GARE SP ITCMD", "24", {}, semObservacao),
                kind(u"Tributo - IPVA SP, RS e MG", "25", {}, semObservacao),
                kind(u"Tributo - LICENCIAMENTO SP, RS e MG", "26", {}, semObservacao),
                kind(u"Tributo - DPVAT SP, RS e MG", "27", {}, semObservacao),
                kind(u"Liquidação de Títulos do Próprio Banco", "30", {}, semObservacao),
                kind(u"Liquidação de Títulos outros Bancos", "31", {}, semObservacao),
                kind(u"Ordem de Crédito por Teleprocessamento - OCT", "35", {}, semObservacao),
            }};
}

// Codes have three digits and are kept as text, so the leading zero of 071 survives. Purpose and
// clearing code are cleared on every choice, even on an existing row; only the person type waits
// for a new one.
ListaBanco citibank() {
    // Shared by every kind except 073.
    const std::vector<Efeito> semFilial{limpa("CODIGO_FILIAL")};
    return {745, {},
            junta({limpa("FINALIDADE_DOC"), limpa("CODIGO_COMPENSACAO"), kPessoaNovo}, kLimpaParametroGps),
            {
                {u"DOC COMPE"_qs, u"071"_qs, semFilial},
                {u"Transf. de fundos de uma conta Citibank para outra conta Citibank"_qs, u"072"_qs, semFilial},
                {u"Cheque administrativo"_qs, u"073"_qs, {}},   // the branch issuing the cheque stays
                {u"Pagamento de título bancário (Ficha de Compensação)"_qs, u"081"_qs, semFilial},
                {u"TED (novo)"_qs, u"083"_qs, semFilial},
            }};
}

// Bradesco's own layout; its kinds set only the columns of their sub-page.
ListaBanco bradescoPagfor() {
    // The empty layout matches any text, CNAB 240 included, so this list must stay behind the CNAB
    // 240 one in listas(). With no opening effects, most kinds change just the code and caption.
    // Codes overlap with the other list but differ in meaning: 05 is a real-time credit here and a
    // savings account credit there.
    return {237, {}, {},
            {
                kind(u"Crédito Conta Corrente", "01", {esvazia("INSTRUCAO"), defineNovo("TIPO_DOCUMENTO", "05")}),
                kind(u"Cheque OP - Ordem Pagamento", "02"),
                kind(u"DOC - Documento Ordem de Crédito", "03"),
                kind(u"Crédito Conta Corrente Real Time", "05"),
                kind(u"TED CIP", "07", {defineNovo("CAMPO_LIVRE", "C")}),
                kind(u"TED STR", "08"),
                kind(u"Título de Terceiro (Boleto Bancário)", "31"),
                kind(u"Rastreamento de Titulo (DDA)", "30"),
            }};
}

// HSBC pays its own credits and boletos with its own bank as the payee's
// default; federal taxes carry the GPS code, every other kind drops it.
ListaBanco hsbc() {
    // Fills the bank only when it is blank: a row with 341 keeps 341, an empty one gets 399. Kind
    // 31 does the reverse, clearing the bank when it equals 399 and leaving other banks alone.
    const Efeito bancoPadrao{QStringLiteral("CODIGO_BANCO_FORNECEDOR"), Acao::SeVazio, QStringLiteral("399")};
    // Appends the GPS clearing after the kind's own effects.
    const auto credito = [&](std::initializer_list<Efeito> proprios) { return junta(proprios, kLimpaParametroGps); };
    return {399, {}, {},
            {
                kind(u"Crédito Conta Corrente", "01", credito({bancoPadrao, defineNovo("TIPO_CONTA", "1")})),
                kind(u"Crédito Administrativo", "02", credito({bancoPadrao})),
                kind(u"DOC - Documento de Crédito", "03", credito({})),
                kind(u"Crédito em Conta Poupança", "05", credito({bancoPadrao, define("TIPO_CONTA", "2")})),
                kind(u"Emissão de Cheque Salário", "07", credito({bancoPadrao})),
                kind(u"Arrecadação de Tributos Federais", "34", {bancoPadrao, define("FINALIDADE_DOC", "95")}),
                kind(u"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30",
                     {bancoPadrao, define("TIPO_CONTA", "1"), define("FINALIDADE_DOC", "1")}),
                kind(u"Liquidação de Títulos em Carteira em outros Bancos", "31",
                     {{QStringLiteral("CODIGO_BANCO_FORNECEDOR"), Acao::LimpaSeIgual, QStringLiteral("399")}, define("TIPO_CONTA", "1"),
                      define("FINALIDADE_DOC", "1")}),
            }};
}

// Built on the first call, since the lists copy the effect groups defined above and those must
// exist by then; do not call this from another static initializer. The vector never changes
// afterwards, so the pointers handed out by ListaDoBanco and FormaPorDescricao stay valid while
// the program runs.
const std::vector<ListaBanco> &listas() {
    // Bradesco's CNAB 240 list comes before its Pag-For list, which takes every other layout.
    static const std::vector<ListaBanco> todas{brasil(),   real(), unibanco(),        citibank(),      santander(),
                                               itau(),     bradescoCnab240(), bradescoPagfor(), hsbc()};
    return todas;
}

// A row without the column counts as not marked, so the SemFgts effects apply to it.
bool comFgtsMarcado(DataSet &Modalidade) {
    const kavra::db::Field *fgts = Modalidade.findField(QStringLiteral("PAGAMENTO_FGTS"));
    return fgts && fgts->asInteger() == 1;
}

// Runs one effect on the current row. The tests come before the column is looked up, and the FGTS
// mark is read from the row each time a conditional effect is met, so a change to the mark counts
// from the next choice of a kind.
void aplica(DataSet &Modalidade, const Efeito &e, bool inclusao) {
    if (e.soNaInclusao && !inclusao) return;
    // The effect is skipped when the mark it wants differs from the row's. With the mark set,
    // ComFgts gives true against true and runs; SemFgts gives false against true and is skipped.
    if (e.condicao != Condicao::Sempre && (e.condicao == Condicao::ComFgts) != comFgtsMarcado(Modalidade)) return;
    // Columns the row does not carry (a query reading fewer) are left alone.
    kavra::db::Field *campo = Modalidade.findField(e.coluna);
    if (!campo) return;
    // There is no default branch, so an action added to Acao does nothing until it gets a case
    // here.
    switch (e.acao) {
    case Acao::Define: campo->setAsString(e.valor); break;
    case Acao::Limpa: campo->setValue(QVariant()); break;
    case Acao::Esvazia: campo->setAsString(QString()); break;
    case Acao::SeVazio:
        // A value made only of spaces counts as empty.
        if (campo->asString().trimmed().isEmpty()) campo->setAsString(e.valor);
        break;
    case Acao::LimpaSeIgual:
        // Compared as exact text, without trimming.
        if (campo->asString() == e.valor) campo->setValue(QVariant());
        break;
    case Acao::PessoaPeloDocumento: {
        const QString pessoa = PessoaPeloDocumento(Modalidade.fieldByName(QStringLiteral("CNPJ_FAVORECIDO")).asString());
        // A document that is neither 11 nor 14 digits long leaves the person type as it was.
        if (!pessoa.isEmpty()) campo->setAsString(pessoa);
        break;
    }
    }
}

} // namespace

// Only digits are counted, so punctuation does not matter: 000.000.000-00 has 11 and gives F,
// 00.000.000/0000-00 has 14 and gives J. Any other count gives empty text. Check digits are not
// verified.
QString PessoaPeloDocumento(const QString &Documento) {
    qsizetype digitos = 0;
    for (QChar c : Documento) digitos += c.isDigit() ? 1 : 0;
    return digitos == 11 ? QStringLiteral("F") : digitos == 14 ? QStringLiteral("J") : QString();
}

// The first match wins, so a list with a specific layout must stand before one with an empty
// layout for the same bank. For 237, the text CNAB 240 gets the first list and anything else the
// Pag-For one. An unlisted bank gives null.
const ListaBanco *ListaDoBanco(int CodigoBanco, const QString &Leiaute) {
    for (const ListaBanco &l : listas())
        if (l.codigoBanco == CodigoBanco && (l.leiaute.isEmpty() || l.leiaute == Leiaute)) return &l;
    return nullptr;
}

// Case, spaces and TABs all count. An unknown caption gives null, which callers must test unless
// they already know the kind exists.
const Forma *FormaPorDescricao(const ListaBanco &Lista, const QString &Descricao) {
    for (const Forma &f : Lista.formas)
        if (f.descricao == Descricao) return &f;
    return nullptr;
}

// On a new row of bank 1, choosing DARF Simples writes purpose 20 from the opening effects, then
// code 18 and its caption, then purpose 98, revenue code 6106 and accumulated revenue 0. On an
// existing row only the code, the caption and the GPS clearing take effect.
bool Aplica(DataSet &Modalidade, const ListaBanco &Lista, const QString &Descricao) {
    const Forma *forma = FormaPorDescricao(Lista, Descricao);
    // Read once, so all effects of one choice agree on whether the row is new.
    const bool inclusao = Modalidade.state() == DataSetState::Insert;
    // These run even when the caption is unknown. In that case the function returns false with
    // their changes already on the row, while code and caption keep their old values.
    for (const Efeito &e : Lista.antes) aplica(Modalidade, e, inclusao);
    if (!forma) return false;
    Modalidade.fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(forma->codigo);
    Modalidade.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setAsString(forma->descricao);
    // Must follow the opening effects: in the reverse order the list's defaults would overwrite
    // the values of the kind.
    for (const Efeito &e : forma->efeitos) aplica(Modalidade, e, inclusao);
    return true;
}

// Reapplies the caption already on the row, and only when the paying bank reads exactly 1. The
// result is ignored, so a row with an unknown caption still receives the list's opening effects.
// The lookup is dereferenced untested, which relies on bank 1 having a list with an empty layout.
void PreencheModalidadeBrasil(DataSet &Modalidade) {
    if (Modalidade.fieldByName(kBancoModalidade).asString() != u"1") return;
    Aplica(Modalidade, *ListaDoBanco(1), Modalidade.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString());
}

// The kind is applied first and the two messages come afterwards, so neither of them cancels the
// choice. False means only that the caption is not in the list.
bool EscolheSantander(DataSet &Modalidade, const QString &Descricao, const QString &ObservacaoPagfor) {
    const ListaBanco &lista = *ListaDoBanco(33);
    if (!Aplica(Modalidade, lista, Descricao)) return false;
    auto &dialogs = kavra::ui::Application::instance().dialogs();
    // Cannot be null at this point, since Aplica has just found the same caption in the same list.
    const Forma &forma = *FormaPorDescricao(lista, Descricao);
    kavra::db::Field &bancoFornecedor = Modalidade.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    // Kind 01 is a credit within bank 33, so the payee's bank has to be 33. A payee at 341 is
    // moved to 33 after the message, and an empty bank is treated the same way.
    if (forma.codigo == u"01" && bancoFornecedor.asString() != u"33") {
        dialogs.message(kavra::ui::MessageKind::Information,
                        u"Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!"_qs,
                        u".:: Somente Transferência Bancária ::."_qs, int(kavra::ui::Button::Ok));
        bancoFornecedor.setValue(33);
        // The branch and account belonged to the previous bank, so they are cleared for the user
        // to enter again. Passing false for the insert flag changes nothing, because none of these
        // effects is limited to new rows.
        for (const Efeito &e : kLimpaContaFornecedor) aplica(Modalidade, e, false);
    }
    // Only warns: the kind stays chosen and the note is not touched. A note made of spaces counts
    // as none.
    if (!forma.aceitaObservacao && !ObservacaoPagfor.trimmed().isEmpty())
        dialogs.message(kavra::ui::MessageKind::Warning,
                        u"Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o envio.\r\n"
                        u"Por Favor verificar."_qs,
                        kavra::ui::defaultCaption(kavra::ui::MessageKind::Warning), int(kavra::ui::Button::Ok));
    return true;
}

// Turns a stored code back into text for banks 237 and 399. Some captions differ from those in the
// lists, as with 237 and 01, which reads "Crédito em Conta Corrente" here and "Crédito Conta
// Corrente" there, so the result must not be used as a key for FormaPorDescricao.
QString LegendaPagforHsbc(int CodigoBanco, const QString &Codigo) {
    struct Linha {
        int banco;
        const char *codigo;
        const char16_t *legenda;
    };
    // Bank and code together form the key, as both banks use codes such as 01 and 07 for different
    // things.
    static const Linha tabela[] = {
        {237, "01", u"Crédito em Conta Corrente"},
        {237, "03", u"DOC - Documento de Ordem de Crédito"},
        {237, "05", u"Crédito em Conta Corrente Real Time"},
        {237, "07", u"TED CIP"},
        {237, "08", u"TED STR"},
        {237, "30", u"Rastreamento de Titulos (DDA)"},
        {399, "01", u"Crédito em Conta Corrente"},
        {399, "02", u"Crédito Administrativo"},
        {399, "03", u"DOC - Documento de Ordem de Crédito"},
        {399, "05", u"Crédito em Conta Poupança"},
        {399, "07", u"Emissão de Cheque Salário"},
        {399, "34", u"Arrecadação de Tributos Federeais"},
        {399, "30", u"Liquidação de Títulos em Carteira de Cobrança no HSBC"},
        {399, "31", u"Liquidação de Títulos em Carteira de Cobrança em outros Bancos"},
    };
    for (const Linha &l : tabela)
        if (l.banco == CodigoBanco && Codigo == QLatin1String(l.codigo)) return QString::fromUtf16(l.legenda);
    // Reached for other banks and for codes without a row, such as 02 and 31 of bank 237.
    return {};
}

} // namespace FormasLancamento
