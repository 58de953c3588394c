#include "platform/ui/CheckCPF.h"

TCheckCPF::TCheckCPF(QObject *parent) : TaxIdCheck(parent) {}

bool TCheckCPF::IsValid(const QString &S) const {
    QList<int> d;
    for (QChar c : S) {
        if (c >= u'0' && c <= u'9')
            d << c.unicode() - u'0';
        else if (c != u' ' && c != u'-' && c != u'.')
            return false;
    }
    if (d.isEmpty())
        return true;
    if (d.size() != 11)
        return false;
    int sum1 = 0, sum2 = 0;
    for (int i = 0; i < 9; ++i)
        sum1 += d[i] * (i + 1);
    const int k1 = sum1 % 11 % 10;
    for (int i = 1; i < 9; ++i)
        sum2 += d[i] * i;
    const int k2 = (sum2 + k1 * 9) % 11 % 10;
    return d[9] == k1 && d[10] == k2;
}
