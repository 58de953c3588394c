#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"

#include "frame/Rotinas.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

const QStringList kCredito{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("41"),
                           QStringLiteral("43")};

VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7863");
    v.regrasEmTransferencias = true;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_COMPENSACAO"_qs, u"CODIGO_INDICE"_qs,
        u"COMP_TIPO_SERVICO"_qs, u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_BOLETO"_qs,
        u"DATA_VENCIMENTO_BOLETO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs,
        u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs,
        u"MODALIDADE_PAGAMENTO"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs,
        u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs, u"RAZAO_SOCIAL_SACADOR"_qs,
        u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TAXA_BOLETO"_qs, u"TIPO"_qs, u"TIPO_DOCUMENTO"_qs,
        u"TIPO_PESSOA_FAVORECIDO"_qs, u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs,
        u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}


} // namespace

const QList<FormaCnab240> &TRemessaCNAB240::Formas() {
    static const QList<FormaCnab240> formas{
        // Bank 041 takes a credit lote's version from its register instead.
        {kCredito, QStringLiteral("045"), {QStringLiteral("A"), QStringLiteral("B")}},
        {{QStringLiteral("30"), QStringLiteral("31")}, QStringLiteral("040"), {QStringLiteral("J"), QStringLiteral("J52")}},
        {{QStringLiteral("11")}, QStringLiteral("012"), {QStringLiteral("O"), QStringLiteral("W")}},
        {{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18")}, QStringLiteral("012"), {QStringLiteral("N")}},
    };
    return formas;
}

TRemessaCNAB240::TRemessaCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

QString TRemessaCNAB240::Banco() const { return Texto(Parametro(), QStringLiteral("codigo_banco")); }

bool TRemessaCNAB240::ModalidadeAceita(const QString &Modalidade) const { return Forma(Formas(), Modalidade); }

void TRemessaCNAB240::ValidaItem() {
    const QString forma = Item(QStringLiteral("modalidade_pagamento")).trimmed();
    const bool boleto = forma == u"30" || forma == u"31";
    if ((kCredito.contains(forma) || boleto) && ItemVazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) &&
        !RecusadoNaTabela(Verificacao::ContaFavorecido))
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    if (forma == u"02") ValidaAgenciaFavorecido();
    if (kCredito.contains(forma)) ValidaContaFavorecido();
    if (forma == u"31") {
        ValidaCarteira();
        ValidaLeituraBoleto();
        ValidaFatorVencimento();
    }
    if (boleto) ValidaCodigoBarras(ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")));
    ValidaNumeroTitulo();
    if (Texto(Parametro(), QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")).trimmed().isEmpty() ||
        Texto(Parametro(), QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")).trimmed().isEmpty())
        Log(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos "
                           "corretamente no Cadastro do Banco ") +
            Banco());
}

QString TRemessaCNAB240::HeaderArquivo() {
    Query &p = Parametro();
    return HeaderArquivoComum(Banco(), Texto(p, QStringLiteral("BANCO")),
                                     Texto(p, QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")),
                                     Texto(p, QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")));
}

QString TRemessaCNAB240::HeaderLote() {
    const FormaCnab240 *forma = Forma(Formas(), ModalidadeLote());
    const bool credito = kCredito.contains(ModalidadeLote());
    QString versao = VersaoDaForma(forma);
    if (credito && Valor(Parametro(), QStringLiteral("codigo_banco")) == 41)
        versao = Texto(Parametro(), QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR"));
    const QString convenio =
        CompletaZerosEsquerda(Primeiros(Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento")), 9), 9);
    return HeaderLoteComum(Banco(), versao, convenio, credito ? QStringLiteral("01") : QString());
}

QString TRemessaCNAB240::TrailerLote() { return TrailerLoteComum(Banco(), true); }

QString TRemessaCNAB240::TrailerArquivo() { return TrailerArquivoComum(Banco()); }

QStringList TRemessaCNAB240::SegmentosItem() { return SegmentosDaForma(Forma(Formas(), ModalidadeLote())); }

// FGTS seal after the bill's segment O.
QString TRemessaCNAB240::GravaSegmentoW() const {
    Registro r = InicioSegmento(Primeiros(Texto(Pagamento(), QStringLiteral("codigo_banco")), 3), QStringLiteral("W"));
    r.L(QStringLiteral("1"))                                                       // 15
        .L(QStringLiteral("1"))                                                    // 16
        .B(160)                                                                    // 17-176
        .L(QStringLiteral("01"))                                                   // 177-178
        .N(Primeiros(Item(QStringLiteral("numero_lacre_conect_social")), 9), 9)    // 179-187
        .N(Primeiros(Item(QStringLiteral("digito_lacre_conect_social")), 2), 2)    // 188-189
        .B(51);                                                                    // 190-240
    return r.texto();
}

QString TRemessaCNAB240::Segmento(const QString &Codigo) {
    const QString forma = ModalidadeLote();
    const QString banco = Banco();
    if (Codigo == u"A") {
        Registro r = InicioSegmento(banco, Codigo);
        r.L(QStringLiteral("0"))                                                    // 15
            .L(QStringLiteral("00"))                                                // 16-17
            .N(Item(QStringLiteral("CODIGO_COMPENSACAO")), 3);                      // 18-20
        ContaFavorecido(r);                                                         // 21-43
        CreditoFavorecido(r, ChaveItem())                                           // 44-177
            .B(40)                                                                  // 178-217
            .N(Item(QStringLiteral("COMP_TIPO_SERVICO")), 2)                        // 218-219
            .N(Item(QStringLiteral("FINALIDADE_DOC")), 5)                           // 220-224
            .A(forma == u"41" || forma == u"43" ? TipoContaFavorecido() : QString(), 2)   // 225-226
            .B(3)                                                                   // 227-229
            .L(QStringLiteral("0"))                                                 // 230
            .B(10);                                                                 // 231-240
        return r.texto();
    }
    if (Codigo == u"B")
        return SegmentoBFavorecido(banco)   // 1-210
            .B(15)                          // 211-225
            .L(QStringLiteral("0"))         // 226
            .Zeros(6)                       // 227-232
            .B(8)                           // 233-240
            .texto();
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    if (Codigo == u"J") return SegmentoJ(banco, CodigoBarras(original), original, ChaveItem(), QString());
    if (Codigo == u"J52") return SegmentoJ52(banco);
    if (Codigo == u"O")
        return SegmentoO(banco, ItemData(QStringLiteral("DATA_VENCIMENTO_BOLETO")),
                         ItemData(QStringLiteral("DATA_PAGAMENTO_BOLETO")), ChaveItem(), ValorPago);
    if (Codigo == u"W") return GravaSegmentoW();
    if (Codigo == u"N") return SegmentoN(banco, ChaveItem(), false);
    return {};
}

void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaCNAB240(Envio, Senha).Executa();
}
