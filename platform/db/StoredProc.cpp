/*
 * Calls a procedure on the connection of the database found by name. The parameters travel in one
 * map keyed by upper-case name, and the values left there afterwards are copied back.
 */
#include "platform/db/StoredProc.h"
#include "platform/db/Database.h"

namespace kavra::db {

StoredProc::StoredProc(const QString &name) : databaseName(name) {}

Param &StoredProc::paramByName(const QString &name) {
    if (Param *p = m_params.findParam(name)) return *p;
    return m_params.add(name);
}

void StoredProc::execProc() {
    Database *db = Database::find(databaseName);
    if (!db) throw Exception(u"Banco de dados '"_qs + databaseName + u"' não encontrado"_qs);
    QVariantMap values;
    for (int i = 0; i < m_params.count(); ++i) values.insert(m_params[i].name().toUpper(), m_params[i].value());
    db->connection().callProcedure(storedProcName, values);
    for (int i = 0; i < m_params.count(); ++i) {
        Param &p = m_params[i];
        // A name no longer in the map gives its parameter an invalid QVariant.
        p.setValue(values.value(p.name().toUpper()));
    }
}

} // namespace kavra::db
