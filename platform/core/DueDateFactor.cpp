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

} // namespace kavra
