/*
 * Writes the Citibank file as a run of payment lines closed by one line of totals. IniciaRegistros
 * clears the counters and reads the date and account that the lines share, FormataItem numbers,
 * adds up and writes an item, and GravaRegistros closes the file with the trailer. That order
 * matters: Pay() and Trl() only read the running number and the total, which the other methods
 * must have brought up to date. The counters in Senha() belong to the caller's object and carry
 * the results back.
 */
#include "remittance/U_GeraPagamentoEletronicoCitiBank.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7977");
    v.digitosTotal = 15;
    // Fifteen nines, the largest count that fits the 15 positions the trailer gives its quantity.
    v.limiteRegistros = 999999999999999;
    v.modalidadeEmTransferencias = true;
    v.exigeFinalidade = false;
    v.loteVazio = VariacaoRemessa::LoteVazio::Encerra;
    v.protecao = VariacaoRemessa::Protecao::Finally;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_COMPENSACAO"_qs, u"CODIGO_FILIAL"_qs, u"CONTA_CORRENTE"_qs,
        u"ENDERECO_FORNECEDOR"_qs, u"LINHA_DIGITAVEL_BOLETO"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"QTD_PAGAMENTOS"_qs,
        u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_DOCUMENTO"_qs,
        u"TIPO_PESSOA_FAVORECIDO"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_TOTAL"_qs};
    return v;
}

} // namespace

// Built on RemessaJob directly, not on Cnab240Job, so there are no lotes or segments to supply
// here.
TRemessaCitiBank::TRemessaCitiBank(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaJob(Envio, Senha, variacao()) {}

// DOC, transfer between Citibank accounts, cashier's cheque, boleto, TED.
bool TRemessaCitiBank::ModalidadeAceita(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"071", u"072", u"073", u"081", u"083"});
}

// Leaves out 073, the cheque, and 081, the boleto, which ModalidadeAceita accepts as well.
bool TRemessaCitiBank::CreditoEmConta(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"071", u"072", u"083"});
}

// A cheque needs the branch that Pay() writes at position 446; a branch made only of blanks counts
// as missing.
void TRemessaCitiBank::ValidaItem() {
    if (Item(QStringLiteral("MODALIDADE_PAGAMENTO")) == u"073" && Item(QStringLiteral("CODIGO_FILIAL")).trimmed().isEmpty())
        Log(QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
}

// Changes nothing itself: the line number must have been raised and the current item be in place
// before the call.
Registro TRemessaCitiBank::Pay() const {
    // One value below per entry, in the same order, with SemValor where a field has nothing to
    // say. The last entry ends the line: 499 + 102 = 601, one past position 600.
    static constexpr LeiauteRegistro kPay({
        {1, 3, 'A'},   {4, 3, 'N'},    {7, 10, 'N'},   {17, 6, 'N'},   {23, 3, 'N'},   {26, 15, 'N'},
        {41, 8, 'N'},  {49, 14, 'N'},  {63, 3, 'A'},   {66, 10, 'A'},  {76, 15, 'N'},  {91, 6, 'N'},
        {97, 60, 'A'}, {157, 6, 'N'},  {163, 2, 'N'},  {165, 2, 'N'},  {167, 80, 'L'}, {247, 30, 'L'},
        {277, 15, 'L'}, {292, 2, 'L'}, {294, 8, 'N'},  {302, 11, 'N'}, {313, 3, 'N'},  {316, 4, 'N'},
        {320, 4, 'A'}, {324, 15, 'N'}, {339, 1, 'A'},  {340, 2, 'N'},  {342, 47, 'A'}, {389, 45, 'N'},
        {434, 10, 'N'}, {444, 2, 'N'}, {446, 3, 'N'},  {449, 50, 'N'}, {499, 102, 'A'},
    });
    // The payee's bank decides where the account goes. For 745 it stands at 434, cut to 10
    // characters, with "01" at 444. For a bank such as 341, the bank, agency and account go to
    // 313, 316 and 324, and 444 gets "00".
    const bool citibank = QStringView(Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))).trimmed() == u"745";
    // The payee's bank, agency and account only for another bank.
    const auto outroBanco = [this, citibank](const QString &Column, int N) {
        return citibank ? QStringView() : Corta(Item(Column), N);
    };
    // The line number is kept as a double and cast here so that it is written as a whole number.
    // The tax id is reduced to its digits, since a punctuated CNPJ would not fit the 14 positions
    // at 49.
    return MontaRegistroBancario(
        kPay, u"PAY", u"076", Corta(m_numeroConta, 10), m_dataPagamento,
        Corta(Item(QStringLiteral("CODIGO_COMPENSACAO")), 3),
        QStringView(Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO"))).trimmed(), qint64(m_numeroLinha),
        SoDigitos{Item(QStringLiteral("CNPJ_FAVORECIDO"))}, u"BRL", SemValor{},
        // What the item pays, as the trailer adds it up.
        EmCentavos{ItemValor(QStringLiteral("VALOR_BRUTO"))}, SemValor{}, SemValor{}, SemValor{},
        QStringView(Item(QStringLiteral("TIPO_DOCUMENTO"))).trimmed(), u"01",
        Nome{Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))}, Nome{Item(QStringLiteral("ENDERECO_FORNECEDOR"))},
        Nome{Item(QStringLiteral("CIDADE_FORNECEDOR"))}, Nome{Item(QStringLiteral("UF_FORNECEDOR"))},
        Numero8(Item(QStringLiteral("CEP_FORNECEDOR"))), SemValor{},
        outroBanco(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 3), outroBanco(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), 4),
        SemValor{}, outroBanco(QStringLiteral("CONTA_CORRENTE"), 15), SemValor{}, u"01", SemValor{}, SemValor{},
        citibank ? Corta(Item(QStringLiteral("CONTA_CORRENTE")), 10) : QStringView(), citibank ? u"01" : u"00",
        Corta(Item(QStringLiteral("CODIGO_FILIAL")), 3), Corta(Item(QStringLiteral("LINHA_DIGITAVEL_BOLETO")), 50),
        SemValor{});
}

// The quantity goes in twice, at 4 and 49, and comes from QtdePagamentos(), not from the lines
// counted in this class. The total is what FormataItem added up, in centavos: 1234.56 becomes
// 123456.
QString TRemessaCitiBank::Trl() const {
    static constexpr LeiauteRegistro kTrl({
        {1, 3, 'A'}, {4, 15, 'N'}, {19, 15, 'N'}, {34, 15, 'N'}, {49, 15, 'N'}, {64, 37, 'A'},
    });
    const QStringView quantidade = Corta(QtdePagamentos(), 15);
    return MontaRegistro(kTrl, u"TRL", quantidade, EmCentavos{Senha().ValorTotalGerado}, SemValor{}, quantidade,
                         SemValor{});
}

// Must run before the first item, since the caller's Senha() may still hold the figures of an
// earlier run. VALOR_TOTAL is taken from the current item's row, so the items must already be
// open.
void TRemessaCitiBank::IniciaRegistros() {
    m_numeroLinha = 1;
    m_dataPagamento = kavra::ptbr::formatDateTime(QStringLiteral("yymmdd"), Data(Pagamento(), QStringLiteral("data_pagamento")));
    m_numeroConta = Texto(Parametro(), QStringLiteral("numero_conta"));
    Senha().ValorTotalGerado = 0;
    QtdeRegistrosDetalhe = 0;
    Senha().QtdeRegistrosArquivo = 0;
    Senha().QtdeRegistrosControle = 0;
    Senha().ValorTotalPagamento = ItemValor(QStringLiteral("VALOR_TOTAL"));
}

// The number is raised before Pay() because the line carries it. It starts at 1, so the first
// payment line bears 2.
void TRemessaCitiBank::FormataItem() {
    m_numeroLinha += 1;
    Senha().QtdeRegistrosArquivo += 1;
    Senha().ValorTotalGerado += ItemValor(QStringLiteral("VALOR_BRUTO"));
    GravaLinha(Pay());
    QtdeRegistrosDetalhe += 1;
}

// The items go first, as the trailer needs their final total. The trailer counts as a detail and a
// control record but not in QtdeRegistrosArquivo: three items leave 4, 1 and 3.
void TRemessaCitiBank::GravaRegistros() {
    GravaTrechoDoArquivo();
    QtdeRegistrosDetalhe += 1;
    Senha().QtdeRegistrosControle += 1;
    GravaLinha(Trl());
}

// The job itself is dropped after the run; the totals stay in the caller's Senha.
void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaCitiBank(Envio, Senha).Executa();
}
