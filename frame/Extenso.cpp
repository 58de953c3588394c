/*
 * Spells an amount of money in Brazilian Portuguese words. The amount is turned into whole cents
 * and cut into groups of three digits; groupWords spells each group, and GetExtensoFmt joins the
 * groups with the separators the language wants and adds the currency names. The object keeps
 * value, names and text in step: both setters rebuild the text, so reading it costs nothing.
 */
#include "frame/Extenso.h"
#include "platform/core/Rounding.h"

namespace {

const char *const kUnits[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"};
// Indexed by the unit digit, so index 1 is eleven; ten itself comes from kTens[1].
const char *const kTeens[] = {"", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis",
                              "dezessete", "dezoito", "dezenove"};
const char *const kTens[] = {"", "dez", "vinte", "trinta", "quarenta", "cinquenta", "sessenta",
                             "setenta", "oitenta", "noventa"};
const char *const kHundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                 "seiscentos", "setecentos", "oitocentos", "novecentos"};

// Words of a group of three digits (0..999) with its suffix.
QString groupWords(int n, const QString &singular, const QString &plural) {
    if (n == 0)
        return {};
    const int h = n / 100, t = n / 10 % 10, u = n % 10;
    QStringList words;
    // Exactly 100 is "cem"; 101 to 199 start with "cento".
    words << (n == 100 ? QStringLiteral("cem") : QString::fromUtf8(kHundreds[h]));
    if (t == 1 && u != 0) {
        words << QString::fromUtf8(kTeens[u]);
    } else {
        words << QString::fromUtf8(kTens[t]) << QString::fromUtf8(kUnits[u]);
    }
    // Zero digits leave empty words in the list; kept, they would turn 105 into "cento e  e
    // cinco".
    words.removeAll(QString());
    return words.join(QStringLiteral(" e ")) + (n < 2 ? singular : plural);
}

// ", " between groups when the group has hundreds and more (duzentos e cinquenta),
// " e " otherwise.
QString joiner(int n) { return n >= 100 && n % 100 != 0 ? QStringLiteral(", ") : QStringLiteral(" e "); }

} // namespace

TExtenso::TExtenso(QObject *parent)
    : QObject(parent),
      FCurrency{QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"),
                QStringLiteral("centavos")} {}

void TExtenso::setValue(double value) {
    if (value == FValue)
        return;
    FValue = value;
    FText = GetExtenso(value);
}

void TExtenso::setCurrency(const QStringList &lines) {
    // A short list changes only the first names and extra lines are ignored, so FCurrency keeps
    // the four entries GetExtenso indexes.
    for (int i = 0; i < 4 && i < lines.size(); ++i)
        FCurrency[i] = lines[i];
    FText = GetExtenso(FValue);
}

QString TExtenso::GetExtenso(double AValue) const {
    return GetExtensoFmt(AValue, FCurrency[0], FCurrency[1], FCurrency[2], FCurrency[3]);
}

QString TExtenso::GetExtensoFmt(double AValue, const QString &AUnit, const QString &AUnits,
                                const QString &AFrac, const QString &AFracs) {
    if (AValue == 0 || AValue >= 1e12 || AValue < 0)
        return {};
    const qint64 cents = kavra::toCents(AValue);
    const qint64 whole = cents / 100;
    const int b = int(whole / 1000000000 % 1000), m = int(whole / 1000000 % 1000),
              t = int(whole / 1000 % 1000), u = int(whole % 1000), c = int(cents % 100);

    const QString B = groupWords(b, QStringLiteral(" bilhão"), QStringLiteral(" bilhões"));
    const QString M = groupWords(m, QStringLiteral(" milhão"), QStringLiteral(" milhões"));
    const QString T = groupWords(t, QStringLiteral(" mil"), QStringLiteral(" mil"));
    const QString U = groupWords(u, QString(), QString());
    const QString C = groupWords(c, u' ' + AFrac, u' ' + AFracs);

    QString result = B;
    if (!result.isEmpty() && !M.isEmpty()) {
        if (m >= 100 && m % 100 != 0)
            result += QStringLiteral(", ");
        else
            result += !T.isEmpty() || !U.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" e ");
    }
    result += M;
    if (!result.isEmpty()) {
        // Round millions take "de": 2000000 gives "dois milhões de reais". With thousands but no
        // units the joiner decides: 1250000 gives "um milhão, duzentos e cinquenta mil reais",
        // 1200000 "um milhão e duzentos mil reais".
        if (T.isEmpty() && U.isEmpty())
            result += QStringLiteral(" de");
        else if (t * u != 0)
            result += QStringLiteral(", ");
        else if (!T.isEmpty())
            result += joiner(t);
    }
    result += T;
    // This also parts millions from units when T is empty: 1000005 gives "um milhão e cinco
    // reais".
    if (!result.isEmpty() && !U.isEmpty())
        result += joiner(u);
    result += U;
    // The unit word follows the amount as written (1.999 is "dois reais").
    const double amount = double(cents) / 100;
    if (amount >= 2)
        result += u' ' + AUnits;
    else if (amount >= 1)
        result += u' ' + AUnit;
    // Below one unit there is no unit word, so 0.50 is just "cinquenta centavos".
    if (!result.isEmpty() && !C.isEmpty())
        result += QStringLiteral(" e ");
    return result + C;
}
