/*
 * Writes Safra supplier payments as 400-position records, through the hooks of RemessaSemLotesJob.
 * Header must come first: it clears the boleto sums and reads the company data that each detail
 * repeats. Detalhe then writes one item, choosing its fields by the group of its payment code, and
 * adds a boleto's charges and deductions to the sums. Trailer closes the file with those sums and
 * the generated total. Detail and trailer share the running NumeroRegistro, so the order of the
 * calls is also the numbering of the file.
 */
#include "remittance/U_GeraPagamentoEletronicoSafra.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

// The settings handed to the base constructor. The two digit counts match the layouts below: 13
// digits for an amount in a detail and 15 for a total in the trailer.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7326");
    v.digitosValor = 13;
    v.digitosTotal = 15;
    v.exigeFinalidade = false;
    v.loteVazio = VariacaoRemessa::LoteVazio::Encerra;
    v.protecao = VariacaoRemessa::Protecao::Nenhuma;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"CGC_FORNECEDOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_ISPB"_qs, u"CONTA_CORRENTE"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_SEM_FORMATO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs,
        u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"INDICATIVO_FORMA_PAGAMENTO"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs, u"QTD_PAGAMENTOS"_qs,
        u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_FORNECEDOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs,
        u"SEQUENCIAL_TITULO_PAGAR"_qs, u"TIPO"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_DOCUMENTO"_qs, u"TIPO_PESSOA"_qs,
        u"TIPO_PESSOA_FAVORECIDO"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs, u"VALOR_TOTAL"_qs};
    return v;
}

// Amounts of this layout: whole cents through a mask of 13 zeros, cut to 13.
QString centavos13(double Valor) { return Primeiros(MascaraCentavos(Valor, 13), 13); }
// Wraps an amount in a type of its own so that EscreveCampos picks the overload below. The
// overload stays in the same namespace as this struct, because argument-dependent lookup is what
// finds it from the shared template.
struct Centavos13 {
    double valor;
};
void EscreveCampo(Registro &R, const CampoLeiaute &C, Centavos13 V) {
    // An amount from zero to 99,999,999,999.99 fits in 13 digits and is written directly as cents:
    // 1234.56 becomes 123456 and then 0000000123456. A negative or larger amount takes the text
    // route through the mask instead.
    const qint64 centavos = kavra::toCents(V.valor);
    if (centavos >= 0 && centavos <= Q_INT64_C(9999999999999)) R.Centavos(V.valor, C.tamanho);
    else R.N(centavos13(V.valor), C.tamanho);
}
// Two-digit year, six characters in all, to suit the 6-position date fields: 5 March 2024 gives
// "050324".
QString ddmmyy(kavra::DateTime Data) { return kavra::ptbr::formatDateTime(QStringLiteral("ddmmyy"), Data); }

// Whether Lista holds Codigo anywhere, compared in place: both are a few characters.
bool contem(QStringView Lista, QStringView Codigo) {
    // An empty code matches at once, because comparing nothing succeeds at position 0. A code
    // longer than the list skips the loop and gives false. The comparison is case-sensitive.
    for (qsizetype i = 0; i + Codigo.size() <= Lista.size(); ++i)
        if (std::equal(Codigo.begin(), Codigo.end(), Lista.begin() + i)) return true;
    return false;
}

} // namespace

TRemessaSafra::TRemessaSafra(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaSemLotesJob(Envio, Senha, variacao()) {}

// The order of the tests matters. "TED" is found in the first list, "CHQ" only in the second, and
// "COB" in neither, so it is a boleto. A fragment such as "C" is in both lists and counts as an
// account credit. An empty code also lands in Conta, which is why the callers that can meet one
// test for it first.
TRemessaSafra::Grupo TRemessaSafra::GrupoDaModalidade(QStringView Modalidade) {
    if (contem(u"CC, DOC, TED", Modalidade)) return Grupo::Conta;
    if (contem(u"CHQ", Modalidade)) return Grupo::Cheque;
    return Grupo::Boleto;
}

// Needs no test for an empty code, since ModalidadeAceita refuses items without one.
TRemessaSafra::Grupo TRemessaSafra::GrupoItem() const {
    return GrupoDaModalidade(Item(QStringLiteral("modalidade_pagamento")));
}

// The empty test is needed because GrupoDaModalidade alone would call an empty code an account
// credit.
bool TRemessaSafra::CreditoEmConta(const QString &Modalidade) const {
    return !Modalidade.isEmpty() && GrupoDaModalidade(Modalidade) == Grupo::Conta;
}

// Tells the shared calculation when a boleto comes without a document value. Only "COB" and "CAB"
// raise the flag; another code that falls in the boleto group passes false even if its document
// value is zero.
RemessaJob::ValoresItem TRemessaSafra::ValoresDoItem() {
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
    const bool boletoSemValor =
        (modalidade == u"COB" || modalidade == u"CAB") && ItemValor(QStringLiteral("valor_documento")) == 0;
    return CalculaValoresItem(boletoSemValor);
}

// Writes record 1 and prepares the state the rest of the file depends on. A detail written before
// it would carry an empty company, agency and CNPJ.
QString TRemessaSafra::Header() {
    static constexpr LeiauteRegistro kHeader({
        {1, 1, 'N'},   {2, 1, 'N'},   {3, 7, 'A'},    {10, 2, 'N'},  {12, 15, 'A'},  {27, 8, 'N'},
        {35, 1, 'A'},  {36, 2, 'A'},  {38, 7, 'N'},   {45, 2, 'A'},  {47, 30, 'L'},  {77, 3, 'N'},
        {80, 15, 'L'}, {95, 6, 'N'},  {101, 287, 'A'}, {388, 1, 'A'}, {389, 6, 'N'}, {395, 6, 'N'},
    });
    // The sums are cleared here and not in the trailer, so each header starts its file from zero
    // even if an earlier one was left incomplete.
    m_acrescimosBoletos = 0;
    m_deducoesBoletos = 0;
    Query &p = Parametro();
    // What every detail writes the same, read once.
    m_tipoInscricao = Texto(p, QStringLiteral("TIPO_INSCRICAO_EMPRESA"));
    // Digits only: the register keeps the CNPJ punctuated.
    m_cnpjEmpresa = Registro().Digitos(Texto(p, QStringLiteral("CNPJ_EMPRESA")), 14).texto();
    // Kept whole; each use cuts it to the width of its field, 8 characters here and in the
    // details.
    m_identificacao = Texto(p, QStringLiteral("identificacao_empresa"));
    m_agencia = Texto(p, QStringLiteral("CODIGO_AGENCIA"));
    // The number "000001" is fixed because the header is always the first record; the details and
    // trailer take theirs from NumeroRegistro.
    return MontaRegistro(kHeader, u"0", u"1", u"REMESSA", u"11", u"PAGTOS FORNECED", Corta(m_identificacao, 8), u"S",
                         SemValor{}, Corta(m_agencia, 7), SemValor{},
                         Nome{Texto(p, QStringLiteral("razao_social_empresa"))},
                         Primeiros(Texto(p, QStringLiteral("codigo_banco")), 3), Nome{Texto(p, QStringLiteral("BANCO"))},
                         ddmmyy(kavra::DateTime::today()), SemValor{}, u"S",
                         Primeiros(Texto(Pagamento(), QStringLiteral("numero_pagamento")), 6), u"000001");
}

// Positions 143-394: the account credited, the cheque, or the boleto.
Registro &TRemessaSafra::Grupo143a394(Registro &R, const ValoresItem &V, Grupo G, bool Proprio) const {
    static constexpr LeiauteRegistro kConta({
        {143, 3, 'N'},  {146, 7, 'N'},  {153, 3, 'N'},  {156, 10, 'N'}, {166, 20, 'A'}, {186, 7, 'N'},  {193, 16, 'A'},
        {209, 8, 'N'},  {217, 31, 'A'}, {248, 136, 'L'}, {384, 8, 'A'}, {392, 1, 'A'},  {393, 2, 'A'},
    });
    static constexpr LeiauteRegistro kCheque({
        {143, 23, 'N'}, {166, 20, 'A'}, {186, 7, 'N'}, {193, 55, 'A'}, {248, 136, 'L'}, {384, 11, 'A'},
    });
    static constexpr LeiauteRegistro kBoleto({
        {143, 3, 'N'},  {146, 7, 'N'},  {153, 3, 'N'},  {156, 10, 'N'}, {166, 20, 'A'}, {186, 7, 'N'},
        {193, 16, 'N'}, {209, 39, 'A'}, {248, 3, 'N'},  {251, 13, 'N'}, {264, 30, 'L'}, {294, 10, 'A'},
        {304, 44, 'N'}, {348, 13, 'N'}, {361, 6, 'N'},  {367, 13, 'N'}, {380, 4, 'A'},  {384, 11, 'A'},
    });
    // Positions 248-383 of a credit or a cheque: the payee and the payment.
    static constexpr LeiauteRegistro kFavorecidoEPagamento({
        {248, 16, 'N'}, {264, 30, 'L'}, {294, 54, 'A'}, {348, 13, 'N'}, {361, 6, 'N'}, {367, 13, 'N'}, {380, 4, 'A'},
    });
    // The name has to come from the same source as the tax number and person type in Detalhe, so
    // the caller decides Proprio once and passes it in.
    const Nome favorecido{
        Item(Proprio ? QStringLiteral("razao_social_favorecido") : QStringLiteral("razao_social_fornecedor"))};
    const QString pagamento = ddmmyy(ItemData(QStringLiteral("data_pagamento_sem_formato")));
    const Centavos13 pago{V.pago};
    const QStringView agencia = Corta(m_agencia, 7);
    // Fills the 136-position field from 248 to 383 that credits and cheques have in common. A
    // boleto uses part of that range for its barcode and charges, so it has a full layout of its
    // own.
    const auto favorecidoEPagamento = [&](Registro &R, int) {
        EscreveCampos(R, kFavorecidoEPagamento, SemValor{}, favorecido, SemValor{}, SemValor{}, pagamento, pago, u"R$");
    };
    const auto item = [this](const QString &Column, int N) { return Corta(Item(Column), N); };
    // The boleto case leaves the switch for the return at the end, so the function returns a
    // record on every path.
    switch (G) {
    case Grupo::Conta:
        return EscreveCampos(R, kConta, item(QStringLiteral("codigo_banco_fornecedor"), 3),
                             item(QStringLiteral("codigo_agencia_fornecedor"), 7), u"000",
                             item(QStringLiteral("conta_corrente"), 10), SemValor{}, agencia, SemValor{},
                             item(QStringLiteral("CODIGO_ISPB"), 8), SemValor{}, favorecidoEPagamento, SemValor{},
                             item(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), 1), SemValor{});
    case Grupo::Cheque:
        return EscreveCampos(R, kCheque, SemValor{}, SemValor{}, SemValor{}, SemValor{}, favorecidoEPagamento,
                             SemValor{});
    case Grupo::Boleto:
        break;
    }
    // Only what follows the first 15 characters of nosso_numero is written: a 20-character number
    // leaves its last 5, and one of 15 or fewer leaves nothing. Deductions go at 251, charges at
    // 348 and the paid amount at 367.
    return EscreveCampos(R, kBoleto, item(QStringLiteral("codigo_banco_fornecedor"), 3), SemValor{}, SemValor{},
                         SemValor{}, SemValor{}, agencia, QStringView(Item(QStringLiteral("nosso_numero"))).mid(15),
                         SemValor{}, Item(QStringLiteral("codigo_banco_fornecedor")), Centavos13{V.deducoes},
                         favorecido, SemValor{}, item(QStringLiteral("CODIGO_BARRA_BOLETO"), 44),
                         Centavos13{V.encargos}, pagamento, pago, u"R$", SemValor{});
}

// Writes one item and also changes the trailer's sums, so it must run exactly once for each item
// written.
Registro TRemessaSafra::Detalhe(const ValoresItem &V) {
    static constexpr LeiauteRegistro kDetalhe({
        {1, 1, 'N'},    {2, 2, 'N'},    {4, 14, 'N'},   {18, 8, 'N'},   {26, 3, 'A'},   {29, 7, 'N'},
        {36, 2, 'A'},   {38, 25, 'L'},  {63, 14, 'N'},  {77, 3, 'A'},   {80, 10, 'A'},  {90, 1, 'N'},
        {91, 16, 'A'},  {107, 1, 'L'},  {108, 1, 'A'},  {109, 2, 'N'},  {111, 10, 'N'}, {121, 6, 'N'},
        {127, 13, 'N'}, {140, 3, 'A'},  {143, 252, 'L'}, {395, 6, 'N'},
    });
    const Grupo grupo = GrupoItem();
    // Credits and cheques stay out of these sums; the trailer's two fields are for boletos alone.
    if (grupo == Grupo::Boleto) {
        m_acrescimosBoletos += V.encargos;
        m_deducoesBoletos += V.deducoes;
    }
    // Asked once, so that person type, tax number and name all describe the same payee.
    const bool proprio = FavorecidoProprio();
    const auto tipoPessoa = [&]() -> QStringView {
        // Cheques and boletos leave the person type blank. For a credit, "F" gives "1" and any
        // other content, an empty one included, gives "2".
        if (grupo != Grupo::Conta) return u" ";
        return Item(proprio ? QStringLiteral("tipo_pessoa_favorecido") : QStringLiteral("tipo_pessoa")) == u"F" ? u"1"
                                                                                                              : u"2";
    };
    // The title number's first 10 characters without their first "-" and
    // first "/" (SemTracoEBarra), written in place.
    const auto titulo = [this](Registro &R, int Largura) {
        // Ten places are enough: the loop reads at most ten characters and stores at most one for
        // each.
        char16_t semTracoEBarra[10];
        qsizetype n = 0;
        bool traco = false, barra = false;
        for (const QChar c : Corta(Item(QStringLiteral("numero_titulo")), 10)) {
            // std::exchange returns the old flag while setting it, so only the first dash is
            // dropped and later ones stay, and the next line does the same for the slash.
            // "12-34-5/6" becomes "1234-56". The cut to ten comes first, so "12345-67890" becomes
            // "123456789".
            if (c == u'-' && !std::exchange(traco, true)) continue;
            if (c == u'/' && !std::exchange(barra, true)) continue;
            semTracoEBarra[n++] = c.unicode();
        }
        R.A(QStringView(semTracoEBarra, n), Largura);
    };
    Registro r{Registro::RegraBancaria{}};
    EscreveCampos(
        r, kDetalhe, u"1", m_tipoInscricao, m_cnpjEmpresa, Corta(m_identificacao, 8), SemValor{},
        Corta(m_agencia, 7), SemValor{},
        [&](Registro &R, int) {
            // The 25-position field holds two values, with the item's sequence number taking the
            // last 24.
            R.L(Item(QStringLiteral("tipo"))).N(QStringView(Item(QStringLiteral("sequencial_item_pagamento"))).trimmed(), 24);
        },
        // The payee's CPF or CNPJ as its digits: the 15-character CPF form
        // of the 500-position layout, cut to 14, would lose a check digit.
        SoDigitos{Item(proprio ? QStringLiteral("cnpj_favorecido") : QStringLiteral("cgc_fornecedor"))},
        RemoveAcentos(Item(QStringLiteral("TIPO_DOCUMENTO")).toUpper()),
        titulo, u"1", SemValor{}, tipoPessoa(),
        u"C", Item(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO")), Item(QStringLiteral("sequencial_titulo_pagar")),
        ddmmyy(ItemData(QStringLiteral("data_vencimento_sem_formato"))),
        Centavos13{grupo == Grupo::Boleto ? V.documento() : V.pago},
        Corta(Item(QStringLiteral("modalidade_pagamento")), 3),
        [&](Registro &R, int) { Grupo143a394(R, V, grupo, proprio); },
        qint64(NumeroRegistro));
    return r;
}

// Must follow the last detail, since it reads the sums the details have built up and the total
// generated so far.
QString TRemessaSafra::Trailer() {
    static constexpr LeiauteRegistro kTrailer({
        {1, 1, 'N'},    {2, 123, 'A'},  {125, 15, 'N'}, {140, 109, 'A'}, {249, 15, 'N'}, {264, 82, 'A'},
        {346, 15, 'N'}, {361, 4, 'A'},  {365, 15, 'N'}, {380, 15, 'A'},  {395, 6, 'N'},
    });
    // Converted to cents once and written twice, at 125 and at 365, so the two fields cannot
    // differ.
    const qint64 total = kavra::toCents(Senha().ValorTotalGerado);
    // The boleto sums are masked to 15 digits: 1234.50 becomes "000000000123450".
    return MontaRegistro(kTrailer, u"9", SemValor{}, total, SemValor{}, MascaraCentavos(m_acrescimosBoletos, 15),
                         SemValor{}, MascaraCentavos(m_deducoesBoletos, 15), SemValor{}, total, SemValor{},
                         qint64(NumeroRegistro));
}

void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaSafra(Envio, Senha).Executa();
}
