/*
 * Builds the 500-position header, detail and trailer records of a Bradesco payment file and
 * applies the layout's own rules to the items. The job class supplies the per-bank settings, the
 * checks and the record builders to its base, and the field tables pair each position and width
 * with a value by order of the arguments. Header must run before Detalhe, because it loads the
 * file's payment date and the complementary account that the details repeat. ValidaItem and
 * Detalhe choose their cases by the same form-of-payment codes and bank test, so a change in one
 * usually needs its match in the other.
 */
#include "remittance/U_GeraPagamentoEletronicoBradesco.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

// These settings go to the base class constructor, so they are fixed before an item is read and
// cannot depend on one.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7326");
    // Ten digits is the width of the document's value at 195-204 of the detail. The digits are
    // cents, so the largest amount that fits is 99,999,999.99.
    v.digitosValor = 10;   // the document's value
    // The width of the total at 8-24 of the trailer. Both limits have to follow the tables in
    // Detalhe and Trailer if a field is resized.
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
        u"CODIGO_MOTIVO_ALEGACAO"_qs, u"CODIGO_RASTREAMENTO"_qs, u"CONTA_CORRENTE"_qs, u"CPF_FAVORECIDO"_qs,
        u"CPF_FORNECEDOR"_qs, u"DATA_DESCONTO"_qs, u"DATA_DESCONTO1"_qs, u"DATA_EMISSAO"_qs, u"DATA_VENCIMENTO"_qs,
        u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs,
        u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"HORA_CONSULTA_SALDO"_qs,
        u"MODALIDADE_PAGAMENTO"_qs, u"MOEDA"_qs, u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs,
        u"NUMERO_TITULO"_qs, u"ORIGEM"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
        u"RAZAO_SOCIAL_FORNECEDOR"_qs, u"RECONHECIMENTO_DIVIDA"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs,
        u"TIPO_CONTA"_qs, u"TIPO_CONTA_TITULO_PAGAR"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_DOCUMENTO"_qs, u"TIPO_PESSOA"_qs,
        u"TIPO_PESSOA_FAVORECIDO"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs, u"VALOR_TOTAL"_qs};
    return v;
}

// Shared by the two checks in ValidaItem that ask for the complete account: boletos of bank 237
// under 31, and forms 01 and 05.
const QString kContaIncompleta =
    QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

// Accepts ASCII 0 to 9 only, unlike QChar::isDigit, which also takes the digits of other scripts.
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

// Numero15 written in place: zero-filled to 15, never cut.
Registro &numero15(Registro &R, QStringView Numero) {
    // The width is the larger of 15 and the count of digits, so a long number widens the output
    // instead of losing digits: 14 digits give 15 positions with a zero in front, 16 digits give
    // 16.
    const QStringView algarismos = AlgarismosSignificativos(Numero);
    return R.Digitos(algarismos, qMax(15, int(std::count_if(algarismos.begin(), algarismos.end(), digito))));
}

} // namespace

TRemessaBradesco::TRemessaBradesco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : RemessaSemLotesJob(Envio, Senha, variacao()) {}

// A code added here also needs its branch in BlocoConta and BlocoComplementar. Without one it
// falls to their last returns, which write no account and no complementary data.
bool TRemessaBradesco::ModalidadeAceita(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"01", u"02", u"03", u"05", u"07", u"08", u"30", u"31"});
}

// These are the five codes for which BlocoConta writes the full account whatever the payee's bank.
// Code 31 is not among them, since its account depends on the bank being 237; ValidaItem checks
// that case itself.
bool TRemessaBradesco::ContaDoFavorecido(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"01", u"03", u"05", u"07", u"08"});
}

// Returns a trimmed view and not a copy, so it may only be used while the item's text behind it
// stays unchanged.
QStringView TRemessaBradesco::Modalidade() const {
    return QStringView(Item(QStringLiteral("modalidade_pagamento"))).trimmed();
}

// The payee's bank code read as a number ("237", "0237", "237.0"): its
// digits alone, the general reading for anything else.
bool TRemessaBradesco::FornecedorBradesco() const {
    const QStringView codigo = QStringView(Item(QStringLiteral("codigo_banco_fornecedor"))).trimmed();
    qint64 valor = 0;
    // At most 15 digits are added up by hand, which keeps the sum far below the limit of qint64.
    // Empty or longer text goes to the general reading below.
    bool digitos = !codigo.isEmpty() && codigo.size() <= 15;
    // The loop stops at the first character that is not a digit. "0237" runs through 0, 2, 23 and
    // 237; "237.0" stops at the point, and the partial sum is then ignored.
    for (qsizetype i = 0; digitos && i < codigo.size(); ++i) {
        const char16_t c = codigo[i].unicode();
        digitos = c >= u'0' && c <= u'9';
        valor = valor * 10 + (c - u'0');
    }
    // Text that is no number converts to 0, so an empty or unreadable code counts as another bank.
    return digitos ? valor == 237 : codigo.toDouble() == 237;
}

// The cleaning comes before the cut, so characters it removes do not use up any of the ten places.
// ValidaItem tests this same result and Detalhe writes it at 252-261, which keeps the check and
// the file in agreement.
QString TRemessaBradesco::NumeroTituloBanco(const QString &NumeroTitulo) {
    return Primeiros(SemTracoEBarra(NumeroTitulo), 10);
}

// A null column gives an empty string, which Detalhe relies on to tell that an item has no
// discount date.
QString TRemessaBradesco::DataItem(const QString &Column) const {
    if (ItemNulo(Column)) return {};
    // Hosts that hand the dates over already formatted keep them (a column
    // the statement gives as a date never is).
    if (!ItemEmData(Column)) {
        // Only text of exactly eight digits is passed through as it stands. Other text, such as a
        // date with separators, is read by ItemData and formatted below.
        const QStringView texto = QStringView(Item(Column)).trimmed();
        if (texto.size() == 8 && std::all_of(texto.begin(), texto.end(), digito)) return texto.toString();
    }
    return kavra::ptbr::formatDateTime(QStringLiteral("yyyymmdd"), ItemData(Column));
}

// Step 2: the layout's rules, on payables and transfers alike.
void TRemessaBradesco::ValidaItem() {
    // No rule returns early, so one item can log several messages in a single pass.
    const QStringView modalidade = Modalidade();
    // Text made only of blanks counts as missing.
    const auto vazio = [this](const QString &Column) { return QStringView(Item(Column)).trimmed().isEmpty(); };
    const bool transferencia = UmDe(modalidade, {u"03", u"07", u"08"});
    const bool boleto237 = modalidade == u"31" && FornecedorBradesco();
    const bool contaRecusada = RecusadoNaTabela(Verificacao::ContaFavorecido);
    // Answers false when the table check has already refused the payee's account, so the same
    // account does not get a second message from here.
    const auto contaIncompleta = [&] {
        return !contaRecusada &&
               (vazio(QStringLiteral("codigo_agencia_fornecedor")) || vazio(QStringLiteral("digito_agencia_fornecedor")) ||
                vazio(QStringLiteral("conta_corrente")) || vazio(QStringLiteral("digito_conta_corrente")));
    };

    // A bank the account check refused already is not told twice.
    if ((transferencia || modalidade == u"31") && !contaRecusada && vazio(QStringLiteral("codigo_banco_fornecedor")))
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    // Among boletos, only those of bank 237 need the account, because BlocoConta leaves it out for
    // the other banks.
    if (boleto237 && contaIncompleta()) Log(kContaIncompleta);
    // Form 02 asks for the branch and its digit alone: these are the two values BlocoConta writes
    // for it, with no account number.
    if (modalidade == u"02" && (vazio(QStringLiteral("codigo_agencia_fornecedor")) || vazio(QStringLiteral("digito_agencia_fornecedor"))))
        Log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (UmDe(modalidade, {u"01", u"05"}) && contaIncompleta()) Log(kContaIncompleta);
    // Transfers do not require the branch digit, unlike the credits above, although BlocoConta
    // writes it when there is one.
    if (transferencia && !contaRecusada &&
        (vazio(QStringLiteral("codigo_agencia_fornecedor")) || vazio(QStringLiteral("conta_corrente")) || vazio(QStringLiteral("digito_conta_corrente"))))
        Log(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    // The carteira and the nosso número reach the record only in this case, at 136-138 and
    // 139-150, so other boletos are not asked for them.
    if (boleto237 && vazio(QStringLiteral("carteira")))
        Log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    if (boleto237 && vazio(QStringLiteral("nosso_numero")))
        Log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));

    const QStringView documento = QStringView(Item(QStringLiteral("tipo_documento"))).trimmed();
    // The same condition as tituloNumerico in Detalhe. The two must change together, or a title
    // number could be written without having been tested here.
    if (Item(QStringLiteral("tipo")) == u"D" && modalidade == u"01" && (documento == u"01" || documento == u"03")) {
        bool numero = false;
        // Only the success flag matters. Letters left among the first ten characters fail the
        // conversion, and so does an empty number; ten digits fit a qint64 with room to spare.
        NumeroTituloBanco(Item(QStringLiteral("numero_titulo"))).toLongLong(&numero);
        if (!numero)
            Log(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
    }
    if (modalidade == u"31") {
        const QString referencia =
            Item(Item(QStringLiteral("codigo_banco_fornecedor")).trimmed() == u"237" ? QStringLiteral("nosso_numero")
                                                                                     : QStringLiteral("campo_livre"))
                .trimmed();
        // Skipped when the bar code was already refused by the table check. The digit and the
        // index tested here are the ones BlocoComplementar writes at 399 and 400.
        if (!RecusadoNaTabela(Verificacao::CodigoBarras) && (referencia.size() < 5 || vazio(QStringLiteral("DIGITO_CODIGO_BARRA")) || vazio(QStringLiteral("CODIGO_INDICE"))))
            Log(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
        // The due factor is written at 191-194 for form 31 whichever the bank, so this rule does
        // not look at the bank.
        if (vazio(QStringLiteral("fator_vencimento")))
            Log(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
}

QString TRemessaBradesco::Header() {
    // Entries are position, width and kind, and they follow one another without gaps from 1 to
    // 500. MontaRegistro takes the values in the same order, so a field added to the table needs
    // its value at the same place in the call.
    static constexpr LeiauteRegistro kHeader({
        {1, 1, 'N'},   {2, 8, 'N'},   {10, 1, 'N'},  {11, 15, 'N'},  {26, 40, 'L'},  {66, 2, 'N'},   {68, 1, 'N'},
        {69, 5, 'N'},  {74, 5, 'N'},  {79, 8, 'N'},  {87, 6, 'N'},   {93, 5, 'A'},   {98, 3, 'A'},   {101, 5, 'A'},
        {106, 1, 'N'}, {107, 74, 'A'}, {181, 80, 'A'}, {261, 234, 'A'}, {495, 6, 'N'},
    });
    Query &p = Parametro();
    // What every detail writes the same, read once.
    m_dataPagamentoArquivo = Texto(Pagamento(), QStringLiteral("Data_Pagamento_Arquivo"));
    m_contaComplementar = Texto(p, QStringLiteral("conta_complementar"));
    // The clock is read once, so the date and the time written below belong to the same instant
    // even when the file is made at midnight.
    const kavra::DateTime agora = kavra::DateTime::now();
    // The header is the first record, hence the fixed 000001 at 495-500; Trailer counts it again
    // in its own number.
    return MontaRegistro(kHeader, u"0", Texto(p, QStringLiteral("identificacao_empresa")), u"2",
                         Numero15(Texto(p, QStringLiteral("cnpj_empresa"))),
                         Nome{Texto(p, QStringLiteral("razao_social_empresa"))}, u"20", u"1",
                         Texto(Pagamento(), QStringLiteral("numero_pagamento")), u"00000",
                         kavra::ptbr::formatDateTime(QStringLiteral("yyyymmdd"), agora),
                         kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora), SemValor{}, SemValor{}, SemValor{},
                         u"0", SemValor{}, SemValor{}, SemValor{}, u"000001");
}

// Positions 2-95: the payee of the instruction, or else the supplier.
Registro &TRemessaBradesco::BlocoFavorecido(Registro &R) const {
    // Both tables cover 2-95, the 94 positions Detalhe reserves for this block, and their widths
    // must keep adding up to that. They differ in the address, which the second one leaves without
    // a value, like the postcode.
    static constexpr LeiauteRegistro kFavorecido({{2, 16, 'L'}, {18, 30, 'L'}, {48, 40, 'L'}, {88, 8, 'N'}});
    static constexpr LeiauteRegistro kProprio({{2, 16, 'L'}, {18, 30, 'L'}, {48, 40, 'A'}, {88, 8, 'N'}});
    // The returned writer keeps references to the three column names, which are temporaries of the
    // calling statement. It has to be used inside that same EscreveCampos call; stored in a
    // variable for later, it would refer to destroyed strings.
    const auto inscricao = [this](const QString &Tipo, const QString &Cpf, const QString &Cnpj) {
        return [this, &Tipo, &Cpf, &Cnpj](Registro &R, int) {
            // Only "F" is written as type 1; an empty or different type takes the CNPJ path. There
            // the "2" and the 15 digits of numero15 fill the field's 16 positions.
            if (Item(Tipo) == u"F") R.L(u"1").L(Item(Cpf));
            else numero15(R.L(u"2"), Item(Cnpj));
        };
    };
    if (!FavorecidoProprio()) {
        return EscreveCampos(R, kFavorecido,
                             inscricao(QStringLiteral("tipo_pessoa"), QStringLiteral("cpf_fornecedor"),
                                       QStringLiteral("cgc_fornecedor")),
                             Nome{Item(QStringLiteral("razao_social_fornecedor"))},
                             NomeAcc{Item(QStringLiteral("endereco_fornecedor"))},
                             // Numero8's first 8.
                             SoDigitos{AlgarismosSignificativos(Item(QStringLiteral("cep_fornecedor")))});
    }
    return EscreveCampos(R, kProprio,
                         inscricao(QStringLiteral("tipo_pessoa_favorecido"), QStringLiteral("cpf_favorecido"),
                                   QStringLiteral("cnpj_favorecido")),
                         Nome{Item(QStringLiteral("razao_social_favorecido"))}, SemValor{}, SemValor{});
}

// Positions 99-119: the account credited, where the form of payment has one.
Registro &TRemessaBradesco::BlocoConta(Registro &R, QStringView Modalidade) const {
    // Each table covers the 21 positions from 99 to 119. They differ in the branch digit at 104,
    // alphanumeric with a full account and numeric when only the branch is given.
    static constexpr LeiauteRegistro kContaCompleta({{99, 5, 'N'}, {104, 1, 'A'}, {105, 13, 'N'}, {118, 2, 'A'}});
    static constexpr LeiauteRegistro kAgencia({{99, 5, 'N'}, {104, 1, 'N'}, {105, 13, 'N'}, {118, 2, 'A'}});
    const bool contaCompleta =
        UmDe(Modalidade, {u"01", u"03", u"05", u"07", u"08"}) || (Modalidade == u"31" && FornecedorBradesco());
    const QString &agencia = Item(QStringLiteral("codigo_agencia_fornecedor"));
    const QString &digitoAgencia = Item(QStringLiteral("digito_agencia_fornecedor"));
    if (contaCompleta) {
        return EscreveCampos(R, kContaCompleta, agencia, digitoAgencia, Item(QStringLiteral("conta_corrente")),
                             Corta(QStringView(Item(QStringLiteral("digito_conta_corrente"))).trimmed(), 2));
    }
    if (Modalidade == u"02") return EscreveCampos(R, kAgencia, agencia, digitoAgencia, SemValor{}, SemValor{});
    // Form 30, and 31 of other banks, have no account to credit. The fields are still written
    // without values, because the block must keep its 21 positions for what follows to stay in
    // place.
    return EscreveCampos(R, kContaCompleta, SemValor{}, SemValor{}, SemValor{}, SemValor{});
}

// Positions 374-413: what the form of payment needs besides the account.
Registro &TRemessaBradesco::BlocoComplementar(Registro &R, QStringView Modalidade) const {
    // All five tables cover the same 40 positions, 374-413, so whichever is chosen the rest of the
    // detail does not move.
    static constexpr LeiauteRegistro kInstrucao({{374, 40, 'L'}});
    static constexpr LeiauteRegistro kTransferencia({{374, 1, 'L'}, {375, 6, 'N'}, {381, 2, 'N'}, {383, 2, 'N'}, {385, 29, 'A'}});
    static constexpr LeiauteRegistro kBoleto({{374, 25, 'A'}, {399, 1, 'L'}, {400, 1, 'L'}, {401, 13, 'A'}});
    static constexpr LeiauteRegistro kDda({{374, 25, 'L'}, {399, 1, 'A'}, {400, 1, 'A'}, {401, 2, 'A'}, {403, 4, 'A'}, {407, 7, 'A'}});
    static constexpr LeiauteRegistro kNada({{374, 40, 'A'}});
    if (Modalidade == u"02") return EscreveCampos(R, kInstrucao, NomeAcc{Item(QStringLiteral("Instrucao"))});
    if (UmDe(Modalidade, {u"03", u"07", u"08"})) {
        // The first field is one position wide and NomeAcc cuts to the field's width, so only the
        // first character of campo_livre is written, in upper case and without its accent. In the
        // DDA case below, the same value fills 25 positions.
        return EscreveCampos(R, kTransferencia, NomeAcc{Item(QStringLiteral("campo_livre"))}, u"000000",
                             Item(QStringLiteral("finalidade_doc")), Item(QStringLiteral("tipo_conta_titulo_pagar")),
                             SemValor{});
    }
    if (Modalidade == u"31") {
        return EscreveCampos(R, kBoleto, Primeiros(Item(QStringLiteral("campo_livre")), 25).toUpper(),
                             Corta(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1),
                             Corta(Item(QStringLiteral("CODIGO_INDICE")), 1), SemValor{});
    }
    if (Modalidade == u"30" && !FornecedorBradesco()) {
        return EscreveCampos(R, kDda, NomeAcc{Item(QStringLiteral("campo_livre"))},
                             Corta(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1), Corta(Item(QStringLiteral("MOEDA")), 1),
                             Item(QStringLiteral("RECONHECIMENTO_DIVIDA")), Item(QStringLiteral("CODIGO_MOTIVO_ALEGACAO")),
                             SemValor{});
    }
    return EscreveCampos(R, kNada, SemValor{});   // 01, 05, and 30 of Bradesco
}

Registro TRemessaBradesco::Detalhe(const ValoresItem &V) {
    // The entries at 2, 99 and 374 only reserve the total width of the three blocks; their inner
    // fields are set by the tables in BlocoFavorecido, BlocoConta and BlocoComplementar.
    static constexpr LeiauteRegistro kDetalhe({
        {1, 1, 'N'},    {2, 94, 'L'},   {96, 3, 'N'},   {99, 21, 'L'},  {120, 16, 'A'}, {136, 3, 'N'},
        {139, 12, 'N'}, {151, 15, 'A'}, {166, 8, 'N'},  {174, 8, 'N'},  {182, 8, 'N'},  {190, 1, 'N'},
        {191, 4, 'N'},  {195, 10, 'N'}, {205, 15, 'N'}, {220, 15, 'N'}, {235, 15, 'N'}, {250, 2, 'N'},
        {252, 10, 'N'}, {262, 2, 'A'},  {264, 2, 'N'},  {266, 8, 'N'},  {274, 3, 'A'},  {277, 2, 'N'},
        {279, 10, 'A'}, {289, 1, 'N'},  {290, 2, 'N'},  {292, 4, 'A'},  {296, 15, 'A'}, {311, 15, 'A'},
        {326, 6, 'A'},  {332, 40, 'A'}, {372, 1, 'A'},  {373, 1, 'A'},  {374, 40, 'L'}, {414, 2, 'N'},
        {416, 35, 'A'}, {451, 22, 'A'}, {473, 5, 'N'},  {478, 1, 'A'},  {479, 1, 'N'},  {480, 7, 'N'},
        {487, 8, 'A'},  {495, 6, 'N'},
    });
    const QStringView modalidade = Modalidade();
    // Anything but "D" is treated as a transfer: it gets no document value at 195-204, and its
    // document type is fixed at 01.
    const bool documento = Item(QStringLiteral("tipo")) == u"D";
    const bool boleto237 = modalidade == u"31" && FornecedorBradesco();
    const QStringView tipoDocumento = QStringView(Item(QStringLiteral("tipo_documento"))).trimmed();
    // Only these items carry the title number in the ten positions at 252-261; the longer field at
    // 416-450 receives it for the others too.
    const bool tituloNumerico = documento && modalidade == u"01" && (tipoDocumento == u"01" || tipoDocumento == u"03");
    // Amounts as their cents' digits, zero-filled in front of any sign.
    const auto centavos = [](double Valor) { return std::optional<qint64>(kavra::toCents(Valor)); };
    const auto quando = [](bool Condicao, QStringView Texto) { return Condicao ? Texto : QStringView(); };
    // A column the form of payment writes, read only then.
    const auto colunaQuando = [this](bool Condicao, const QString &Column) {
        return Condicao ? QStringView(Item(Column)) : QStringView();
    };
    const QString vencimento = DataItem(QStringLiteral("data_vencimento"));
    const QString desconto = DataItem(QStringLiteral("data_desconto"));
    const QString &tipo = Item(QStringLiteral("tipo"));

    Registro r{Registro::RegraBancaria{}};
    // Values follow the order of kDetalhe. With deductions but no discount date, the due date
    // takes its place at 182-189; without deductions the discount date goes as it is, even empty.
    // Deductions exclude charges: with 10.00 deducted and 2.50 charged, 220-234 receives 1000
    // cents and 235-249 no value. For form 31 the document value comes straight from
    // valor_documento, otherwise from V.documento().
    EscreveCampos(
        r, kDetalhe, u"1", [&](Registro &R, int) { BlocoFavorecido(R); },
        UmDe(modalidade, {u"01", u"02", u"05"}) ? QStringView(u"237")
                                                : QStringView(Item(QStringLiteral("codigo_banco_fornecedor"))),
        [&](Registro &R, int) { BlocoConta(R, modalidade); },
        // The tracking code of a DDA boleto, otherwise the item's key ("D" or "T" and its number).
        [&](Registro &R, int Largura) {
            // Both forms fill the 16 positions from 120. The key spends tipo's own length first,
            // so after "D" there are 15 left for the item's number.
            if (modalidade == u"30") R.A(QStringView(Item(QStringLiteral("codigo_rastreamento"))).trimmed(), Largura);
            else R.L(tipo).A(QStringView(Item(QStringLiteral("sequencial_item_pagamento"))).trimmed(),
                             Largura - int(tipo.size()));
        },
        colunaQuando(boleto237, QStringLiteral("carteira")),
        colunaQuando(boleto237, QStringLiteral("nosso_numero")), SemValor{},
        vencimento, DataItem(QStringLiteral("data_emissao")),
        !desconto.isEmpty() || V.deducoes <= 0 ? desconto : vencimento, u"0",
        colunaQuando(modalidade == u"31", QStringLiteral("fator_vencimento")),
        !documento            ? std::nullopt
        : modalidade == u"31" ? centavos(ItemValor(QStringLiteral("valor_documento")))
                              : centavos(V.documento()),
        centavos(V.pago), V.deducoes > 0 ? centavos(V.deducoes) : std::nullopt,
        // Charges are only written when there is no deduction.
        V.deducoes <= 0 && V.encargos > 0 ? centavos(V.encargos) : std::nullopt,
        !documento ? QStringView(u"01") : modalidade == u"01" ? tipoDocumento : QStringView(u"04"),
        tituloNumerico ? RemoveAcentos(NumeroTituloBanco(Item(QStringLiteral("numero_titulo")))) : QString(),
        SemValor{}, modalidade, m_dataPagamentoArquivo, SemValor{}, u"01", SemValor{},
        modalidade == u"30" ? u"5" : u"0", u"00", Item(QStringLiteral("hora_consulta_saldo")), SemValor{},
        SemValor{}, SemValor{}, SemValor{}, SemValor{}, SemValor{},
        [&](Registro &R, int) { BlocoComplementar(R, modalidade); }, u"00",
        QStringView(RemoveAcentos(Item(QStringLiteral("numero_titulo")))).trimmed(), SemValor{},
        quando(Item(QStringLiteral("origem")) == u"L", u"00298"), SemValor{},
        colunaQuando(UmDe(modalidade, {u"01", u"05"}), QStringLiteral("tipo_conta")), m_contaComplementar,
        SemValor{}, qint64(NumeroRegistro));
    return r;
}

QString TRemessaBradesco::Trailer() {
    // The final field numbers the trailer itself: the details plus the header and this record.
    // With 3 details, the header is 1 and the trailer is 5.
    static constexpr LeiauteRegistro kTrailer({{1, 1, 'N'}, {2, 6, 'N'}, {8, 17, 'N'}, {25, 470, 'A'}, {495, 6, 'N'}});
    // The total goes in cents with no separator, so 1234.56 becomes 123456, zero-filled to 17
    // digits.
    return MontaRegistro(kTrailer, u"9", qint64(NumeroRegistro), kavra::toCents(Senha().ValorTotalGerado), SemValor{},
                         qint64(QtdeRegistrosDetalhe) + 2);
}

// The flag is true only for a form 31 item whose valor_documento is 0; the other forms pass false
// even when that column is zero.
RemessaJob::ValoresItem TRemessaBradesco::ValoresDoItem() {
    return CalculaValoresItem(Modalidade() == u"31" && ItemValor(QStringLiteral("valor_documento")) == 0);
}

// The job lives for this one call, so the values Header keeps do not carry over to another run.
// The file and the counters it works with are globals that outlive it, which is why two runs must
// not overlap.
void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaBradesco(Envio, Senha).Executa();
}
