// The checks every remittance layout applies to every item it writes: one
// table, whatever the bank. A layout adds its own rules in ValidaItem.
#include "remittance/RemessaFrame.h"

#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/core/TaxId.h"
#include "platform/ui/Application.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Accepts '0' to '9' alone, not the other Unicode digits, so a caller may subtract '0' from each
// character. Empty text is refused, which spares callers a separate test.
bool soDigitos(QStringView S) {
    if (S.isEmpty()) return false;
    for (const QChar c : S)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString vazioOu(const QString &S) { return S.trimmed().isEmpty() ? QStringLiteral("(vazio)") : S.trimmed(); }

// The largest whole number of Digitos digits (18 at most).
qint64 maximo(int Digitos) {
    // Built at compile time: entry 0 is 0, then 9, 99, 999 and so on. It stops at 18 nines because
    // 19 would overflow a qint64.
    static constexpr auto noves = [] {
        std::array<qint64, 19> m{};
        for (size_t i = 1; i < m.size(); ++i) m[i] = m[i - 1] * 10 + 9;
        return m;
    }();
    // A width outside the table is brought to its nearest end: a negative one gives 0, and 20
    // gives the 18-digit limit.
    return noves[size_t(std::clamp(Digitos, 0, 18))];
}

// The division is for display only; amounts are compared in whole cents.
QString reais(qint64 Centavos) { return kavra::ptbr::formatMoney(double(Centavos) / 100); }

bool hexadecimal(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A random key: 32 hexadecimal digits, grouped 8-4-4-4-12 by dashes.
bool chaveAleatoria(QStringView S) {
    // 32 digits and 4 dashes make 36. The length is tested first, so the indexes below stay in
    // range, and the dashes fall at 8, 8+5=13, 18 and 23.
    if (S.size() != 36) return false;
    for (qsizetype i = 0; i < S.size(); ++i) {
        const bool traco = i == 8 || i == 13 || i == 18 || i == 23;
        if (traco ? S[i] != u'-' : !hexadecimal(S[i])) return false;
    }
    return true;
}

bool email(QStringView S) {
    const qsizetype arroba = S.indexOf(u'@');
    if (arroba <= 0 || arroba != S.lastIndexOf(u'@') || S.size() > 77) return false;
    const QStringView dominio = S.mid(arroba + 1);
    const qsizetype ponto = dominio.indexOf(u'.');
    if (ponto <= 0 || dominio.endsWith(u'.')) return false;
    // Leaves only printable ASCII: spaces, control characters and accented letters are refused.
    for (const QChar c : S)
        if (c <= u' ' || c.unicode() > 0x7E) return false;
    return true;
}

// "+" and the country code optional, then area code and number.
bool telefone(QStringView S) {
    // The plus sign is not counted. An area code with an 8-digit number gives the minimum of 10;
    // country code 55, area code and a 9-digit number give the maximum of 13.
    const QStringView numero = S.startsWith(u'+') ? S.mid(1) : S;
    return soDigitos(numero) && numero.size() >= 10 && numero.size() <= 13;
}

} // namespace

// Turns a boleto's 47-digit typed line into its 44-digit barcode. Text of another length, or with
// other characters, comes back merely trimmed, so a value that is already a barcode passes through
// and the caller must still check the result.
QString BarrasDaLinhaDigitavel(const QString &Linha) {
    const QString l = Linha.trimmed();
    if (l.size() != 47 || !soDigitos(l)) return l;
    // The typed line holds the barcode's parts in another order, plus one check digit for each of
    // its first three fields, at indexes 9, 20 and 31. Those three are dropped: 4 + 1 + 14 + 5 +
    // 10 + 10 = 44. The general check digit moves from index 32 to index 4, and the free field is
    // rejoined from its three pieces.
    return l.left(4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}

// These defaults choose which checks VerificaItem applies. A layout that numbers its forms of
// payment differently overrides them, as Unibanco does to leave 30 out of the barcode check.
bool RemessaJob::Boleto(const QString &Modalidade) const { return Modalidade == u"30" || Modalidade == u"31"; }
bool RemessaJob::PixPorChave(const QString &Modalidade) const { return Modalidade == u"45"; }
FormaTributo RemessaJob::Tributo(const QString &Modalidade) const {
    // Several codes may share one form, as 22, 23 and 24 do. A code not listed gives Nenhuma,
    // which keeps the tax check from running, so a new tax code must be added here or in the
    // layout's override.
    static const QHash<QString, FormaTributo> formas{
        {QStringLiteral("11"), FormaTributo::ContaComBarras}, {QStringLiteral("16"), FormaTributo::Darf},
        {QStringLiteral("17"), FormaTributo::Gps},            {QStringLiteral("18"), FormaTributo::DarfSimples},
        {QStringLiteral("21"), FormaTributo::Darj},           {QStringLiteral("22"), FormaTributo::Gare},
        {QStringLiteral("23"), FormaTributo::Gare},           {QStringLiteral("24"), FormaTributo::Gare},
        {QStringLiteral("25"), FormaTributo::Veiculo},        {QStringLiteral("26"), FormaTributo::Veiculo},
        {QStringLiteral("27"), FormaTributo::Veiculo},
    };
    return formas.value(Modalidade, FormaTributo::Nenhuma);
}

QString RemessaJob::CodigoBarrasItem() const {
    // Rebuilds the barcode from the item's columns: bank 3, currency 1, check digit 1, due factor
    // 4, value 10, free field 25, 44 in all. A missing check digit is held by a space, so the
    // later parts keep their positions and ErroCodigoBarrasItem refuses the code as not numeric.
    const QString digito = Item(QStringLiteral("DIGITO_CODIGO_BARRA")).trimmed();
    return CompletaZerosEsquerda(Item(QStringLiteral("codigo_banco_fornecedor")).trimmed(), 3) + u'9' +
           (digito.isEmpty() ? QStringLiteral(" ") : digito.left(1)) +
           CompletaZerosEsquerda(Item(QStringLiteral("fator_vencimento")).trimmed(), 4) +
           MascaraCentavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 10) +
           CompletaEspacosDireita(Item(QStringLiteral("campo_livre")).trimmed(), 25);
}

// The table: which items a check applies to, and the check. A form the
// layout does not write is refused as such, its own checks aside.
void RemessaJob::VerificaItem() {
    const QString &modalidade = m_modalidade;
    // When the layout does not accept the form of payment, only the amount, document and state
    // checks below still run.
    const bool escrita = m_modalidadeAceita;
    const bool pix = escrita && PixPorChave(modalidade);
    // Key type 05 means the Pix is paid to a bank account, so the item is checked for branch and
    // account and not for a key.
    const bool pixPorConta = pix && QStringView(Item(QStringLiteral("TIPO_CHAVE"))).trimmed() == u"05";
    // Pairs a check with its condition and the method that words the refusal; an empty string from
    // that method means the item passed.
    struct Linha {
        Verificacao verificacao;
        bool aplica;
        QString (RemessaJob::*erro)() const;
    };
    // The order of the rows is the order of the log lines. A new check needs a row here, its own
    // Verificacao value and a method that returns the text.
    const Linha verificacoes[] = {
        {Verificacao::Valor, true, &RemessaJob::ErroValor},
        {Verificacao::DocumentoFavorecido, true, &RemessaJob::ErroDocumentoFavorecido},
        {Verificacao::ContaFavorecido, (escrita && ContaDoFavorecido(modalidade)) || pixPorConta,
         &RemessaJob::ErroContaFavorecido},
        {Verificacao::CodigoBarras, escrita && Boleto(modalidade), &RemessaJob::ErroCodigoBarrasItem},
        {Verificacao::ChavePix, pix && !pixPorConta, &RemessaJob::ErroChavePix},
        {Verificacao::Tributo, escrita && Tributo(modalidade) != FormaTributo::Nenhuma, &RemessaJob::ErroTributo},
        {Verificacao::UfFavorecido, true, &RemessaJob::ErroUfFavorecido},
    };
    // The loop does not stop at the first refusal, so the user sees in one run what these checks
    // find wrong with the item.
    for (const Linha &v : verificacoes)
        if (v.aplica)
            if (const QString erro = (this->*v.erro)(); !erro.isEmpty()) {
                Log(erro);
                // One bit per check records which ones refused the item, so a Verificacao value
                // must stay below 32 to fit the shift.
                m_recusasDaTabela |= 1u << unsigned(v.verificacao);
            }
}

QString RemessaJob::ErroValor() const {
    if (ItemNulo(QStringLiteral("VALOR_BRUTO"))) return QStringLiteral("Valor do pagamento inválido ou não preenchido!");
    // Rounding to whole cents comes before the tests, so an amount that rounds to zero cents is
    // refused like an empty one.
    const qint64 centavos = kavra::toCents(ItemValor(QStringLiteral("VALOR_BRUTO")));
    if (centavos <= 0) return QStringLiteral("Valor do pagamento inválido ou não preenchido!");
    // The limit follows the width of the layout's amount field: 10 digits allow 9,999,999,999
    // cents, or 99.999.999,99. A larger amount would not fit the fixed positions.
    if (centavos > maximo(m_variacao.digitosValor))
        return QStringLiteral("Valor do pagamento ") + reais(centavos) + QStringLiteral(" maior que o limite do arquivo (") +
               reais(maximo(m_variacao.digitosValor)) + QStringLiteral(")!");
    return {};
}

QString RemessaJob::ErroDocumentoFavorecido() const {
    const QString documento = Item(QStringLiteral("cnpj_favorecido"));
    // Only "F" selects the CPF check; any other person type, blank included, is checked as a CNPJ.
    if (QStringView(Item(QStringLiteral("tipo_pessoa_favorecido"))).trimmed() == u"F")
        return kavra::taxid::cpfValido(documento)
                   ? QString()
                   : QStringLiteral("CPF do favorecido ") + vazioOu(documento) + QStringLiteral(" inválido ou não preenchido!");
    return kavra::taxid::cnpjValido(documento)
               ? QString()
               : QStringLiteral("CNPJ do favorecido ") + vazioOu(documento) + QStringLiteral(" inválido ou não preenchido!");
}

QString RemessaJob::ErroContaFavorecido() const {
    // A credit's missing bank is told apart already (ValidaFavorecido).
    const bool semBanco = !CreditoEmConta(m_modalidade) &&
                          QStringView(Item(QStringLiteral("codigo_banco_fornecedor"))).trimmed().toLongLong() <= 0;
    // Branch and account are tested together with the bank, and whatever is missing goes into one
    // message: without the last two it reads "Crédito em conta sem agência, conta do favorecido!".
    // A bank that is not a number converts to 0 and so counts as missing.
    const bool semAgencia = !NumeroPositivo(Item(QStringLiteral("codigo_agencia_fornecedor")));
    const bool semConta = !NumeroPositivo(Item(QStringLiteral("conta_corrente")));
    if (!semBanco && !semAgencia && !semConta) return {};
    QStringList faltam;
    if (semBanco) faltam << QStringLiteral("banco");
    if (semAgencia) faltam << QStringLiteral("agência");
    if (semConta) faltam << QStringLiteral("conta");
    return QStringLiteral("Crédito em conta sem ") + faltam.join(QStringLiteral(", ")) + QStringLiteral(" do favorecido!");
}

QString RemessaJob::ErroCodigoBarrasItem() const {
    const QString codigo = CodigoBarrasItem();
    // The length test catches a part longer than its field, and the digit test a blank check
    // digit. Both must pass before the characters are turned into numbers below.
    if (!soDigitos(codigo) || codigo.size() != 44)
        return QStringLiteral("Código de barras do boleto ") + vazioOu(codigo) + QStringLiteral(" não tem 44 dígitos!");
    std::array<int, 44> digitos{};
    for (int i = 0; i < 44; ++i) digitos[size_t(i)] = codigo.at(i).unicode() - u'0';   // '0' to '9', as checked
    // Index 4, the fifth position, holds the general check digit that the calculation must
    // reproduce.
    if (kavra::barcodeGeneralDigit(digitos) != digitos[4])
        return QStringLiteral("Dígito verificador do código de barras ") + codigo + QStringLiteral(" não confere!");
    return {};
}

// Every layout writes the payee's state in two positions: anything else
// would be cut to another state or move every later field.
QString RemessaJob::ErroUfFavorecido() const {
    const QStringView uf = QStringView(Item(QStringLiteral("UF_FORNECEDOR"))).trimmed();
    const bool letras = std::all_of(uf.begin(), uf.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
    // The state is optional, so blank passes. It needs its own test because all_of is also true
    // for empty text; the size test then refuses "S" or "SPX", and the letter test "S1".
    if (uf.isEmpty() || (uf.size() == 2 && letras)) return {};
    return QStringLiteral("UF do favorecido \"") + uf.toString() + QStringLiteral("\" não cabe no campo (2 letras)!");
}

QString RemessaJob::ErroChavePix() const {
    // The key is judged by the type the item declares, so a well-formed e-mail under type 01 is
    // refused. Type 05 does not reach this method, since VerificaItem sends it to the account
    // check; here it would be an invalid type.
    const QString tipo = Item(QStringLiteral("TIPO_CHAVE")).trimmed();
    const QString chave = Item(QStringLiteral("CHAVE_PIX")).trimmed();
    if (chave.isEmpty()) return QStringLiteral("Chave PIX não preenchida!");
    bool confere = false;
    if (tipo == u"01") confere = telefone(chave);
    else if (tipo == u"02") confere = email(chave);
    else if (tipo == u"03") confere = kavra::taxid::cpfValido(chave) || kavra::taxid::cnpjValido(chave);
    else if (tipo == u"04") confere = chaveAleatoria(chave);
    else return QStringLiteral("Tipo da chave PIX ") + vazioOu(tipo) + QStringLiteral(" inválido ou não preenchido!");
    if (confere) return {};
    return QStringLiteral("Chave PIX ") + chave + QStringLiteral(" não confere com o seu tipo (") + tipo + QStringLiteral(")!");
}

namespace {

// What a tax or bill form needs of one item column.
struct Exigencia {
    // The rule decides how ErroTributo reads the column, and must agree with how the layout writes
    // it: a value with punctuation passes Digitos but not Numero.
    enum Regra {
        Numero,    // written as it stands into numeric positions: digits only
        Digitos,   // its digits are written, the rest skipped: some digits
        Texto,     // written as text: present
        CodigoArrecadacao,   // a bill's 44-digit barcode, its check digit right
        LinhaArrecadacao,    // a bill's 48-digit typed line, every check digit right
    };
    QStringView coluna;
    QStringView nome;   // as the log line names it
    Regra regra;
    // An optional column may be empty, but once filled it must obey its rule like a required one.
    bool obrigatoria;
    int largura = 0;    // the most digits the layout writes; 0: as many as it has
    bool soFgts = false;   // only when the item pays FGTS (segment W)
};

using R = Exigencia;

// The contributor, common to every tax paid without a barcode.
constexpr Exigencia kReceita{u"CODIGO_RECEITA_TRIBUTO", u"código da receita", R::Numero, true, 6};
// The same column as above with room for 4 digits: a 5-digit code passes kReceita and is refused
// here.
constexpr Exigencia kReceitaItau{u"CODIGO_RECEITA_TRIBUTO", u"código da receita", R::Numero, true, 4};
// With no width given, only absence is refused.
constexpr Exigencia kReceitaTexto{u"CODIGO_RECEITA_TRIBUTO", u"código da receita", R::Texto, true};
constexpr Exigencia kTipo{u"TIPO_CONTRIBUINTE", u"tipo do contribuinte", R::Numero, true, 2};
constexpr Exigencia kTipoItau{u"TIPO_CONTRIBUINTE", u"tipo do contribuinte", R::Numero, true, 1};
// Digitos lets a formatted document through: a CNPJ with its punctuation has 18 characters but 14
// digits, and only the digits count against the width.
constexpr Exigencia kContribuinte{u"ID_CONTRIBUINTE", u"identificação do contribuinte", R::Digitos, true, 14};
// EXERCICIO is read in three ways: up to 8 digits here, 6 in kCompetencia6 and 4 in kExercicio4.
// The width is a maximum, so a shorter value is not refused.
constexpr Exigencia kApuracao8{u"EXERCICIO", u"período de apuração", R::Numero, true, 8};
constexpr Exigencia kCompetencia6{u"EXERCICIO", u"competência", R::Numero, true, 6};
constexpr Exigencia kReferencia{u"NUMERO_REFERENCIA_TRIBUTO", u"número de referência", R::Numero, false, 17};
constexpr Exigencia kInscricaoDarj{u"INSCRICAO_ESTADUAL_TRIBUTO", u"inscrição estadual", R::Digitos, true};
constexpr Exigencia kInscricaoGare{u"INSCRICAO_ESTADUAL_TRIBUTO", u"inscrição estadual", R::Digitos, false, 12};
constexpr Exigencia kDividaAtiva{u"CODIGO_DIVIDA_ATIVA", u"dívida ativa", R::Digitos, false, 13};
constexpr Exigencia kParcela{u"NUMERO_PARCELA_NOTIFICACAO", u"parcela/notificação", R::Digitos, false, 13};
// No width is needed, as the barcode check itself demands 44 digits.
constexpr Exigencia kBarras{u"CODIGO_BARRA_BOLETO", u"código de barras", R::CodigoArrecadacao, true};

// The rows of a form, in the order its faults are named in the log line. These arrays live as long
// as the program, which lets TabelaTributo point to them without a copy.
constexpr Exigencia kDarf[]{kReceita, kTipo, kContribuinte, kApuracao8, kReferencia};
constexpr Exigencia kDarfItau[]{kReceitaItau, kTipoItau, kContribuinte, kApuracao8, kReferencia};
constexpr Exigencia kDarfSimples[]{kReceita, kTipo, kContribuinte, kApuracao8};
constexpr Exigencia kDarfSimplesItau[]{kReceitaItau, kTipoItau, kContribuinte, kApuracao8};
constexpr Exigencia kGps[]{kReceita, kTipo, kContribuinte, kCompetencia6};
// Differs from kGps only in the contributor type, which may carry other characters around its
// digits.
constexpr Exigencia kGpsTipoEmDigitos[]{
    kReceita, {u"TIPO_CONTRIBUINTE", u"tipo do contribuinte", R::Digitos, true, 2}, kContribuinte, kCompetencia6};
// The code comes from the INSS payment parameter instead of the tax revenue column, and no
// contributor type is asked for.
constexpr Exigencia kGpsItau[]{
    {u"CODIGO_PARAMETRO_PAG_INSS", u"código de pagamento do INSS", R::Numero, true, 4}, kContribuinte, kCompetencia6};
constexpr Exigencia kDarj[]{kReceitaTexto, kTipo, kContribuinte, kInscricaoDarj, kCompetencia6};
// For layouts that write the revenue code into numeric positions; kDarj accepts it as any text.
constexpr Exigencia kDarjCodigosNumericos[]{kReceita, kTipo, kContribuinte, kInscricaoDarj, kCompetencia6};
constexpr Exigencia kGare[]{kReceitaTexto, kTipo, kContribuinte, kInscricaoGare, kDividaAtiva, kCompetencia6, kParcela};
constexpr Exigencia kGareCodigosNumericos[]{kReceita,     kTipo,         kContribuinte, kInscricaoGare,
                                            kDividaAtiva, kCompetencia6, kParcela};
constexpr Exigencia kGareItau[]{kReceitaTexto, kTipoItau,     kContribuinte, kInscricaoGare,
                                kDividaAtiva,  kCompetencia6, kParcela};
constexpr Exigencia kExercicio4{u"EXERCICIO", u"exercício", R::Numero, true, 4};
constexpr Exigencia kRenavam{u"RENAVAM", u"RENAVAM", R::Digitos, true};
constexpr Exigencia kMunicipio{u"CODIGO_MUNICIPIO", u"código do município", R::Digitos, true, 5};
constexpr Exigencia kPlaca{u"PLACA", u"placa", R::Digitos, true, 7};
constexpr Exigencia kNovoRenavam{u"NOVO_RENAVAM", u"novo RENAVAM", R::Digitos, false, 12};
constexpr Exigencia kVeiculo[]{kTipo, kContribuinte, kExercicio4, kRenavam, kMunicipio, kPlaca, kNovoRenavam};
constexpr Exigencia kVeiculoItau[]{kTipoItau, kContribuinte, kExercicio4, kRenavam, kMunicipio, kPlaca, kNovoRenavam};
constexpr Exigencia kLacre{u"NUMERO_LACRE_CONECT_SOCIAL", u"lacre do FGTS", R::Numero, true, 9, true};
constexpr Exigencia kDigitoLacre{u"DIGITO_LACRE_CONECT_SOCIAL", u"dígito do lacre do FGTS", R::Numero, true, 2, true};
// Segment W: the FGTS contributor besides the seal.
constexpr Exigencia kContaComBarras[]{
    // The barcode is required of each bill; the rows after it apply only when the item pays FGTS.
    kBarras,
    {u"CODIGO_RECEITA_TRIBUTO", u"código da receita", R::Texto, true, 6, true},
    {u"TIPO_CONTRIBUINTE", u"tipo do contribuinte", R::Texto, true, 2, true},
    {u"ID_CONTRIBUINTE", u"identificação do contribuinte", R::Digitos, true, 14, true},
    kLacre,
    kDigitoLacre};
constexpr Exigencia kContaComBarrasNumericas[]{kBarras};
constexpr Exigencia kSoContribuinte[]{kReceitaTexto, kTipo, kContribuinte};
// A missing line is the layout's own rule, in its own words.
constexpr Exigencia kContaComLinhaDigitavel[]{
    {u"LINHA_DIGITAVEL_BOLETO", u"linha digitável", R::LinhaArrecadacao, false}};
// Asks for the payment code alone.
constexpr Exigencia kInss[]{{u"CODIGO_PARAMETRO_PAG_INSS", u"código de pagamento do INSS", R::Numero, true, 4}};

// A form's rows, and how its log line begins.
struct TabelaTributo {
    QStringView nome;
    std::span<const Exigencia> exigencias;
};

// A new FormaTributo needs a case here: without one it would fall to the empty table, and
// ErroTributo would find nothing to refuse.
TabelaTributo tabela(FormaTributo Forma) {
    switch (Forma) {
    case FormaTributo::Darf: return {u"DARF", kDarf};
    case FormaTributo::DarfItau: return {u"DARF", kDarfItau};
    case FormaTributo::DarfSimples: return {u"DARF Simples", kDarfSimples};
    case FormaTributo::DarfSimplesItau: return {u"DARF Simples", kDarfSimplesItau};
    case FormaTributo::Gps: return {u"GPS", kGps};
    case FormaTributo::GpsTipoEmDigitos: return {u"GPS", kGpsTipoEmDigitos};
    case FormaTributo::GpsItau: return {u"GPS", kGpsItau};
    case FormaTributo::Darj: return {u"DARJ", kDarj};
    case FormaTributo::DarjCodigosNumericos: return {u"DARJ", kDarjCodigosNumericos};
    case FormaTributo::Gare: return {u"GARE", kGare};
    case FormaTributo::GareCodigosNumericos: return {u"GARE", kGareCodigosNumericos};
    case FormaTributo::GareItau: return {u"GARE", kGareItau};
    case FormaTributo::Veiculo: return {u"Tributo do veículo", kVeiculo};
    case FormaTributo::VeiculoItau: return {u"Tributo do veículo", kVeiculoItau};
    case FormaTributo::ContaComBarras: return {u"Conta/tributo", kContaComBarras};
    case FormaTributo::ContaComBarrasNumericas: return {u"Conta/tributo", kContaComBarrasNumericas};
    case FormaTributo::ContaComLinhaDigitavel: return {u"Conta/tributo", kContaComLinhaDigitavel};
    case FormaTributo::Contribuinte: return {u"Tributo", kSoContribuinte};
    case FormaTributo::Inss: return {u"INSS", kInss};
    case FormaTributo::Nenhuma: break;
    }
    return {};
}

QString entreAspas(const QString &S) { return u'"' + S + u'"'; }

// Why a bill's barcode or typed line is not one the bank takes; empty when
// it is.
QString erroArrecadacao(const Exigencia &E, const QString &Valor) {
    const bool linha = E.regra == Exigencia::LinhaArrecadacao;
    // Both checks answer with the same structure, so the messages below differ only where the
    // expected length does, 44 or 48. The text returned is a fragment without closing punctuation,
    // because ErroTributo joins it to others.
    const ConferenciaArrecadacao c = linha ? ConfereLinhaArrecadacao(Valor) : ConfereCodigoArrecadacao(Valor);
    const QString campo = E.nome.toString() + u' ' + entreAspas(Valor);
    switch (c.falha) {
    case FalhaArrecadacao::Nenhuma: return {};
    case FalhaArrecadacao::NaoNumerico: return campo + QStringLiteral(" deve ter só dígitos");
    case FalhaArrecadacao::Tamanho: return campo + (linha ? QStringLiteral(" não tem 48 dígitos") : QStringLiteral(" não tem 44 dígitos"));
    case FalhaArrecadacao::NaoArrecadacao: return campo + QStringLiteral(" não começa com 8 (conta ou tributo)");
    case FalhaArrecadacao::DigitoBloco:
        // c.bloco is read only for this failure, to tell the user which block of the number to
        // retype.
        return campo + QStringLiteral(": dígito do bloco ") + QString::number(c.bloco) + QStringLiteral(" não confere");
    case FalhaArrecadacao::DigitoGeral:
        return campo + QStringLiteral(": dígito verificador geral não confere");
    }
    return {};
}

} // namespace

// One line for the item, naming every field the form's row finds wrong.
QString RemessaJob::ErroTributo() const {
    const TabelaTributo t = tabela(Tributo(m_modalidade));
    // Decides whether the rows marked soFgts count for this item.
    const bool fgts = ItemValor(QStringLiteral("PAGAMENTO_FGTS")) == 1;
    QStringList erros;
    for (const Exigencia &e : t.exigencias) {
        if (e.soFgts && !fgts) continue;
        const QString coluna = e.coluna.toString();
        const QString nome = e.nome.toString();
        const QString valor = Item(coluna).trimmed();
        // Ends a message with the field's size, as in " (até 6)"; a row without a width adds
        // nothing.
        const QString largura = e.largura ? QStringLiteral(" (até ") + QString::number(e.largura) + QStringLiteral(")") : QString();
        switch (e.regra) {
        case Exigencia::Texto:
            if (valor.isEmpty()) {
                if (e.obrigatoria) erros << QStringLiteral("sem ") + nome;
            } else if (e.largura && valor.size() > e.largura) {
                erros << nome + u' ' + entreAspas(valor) + QStringLiteral(" tem mais caracteres que o campo") + largura;
            }
            break;
        case Exigencia::CodigoArrecadacao:
        case Exigencia::LinhaArrecadacao:
            if (valor.isEmpty()) {
                if (e.obrigatoria) erros << QStringLiteral("sem ") + nome;
            } else if (const QString erro = erroArrecadacao(e, valor); !erro.isEmpty()) {
                erros << erro;
            }
            break;
        case Exigencia::Numero:
            // An empty value is settled first, because soDigitos would call it non-numeric and an
            // optional column left blank would be refused.
            if (valor.isEmpty()) {
                if (e.obrigatoria) erros << QStringLiteral("sem ") + nome;
            } else if (!soDigitos(valor)) {
                erros << nome + u' ' + entreAspas(valor) + QStringLiteral(" deve ter só dígitos") + largura;
            } else if (e.largura && valor.size() > e.largura) {
                erros << nome + u' ' + entreAspas(valor) + QStringLiteral(" tem mais dígitos que o campo") + largura;
            }
            break;
        case Exigencia::Digitos: {
            const QString digitos = SomenteNumeros(valor);
            // Text without a single digit is refused even in an optional column: "ISENTO" as a
            // state registration would otherwise leave nothing to write, without notice. Only a
            // truly empty value goes on to the required test.
            if (!valor.isEmpty() && digitos.isEmpty()) {
                erros << nome + u' ' + entreAspas(valor) + QStringLiteral(" sem dígitos");
            } else if (valor.isEmpty()) {
                if (e.obrigatoria) erros << QStringLiteral("sem ") + nome;
            } else if (e.largura && digitos.size() > e.largura) {
                erros << nome + u' ' + entreAspas(valor) + QStringLiteral(" tem mais dígitos que o campo") + largura;
            }
            break;
        }
        }
    }
    if (erros.isEmpty()) return {};
    // For example: DARF: sem código da receita, tipo do contribuinte "A" deve ter só dígitos (até
    // 2)!
    return t.nome.toString() + QStringLiteral(": ") + erros.join(QStringLiteral(", ")) + u'!';
}

// Must be called before any file is written, since the message tells the user that none was
// generated. Onde stands in the middle of the sentence as the subject of "comporta", so it has to
// be a noun phrase with its article.
void RemessaJob::RecusaLoteGrandeDemais(qint64 Registros, qint64 Limite, const QString &Onde) const {
    // A batch of exactly Limite records still fits.
    if (Registros <= Limite) return;
    kavra::ui::Application::instance().dialogs().information(
        QStringLiteral("O lote de pagamento precisaria de ") + QString::number(Registros) +
        QStringLiteral(" registros, mas ") + Onde + QStringLiteral(" comporta no máximo ") + QString::number(Limite) +
        QStringLiteral(". Divida os pagamentos em lotes menores: nenhum arquivo foi gerado."));
    // The dialog has already given the reason, so the exception carries no text and serves to
    // leave the job.
    throw kavra::Abort();
}
