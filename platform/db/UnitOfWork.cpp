/*
 * Runs work in its own transaction or, when one is open, in a savepoint of it.
 */
#include "platform/db/UnitOfWork.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QByteArray>

namespace kavra::db {

namespace {

int g_depth = 0;

} // namespace

void runAsUnit(Database &database, const std::function<void()> &work, bool keepOpen) {
    if (!database.inTransaction()) {
        database.startTransaction();
        try {
            work();
            if (!keepOpen) database.commit();
        } catch (...) {
            // The work may have ended the transaction itself.
            if (database.inTransaction()) database.rollback();
            throw;
        }
        return;
    }
    Connection &c = database.connection();
    // The depth keeps nested names apart: KAVRA_UNIT_1, then KAVRA_UNIT_2 inside it. Each way out
    // lowers it again.
    const QByteArray name = "KAVRA_UNIT_" + QByteArray::number(++g_depth);
    try {
        c.savepoint(name);
    } catch (...) {
        --g_depth;
        throw;
    }
    try {
        work();
        c.releaseSavepoint(name);
    } catch (...) {
        try {
            c.rollbackToSavepoint(name);
            // Rolling back to a savepoint leaves it open, hence the release.
            c.releaseSavepoint(name);
        } catch (const DatabaseError &) {
            // the work's own failure is the one to report
        }
        --g_depth;
        throw;
    }
    --g_depth;
}

} // namespace kavra::db
