/*
 * Keeps a list of named databases and gives each at most one current connection, borrowed through
 * attach or opened by connect from the DATABASE parameter. m_connection serves both cases, while
 * m_own is set only for an opened one and so decides who frees it. Data sets register here so that
 * disconnecting can close them first.
 */
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"

namespace kavra::db {

namespace {
// Built on first use, so a Database constructed during static initialisation finds the list ready.
QList<Database *> &registry() {
    static QList<Database *> r;
    return r;
}
} // namespace

Database::Database(const QString &name) : m_name(name) { registry().append(this); }

Database::~Database() {
    for (DataSet *ds : std::as_const(m_dataSets)) ds->close();
    registry().removeAll(this);
}

Database *Database::find(const QString &name) {
    for (Database *db : std::as_const(registry()))
        if (db->m_name.compare(name, Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

void Database::setParams(const QStringList &lines) {
    if (connected()) throw Exception(u"Não é possível alterar os parâmetros de um banco de dados conectado"_qs);
    m_params = lines;
}

QString Database::param(const QString &name) const {
    for (const QString &line : m_params) {
        const int eq = line.indexOf(u'=');
        // The first matching line wins; the name is trimmed but the value is not, so "DATABASE =
        // a=b" gives " a=b".
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

void Database::attach(Connection *connection) {
    if (m_own) disconnect();
    m_connection = connection;
}

void Database::detach() {
    if (!m_own) m_connection = nullptr;
}

void Database::connect() {
    if (connected()) return;
    const QString path = param(QStringLiteral("DATABASE"));
    if (path.isEmpty()) throw Exception(u"Banco de dados '"_qs + m_name + u"' sem o parâmetro DATABASE"_qs);
    OpenOptions options;
    options.createIfMissing = false;
    m_own = Connection::open(path, options);
    m_connection = m_own.get();
    try {
        // The hook runs with m_connection already set, so it can use connection(); if it throws,
        // the database goes back to disconnected.
        if (afterConnect) afterConnect(*this);
    } catch (...) {
        disconnect();
        throw;
    }
}

void Database::disconnect() {
    closeDataSets();
    m_connection = nullptr;
    // Null for a borrowed connection, which therefore stays open for its host.
    m_own.reset();
}

Connection &Database::connection() const {
    if (!m_connection) throw Exception(u"Banco de dados '"_qs + m_name + u"' não está conectado"_qs);
    return *m_connection;
}

void Database::startTransaction() { connection().startTransaction(); }
void Database::commit() { connection().commit(); }
void Database::rollback() { connection().rollback(); }
bool Database::inTransaction() const { return m_connection && m_connection->inTransaction(); }

void Database::closeDataSets() {
    // A copy, so a close that changes m_dataSets cannot disturb the loop.
    const auto sets = m_dataSets;
    for (DataSet *ds : sets) ds->close();
}

void Database::registerDataSet(DataSet *dataSet) {
    if (!m_dataSets.contains(dataSet)) m_dataSets << dataSet;
}

void Database::unregisterDataSet(DataSet *dataSet) { m_dataSets.removeAll(dataSet); }

} // namespace kavra::db
