#include "remittance/U_GeraPagamentoEletronicoUnibanco.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7968");
    v.digitosValor = 13;
    v.digitosTotal = 13;
    v.modalidadeEmTransferencias = true;
    v.exigeFinalidade = false;
    v.loteVazio = VariacaoRemessa::LoteVazio::Encerra;
    v.protecao = VariacaoRemessa::Protecao::Finally;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs, u"CNPJ_FAVORECIDO"_qs,
        u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_COMPENSACAO"_qs,
        u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DESCONTO"_qs,
        u"DESCONTO_DIARIO"_qs, u"DESCRICAO_MODALIDADE"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs,
        u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MULTA"_qs, u"NOME_BANCO_FORNECEDOR"_qs, u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs, u"QTD_PAGAMENTOS"_qs,
        u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_DESCONTO"_qs,
        u"TIPO_PESSOA_FAVORECIDO"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs,
        u"VALOR_MORA"_qs};
    return v;
}

QString ddmmyy(kavra::DateTime Data) { return kavra::ptbr::formatDateTime(QStringLiteral("ddmmyy"), Data); }
QString centavos(double Valor, int Largura) { return MascaraCentavos(Valor, Largura); }
// "upper, plain" of the layout: upper case, then without accents, as a name
// field of its own length is written (one pass over most texts).
QString maiusculo(const QString &S) { return NomeCampo(S, int(S.size())); }

const QString kBancoUnibanco = QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!");

// The whole number a text of digits stands for; false when it is not one.
bool inteiro(QStringView Texto, unsigned __int128 &Valor) {
    const QStringView t = Texto.trimmed();
    if (t.isEmpty()) return false;
    Valor = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return false;
        Valor = Valor * 10 + unsigned(c.unicode() - u'0');
    }
    return true;
}

} // namespace

TRemessaUnibanco::TRemessaUnibanco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaJob(Envio, Senha, variacao()) {}

bool TRemessaUnibanco::ModalidadeAceita(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"30", u"31"});
}

QString TRemessaUnibanco::NumeroControle(QStringView DadosFavorecido, QStringView Valor, QStringView TipoOperacao) {
    unsigned __int128 dados = 0, valor = 0, tipo = 0;
    if (!inteiro(DadosFavorecido, dados) || !inteiro(Valor, valor) || !inteiro(TipoOperacao, tipo))
        throw kavra::Exception(QStringLiteral("Número de controle: dados do favorecido, valor ou tipo de operação não numéricos (") +
                               DadosFavorecido.toString() + u'/' + Valor.toString() + u'/' + TipoOperacao.toString() +
                               QStringLiteral(")."));
    unsigned __int128 produto = (dados + valor) * tipo;
    // The field has 18 digits: a longer product keeps its low-order ones.
    QString digitos(18, u'0');
    for (int i = 17; i >= 0; --i) {
        digitos[i] = QChar(u'0' + int(produto % 10));
        produto /= 10;
    }
    return digitos;
}

// Its own codes: DARF Simples (05), DARF (06), GPS (07).
FormaTributo TRemessaUnibanco::Tributo(const QString &Modalidade) const {
    if (Modalidade == u"05") return FormaTributo::DarfSimples;
    if (Modalidade == u"06") return FormaTributo::Darf;
    if (Modalidade == u"07") return FormaTributo::Gps;
    return FormaTributo::Nenhuma;
}

// Step 2: the rules of the forms of payment ("D" items).
void TRemessaUnibanco::ValidaItem() {
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
    const QString descricao = Item(QStringLiteral("DESCRICAO_MODALIDADE"));
    const auto vazio = [this](const QString &Column) { return Item(Column).trimmed().isEmpty(); };
    const auto vazioOuPonto = [this](const QString &Column) {
        const QString v = Item(Column).trimmed();
        return v.isEmpty() || v == u".";
    };
    const bool banco409 = ItemValor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 409;
    if (UmDe(modalidade, {u"02", u"03", u"04"}) && !banco409)
        Log(QStringLiteral("Para esta modalidade ") + descricao + kBancoUnibanco);
    if (modalidade == u"02") {
        bool inteira = false;
        const int compensacao = Item(QStringLiteral("CODIGO_COMPENSACAO")).trimmed().toInt(&inteira);
        // Not a whole number is a rejection too, not a failure of the run.
        if (!inteira || (compensacao != 5 && compensacao != 7))
            Log(QStringLiteral("Para esta modalidade ") + descricao +
                QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"));
    }
    if (modalidade == u"03" && vazioOuPonto(QStringLiteral("NUMERO_TITULO_BANCO")))
        Log(QStringLiteral("É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"));
    if (UmDe(modalidade, {u"30", u"31"}) && vazioOuPonto(QStringLiteral("NOSSO_NUMERO")))
        Log(QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!"));
    if (modalidade == u"30") {
        const QString livre = Item(QStringLiteral("CAMPO_LIVRE"));
        if (livre.isEmpty())
            Log(QStringLiteral("É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"));
        else if (livre.left(1).trimmed() == u"5")
            Log(QStringLiteral("Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"));
    }
    if (modalidade == u"31") {
        // Names kept as they stand, so each is found by its text's address.
        static const std::pair<QString, const char16_t *> obrigatorios[] = {
            {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), u"É necessário informar o \"Código Banco Favorecido\" na modalidade de pagamento!"},
            {QStringLiteral("DIGITO_CODIGO_BARRA"), u"É necessário informar o \"Dígito do Código de Barra\" na modalidade de pagamento!"},
            {QStringLiteral("FATOR_VENCIMENTO"), u"É necessário informar o \"Fator de Vencimento\" na modalidade de pagamento!"},
            {QStringLiteral("CAMPO_LIVRE"), u"É necessário informar o \"Campo Livre\" na modalidade de pagamento!"},
            {QStringLiteral("VALOR_DOCUMENTO"), u"É necessário informar o \"Valor Documento\" na modalidade de pagamento!"},
        };
        for (const auto &[nome, mensagem] : obrigatorios) {
            // The host gives an unknown document value as 0.
            const bool semValor = ItemNulo(nome) || Item(nome).trimmed().isEmpty() ||
                                  (nome == u"VALOR_DOCUMENTO" && ItemValor(nome) == 0);
            // A free field the barcode check refused already is not told twice.
            if (semValor && !(nome == u"CAMPO_LIVRE" && RecusadoNaTabela(Verificacao::CodigoBarras)))
                Log(QString::fromUtf16(mensagem));
        }
    }
}

QString TRemessaUnibanco::ContaEmpresa() const {
    Query &p = Parametro();
    return MontaRegistro({
        {1, 4, 'N', [&] { return Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 4); }},
        {5, 6, 'N', [&] { return Primeiros(Texto(p, QStringLiteral("numero_conta")), 6); }},
        {11, 1, 'N', [&] { return Primeiros(Texto(p, QStringLiteral("digito_conta")), 1); }},
    });
}

QString TRemessaUnibanco::Header() const {
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("0"))},
        {2, 1, 'N', Fixo(QStringLiteral("1"))},
        {3, 7, 'A', Fixo(QStringLiteral("REMESSA"))},
        {10, 2, 'N', Fixo(QStringLiteral("08"))},
        {12, 14, 'A', Fixo(QStringLiteral("CONTAS A PAGAR"))},
        {26, 11, 'L', [&] { return ContaEmpresa(); }},
        {37, 30, 'A', [&] { return maiusculo(Primeiros(Texto(Parametro(), QStringLiteral("razao_social_empresa")), 30)); }},
        {67, 18, 'A', Fixo(QStringLiteral("409UNIBANCO"))},
        {85, 6, 'N', [] { return ddmmyy(kavra::DateTime::today()); }},
        {91, 224, 'A', {}},
        {315, 6, 'N', Fixo(QStringLiteral("000001"))},
    });
}

QString TRemessaUnibanco::Detalhe30(const ValoresItem &V) const {
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("1"))},
        {2, 11, 'L', [&] { return ContaEmpresa(); }},
        {13, 11, 'L', [&] { return ContaEmpresa(); }},
        {24, 11, 'L', [&] { return ContaEmpresa(); }},
        {35, 2, 'N', Fixo(QStringLiteral("01"))},
        {37, 7, 'A', {}},
        {44, 25, 'N', [&] { return Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).trimmed(); }},
        {69, 2, 'N', Fixo(QStringLiteral("14"))},
        {71, 2, 'N', Fixo(QStringLiteral("01"))},
        {73, 11, 'N', [&] { return Primeiros(Item(QStringLiteral("NOSSO_NUMERO")), 11); }},
        {84, 6, 'N', [&] { return ddmmyy(Data(Pagamento(), QStringLiteral("data_pagamento"))); }},
        {90, 13, 'N', [&] { return centavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 13); }},
        {103, 13, 'N', [&] { return centavos(ItemValor(QStringLiteral("VALOR_MORA")), 13); }},
        {116, 13, 'N', {}},
        {129, 13, 'N', [&] { return centavos(V.deducoes, 13); }},
        {142, 13, 'N', [&] { return centavos(V.documento(), 13); }},
        {155, 13, 'N', [&] { return centavos(V.encargos, 13); }},
        {168, 147, 'A', {}},
        {315, 6, 'N', [&] { return QString::number(qint64(m_numeroRegistro)); }},
    });
}

// Credits (01, 02), OCT (03) and payment orders (04).
TRemessaUnibanco::Partes2 TRemessaUnibanco::PartesConta(const QString &Modalidade) const {
    const QString cep = Numero8(Item(QStringLiteral("CEP_FORNECEDOR")));
    const QString digito = Item(QStringLiteral("DIGITO_CONTA_CORRENTE"));
    const bool digitoSimples = digito.trimmed().size() < 2;
    const Campo::Fonte banco = [this] { return Primeiros(Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), 4); };
    const Campo::Fonte agencia = [this] { return Primeiros(Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), 4); };
    const Campo::Fonte conta = [this] { return Primeiros(Item(QStringLiteral("CONTA_CORRENTE")), 10); };
    const Campo::Fonte chave = [this] { return Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).trimmed(); };
    const Campo::Fonte favorecido = [this] {
        return maiusculo(Primeiros(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 30));
    };
    const Campo::Fonte titulo = [this] { return Primeiros(maiusculo(Item(QStringLiteral("NUMERO_TITULO"))), 15); };
    const Campo::Fonte pessoa = [this] {
        return Item(QStringLiteral("TIPO_PESSOA_FAVORECIDO")) == u"F" ? QStringLiteral("01") : QStringLiteral("02");
    };
    const Campo::Fonte inscricao = [this] { return Primeiros(SomenteNumeros(Item(QStringLiteral("CNPJ_FAVORECIDO"))), 14); };
    const Campo::Fonte digitoConta = [&digito] { return Primeiros(maiusculo(digito), 1); };
    const auto endereco = [this, &cep](int De) {
        return MontaRegistro({
            {De, 30, 'A', [&] { return maiusculo(Primeiros(Item(QStringLiteral("ENDERECO_FORNECEDOR")), 30)); }},
            {De + 30, 15, 'A', [&] { return maiusculo(Primeiros(Item(QStringLiteral("CIDADE_FORNECEDOR")), 15)); }},
            {De + 45, 2, 'A', [&] { return maiusculo(Primeiros(Item(QStringLiteral("UF_FORNECEDOR")), 2)); }},
            {De + 47, 5, 'N', [&] { return cep.left(5); }},
        });
    };

    Partes2 p;
    const bool comCep = Modalidade == u"01" || Modalidade == u"04";
    p.de13a50 = MontaRegistro({
        {13, comCep ? 17 : 20, 'A', {}},
        {comCep ? 30 : 33, comCep ? 3 : 0, 'A', [&] { return comCep ? cep.mid(5, 3) : QString(); }},
        {33, 4, 'N', banco},
        {37, 4, 'N', agencia},
        {41, 10, 'N',
         [&] {
             if (Modalidade == u"04") return QString();
             if (Modalidade != u"01" || digitoSimples) return conta();
             return CompletaZerosEsquerda(Primeiros(Item(QStringLiteral("CONTA_CORRENTE")), 9), 9) +
                    Caractere(digito, 1);
         }},
    });
    p.de68a82 = MontaRegistro({{68, 15, 'N', chave}});
    p.controle = p.de13a50.mid(20);   // positions 33-50

    if (Modalidade == u"01") {
        p.de95a234 = MontaRegistro({
            {95, 30, 'A', favorecido},
            {125, 52, 'L', [&] { return endereco(125); }},
            {177, 20, 'A', {}},
            {197, 20, 'A',
             [&] { return Primeiros(QStringLiteral("AGENCIA ") + maiusculo(Item(QStringLiteral("NOME_BANCO_FORNECEDOR"))), 20); }},
            {217, 3, 'N', Fixo(QStringLiteral("000"))},
            {220, 15, 'A', titulo},
        });
    } else if (Modalidade == u"04") {
        p.de95a234 = MontaRegistro({
            {95, 30, 'A', favorecido},
            {125, 52, 'L', [&] { return endereco(125); }},
            {177, 43, 'A', {}},
            {220, 15, 'A', titulo},
        });
    } else {
        // 02 writes the title number as text, 03 the order's digits.
        p.de95a234 = MontaRegistro({
            {95, 30, 'A', favorecido},
            {125, 95, 'A', {}},
            Modalidade == u"02" ? Campo{220, 15, 'A', titulo}
                                : Campo{220, 15, 'N',
                                        [this] {
                                            return Primeiros(
                                                SomenteNumeros(RemoveAcentos(Item(QStringLiteral("NUMERO_TITULO_BANCO")))), 15);
                                        }},
        });
    }

    if (Modalidade == u"03") {
        p.de237a258 = MontaRegistro({
            {237, 5, 'N',
             [&] { return ItemValor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 409 ? QStringLiteral("77445") : QStringLiteral("77500"); }},
            {242, 6, 'N', [&] { return ddmmyy(ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))); }},
            {248, 11, 'N', {}},
        });
        p.de261a262 = Espacos(2);
        p.de281a314 = MontaRegistro({
            {281, 20, 'N', [&] { return Primeiros(Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")), 20); }},
            {301, 13, 'A', {}},
            {314, 1, 'A', digitoConta},
        });
        return p;
    }
    p.de237a258 = MontaRegistro({{237, 11, 'A', {}}, {248, 11, 'N', {}}});
    p.de261a262 = Modalidade == u"04" ? Espacos(2) : QStringLiteral("0 ");
    if (Modalidade == u"01") {
        p.de281a314 = MontaRegistro({
            {281, 2, 'N', pessoa},
            {283, 14, 'N', inscricao},
            {297, 10, 'A', {}},
            {307, 5, 'N', [&] { return cep.left(5); }},
            {312, 1, 'A', {}},
            {313, 1, 'A', [&] { return Primeiros(maiusculo(Item(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"))), 1); }},
            {314, 1, 'A', [&] { return Caractere(maiusculo(digito), digitoSimples ? 1 : 2); }},
        });
    } else if (Modalidade == u"02") {
        p.de281a314 = MontaRegistro({
            {281, 2, 'N', pessoa},
            {283, 14, 'N', inscricao},
            {297, 10, 'A', {}},
            {307, 5, 'L',
             [&] {
                 static const QHash<QString, QString> finalidades{{QStringLiteral("1"), QStringLiteral("00610")},
                                                                  {QStringLiteral("2"), QStringLiteral("00636")},
                                                                  {QStringLiteral("3"), QStringLiteral("00617")},
                                                                  {QStringLiteral("4"), QStringLiteral("00606")}};
                 return finalidades.value(Item(QStringLiteral("FINALIDADE_DOC")).trimmed(), Espacos(5));
             }},
            {312, 2, 'A', {}},
            {314, 1, 'A', digitoConta},
        });
    } else {   // 04
        p.de281a314 = MontaRegistro({{281, 2, 'N', pessoa}, {283, 14, 'N', inscricao}, {297, 18, 'A', {}}});
    }
    return p;
}

// Taxes: DARF Simples (05), DARF (06), GPS (07).
TRemessaUnibanco::Partes2 TRemessaUnibanco::PartesTributo(const QString &Modalidade, const ValoresItem &V) const {
    const Campo::Fonte contribuinte = [this] { return Primeiros(SomenteNumeros(Item(QStringLiteral("ID_CONTRIBUINTE"))), 14); };
    const Campo::Fonte nome = [this] { return maiusculo(Primeiros(Item(QStringLiteral("NOME_CONTRIBUINTE")), 30)); };
    const Campo::Fonte receita = [this] { return Primeiros(Item(QStringLiteral("CODIGO_RECEITA_TRIBUTO")), 4); };
    const Campo::Fonte chave11 = [this] { return Primeiros(Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")), 11); };
    const Campo::Fonte multa = [this] { return centavos(ItemValor(QStringLiteral("MULTA")), 13); };
    const Campo::Fonte mora = [this] { return centavos(ItemValor(QStringLiteral("VALOR_MORA")), 13); };

    Partes2 p;
    p.de261a262 = Espacos(2);
    p.de281a314 = Espacos(34);
    p.controle = QString(18, u'0');
    if (Modalidade == u"07") {
        p.de13a50 = Espacos(38);
        p.de68a82 = MontaRegistro({{68, 1, 'N', [&] { return Primeiros(Item(QStringLiteral("TIPO_DOCUMENTO")), 1); }},
                                   {69, 14, 'N', contribuinte}});
        p.de95a234 = MontaRegistro({
            {95, 30, 'A', nome},
            {125, 4, 'A', receita},
            {129, 6, 'N', [&] { return Primeiros(Item(QStringLiteral("EXERCICIO")), 6); }},
            {135, 13, 'N', [&] { return centavos(ItemValor(QStringLiteral("VALOR_BRUTO")), 13); }},
            {148, 13, 'N', [&] { return centavos(V.deducoes, 13); }},
            {161, 13, 'N', [&] { return centavos(V.encargos, 13); }},
            {174, 61, 'A', {}},
        });
        p.de237a258 = MontaRegistro({{237, 1, 'N', Fixo(QStringLiteral("2"))}, {238, 10, 'A', {}}, {248, 11, 'N', chave11}});
        return p;
    }
    const bool simples = Modalidade == u"05";
    if (simples) {
        const double receitaBruta = ItemValor(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA"));
        if (receitaBruta == 0)
            throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
        p.de13a50 = MontaRegistro({
            {13, 20, 'A', {}},
            {33, 13, 'N', [&] { return centavos(receitaBruta, 13); }},
            {46, 5, 'L', [&] { return MascaraZeros(qint64(kavra::roundHalfEven(V.documento() / receitaBruta * 10000)), 5); }},
        });
    } else {
        const QString referencia = Primeiros(Item(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO")), 17);
        p.de13a50 = MontaRegistro({{13, 20, 'A', {}}, {33, 17, 'N', Fixo(referencia)}, {50, 1, 'A', {}}});
        p.controle = CompletaZerosEsquerda(referencia, 17) + u'0';
    }
    p.de68a82 = MontaRegistro({
        {68, 1, 'N',
         [&] {
             if (simples) return QStringLiteral("2");
             const QString tipo = Item(QStringLiteral("TIPO_CONTRIBUINTE")).trimmed();
             return tipo == u"1" ? QStringLiteral("2") : tipo == u"2" ? QStringLiteral("1") : QStringLiteral("0");
         }},
        {69, 14, 'N', contribuinte},
    });
    p.de95a234 = MontaRegistro({
        {95, 30, 'A', nome},
        {125, 4, 'A', receita},
        {129, 8, 'N', [&] { return Primeiros(Item(QStringLiteral("EXERCICIO")), 8); }},
        {137, 13, 'N', [&] { return centavos(V.documento(), 13); }},
        {150, 13, 'N', multa},
        {163, 13, 'N', mora},
        {176, 59, 'A', {}},
    });
    if (simples) {
        p.de237a258 = MontaRegistro({{237, 1, 'N', Fixo(QStringLiteral("1"))}, {238, 10, 'A', {}}, {248, 11, 'N', chave11}});
    } else {
        p.de237a258 = MontaRegistro({
            {237, 1, 'N', Fixo(QStringLiteral("1"))},
            {238, 2, 'A', {}},
            {240, 8, 'N',
             [&] { return kavra::ptbr::formatDateTime(QStringLiteral("yyyymmdd"), ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))); }},
            {248, 11, 'N', chave11},
        });
    }
    return p;
}

// Boletos of other banks (31): the barcode's parts at 125-168.
TRemessaUnibanco::Partes2 TRemessaUnibanco::PartesBoleto() const {
    const QString banco = Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    Partes2 p;
    p.de13a50 = MontaRegistro({{13, 20, 'A', {}}, {33, 4, 'N', Fixo(banco)}, {37, 14, 'A', {}}});
    p.de68a82 = MontaRegistro({{68, 15, 'N', [&] { return Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).trimmed(); }}});
    p.de95a234 = MontaRegistro({
        {95, 30, 'A', [&] { return maiusculo(Primeiros(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 30)); }},
        {125, 3, 'N', Fixo(banco)},
        {128, 1, 'N', Fixo(QStringLiteral("9"))},
        {129, 1, 'N', [&] { return Primeiros(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1); }},
        {130, 4, 'N', [&] { return Item(QStringLiteral("FATOR_VENCIMENTO")); }},
        {134, 10, 'N', [&] { return centavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 10); }},
        {144, 25, 'A', [&] { return maiusculo(Item(QStringLiteral("CAMPO_LIVRE"))); }},
        {169, 28, 'A', {}},
        {197, 20, 'A', [&] { return Primeiros(Item(QStringLiteral("NOSSO_NUMERO")), 20); }},
        {217, 3, 'A', {}},
        {220, 15, 'A', [&] { return Primeiros(maiusculo(Item(QStringLiteral("NUMERO_TITULO"))), 15); }},
    });
    p.de237a258 = MontaRegistro({
        {237, 5, 'A', {}},
        {242, 6, 'N', [&] { return ddmmyy(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))); }},
        {248, 11, 'N', {}},
    });
    p.de261a262 = Espacos(2);
    p.de281a314 = MontaRegistro({
        {281, 5, 'N', [&] { return Primeiros(Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), 5); }},
        {286, 15, 'N', [&] { return Primeiros(Item(QStringLiteral("CONTA_CORRENTE")), 15); }},
        {301, 14, 'A', {}},
    });
    p.controle = CompletaZerosEsquerda(banco, 4) + QString(14, u'0');
    return p;
}

QString TRemessaUnibanco::Detalhe2(const QString &Modalidade, const ValoresItem &V) const {
    Partes2 p;
    if (UmDe(Modalidade, {u"01", u"02", u"03", u"04"})) p = PartesConta(Modalidade);
    else if (Modalidade == u"31") p = PartesBoleto();
    else p = PartesTributo(Modalidade, V);
    const QString valor = centavos(V.documento(), 13);
    const QString compensacao = Item(QStringLiteral("CODIGO_COMPENSACAO"));
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("2"))},
        {2, 11, 'L', [&] { return ContaEmpresa(); }},
        {13, 38, 'L', Fixo(p.de13a50)},
        {51, 2, 'N', Fixo(QStringLiteral("40"))},
        {53, 1, 'N', [&] { return Primeiros(compensacao, 1); }},
        {54, 1, 'N',
         [&] { return Modalidade == u"03" ? QStringLiteral("0") : Primeiros(Item(QStringLiteral("FINALIDADE_DOC")), 1); }},
        {55, 13, 'N', Fixo(valor)},
        {68, 15, 'L', Fixo(p.de68a82)},
        {83, 6, 'N', [&] { return ddmmyy(HojeDaGravacao()); }},
        {89, 6, 'N', [&] { return ddmmyy(Data(Pagamento(), QStringLiteral("data_pagamento"))); }},
        {95, 140, 'L', Fixo(p.de95a234)},
        {235, 2, 'N', Fixo(QStringLiteral("14"))},
        {237, 22, 'L', Fixo(p.de237a258)},
        {259, 2, 'N', Fixo(QStringLiteral("01"))},
        {261, 2, 'L', Fixo(p.de261a262)},
        {263, 18, 'N',
         [&] {
             const QString tipo = compensacao.trimmed().isEmpty() ? QStringLiteral("0") : compensacao.trimmed().left(1);
             return NumeroControle(p.controle, valor, tipo);
         }},
        {281, 34, 'L', Fixo(p.de281a314)},
        {315, 6, 'N', [&] { return QString::number(qint64(m_numeroRegistro)); }},
    });
}

QString TRemessaUnibanco::Trailer() const {
    return MontaRegistro({
        {1, 1, 'N', Fixo(QStringLiteral("9"))},
        {2, 6, 'N', [&] { return Primeiros(QtdePagamentos(), 6); }},
        {8, 13, 'N', [&] { return centavos(Senha().ValorTotalGerado, 13); }},
        {21, 6, 'N', [&] { return QString::number(qint64(m_numeroRegistro)); }},
        {27, 288, 'A', {}},
        {315, 6, 'N', [&] { return QString::number(qint64(m_numeroRegistro)); }},
    });
}

// Step 5, with the counters the file check of this bank compares: header
// and trailer, one per item, and their sum.
void TRemessaUnibanco::GravaRegistros() {
    GravaLinha(Header());
    Senha().QtdeRegistrosControle = 1;
    ErroArquivoRemessa = 0;
    m_numeroRegistro = 1;
    Senha().ValorTotalGerado = 0;
    QtdeRegistrosDetalhe = 1;
    Senha().QtdeRegistrosArquivo = 0;
    Senha().ValorTotalPagamento = 0;
    for (; TemItem(); ProximoItem()) {
        m_numeroRegistro += 1;
        Senha().QtdeRegistrosArquivo += 1;
        const ValoresItem valores = CalculaValoresItem(false);
        Senha().ValorTotalPagamento += valores.documento();
        const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
        if (modalidade == u"30") GravaLinha(Detalhe30(valores));
        else GravaLinha(Detalhe2(modalidade, valores));
        Senha().ValorTotalGerado += valores.documento();
        QtdeRegistrosDetalhe += 1;
    }
    m_numeroRegistro += 1;
    QtdeRegistrosDetalhe += 1;
    Senha().QtdeRegistrosControle += 1;
    GravaLinha(Trailer());
}

void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaUnibanco(Envio, Senha).Executa();
}
