#pragma once
#include "platform/db/DataSet.h"

#include <QString>

namespace kavra::db {

// The statements that write a cached data set's changes: :FIELD takes the
// row's new value, :OLD_FIELD the value it was read with. Changeable at run
// time; an empty statement leaves that kind of change in memory.
class UpdateSql {
public:
    QString insertSql, modifySql, deleteSql;

    QString statement(UpdateKind kind) const {
        switch (kind) {
        case UpdateKind::Insert: return insertSql;
        case UpdateKind::Modify: return modifySql;
        case UpdateKind::Delete: return deleteSql;
        }
        return {};
    }
    void setStatement(UpdateKind kind, const QString &sql) {
        (kind == UpdateKind::Insert ? insertSql : kind == UpdateKind::Modify ? modifySql : deleteSql) = sql;
    }
};

} // namespace kavra::db
