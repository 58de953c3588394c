#include "remittance/U_GeraPagamentoEletronicoSafra.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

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
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"INDICATIVO_FORMA_PAGAMENTO"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"MULTA"_qs,
        u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
        u"RAZAO_SOCIAL_FORNECEDOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"SEQUENCIAL_TITULO_PAGAR"_qs, u"TIPO"_qs,
        u"TIPO_DESCONTO"_qs, u"TIPO_DOCUMENTO"_qs, u"TIPO_PESSOA"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs,
        u"VALOR_MORA"_qs, u"VALOR_TOTAL"_qs};
    return v;
}

// Amounts of this layout: whole cents through a mask of 13 zeros, cut to 13.
QString centavos13(double Valor) { return Primeiros(MascaraCentavos(Valor, 13), 13); }
QString ddmmyy(kavra::DateTime Data) { return kavra::ptbr::formatDateTime(QStringLiteral("ddmmyy"), Data); }

} // namespace

TRemessaSafra::TRemessaSafra(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaSemLotesJob(Envio, Senha, variacao()) {}

TRemessaSafra::Grupo TRemessaSafra::GrupoDaModalidade(const QString &Modalidade) {
    if (QStringLiteral("CC, DOC, TED").contains(Modalidade)) return Grupo::Conta;
    if (QStringLiteral("CHQ").contains(Modalidade)) return Grupo::Cheque;
    return Grupo::Boleto;
}

TRemessaSafra::Grupo TRemessaSafra::GrupoItem() const {
    return GrupoDaModalidade(Item(QStringLiteral("modalidade_pagamento")));
}

bool TRemessaSafra::CreditoEmConta(const QString &Modalidade) const {
    return !Modalidade.isEmpty() && GrupoDaModalidade(Modalidade) == Grupo::Conta;
}

RemessaJob::ValoresItem TRemessaSafra::ValoresDoItem() {
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
    const bool boletoSemValor =
        (modalidade == u"COB" || modalidade == u"CAB") && ItemValor(QStringLiteral("valor_documento")) == 0;
    return CalculaValoresItem(boletoSemValor);
}

QString TRemessaSafra::Header() {
    m_acrescimosBoletos = 0;
    m_deducoesBoletos = 0;
    Query &p = Parametro();
    const auto parametro = [this, &p](const QString &Column, int N) {
        return [this, &p, Column, N] { return Primeiros(Texto(p, Column), N); };
    };
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("0"))},
        {2, 1, 'N', Fixo(QStringLiteral("1"))},
        {3, 7, 'A', Fixo(QStringLiteral("REMESSA"))},
        {10, 2, 'N', Fixo(QStringLiteral("11"))},
        {12, 15, 'A', Fixo(QStringLiteral("PAGTOS FORNECED"))},
        {27, 8, 'N', parametro(QStringLiteral("identificacao_empresa"), 8)},
        {35, 1, 'A', Fixo(QStringLiteral("S"))},
        {36, 2, 'A', {}},
        {38, 7, 'N', parametro(QStringLiteral("codigo_agencia"), 7)},
        {45, 2, 'A', {}},
        {47, 30, 'L', [&] { return NomeCampo(Texto(p, QStringLiteral("razao_social_empresa")), 30); }},
        {77, 3, 'N', parametro(QStringLiteral("codigo_banco"), 3)},
        {80, 15, 'L', [&] { return NomeCampo(Texto(p, QStringLiteral("BANCO")), 15); }},
        {95, 6, 'N', [] { return ddmmyy(kavra::DateTime::today()); }},
        {101, 287, 'A', {}},
        {388, 1, 'A', Fixo(QStringLiteral("S"))},
        {389, 6, 'N', [&] { return Primeiros(Texto(Pagamento(), QStringLiteral("numero_pagamento")), 6); }},
        {395, 6, 'N', Fixo(QStringLiteral("000001"))},
    });
}

// Positions 143-394: the account credited, the cheque, or the boleto.
QString TRemessaSafra::Grupo143a394(const ValoresItem &V) const {
    const auto item = [this](const QString &Column, int N) {
        return [this, Column, N] { return Primeiros(Item(Column), N); };
    };
    const Campo::Fonte favorecido = [this] {
        return NomeCampo(Item(FavorecidoProprio() ? QStringLiteral("razao_social_favorecido")
                                                  : QStringLiteral("razao_social_fornecedor")),
                         30);
    };
    const Campo::Fonte pagamento = [this] { return ddmmyy(ItemData(QStringLiteral("data_pagamento_sem_formato"))); };
    const Campo::Fonte pago = [&V] { return centavos13(V.pago); };
    const Campo::Fonte agencia = [this] { return Primeiros(Texto(Parametro(), QStringLiteral("CODIGO_AGENCIA")), 7); };

    // Positions 248-383 of a credit or a cheque: the favorecidoEPagamento and the payment.
    const Campo::Fonte favorecidoEPagamento = [&] {
        return MontaRegistro({
            {248, 16, 'N', {}},
            {264, 30, 'L', favorecido},
            {294, 54, 'A', {}},
            {348, 13, 'N', {}},
            {361, 6, 'N', pagamento},
            {367, 13, 'N', pago},
            {380, 4, 'A', Fixo(QStringLiteral("R$"))},
        });
    };
    switch (GrupoItem()) {
    case Grupo::Conta:
        return MontaRegistro({
            {143, 3, 'N', item(QStringLiteral("codigo_banco_fornecedor"), 3)},
            {146, 7, 'N', item(QStringLiteral("codigo_agencia_fornecedor"), 7)},
            {153, 3, 'N', Fixo(QStringLiteral("000"))},
            {156, 10, 'N', item(QStringLiteral("conta_corrente"), 10)},
            {166, 20, 'A', {}},
            {186, 7, 'N', agencia},
            {193, 16, 'A', {}},
            {209, 8, 'N', item(QStringLiteral("CODIGO_ISPB"), 8)},
            {217, 31, 'A', {}},
            {248, 136, 'L', favorecidoEPagamento},
            {384, 8, 'A', {}},
            {392, 1, 'A', item(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), 1)},
            {393, 2, 'A', {}},
        });
    case Grupo::Cheque:
        return MontaRegistro({
            {143, 23, 'N', {}},
            {166, 20, 'A', {}},
            {186, 7, 'N', {}},
            {193, 55, 'A', {}},
            {248, 136, 'L', favorecidoEPagamento},
            {384, 11, 'A', {}},
        });
    case Grupo::Boleto:
        break;
    }
    return MontaRegistro({
        {143, 3, 'N', item(QStringLiteral("codigo_banco_fornecedor"), 3)},
        {146, 7, 'N', {}},
        {153, 3, 'N', {}},
        {156, 10, 'N', {}},
        {166, 20, 'A', {}},
        {186, 7, 'N', agencia},
        {193, 16, 'N', [this] { return Item(QStringLiteral("nosso_numero")).mid(15); }},
        {209, 39, 'A', {}},
        {248, 3, 'N', [this] { return Item(QStringLiteral("codigo_banco_fornecedor")); }},
        {251, 13, 'N', [&V] { return centavos13(V.deducoes); }},
        {264, 30, 'L', favorecido},
        {294, 10, 'A', {}},
        {304, 44, 'N', item(QStringLiteral("CODIGO_BARRA_BOLETO"), 44)},
        {348, 13, 'N', [&V] { return centavos13(V.encargos); }},
        {361, 6, 'N', pagamento},
        {367, 13, 'N', pago},
        {380, 4, 'A', Fixo(QStringLiteral("R$"))},
        {384, 11, 'A', {}},
    });
}

QString TRemessaSafra::Detalhe(const ValoresItem &V) {
    Query &p = Parametro();
    const Grupo grupo = GrupoItem();
    if (grupo == Grupo::Boleto) {
        m_acrescimosBoletos += V.encargos;
        m_deducoesBoletos += V.deducoes;
    }
    const bool proprio = FavorecidoProprio();
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("1"))},
        {2, 2, 'N', [&] { return Texto(p, QStringLiteral("TIPO_INSCRICAO_EMPRESA")); }},
        // Digits only: the register keeps the CNPJ punctuated.
        {4, 14, 'N', [&] { return Primeiros(SomenteNumeros(Texto(p, QStringLiteral("CNPJ_EMPRESA"))), 14); }},
        {18, 8, 'N', [&] { return Primeiros(Texto(p, QStringLiteral("identificacao_empresa")), 8); }},
        {26, 3, 'A', {}},
        {29, 7, 'N', [&] { return Primeiros(Texto(p, QStringLiteral("CODIGO_AGENCIA")), 7); }},
        {36, 2, 'A', {}},
        {38, 25, 'L',
         [&] {
             return Item(QStringLiteral("tipo")) +
                    CompletaZerosEsquerda(Item(QStringLiteral("sequencial_item_pagamento")).trimmed(), 24);
         }},
        // The favorecidoEPagamento's CPF or CNPJ as its digits: the 15-character CPF form
        // of the 500-position layout, cut to 14, would lose a check digit.
        {63, 14, 'N',
         [&] {
             return Primeiros(
                 SomenteNumeros(Item(proprio ? QStringLiteral("cnpj_favorecido") : QStringLiteral("cgc_fornecedor"))), 14);
         }},
        {77, 3, 'A', [&] { return RemoveAcentos(Item(QStringLiteral("TIPO_DOCUMENTO")).toUpper()); }},
        {80, 10, 'A', [&] { return SemTracoEBarra(Primeiros(Item(QStringLiteral("numero_titulo")), 10)); }},
        {90, 1, 'N', Fixo(QStringLiteral("1"))},
        {91, 16, 'A', {}},
        {107, 1, 'L',
         [&] {
             if (grupo != Grupo::Conta) return QStringLiteral(" ");
             const QString tipo = Item(proprio ? QStringLiteral("tipo_pessoa_favorecido") : QStringLiteral("tipo_pessoa"));
             return tipo == u"F" ? QStringLiteral("1") : QStringLiteral("2");
         }},
        {108, 1, 'A', Fixo(QStringLiteral("C"))},
        {109, 2, 'N', [&] { return Item(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO")); }},
        {111, 10, 'N', [&] { return Item(QStringLiteral("sequencial_titulo_pagar")); }},
        {121, 6, 'N', [&] { return ddmmyy(ItemData(QStringLiteral("data_vencimento_sem_formato"))); }},
        {127, 13, 'N', [&] { return centavos13(grupo == Grupo::Boleto ? V.documento() : V.pago); }},
        {140, 3, 'A', [&] { return Primeiros(Item(QStringLiteral("modalidade_pagamento")), 3); }},
        {143, 252, 'L', [&] { return Grupo143a394(V); }},
        {395, 6, 'N', [&] { return QString::number(qint64(NumeroRegistro)); }},
    });
}

QString TRemessaSafra::Trailer() {
    const Campo::Fonte total = [this] { return MascaraCentavos(Senha().ValorTotalGerado, 1); };
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("9"))},
        {2, 123, 'A', {}},
        {125, 15, 'N', total},
        {140, 109, 'A', {}},
        {249, 15, 'N', [this] { return MascaraCentavos(m_acrescimosBoletos, 15); }},
        {264, 82, 'A', {}},
        {346, 15, 'N', [this] { return MascaraCentavos(m_deducoesBoletos, 15); }},
        {361, 4, 'A', {}},
        {365, 15, 'N', total},
        {380, 15, 'A', {}},
        {395, 6, 'N', [this] { return QString::number(qint64(NumeroRegistro)); }},
    });
}

void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaSafra(Envio, Senha).Executa();
}
