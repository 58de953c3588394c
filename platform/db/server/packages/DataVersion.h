#pragma once
#include "platform/db/Connection.h"

#include <sqlite3.h>

namespace kavra::db::server::packages {

// Tells a package whether the database may have changed since it last read:
// any write of this connection or a commit of another one. Package caches
// built from whole tables stay valid while nothing changes, so a list that
// calls a function once per row reads the tables once, not once per row.
class DataVersion {
public:
    // True (and remembers the new version) when a write may have happened.
    bool changed(Connection &connection) {
        sqlite3 *db = connection.handle();
        unsigned int fileVersion = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &fileVersion);
        const sqlite3_int64 changes = sqlite3_total_changes64(db);
        if (m_valid && changes == m_changes && fileVersion == m_fileVersion) return false;
        m_valid = true;
        m_changes = changes;
        m_fileVersion = fileVersion;
        return true;
    }

private:
    bool m_valid = false;
    sqlite3_int64 m_changes = 0;
    unsigned int m_fileVersion = 0;
};

} // namespace kavra::db::server::packages
