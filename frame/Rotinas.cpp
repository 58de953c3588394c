#include "frame/Rotinas.h"
#include "platform/core/Format.h"

#include <QHash>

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

QString zeroFilledNumber(const QString &S, int width) {
    QString digits = SomenteNumeros(S);
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.mid(first).rightJustified(width, u'0');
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

const QHash<char16_t, char16_t> &accentTable() {
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        const auto add = [&t](const char16_t *from, char16_t to) {
            for (const char16_t *p = from; *p; ++p)
                t.insert(*p, to);
        };
        add(u"\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡", u' ');
        add(u"ÀÁÂÃÄÅÆ", u'A');
        add(u"àáâãäåæª¦", u'a');
        add(u"Ç", u'C');
        add(u"ç¢", u'c');
        add(u"ÈÉÊË", u'E');
        add(u"èéêë", u'e');
        add(u"ÌÍÎÏ¡", u'I');
        add(u"ìíîï", u'i');
        add(u"Ð", u'D');
        add(u"Ñ", u'N');
        add(u"ñ", u'n');
        add(u"ÒÓÔÕÖØ", u'O');
        add(u"òóôõöø°º§", u'o');
        add(u"ÙÚÛ", u'U');
        add(u"ùúûµ", u'u');
        add(u"ÝŸ", u'Y');
        add(u"ýÿ¥", u'y');
        add(u"ß", u'b');
        add(u"²", u'2');
        add(u"³", u'3');
        add(u"Œ", u'R');
        add(u"œŠ", u'S');
        add(u"Ž", u'Z');
        add(u"ž", u'z');
        add(u"ƒ", u'f');
        return t;
    }();
    return table;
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

QString SomenteNumeros(const QString &S) {
    QString out;
    for (QChar c : S)
        if (isDigit(c))
            out += c;
    return out;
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

QString RemoveAcentos(const QString &S) {
    const auto &table = accentTable();
    QString out = S;
    for (QChar &c : out) {
        const auto it = table.constFind(c.unicode());
        if (it != table.constEnd())
            c = QChar(*it);
    }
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

// Only the first seven characters are read.
QString DigitoModulo11Sete(const QString &S) {
    static const int weights[7] = {2, 7, 6, 5, 4, 3, 2};
    const QString padded = ZerosEsquerda(S, 7);
    int sum = 0;
    for (int pos = 1; pos <= 7; ++pos)
        sum += digitAt(padded, pos) * weights[pos - 1];
    const int r = sum % 11;
    return r == 0 || r == 1 ? QStringLiteral("0") : QString::number(11 - r);
}

bool ValidaCodigoBarras(const QString &Barcode) {
    std::array<int, 44> digits{};
    for (int pos = 1; pos <= 44; ++pos)
        digits[pos - 1] = digitAt(Barcode, pos);
    return kavra::barcodeGeneralDigit(digits) == digits[4];
}

// Only the three field check digits are checked: positions 1 to 32 are read.
bool ValidaLinhaDigitavel(const QString &Line) {
    const int expected1 = mod10Expected(fieldSum(Line, 1, 9, 2));
    const int expected2 = mod10Expected(fieldSum(Line, 11, 20, 1));
    const int expected3 = mod10Expected(fieldSum(Line, 22, 31, 1));
    const int digit1 = digitAt(Line, 10), digit2 = digitAt(Line, 21), digit3 = digitAt(Line, 32);
    return digit1 == expected1 && digit2 == expected2 && digit3 == expected3;
}
