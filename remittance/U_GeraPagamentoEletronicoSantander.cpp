#include "remittance/U_GeraPagamentoEletronicoSantander.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

#include <QHash>

using kavra::db::Query;

namespace {

VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7990");
    v.extensao = QStringLiteral(".TXT");
    v.gerado = QStringLiteral(" gerado!");
    v.validaCnpjCpf = true;
    v.modalidadeEmTransferencias = true;
    v.descontoDiarioVencido = false;
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_COMPENSACAO"_qs, u"CONTA_CORRENTE"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_SEM_FORMATO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs,
        u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"OBSERVACAO_PAGFOR"_qs, u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs,
        u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs, u"RAZAO_SOCIAL_SACADOR"_qs,
        u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs,
        u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_MORA"_qs};
    return v;
}

// Per form of payment: the lote header's layout version and the records of
// each item.
struct FormaSantander {
    QString versao;
    QStringList segmentos;
};

const QHash<QString, FormaSantander> &formas() {
    static const QHash<QString, FormaSantander> tabela = [] {
        QHash<QString, FormaSantander> t;
        for (const char *f : {"01", "03", "05", "10", "20"})
            t.insert(QString::fromLatin1(f), {QStringLiteral("031"), {QStringLiteral("A"), QStringLiteral("B")}});
        t.insert(QStringLiteral("35"), {QStringLiteral("030"), {QStringLiteral("I")}});
        for (const char *f : {"30", "31"})
            t.insert(QString::fromLatin1(f), {QStringLiteral("030"), {QStringLiteral("J"), QStringLiteral("J52")}});
        for (const char *f : {"16", "17", "18", "22", "23", "24", "25", "26", "27"})
            t.insert(QString::fromLatin1(f), {QStringLiteral("010"), {QStringLiteral("N"), QStringLiteral("B")}});
        t.insert(QStringLiteral("11"), {QStringLiteral("010"), {QStringLiteral("O")}});
        return t;
    }();
    return tabela;
}

QString digitos(const QString &S, int n) { return Primeiros(SomenteNumeros(S), n); }

} // namespace

TRemessaSantander::TRemessaSantander(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

QStringList TRemessaSantander::SegmentosDaModalidade(const QString &Modalidade) {
    return formas().value(Modalidade).segmentos;
}

bool TRemessaSantander::ModalidadeAceita(const QString &Modalidade) const { return formas().contains(Modalidade); }

QStringList TRemessaSantander::SegmentosItem() { return SegmentosDaModalidade(ModalidadeLote()); }

void TRemessaSantander::ValidaItem() { ValidaFormaServicoELinha(); }

// The GPS contributor's type is written as its digits, segment O's barcode
// as a number.
FormaTributo TRemessaSantander::Tributo(const QString &Modalidade) const {
    if (Modalidade == u"17") return FormaTributo::GpsTipoEmDigitos;
    if (Modalidade == u"11") return FormaTributo::ContaComBarrasNumericas;
    return Cnab240Job::Tributo(Modalidade);
}

void TRemessaSantander::PreparaItem() {
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
    m_documento = valores.documento();
}

QString TRemessaSantander::Identificacao() const { return Texto(Parametro(), QStringLiteral("identificacao_empresa")); }

QString TRemessaSantander::Empresa18a102() {
    Query &p = Parametro();
    Registro r;
    r.N(QString::number(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()), 1);
    r.Digitos(Texto(p, QStringLiteral("cnpj_empresa")), 14);
    r.N(Texto(p, QStringLiteral("codigo_convenio_santander")), 20);
    r.N(Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 5), 5);
    r.N(Primeiros(Texto(p, QStringLiteral("digito_agencia")), 1).toUpper(), 1);
    r.N(Primeiros(Texto(p, QStringLiteral("numero_conta")), 12), 12);
    r.N(Primeiros(Texto(p, QStringLiteral("digito_conta")), 1).toUpper(), 1);
    r.B(1);
    r.L(NomeCampo(Texto(p, QStringLiteral("razao_social_empresa")), 30));
    return r.texto();
}

QString TRemessaSantander::HeaderArquivo() {
    Registro r;
    r.L(QStringLiteral("033")).L(QStringLiteral("0000")).L(QStringLiteral("0")).B(9);
    r.L(Empresa18a102());
    r.A(QStringLiteral("Banco Santander"), 30).B(10);
    GeracaoArquivo(r, QStringLiteral("060"), QStringLiteral("00000")).B(69);
    return r.texto();
}

// GravaHeaderLoteSantander: the version of the lote's kind.
QString TRemessaSantander::HeaderLote() {
    Registro r = InicioHeaderLote(QStringLiteral("033"), formas().value(ModalidadeLote()).versao, FinalidadeLote());
    r.L(Empresa18a102()).B(40);
    EnderecoEmpresa(r, QStringLiteral("00000")).B(18);
    return r.texto();
}

QString TRemessaSantander::TrailerLote() { return TrailerLoteComum(QStringLiteral("033"), true); }

QString TRemessaSantander::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("033"), false);
}

void TRemessaSantander::PreparaRegistros() {
    Cnab240Job::PreparaRegistros();
    m_horaGravacao = kavra::ptbr::formatDateTime(QStringLiteral("hhnn"), AgoraDaGravacao());
}

QString TRemessaSantander::GravaSegmentoBSantander() {
    Registro r = InicioSegmento(QStringLiteral("033"), QStringLiteral("B"));
    r.B(3);
    FavorecidoSegmentoB(r);
    r.Data(ItemData(QStringLiteral("data_vencimento_sem_formato")));
    r.Centavos(m_documento, 15);
    r.Centavos(ItemValor(QStringLiteral("ABATIMENTO")), 15);
    r.Centavos(ItemValor(QStringLiteral("DESCONTO")), 15);
    r.Centavos(ItemValor(QStringLiteral("VALOR_MORA")), 15);
    r.Centavos(ItemValor(QStringLiteral("MULTA")), 15);
    r.L(m_horaGravacao);
    r.B(11).L(QStringLiteral("0183")).L(QStringLiteral("0")).B(10);
    return r.texto();
}

QString TRemessaSantander::SegmentoN() {
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString exercicio = Item(QStringLiteral("exercicio"));
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));

    Registro r = InicioSegmento(QStringLiteral("033"), QStringLiteral("N"));
    r.L(QStringLiteral("0")).L(QStringLiteral("00"));
    r.L(NomeCampo(Item(QStringLiteral("sequencial_item_pagamento")), 20));
    r.N(Identificacao(), 20);
    r.A(Primeiros(Item(QStringLiteral("nome_contribuinte")), 30), 30);
    r.Data(pagamento);
    r.Centavos(ValorPago, 15);

    r.A(Primeiros(Item(QStringLiteral("codigo_receita_tributo")), 6), 6);
    const QString contribuinte = Item(QStringLiteral("tipo_contribuinte"));
    r.N(forma == u"17" ? Primeiros(SomenteNumeros(contribuinte), 2) : Primeiros(contribuinte, 2), 2);
    r.N(digitos(Item(QStringLiteral("id_contribuinte")), 14), 14);
    if (forma == u"17") {   // GPS
        r.L(QStringLiteral("17")).N(Primeiros(exercicio, 6), 6);
        r.Centavos(ValorPago, 15).Centavos(Acrescimos, 15).Zeros(15).B(45);
    } else if (forma == u"16") {   // DARF
        r.L(QStringLiteral("16")).Data(pagamento);
        r.N(Primeiros(Item(QStringLiteral("numero_referencia_tributo")), 17), 17);
        r.Centavos(ValorPago, 15).Zeros(15).Centavos(Acrescimos, 15);
        r.Data(vencimento).B(18);
    } else if (forma == u"18") {   // DARF Simples
        const double bruta = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
        if (bruta == 0) throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
        r.L(QStringLiteral("18")).Data(pagamento);
        r.Centavos(bruta, 15);
        r.L(MascaraZeros(qint64(kavra::roundHalfEven(m_documento / bruta * 10000)), 7));
        r.Centavos(ValorPago, 15).Centavos(multa, 15).Centavos(mora, 15).B(21);
    } else if (forma == u"22" || forma == u"23" || forma == u"24") {   // GARE-SP
        r.L(forma).Data(vencimento);
        r.N(digitos(Item(QStringLiteral("inscricao_estadual_tributo")), 12), 12);
        r.N(digitos(Item(QStringLiteral("codigo_divida_ativa")), 13), 13);
        r.N(Primeiros(exercicio, 6), 6);
        r.N(digitos(Item(QStringLiteral("numero_parcela_notificacao")), 13), 13);
        r.Centavos(ValorPago, 15).Centavos(mora, 14).Centavos(multa, 14).B(1);
    } else {   // 25 IPVA, 26 licensing, 27 DPVAT
        r.N(SomenteNumeros(forma), 2);
        r.N(Primeiros(exercicio, 4), 4);
        r.N(digitos(Item(QStringLiteral("renavam")), 9), 9);
        r.A(Primeiros(Item(QStringLiteral("unidade_federativa")), 2), 2);
        r.N(digitos(Item(QStringLiteral("codigo_municipio")), 5), 5);
        r.N(digitos(Item(QStringLiteral("placa")), 7), 7);
        if (forma == u"25") r.A(Primeiros(Item(QStringLiteral("numero_parcela_notificacao")), 1), 1);
        else r.L(QStringLiteral("5"));
        // Position 163 is the licensing option, which only form 26 has; the
        // others keep it at zero so the new RENAVAM lies where the bank reads it.
        r.L(forma == u"26" ? QStringLiteral("1") : QStringLiteral("0"));
        r.N(digitos(Item(QStringLiteral("novo_renavam")), 12), 12);
        r.B(55);
    }
    r.B(10);
    return r.texto();
}

QString TRemessaSantander::Segmento(const QString &Codigo) {
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString chave = Item(QStringLiteral("sequencial_item_pagamento"));

    if (Codigo == u"A") {
        Registro r = InicioSegmento(QStringLiteral("033"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.N(Item(QStringLiteral("codigo_compensacao")), 3);
        r.N(Item(QStringLiteral("codigo_banco_fornecedor")), 3);
        r.N(Primeiros(Item(QStringLiteral("codigo_agencia_fornecedor")), 5), 5).B(1);
        r.N(Primeiros(Item(QStringLiteral("conta_corrente")), 12), 12);
        const QString digito = Item(QStringLiteral("digito_conta_corrente")).trimmed();
        r.A(Caractere(digito, 1), 1).A(Caractere(digito, 2), 1);
        r.L(NomeCampo(Item(QStringLiteral("razao_social_favorecido")), 30));
        r.A(chave.trimmed(), 20);
        r.Data(ItemData(QStringLiteral("data_pagamento_sem_formato")));
        r.L(QStringLiteral("BRL")).Zeros(15).Centavos(ValorPago, 15);
        r.N(Item(QStringLiteral("nosso_numero")), 20);
        r.Zeros(8).Centavos(ValorPago, 15);
        r.A(Primeiros(Item(QStringLiteral("OBSERVACAO_PAGFOR")), 40), 40);
        r.B(12).L(QStringLiteral("0")).B(10);
        return r.texto();
    }
    if (Codigo == u"B") return GravaSegmentoBSantander();
    if (Codigo == u"N") return SegmentoN();
    if (Codigo == u"I") {
        // The agreement code is bank, agency and the 12-digit identification;
        // the order carries the identification's last nine digits.
        const QString convenio = Texto(Parametro(), QStringLiteral("codigo_convenio_santander"));
        Registro r = InicioSegmento(QStringLiteral("033"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00")).B(15);
        r.L(NomeCampo(Texto(Parametro(), QStringLiteral("razao_social_empresa")), 40));
        r.L(RemoveAcentos(CompletaEspacosDireita(QStringLiteral("OCT identificada"), 40)));
        r.Centavos(m_documento, 15);
        r.Data(pagamento);
        r.L(NomeCampo(chave, 20));
        r.N(Identificacao(), 20);
        r.N(convenio.right(9), 9);
        r.B(56);
        return r.texto();
    }
    if (Codigo == u"J") {
        Registro r = InicioSegmento(QStringLiteral("033"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.N(Primeiros(Item(QStringLiteral("CODIGO_BARRA_BOLETO")), 44), 44);
        r.A(Primeiros(Item(QStringLiteral("razao_social_favorecido")), 30), 30);
        r.Data(vencimento);
        r.Centavos(m_documento, 15).Zeros(15).Zeros(15);
        r.Data(ItemData(QStringLiteral("data_pagamento_sem_formato")));
        r.Centavos(ValorPago, 15).Centavos(m_documento, 15);
        r.L(NomeCampo(chave, 20));
        r.N(Identificacao(), 20);
        r.B(18);
        return r.texto();
    }
    if (Codigo == u"J52") return SegmentoJ52(Texto(Parametro(), QStringLiteral("codigo_banco")));
    if (Codigo == u"O") {
        Registro r = InicioSegmento(QStringLiteral("033"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.N(Primeiros(Item(QStringLiteral("CODIGO_BARRA_BOLETO")), 44), 44);
        r.A(Primeiros(Item(QStringLiteral("nome_contribuinte")), 30), 30);
        r.Data(vencimento).Data(pagamento);
        r.Centavos(ValorPago, 15);
        r.L(NomeCampo(chave, 20));
        r.N(Identificacao(), 20);
        r.B(78);
        return r.texto();
    }
    return {};
}

void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaSantander(Envio, Senha).Executa();
}
