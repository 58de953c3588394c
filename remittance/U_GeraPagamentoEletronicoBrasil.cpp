#include "remittance/U_GeraPagamentoEletronicoBrasil.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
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
    return v;
}

} // namespace

TRemessaBrasil::TRemessaBrasil(TF_Enviar_Pagamento_Banco **Envio,
                                                             TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

QStringList TRemessaBrasil::SegmentosDaModalidade(const QString &Modalidade, bool PagamentoFgts) {
    static const QStringList credito{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("10")};
    static const QStringList tributo{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"),
                                     QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"),
                                     QStringLiteral("24")};
    if (credito.contains(Modalidade)) return {QStringLiteral("A"), QStringLiteral("B")};
    if (Modalidade == u"30" || Modalidade == u"31") return {QStringLiteral("J"), QStringLiteral("J52")};
    if (Modalidade == u"11") {
        if (PagamentoFgts) return {QStringLiteral("O"), QStringLiteral("W")};
        return {QStringLiteral("O")};
    }
    if (tributo.contains(Modalidade)) return {QStringLiteral("N")};
    return {};
}

bool TRemessaBrasil::ModalidadeAceita(const QString &Modalidade) const {
    return !SegmentosDaModalidade(Modalidade, false).isEmpty();
}

void TRemessaBrasil::ValidaItem() {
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
        else if (Item(QStringLiteral("CAMPO_LIVRE")).trimmed().isEmpty())
            Log(QStringLiteral(
                "Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"));
        else if (const QString erro = ErroCodigoBarras(); !erro.isEmpty())
            Log(QStringLiteral("Código de barras/campo livre inválido: ") + erro);
    }
}

// Segment J carries the barcode rebuilt from the boleto's data: what would
// keep it from being built is found here, before any file is written.
QString TRemessaBrasil::ErroCodigoBarras() {
    const QString livre = Item(QStringLiteral("campo_livre")).trimmed();
    if (livre.size() != 25 || SomenteNumeros(livre) != livre)
        return QStringLiteral("o campo livre ") + livre + QStringLiteral(" deve ter 25 dígitos!");
    PreparaItem();
    QString codigo;
    try {
        codigo = CodigoBarras();
    } catch (const kavra::Exception &) {
    }
    if (codigo.size() != 44 || SomenteNumeros(codigo) != codigo)
        return QStringLiteral("o código ") + codigo + QStringLiteral(" montado com os dados do boleto não tem 44 dígitos!");
    return {};
}

void TRemessaBrasil::PreparaItem() {
    m_pago = ItemValor(QStringLiteral("VALOR_BRUTO"));
    m_acrescimos = 0;
    m_deducoes = 0;
    if (Item(QStringLiteral("tipo")) != u"D") return;
    m_acrescimos = ItemValor(QStringLiteral("MULTA")) + ItemValor(QStringLiteral("VALOR_MORA")) +
                   ItemValor(QStringLiteral("TAXA_BOLETO")) + ItemValor(QStringLiteral("DESPESAS"));
    const kavra::DateTime pagamento = Data(Pagamento(), QStringLiteral("data_pagamento"));
    const kavra::DateTime hoje = kavra::DateTime::today();
    m_deducoes = ItemValor(QStringLiteral("ABATIMENTO"));
    if (ItemData(QStringLiteral("DATA_DESCONTO1")) >= pagamento) {
        const double desconto = ItemValor(QStringLiteral("DESCONTO"));
        m_deducoes += Item(QStringLiteral("TIPO_DESCONTO")) == u"P" ? m_pago * desconto / 100 : desconto;
    }
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    if (original >= pagamento && hoje < original)
        m_deducoes += ItemValor(QStringLiteral("DESCONTO_DIARIO")) * (original.dateOnly() - hoje);
}

Registro TRemessaBrasil::Inicio(const QString &Banco, const QString &Codigo) const {
    return InicioDetalhe(Banco, Codigo);
}

QString TRemessaBrasil::Empresa18a102() {
    Query &p = Parametro();
    Registro r;
    r.N(QString::number(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()), 1);
    r.N(Primeiros(SomenteNumeros(Texto(p, QStringLiteral("cnpj_empresa"))), 14), 14);
    r.A(CompletaZerosEsquerda(Primeiros(Texto(p, QStringLiteral("codigo_convenio_pagamento")), 9), 9) +
            QStringLiteral("0126"),
        20);
    r.N(Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 5), 5);
    r.A(Primeiros(Texto(p, QStringLiteral("digito_agencia")), 1), 1);
    r.N(Primeiros(Texto(p, QStringLiteral("numero_conta")), 12), 12);
    const QString digito = Texto(p, QStringLiteral("digito_conta"));
    r.A(Caractere(digito, 1).toUpper(), 1);
    r.A(Caractere(digito, 2).toUpper(), 1);
    r.L(NomeMaiusculo(Texto(p, QStringLiteral("razao_social_empresa")), 30));
    return r.texto();
}

QString TRemessaBrasil::HeaderArquivo() {
    const kavra::DateTime agora = kavra::DateTime::now();
    Registro r;
    r.L(QStringLiteral("001")).L(QStringLiteral("0000")).L(QStringLiteral("0")).B(9);
    r.L(Empresa18a102());
    r.A(QStringLiteral("BANCO DO BRASIL"), 30).B(10).L(QStringLiteral("1"));
    r.L(kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), agora));
    r.L(kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora));
    r.N(Texto(Pagamento(), QStringLiteral("numero_pagamento")), 6);
    r.L(QStringLiteral("030")).L(QStringLiteral("00000")).B(51).B(3).L(QStringLiteral("000")).B(12);
    return r.texto();
}

QString TRemessaBrasil::HeaderLote() {
    Registro r = InicioHeaderLote(QStringLiteral("001"), FinalidadeLote(), QStringLiteral("020"));
    r.L(Empresa18a102()).B(40).L(EnderecoEmpresaLote({})).B(18);
    return r.texto();
}

QString TRemessaBrasil::TrailerLote() {
    Registro r;
    r.L(QStringLiteral("001")).N(Texto(Lote(), QStringLiteral("numero_lote")), 4).L(QStringLiteral("5")).B(9);
    r.N(qint64(QtdeRegistrosLote), 6);
    r.Centavos(ValorTotalLote, 18);
    r.Zeros(18);
    const QString forma = ModalidadeLote();
    if (forma == u"30" || forma == u"31") r.L(QStringLiteral("000000"));
    else r.B(6);
    r.B(175);
    return r.texto();
}

QString TRemessaBrasil::TrailerArquivo() {
    Registro r = InicioTrailerArquivo(QStringLiteral("001"));
    r.L(QStringLiteral("000000")).B(205);
    return r.texto();
}

QStringList TRemessaBrasil::SegmentosItem() {
    return SegmentosDaModalidade(ModalidadeLote(), ItemValor(QStringLiteral("pagamento_fgts")) == 1);
}

// m_pago is the item's VALOR_BRUTO, so the frame's rebuild is this bank's.
QString TRemessaBrasil::CodigoBarras() { return CodigoBarrasMontado(); }

QString TRemessaBrasil::GravaSegmentoW() { return SegmentoW(QStringLiteral("001")); }

QString TRemessaBrasil::Segmento(const QString &Codigo) {
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = Data(Pagamento(), QStringLiteral("data_pagamento"));
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString chave = Item(QStringLiteral("sequencial_item_pagamento")).trimmed();

    if (Codigo == u"A") {
        Registro r = Inicio(QStringLiteral("001"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
        const QString compensacao = Item(QStringLiteral("codigo_compensacao"));
        if (ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 1 || modalidade == u"02" || modalidade == u"04" ||
            modalidade == u"05")
            r.L(QStringLiteral("000"));
        else if (compensacao == u"018")
            r.L(ItemValor(QStringLiteral("VALOR_DOCUMENTO")) < 5000 && m_pago < 5000 ? QStringLiteral("700")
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
        r.L(NomeMaiusculo(Item(QStringLiteral("razao_social_favorecido")), 30));
        r.A(chave, 20);
        r.Data(pagamento);
        r.L(QStringLiteral("BRL")).Zeros(15).Centavos(m_pago, 15).B(20).Zeros(8).Zeros(15).B(52);
        r.L(QStringLiteral("0")).B(10);
        return r.texto();
    }
    if (Codigo == u"B") {
        Registro r = Inicio(QStringLiteral("001"), Codigo);
        r.B(3);
        r.L(CodigoPessoa(Item(QStringLiteral("tipo_pessoa_favorecido"))));
        r.N(Primeiros(SomenteNumeros(Item(QStringLiteral("cnpj_favorecido"))), 14), 14);
        r.L(SemAcentoMaiusculo(Item(QStringLiteral("endereco_fornecedor")), 30));
        r.B(5).B(15);
        r.L(SemAcentoMaiusculo(Item(QStringLiteral("BAIRRO_FORNECEDOR")), 15));
        r.L(SemAcentoMaiusculo(Item(QStringLiteral("CIDADE_FORNECEDOR")), 20));
        const QString cep = Numero8(Item(QStringLiteral("CEP_FORNECEDOR")));
        r.N(cep.mid(0, 5), 5);
        r.A(cep.mid(5, 3), 3);
        r.A(Item(QStringLiteral("UF_FORNECEDOR")).toUpper(), 2);
        r.Data(vencimento);
        r.Centavos(m_pago, 15);
        r.Centavos(ItemValor(QStringLiteral("ABATIMENTO")), 15);
        r.Centavos(m_deducoes, 15);
        r.Centavos(ItemValor(QStringLiteral("VALOR_MORA")), 15);
        r.Zeros(15).B(30);
        return r.texto();
    }
    if (Codigo == u"J") {
        Registro r = Inicio(QStringLiteral("001"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.N(RemoveAcentos(CodigoBarras()).toUpper(), 44);
        r.L(NomeMaiusculo(Item(QStringLiteral("razao_social_favorecido")), 30));
        r.Data(vencimento);
        r.Centavos(m_pago - m_acrescimos + m_deducoes, 15);
        r.Centavos(m_deducoes, 15);
        r.Centavos(m_acrescimos, 15);
        r.Data(pagamento);
        r.Centavos(m_pago, 15);
        r.Zeros(15);
        r.L(NomeMaiusculo(chave, 20));
        r.A(Primeiros(Item(QStringLiteral("nosso_numero")), 20), 20);
        r.N(Item(QStringLiteral("codigo_indice")), 2);
        r.B(16);
        return r.texto();
    }
    if (Codigo == u"J52") return SegmentoJ52();
    if (Codigo == u"O") {
        Registro r = Inicio(QStringLiteral("001"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.A(RemoveAcentos(Primeiros(Item(QStringLiteral("codigo_barra_boleto")), 44)).toUpper(), 44);
        r.L(NomeMaiusculo(Item(QStringLiteral("razao_social_favorecido")), 30));
        r.Data(vencimento);
        r.Data(pagamento);
        r.Centavos(m_pago, 15);
        r.L(NomeMaiusculo(chave, 20));
        r.A(Primeiros(Item(QStringLiteral("nosso_numero")), 20), 20);
        r.B(78);
        return r.texto();
    }
    if (Codigo == u"W") return GravaSegmentoW();
    if (Codigo == u"N") {
        Registro r = Inicio(QStringLiteral("001"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.L(NomeMaiusculo(chave, 20));
        r.B(20);
        r.L(NomeMaiusculo(Item(QStringLiteral("nome_contribuinte")), 30));
        r.Data(pagamento);
        r.Centavos(m_pago, 15);
        r.N(Primeiros(Item(QStringLiteral("codigo_receita_tributo")), 6), 6);
        r.N(Primeiros(Item(QStringLiteral("tipo_contribuinte")), 2), 2);
        r.N(Primeiros(SomenteNumeros(Item(QStringLiteral("id_contribuinte"))), 14), 14);
        const QString exercicio = Item(QStringLiteral("exercicio"));
        const double multa = ItemValor(QStringLiteral("MULTA"));
        const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
        const double outras = ItemValor(QStringLiteral("valor_outras_entidades"));
        const auto digitosAcc = [this](const QString &column, int n) {
            return Primeiros(RemoveAcentos(SomenteNumeros(Item(column))), n);
        };
        if (forma == u"16") {
            r.A(Primeiros(forma, 2), 2);
            r.N(Primeiros(exercicio, 8), 8);
            r.N(Primeiros(Item(QStringLiteral("numero_referencia_tributo")), 17), 17);
            r.Centavos(m_pago, 15).Centavos(multa, 15).Centavos(outras + mora, 15);
            r.Data(vencimento);
            r.B(18);
        } else if (forma == u"17") {
            r.A(Primeiros(forma, 2), 2);
            r.N(Primeiros(exercicio, 6), 6);
            r.Centavos(m_pago, 15).Centavos(outras, 15).Zeros(15);
            r.B(45);
        } else if (forma == u"18") {
            const double receita = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
            if (receita == 0)
                throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
            r.A(Primeiros(forma, 2), 2);
            r.N(Primeiros(exercicio, 8), 8);
            r.Centavos(receita, 15);
            r.N(MascaraZeros(qint64(kavra::roundHalfEven(m_pago / receita * 10000)), 7), 7);
            r.Centavos(m_pago, 15).Centavos(multa, 15).Centavos(outras + mora, 15);
            r.B(21);
        } else if (forma == u"21") {
            r.N(digitosAcc(QStringLiteral("inscricao_estadual_tributo"), 8), 8);
            r.N(digitosAcc(QStringLiteral("numero_titulo"), 16), 16);
            r.Centavos(m_pago, 15).Zeros(15).Centavos(mora, 15).Centavos(multa, 15);
            r.Data(vencimento);
            r.N(Primeiros(exercicio, 6), 6);
        } else {   // 22, 23, 24
            r.N(Primeiros(forma, 2), 2);
            r.Data(vencimento);
            r.N(digitosAcc(QStringLiteral("inscricao_estadual_tributo"), 12), 12);
            r.N(digitosAcc(QStringLiteral("codigo_divida_ativa"), 13), 13);
            r.N(Primeiros(exercicio, 6), 6);
            r.N(digitosAcc(QStringLiteral("numero_parcela_notificacao"), 13), 13);
            r.Centavos(m_pago, 15);
            r.L(CompletaZerosEsquerda(MascaraCentavos(outras + mora, 14), 14));
            r.L(CompletaZerosEsquerda(MascaraCentavos(multa, 14), 14));
            r.B(1);
        }
        r.B(10);
        return r.texto();
    }
    return {};
}

void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaBrasil(Envio, Senha).Executa();
}
