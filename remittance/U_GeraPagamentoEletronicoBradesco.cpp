#include "remittance/U_GeraPagamentoEletronicoBradesco.h"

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
    v.digitosValor = 10;   // the document's value
    v.digitosTotal = 17;
    v.modalidadeEmTransferencias = true;
    v.regrasEmTransferencias = true;
    v.exigeFinalidade = false;   // no lotes: the service is only written for DOC and TED
    v.loteVazio = VariacaoRemessa::LoteVazio::Recusa;
    v.protecao = VariacaoRemessa::Protecao::Nenhuma;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"CAMPO_LIVRE"_qs, u"CARTEIRA"_qs, u"CEP_FORNECEDOR"_qs, u"CGC_FORNECEDOR"_qs,
        u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_INDICE"_qs,
        u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO"_qs, u"DATA_DESCONTO1"_qs, u"DATA_EMISSAO"_qs, u"DATA_VENCIMENTO"_qs,
        u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs,
        u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"HORA_CONSULTA_SALDO"_qs,
        u"MODALIDADE_PAGAMENTO"_qs, u"MOEDA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs, u"ORIGEM"_qs,
        u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_FORNECEDOR"_qs,
        u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_CONTA"_qs, u"TIPO_CONTA_TITULO_PAGAR"_qs,
        u"TIPO_DESCONTO"_qs, u"TIPO_DOCUMENTO"_qs, u"TIPO_PESSOA"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs,
        u"VALOR_MORA"_qs, u"VALOR_TOTAL"_qs};
    return v;
}

const QString kContaIncompleta =
    QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

} // namespace

TRemessaBradesco::TRemessaBradesco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaSemLotesJob(Envio, Senha, variacao()) {}

bool TRemessaBradesco::ModalidadeAceita(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"01", u"02", u"03", u"05", u"07", u"08", u"30", u"31"});
}

QString TRemessaBradesco::Modalidade() const { return Item(QStringLiteral("modalidade_pagamento")).trimmed(); }

bool TRemessaBradesco::FornecedorBradesco() const {
    return Item(QStringLiteral("codigo_banco_fornecedor")).trimmed().toDouble() == 237;
}

QString TRemessaBradesco::NumeroTituloBanco(const QString &NumeroTitulo) {
    return Primeiros(SemTracoEBarra(NumeroTitulo), 10);
}

QString TRemessaBradesco::DataItem(const QString &Column) const {
    if (ItemNulo(Column)) return {};
    const QString texto = Item(Column).trimmed();
    // Hosts that hand the dates over already formatted keep them.
    if (texto.size() == 8 && SomenteNumeros(texto) == texto) return texto;
    return kavra::ptbr::formatDateTime(QStringLiteral("yyyymmdd"), ItemData(Column));
}

// Step 2: the layout's rules, on payables and transfers alike.
void TRemessaBradesco::ValidaItem() {
    const QString modalidade = Modalidade();
    const auto vazio = [this](const QString &Column) { return Item(Column).trimmed().isEmpty(); };
    const bool boleto237 = modalidade == u"31" && FornecedorBradesco();
    const bool contaRecusada = RecusadoNaTabela(Verificacao::ContaFavorecido);
    const bool contaIncompleta = !contaRecusada &&
                                 (vazio(QStringLiteral("codigo_agencia_fornecedor")) || vazio(QStringLiteral("digito_agencia_fornecedor")) ||
                                  vazio(QStringLiteral("conta_corrente")) || vazio(QStringLiteral("digito_conta_corrente")));

    // A bank the account check refused already is not told twice.
    if (UmDe(modalidade, {u"03", u"07", u"08", u"31"}) && !contaRecusada && vazio(QStringLiteral("codigo_banco_fornecedor")))
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    if (boleto237 && contaIncompleta) Log(kContaIncompleta);
    if (modalidade == u"02" && (vazio(QStringLiteral("codigo_agencia_fornecedor")) || vazio(QStringLiteral("digito_agencia_fornecedor"))))
        Log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (UmDe(modalidade, {u"01", u"05"}) && contaIncompleta) Log(kContaIncompleta);
    if (UmDe(modalidade, {u"03", u"07", u"08"}) && !contaRecusada &&
        (vazio(QStringLiteral("codigo_agencia_fornecedor")) || vazio(QStringLiteral("conta_corrente")) || vazio(QStringLiteral("digito_conta_corrente"))))
        Log(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (boleto237 && vazio(QStringLiteral("carteira")))
        Log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (boleto237 && vazio(QStringLiteral("nosso_numero")))
        Log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));

    const QString documento = Item(QStringLiteral("tipo_documento")).trimmed();
    if (Item(QStringLiteral("tipo")) == u"D" && modalidade == u"01" && (documento == u"01" || documento == u"03")) {
        bool numero = false;
        NumeroTituloBanco(Item(QStringLiteral("numero_titulo"))).toLongLong(&numero);
        if (!numero)
            Log(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
    }
    if (modalidade == u"31") {
        const QString referencia =
            Item(Item(QStringLiteral("codigo_banco_fornecedor")).trimmed() == u"237" ? QStringLiteral("nosso_numero")
                                                                                     : QStringLiteral("campo_livre"))
                .trimmed();
        if (!RecusadoNaTabela(Verificacao::CodigoBarras) && (referencia.size() < 5 || vazio(QStringLiteral("DIGITO_CODIGO_BARRA")) || vazio(QStringLiteral("CODIGO_INDICE"))))
            Log(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        if (vazio(QStringLiteral("fator_vencimento")))
            Log(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
}

QString TRemessaBradesco::Header() {
    Query &p = Parametro();
    const kavra::DateTime agora = kavra::DateTime::now();
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("0"))},
        {2, 8, 'N', [&] { return Texto(p, QStringLiteral("identificacao_empresa")); }},
        {10, 1, 'N', Fixo(QStringLiteral("2"))},
        {11, 15, 'N', [&] { return Numero15(Texto(p, QStringLiteral("cnpj_empresa"))); }},
        {26, 40, 'L', [&] { return NomeCampo(Texto(p, QStringLiteral("razao_social_empresa")), 40); }},
        {66, 2, 'N', Fixo(QStringLiteral("20"))},
        {68, 1, 'N', Fixo(QStringLiteral("1"))},
        {69, 5, 'N', [&] { return Texto(Pagamento(), QStringLiteral("numero_pagamento")); }},
        {74, 5, 'N', Fixo(QStringLiteral("00000"))},
        {79, 8, 'N', [&] { return kavra::ptbr::formatDateTime(QStringLiteral("yyyymmdd"), agora); }},
        {87, 6, 'N', [&] { return kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora); }},
        {93, 5, 'A', {}},
        {98, 3, 'A', {}},
        {101, 5, 'A', {}},
        {106, 1, 'N', Fixo(QStringLiteral("0"))},
        {107, 74, 'A', {}},
        {181, 80, 'A', {}},
        {261, 234, 'A', {}},
        {495, 6, 'N', Fixo(QStringLiteral("000001"))},
    });
}

// Positions 2-95: the payee of the instruction, or else the supplier.
QString TRemessaBradesco::BlocoFavorecido() const {
    const auto inscricao = [this](const QString &Tipo, const QString &Cpf, const QString &Cnpj) {
        if (Item(Tipo) == u"F") return QStringLiteral("1") + Item(Cpf);
        return QStringLiteral("2") + Numero15(Item(Cnpj));
    };
    if (!FavorecidoProprio()) {
        return MontaRegistro({
            {2, 16, 'L', [&] { return inscricao(QStringLiteral("tipo_pessoa"), QStringLiteral("cpf_fornecedor"), QStringLiteral("cgc_fornecedor")); }},
            {18, 30, 'L', [&] { return NomeCampo(Item(QStringLiteral("razao_social_fornecedor")), 30); }},
            {48, 40, 'L', [&] { return NomeCampoAcc(Item(QStringLiteral("endereco_fornecedor")), 40); }},
            {88, 8, 'N', [&] { return Primeiros(Numero8(Item(QStringLiteral("cep_fornecedor"))), 8); }},
        });
    }
    return MontaRegistro({
        {2, 16, 'L', [&] { return inscricao(QStringLiteral("tipo_pessoa_favorecido"), QStringLiteral("cpf_favorecido"), QStringLiteral("cnpj_favorecido")); }},
        {18, 30, 'L', [&] { return NomeCampo(Item(QStringLiteral("razao_social_favorecido")), 30); }},
        {48, 40, 'A', {}},
        {88, 8, 'N', {}},
    });
}

// Positions 99-119: the account credited, where the form of payment has one.
QString TRemessaBradesco::BlocoConta() const {
    const QString modalidade = Modalidade();
    const bool contaCompleta =
        UmDe(modalidade, {u"01", u"03", u"05", u"07", u"08"}) || (modalidade == u"31" && FornecedorBradesco());
    const auto agencia = [this] { return Item(QStringLiteral("codigo_agencia_fornecedor")); };
    const auto digitoAgencia = [this] { return Item(QStringLiteral("digito_agencia_fornecedor")); };
    if (contaCompleta) {
        return MontaRegistro({
            {99, 5, 'N', agencia},
            {104, 1, 'A', digitoAgencia},
            {105, 13, 'N', [&] { return Item(QStringLiteral("conta_corrente")); }},
            {118, 2, 'L',
             [&] { return Primeiros(Item(QStringLiteral("digito_conta_corrente")).trimmed() + QStringLiteral("  "), 2); }},
        });
    }
    if (modalidade == u"02") {
        return MontaRegistro({{99, 5, 'N', agencia}, {104, 1, 'N', digitoAgencia}, {105, 13, 'N', {}}, {118, 2, 'A', {}}});
    }
    return MontaRegistro({{99, 5, 'N', {}}, {104, 1, 'A', {}}, {105, 13, 'N', {}}, {118, 2, 'A', {}}});
}

// Positions 374-413: what the form of payment needs besides the account.
QString TRemessaBradesco::BlocoComplementar() const {
    const QString modalidade = Modalidade();
    const auto item = [this](const QString &Column) { return [this, Column] { return Item(Column); }; };
    if (modalidade == u"02")
        return MontaRegistro({{374, 40, 'L', [&] { return NomeCampoAcc(Item(QStringLiteral("Instrucao")), 40); }}});
    if (UmDe(modalidade, {u"03", u"07", u"08"})) {
        return MontaRegistro({
            {374, 1, 'L', [&] { return NomeCampoAcc(Item(QStringLiteral("campo_livre")), 1); }},
            {375, 6, 'N', Fixo(QStringLiteral("000000"))},
            {381, 2, 'N', item(QStringLiteral("finalidade_doc"))},
            {383, 2, 'N', item(QStringLiteral("tipo_conta_titulo_pagar"))},
            {385, 29, 'A', {}},
        });
    }
    if (modalidade == u"31") {
        return MontaRegistro({
            {374, 25, 'A', [&] { return Primeiros(Item(QStringLiteral("campo_livre")), 25).toUpper(); }},
            {399, 1, 'L', [&] { return Caractere(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1); }},
            {400, 1, 'L', [&] { return Caractere(Item(QStringLiteral("CODIGO_INDICE")), 1); }},
            {401, 13, 'A', {}},
        });
    }
    if (modalidade == u"30" && !FornecedorBradesco()) {
        return MontaRegistro({
            {374, 25, 'L', [&] { return NomeCampoAcc(Item(QStringLiteral("campo_livre")), 25); }},
            {399, 1, 'A', [&] { return Primeiros(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1); }},
            {400, 1, 'A', [&] { return Primeiros(Item(QStringLiteral("MOEDA")), 1); }},
            {401, 2, 'A', item(QStringLiteral("RECONHECIMENTO_DIVIDA"))},
            {403, 4, 'A', item(QStringLiteral("CODIGO_MOTIVO_ALEGACAO"))},
            {407, 7, 'A', {}},
        });
    }
    return MontaRegistro({{374, 40, 'A', {}}});   // 01, 05, and 30 of Bradesco
}

QString TRemessaBradesco::Detalhe(const ValoresItem &V) {
    const QString modalidade = Modalidade();
    const bool documento = Item(QStringLiteral("tipo")) == u"D";
    const bool boleto237 = modalidade == u"31" && FornecedorBradesco();
    const QString tipoDocumento = Item(QStringLiteral("tipo_documento")).trimmed();
    const bool tituloNumerico = documento && modalidade == u"01" && (tipoDocumento == u"01" || tipoDocumento == u"03");
    const auto item = [this](const QString &Column) { return [this, Column] { return Item(Column); }; };
    const auto centavos = [](double Valor) { return MascaraCentavos(Valor, 1); };

    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("1"))},
        {2, 94, 'L', [&] { return BlocoFavorecido(); }},
        {96, 3, 'N',
         [&] {
             if (UmDe(modalidade, {u"01", u"02", u"05"})) return QStringLiteral("237");
             return Item(QStringLiteral("codigo_banco_fornecedor"));
         }},
        {99, 21, 'L', [&] { return BlocoConta(); }},
        {120, 16, 'A',
         [&] {
             if (modalidade == u"30") return Item(QStringLiteral("codigo_rastreamento")).trimmed();
             return (Item(QStringLiteral("tipo")) + Item(QStringLiteral("sequencial_item_pagamento"))).trimmed();
         }},
        {136, 3, 'N', [&] { return boleto237 ? Item(QStringLiteral("carteira")) : QString(); }},
        {139, 12, 'N', [&] { return boleto237 ? Item(QStringLiteral("nosso_numero")) : QString(); }},
        {151, 15, 'A', {}},
        {166, 8, 'N', [&] { return DataItem(QStringLiteral("data_vencimento")); }},
        {174, 8, 'N', [&] { return DataItem(QStringLiteral("data_emissao")); }},
        {182, 8, 'N',
         [&] {
             const QString desconto = DataItem(QStringLiteral("data_desconto"));
             if (!desconto.isEmpty() || V.deducoes <= 0) return desconto;
             return DataItem(QStringLiteral("data_vencimento"));
         }},
        {190, 1, 'N', Fixo(QStringLiteral("0"))},
        {191, 4, 'N', [&] { return modalidade == u"31" ? Item(QStringLiteral("fator_vencimento")) : QString(); }},
        {195, 10, 'N',
         [&] {
             if (!documento) return QString();
             if (modalidade == u"31") return centavos(ItemValor(QStringLiteral("valor_documento")));
             return centavos(V.documento());
         }},
        {205, 15, 'N', [&] { return centavos(V.pago); }},
        {220, 15, 'N', [&] { return V.deducoes > 0 ? centavos(V.deducoes) : QString(); }},
        // Charges are only written when there is no deduction.
        {235, 15, 'N', [&] { return V.deducoes <= 0 && V.encargos > 0 ? centavos(V.encargos) : QString(); }},
        {250, 2, 'N',
         [&] {
             if (!documento) return QStringLiteral("01");
             return modalidade == u"01" ? tipoDocumento : QStringLiteral("04");
         }},
        {252, 10, 'N',
         [&] { return tituloNumerico ? RemoveAcentos(NumeroTituloBanco(Item(QStringLiteral("numero_titulo")))) : QString(); }},
        {262, 2, 'A', {}},
        {264, 2, 'N', [&] { return modalidade; }},
        {266, 8, 'N', [&] { return Texto(Pagamento(), QStringLiteral("Data_Pagamento_Arquivo")); }},
        {274, 3, 'A', {}},
        {277, 2, 'N', Fixo(QStringLiteral("01"))},
        {279, 10, 'A', {}},
        {289, 1, 'N', [&] { return modalidade == u"30" ? QStringLiteral("5") : QStringLiteral("0"); }},
        {290, 2, 'N', Fixo(QStringLiteral("00"))},
        {292, 4, 'A', item(QStringLiteral("hora_consulta_saldo"))},
        {296, 15, 'A', {}},
        {311, 15, 'A', {}},
        {326, 6, 'A', {}},
        {332, 40, 'A', {}},
        {372, 1, 'A', {}},
        {373, 1, 'A', {}},
        {374, 40, 'L', [&] { return BlocoComplementar(); }},
        {414, 2, 'N', Fixo(QStringLiteral("00"))},
        {416, 35, 'A', [&] { return RemoveAcentos(Item(QStringLiteral("numero_titulo"))).trimmed(); }},
        {451, 22, 'A', {}},
        {473, 5, 'N', [&] { return Item(QStringLiteral("origem")) == u"L" ? QStringLiteral("00298") : QString(); }},
        {478, 1, 'A', {}},
        {479, 1, 'N', [&] { return UmDe(modalidade, {u"01", u"05"}) ? Item(QStringLiteral("tipo_conta")) : QString(); }},
        {480, 7, 'N', [&] { return Texto(Parametro(), QStringLiteral("conta_complementar")); }},
        {487, 8, 'A', {}},
        {495, 6, 'N', [&] { return QString::number(qint64(NumeroRegistro)); }},
    });
}

QString TRemessaBradesco::Trailer() {
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("9"))},
        {2, 6, 'N', [&] { return QString::number(qint64(NumeroRegistro)); }},
        {8, 17, 'N', [&] { return MascaraCentavos(Senha().ValorTotalGerado, 1); }},
        {25, 470, 'A', {}},
        {495, 6, 'N', [&] { return QString::number(qint64(QtdeRegistrosDetalhe) + 2); }},
    });
}

RemessaJob::ValoresItem TRemessaBradesco::ValoresDoItem() {
    return CalculaValoresItem(Modalidade() == u"31" && ItemValor(QStringLiteral("valor_documento")) == 0);
}

void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaBradesco(Envio, Senha).Executa();
}
