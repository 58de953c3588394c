// Bank 104's collection remittance: CNAB 240 (one lote of P and Q segments)
// and CNAB 400.
#include "boleto/kbArquivoCobranca.h"
#include "boleto/kbCob104.h"

#include "platform/core/Exception.h"
#include "platform/core/Format.h"

#include <cmath>

namespace kavra::boleto {

namespace {

using enum TkbFormato;
using C = const TkbContextoRegistro &;

// Used to check the titles. The layouts spell the same code as a literal, since their fixed text
// is plain char data, so the two have to change together.
const QString kCodigo = QStringLiteral("104");

// Searched from the occurrence to the code, so 31 can stand for two occurrences without ambiguity.
constexpr TkbOcorrenciaCodigo kMovimentos[] = {
    {1, toRemessaRegistrar},           {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},  {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},   {7, toRemessaConcederDesconto},
    {8, toRemessaCancelarDesconto},    {9, toRemessaProtestar},
    {10, toRemessaCancelarInstrucaoProtesto}, {31, toRemessaDispensarJuros},
    {31, toRemessaAlterarNomeEnderecoSacado},
};

// One row of the species table: the title's species and the two-digit code that goes into the
// file.
struct EspecieCodigo {
    TEspecieDocumento especie;
    const char *codigo;
};

// Shared by CNAB 240 (segment P, position 107) and CNAB 400 (position 148), so a changed code
// reaches both layouts. A species missing here is written as 99.
constexpr EspecieCodigo kEspecies[] = {
    {edCheque, "01"}, {edDuplicataMercantil, "02"}, {edDuplicataMercantialIndicacao, "03"},
    {edDuplicataServico, "04"}, {edDuplicataServicoIndicacao, "05"}, {edDuplicataRural, "06"},
    {edLetraCambio, "07"}, {edNotaCreditoComercial, "08"}, {edNotaCreditoExportacao, "09"},
    {edNotaCreditoIndustrial, "10"}, {edNotaCreditoRural, "11"}, {edNotaPromissoria, "12"},
    {edNotaPromissoriaRural, "13"}, {edTriplicataMercantil, "14"}, {edTriplicataServico, "15"},
    {edNotaSeguro, "16"}, {edRecibo, "17"}, {edFatura, "18"}, {edNotaDebito, "19"},
    {edApoliceSeguro, "20"}, {edMensalidadeEscolar, "21"}, {edParcelaConsorcio, "22"},
};

// Indexed directly with the enum value, so the order must follow TEmissaoBoleto and a value added
// there needs an entry here.
constexpr const char *kEmissao[] = {"11", "22", "41", "52"};   // by TEmissaoBoleto

// Linear search over kEspecies; the first match wins. The fallback 99 means an unlisted species
// does not stop the remittance, unlike an unlisted occurrence in movimento.
QString especie(C c) {
    for (const EspecieCodigo &e : kEspecies)
        if (e.especie == c.titulo.EspecieDocumento) return QString::fromLatin1(e.codigo);
    return QStringLiteral("99");
}

// Segments P and Q both take their movement from here, so the two records of a title agree. An
// occurrence without a code goes to ErroOcorrenciaRemessa before the empty text can reach the
// record.
QString movimento(C c) {
    const QString codigo = CodigoOcorrenciaRemessa(kMovimentos, c.titulo.TipoOcorrencia);
    if (codigo.isEmpty()) ErroOcorrenciaRemessa(c.titulo);
    return codigo;
}

// These shortcuts go through the title, not the batch. Header records therefore need a title in
// their context too, and the generators pass the first one.
const TkbCedente &cedente(C c) { return c.titulo.Cedente; }
const TkbContaBancaria &conta(C c) { return c.titulo.Cedente.ContaBancaria; }
const TkbPessoa &sacado(C c) { return c.titulo.Sacado; }

// The enum value plus one, as a digit: 0 gives 1 and 1 gives 2. It relies on the order of the
// enum's values.
QString inscricaoCedente(C c) {
    return QString(QChar(u'1' + int(cedente(c).TipoInscricao)));
}

// The payer's kind is looked up instead of computed because the third value is written as 9, not
// 3. The enum value is the index, so it must stay within the three entries.
QString inscricaoSacado(C c) {
    static const char16_t codigos[] = {u'1', u'2', u'9'};
    return QString(QChar(codigos[sacado(c).TipoInscricao]));
}

// Agency and account check digit: Modulo11 over AG:5 + CC:12.
QString digitoAgenciaConta(C c) {
    // Both parts are zero-filled to fixed widths before they are joined, so the digit does not
    // depend on how they were typed: agency 123 and account 4567 are computed as
    // 00123000000004567. The widths match the agency and account fields of the CNAB 240 records.
    return Modulo11(FormatarCampo(conta(c).CodigoAgencia, 5, false, u'0') +
                        FormatarCampo(conta(c).NumeroConta, 12, false, u'0'),
                    9, false);
}

// One test drives the code, date and amount fields of the interest in segment P, so they cannot
// disagree. Without interest the code is 4 and the other two are left empty; temDesconto does the
// same for the discount, with code 0.
bool temJuros(C c) { return c.titulo.ValorMoraJuros > 0; }
bool temDesconto(C c) { return c.titulo.ValorDesconto > 0; }

// Whole days from the due date to a later date; refused when they do not fit.
int diasAposVencimento(const TkbTitulo &t, kavra::DateTime data, int maximo, const char *prazo) {
    // Each date is cut to its day before subtracting, so the time of day does not count: from day
    // 10.75 to day 12.25 is 2 days, where the plain difference of 1.5 would be cut to 1.
    const int dias = int(std::floor(data.days()) - std::floor(t.DataVencimento.days()));
    // The maximum is what the target field can hold, 99 in two positions or 999 in three. A
    // protest 100 days after the due date is refused with the title's number in the message.
    if (dias > maximo)
        throw kavra::Exception(
            QStringLiteral("Prazo de %1 de %2 dias não cabe no arquivo (máximo %3) - Nosso número: %4")
                .arg(QString::fromUtf8(prazo))
                .arg(dias)
                .arg(maximo)
                .arg(t.NossoNumero));
    return dias;
}

// Strictly after the due date: a protest date equal to it or earlier counts as no protest. The
// code field and the days field of segment P both ask here, so a day count is written just when
// the code is 1.
bool protesta(C c) { return c.titulo.DataProtesto > c.titulo.DataVencimento; }
// Same rule for the write-off, where the code is 1 or 2 and the days field has three positions.
bool baixa(C c) { return c.titulo.DataBaixa > c.titulo.DataVencimento; }

// The nosso número the barcode carries, NN:17, in the room a CNAB 400 record
// has for it: refused rather than cut when its significant digits do not fit.
QString nossoNumero400(C c) {
    // Passed on as empty: zero-filling first would turn a missing number into ten zeros that look
    // like a real one.
    if (c.titulo.NossoNumero.trimmed().isEmpty()) return {};
    const QString nn = FormatarCampo(c.titulo.NossoNumero, 17, false, u'0');
    // The first seven of the seventeen positions must be zeros for the last ten to hold the whole
    // number: 1234567890 becomes 00000001234567890 and goes out as 1234567890. A number that opens
    // with modality 14 fills the seventeen and is sent to CNAB 240 by the message.
    if (!nn.startsWith(QStringLiteral("0000000")))
        throw kavra::Exception(
            QStringLiteral("Nosso número %1 não cabe nas 10 posições do layout CNAB 400 - use o layout CNAB 240")
                .arg(c.titulo.NossoNumero));
    return nn.right(10);
}

// Marks the file header of a test remittance; for other movement types the field receives empty
// text.
QString fonteTeste(C c) {
    return c.lote.TipoMovimento == tmRemessaTeste ? QStringLiteral("REMESSA-TESTE") : QString();
}

// ---------------------------------------------------------------------------
// CNAB 240

constexpr TkbCampoArquivo kHeaderArquivo[] = {
    {1, 3, Fixo, nullptr, "104"},
    {4, 4, Fixo, nullptr, "0000"},
    {8, 1, Fixo, nullptr, "0"},
    {9, 9, Brancos, nullptr, nullptr},
    {18, 1, Numero, inscricaoCedente, nullptr},
    {19, 14, Numero, [](C c) { return cedente(c).NumeroCPFCGC; }, nullptr},
    {33, 16, Numero, [](C c) { return cedente(c).CodigoCedente; }, nullptr, "código do beneficiário"},
    {49, 4, Brancos, nullptr, nullptr},
    {53, 5, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {58, 1, Numero, [](C c) { return conta(c).DigitoAgencia; }, nullptr},
    {59, 12, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {71, 1, Numero, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {72, 1, Numero, digitoAgenciaConta, nullptr},
    {73, 30, Texto, [](C c) { return cedente(c).Nome; }, nullptr},
    {103, 30, Fixo, nullptr, "CAIXA ECONOMICA FEDERAL       "},
    {133, 10, Brancos, nullptr, nullptr},
    {143, 1, Fixo, nullptr, "1"},
    {144, 8, Numero, [](C c) { return DataDDMMAAAA(c.lote.DataArquivo); }, nullptr},
    {152, 6, Numero, [](C c) { return kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), c.lote.DataArquivo); }, nullptr},
    {158, 6, Numero, [](C c) { return QString::number(c.lote.NumeroArquivo); }, nullptr},
    {164, 3, Fixo, nullptr, "030"},
    {167, 5, Fixo, nullptr, "00000"},
    {172, 20, Brancos, nullptr, nullptr},
    {192, 20, Texto, fonteTeste, nullptr},
    {212, 29, Brancos, nullptr, nullptr},
};

// In these tables a row gives the start position (from 1), the width, the format, then either a
// function or a fixed text. Rows must abut: 200 plus 41 ends at 240. The inscription is 15 wide
// here against 14 in the file header, which moves the fields after it by one place, so the rows
// cannot be shared.
constexpr TkbCampoArquivo kHeaderLote[] = {
    {1, 3, Fixo, nullptr, "104"},
    {4, 4, Fixo, nullptr, "0001"},
    {8, 1, Fixo, nullptr, "1"},
    {9, 1, Fixo, nullptr, "R"},
    {10, 2, Fixo, nullptr, "01"},
    {12, 2, Fixo, nullptr, "00"},
    {14, 3, Fixo, nullptr, "020"},
    {17, 1, Brancos, nullptr, nullptr},
    {18, 1, Numero, inscricaoCedente, nullptr},
    {19, 15, Numero, [](C c) { return cedente(c).NumeroCPFCGC; }, nullptr},
    {34, 16, Numero, [](C c) { return cedente(c).CodigoCedente; }, nullptr, "código do beneficiário"},
    {50, 4, Brancos, nullptr, nullptr},
    {54, 5, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {59, 1, Numero, [](C c) { return conta(c).DigitoAgencia; }, nullptr},
    {60, 12, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {72, 1, Numero, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {73, 1, Numero, digitoAgenciaConta, nullptr},
    {74, 30, Texto, [](C c) { return cedente(c).Nome; }, nullptr},
    {104, 80, Brancos, nullptr, nullptr},
    {184, 8, Numero, [](C c) { return QString::number(c.lote.NumeroArquivo); }, nullptr},
    {192, 8, Numero, [](C c) { return DataDDMMAAAA(c.lote.DataArquivo); }, nullptr},
    {200, 41, Brancos, nullptr, nullptr},
};

// The charge itself: payee account, number, dates, amounts and instructions. Widths add up to 240,
// so a field made wider must take its positions from a neighbour, and the fields after it move.
// SeuNumero goes out twice, in 11 numeric positions at 63 and in 25 text positions at 196.
constexpr TkbCampoArquivo kSegmentoP[] = {
    {1, 3, Fixo, nullptr, "104"},
    {4, 4, Fixo, nullptr, "0001"},
    {8, 1, Fixo, nullptr, "3"},
    {9, 5, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
    {14, 1, Fixo, nullptr, "P"},
    {15, 1, Brancos, nullptr, nullptr},
    {16, 2, Numero, movimento, nullptr},
    {18, 5, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {23, 1, Numero, [](C c) { return conta(c).DigitoAgencia; }, nullptr},
    {24, 12, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {36, 1, Numero, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {37, 1, Numero, digitoAgenciaConta, nullptr},
    {38, 3, Brancos, nullptr, nullptr},
    // The seventeen digits the barcode's free field carries.
    {41, 17, Numero, [](C c) { return c.titulo.NossoNumero; }, nullptr, "nosso número"},
    {58, 3, Fixo, nullptr, "111"},
    {61, 2, Numero, [](C c) { return QString::fromLatin1(kEmissao[c.titulo.EmissaoBoleto]); }, nullptr},
    {63, 11, Numero, [](C c) { return c.titulo.SeuNumero; }, nullptr},
    {74, 4, Brancos, nullptr, nullptr},
    {78, 8, Numero, [](C c) { return DataDDMMAAAA(c.titulo.DataVencimento); }, nullptr},
    {86, 15, Numero, [](C c) { return Centavos(c.titulo.ValorDocumento); }, nullptr},
    {101, 5, Fixo, nullptr, "00000"},
    {106, 1, Brancos, nullptr, nullptr},
    {107, 2, Numero, especie, nullptr},
    {109, 1, Texto, [](C c) { return QString(c.titulo.AceiteDocumento == adSim ? u'A' : u'N'); }, nullptr},
    {110, 8, Numero, [](C c) { return DataDDMMAAAA(c.titulo.DataDocumento); }, nullptr},
    {118, 1, Numero, [](C c) { return QString(temJuros(c) ? u'1' : u'4'); }, nullptr},
    {119, 8, Numero, [](C c) { return temJuros(c) ? DataOuZeros(c.titulo.DataMoraJuros, 8) : QString(); }, nullptr},
    {127, 15, Numero, [](C c) { return temJuros(c) ? Centavos(c.titulo.ValorMoraJuros) : QString(); }, nullptr},
    {142, 1, Numero, [](C c) { return QString(temDesconto(c) ? u'1' : u'0'); }, nullptr},
    {143, 8, Numero, [](C c) { return temDesconto(c) ? DataOuZeros(c.titulo.DataDesconto, 8) : QString(); }, nullptr},
    {151, 15, Numero, [](C c) { return temDesconto(c) ? Centavos(c.titulo.ValorDesconto) : QString(); }, nullptr},
    {166, 15, Numero, [](C c) { return Centavos(c.titulo.ValorIOF); }, nullptr},
    {181, 15, Numero, [](C c) { return Centavos(c.titulo.ValorAbatimento); }, nullptr},
    {196, 25, Texto, [](C c) { return c.titulo.SeuNumero; }, nullptr},
    {221, 1, Numero, [](C c) { return QString(protesta(c) ? u'1' : u'3'); }, nullptr},
    {222, 2, Numero, [](C c) {
         // The day count is worked out just for a title that is to be protested; otherwise the
         // field gets empty text and the limit is not tested.
         return protesta(c) ? QString::number(diasAposVencimento(c.titulo, c.titulo.DataProtesto, 99, "protesto"))
                            : QString();
     }, nullptr},
    {224, 1, Numero, [](C c) { return QString(baixa(c) ? u'1' : u'2'); }, nullptr},
    {225, 3, Numero, [](C c) {
         // Three positions here, hence the limit of 999 instead of the 99 used for the protest.
         return baixa(c) ? QString::number(diasAposVencimento(c.titulo, c.titulo.DataBaixa, 999, "baixa"))
                         : QString();
     }, nullptr},
    {228, 2, Fixo, nullptr, "09"},
    {230, 11, Brancos, nullptr, nullptr},
};

// The payer's half of the title. It follows its P directly and carries the next sequence number,
// with the same lote number and movement code.
constexpr TkbCampoArquivo kSegmentoQ[] = {
    {1, 3, Fixo, nullptr, "104"},
    {4, 4, Fixo, nullptr, "0001"},
    {8, 1, Fixo, nullptr, "3"},
    {9, 5, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
    {14, 1, Fixo, nullptr, "Q"},
    {15, 1, Brancos, nullptr, nullptr},
    {16, 2, Numero, movimento, nullptr},
    {18, 1, Numero, inscricaoSacado, nullptr},
    {19, 15, Numero, [](C c) { return sacado(c).NumeroCPFCGC; }, nullptr},
    {34, 40, Texto, [](C c) { return sacado(c).Nome; }, nullptr},
    {74, 40, Texto, [](C c) { return EnderecoSacado(c.titulo); }, nullptr},
    {114, 15, Texto, [](C c) { return sacado(c).Endereco.Bairro; }, nullptr},
    {129, 8, TextoZeros, [](C c) { return sacado(c).Endereco.CEP.texto(); }, nullptr},
    {137, 15, Texto, [](C c) { return sacado(c).Endereco.Cidade; }, nullptr},
    {152, 2, TextoDireita, [](C c) { return sacado(c).Endereco.Estado.texto(); }, nullptr},
    {154, 1, Fixo, nullptr, "0"},
    {155, 15, Fixo, nullptr, "000000000000000"},
    {170, 71, Brancos, nullptr, nullptr},
};

// The record count comes from the context's numero, which the generator fills with the lote's
// total. The other totals are fixed zeros.
constexpr TkbCampoArquivo kTrailerLote[] = {
    {1, 3, Fixo, nullptr, "104"},
    {4, 4, Fixo, nullptr, "0001"},
    {8, 1, Fixo, nullptr, "5"},
    {9, 9, Brancos, nullptr, nullptr},
    {18, 6, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
    {24, 6, Fixo, nullptr, "000000"},
    {30, 17, Fixo, nullptr, "00000000000000000"},
    {47, 23, Brancos, nullptr, nullptr},
    {70, 6, Fixo, nullptr, "000000"},
    {76, 17, Fixo, nullptr, "00000000000000000"},
    {93, 148, Brancos, nullptr, nullptr},
};

// The lote count is fixed at 000001 because the generator writes a single lote; a second one would
// need this row computed. The record count again arrives as numero.
constexpr TkbCampoArquivo kTrailerArquivo[] = {
    {1, 3, Fixo, nullptr, "104"},
    {4, 4, Fixo, nullptr, "9999"},
    {8, 1, Fixo, nullptr, "9"},
    {9, 9, Brancos, nullptr, nullptr},
    {18, 6, Fixo, nullptr, "000001"},
    {24, 6, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
    {30, 211, Brancos, nullptr, nullptr},
};

// ---------------------------------------------------------------------------
// CNAB 400

constexpr TkbCampoArquivo kHeader400[] = {
    {1, 11, Fixo, nullptr, "01REMESSA01"},
    {12, 15, Fixo, nullptr, "COBRANCA       "},
    {27, 4, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {31, 11, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {42, 1, Texto, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {43, 4, Brancos, nullptr, nullptr},
    {47, 30, Texto, [](C c) { return cedente(c).Nome; }, nullptr},
    {77, 3, Numero, [](C c) { return conta(c).Banco.Codigo(); }, nullptr},
    {80, 15, Fixo, nullptr, "C ECON FEDERAL "},
    {95, 6, Numero, [](C c) { return DataDDMMAA(c.lote.DataArquivo); }, nullptr},
    {101, 289, Brancos, nullptr, nullptr},
    {390, 5, Numero, [](C c) { return QString::number(c.lote.NumeroArquivo); }, nullptr},
    {395, 6, Fixo, nullptr, "000001"},
};

// The 104's own stretch of the detail, positions 1 to 120. The bank's next own row starts at 148,
// which leaves 121 to 147 to the shared Cnab400Titulo().
constexpr TkbCampoArquivo kDetalhe400Conta[] = {
    {1, 1, Fixo, nullptr, "1"},
    {2, 2, Numero, [](C c) { return CodigoInscricao2(cedente(c).TipoInscricao); }, nullptr},
    {4, 14, Numero, [](C c) { return cedente(c).NumeroCPFCGC; }, nullptr},
    {18, 4, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {22, 11, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {33, 1, Texto, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {34, 2, Brancos, nullptr, nullptr},
    {36, 2, Fixo, nullptr, "00"},
    {38, 25, Texto, [](C c) { return c.titulo.SeuNumero; }, nullptr},
    {63, 10, Numero, nossoNumero400, nullptr, "nosso número"},
    {73, 1, Numero, [](C c) { return c.titulo.DigitoNossoNumero(); }, nullptr},
    {74, 3, Brancos, nullptr, nullptr},
    {77, 30, Texto, [](C c) { return c.titulo.Instrucoes.join(u' '); }, nullptr},
    {107, 2, Numero, [](C c) { return c.titulo.Carteira; }, nullptr, "carteira"},
    // Movement, species and acceptance as the title asks, with the CNAB 240 codes.
    {109, 2, Numero, movimento, nullptr},
    {111, 10, Texto, [](C c) { return c.titulo.SeuNumero; }, nullptr},
};

// A table for one field, because the species code is the bank's own and sits between two shared
// stretches.
constexpr TkbCampoArquivo kDetalhe400Especie[] = {
    {148, 2, Numero, especie, nullptr},
};

// The payer's name, 235 to 274, kept apart from the shared inscription before it and the shared
// address after it.
constexpr TkbCampoArquivo kDetalhe400Sacado[] = {
    {235, 40, Texto, [](C c) { return sacado(c).Nome; }, nullptr},
};

// Closes the record: from 352 the rows run to position 400, with the sequence number in the last
// six.
constexpr TkbCampoArquivo kDetalhe400Fim[] = {
    {352, 16, Fixo, nullptr, "0000000000000000"},
    {368, 22, Brancos, nullptr, nullptr},
    {390, 4, Fixo, nullptr, "0000"},
    {394, 1, Fixo, nullptr, "1"},
    {395, 6, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
};

// The pieces are listed in order of position, own and shared ones alternating. A piece whose width
// changes has to be matched by its neighbours. This one is a vector, not a constexpr array,
// because it is joined when the program starts.
const std::vector<TkbCampoArquivo> kDetalhe400 =
    JuntarLeiaute({kDetalhe400Conta, Cnab400Titulo(), kDetalhe400Especie, Cnab400Encargos(),
                   Cnab400InscricaoSacado(), kDetalhe400Sacado, Cnab400EnderecoSacado(), kDetalhe400Fim});

// Stops a title of another bank from going into this bank's file. The exception names the title,
// so the user can find it in a large batch.
void conferirBanco240(const TkbTitulo &t) {
    if (CodigoBancoTitulo(t) != kCodigo)
        throw kavra::Exception(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                                   .arg(t.NossoNumero, kCodigo, QStringLiteral("Caixa Econ. Federal")));
}

// Writes file header, lote header, a P and Q pair for each title, then the two trailers. The
// headers take payee and account from the first title, while each P takes the account from its own
// title.
bool gerarRemessaCNAB240(TkbCobranca &lote, QStringList &remessa) {
    remessa.clear();
    // Tested before the first title is read below, since the headers are built from it.
    if (lote.Titulos.Count() == 0) throw kavra::Exception(QStringLiteral("Não há títulos para gerar remessa"));
    const TkbTitulo &primeiro = lote.Titulos[0];
    // Checked before the headers are written from it; the loop checks it again along with the
    // others.
    conferirBanco240(primeiro);
    // The headers have no row that reads numero, so 0 is passed for it.
    remessa.append(MontarRegistro(kHeaderArquivo, {lote, primeiro, 0}));
    remessa.append(MontarRegistro(kHeaderLote, {lote, primeiro, 0}));
    for (int i = 0; i < lote.Titulos.Count(); ++i) {
        const TkbTitulo &t = lote.Titulos[i];
        conferirBanco240(t);
        // Numbering starts at 1 inside the lote and takes two numbers a title: the third title (i
        // = 2) gets 5 for P and 6 for Q.
        remessa.append(MontarRegistro(kSegmentoP, {lote, t, 2 * i + 1}));
        remessa.append(MontarRegistro(kSegmentoQ, {lote, t, 2 * i + 2}));
    }
    // The size at this point counts the file header but not yet this trailer. The lote leaves out
    // the first and includes the second, so the figure is right as it stands: 3 titles give 8, one
    // header, six segments and one trailer.
    remessa.append(MontarRegistro(kTrailerLote, {lote, primeiro, int(remessa.size())}));
    // The lote trailer is now in the list, and the 1 adds the file trailer being built: 3 titles
    // give 10 records. Moving either append would upset both counts.
    remessa.append(MontarRegistro(kTrailerArquivo, {lote, primeiro, int(remessa.size()) + 1}));
    return true;
}

// One record per title between header and trailer, with no lotes. The header again takes payee and
// account from the first title.
bool gerarRemessaCNAB400(TkbCobranca &lote, QStringList &remessa) {
    remessa.clear();
    const TkbTitulo &primeiro = lote.Titulos[0];
    remessa.append(MontarRegistro(kHeader400, {lote, primeiro, 1}));
    for (int i = 0; i < lote.Titulos.Count(); ++i) {
        const TkbTitulo &t = lote.Titulos[i];
        // Each title is checked just before its record is built, so an exception can leave earlier
        // records in the list.
        ConferirBancoTitulo(t, kCodigo, QStringLiteral("Caixa Econ. Federal"));
        // The header is record 1, so the first title (i = 0) is 2. With 3 titles the details are 2
        // to 4 and the trailer is 5.
        remessa.append(MontarRegistro(kDetalhe400, {lote, t, i + 2}));
    }
    remessa.append(MontarRegistro(Cnab400Trailer(), {lote, primeiro, lote.Titulos.Count() + 2}));
    return true;
}

} // namespace

// Picks the generator by the batch's layout. Both replace the contents of Remessa and report
// refusals by exception, so false means that the layout is none of the two. ACobranca is
// dereferenced at once and must not be null.
bool TkbBanco104::GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) {
    switch (ACobranca->LayoutArquivo) {
    case laCNAB240: return gerarRemessaCNAB240(*ACobranca, Remessa);
    case laCNAB400: return gerarRemessaCNAB400(*ACobranca, Remessa);
    case laOutro: break;
    }
    return false;   // no layout to write: the batch saves nothing
}

// Pairs each record layout of the remittance with a name and the length its fields must fill, so
// they can be walked in one loop. A new record type needs an entry here. The table is static
// because the span returned points into it.
std::span<const TkbLeiauteRegistro> LeiautesCaixa() {
    static const TkbLeiauteRegistro leiautes[] = {
        {"header de arquivo 240", kHeaderArquivo, 240}, {"header de lote 240", kHeaderLote, 240},
        {"segmento P", kSegmentoP, 240},                {"segmento Q", kSegmentoQ, 240},
        {"trailer de lote 240", kTrailerLote, 240},     {"trailer de arquivo 240", kTrailerArquivo, 240},
        {"header 400", kHeader400, 400},                {"detalhe 400", kDetalhe400, 400},
        {"trailer 400", Cnab400Trailer(), 400}};
    return leiautes;
}

} // namespace kavra::boleto
