#pragma once
#include "platform/core/Exception.h"

namespace kavra::db {

// A failure of the database engine. `oraCode` is the Oracle code the ERP's
// error-text package knows ("ORA-00001" for a unique key, ...), empty when
// there is none; `statement` is the SQL as the system wrote it.
class DatabaseError : public kavra::Exception {
public:
    DatabaseError(const QString &engineMessage, const QString &statement, const QString &oraCode = {});

    const QString &engineMessage() const { return m_engineMessage; }
    const QString &statement() const { return m_statement; }
    const QString &oraCode() const { return m_oraCode; }

private:
    QString m_engineMessage, m_statement, m_oraCode;
};

} // namespace kavra::db
