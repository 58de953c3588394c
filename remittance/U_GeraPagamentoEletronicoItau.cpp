#include "remittance/U_GeraPagamentoEletronicoItau.h"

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
    v.digitosValor = 14;   // its bill and tax amounts and lote totals
    v.digitosTotal = 14;
    v.validaCnpjCpf = true;
    v.modalidadeEmTransferencias = true;
    v.descontoDiarioVencido = false;
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_SEM_FORMATO"_qs,
        u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs,
        u"DESPESAS"_qs, u"DIAS_ATRASO"_qs, u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs,
        u"EMAIL_FORNECEDOR"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs,
        u"LINHA_DIGITAVEL_BOLETO"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"MULTA"_qs, u"PAGAMENTO_FGTS"_qs,
        u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs, u"RAZAO_SOCIAL_SACADOR"_qs,
        u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs,
        u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// Per form of payment: the records of each item and the kind of its last
// detail, which the lote trailer reads.
struct FormaItau {
    QStringList segmentos;
    QString tipo;
};

const QHash<QString, FormaItau> &formas() {
    static const QHash<QString, FormaItau> tabela = [] {
        const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
        const QStringList nb{QStringLiteral("N"), QStringLiteral("BN")};
        QHash<QString, FormaItau> t;
        for (const char *f : {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60", "45"})
            t.insert(QString::fromLatin1(f), {ab, QStringLiteral("AB")});
        t.insert(QStringLiteral("47"), {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("J52")},
                                        QStringLiteral("J52")});
        for (const char *f : {"13", "19", "28"}) t.insert(QString::fromLatin1(f), {{QStringLiteral("O")}, QStringLiteral("O")});
        t.insert(QStringLiteral("17"), {nb, QStringLiteral("N1")});
        t.insert(QStringLiteral("16"), {nb, QStringLiteral("N2")});
        t.insert(QStringLiteral("18"), {nb, QStringLiteral("N3")});
        t.insert(QStringLiteral("22"), {nb, QStringLiteral("N5")});
        t.insert(QStringLiteral("25"), {nb, QStringLiteral("N_IPVA_DPVAT")});
        t.insert(QStringLiteral("27"), {nb, QStringLiteral("N_IPVA_DPVAT")});
        for (const char *f : {"30", "31"})
            t.insert(QString::fromLatin1(f),
                     {{QStringLiteral("J"), QStringLiteral("J52"), QStringLiteral("B")}, QStringLiteral("J52")});
        return t;
    }();
    return tabela;
}

// Forms whose items pay exactly what the batch pays; the others pay the
// document's value, their charges and deductions shown apart.
bool pagaValorBruto(const QString &forma) {
    static const QSet<QString> bruto{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
                                     QStringLiteral("10"), QStringLiteral("41"), QStringLiteral("43"),
                                     QStringLiteral("60"), QStringLiteral("45"), QStringLiteral("47")};
    return bruto.contains(forma);
}

QString digitos(const QString &S, int n) { return Primeiros(RemoveAcentos(SomenteNumeros(S)), n); }

} // namespace

TRemessaItau::TRemessaItau(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

QStringList TRemessaItau::SegmentosDaModalidade(const QString &Modalidade) {
    return formas().value(Modalidade).segmentos;
}

bool TRemessaItau::ModalidadeAceita(const QString &Modalidade) const { return formas().contains(Modalidade); }

// Segment B's key (PIX) or e-mail; the QR code and key of a J-52 by QR code.
std::span<const Cnab240Job::IdentificadorSegmento> TRemessaItau::Identificadores() const {
    static constexpr IdentificadorSegmento tabela[]{
        {u"", u"B", {128, 100}},
        {u"47", u"J52", {132, 77}},
        {u"47", u"J52", {209, 32}},
    };
    return tabela;
}

QStringList TRemessaItau::SegmentosItem() { return SegmentosDaModalidade(ModalidadeLote()); }

void TRemessaItau::ValidaItem() { ValidaFormaServicoELinha(); }

// Its segment N: a 4-character revenue code, a 1-digit contributor type, the
// INSS payment code for GPS. Its bills (13, 19, 28) have their own rule.
FormaTributo TRemessaItau::Tributo(const QString &Modalidade) const {
    static const QHash<QString, FormaTributo> formas{
        {QStringLiteral("16"), FormaTributo::DarfItau}, {QStringLiteral("17"), FormaTributo::GpsItau},
        {QStringLiteral("18"), FormaTributo::DarfSimplesItau}, {QStringLiteral("22"), FormaTributo::GareItau},
        {QStringLiteral("25"), FormaTributo::VeiculoItau}, {QStringLiteral("27"), FormaTributo::VeiculoItau},
    };
    return formas.value(Modalidade, FormaTributo::Nenhuma);
}

void TRemessaItau::PreparaItem() {
    const QString forma = ModalidadeLote();
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
    m_aPagar = pagaValorBruto(forma) ? ValorPago : ValorPago - Acrescimos + Deducoes;

    const FormaItau tipo = formas().value(forma);
    if (tipo.tipo.startsWith(u'N')) m_encargosLote += Acrescimos;
    if (forma == u"25") m_deducoesIpvaLote += Deducoes;
    if (!tipo.tipo.isEmpty()) m_tipoUltimo = tipo.tipo;
}

QString TRemessaItau::Empresa18a102() {
    Query &p = Parametro();
    Registro r;
    r.N(QString::number(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()), 1);
    r.Digitos(Texto(p, QStringLiteral("cnpj_empresa")), 14);
    r.B(20);
    r.N(Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 5), 5);
    r.B(1);
    r.N(Primeiros(Texto(p, QStringLiteral("numero_conta")), 12), 12);
    r.B(1);
    r.N(Primeiros(Texto(p, QStringLiteral("digito_conta")), 1).toUpper(), 1);
    r.L(NomeCampo(Texto(p, QStringLiteral("razao_social_empresa")), 30));
    return r.texto();
}

QString TRemessaItau::HeaderArquivo() {
    const kavra::DateTime agora = kavra::DateTime::now();
    Registro r;
    r.L(QStringLiteral("341")).L(QStringLiteral("0000")).L(QStringLiteral("0")).B(6).L(QStringLiteral("080"));
    r.L(Empresa18a102());
    r.A(QStringLiteral("BANCO ITAU SA"), 30).B(10).L(QStringLiteral("1"));
    r.Data(agora);
    r.L(kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora));
    r.Zeros(9).Zeros(5).B(69);
    return r.texto();
}

QString TRemessaItau::HeaderLote() {
    m_encargosLote = 0;
    m_deducoesIpvaLote = 0;
    Registro r = InicioHeaderLote(QStringLiteral("341"), QStringLiteral("040"), FinalidadeLote());
    r.L(Empresa18a102()).B(30).B(10);
    EnderecoEmpresa(r, QStringLiteral("00000")).B(8).B(10);
    return r.texto();
}

QString TRemessaItau::TrailerLote() {
    Registro r;
    r.L(QStringLiteral("341")).N(Texto(Lote(), QStringLiteral("numero_lote")), 4).L(QStringLiteral("5")).B(9);
    r.N(qint64(QtdeRegistrosLote), 6);
    if (m_tipoUltimo.startsWith(u'N')) {
        r.Centavos(ValorTotalLote, 14);
        if (m_tipoUltimo == u"N_IPVA_DPVAT") r.Centavos(m_deducoesIpvaLote, 14);
        else if (m_tipoUltimo == u"N1") r.Centavos(ValorTotalLote, 14);
        else r.Zeros(14);
        r.Centavos(m_encargosLote, 14).Centavos(ValorTotalLote, 14).B(151);
    } else if (m_tipoUltimo == u"O") {
        r.Centavos(ValorTotalLote, 18).Centavos(ValorTotalLote, 15).B(174);
    } else {
        r.Centavos(ValorTotalLote, 18).Zeros(18).B(171);
    }
    r.B(10);
    return r.texto();
}

QString TRemessaItau::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("341"), false);
}

QString TRemessaItau::ContaFavorecido() {
    Registro r;
    const QString forma = ModalidadeLote();
    if (forma == u"45") {
        r.L(QStringLiteral("009")).B(23);
        return r.texto();
    }
    r.L(QStringLiteral("000")).N(Item(QStringLiteral("codigo_banco_fornecedor")), 3);
    const QString digito = Item(QStringLiteral("digito_conta_corrente")).trimmed();
    if (ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 341) {
        r.L(QStringLiteral("0")).N(Primeiros(Item(QStringLiteral("codigo_agencia_fornecedor")), 4), 4).B(1);
        r.L(QStringLiteral("0000000"));
        if (forma == u"02" || forma == u"10") {
            r.L(QStringLiteral("00000")).B(1).L(QStringLiteral("0"));
        } else {
            r.N(Item(QStringLiteral("conta_corrente")), 5).B(1).A(Primeiros(digito, 1), 1);
        }
    } else {
        r.N(Primeiros(Item(QStringLiteral("codigo_agencia_fornecedor")), 5), 5).B(1);
        r.N(Primeiros(Item(QStringLiteral("conta_corrente")), 12), 12);
        if (digito.size() >= 2) r.A(Caractere(digito, 1), 1).A(Caractere(digito, 2), 1);
        else r.B(1).A(Caractere(digito, 1), 1);
    }
    return r.texto();
}

QString TRemessaItau::GravaSegmentoBItau() {
    const bool pix = ModalidadeLote() == u"45";
    Registro r = InicioSegmento(QStringLiteral("341"), QStringLiteral("B"));
    if (pix) r.A(Item(QStringLiteral("tipo_chave")), 3);
    else r.B(3);
    FavorecidoSegmentoB(r);
    if (pix) r.A(Item(QStringLiteral("CHAVE_PIX")), 100);
    else r.A(Primeiros(Item(QStringLiteral("EMAIL_FORNECEDOR")), 100), 100);
    r.B(3).B(10);
    return r.texto();
}

QString TRemessaItau::SegmentoBTributo() {
    Registro r = InicioSegmento(QStringLiteral("341"), QStringLiteral("B"));
    r.B(18);
    EnderecoFavorecido(r);
    if (ModalidadeLote() == u"22") {
        r.A(digitos(Item(QStringLiteral("FONE_FORNECEDOR")), 11).toUpper(), 11);
        r.Centavos(Acrescimos, 14).Centavos(ItemValor(QStringLiteral("valor_honorario")), 14);
    } else {
        r.B(39);
    }
    r.B(74);
    return r.texto();
}

QString TRemessaItau::SegmentoN() {
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString exercicio = Item(QStringLiteral("exercicio"));
    const QString receita = Primeiros(Item(QStringLiteral("codigo_receita_tributo")), 4);
    const QString contribuinte = Primeiros(Item(QStringLiteral("tipo_contribuinte")), 1);
    const QString id = digitos(Item(QStringLiteral("id_contribuinte")), 14);
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));

    Registro r = InicioSegmento(QStringLiteral("341"), QStringLiteral("N"));
    r.L(QStringLiteral("000"));
    if (forma == u"17") {   // GPS
        r.L(QStringLiteral("01"));
        r.N(Primeiros(Item(QStringLiteral("codigo_parametro_pag_inss")), 4), 4);
        r.N(Primeiros(exercicio, 6), 6).N(id, 14);
        r.Centavos(ValorPago, 14).Centavos(Acrescimos, 14).Zeros(14).Centavos(m_aPagar, 14);
        r.Data(pagamento).B(8).B(50);
    } else if (forma == u"16") {   // DARF
        r.L(QStringLiteral("02")).A(receita, 4).N(contribuinte, 1).N(id, 14);
        r.N(Primeiros(exercicio, 8), 8);
        r.N(Primeiros(Item(QStringLiteral("numero_referencia_tributo")), 17), 17);
        r.Centavos(ValorPago, 14).Zeros(14).Centavos(Acrescimos, 14).Centavos(m_aPagar, 14);
        r.Data(vencimento).Data(pagamento).B(30);
    } else if (forma == u"18") {   // DARF Simples
        const double bruta = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
        if (bruta == 0) throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
        r.L(QStringLiteral("03")).A(receita, 4).N(contribuinte, 1).N(id, 14);
        r.N(Primeiros(exercicio, 8), 8);
        r.Centavos(bruta, 9);
        r.L(MascaraZeros(qint64(kavra::roundHalfEven(m_aPagar / bruta * 10000)), 4));
        r.B(4);
        r.Centavos(ValorPago, 14).Centavos(multa, 14).Centavos(mora, 14).Centavos(m_aPagar, 14);
        r.Data(vencimento).Data(pagamento).B(30);
    } else if (forma == u"22") {   // GARE-SP ICMS
        r.L(QStringLiteral("05")).A(receita, 4).N(contribuinte, 1).N(id, 14);
        r.N(digitos(Item(QStringLiteral("inscricao_estadual_tributo")), 12), 12);
        r.N(digitos(Item(QStringLiteral("codigo_divida_ativa")), 13), 13);
        r.N(Primeiros(exercicio, 6), 6);
        r.N(digitos(Item(QStringLiteral("numero_parcela_notificacao")), 13), 13);
        r.Centavos(ValorPago, 14).Centavos(mora, 14).Centavos(multa, 14).Centavos(m_aPagar, 14);
        r.Data(vencimento).Data(pagamento).B(11);
    } else {   // 25 IPVA, 27 DPVAT
        r.L(forma == u"25" ? QStringLiteral("07") : QStringLiteral("08")).B(4).N(contribuinte, 1).N(id, 14);
        r.N(Primeiros(exercicio, 4), 4);
        r.N(digitos(Item(QStringLiteral("renavam")), 9), 9);
        r.A(Primeiros(Item(QStringLiteral("unidade_federativa")), 2), 2);
        r.N(digitos(Item(QStringLiteral("codigo_municipio")), 5), 5);
        r.N(digitos(Item(QStringLiteral("placa")), 7), 7);
        r.A(Primeiros(Item(QStringLiteral("numero_parcela_notificacao")), 1), 1);
        r.Centavos(m_aPagar, 14).Centavos(Deducoes, 14).Centavos(m_aPagar, 14);
        r.Data(vencimento).Data(pagamento).B(41);
    }
    r.L(NomeCampo(Item(QStringLiteral("nome_contribuinte")), 30));
    r.A(Item(QStringLiteral("sequencial_item_pagamento")).trimmed(), 20);
    r.B(15).B(10);
    return r.texto();
}

QString TRemessaItau::Segmento(const QString &Codigo) {
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString chave = Item(QStringLiteral("sequencial_item_pagamento")).trimmed();

    if (Codigo == u"A") {
        Registro r = InicioSegmento(QStringLiteral("341"), Codigo);
        r.L(QStringLiteral("000")).L(ContaFavorecido());
        r.L(NomeCampo(Item(QStringLiteral("razao_social_favorecido")), 30));
        r.A(chave, 20);
        r.Data(ItemData(QStringLiteral("data_pagamento_sem_formato")));
        r.L(QStringLiteral("009"));
        if (forma == u"45" || forma == u"47")
            r.N(Item(QStringLiteral("codigo_ispb")), 8).L(QStringLiteral("04")).L(QStringLiteral("00000"));
        else
            r.Zeros(15);
        r.Centavos(ValorPago, 15);
        r.B(15).B(5).Zeros(8).Zeros(15).B(18).B(2).Zeros(6);
        r.Digitos(Item(QStringLiteral("cnpj_favorecido")), 14);
        r.B(2).B(5).B(5).L(QStringLiteral("0")).B(10);
        return r.texto();
    }
    if (Codigo == u"B") return GravaSegmentoBItau();
    if (Codigo == u"BN") return SegmentoBTributo();
    if (Codigo == u"N") return SegmentoN();
    if (Codigo == u"J") {
        Registro r = InicioSegmento(QStringLiteral("341"), Codigo);
        r.L(QStringLiteral("000"));
        r.L(forma == u"47" ? QString(44, u'0') : CodigoBarrasInformado());
        r.L(NomeCampo(Item(QStringLiteral("razao_social_favorecido")), 30));
        r.Data(vencimento);
        r.Centavos(m_aPagar, 15).Centavos(Deducoes, 15);
        r.Centavos(ItemValor(QStringLiteral("VALOR_MORA")) + ItemValor(QStringLiteral("MULTA")), 15);
        r.Data(pagamento);
        r.Centavos(m_aPagar, 15).Zeros(15);
        r.L(NomeCampo(chave, 20));
        r.B(13).B(15).B(10);
        return r.texto();
    }
    if (Codigo == u"J52") {
        Registro r = InicioSegmento(QStringLiteral("341"), QStringLiteral("J"));
        r.L(QStringLiteral("000")).L(QStringLiteral("52"));
        PartesJ52(r);
        if (forma == u"47") {
            r.A(Item(QStringLiteral("PIX_QRCODE")), 77);
            r.A(Item(QStringLiteral("CHAVE_PIX")), 32);
        } else {
            SacadorJ52(r);
        }
        return r.texto();
    }
    if (Codigo == u"O") {
        Registro r = InicioSegmento(QStringLiteral("341"), Codigo);
        r.L(QStringLiteral("000"));
        r.A(Primeiros(Item(QStringLiteral("linha_digitavel_boleto")), 48), 48);
        r.A(Primeiros(Item(QStringLiteral("nome_contribuinte")), 30), 30);
        r.Data(vencimento);
        r.L(QStringLiteral("REA"));
        r.Centavos(m_aPagar, 15).Centavos(m_aPagar, 15);
        r.Data(pagamento);
        r.Zeros(15).B(15);
        r.A(chave, 20);
        r.B(21).B(15).B(10);
        return r.texto();
    }
    return {};
}

void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaItau(Envio, Senha).Executa();
}
