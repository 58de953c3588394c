#include "platform/db/UnitOfWork.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QByteArray>

namespace kavra::db {

namespace {

int g_depth = 0;

void exec(Connection &c, const QByteArray &sql) {
    if (sqlite3_exec(c.handle(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(c.handle()));
}

} // namespace

void runAsUnit(Database &database, const std::function<void()> &work, bool keepOpen) {
    if (!database.inTransaction()) {
        database.startTransaction();
        try {
            work();
            if (!keepOpen) database.commit();
        } catch (...) {
            if (database.inTransaction()) database.rollback();
            throw;
        }
        return;
    }
    Connection &c = database.connection();
    const QByteArray name = "KAVRA_UNIT_" + QByteArray::number(++g_depth);
    try {
        exec(c, "SAVEPOINT " + name);
    } catch (...) {
        --g_depth;
        throw;
    }
    try {
        work();
        exec(c, "RELEASE " + name);
    } catch (...) {
        sqlite3_exec(c.handle(), ("ROLLBACK TO " + name).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(c.handle(), ("RELEASE " + name).constData(), nullptr, nullptr, nullptr);
        --g_depth;
        throw;
    }
    --g_depth;
}

} // namespace kavra::db
