#pragma once
#include "platform/core/Exception.h"

namespace kavra::db {

// A failure of the database engine. `oraCode` is the Oracle code the ERP's
// error-text package knows ("ORA-00001" for a unique key, ...), empty when
// there is none; `statement` is the SQL as the system wrote it; `engineCode`
// the engine's own result code, 0 when the failure did not come from it.
// message() is the user's text, in Portuguese and without the statement;
// technicalText() (also what()) keeps the engine's words and the statement.
class DatabaseError : public kavra::Exception {
public:
    DatabaseError(const QString &engineMessage, const QString &statement, const QString &oraCode = {},
                  int engineCode = 0);

    const QString &engineMessage() const { return m_engineMessage; }
    const QString &statement() const { return m_statement; }
    const QString &oraCode() const { return m_oraCode; }
    int engineCode() const { return m_engineCode; }
    const QString &technicalText() const { return m_technical; }

    // A failure of the connection itself: `userText` is all the clerk reads;
    // the client library's own words stay in technicalText, for the log.
    static DatabaseError ofConnection(const QString &userText, const QString &libraryText, const QString &statement,
                                      bool lost);
    // The connection to a server went away while working (not at opening).
    bool connectionLost() const { return m_engineCode == kConnectionLost; }
    // Whether `e` is such a failure: a job that reports failures item by item
    // stops at it instead, since every item after would fail alike.
    static bool lost(const std::exception &e) {
        const auto *d = dynamic_cast<const DatabaseError *>(&e);
        return d && d->connectionLost();
    }

    // What the user reads for a failure: the known Oracle codes and engine
    // failures in Portuguese; the server's own application errors
    // (ORA-20000 to ORA-20999) and the system's own texts as they are.
    static QString userText(const QString &oraCode, const QString &engineMessage, int engineCode = 0);

private:
    static constexpr int kConnectionLost = 0x4c00;   // no engine's code
    DatabaseError(const QString &engineMessage, const QString &statement, const QString &oraCode, int engineCode,
                  const QString &technicalText);
    QString m_engineMessage, m_statement, m_oraCode, m_technical;
    int m_engineCode = 0;
};

} // namespace kavra::db
