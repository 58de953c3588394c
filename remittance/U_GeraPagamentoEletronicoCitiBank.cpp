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
        u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_TOTAL"_qs};
    return v;
}

QString centavos(double Valor) { return MascaraCentavos(Valor, 15); }

} // namespace

TRemessaCitiBank::TRemessaCitiBank(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaJob(Envio, Senha, variacao()) {}

// DOC, transfer between Citibank accounts, cashier's cheque, boleto, TED.
bool TRemessaCitiBank::ModalidadeAceita(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"071", u"072", u"073", u"081", u"083"});
}

bool TRemessaCitiBank::CreditoEmConta(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"071", u"072", u"083"});
}

void TRemessaCitiBank::ValidaItem() {
    if (Item(QStringLiteral("MODALIDADE_PAGAMENTO")) == u"073" && Item(QStringLiteral("CODIGO_FILIAL")).trimmed().isEmpty())
        Log(QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"));
}

QString TRemessaCitiBank::Pay() const {
    const bool citibank = Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).trimmed() == u"745";
    const auto outroBanco = [this, citibank](const QString &Column, int N) {
        return citibank ? QString() : Primeiros(Item(Column), N);
    };
    const QString cep = Numero8(Item(QStringLiteral("CEP_FORNECEDOR")));
    return MontaRegistro({
        {1, 3, 'A', Fixo(QStringLiteral("PAY"))},
        {4, 3, 'N', Fixo(QStringLiteral("076"))},
        {7, 10, 'N', [&] { return Primeiros(Texto(Parametro(), QStringLiteral("numero_conta")), 10); }},
        {17, 6, 'N', Fixo(m_dataPagamento)},
        {23, 3, 'N', [&] { return Primeiros(Item(QStringLiteral("CODIGO_COMPENSACAO")), 3); }},
        {26, 15, 'N', [&] { return Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).trimmed(); }},
        {41, 8, 'N', [&] { return QString::number(qint64(m_numeroLinha)); }},
        {49, 14, 'N', [&] { return Primeiros(SomenteNumeros(Item(QStringLiteral("CNPJ_FAVORECIDO"))), 14); }},
        {63, 3, 'A', Fixo(QStringLiteral("BRL"))},
        {66, 10, 'A', {}},
        // What the item pays, as the trailer adds it up.
        {76, 15, 'N', [&] { return centavos(ItemValor(QStringLiteral("VALOR_BRUTO"))); }},
        {91, 6, 'N', {}},
        {97, 60, 'A', {}},
        {157, 6, 'N', {}},
        {163, 2, 'N', [&] { return Item(QStringLiteral("TIPO_DOCUMENTO")).trimmed(); }},
        {165, 2, 'N', Fixo(QStringLiteral("01"))},
        {167, 80, 'L', [&] { return NomeCampo(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 80); }},
        {247, 30, 'L', [&] { return NomeCampo(Item(QStringLiteral("ENDERECO_FORNECEDOR")), 30); }},
        {277, 15, 'L', [&] { return NomeCampo(Item(QStringLiteral("CIDADE_FORNECEDOR")), 15); }},
        {292, 2, 'L', [&] { return NomeCampo(Item(QStringLiteral("UF_FORNECEDOR")), 2); }},
        {294, 8, 'N', Fixo(cep)},
        {302, 11, 'N', {}},
        {313, 3, 'N', [&] { return outroBanco(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 3); }},
        {316, 4, 'N', [&] { return outroBanco(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), 4); }},
        {320, 4, 'A', {}},
        {324, 15, 'N', [&] { return outroBanco(QStringLiteral("CONTA_CORRENTE"), 15); }},
        {339, 1, 'A', {}},
        {340, 2, 'N', Fixo(QStringLiteral("01"))},
        {342, 47, 'A', {}},
        {389, 45, 'N', {}},
        {434, 10, 'N', [&] { return citibank ? Primeiros(Item(QStringLiteral("CONTA_CORRENTE")), 10) : QString(); }},
        {444, 2, 'N', Fixo(citibank ? QStringLiteral("01") : QStringLiteral("00"))},
        {446, 3, 'N', [&] { return Primeiros(Item(QStringLiteral("CODIGO_FILIAL")), 3); }},
        {449, 50, 'N', [&] { return Primeiros(Item(QStringLiteral("LINHA_DIGITAVEL_BOLETO")), 50); }},
        {499, 102, 'A', {}},
    });
}

QString TRemessaCitiBank::Trl() const {
    const Campo::Fonte quantidade = [this] { return Primeiros(QtdePagamentos(), 15); };
    return MontaRegistro({
        {1, 3, 'A', Fixo(QStringLiteral("TRL"))},
        {4, 15, 'N', quantidade},
        {19, 15, 'N', [this] { return centavos(Senha().ValorTotalGerado); }},
        {34, 15, 'N', {}},
        {49, 15, 'N', quantidade},
        {64, 37, 'A', {}},
    });
}

void TRemessaCitiBank::GravaRegistros() {
    ErroArquivoRemessa = 0;
    m_numeroLinha = 1;
    m_dataPagamento = kavra::ptbr::formatDateTime(QStringLiteral("yymmdd"), Data(Pagamento(), QStringLiteral("data_pagamento")));
    Senha().ValorTotalGerado = 0;
    QtdeRegistrosDetalhe = 0;
    Senha().QtdeRegistrosArquivo = 0;
    Senha().QtdeRegistrosControle = 0;
    Senha().ValorTotalPagamento = ItemValor(QStringLiteral("VALOR_TOTAL"));
    for (; TemItem(); ProximoItem()) {
        m_numeroLinha += 1;
        Senha().QtdeRegistrosArquivo += 1;
        Senha().ValorTotalGerado += ItemValor(QStringLiteral("VALOR_BRUTO"));
        GravaLinha(Pay());
        QtdeRegistrosDetalhe += 1;
    }
    QtdeRegistrosDetalhe += 1;
    Senha().QtdeRegistrosControle += 1;
    GravaLinha(Trl());
}

void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaCitiBank(Envio, Senha).Executa();
}
