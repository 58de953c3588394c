#include "frame/Rotinas.h"
#include "platform/core/Format.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A character that must be a digit; beyond the text's end counts as 0.
int digitAt(const QString &s, int position) {
    if (position > s.size())
        return 0;
    const QChar c = s.at(position - 1);
    if (!isDigit(c))
        throw kavra::ConvertError(QString(c));
    return c.unicode() - u'0';
}

QString fillLeft(const QString &S, int Width, QChar fill) {
    const QString trimmed = TrimEspacos(S);
    return ReplicaCaractere(fill, Width - int(trimmed.size())) + trimmed;
}

// The digits of S without its leading zeros, filled to width with "0".
QString zeroFilledNumber(const QString &S, int width) {
    const QStringView significant = AlgarismosSignificativos(S);
    const QChar *p = significant.begin(), *end = significant.end();
    qsizetype digits = 0;
    for (const QChar *q = p; q != end; ++q)
        digits += isDigit(*q);
    QString out(qMax(qsizetype(width), digits), u'0');
    QChar *o = out.data() + (out.size() - digits);
    for (; p != end; ++p)
        if (isDigit(*p))
            *o++ = *p;
    return out;
}

// Sum of a digitable-line field, weights alternating from `firstWeight`,
// products above 9 reduced to the sum of their digits.
int fieldSum(const QString &line, int from, int to, int firstWeight) {
    int sum = 0;
    int weight = firstWeight;
    for (int pos = from; pos <= to; ++pos) {
        const int p = digitAt(line, pos) * weight;
        sum += p > 9 ? p / 10 + p % 10 : p;
        weight = weight == 2 ? 1 : 2;
    }
    return sum;
}

int mod10Expected(int sum) { return (10 - sum % 10) % 10; }

// What each accented or troublesome character becomes; every other
// character stays as it is.
struct Accent {
    const char16_t *from;
    char16_t to;
};
constexpr Accent kAccents[] = {
    {u"\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡", u' '},
    {u"ÀÁÂÃÄÅÆ", u'A'},
    {u"àáâãäåæª¦", u'a'},
    {u"Ç", u'C'},
    {u"ç¢", u'c'},
    {u"ÈÉÊË", u'E'},
    {u"èéêë", u'e'},
    {u"ÌÍÎÏ¡", u'I'},
    {u"ìíîï", u'i'},
    {u"Ð", u'D'},
    {u"Ñ", u'N'},
    {u"ñ", u'n'},
    {u"ÒÓÔÕÖØ", u'O'},
    {u"òóôõöø°º§", u'o'},
    {u"ÙÚÛ", u'U'},
    {u"ùúûµ", u'u'},
    {u"ÝŸ", u'Y'},
    {u"ýÿ¥", u'y'},
    {u"ß", u'b'},
    {u"²", u'2'},
    {u"³", u'3'},
    {u"Œ", u'R'},
    {u"œŠ", u'S'},
    {u"Ž", u'Z'},
    {u"ž", u'z'},
    {u"ƒ", u'f'},
};

// The table flattened for reading a text at a time: one slot per Latin-1
// character (0 where it stays) and the few beyond Latin-1 apart.
struct AccentMap {
    char16_t latin1[256] = {};
    QHash<char16_t, char16_t> beyond;
    AccentMap() {
        for (const Accent &a : kAccents)
            for (const char16_t *p = a.from; *p; ++p) {
                if (*p < 256)
                    latin1[*p] = a.to;
                else
                    beyond.insert(*p, a.to);
            }
    }
    // The replacement of c, or 0 when c stays.
    char16_t operator()(char16_t c) const { return c < 256 ? latin1[c] : beyond.value(c, 0); }
};

const AccentMap &accentMap() {
    static const AccentMap map;
    return map;
}

} // namespace

namespace kavra {

int barcodeGeneralDigit(const std::array<int, 44> &digits) {
    // Weights 2..9 cycling from the right, position 5 (the digit itself) skipped.
    int sum = 0;
    int weight = 2;
    for (int pos = 44; pos >= 1; --pos) {
        if (pos == 5)
            continue;
        sum += digits[pos - 1] * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r == 0 || r == 1 || r == 10 ? 1 : 11 - r;
}

} // namespace kavra

// A text of digits alone comes back shared, not copied.
QString SomenteNumeros(const QString &S) {
    const QChar *begin = S.constBegin(), *end = S.constEnd();
    const QChar *p = begin;
    while (p != end && isDigit(*p))
        ++p;
    if (p == end)
        return S.isEmpty() ? QString() : S;
    if (p == begin && std::none_of(p, end, isDigit))
        return QString();
    QString out;
    out.reserve(S.size());
    out.append(begin, p - begin);
    for (; p != end; ++p)
        if (isDigit(*p))
            out.append(*p);
    return out;
}

bool MesmosNumeros(QStringView A, QStringView B) {
    // Mostly the same text twice.
    if (A == B) return true;
    const QChar *a = A.begin(), *b = B.begin();
    for (;;) {
        while (a != A.end() && !isDigit(*a)) ++a;
        while (b != B.end() && !isDigit(*b)) ++b;
        if (a == A.end() || b == B.end()) return a == A.end() && b == B.end();
        if (*a++ != *b++) return false;
    }
}

bool NumeroPositivo(QStringView S) {
    qint64 valor = 0;
    for (const QChar c : S) {
        if (!isDigit(c)) continue;
        const int d = c.unicode() - u'0';
        if (valor > (std::numeric_limits<qint64>::max() - d) / 10) return false;
        valor = valor * 10 + d;
    }
    return valor > 0;
}

QString TrimDireita(const QString &S) {
    qsizetype end = S.size();
    while (end > 0 && S.at(end - 1) == u' ')
        --end;
    return S.left(end);
}

QString TrimEsquerda(const QString &S) {
    qsizetype start = 0;
    while (start < S.size() && S.at(start) == u' ')
        ++start;
    return S.mid(start);
}

QString TrimEspacos(const QString &S) { return TrimEsquerda(TrimDireita(S)); }

QString ReplicaCaractere(QChar Ch, int N) { return N > 0 ? QString(N, Ch) : QString(); }

QString ReplicaTexto(const QString &S, int N) { return N > 0 ? S.repeated(N) : QString(); }

QString Espacos(int N) { return ReplicaCaractere(u' ', N); }

// The fill is counted on the trimmed text, so the field always has its width.
QString AlinhaDireitaEspacos(const QString &S, int Width) { return fillLeft(S, Width, u' '); }

QString ZerosEsquerda(const QString &S, int Width) { return fillLeft(S, Width, u'0'); }

QString NomeMes(int Month) { return kavra::ptbr::monthName(Month); }

std::array<quint16, 7> DecodificaDataHora(kavra::DateTime Value) {
    const QDate d = Value.date();
    const QTime t = Value.time();
    return {quint16(d.year()), quint16(d.month()), quint16(d.day()), quint16(t.hour()),
            quint16(t.minute()), quint16(t.second()), quint16(t.msec())};
}

void RemoveAcentosEm(QChar *Begin, QChar *End) {
    const AccentMap &map = accentMap();
    for (QChar *c = Begin; c != End; ++c)
        if (const char16_t to = map(c->unicode()))
            *c = QChar(to);
}

// Most texts have nothing to replace: they come back shared, not copied.
QString RemoveAcentos(const QString &S) {
    const AccentMap &map = accentMap();
    const QChar *begin = S.constData();
    const qsizetype size = S.size();
    qsizetype i = 0;
    while (i < size && !map(begin[i].unicode()))
        ++i;
    if (i == size)
        return S;
    QString out = S;
    QChar *text = out.data();
    for (; i < size; ++i)
        if (const char16_t to = map(text[i].unicode()))
            text[i] = QChar(to);
    return out;
}

// Read as a whole number: exact for any count of digits.
QString Numero15(const QString &S) { return zeroFilledNumber(S, 15); }

QString Numero8(const QString &S) { return zeroFilledNumber(S, 8); }

QString TrocaCaractere(const QString &S, QChar Old, QChar New) {
    QString out = S;
    return out.replace(Old, New);
}

QString ApagaTrecho(const QString &S, int Index, int Count) {
    if (Index < 1 || Index > S.size() || Count <= 0)
        return S;
    QString out = S;
    return out.remove(Index - 1, Count);
}

int DigitoModulo(const QString &S, int Modulus) {
    if (Modulus != 10 && Modulus != 11)
        return 0;
    int sum = 0;
    int weight = 2;
    for (qsizetype i = S.size() - 1; i >= 0; --i) {
        const QChar c = S.at(i);
        if (!isDigit(c))
            continue;
        const int p = (c.unicode() - u'0') * weight;
        if (Modulus == 10) {
            sum += p / 10 + p % 10;
            weight = weight == 2 ? 1 : 2;
        } else {
            sum += p;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    const int r = sum % Modulus;
    if (r == 0)
        return 0;
    if (Modulus == 10)
        return 10 - r;
    return r == 1 ? 0 : 11 - r;
}

// Only the first seven characters are read. A remainder of 1 would need a
// digit of 10, which the bank writes as "P".
QString DigitoModulo11Sete(const QString &S) {
    static const int weights[7] = {2, 7, 6, 5, 4, 3, 2};
    const QString padded = ZerosEsquerda(S, 7);
    int sum = 0;
    for (int pos = 1; pos <= 7; ++pos)
        sum += digitAt(padded, pos) * weights[pos - 1];
    const int r = sum % 11;
    if (r == 0) return QStringLiteral("0");
    return r == 1 ? QStringLiteral("P") : QString::number(11 - r);
}

bool ValidaCodigoBarras(const QString &Barcode) {
    std::array<int, 44> digits{};
    for (int pos = 1; pos <= 44; ++pos)
        digits[pos - 1] = digitAt(Barcode, pos);
    return kavra::barcodeGeneralDigit(digits) == digits[4];
}

namespace {

int moduloArrecadacao(QChar IdentificadorValor) { return IdentificadorValor == u'6' || IdentificadorValor == u'7' ? 10 : 11; }

bool soDigitos(const QString &S) {
    return !S.isEmpty() && std::all_of(S.begin(), S.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

ConferenciaArrecadacao ConfereCodigoArrecadacao(const QString &Codigo) {
    ConferenciaArrecadacao r;
    r.codigoBarras = Codigo;
    if (!soDigitos(Codigo)) r.falha = FalhaArrecadacao::NaoNumerico;
    else if (Codigo.size() != 44) r.falha = FalhaArrecadacao::Tamanho;
    else if (Codigo.at(0) != u'8') r.falha = FalhaArrecadacao::NaoArrecadacao;
    else if (DigitoModulo(Codigo.left(3) + Codigo.mid(4), moduloArrecadacao(Codigo.at(2))) != Codigo.at(3).digitValue())
        r.falha = FalhaArrecadacao::DigitoGeral;
    return r;
}

ConferenciaArrecadacao ConfereLinhaArrecadacao(const QString &Linha) {
    ConferenciaArrecadacao r;
    if (!soDigitos(Linha)) r.falha = FalhaArrecadacao::NaoNumerico;
    else if (Linha.size() != 48) r.falha = FalhaArrecadacao::Tamanho;
    else if (Linha.at(0) != u'8') r.falha = FalhaArrecadacao::NaoArrecadacao;
    if (r.falha != FalhaArrecadacao::Nenhuma) return r;
    const int modulo = moduloArrecadacao(Linha.at(2));
    for (int b = 0; b < 4; ++b) {
        const QString bloco = Linha.mid(b * 12, 11);
        r.codigoBarras += bloco;
        if (r.bloco == 0 && DigitoModulo(bloco, modulo) != Linha.at(b * 12 + 11).digitValue()) r.bloco = b + 1;
    }
    if (r.bloco) {
        r.falha = FalhaArrecadacao::DigitoBloco;
        return r;
    }
    r.falha = ConfereCodigoArrecadacao(r.codigoBarras).falha;
    return r;
}

// Only the three field check digits are checked: positions 1 to 32 are read.
bool ValidaLinhaDigitavel(const QString &Line) {
    const int expected1 = mod10Expected(fieldSum(Line, 1, 9, 2));
    const int expected2 = mod10Expected(fieldSum(Line, 11, 20, 1));
    const int expected3 = mod10Expected(fieldSum(Line, 22, 31, 1));
    const int digit1 = digitAt(Line, 10), digit2 = digitAt(Line, 21), digit3 = digitAt(Line, 32);
    return digit1 == expected1 && digit2 == expected2 && digit3 == expected3;
}

QStringView AlgarismosSignificativos(QStringView Numero) {
    qsizetype i = 0;
    while (i < Numero.size() && (Numero[i] == u'0' || !isDigit(Numero[i]))) ++i;
    return Numero.mid(i);
}
