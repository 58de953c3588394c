#include "remittance/U_GeraPagamentoEletronicoBrasil.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7863");
    v.validaCnpjCpf = false;   // this bank's job never checks the supplier's tax id
    v.modalidadeEmTransferencias = true;
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_COMPENSACAO"_qs, u"CODIGO_INDICE"_qs,
        u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs,
        u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIGITO_AGENCIA_FORNECEDOR"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
        u"RAZAO_SOCIAL_PAGADOR"_qs, u"RAZAO_SOCIAL_SACADOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TAXA_BOLETO"_qs,
        u"TIPO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs,
        u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

} // namespace

TRemessaBrasil::TRemessaBrasil(TF_Enviar_Pagamento_Banco **Envio,
                                                             TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

const QStringList &TRemessaBrasil::SegmentosDaModalidade(const QString &Modalidade, bool PagamentoFgts) {
    static const QStringList credito{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("10")};
    static const QStringList tributo{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"),
                                     QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"),
                                     QStringLiteral("24")};
    static const QStringList ab{QStringLiteral("A"), QStringLiteral("B")}, j{QStringLiteral("J"), QStringLiteral("J52")},
        o{QStringLiteral("O")}, ow{QStringLiteral("O"), QStringLiteral("W")}, n{QStringLiteral("N")}, nenhum;
    if (credito.contains(Modalidade)) return ab;
    if (Modalidade == u"30" || Modalidade == u"31") return j;
    if (Modalidade == u"11") return PagamentoFgts ? ow : o;
    if (tributo.contains(Modalidade)) return n;
    return nenhum;
}

bool TRemessaBrasil::ModalidadeAceita(const QString &Modalidade) const {
    return !SegmentosDaModalidade(Modalidade, false).isEmpty();
}

// Its segment N writes the revenue code as a number for every tax.
FormaTributo TRemessaBrasil::Tributo(const QString &Modalidade) const {
    if (Modalidade == u"21") return FormaTributo::DarjCodigosNumericos;
    if (UmDe(Modalidade, {u"22", u"23", u"24"})) return FormaTributo::GareCodigosNumericos;
    return Cnab240Job::Tributo(Modalidade);
}

void TRemessaBrasil::ValidaItem() {
    if (Item(QStringLiteral("tipo")) != u"D") return;
    const QString forma = Item(QStringLiteral("modalidade_pagamento"));
    const QString servico = Item(QStringLiteral("finalidade_doc"));
    if (forma == u"04" && servico != u"30")
        Log(QStringLiteral("Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"));
    if (forma == u"05" && servico == u"20")
        Log(QStringLiteral(
            "Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"));
    if (forma == u"30" || forma == u"31") {
        if (servico != u"98")
            Log(QStringLiteral(
                "Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"));
        else if (Item(QStringLiteral("CAMPO_LIVRE")).trimmed().isEmpty()) {
            // The barcode check told it already when it refused the item.
            if (!RecusadoNaTabela(Verificacao::CodigoBarras))
                Log(QStringLiteral(
                    "Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"));
        } else
            ValidaCodigoBarras(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")));
    }
}

Registro &TRemessaBrasil::Empresa18a102(Registro &R) const {
    return Empresa(R, CompletaZerosEsquerda(Primeiros(Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento")), 9), 9) +
                          QStringLiteral("0126"));
}

QString TRemessaBrasil::HeaderArquivo() {
    Registro r;
    r.L(QStringLiteral("001")).L(QStringLiteral("0000")).L(QStringLiteral("0")).B(9);
    Empresa18a102(r);
    r.A(QStringLiteral("BANCO DO BRASIL"), 30).B(10);
    GeracaoArquivo(r, QStringLiteral("030"), QStringLiteral("00000"));
    r.B(51).B(3).L(QStringLiteral("000")).B(12);
    return r.texto();
}

QString TRemessaBrasil::HeaderLote() {
    Registro r = InicioHeaderLote(QStringLiteral("001"), QStringLiteral("020"), FinalidadeLote());
    Empresa18a102(r);
    r.B(40);
    EnderecoEmpresa(r);
    r.B(18);
    return r.texto();
}

QString TRemessaBrasil::TrailerLote() {
    const QString forma = ModalidadeLote();
    return TrailerLoteComum(QStringLiteral("001"), forma == u"30" || forma == u"31");
}

QString TRemessaBrasil::TrailerArquivo() { return TrailerArquivoComum(QStringLiteral("001")); }

QStringList TRemessaBrasil::SegmentosItem() {
    return SegmentosDaModalidade(ModalidadeLote(), ItemValor(QStringLiteral("pagamento_fgts")) == 1);
}

QString TRemessaBrasil::Segmento(const QString &Codigo) {
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString chave = Item(QStringLiteral("sequencial_item_pagamento")).trimmed();

    if (Codigo == u"A") {
        Registro r = InicioSegmento(QStringLiteral("001"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
        const QString compensacao = Item(QStringLiteral("codigo_compensacao"));
        if (ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 1 || modalidade == u"02" || modalidade == u"04" ||
            modalidade == u"05")
            r.L(QStringLiteral("000"));
        else if (compensacao == u"018")
            r.L(ItemValor(QStringLiteral("VALOR_DOCUMENTO")) < 5000 && ValorPago < 5000 ? QStringLiteral("700")
                                                                                        : QStringLiteral("018"));
        else
            r.L(RemoveAcentos(CompletaZerosEsquerda(Primeiros(compensacao, 3).toUpper(), 3)));
        if (forma == u"10") {
            r.B(23);
        } else {
            r.N(Item(QStringLiteral("codigo_banco_fornecedor")), 3);
            r.N(Item(QStringLiteral("codigo_agencia_fornecedor")), 5);
            if (forma == u"03") r.B(1);
            else r.A(Primeiros(Item(QStringLiteral("digito_agencia_fornecedor")), 1), 1);
            r.N(Item(QStringLiteral("conta_corrente")), 12);
            const QString digito = Item(QStringLiteral("digito_conta_corrente")).trimmed();
            r.A(Caractere(digito, 1), 1).A(Caractere(digito, 2), 1);
        }
        CreditoFavorecido(r, chave).B(52).L(QStringLiteral("0")).B(10);
        return r.texto();
    }
    if (Codigo == u"B") return SegmentoBFavorecido(QStringLiteral("001")).B(30).texto();
    if (Codigo == u"J")
        return SegmentoJ(QStringLiteral("001"), CodigoBarras(vencimento), vencimento, chave,
                         Item(QStringLiteral("nosso_numero")));
    if (Codigo == u"J52") return SegmentoJ52(Texto(Parametro(), QStringLiteral("codigo_banco")));
    if (Codigo == u"O") return SegmentoO(QStringLiteral("001"), vencimento, pagamento, chave, ValorPago);
    if (Codigo == u"W") return SegmentoW(QStringLiteral("001"));
    if (Codigo == u"N") {
        if (forma == u"18" && ItemValor(QStringLiteral("valor_receita_bruta_acumulada")) == 0)
            throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
        return SegmentoN(QStringLiteral("001"), chave, true);
    }
    return {};
}

void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaBrasil(Envio, Senha).Executa();
}
