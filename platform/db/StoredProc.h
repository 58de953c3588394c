#pragma once
#include "platform/db/Param.h"

#include <QString>

namespace kavra::db {

class Database;

// A server procedure called with named in/out parameters. Procedures are
// registered on the connection (Connection::registerProcedure); outputs come
// back in the parameters.
class StoredProc {
public:
    explicit StoredProc(const QString &databaseName = QStringLiteral("Data_Base"));

    QString databaseName;
    QString storedProcName;   // "KAVRA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO"
    ParamList &params() { return m_params; }
    Param &paramByName(const QString &name);   // adds the parameter when new
    void execProc();

private:
    ParamList m_params;
};

} // namespace kavra::db
