#pragma once
// A database of its own on the PostgreSQL server that KAVRA_BENCH_PG names
// (postgresql://user@host:port/db, a role that may create databases; the
// password from ~/.pgpass or PGPASSWORD), for the server variants of the
// benchmarks: created empty when the benchmark starts and dropped when it
// ends. Without the variable, or with no server there, url() is empty and the
// variant skips.
#include <QByteArray>
#include <QString>

#include <libpq-fe.h>
#include <unistd.h>

namespace kavra::bench {

class ServerDatabase {
public:
    explicit ServerDatabase(const char *purpose) {
        const QByteArray admin = qgetenv("KAVRA_BENCH_PG");
        if (admin.isEmpty()) {
            m_why = "KAVRA_BENCH_PG not set";
            return;
        }
        m_name = "kavra_bench_" + QByteArray(purpose) + '_' + QByteArray::number(::getpid());
        if (!run(admin, "DROP DATABASE IF EXISTS " + m_name) || !run(admin, "CREATE DATABASE " + m_name)) return;
        m_admin = admin;
        const QString base = QString::fromUtf8(admin);
        const qsizetype query = base.indexOf(u'?'), slash = base.lastIndexOf(u'/', query < 0 ? -1 : query - 1);
        m_url = base.left(slash + 1) + QString::fromLatin1(m_name) + (query < 0 ? QString() : base.mid(query));
    }
    ~ServerDatabase() {
        if (!m_admin.isEmpty()) run(m_admin, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    const QString &url() const { return m_url; }
    const std::string &why() const { return m_why; }

private:
    bool run(const QByteArray &admin, const QByteArray &sql) {
        PGconn *c = PQconnectdb(admin.constData());
        PGresult *r = PQexec(c, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) m_why = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        return ok;
    }

    QByteArray m_admin, m_name;
    QString m_url;
    std::string m_why;
};

} // namespace kavra::bench
