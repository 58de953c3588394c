#include "platform/core/DueDateFactor.h"
#include "platform/core/Exception.h"

#include <cmath>

namespace kavra {

int dueDateFactor(DateTime due) {
    const double days = std::floor(due.days()) - kDueDateFactorBase;
    if (days < 0) throw Exception(QStringLiteral("Vencimento anterior a 07/10/1997 não tem fator de vencimento"));
    const qint64 d = qint64(days);
    return int(d < 10000 ? d : (d - 10000) % 9000 + 1000);
}

DateTime dueDateOfFactor(int factor, DateTime reference) {
    if (factor < 1000 || factor > 9999) return DateTime();
    const double first = kDueDateFactorBase + factor;   // the first cycle, up to 2025-02-21
    const double ref = std::floor(reference.days());
    double best = first;
    // Each later cycle is 9000 days on; the nearest to the reference wins.
    for (double d = first + 9000; std::abs(d - ref) < std::abs(best - ref); d += 9000) best = d;
    return DateTime(best);
}

} // namespace kavra
