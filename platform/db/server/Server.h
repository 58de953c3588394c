#pragma once
#include "platform/db/Connection.h"

#include <memory>

namespace kavra::db::server {

// The embedded stand-in for the ERP's Oracle server: opens (creating when
// new) a database file with every schema's tables and sequences, and
// registers the server packages on the connection.
std::unique_ptr<Connection> openDatabase(const QString &path, const OpenOptions &options = {});

// Applies the schema files that the database does not have yet. On a
// server only the database's owner may, and the clerks' role gets the
// rights on what was made.
void applySchema(Connection &connection);
// On a server: the role the clerks log in with (or a group of their logins),
// kept in the database; it gets the rights the module's statements need
// and no other. Only the database's owner may set it.
void setClerksRole(Connection &connection, const QString &role);
void grantClerks(Connection &connection);
// The demo company, suppliers, banks and payables.
void loadDemoData(Connection &connection);
// The package functions and the session's temporary tables, on a
// connection opened by other means.
void installPackages(Connection &connection);

// The master database that holds the orders of remote companies, reached
// as obj@MASTER. Its file is a site setting of the server (the MASTER row of
// KAVRA_ENGINE: a path, relative to the main database's folder); the file is
// created with every schema when missing. openDatabase attaches it when set.
// On a PostgreSQL server the master is the MASTER__ schemas of the same
// database (the setting only says there is one), made the same way.
void setMasterDatabase(Connection &connection, const QString &file);
QString masterDatabase(Connection &connection);   // the full path; empty when not set
void attachMaster(Connection &connection, const QString &path);
// The demo's master database: a remote company's order with shipped boxes,
// written into the master file of the connection's setting.
void loadMasterDemoData(Connection &connection);

// Names of the embedded schema files, in the order they are applied.
QStringList schemaFiles();

} // namespace kavra::db::server
