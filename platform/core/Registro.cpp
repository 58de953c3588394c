/*
 * Builds fixed-width records as a growing run of UTF-16 positions and offers the text helpers that
 * go with them. The appending methods take room at the end with cresce, which also raises
 * m_tamanho, and then fill it. Text is either put under the banking rule (capital letters,
 * printable ASCII) or only loses its control characters; printable ASCII inside an identifier's
 * range stays as typed. texto and BytesBancarios read the finished positions. The SSE2 blocks and
 * the loops after them apply the same rule, so a change to one needs the same change in the other.
 */
#include "platform/core/Registro.h"

#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <QDate>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

Registro::Registro() = default;

namespace {

// The decimal digits of a magnitude, written backwards from `fim`; returns
// where they start.
char16_t *digitos(quint64 Valor, char16_t *fim) {
    // The body runs before the test, so a value of 0 still writes one digit.
    do {
        *--fim = char16_t(u'0' + Valor % 10);
        Valor /= 10;
    } while (Valor);
    return fim;
}

// Negated as unsigned, where wrapping is defined: the lowest qint64 has no positive counterpart,
// and -Valor would overflow.
quint64 magnitude(qint64 Valor) { return Valor < 0 ? 0 - quint64(Valor) : quint64(Valor); }

} // namespace

// Fim is the end of the caller's buffer, which needs 20 units before it: 19 digits and a sign. The
// result points into that buffer and lives only as long as it does.
char16_t *DigitosInteiro(qint64 Valor, char16_t *Fim) {
    char16_t *inicio = digitos(magnitude(Valor), Fim);
    if (Valor < 0) *--inicio = u'-';
    return inicio;
}

char16_t CaractereBancarioForaAscii(char16_t c) {
    // Each half of a surrogate pair becomes a blank, so a character outside the basic plane fills
    // two positions and the length does not change.
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) return u' ';
    // Letters without a decomposition of their own.
    switch (c) {
    // One unit in, one out: Æ gives A here so that positions do not shift. SoletraLetras is the
    // one that spells it AE, and it makes the text longer.
    case u'ß': return u'S';
    case u'Æ': case u'æ': return u'A';
    case u'Ø': case u'ø': return u'O';
    case u'Ð': case u'ð': case u'Đ': case u'đ': return u'D';
    case u'Ł': case u'ł': return u'L';
    case u'Œ': case u'œ': return u'O';
    default: break;
    }
    // Accented letters, and º and ª, decompose into their letter first.
    const QString decomposto = QChar(c).decomposition();
    // The first unit of the decomposition is the bare letter: ç becomes c and a cedilla, and gives
    // C. Only letters pass the tests below, so ² decomposes to 2 and still gives a blank. An ASCII
    // digit would too, and has to be dealt with before the call.
    const char16_t base = decomposto.isEmpty() ? c : decomposto.at(0).unicode();
    if (base >= u'a' && base <= u'z') return char16_t(base - 0x20);
    if (base >= u'A' && base <= u'Z') return base;
    return u' ';
}

namespace {

// The letters a bank spells as two or three.
QStringView letrasDe(char16_t c) {
    switch (c) {
    case u'ß': case u'\u1E9E': return u"SS";
    case u'Æ': case u'æ': return u"AE";
    case u'Œ': case u'œ': return u"OE";
    case u'\u0132': case u'\u0133': return u"IJ";
    case u'\uFB00': return u"FF";
    case u'\uFB01': return u"FI";
    case u'\uFB02': return u"FL";
    case u'\uFB03': return u"FFI";
    case u'\uFB04': return u"FFL";
    case u'\uFB05': case u'\uFB06': return u"ST";
    default: return {};
    }
}

} // namespace

// Only the listed letters change, and the case of the others is kept: "straße" becomes "straSSe".
// The result may be longer than S, so it has to run before a text is cut or padded to its field.
QString SoletraLetras(QStringView S) {
    QString texto;
    texto.reserve(S.size());
    for (const QChar c : S) {
        const QStringView letras = c.unicode() < 0x80 ? QStringView() : letrasDe(c.unicode());
        if (letras.isEmpty()) texto += c;
        else texto += letras;
    }
    return texto;
}

namespace {

// S by the banking rule into Destino, a position for each of S's: as UTF-16
// units, or as bytes (every position comes out printable ASCII).
#ifdef __SSE2__
// Printable ASCII in blocks of UTF-16 units. A range is tested unsigned:
// v - start, saturated past the range's width, is zero inside it.
struct BlocoAscii {
    // With start 0x20 and width 0x5E, "A" (0x41) gives 0x21 and saturates to 0, inside. 0x7F gives
    // 0x5F and leaves 1, and 0x1F wraps to 0xFFFF, so both are outside.
    const __m128i zero = _mm_setzero_si128(), de20 = _mm_set1_epi16(0x20), larguraAscii = _mm_set1_epi16(0x7E - 0x20),
                  deA = _mm_set1_epi16(u'a'), larguraLetras = _mm_set1_epi16(u'z' - u'a');
    // Nonzero where a unit is not printable ASCII.
    __m128i fora(__m128i v) const { return _mm_subs_epu16(_mm_sub_epi16(v, de20), larguraAscii); }
    // The mask has one bit per byte, two for each unit, so 0xFFFF means that all eight units
    // passed. Results of fora can be joined with OR first to test sixteen units at once.
    bool imprimivel(__m128i Fora) const { return _mm_movemask_epi8(_mm_cmpeq_epi16(Fora, zero)) == 0xFFFF; }
    // "a" to "z" lose 0x20.
    __m128i maiusculas(__m128i v) const {
        const __m128i minuscula = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, deA), larguraLetras), zero);
        // The comparison gives all ones for a small letter and zero otherwise; the AND turns that
        // into 0x20 or 0, so "b" (0x62) becomes 0x42 and a digit stays.
        return _mm_sub_epi16(v, _mm_and_si128(minuscula, de20));
    }
};
#endif

// Writes exactly one position for each unit of S and no terminator; out must have room for
// S.size() of them.
template <typename Posicao>
void bancario(QStringView S, Posicao *out) {
    const char16_t *c = S.utf16(), *fim = c + S.size();
#ifdef __SSE2__
    // Sixteen positions at a time while they are printable ASCII; a block
    // holding anything else goes one by one.
    const BlocoAscii bloco;
    while (fim - c >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + 8));
        if (!bloco.imprimivel(_mm_or_si128(bloco.fora(a), bloco.fora(b)))) {
            for (int i = 0; i < 16; ++i) *out++ = Posicao(CaractereBancario(*c++));
            continue;
        }
        if constexpr (sizeof(Posicao) == 1) {
            // Packing saturates above 0xFF, but the units here have been tested to be at most
            // 0x7E, so narrowing loses nothing.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                             _mm_packus_epi16(bloco.maiusculas(a), bloco.maiusculas(b)));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bloco.maiusculas(a));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), bloco.maiusculas(b));
        }
        c += 16;
        out += 16;
    }
    // Most fields are short: then eight, then four at a time.
    if (fim - c >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        if (bloco.imprimivel(bloco.fora(v))) {
            // The second half of the pack is just filler: only the lower eight bytes are stored,
            // so nothing past the field is touched.
            if constexpr (sizeof(Posicao) == 1)
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(bloco.maiusculas(v), v));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bloco.maiusculas(v));
            c += 8;
            out += 8;
        }
    }
    if (fim - c >= 4) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c));
        // The upper half loads as zeros, which are not printable.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi16(bloco.fora(v), bloco.zero)) & 0xFF) == 0xFF) {
            const __m128i maiusculas = bloco.maiusculas(v);
            if constexpr (sizeof(Posicao) == 1) {
                const int quatro = _mm_cvtsi128_si32(_mm_packus_epi16(maiusculas, maiusculas));
                // Copied as bytes because out can start at any address, not only at one aligned
                // for an int.
                std::memcpy(out, &quatro, sizeof quatro);
            } else {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out), maiusculas);
            }
            c += 4;
            out += 4;
        }
    }
#endif
    // Takes what the blocks left: 30 printable units go as 16, 8, 4 and 2 here. An eight or a four
    // holding another character is also done here, unit by unit, and so is the whole text without
    // SSE2.
    for (; c != fim; ++c) *out++ = Posicao(CaractereBancario(*c));
}

} // namespace

QString TextoBancario(QStringView S) {
    // The string can start unset because bancario writes every position of it.
    QString texto(S.size(), Qt::Uninitialized);
    bancario(S, reinterpret_cast<char16_t *>(texto.data()));
    return texto;
}

void TextoBancarioEm(QStringView S, char *Destino) { bancario(S, Destino); }

// Converts whole blocks of eight and returns how many units are done, stopping at the first block
// with anything but printable ASCII. The caller has to do the rest, which is everything when the
// result is 0, as it is without SSE2.
qsizetype Registro::MaiusculasAscii(const char16_t *De, qsizetype Quantos, char16_t *Para) {
    qsizetype feitos = 0;
#ifdef __SSE2__
    const BlocoAscii bloco;
    for (; Quantos - feitos >= 8; feitos += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(De + feitos));
        if (!bloco.imprimivel(bloco.fora(v))) break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Para + feitos), bloco.maiusculas(v));
    }
#endif
    return feitos;
}

Registro::Registro(RegraBancaria, std::span<const Identificador> Identificadores) : m_bancario(true) {
    for (const Identificador &id : Identificadores) {
        // An identifier without width covers no position and must not widen the bounds below.
        if (id.largura <= 0) continue;
        // From 1-based start and width to a 0-based range with its end excluded: start 5 and width
        // 3 give 4 to 7. The first identifier sets the bounds and later ones widen them, so the
        // list must be tested before the append.
        const qsizetype inicio = id.inicio - 1, fim = inicio + id.largura;
        m_inicioIdentificadores = m_identificadores.isEmpty() ? inicio : qMin(m_inicioIdentificadores, inicio);
        m_fimIdentificadores = m_identificadores.isEmpty() ? fim : qMax(m_fimIdentificadores, fim);
        m_identificadores.append(id);
    }
}

Registro::Registro(const Registro &Outro) { *this = Outro; }

Registro &Registro::operator=(const Registro &Outro) {
    if (this == &Outro) return *this;
    // Emptied first so that cresce hands out room from position 0. This would also destroy the
    // source if a record were assigned to itself, hence the test above.
    m_tamanho = 0;
    std::copy_n(Outro.m_posicoes, Outro.m_tamanho, cresce(Outro.m_tamanho));
    m_text = Outro.m_text;
    m_bancario = Outro.m_bancario;
    m_identificadores = Outro.m_identificadores;
    m_inicioIdentificadores = Outro.m_inicioIdentificadores;
    m_fimIdentificadores = Outro.m_fimIdentificadores;
    return *this;
}

bool Registro::TocaIdentificadorEm(qsizetype Inicio, qsizetype Fim) const {
    return std::any_of(m_identificadores.cbegin(), m_identificadores.cend(), [=](const Identificador &Id) {
        // Ranges that merely meet do not overlap: an identifier at 5 with width 3 covers 4 to 7,
        // and a field from 7 to 9 leaves it alone.
        return Id.inicio - 1 < Fim && Inicio < Id.inicio - 1 + Id.largura;
    });
}

void Registro::RegraPorPosicao(qsizetype Inicio, qsizetype Fim) {
    for (qsizetype i = Inicio; i < Fim; ++i) {
        const char16_t c = m_posicoes[i];
        // Inside an identifier printable ASCII stays as typed, small letters included; other
        // characters follow the rule even there.
        if (c >= 0x20 && c < 0x7F && TocaIdentificadorEm(i, i + 1)) continue;
        m_posicoes[i] = CaractereBancario(c);
    }
}

void Registro::amplia(qsizetype Minimo) {
    // Minimo is the whole capacity needed, not the increase. Doubling keeps repeated appends
    // cheap: from 400, a need of 500 gives 800 and a need of 1000 gives 1000.
    const qsizetype capacidade = qMax(Minimo, 2 * m_capacidade);
    // Left unset: only the positions written are ever read.
    std::unique_ptr<char16_t[]> novo(new char16_t[size_t(capacidade)]);
    // The copy comes before the move below, which frees the earlier block that m_posicoes may
    // still point into. Pointers got from cresce before a growth are stale afterwards.
    std::copy_n(m_posicoes, m_tamanho, novo.get());
    m_externo = std::move(novo);
    m_posicoes = m_externo.get();
    m_capacidade = capacidade;
}

// Positions are only ever added: a text of another length is stale.
const QString &Registro::texto() const {
    // An empty record has the same length as a null string, so isNull is tested to return an empty
    // one instead. Code that rewrites a position without changing the length would have to clear
    // m_text itself.
    if (m_text.size() != m_tamanho || m_text.isNull())
        m_text = QString(reinterpret_cast<const QChar *>(m_posicoes), m_tamanho);
    return m_text;
}

void Registro::BytesBancarios(char *Destino) const {
    const char16_t *c = m_posicoes, *fim = m_posicoes + m_tamanho;
    // A record without the banking rule holds text as it came, so the rule is applied on the way
    // out; Destino needs m_tamanho bytes in both cases.
    if (!m_bancario) return bancario(QStringView(c, fim), Destino);
    // Every position already follows the rule: printable ASCII, narrowed.
#ifdef __SSE2__
    for (; fim - c >= 16; c += 16, Destino += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino),
                         _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + 8))));
#endif
    for (; c != fim; ++c) *Destino++ = char(*c);
}

void Registro::acrescentaLongo(QStringView S) {
    const char16_t *origem = S.utf16();
    // A view into this record would not survive the growth below.
    if (origem >= m_posicoes && origem < m_posicoes + m_tamanho)
        return acrescentaLongo(S.toString());
    // Taken before cresce raises m_tamanho, so that inicio to m_tamanho is afterwards exactly the
    // new field.
    const qsizetype inicio = m_tamanho;
    char16_t *out = cresce(S.size());
    if (m_bancario) {
        // A field clear of identifiers takes the fast conversion. One that touches an identifier
        // is copied raw first, since RegraPorPosicao decides for each position where it stands in
        // the record.
        if (!TocaIdentificador(inicio, m_tamanho)) return bancario(S, out);
        std::copy_n(origem, S.size(), out);
        return RegraPorPosicao(inicio, m_tamanho);
    }
    const char16_t *c = origem, *fim = origem + S.size();
#ifdef __SSE2__
    // Eight positions at a time, then four (most fields are short): a
    // control character (below 0x20, or 0x7F to 0x9F) becomes a blank.
    const __m128i zero = _mm_setzero_si128(), ate1F = _mm_set1_epi16(0x1F), de7F = _mm_set1_epi16(0x7F),
                  ate20 = _mm_set1_epi16(0x20), branco = _mm_set1_epi16(u' ');
    const auto semControles = [&](__m128i v) {
        const __m128i abaixo = _mm_cmpeq_epi16(_mm_subs_epu16(v, ate1F), zero);
        // Less 0x7F, the codes 0x7F to 0x9F become 0 to 0x20 and saturate to zero, while 0xA0
        // leaves 1 and is kept. Accented letters lie above that and pass unchanged.
        const __m128i c1 = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, de7F), ate20), zero);
        const __m128i controles = _mm_or_si128(abaixo, c1);
        return _mm_or_si128(_mm_andnot_si128(controles, v), _mm_and_si128(controles, branco));
    };
    for (; fim - c >= 8; c += 8, out += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         semControles(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c))));
    if (fim - c >= 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out),
                         semControles(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(c))));
        c += 4;
        out += 4;
    }
#endif
    for (; c != fim; ++c) *out++ = controle(*c) ? u' ' : *c;
}


// Digits and the sign are the same by any rule: copied as they stand.
Registro &Registro::N(qint64 Value, int Width) {
    char16_t buffer[24];
    char16_t *fim = buffer + std::size(buffer);
    const char16_t *inicio = DigitosInteiro(Value, fim);
    // The sign counts in Width and stays next to the digits: -5 in a width of 4 gives "00-5".
    preenche(Width - (fim - inicio), u'0');
    std::copy(inicio, static_cast<const char16_t *>(fim), cresce(fim - inicio));
    return *this;
}

// One pass: the digits go into the field's room as they are met, then move
// right past the zeros.
Registro &Registro::Digitos(QStringView S, int Width) {
    if (Width <= 0) return *this;
    // The whole field is claimed at once, so digits past Width are ignored: "12.345-6" in 8
    // positions gives 00123456, and in 4 it gives 1234. A text without digits leaves all zeros.
    char16_t *out = cresce(Width);
    qsizetype quantos = 0;
    for (const char16_t *c = S.utf16(), *fim = c + S.size(); c != fim && quantos < Width; ++c)
        if (char16_t(*c - u'0') <= 9) out[quantos++] = *c;
    // The two ranges overlap and the digits move right, so they are copied from the last one back.
    std::copy_backward(out, out + quantos, out + Width);
    std::fill_n(out, Width - quantos, u'0');
    return *this;
}


// The sign in front of the whole mask, as MascaraCentavos writes it.
Registro &Registro::Centavos(double Value, int Width) {
    const qint64 centavos = kavra::toCents(Value);
    char16_t buffer[24];
    char16_t *fim = buffer + std::size(buffer);
    const char16_t *inicio = digitos(magnitude(centavos), fim);
    // The sign is written before the zeros and is not counted in Width: -12.34 in a width of 6
    // gives "-001234", seven positions.
    if (centavos < 0) *cresce(1) = u'-';
    preenche(Width - (fim - inicio), u'0');
    std::copy(inicio, static_cast<const char16_t *>(fim), cresce(fim - inicio));
    return *this;
}

// Records of one run mostly carry the same few dates: the last one's digits
// are kept, the calendar is only consulted for another.
Registro &Registro::Data(kavra::DateTime Value) {
    thread_local struct {
        // NaN equals nothing, itself included, so the first call on each thread goes to the
        // calendar.
        double dias = std::numeric_limits<double>::quiet_NaN();
        char16_t ddmmaaaa[8];
    } ultima;
    if (Value.days() == ultima.dias) {
        std::copy_n(ultima.ddmmaaaa, 8, cresce(8));
        return *this;
    }
    const QDate d = Value.date();
    // A missing date, or a year that does not fit four digits, is left to formatDateTime and is
    // not kept for the next call.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
        acrescenta(kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), Value));
        return *this;
    }
    int dia, mes, ano;
    d.getDate(&ano, &mes, &dia);
    // The year is split by division: 2024 gives 2, then 20 % 10 = 0, 202 % 10 = 2 and 4.
    const char16_t ddmmaaaa[] = {char16_t(u'0' + dia / 10),   char16_t(u'0' + dia % 10),
                                 char16_t(u'0' + mes / 10),   char16_t(u'0' + mes % 10),
                                 char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10),
                                 char16_t(u'0' + ano / 10 % 10), char16_t(u'0' + ano % 10)};
    std::copy_n(ddmmaaaa, 8, cresce(8));
    ultima.dias = Value.days();
    std::copy_n(ddmmaaaa, 8, ultima.ddmmaaaa);
    return *this;
}

QString CompletaZerosEsquerda(const QString &S, int Width) {
    // Pads but does not cut: "42" to 5 gives "00042", and a text already longer comes back whole.
    return S.size() >= Width ? S : QString(Width - S.size(), u'0') + S;
}

QString CompletaEspacosDireita(const QString &S, int Width) {
    return S.size() >= Width ? S : S + QString(Width - S.size(), u' ');
}


void EscreveCampo(Registro &R, const CampoLeiaute &C, qint64 Numero) {
    if (C.tipo == 'N') {
        R.N(Numero, C.tamanho);
        return;
    }
    char16_t buffer[24];
    char16_t *fim = buffer + std::size(buffer);
    // For other types the number becomes text and follows the text overload. The view points into
    // the local buffer, so it is good only for this call.
    EscreveCampo(R, C, QStringView(DigitosInteiro(Numero, fim), fim));
}

QString MascaraZeros(qint64 Value, int Width) {
    char16_t buffer[24];
    char16_t *fim = buffer + std::size(buffer);
    const char16_t *inicio = digitos(magnitude(Value), fim);
    const qsizetype n = fim - inicio;
    const qsizetype sinal = Value < 0 ? 1 : 0;
    // Sign and digits are laid over a string of zeros: -5 in a width of 3 gives "-005", and 12345
    // in 3 keeps its five digits. As in Centavos, the sign adds to the width.
    QString out(sinal + qMax(qsizetype(Width), n), u'0');
    if (sinal) out[0] = u'-';
    std::copy(inicio, static_cast<const char16_t *>(fim), reinterpret_cast<char16_t *>(out.data()) + (out.size() - n));
    return out;
}

QString MascaraCentavos(double Value, int Width) { return MascaraZeros(kavra::toCents(Value), Width); }

QString Primeiros(const QString &S, int N) { return S.left(N); }

// K counts from 1; a position outside the text gives an empty string, so callers can test short
// codes without checking the length.
QString Caractere(const QString &S, int K) { return K >= 1 && K <= S.size() ? S.mid(K - 1, 1) : QString(); }

bool UmDe(QStringView Codigo, std::initializer_list<const char16_t *> Lista) {
    // Codes are a few characters: compared as they go, no length taken first.
    const char16_t *codigo = Codigo.utf16();
    const qsizetype tamanho = Codigo.size();
    for (const char16_t *c : Lista) {
        qsizetype i = 0;
        while (i < tamanho && c[i] && c[i] == codigo[i]) ++i;
        // Both must end together: against the code "10", the entry "1" stops after one character
        // and does not match. The entries have to be zero-terminated.
        if (i == tamanho && !c[i]) return true;
    }
    return false;
}

QString SemTracoEBarra(const QString &S) {
    QString out = S;
    // Only the first dash and the first slash go: "12-34/5-6" becomes "12345-6".
    if (const qsizetype traco = out.indexOf(u'-'); traco >= 0) out.remove(traco, 1);
    if (const qsizetype barra = out.indexOf(u'/'); barra >= 0) out.remove(barra, 1);
    return out;
}


QString SomenteAlfanumericos(const QString &S) {
    QString out;
    out.reserve(S.size());
    for (QChar c : S)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) out += c;
    return out;
}

QString DiretorioLocal(const QString &Stored) {
    QString dir = Stored.trimmed();
    dir.replace(u'\\', u'/');
    // An empty directory stays empty, because a slash alone would mean the root. "C:\dados"
    // becomes "C:/dados/", ready for a file name to be added.
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir;
}
