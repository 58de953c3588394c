/*
 * Writes a bank remittance of fixed 320-position records: one header, one detail for each payable
 * item and one trailer. The item's form of payment picks the detail: 30 has a record of its own,
 * and the other forms share a frame whose variable stretches are filled by small writers passed to
 * MontaDetalhe2. IniciaRegistros must run first, because it loads the company account and the
 * dates that the details print and resets the counters. FormataItem then numbers, writes and
 * totals an item, and GravaRegistros closes with the trailer, which prints those totals.
 * ValidaItem is the earlier step that logs items breaking the rules of their form.
 */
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

// The settings this bank hands to the shared job. The 13 digits agree with the amount fields of
// the layouts below, such as 55 to 67 of a detail and 8 to 20 of the trailer, so a change of width
// has to be made in both places.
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
        u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_COMPENSACAO"_qs, u"CONTA_CORRENTE"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs,
        u"DESCONTO_DIARIO"_qs, u"DESCRICAO_MODALIDADE"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs,
        u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOME_BANCO_FORNECEDOR"_qs, u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs,
        u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs,
        u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// Six digits with a two-digit year, as the date fields here take it: 5 March 2024 gives 050324.
QString ddmmyy(kavra::DateTime Data) { return kavra::ptbr::formatDateTime(QStringLiteral("ddmmyy"), Data); }
QString centavos(double Valor, int Largura) { return MascaraCentavos(Valor, Largura); }
// "upper, plain" of the layout: upper case, then without accents, as a name
// field of its own length is written (one pass over most texts).
QString maiusculo(const QString &S) { return NomeCampo(S, int(S.size())); }

// Starts with a blank because it is appended straight after the description of the form of
// payment.
const QString kBancoUnibanco = QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!");

// The whole number a text of digits stands for; false when it is not one.
bool inteiro(QStringView Texto, unsigned __int128 &Valor) {
    // Blank text is refused rather than read as zero, so NumeroControle throws for it instead of
    // working out a number from missing data.
    const QStringView t = Texto.trimmed();
    if (t.isEmpty()) return false;
    Valor = 0;
    for (QChar c : t) {
        // Compared with the plain digits 0 to 9, so a sign, a decimal comma, an inner blank or a
        // digit of another script makes the whole text fail. Valor then holds a partial number, so
        // callers must look at the result first.
        if (c < u'0' || c > u'9') return false;
        Valor = Valor * 10 + unsigned(c.unicode() - u'0');
    }
    return true;
}

} // namespace

TRemessaUnibanco::TRemessaUnibanco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaJob(Envio, Senha, variacao()) {}

// Detalhe2 and Detalhe2Tributo treat whatever code they do not name as a DARF, so a code added
// here needs its own branch there too, or it would be written as a tax.
bool TRemessaUnibanco::ModalidadeAceita(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"30", u"31"});
}

// Adds the payee's data and the amount in cents, multiplies by the type of operation and writes
// the result in 18 digits. With payee data 0, amount 0000000012345 and type 7 the product is
// 86415, written as 000000000000086415. Type 0 always gives eighteen zeros. A part that is blank
// or not made of digits throws, and the message shows all three.
QString TRemessaUnibanco::NumeroControle(QStringView DadosFavorecido, QStringView Valor, QStringView TipoOperacao) {
    unsigned __int128 dados = 0, valor = 0, tipo = 0;
    if (!inteiro(DadosFavorecido, dados) || !inteiro(Valor, valor) || !inteiro(TipoOperacao, tipo))
        throw kavra::Exception(QStringLiteral("Número de controle: dados do favorecido, valor ou tipo de operação não numéricos (") +
                               DadosFavorecido.toString() + u'/' + Valor.toString() + u'/' + TipoOperacao.toString() +
                               QStringLiteral(")."));
    // The field has 18 digits: a longer product keeps its low-order ones.
    quint64 baixos = quint64((dados + valor) * tipo % 1000000000000000000u);
    // Filled from the last digit back, so a short number gets its leading zeros without a separate
    // step. There is no terminator, which is why the length is given when the string is built.
    char16_t digitos[18];
    for (int i = 17; i >= 0; --i, baixos /= 10) digitos[i] = char16_t(u'0' + baixos % 10);
    return QString(reinterpret_cast<const QChar *>(digitos), 18);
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
    // A broken rule is logged and the checks go on, so one item can collect several messages. The
    // rules mirror what the detail writers need later, such as the parts of the barcode for form
    // 31.
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
    // Read only for a message.
    const auto descricao = [this] { return Item(QStringLiteral("DESCRICAO_MODALIDADE")); };
    // A lone dot counts as not filled in, the same as blanks.
    const auto vazioOuPonto = [this](const QString &Column) {
        const QString v = Item(Column).trimmed();
        return v.isEmpty() || v == u".";
    };
    const bool banco409 = ItemValor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 409;
    if (UmDe(modalidade, {u"02", u"03", u"04"}) && !banco409)
        Log(QStringLiteral("Para esta modalidade ") + descricao() + kBancoUnibanco);
    if (modalidade == u"02") {
        bool inteira = false;
        // On text that is no whole number toInt returns 0 and clears the flag, so the flag is
        // tested along with the two accepted codes, 5 and 7.
        const int compensacao = Item(QStringLiteral("CODIGO_COMPENSACAO")).trimmed().toInt(&inteira);
        // Not a whole number is a rejection too, not a failure of the run.
        if (!inteira || (compensacao != 5 && compensacao != 7))
            Log(QStringLiteral("Para esta modalidade ") + descricao() +
                QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"));
    }
    // Detalhe2Conta writes the digits of this number at 220 to 234 of the order's record.
    if (modalidade == u"03" && vazioOuPonto(QStringLiteral("NUMERO_TITULO_BANCO")))
        Log(QStringLiteral("É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"));
    if (UmDe(modalidade, {u"30", u"31"}) && vazioOuPonto(QStringLiteral("NOSSO_NUMERO")))
        Log(QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!"));
    // Form 30 goes out through Detalhe30, which identifies the boleto by NOSSO_NUMERO alone. A
    // free field starting with 5 marks a charge without registration, and the message sends the
    // user to the other form.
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
        // Gives one message for each missing field, in the order of the table. These five fields
        // are the parts Detalhe2Boleto puts together at 125 to 168, so a gap in one would leave a
        // gap in the barcode.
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

// The company's account as one text of 11 positions: 4 of agency, 6 of account and 1 of check
// digit. IniciaRegistros keeps it in m_contaEmpresa, and the header and the details copy it whole.
QString TRemessaUnibanco::ContaEmpresa() const {
    // Each entry of a layout is first position, length and kind. The values passed to
    // MontaRegistro follow the same order, so a field that is added, moved or removed needs the
    // same change in the argument list, and the ranges must go on joining without gap or overlap.
    static constexpr LeiauteRegistro kConta({{1, 4, 'N'}, {5, 6, 'N'}, {11, 1, 'N'}});
    Query &p = Parametro();
    return MontaRegistro(kConta, Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 4),
                         Primeiros(Texto(p, QStringLiteral("numero_conta")), 6),
                         Primeiros(Texto(p, QStringLiteral("digito_conta")), 1));
}

// A payable's number alone. Its key fields hold digits only, so a transfer's
// number (which a payable may share) is written after a 9, 15 digits in all:
// a payable's number never reaches 11 digits.
QString TRemessaUnibanco::ChaveRetorno() const {
    // Payable 123 gives 123, while transfer 123 gives 900000000000123. The 15 digits of a transfer
    // exactly fill positions 68 to 82 of a detail, so the padding cannot grow.
    const QString numero = Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).trimmed();
    return Item(QStringLiteral("TIPO")) == u"T" ? u'9' + CompletaZerosEsquerda(numero, 14) : numero;
}

// Reads m_contaEmpresa, so the account must be loaded before the call. Its record number is the
// fixed 000001, which agrees with the 1 that IniciaRegistros gives m_numeroRegistro.
QString TRemessaUnibanco::Header() const {
    static constexpr LeiauteRegistro kHeader({
        {1, 1, 'N'}, {2, 1, 'N'}, {3, 7, 'A'}, {10, 2, 'N'}, {12, 14, 'A'}, {26, 11, 'L'},
        {37, 30, 'A'}, {67, 18, 'A'}, {85, 6, 'N'}, {91, 224, 'A'}, {315, 6, 'N'},
    });
    return MontaRegistro(kHeader, u"0", u"1", u"REMESSA", u"08", u"CONTAS A PAGAR", m_contaEmpresa,
                         NomeCampo(Texto(Parametro(), QStringLiteral("razao_social_empresa")), 30),
                         u"409UNIBANCO", ddmmyy(kavra::DateTime::today()), SemValor{}, u"000001");
}

// Form 30 has its own record, type 1, with the company account written three times in a row, at 2,
// 13 and 24. VALOR_DOCUMENTO goes at 90 to 102, while 142 to 154 takes V.documento(), the amount
// FormataItem adds to the trailer's total. There is no control number here.
Registro TRemessaUnibanco::Detalhe30(const ValoresItem &V) const {
    static constexpr LeiauteRegistro kDetalhe30({
        {1, 1, 'N'},    {2, 11, 'L'},   {13, 11, 'L'},  {24, 11, 'L'},  {35, 2, 'N'},   {37, 7, 'A'},   {44, 25, 'N'},
        {69, 2, 'N'},   {71, 2, 'N'},   {73, 11, 'N'},  {84, 6, 'N'},   {90, 13, 'N'},  {103, 13, 'N'}, {116, 13, 'N'},
        {129, 13, 'N'}, {142, 13, 'N'}, {155, 13, 'N'}, {168, 147, 'A'}, {315, 6, 'N'},
    });
    return MontaRegistroBancario(kDetalhe30, u"1", m_contaEmpresa, m_contaEmpresa, m_contaEmpresa, u"01", SemValor{},
                         ChaveRetorno(), u"14", u"01",
                         Corta(Item(QStringLiteral("NOSSO_NUMERO")), 11), m_dataPagamento,
                         EmCentavos{ItemValor(QStringLiteral("VALOR_DOCUMENTO"))},
                         EmCentavos{ItemValor(QStringLiteral("VALOR_MORA"))}, SemValor{}, EmCentavos{V.deducoes},
                         EmCentavos{V.documento()}, EmCentavos{V.encargos}, SemValor{}, qint64(m_numeroRegistro));
}

// The frame of a type 2 record. It writes the fields common to the forms and leaves five stretches
// to the caller: 13 to 50, 68 to 82, 95 to 234, 237 to 258 and 281 to 314. Each stretch comes as a
// writer with a type of its own, hence the template. The writers' layouts use positions of the
// whole record, not of the stretch, and must stay inside it. Controle is the payee's part of the
// control number and must be numeric.
template <typename De13a50, typename De68a82, typename De95a234, typename De237a258, typename De281a314>
Registro TRemessaUnibanco::MontaDetalhe2(const QString &Modalidade, const ValoresItem &V, QStringView Controle,
                                        const De13a50 &P13, const De68a82 &P68, const De95a234 &P95,
                                        const De237a258 &P237, QStringView P261, const De281a314 &P281) const {
    static constexpr LeiauteRegistro kDetalhe2({
        {1, 1, 'N'},   {2, 11, 'L'},   {13, 38, 'L'},  {51, 2, 'N'},   {53, 1, 'N'},   {54, 1, 'N'},
        {55, 13, 'N'}, {68, 15, 'L'},  {83, 6, 'N'},   {89, 6, 'N'},   {95, 140, 'L'}, {235, 2, 'N'},
        {237, 22, 'L'}, {259, 2, 'N'}, {261, 2, 'L'},  {263, 18, 'N'}, {281, 34, 'L'}, {315, 6, 'N'},
    });
    // The same text goes to positions 55 to 67 and into the control number, so the two cannot
    // differ by a rounding.
    const QString valor = centavos(V.documento(), 13);
    const QString &compensacao = Item(QStringLiteral("CODIGO_COMPENSACAO"));
    // A blank clearing code counts as operation type 0, which makes the control number eighteen
    // zeros. Otherwise its first character is the type, and NumeroControle throws if that is not a
    // digit.
    const QStringView tipoOperacao =
        QStringView(compensacao).trimmed().isEmpty() ? QStringView(u"0") : QStringView(compensacao).trimmed().left(1);
    return MontaRegistroBancario(kDetalhe2, u"2", m_contaEmpresa, P13, u"40", Corta(compensacao, 1),
                         Modalidade == u"03" ? QStringView(u"0") : Corta(Item(QStringLiteral("FINALIDADE_DOC")), 1),
                         valor, P68, m_hojeDaGravacao, m_dataPagamento, P95, u"14", P237, u"01", P261,
                         NumeroControle(Controle, valor, tipoOperacao), P281, qint64(m_numeroRegistro));
}

// Credits (01, 02), OCT (03) and payment orders (04).
Registro TRemessaUnibanco::Detalhe2Conta(const QString &Modalidade, const ValoresItem &V) const {
    // Two layouts for the same stretch: forms 01 and 04 carry the end of the postal code at 30 to
    // 32, the others leave 13 to 32 without a value. Both end with the 18 positions of k33a50.
    static constexpr LeiauteRegistro k13a50ComCep({{13, 17, 'A'}, {30, 3, 'A'}, {33, 18, 'L'}});
    static constexpr LeiauteRegistro k13a50({{13, 20, 'A'}, {33, 18, 'L'}});
    // Also the payee's data of the control number.
    static constexpr LeiauteRegistro k33a50({{33, 4, 'N'}, {37, 4, 'N'}, {41, 10, 'N'}});
    static constexpr LeiauteRegistro k68a82({{68, 15, 'N'}});
    // Its 30, 15, 2 and 5 positions make the 52 that the credit and order layouts below reserve at
    // 125.
    static constexpr LeiauteRegistro kEndereco({{125, 30, 'A'}, {155, 15, 'A'}, {170, 2, 'A'}, {172, 5, 'N'}});
    // Whichever form is chosen, the fields for 95 to 234 must add up to 140 positions: here 30 +
    // 52 + 20 + 20 + 3 + 15.
    static constexpr LeiauteRegistro k95a234Credito({{95, 30, 'A'}, {125, 52, 'L'}, {177, 20, 'A'}, {197, 20, 'A'}, {217, 3, 'N'}, {220, 15, 'A'}});
    static constexpr LeiauteRegistro k95a234Ordem({{95, 30, 'A'}, {125, 52, 'L'}, {177, 43, 'A'}, {220, 15, 'A'}});
    static constexpr LeiauteRegistro k95a234Doc({{95, 30, 'A'}, {125, 95, 'A'}, {220, 15, 'A'}});
    static constexpr LeiauteRegistro k95a234Oct({{95, 30, 'A'}, {125, 95, 'A'}, {220, 15, 'N'}});
    static constexpr LeiauteRegistro k237a258Oct({{237, 5, 'N'}, {242, 6, 'N'}, {248, 11, 'N'}});
    static constexpr LeiauteRegistro k281a314Oct({{281, 20, 'N'}, {301, 13, 'A'}, {314, 1, 'A'}});
    static constexpr LeiauteRegistro k237a258({{237, 11, 'A'}, {248, 11, 'N'}});
    static constexpr LeiauteRegistro k281a314Credito({{281, 2, 'N'}, {283, 14, 'N'}, {297, 10, 'A'}, {307, 5, 'N'}, {312, 1, 'A'}, {313, 1, 'A'}, {314, 1, 'A'}});
    static constexpr LeiauteRegistro k281a314Doc({{281, 2, 'N'}, {283, 14, 'N'}, {297, 10, 'A'}, {307, 5, 'L'}, {312, 2, 'A'}, {314, 1, 'A'}});
    static constexpr LeiauteRegistro k281a314Ordem({{281, 2, 'N'}, {283, 14, 'N'}, {297, 18, 'A'}});

    // The postal code is written in two places: for 01310100, the first five digits 01310 go with
    // the address and the last three, 100, at 30 to 32.
    const QString cep = Numero8(Item(QStringLiteral("CEP_FORNECEDOR")));
    const QString digito = Item(QStringLiteral("DIGITO_CONTA_CORRENTE"));
    // The check digit of an account may have two characters. This flag decides how they are shared
    // between the account field and position 314, so both places must use it in the same way.
    const bool digitoSimples = QStringView(digito).trimmed().size() < 2;
    const QString chave = ChaveRetorno();
    const Nome favorecido{Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))};
    const auto titulo = [this] { return Primeiros(maiusculo(Item(QStringLiteral("NUMERO_TITULO"))), 15); };
    // Only F gives 01; a company, a blank or another value gives 02.
    const QStringView pessoa = Item(QStringLiteral("TIPO_PESSOA_FAVORECIDO")) == u"F" ? u"01" : u"02";
    const SoDigitos inscricao{Item(QStringLiteral("CNPJ_FAVORECIDO"))};
    // In its one-position fields: the first character maiusculo would give.
    const Nome digitoConta{digito};
    // Used as a value inside another layout: EscreveCampos calls it for the 52-position field at
    // 125.
    const auto endereco = [this, &cep](Registro &R, int) {
        EscreveCampos(R, kEndereco, Nome{Item(QStringLiteral("ENDERECO_FORNECEDOR"))},
                      Nome{Item(QStringLiteral("CIDADE_FORNECEDOR"))}, Nome{Item(QStringLiteral("UF_FORNECEDOR"))},
                      Corta(cep, 5));
    };
    // A payment order (04) has no account. For a credit (01) with a two-character check digit, the
    // first character joins the account: account 12345 with digit 67 gives 0000123456, and the 7
    // goes to position 314. In the remaining cases the first 10 characters of the account are
    // taken as they are.
    const auto conta = [&]() -> QString {
        if (Modalidade == u"04") return {};
        if (Modalidade != u"01" || digitoSimples) return Primeiros(Item(QStringLiteral("CONTA_CORRENTE")), 10);
        return CompletaZerosEsquerda(Primeiros(Item(QStringLiteral("CONTA_CORRENTE")), 9), 9) + Caractere(digito, 1);
    };
    // Bank 4, agency 4 and account 10, built once because it is both printed at 33 to 50 and
    // passed to the control number. The two must be equal, and NumeroControle throws if a
    // character other than a digit is left inside it.
    const QString de33a50 = MontaRegistro(k33a50, Corta(Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), 4),
                                          Corta(Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), 4), conta());

    const auto de13a50 = [&](Registro &R, int) {
        if (Modalidade == u"01" || Modalidade == u"04")
            EscreveCampos(R, k13a50ComCep, SemValor{}, QStringView(cep).mid(5, 3), de33a50);
        else EscreveCampos(R, k13a50, SemValor{}, de33a50);
    };
    const auto de68a82 = [&](Registro &R, int) { EscreveCampos(R, k68a82, chave); };
    const auto de95a234 = [&](Registro &R, int) {
        if (Modalidade == u"01") {
            // The word AGENCIA and its blank take 8 of the 20 positions, so 12 characters of the
            // bank's name remain.
            EscreveCampos(R, k95a234Credito, favorecido, endereco, SemValor{},
                          Primeiros(QStringLiteral("AGENCIA ") + maiusculo(Item(QStringLiteral("NOME_BANCO_FORNECEDOR"))), 20),
                          u"000", titulo());
        } else if (Modalidade == u"04") {
            EscreveCampos(R, k95a234Ordem, favorecido, endereco, SemValor{}, titulo());
        } else if (Modalidade == u"02") {
            // 02 writes the title number as text, 03 the order's digits.
            EscreveCampos(R, k95a234Doc, favorecido, SemValor{}, titulo());
        } else {
            EscreveCampos(R, k95a234Oct, favorecido, SemValor{},
                          Primeiros(SomenteNumeros(RemoveAcentos(Item(QStringLiteral("NUMERO_TITULO_BANCO")))), 15));
        }
    };

    // The order has its own contents at 237 to 258 and 281 to 314, so it is finished here and the
    // writers below deal with 01, 02 and 04 only.
    if (Modalidade == u"03") {
        const auto de237a258 = [&](Registro &R, int) {
            EscreveCampos(R, k237a258Oct,
                          ItemValor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 409 ? u"77445" : u"77500",
                          ddmmyy(ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))), SemValor{});
        };
        const auto de281a314 = [&](Registro &R, int) {
            // The return key is written a second time here, besides 68 to 82.
            EscreveCampos(R, k281a314Oct, Corta(chave, 20), SemValor{}, digitoConta);
        };
        return MontaDetalhe2(Modalidade, V, de33a50, de13a50, de68a82, de95a234, de237a258, u"  ", de281a314);
    }
    const auto de237a258 = [](Registro &R, int) { EscreveCampos(R, k237a258, SemValor{}, SemValor{}); };
    const auto de281a314 = [&](Registro &R, int) {
        if (Modalidade == u"01") {
            // The last position takes the only check digit, or the second one when there are two,
            // since conta() has already put the first at the end of the account field.
            EscreveCampos(R, k281a314Credito, pessoa, inscricao, SemValor{}, Corta(cep, 5), SemValor{},
                          Nome{Item(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"))},
                          Caractere(maiusculo(digito), digitoSimples ? 1 : 2));
        } else if (Modalidade == u"02") {
            // Turns the purpose on the item into the five-digit code of the record: 3 gives 00617.
            // A purpose that is not in the table leaves five blanks instead of stopping the run.
            static const QHash<QString, QString> finalidades{{QStringLiteral("1"), QStringLiteral("00610")},
                                                             {QStringLiteral("2"), QStringLiteral("00636")},
                                                             {QStringLiteral("3"), QStringLiteral("00617")},
                                                             {QStringLiteral("4"), QStringLiteral("00606")}};
            EscreveCampos(R, k281a314Doc, pessoa, inscricao, SemValor{},
                          finalidades.value(Item(QStringLiteral("FINALIDADE_DOC")).trimmed(), Espacos(5)), SemValor{},
                          digitoConta);
        } else {   // 04
            EscreveCampos(R, k281a314Ordem, pessoa, inscricao, SemValor{});
        }
    };
    return MontaDetalhe2(Modalidade, V, de33a50, de13a50, de68a82, de95a234, de237a258,
                         Modalidade == u"04" ? u"  " : u"0 ", de281a314);
}

// Taxes: DARF Simples (05), DARF (06), GPS (07).
Registro TRemessaUnibanco::Detalhe2Tributo(const QString &Modalidade, const ValoresItem &V) const {
    // Taxes use 68 to 82 for the taxpayer's type and registration, where the other forms put the
    // return key. The key therefore moves to 248 to 258.
    static constexpr LeiauteRegistro k68a82({{68, 1, 'N'}, {69, 14, 'N'}});
    // GPS and DARF differ in the width of EXERCICIO, 6 against 8 positions, so each amount after
    // it starts two positions later in a DARF. The closing filler, 61 against 59, brings both back
    // to 140.
    static constexpr LeiauteRegistro k95a234Gps({
        {95, 30, 'A'}, {125, 4, 'A'}, {129, 6, 'N'}, {135, 13, 'N'}, {148, 13, 'N'}, {161, 13, 'N'}, {174, 61, 'A'},
    });
    static constexpr LeiauteRegistro k95a234Darf({
        {95, 30, 'A'}, {125, 4, 'A'}, {129, 8, 'N'}, {137, 13, 'N'}, {150, 13, 'N'}, {163, 13, 'N'}, {176, 59, 'A'},
    });
    static constexpr LeiauteRegistro k237a258Chave({{237, 1, 'N'}, {238, 10, 'A'}, {248, 11, 'N'}});
    static constexpr LeiauteRegistro k237a258Darf({{237, 1, 'N'}, {238, 2, 'A'}, {240, 8, 'N'}, {248, 11, 'N'}});
    static constexpr LeiauteRegistro k13a50({{13, 38, 'A'}});
    static constexpr LeiauteRegistro k13a50Simples({{13, 20, 'A'}, {33, 13, 'N'}, {46, 5, 'L'}});
    static constexpr LeiauteRegistro k13a50Darf({{13, 20, 'A'}, {33, 17, 'N'}, {50, 1, 'A'}});
    static constexpr LeiauteRegistro k281a314({{281, 34, 'A'}});

    const SoDigitos contribuinte{Item(QStringLiteral("ID_CONTRIBUINTE"))};
    const Nome nome{Item(QStringLiteral("NOME_CONTRIBUINTE"))};
    const QStringView receita = Corta(Item(QStringLiteral("CODIGO_RECEITA_TRIBUTO")), 4);
    // Cut to the 11 positions at 248 to 258. The number goes without the prefix that ChaveRetorno
    // gives transfers.
    const QStringView chave11 = Corta(Item(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")), 11);
    const auto de281a314 = [](Registro &R, int) { EscreveCampos(R, k281a314, SemValor{}); };
    // GPS and DARF Simples carry no payee data in the control number.
    static const QString semFavorecido(18, u'0');

    if (Modalidade == u"07") {
        const auto de13a50 = [](Registro &R, int) { EscreveCampos(R, k13a50, SemValor{}); };
        const auto de68a82 = [&](Registro &R, int) {
            EscreveCampos(R, k68a82, Corta(Item(QStringLiteral("TIPO_DOCUMENTO")), 1), contribuinte);
        };
        const auto de95a234 = [&](Registro &R, int) {
            // Shows how the payment was made up: gross value, deductions and charges. The
            // resulting amount is already at 55 to 67, written by the frame.
            EscreveCampos(R, k95a234Gps, nome, receita, Corta(Item(QStringLiteral("EXERCICIO")), 6),
                          EmCentavos{ItemValor(QStringLiteral("VALOR_BRUTO"))}, EmCentavos{V.deducoes},
                          EmCentavos{V.encargos}, SemValor{});
        };
        const auto de237a258 = [&](Registro &R, int) { EscreveCampos(R, k237a258Chave, u"2", SemValor{}, chave11); };
        return MontaDetalhe2(Modalidade, V, semFavorecido, de13a50, de68a82, de95a234, de237a258, u"  ", de281a314);
    }
    const bool simples = Modalidade == u"05";
    // Refused before anything else of the record is worked out.
    const double receitaBruta = simples ? ItemValor(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")) : 0;
    // The gross revenue is the divisor of the percentage below, so a zero stops the item with a
    // clear message before the division.
    if (simples && receitaBruta == 0)
        throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
    const QString referencia = simples ? QString() : Primeiros(Item(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO")), 17);
    const auto de13a50 = [&](Registro &R, int) {
        if (simples) {
            // The payment as a percentage of the gross revenue with two decimals, in five digits:
            // 150.00 over 12000.00 is 0.0125, times 10000 is 125, written 00125. An exact half
            // goes to the even neighbour.
            EscreveCampos(R, k13a50Simples, SemValor{}, EmCentavos{receitaBruta},
                          MascaraZeros(qint64(kavra::roundHalfEven(V.documento() / receitaBruta * 10000)), 5));
        } else {
            EscreveCampos(R, k13a50Darf, SemValor{}, referencia, SemValor{});
        }
    };
    // The item's codes are swapped in the record: 1 becomes 2 and 2 becomes 1, and anything else
    // becomes 0. DARF Simples always writes 2, whatever the item holds.
    const auto tipoContribuinte = [&]() -> QStringView {
        if (simples) return u"2";
        const QStringView tipo = QStringView(Item(QStringLiteral("TIPO_CONTRIBUINTE"))).trimmed();
        return tipo == u"1" ? u"2" : tipo == u"2" ? u"1" : u"0";
    };
    const auto de68a82 = [&](Registro &R, int) { EscreveCampos(R, k68a82, tipoContribuinte(), contribuinte); };
    const auto de95a234 = [&](Registro &R, int) {
        EscreveCampos(R, k95a234Darf, nome, receita, Corta(Item(QStringLiteral("EXERCICIO")), 8),
                      EmCentavos{V.documento()}, EmCentavos{ItemValor(QStringLiteral("MULTA"))},
                      EmCentavos{ItemValor(QStringLiteral("VALOR_MORA"))}, SemValor{});
    };
    const auto de237a258 = [&](Registro &R, int) {
        // DARF Simples leaves 238 to 247 without a value, while DARF puts the due date at 240 to
        // 247 with a four-digit year, unlike the six-digit dates elsewhere in the record.
        if (simples) {
            EscreveCampos(R, k237a258Chave, u"1", SemValor{}, chave11);
        } else {
            EscreveCampos(R, k237a258Darf, u"1", SemValor{},
                          kavra::ptbr::formatDateTime(QStringLiteral("yyyymmdd"),
                                                      ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))),
                          chave11);
        }
    };
    // For a DARF the control number takes the reference in 17 digits followed by a 0, in line with
    // positions 33 to 50: reference 123 counts as 1230. A reference with letters or dots makes
    // NumeroControle throw.
    return MontaDetalhe2(Modalidade, V, simples ? semFavorecido : CompletaZerosEsquerda(referencia, 17) + u'0',
                         de13a50, de68a82, de95a234, de237a258, u"  ", de281a314);
}

// Boletos of other banks (31): the barcode's parts at 125-168.
Registro TRemessaUnibanco::Detalhe2Boleto(const QString &Modalidade, const ValoresItem &V) const {
    static constexpr LeiauteRegistro k13a50({{13, 20, 'A'}, {33, 4, 'N'}, {37, 14, 'A'}});
    static constexpr LeiauteRegistro k68a82({{68, 15, 'N'}});
    // The fields from 125 to 168 keep the order of a bank barcode and add up to its 44 positions:
    // bank 3, the fixed 9, check digit 1, due factor 4, amount 10 and free field 25.
    static constexpr LeiauteRegistro k95a234({
        {95, 30, 'A'}, {125, 3, 'N'}, {128, 1, 'N'}, {129, 1, 'N'}, {130, 4, 'N'}, {134, 10, 'N'},
        {144, 25, 'A'}, {169, 28, 'A'}, {197, 20, 'A'}, {217, 3, 'A'}, {220, 15, 'A'},
    });
    static constexpr LeiauteRegistro k237a258({{237, 5, 'A'}, {242, 6, 'N'}, {248, 11, 'N'}});
    static constexpr LeiauteRegistro k281a314({{281, 5, 'N'}, {286, 15, 'N'}, {301, 14, 'A'}});
    const QString banco = Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    const auto de13a50 = [&](Registro &R, int) { EscreveCampos(R, k13a50, SemValor{}, banco, SemValor{}); };
    const auto de68a82 = [&](Registro &R, int) { EscreveCampos(R, k68a82, ChaveRetorno()); };
    const auto de95a234 = [&](Registro &R, int) {
        // The barcode part takes VALOR_DOCUMENTO, the value on the boleto itself. What is really
        // paid, V.documento(), is in the frame at 55 to 67 and may differ from it by deductions
        // and charges.
        EscreveCampos(R, k95a234, Nome{Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))}, banco, u"9",
                      Corta(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1), Item(QStringLiteral("FATOR_VENCIMENTO")),
                      EmCentavos{ItemValor(QStringLiteral("VALOR_DOCUMENTO"))},
                      maiusculo(Item(QStringLiteral("CAMPO_LIVRE"))), SemValor{},
                      Corta(Item(QStringLiteral("NOSSO_NUMERO")), 20), SemValor{},
                      Primeiros(maiusculo(Item(QStringLiteral("NUMERO_TITULO"))), 15));
    };
    const auto de237a258 = [&](Registro &R, int) {
        EscreveCampos(R, k237a258, SemValor{}, ddmmyy(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))),
                      SemValor{});
    };
    const auto de281a314 = [&](Registro &R, int) {
        EscreveCampos(R, k281a314, Corta(Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), 5),
                      Corta(Item(QStringLiteral("CONTA_CORRENTE")), 15), SemValor{});
    };
    // Only the bank counts as payee data here: bank 123 gives 0123 followed by fourteen zeros,
    // which keeps the 18 digits of the other forms.
    return MontaDetalhe2(Modalidade, V, CompletaZerosEsquerda(banco, 4) + QString(14, u'0'), de13a50,
                         de68a82, de95a234, de237a258, u"  ", de281a314);
}

// The last line takes every code not named above it, so form 30 must have been sent to Detalhe30
// before, as FormataItem does.
Registro TRemessaUnibanco::Detalhe2(const QString &Modalidade, const ValoresItem &V) const {
    if (UmDe(Modalidade, {u"01", u"02", u"03", u"04"})) return Detalhe2Conta(Modalidade, V);
    if (Modalidade == u"31") return Detalhe2Boleto(Modalidade, V);
    return Detalhe2Tributo(Modalidade, V);
}

// The trailer is the last record, so its own number is also the count of records in the file and
// is written twice, at 21 and at 315. With three items the header is 1, the details are 2 to 4 and
// both fields hold 5.
QString TRemessaUnibanco::Trailer() const {
    static constexpr LeiauteRegistro kTrailer({{1, 1, 'N'}, {2, 6, 'N'}, {8, 13, 'N'}, {21, 6, 'N'}, {27, 288, 'A'}, {315, 6, 'N'}});
    return MontaRegistro(kTrailer, u"9", Corta(QtdePagamentos(), 6), EmCentavos{Senha().ValorTotalGerado},
                         qint64(m_numeroRegistro), SemValor{}, qint64(m_numeroRegistro));
}

// Step 5, with the counters the file check of this bank compares: header
// and trailer, one per item, and their sum.
void TRemessaUnibanco::IniciaRegistros() {
    // What every detail writes the same, read once.
    m_contaEmpresa = ContaEmpresa();
    m_hojeDaGravacao = ddmmyy(HojeDaGravacao());
    m_dataPagamento = ddmmyy(Data(Pagamento(), QStringLiteral("data_pagamento")));
    // Header() prints m_contaEmpresa, so it can only be written after the account has been read
    // above.
    GravaLinha(Header());
    // Counts the header; GravaRegistros adds the trailer. With three items the counters end at 2
    // for header and trailer, 3 in QtdeRegistrosArquivo and 5 in QtdeRegistrosDetalhe.
    Senha().QtdeRegistrosControle = 1;
    m_numeroRegistro = 1;
    // The totals are kept in the Senha object, which outlives this job, so without the reset an
    // earlier run's amounts would be added to this trailer.
    Senha().ValorTotalGerado = 0;
    QtdeRegistrosDetalhe = 1;
    Senha().QtdeRegistrosArquivo = 0;
    Senha().ValorTotalPagamento = 0;
}

void TRemessaUnibanco::FormataItem() {
    // Raised before the record is built, because the detail prints it: the first item gets number
    // 2, after the header.
    m_numeroRegistro += 1;
    Senha().QtdeRegistrosArquivo += 1;
    const ValoresItem valores = CalculaValoresItem(false);
    Senha().ValorTotalPagamento += valores.documento();
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento"));
    if (modalidade == u"30") GravaLinha(Detalhe30(valores));
    else GravaLinha(Detalhe2(modalidade, valores));
    // Added only after the line has been handed over. An exception while the detail is built, such
    // as a control number that is not numeric, leaves this total without the item, although
    // ValorTotalPagamento already includes it.
    Senha().ValorTotalGerado += valores.documento();
    QtdeRegistrosDetalhe += 1;
}

// The trailer comes last because it prints the total and the record number, which must cover the
// details by then. The number is raised first so that the trailer gets its own and not that of the
// last detail.
void TRemessaUnibanco::GravaRegistros() {
    GravaTrechoDoArquivo();
    m_numeroRegistro += 1;
    QtdeRegistrosDetalhe += 1;
    Senha().QtdeRegistrosControle += 1;
    GravaLinha(Trailer());
}

// The job object lives for this one statement, so the account and dates it caches are read again
// in each run; the counters and totals stay behind in Senha.
void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaUnibanco(Envio, Senha).Executa();
}
