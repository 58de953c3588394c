#include "remittance/U_GeraPagamentoEletronicoHSBC.h"

#include "frame/Rotinas.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7325");
    v.digitosTotal = 15;
    v.validaCnpjCpf = true;
    v.modalidadeEmTransferencias = true;
    v.regrasEmTransferencias = true;
    // A failure while writing goes on to the host at once, unchecked.
    v.protecao = VariacaoRemessa::Protecao::Nenhuma;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CARTEIRA"_qs, u"CEP_FORNECEDOR"_qs,
        u"CIDADE_FORNECEDOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_COMPENSACAO"_qs, u"CONTA_CORRENTE"_qs, u"CONTA_CORRENTE_HSBC"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs,
        u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs, u"DIGITO_CODIGO_BARRA"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"DIGITO_CONTA_CORRENTE_HSBC"_qs, u"ENDERECO_FORNECEDOR"_qs,
        u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs,
        u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs,
        u"TIPO"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// A tax id as this bank writes it: 15 digits, the first dropped.
QString inscricao(const QString &S) { return Numero15(S).mid(1, 14); }

bool uma(const QString &forma, std::initializer_list<const char16_t *> formas) {
    for (const char16_t *f : formas)
        if (forma == QStringView(f)) return true;
    return false;
}

const QString kVerifiqueConta =
    QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

} // namespace

TRemessaHSBC::TRemessaHSBC(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// A and B carry any form of payment; only boletos change the records.
bool TRemessaHSBC::ModalidadeAceita(const QString &) const { return true; }

bool TRemessaHSBC::LoteDeBoletos() const {
    const QString forma = ModalidadeLote();
    return forma == u"30" || forma == u"31";
}

QStringList TRemessaHSBC::SegmentosItem() {
    static const QStringList j{QStringLiteral("J")}, abd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")},
        ab{QStringLiteral("A"), QStringLiteral("B")};
    if (LoteDeBoletos()) return j;
    if (Item(QStringLiteral("MODALIDADE_PAGAMENTO")) == u"34") return abd;
    return ab;
}

// Its INSS payment (34) carries the payment code in segment D.
FormaTributo TRemessaHSBC::Tributo(const QString &Modalidade) const {
    return Modalidade == u"34" ? FormaTributo::Inss : Cnab240Job::Tributo(Modalidade);
}

void TRemessaHSBC::ValidaItem() {
    const QString forma = Item(QStringLiteral("MODALIDADE_PAGAMENTO")).trimmed();
    const QString banco = Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).trimmed();
    const bool hsbc = ItemValor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 399;
    const QString agencia = Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"));
    const bool semConta = Item(QStringLiteral("CONTA_CORRENTE")).trimmed().isEmpty() ||
                          Item(QStringLiteral("DIGITO_CONTA_CORRENTE")).isEmpty();
    const bool contaRecusada = RecusadoNaTabela(Verificacao::ContaFavorecido);
    if (uma(forma, {u"01", u"02", u"03", u"05", u"07", u"30", u"31", u"34"}) && banco.isEmpty() && !contaRecusada)
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    if (uma(forma, {u"01", u"30", u"31"}) && hsbc && !contaRecusada && (agencia.isEmpty() || semConta)) Log(kVerifiqueConta);
    if (forma == u"02" && agencia.trimmed().isEmpty()) Log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (forma == u"03" && !contaRecusada && (agencia.trimmed().isEmpty() || semConta)) Log(kVerifiqueConta);
    if ((forma == u"30" || forma == u"31") && hsbc && Item(QStringLiteral("CARTEIRA")).trimmed().isEmpty())
        Log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"));
    if (forma == u"03" && hsbc && Item(QStringLiteral("FINALIDADE_DOC")).trimmed().toInt() != 50 &&
        Item(QStringLiteral("NOSSO_NUMERO")).trimmed().isEmpty())
        Log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
}

void TRemessaHSBC::PreparaItem() {
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
}

double TRemessaHSBC::ValorLoteItem() { return LoteDeBoletos() ? ValorTitulo() : ValorSegmentoA(); }

QString TRemessaHSBC::Empresa18a102() {
    Query &p = Parametro();
    Registro r;
    r.L(QStringLiteral("2"));
    r.N(inscricao(Texto(p, QStringLiteral("CNPJ_EMPRESA"))), 14);
    r.N(Texto(p, QStringLiteral("IDENTIFICACAO_EMPRESA")), 6);
    r.B(14);
    r.N(Texto(p, QStringLiteral("CODIGO_AGENCIA")), 5);
    r.B(1);
    r.N(Texto(p, QStringLiteral("NUMERO_CONTA_HSBC")), 12);
    r.A(Caractere(Texto(p, QStringLiteral("DIGITO_CONTA_HSBC")), 1).toUpper(), 1);
    r.B(1);
    r.L(NomeCampo(Texto(p, QStringLiteral("RAZAO_SOCIAL_EMPRESA")), 30));
    return r.texto();
}

QString TRemessaHSBC::HeaderArquivo() {
    Registro r;
    r.L(QStringLiteral("399")).L(QStringLiteral("0000")).L(QStringLiteral("0")).B(9);
    r.L(Empresa18a102());
    r.L(NomeCampo(Texto(Parametro(), QStringLiteral("BANCO")), 30)).B(10);
    GeracaoArquivo(r, QStringLiteral("020"), QStringLiteral("01600")).L(QStringLiteral("CPG")).L(QStringLiteral("Y2K")).B(63);
    return r.texto();
}

QString TRemessaHSBC::HeaderLote() {
    // A boleto lote goes under service "01" whatever its items say.
    Registro r = InicioHeaderLote(QStringLiteral("399"), QStringLiteral("020"),
                                  LoteDeBoletos() ? QStringLiteral("01") : FinalidadeLote());
    r.L(Empresa18a102()).B(40);
    EnderecoEmpresa(r);
    r.L(QStringLiteral("N")).B(17);
    return r.texto();
}

QString TRemessaHSBC::TrailerLote() {
    Registro r;
    r.L(QStringLiteral("399")).N(Texto(Lote(), QStringLiteral("NUMERO_LOTE")), 4).L(QStringLiteral("5")).B(9);
    r.N(qint64(QtdeRegistrosLote), 6).B(3);
    r.Centavos(ValorTotalLote, 15);
    if (LoteDeBoletos()) r.B(1).Zeros(15).B(183);
    else r.B(199);
    return r.texto();
}

QString TRemessaHSBC::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("399"), false);
}

QString TRemessaHSBC::ContaFavorecido() {
    const QString forma = Item(QStringLiteral("MODALIDADE_PAGAMENTO"));
    Registro r;
    if (uma(forma, {u"05", u"07", u"34"})) r.L(QStringLiteral("00000"));
    else r.N(Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), 5);
    r.B(1);
    if (forma == u"02" || forma == u"34") {
        r.L(QStringLiteral("000000000000")).L(QStringLiteral("0"));
    } else if (forma == u"07") {
        r.L(QStringLiteral("111111111111")).L(QStringLiteral("1"));
    } else {
        r.N(Item(QStringLiteral("CONTA_CORRENTE_HSBC")), 12);
        r.A(Caractere(Item(QStringLiteral("DIGITO_CONTA_CORRENTE_HSBC")).trimmed(), 1), 1);
    }
    return r.texto();
}

QString TRemessaHSBC::Segmento(const QString &Codigo) {
    const QString favorecido = inscricao(Item(QStringLiteral("CNPJ_FAVORECIDO")));
    if (Codigo == u"A") {
        Registro r = InicioSegmento(QStringLiteral("399"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.L(NomeCampo(Item(QStringLiteral("CODIGO_COMPENSACAO")), 3));
        r.N(Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), 3);
        r.L(ContaFavorecido()).B(1);
        r.L(NomeCampo(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 30));
        r.A(Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).trimmed(), 16).B(4);
        r.Data(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")));
        r.A(QStringLiteral("R$"), 3).B(17);
        r.Centavos(ValorSegmentoA(), 13);
        r.L(QStringLiteral("N")).B(94).L(QStringLiteral("0")).B(10);
        return r.texto();
    }
    if (Codigo == u"B") {
        const QString cep = Item(QStringLiteral("CEP_FORNECEDOR"));
        Registro r = InicioSegmento(QStringLiteral("399"), Codigo);
        r.B(3).L(TipoPessoa(QStringLiteral("TIPO_PESSOA_FAVORECIDO")));
        r.N(favorecido, 14);
        r.L(NomeCampoAcc(Item(QStringLiteral("ENDERECO_FORNECEDOR")), 30));
        r.B(20);
        r.L(NomeCampoAcc(Item(QStringLiteral("BAIRRO_FORNECEDOR")), 15));
        r.L(NomeCampoAcc(Item(QStringLiteral("CIDADE_FORNECEDOR")), 20));
        r.A(cep.mid(0, 5).toUpper(), 5).A(cep.mid(6, 3).toUpper(), 3);
        r.A(Item(QStringLiteral("UF_FORNECEDOR")).toUpper(), 2);
        r.B(113);
        return r.texto();
    }
    if (Codigo == u"D") {
        Registro r = InicioSegmento(QStringLiteral("399"), Codigo);
        r.B(25).N(favorecido, 14);
        r.N(Item(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")), 4);
        r.L(kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), ItemData(QStringLiteral("DATA_VENCIMENTO"))).mid(2));
        r.Centavos(ValorSegmentoA(), 15).Zeros(15).Centavos(Acrescimos, 15);
        r.B(132);
        return r.texto();
    }
    if (Codigo == u"J") {
        Registro r = InicioSegmento(QStringLiteral("399"), Codigo);
        r.L(QStringLiteral("0")).L(QStringLiteral("00"));
        r.N(Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), 3).L(QStringLiteral("9"));
        r.L(Caractere(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1));
        r.N(Item(QStringLiteral("FATOR_VENCIMENTO")), 4);
        r.Centavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 10);
        r.A(RemoveAcentos(Item(QStringLiteral("CAMPO_LIVRE"))).toUpper(), 25);
        r.L(NomeCampo(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 30));
        r.Data(ItemData(QStringLiteral("DATA_VENCIMENTO"))).B(2);
        r.Centavos(ValorTitulo(), 13).B(2);
        // Deductions and additions are never shown together.
        if (Deducoes > 0) r.Centavos(Deducoes, 13);
        else r.Zeros(13);
        r.B(2);
        if (Deducoes <= 0 && Acrescimos > 0) r.Centavos(Acrescimos, 13);
        else r.Zeros(13);
        r.Data(Data(Pagamento(), QStringLiteral("DATA_PAGAMENTO"))).B(2);
        r.Centavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 13).B(2).Zeros(13);
        r.L(NomeCampo(Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")), 20));
        r.B(22).L(QStringLiteral("N")).B(15);
        return r.texto();
    }
    return {};
}

void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaHSBC(Envio, Senha).Executa();
}
