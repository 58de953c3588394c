#include "platform/ui/CheckCGC.h"

TCheckCGC::TCheckCGC(QObject *parent) : TaxIdCheck(parent) {}

bool TCheckCGC::IsValid(const QString &S) const {
    QList<int> d;
    for (QChar c : S) {
        if (c >= u'0' && c <= u'9')
            d << c.unicode() - u'0';
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'/')
            return false;
    }
    if (d.isEmpty())
        return true;
    if (d.size() != 14)
        return false;
    static const int w1[12] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int w2[13] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int sum1 = 0, sum2 = 0;
    for (int i = 0; i < 12; ++i)
        sum1 += d[i] * w1[i];
    for (int i = 0; i < 13; ++i)
        sum2 += d[i] * w2[i];
    return d[12] == sum1 % 11 % 10 && d[13] == sum2 % 11 % 10;
}
