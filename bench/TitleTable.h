#pragma once
// The table both database benchmarks read: titles with a key, a text, an
// amount and a date.
#include "platform/db/Connection.h"

#include <memory>

namespace bench {

inline std::unique_ptr<kavra::db::Connection> titleTable(int rows) {
    auto db = kavra::db::Connection::open(QStringLiteral(":memory:"));
    db->execute(QStringLiteral("CREATE TABLE KAVRA_FIN.TITULO (SEQUENCIAL NUMBER(10) PRIMARY KEY, "
                               "NUMERO VARCHAR2(20), VALOR NUMBER(15,2), VENCIMENTO DATE)"));
    db->startTransaction();
    const QString insert = QStringLiteral("INSERT INTO KAVRA_FIN.TITULO VALUES (:S, :N, :V, :D)");
    for (int i = 1; i <= rows; ++i)
        db->execute(insert, {{QStringLiteral("S"), i}, {QStringLiteral("N"), QStringLiteral("NF-%1").arg(i)},
                             {QStringLiteral("V"), i * 1.25}, {QStringLiteral("D"), 46000.0 + i % 365}});
    db->commit();
    return db;
}

} // namespace bench
