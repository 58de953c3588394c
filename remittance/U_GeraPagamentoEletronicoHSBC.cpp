/*
 * Builds the HSBC remittance in CNAB 240, with bank 399 fixed in its records. Whether a lote holds
 * boletos decides its service, its segments, the amount it sums and the tail of its trailer, and
 * LoteDeBoletos() answers that for all of them. For an item, PreparaItem works out the amount
 * paid, the additions and the deductions, which ValorLoteItem and segments D and J then read from
 * the job, so it has to run before them. The records are laid out by tables of start, length and
 * kind, whose values are passed in the same order.
 */
#include "remittance/U_GeraPagamentoEletronicoHSBC.h"

#include "frame/Rotinas.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

#include <algorithm>

using kavra::db::Query;

namespace {

// Passed to the base constructor, before the job itself exists. The columns are those of credits
// and boletos; the INSS payment code that segment D reads is not among them.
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
        u"CIDADE_FORNECEDOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs,
        u"CODIGO_COMPENSACAO"_qs, u"CONTA_CORRENTE"_qs, u"CONTA_CORRENTE_HSBC"_qs, u"DATA_DESCONTO1"_qs,
        u"DATA_VENCIMENTO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs,
        u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs, u"DIGITO_CODIGO_BARRA"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"DIGITO_CONTA_CORRENTE_HSBC"_qs, u"ENDERECO_FORNECEDOR"_qs,
        u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"MORA_DIARIA"_qs, u"MULTA"_qs,
        u"NOSSO_NUMERO"_qs, u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
        u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs,
        u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// A tax id as this bank writes it: 15 digits, the first dropped.
QString inscricao(const QString &S) {
    // Taking one digit from 15 leaves 14, the width of the tax id at 19 in the headers and segment
    // B and at 40 in segment D. The truncate acts only if Numero15 returns more than 15
    // characters.
    QString numero = Numero15(S);
    numero.remove(0, 1);
    numero.truncate(14);
    return numero;
}

// A text as toUpper() makes it. Plain ASCII goes as it stands, with no copy:
// the file's text rule writes its letters in capitals alike.
struct Maiusculas {
    // Holds a view and no copy, so the text must live until the record has been written.
    QStringView texto;
};
// The record builders find this overload through the type of its argument, so it must stay in the
// same namespace as Maiusculas.
void EscreveCampo(Registro &R, const CampoLeiaute &C, Maiusculas M) {
    // An empty text counts as ASCII and goes on unchanged. "São" has a letter above 0x7F and takes
    // the other path, where toUpper() makes it "SÃO".
    const bool ascii = std::all_of(M.texto.begin(), M.texto.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) EscreveCampo(R, C, M.texto);
    else EscreveCampo(R, C, M.texto.toString().toUpper());
}

const QString kVerifiqueConta =
    QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

} // namespace

TRemessaHSBC::TRemessaHSBC(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// A and B carry any form of payment; only boletos change the records.
bool TRemessaHSBC::ModalidadeAceita(const QString &) const { return true; }

// Asks the form of the lote, not of the item. SegmentosItem, ValorLoteItem, HeaderLote and
// TrailerLote all turn on this answer, which keeps the header, the records, the sum and the
// trailer of a lote in step.
bool TRemessaHSBC::LoteDeBoletos() const {
    const QString forma = ModalidadeLote();
    return forma == u"30" || forma == u"31";
}

QStringList TRemessaHSBC::SegmentosItem() {
    static const QStringList j{QStringLiteral("J")}, abd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")},
        ab{QStringLiteral("A"), QStringLiteral("B")};
    if (LoteDeBoletos()) return j;
    // Here the item's own form counts, not the lote's: a 34 gets segment D after A and B.
    if (Item(QStringLiteral("MODALIDADE_PAGAMENTO")) == u"34") return abd;
    return ab;
}

// Its INSS payment (34) carries the payment code in segment D.
FormaTributo TRemessaHSBC::Tributo(const QString &Modalidade) const {
    // Only 34 is settled here; for the other forms the base class decides.
    return Modalidade == u"34" ? FormaTributo::Inss : Cnab240Job::Tributo(Modalidade);
}

// Messages pile up rather than exclude one another, so an item can log more than one. The account
// rules depend on both the form and whether the payee banks at HSBC.
void TRemessaHSBC::ValidaItem() {
    const QStringView forma = QStringView(Item(QStringLiteral("MODALIDADE_PAGAMENTO"))).trimmed();
    const QStringView banco = QStringView(Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))).trimmed();
    // Compared as a number, so blanks or leading zeros around 399 make no difference.
    const bool hsbc = ItemValor(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 399;
    const QStringView agencia = Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"));
    // The account counts as missing without its number or without its check digit; one of them
    // alone is not enough.
    const bool semConta = QStringView(Item(QStringLiteral("CONTA_CORRENTE"))).trimmed().isEmpty() ||
                          Item(QStringLiteral("DIGITO_CONTA_CORRENTE")).isEmpty();
    // Asked once and used by three rules below: an account already refused draws no further
    // message about its bank code or its data. The agency rule of form 02 does not look at it.
    const bool contaRecusada = RecusadoNaTabela(Verificacao::ContaFavorecido);
    if (UmDe(forma, {u"01", u"02", u"03", u"05", u"07", u"30", u"31", u"34"}) && banco.isEmpty() && !contaRecusada)
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    // Forms 01, 30 and 31 need agency and account only for a payee at HSBC, form 03 for any bank.
    // With no account and bank 341, form 01 passes this rule and form 03 logs the message.
    if (UmDe(forma, {u"01", u"30", u"31"}) && hsbc && !contaRecusada && (agencia.isEmpty() || semConta)) Log(kVerifiqueConta);
    if (forma == u"02" && agencia.trimmed().isEmpty()) Log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
    if (forma == u"03" && !contaRecusada && (agencia.trimmed().isEmpty() || semConta)) Log(kVerifiqueConta);
    if ((forma == u"30" || forma == u"31") && hsbc && ItemVazio(QStringLiteral("CARTEIRA")))
        Log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"));
    // toInt() gives 0 for a blank or non-numeric purpose, so such an item counts as other than 50
    // and needs its Nosso Número.
    if (forma == u"03" && hsbc && QStringView(Item(QStringLiteral("FINALIDADE_DOC"))).trimmed().toInt() != 50 &&
        ItemVazio(QStringLiteral("NOSSO_NUMERO")))
        Log(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
}

// Keeps the three results of one calculation in the job. If it were skipped for an item, the
// records would show the amounts of the item before.
void TRemessaHSBC::PreparaItem() {
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
}

// A boleto lote sums what its items pay, as their J records show it.
double TRemessaHSBC::ValorLoteItem() { return LoteDeBoletos() ? ValorPago : ValorSegmentoA(); }

// Fills positions 18 to 102, the 85 that both headers reserve with a single entry. The last field
// closes the run exactly: 73 + 30 = 103. The same record is returned, so the call can be chained.
Registro &TRemessaHSBC::Empresa18a102(Registro &R) {
    static constexpr LeiauteRegistro kEmpresa({
        {18, 1, 'L'}, {19, 14, 'N'}, {33, 6, 'N'}, {39, 14, 'A'}, {53, 5, 'N'},
        {58, 1, 'A'}, {59, 12, 'N'}, {71, 1, 'A'}, {72, 1, 'A'}, {73, 30, 'L'},
    });
    Query &p = Parametro();
    // The fixed "2" at 18 is the CNAB code for a CNPJ, so the paying company is always written as
    // a legal entity.
    return EscreveCampos(R, kEmpresa, u"2", inscricao(Texto(p, QStringLiteral("CNPJ_EMPRESA"))),
                         Texto(p, QStringLiteral("IDENTIFICACAO_EMPRESA")), SemValor{},
                         Texto(p, QStringLiteral("CODIGO_AGENCIA")), SemValor{}, Texto(p, QStringLiteral("NUMERO_CONTA_HSBC")),
                         Caractere(Texto(p, QStringLiteral("DIGITO_CONTA_HSBC")), 1).toUpper(), SemValor{},
                         Nome{Texto(p, QStringLiteral("RAZAO_SOCIAL_EMPRESA"))});
}

QString TRemessaHSBC::HeaderArquivo() {
    // Two entries stand for whole runs that callbacks write: 18 to 102 with the company's data and
    // 143 to 171 with the data on the file's generation. Their lengths must match what the
    // callbacks fill.
    static constexpr LeiauteRegistro kHeader({
        {1, 3, 'L'},    {4, 4, 'L'},    {8, 1, 'L'},    {9, 9, 'A'},    {18, 85, 'L'},  {103, 30, 'L'},
        {133, 10, 'A'}, {143, 29, 'L'}, {172, 3, 'L'},  {175, 3, 'L'},  {178, 63, 'A'},
    });
    return MontaRegistro(kHeader, u"399", u"0000", u"0", SemValor{}, [this](Registro &R, int) { Empresa18a102(R); },
                         Nome{Texto(Parametro(), QStringLiteral("BANCO"))}, SemValor{},
                         [this](Registro &R, int) { GeracaoArquivo(R, QStringLiteral("020"), QStringLiteral("01600")); },
                         u"CPG", u"Y2K", SemValor{});
}

QString TRemessaHSBC::HeaderLote() {
    // Starts at 18 because InicioHeaderLote writes the front of the record. The entries join
    // without a gap up to 240: 18 + 85 = 103, 103 + 40 = 143, 143 + 80 = 223.
    static constexpr LeiauteRegistro kHeader({{18, 85, 'L'}, {103, 40, 'A'}, {143, 80, 'L'}, {223, 1, 'L'}, {224, 17, 'A'}});
    // A boleto lote goes under service "01" whatever its items say.
    Registro r = InicioHeaderLote(QStringLiteral("399"), QStringLiteral("020"),
                                  LoteDeBoletos() ? QStringLiteral("01") : FinalidadeLote());
    return EscreveCampos(r, kHeader, [this](Registro &R, int) { Empresa18a102(R); }, SemValor{},
                         [this](Registro &R, int) { EnderecoEmpresa(R); }, u"N", SemValor{})
        .texto();
}

// Reads the lote's record count and total, so it may be built only after the last item has been
// added.
QString TRemessaHSBC::TrailerLote() {
    static constexpr LeiauteRegistro kTrailer({
        {1, 3, 'L'}, {4, 4, 'N'}, {8, 1, 'L'}, {9, 9, 'A'}, {18, 6, 'N'}, {24, 3, 'A'}, {27, 15, 'N'}, {42, 199, 'L'},
    });
    // Both tails cover the 199 positions from 42 on; here 1 + 15 + 183 = 199. Neither receives a
    // value, so only the kinds of the fields tell them apart: a boleto lote has a numeric one at
    // 43.
    static constexpr LeiauteRegistro kFimBoletos({{42, 1, 'A'}, {43, 15, 'N'}, {58, 183, 'A'}});
    static constexpr LeiauteRegistro kFimOutros({{42, 199, 'A'}});
    return MontaRegistro(kTrailer, u"399", Texto(Lote(), QStringLiteral("NUMERO_LOTE")), u"5", SemValor{},
                         qint64(QtdeRegistrosLote), SemValor{}, EmCentavos{ValorTotalLote}, [this](Registro &R, int) {
                             if (LoteDeBoletos()) EscreveCampos(R, kFimBoletos, SemValor{}, SemValor{}, SemValor{});
                             else EscreveCampos(R, kFimOutros, SemValor{});
                         });
}

QString TRemessaHSBC::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("399"), false);
}

// Fills positions 24 to 42 of segment A, the 19 its layout reserves: 5 + 1 + 12 + 1. Forms 05, 07
// and 34 write agency "00000". Form 02 keeps the item's agency but, like 34, writes a zero
// account, and form 07 writes an account made of ones. The rest, 05 included, take account and
// digit from the item's HSBC columns.
Registro &TRemessaHSBC::ContaNoHsbc(Registro &R) {
    static constexpr LeiauteRegistro kConta({{24, 5, 'N'}, {29, 1, 'A'}, {30, 12, 'N'}, {42, 1, 'A'}});
    const QString &forma = Item(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const QStringView agencia =
        UmDe(forma, {u"05", u"07", u"34"}) ? QStringView(u"00000") : QStringView(Item(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")));
    if (forma == u"02" || forma == u"34") return EscreveCampos(R, kConta, agencia, SemValor{}, u"000000000000", u"0");
    if (forma == u"07") return EscreveCampos(R, kConta, agencia, SemValor{}, u"111111111111", u"1");
    // The digit is trimmed before it is cut, so a leading blank does not take its place: " 12"
    // gives "1".
    return EscreveCampos(R, kConta, agencia, SemValor{}, Item(QStringLiteral("CONTA_CORRENTE_HSBC")),
                         QStringView(Item(QStringLiteral("DIGITO_CONTA_CORRENTE_HSBC"))).trimmed().left(1));
}

// Expects the codes that SegmentosItem lists; a new code there needs a branch here.
Registro TRemessaHSBC::Segmento(const QString &Codigo) {
    // The amount at 122 has 13 positions in centavos, so 99999999999.99 is the largest that fits.
    static constexpr LeiauteRegistro kSegmentoA({
        {15, 1, 'L'},   {16, 2, 'L'},   {18, 3, 'L'},   {21, 3, 'N'},   {24, 19, 'L'},  {43, 1, 'A'},
        {44, 30, 'L'},  {74, 16, 'A'},  {90, 4, 'A'},   {94, 8, 'N'},   {102, 3, 'A'},  {105, 17, 'A'},
        {122, 13, 'N'}, {135, 1, 'L'},  {136, 94, 'A'}, {230, 1, 'L'},  {231, 10, 'A'},
    });
    static constexpr LeiauteRegistro kSegmentoB({
        {15, 3, 'A'},  {18, 1, 'L'},   {19, 14, 'N'},  {33, 30, 'L'},  {63, 20, 'A'},  {83, 15, 'L'},
        {98, 20, 'L'}, {118, 5, 'A'},  {123, 3, 'A'},  {126, 2, 'A'},  {128, 113, 'A'},
    });
    static constexpr LeiauteRegistro kSegmentoD({
        {15, 25, 'A'}, {40, 14, 'N'}, {54, 4, 'N'}, {58, 6, 'L'}, {64, 15, 'N'}, {79, 15, 'N'}, {94, 15, 'N'},
        {109, 132, 'A'},
    });
    // Positions 18 to 61 carry the boleto's barcode in parts: bank 3, currency 1, check digit 1,
    // due factor 4, value 10 and free field 25, together the 44 of a barcode. The "9" below is the
    // currency code for the real.
    static constexpr LeiauteRegistro kSegmentoJ({
        {15, 1, 'L'},   {16, 2, 'L'},   {18, 3, 'N'},   {21, 1, 'L'},   {22, 1, 'L'},   {23, 4, 'N'},
        {27, 10, 'N'},  {37, 25, 'A'},  {62, 30, 'L'},  {92, 8, 'N'},   {100, 2, 'A'},  {102, 13, 'N'},
        {115, 2, 'A'},  {117, 13, 'N'}, {130, 2, 'A'},  {132, 13, 'N'}, {145, 8, 'N'},  {153, 2, 'A'},
        {155, 13, 'N'}, {168, 2, 'A'},  {170, 13, 'N'}, {183, 20, 'L'}, {203, 22, 'A'}, {225, 1, 'L'},
        {226, 15, 'A'},
    });
    // A lambda, so the tax id is worked out only for segments B and D, which write it.
    const auto favorecido = [this] { return inscricao(Item(QStringLiteral("CNPJ_FAVORECIDO"))); };
    if (Codigo == u"A") {
        return MontaSegmento(QStringLiteral("399"), Codigo, kSegmentoA, u"0", u"00",
                             Nome{Item(QStringLiteral("CODIGO_COMPENSACAO"))},
                             Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")),
                             [this](Registro &R, int) { ContaNoHsbc(R); }, SemValor{},
                             Nome{Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))}, ChaveRetorno(), SemValor{},
                             ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")), u"R$", SemValor{},
                             EmCentavos{ValorSegmentoA()}, u"N", SemValor{}, u"0", SemValor{});
    }
    if (Codigo == u"B") {
        // The two parts skip index 5, so the column must hold the CEP with its dash: "12345-678"
        // gives "12345" and "678".
        const QString &cep = Item(QStringLiteral("CEP_FORNECEDOR"));
        return MontaSegmento(QStringLiteral("399"), Codigo, kSegmentoB, SemValor{},
                             TipoPessoa(QStringLiteral("TIPO_PESSOA_FAVORECIDO")), favorecido(),
                             NomeAcc{Item(QStringLiteral("ENDERECO_FORNECEDOR"))}, SemValor{},
                             NomeAcc{Item(QStringLiteral("BAIRRO_FORNECEDOR"))},
                             NomeAcc{Item(QStringLiteral("CIDADE_FORNECEDOR"))}, Maiusculas{QStringView(cep).mid(0, 5)},
                             Maiusculas{QStringView(cep).mid(6, 3)}, Maiusculas{Item(QStringLiteral("UF_FORNECEDOR"))},
                             SemValor{});
    }
    if (Codigo == u"D") {
        // mid(2) drops the day and leaves month and year for the six positions at 58: "15072031"
        // becomes "072031". The amount at 64 is the one segment A shows for the same item.
        return MontaSegmento(QStringLiteral("399"), Codigo, kSegmentoD, SemValor{}, favorecido(),
                             Item(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")),
                             kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"),
                                                         ItemData(QStringLiteral("DATA_VENCIMENTO")))
                                 .mid(2),
                             EmCentavos{ValorSegmentoA()}, SemValor{}, EmCentavos{Acrescimos}, SemValor{});
    }
    if (Codigo == u"J") {
        // Deductions and additions are never shown together.
        const std::optional<EmCentavos> deducoes =
            Deducoes > 0 ? std::optional(EmCentavos{Deducoes}) : std::nullopt;
        // An empty optional leaves its field without a value. With deductions of 10.00 and
        // additions of 3.00 only 1000 appears, at 117; with no deductions, 300 appears at 132.
        const std::optional<EmCentavos> acrescimos =
            Deducoes <= 0 && Acrescimos > 0 ? std::optional(EmCentavos{Acrescimos}) : std::nullopt;
        return MontaSegmento(QStringLiteral("399"), Codigo, kSegmentoJ, u"0", u"00",
                             Item(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), u"9",
                             Caractere(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1),
                             Item(QStringLiteral("FATOR_VENCIMENTO")),
                             EmCentavos{ItemValor(QStringLiteral("VALOR_DOCUMENTO"))},
                             RemoveAcentos(Item(QStringLiteral("CAMPO_LIVRE"))).toUpper(),
                             Nome{Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))},
                             ItemData(QStringLiteral("DATA_VENCIMENTO")), SemValor{}, EmCentavos{ValorTitulo()},
                             SemValor{}, deducoes, SemValor{}, acrescimos, DataPagamento(), SemValor{},
                             EmCentavos{ValorPago}, SemValor{}, SemValor{}, Nome{ChaveRetorno()}, SemValor{}, u"N",
                             SemValor{});
    }
    // Reached only by a code none of the branches knows; the result is a default record.
    return {};
}

// The job lives for this one call, so the amounts and lote state it holds do not reach the next
// export.
void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaHSBC(Envio, Senha).Executa();
}
