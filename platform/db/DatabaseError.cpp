#include "platform/db/DatabaseError.h"

namespace kavra::db {
namespace {
QString compose(const QString &engineMessage, const QString &statement, const QString &oraCode) {
    QString text = oraCode.isEmpty() ? engineMessage : oraCode + u": "_qs + engineMessage;
    if (!statement.isEmpty()) text += u"\nSQL: "_qs + statement.trimmed();
    return text;
}
} // namespace

DatabaseError::DatabaseError(const QString &engineMessage, const QString &statement, const QString &oraCode)
    : Exception(compose(engineMessage, statement, oraCode)),
      m_engineMessage(engineMessage), m_statement(statement), m_oraCode(oraCode) {}

} // namespace kavra::db
