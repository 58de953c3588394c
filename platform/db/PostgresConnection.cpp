#include "platform/db/PostgresConnection.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/db/oracle/Dialect.h"

#include <libpq-fe.h>

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

namespace kavra::db {

using oracle::StatementKind;

namespace {

// Type numbers of the server's built-in types.
enum Oid : unsigned {
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOidType = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
    kTimestampTz = 1184, kNumeric = 1700
};

// Engine codes for the failures the user reads in words of their own (the
// embedded engine's primary codes, which DatabaseError knows).
constexpr int kEngineError = 1, kEngineBusy = 5, kEngineReadOnly = 8, kEngineFull = 13, kEngineTooBig = 18,
              kEngineConstraint = 19;

struct SqlState {
    const char *state;   // a full code, or a class of two characters
    const char *oraCode;
    int engineCode;
};

// The server's SQLSTATE as the Oracle code the system's error texts know.
constexpr SqlState kStates[] = {
    {"23505", "ORA-00001", kEngineConstraint},
    {"23502", "ORA-01400", kEngineConstraint},
    {"23503", nullptr, kEngineConstraint},   // ORA-02291 or ORA-02292, by the statement
    {"55P03", "ORA-00054", kEngineBusy},      // lock_timeout: another clerk holds the row
    {"40P01", "ORA-00060", kEngineBusy},      // deadlock
    {"40001", "ORA-08177", kEngineBusy},      // serialization failure
    {"42P01", "ORA-00942", kEngineError},
    {"3F000", "ORA-00942", kEngineError},     // schema missing
    {"42703", "ORA-00904", kEngineError},
    {"42883", "ORA-00904", kEngineError},
    {"22P02", "ORA-01722", kEngineError},
    {"22001", nullptr, kEngineTooBig},
    {"22003", "ORA-01438", kEngineTooBig},
    {"22007", "ORA-01843", kEngineError},
    {"22008", "ORA-01843", kEngineError},
    {"25006", nullptr, kEngineReadOnly},
    {"53100", nullptr, kEngineFull},
    {"23", nullptr, kEngineConstraint},
};

// Off unless the site asks for it (QT_LOGGING_RULES="kavra.db.server.info=true").
Q_LOGGING_CATEGORY(lcServer, "kavra.db.server", QtWarningMsg)

QString text(const char *s) { return QString::fromUtf8(s ? s : ""); }

constexpr const char16_t *kConexaoPerdida =
    u"A conexão com o servidor do banco de dados foi perdida: o servidor parou ou a rede caiu. "
    u"O que não foi concluído não foi gravado; verifique o servidor e tente novamente.";

// The server's notices (a WARNING of a function, a NOTICE of DDL) are the
// log's, never the clerk's console.
void logNotice(void *, const char *message) { qCInfo(lcServer).noquote() << text(message).trimmed(); }

DatabaseError serverError(const PGresult *r, PGconn *pg, const QString &sql) {
    const QString state = text(r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr);
    QString message = text(r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
    if (message.isEmpty()) message = text(PQerrorMessage(pg)).trimmed();
    // The server stopped, ended the session or could not be reached: that is
    // all the clerk is told, whatever the statement was.
    if (PQstatus(pg) != CONNECTION_OK || state.startsWith(u"08"_qs) || state.startsWith(u"57P"_qs)) {
        qCInfo(lcServer).noquote() << "conexão perdida:" << message;
        return DatabaseError::ofConnection(QString::fromUtf16(kConexaoPerdida), message, sql, true);
    }
    // The rules' own failures carry Oracle's code in their text.
    if (message.startsWith(u"ORA-"_qs)) {
        const QString code = message.left(9);
        return DatabaseError(message.mid(message.indexOf(u':') + 1).trimmed(), sql, code,
                             code.mid(4).toInt() >= 20000 ? 0 : kEngineError);
    }
    for (const SqlState &s : kStates) {
        if (!state.startsWith(QLatin1String(s.state))) continue;
        QString code = QLatin1String(s.oraCode);
        if (state == u"23503")
            code = sql.trimmed().startsWith(u"DELETE", Qt::CaseInsensitive) ? QStringLiteral("ORA-02292")
                                                                           : QStringLiteral("ORA-02291");
        return DatabaseError(message, sql, code, s.engineCode);
    }
    return DatabaseError(message, sql, {}, kEngineError);
}

// A result that frees itself.
struct ResultPtr {
    PGresult *r = nullptr;
    explicit ResultPtr(PGresult *result) : r(result) {}
    ResultPtr(ResultPtr &&o) noexcept : r(std::exchange(o.r, nullptr)) {}
    ResultPtr &operator=(ResultPtr &&o) noexcept {
        std::swap(r, o.r);
        return *this;
    }
    ~ResultPtr() { PQclear(r); }
    bool ok() const {
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
};

// "2024-05-17 14:30:15[.123]" or "2024-05-17".
DateTime parseTimestamp(const char *s, int length) {
    auto number = [&](int from, int size) {
        int v = 0;
        std::from_chars(s + from, s + std::min(length, from + size), v);
        return v;
    };
    if (length < 10) return DateTime();
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (length >= 19) {
        hour = number(11, 2);
        minute = number(14, 2);
        second = number(17, 2);
        if (length > 20 && s[19] == '.') {
            const int digits = std::min(3, length - 20);
            msec = number(20, digits);
            for (int i = digits; i < 3; ++i) msec *= 10;
        }
    }
    return DateTime::encode(year, month, day, hour, minute, second, msec);
}

QByteArray timestampText(const QDateTime &at) { return at.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_qs).toLatin1(); }

// One column of a result: its type in the connection's terms.
struct ColumnInfo {
    unsigned oid = 0;
    ColumnType type = ColumnType::Unknown;
    bool numeric = false;   // held as numbers: numeric, integers, floats, booleans
};

ColumnInfo describe(const PGresult *r, int i) {
    ColumnInfo c;
    c.oid = PQftype(r, i);
    switch (c.oid) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOidType: c.type = ColumnType::Integer; c.numeric = true; break;
    case kFloat4:
    case kFloat8: c.type = ColumnType::Float; c.numeric = true; break;
    case kNumeric: {
        c.numeric = true;
        // NUMBER(p) with up to 9 digits is an integer, as in the embedded
        // engine; a table column with no size is a float; a computed value
        // with no size is read as what it holds.
        const int mod = PQfmod(r, i);
        if (mod >= 4) {
            const int precision = ((mod - 4) >> 16) & 0xffff, scale = (mod - 4) & 0xffff;
            c.type = scale == 0 && precision <= 9 ? ColumnType::Integer : ColumnType::Float;
        } else if (PQftable(r, i) != 0) {
            c.type = ColumnType::Float;
        }
        break;
    }
    case kDate:
    case kTimestamp:
    case kTimestampTz: c.type = ColumnType::Date; break;
    case kBytea: c.type = ColumnType::Blob; break;
    case kChar:
    case kName:
    case kText:
    case kBpchar:
    case kVarchar: c.type = ColumnType::Text; break;
    default: break;
    }
    return c;
}

// The values of a statement's parameters as the server reads them: text
// (an empty text is NULL, as in Oracle), dates as timestamps, blobs as bytes.
struct BoundValues {
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    std::vector<unsigned> types;

    void add(const QVariant &v) {
        QByteArray bytes;
        unsigned type = 0;
        int format = 0;
        if (v.isValid() && !v.isNull()) {
            if (v.userType() == qMetaTypeId<DateTime>()) {
                bytes = timestampText(v.value<DateTime>().toQDateTime());
                type = kTimestamp;
            } else {
                switch (v.userType()) {
                case QMetaType::Bool: bytes = v.toBool() ? "1" : "0"; break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort: bytes = QByteArray::number(v.toLongLong()); break;
                case QMetaType::Double:
                case QMetaType::Float: {
                    // A whole number takes the type its place gives it (an
                    // integer beside 2 in :V * 2, a key compared with a text
                    // column); one with a fraction would be refused where
                    // that type is an integer, so it goes as numeric.
                    const double d = v.toDouble();
                    bytes = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
                    if (std::isfinite(d) && d != std::trunc(d)) type = kNumeric;
                    break;
                }
                case QMetaType::QDate:
                    bytes = timestampText(v.toDate().startOfDay());
                    type = kTimestamp;
                    break;
                case QMetaType::QDateTime:
                    bytes = timestampText(v.toDateTime());
                    type = kTimestamp;
                    break;
                case QMetaType::QByteArray:
                    bytes = v.toByteArray();
                    type = kBytea;
                    format = 1;
                    break;
                default: bytes = v.toString().toUtf8();
                }
            }
        }
        if (bytes.isEmpty()) bytes = QByteArray();   // NULL
        data.push_back(bytes);
        types.push_back(bytes.isNull() ? 0 : type);
        formats.push_back(format);
        lengths.push_back(int(bytes.size()));
    }
    void finish() {
        for (const QByteArray &b : data) values.push_back(b.isNull() ? nullptr : b.constData());
    }
};

// Statements sent to the server together and their results read back in
// order: a statement, its guard savepoint and the cursors it closes cost one
// round trip. A sync ends each group; outside a transaction each group is a
// transaction of its own.
class Pipeline {
public:
    explicit Pipeline(PGconn *pg) : m_pg(pg) {
        if (!PQenterPipelineMode(pg)) throw DatabaseError(text(PQerrorMessage(pg)).trimmed(), {}, {}, 0);
    }
    ~Pipeline() {
        if (!m_read) read();
        PQexitPipelineMode(m_pg);
    }
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // Queues `sql`; its result will be at the index returned.
    int send(const QByteArray &sql, const BoundValues *bound = nullptr) {
        const int n = bound ? int(bound->values.size()) : 0;
        if (!PQsendQueryParams(m_pg, sql.constData(), n, bound ? bound->types.data() : nullptr,
                               bound ? bound->values.data() : nullptr, bound ? bound->lengths.data() : nullptr,
                               bound ? bound->formats.data() : nullptr, 0))
            m_sendFailed = true;
        m_steps.push_back(false);
        return m_queries++;
    }
    void sync() {
        if (!PQpipelineSync(m_pg)) m_sendFailed = true;
        m_steps.push_back(true);
    }
    // Every result, in order; false when one failed (see failure()).
    bool read() {
        m_read = true;
        for (const bool isSync : m_steps) {
            PGresult *r = PQgetResult(m_pg);
            if (isSync) {
                PQclear(r);
                continue;
            }
            const ExecStatusType status = PQresultStatus(r);
            if (!m_failed && r && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK
                && status != PGRES_PIPELINE_ABORTED)
                m_failed = m_results.size() + 1;
            m_results.emplace_back(r);
            if (r)
                while (PGresult *rest = PQgetResult(m_pg)) PQclear(rest);
        }
        if (m_sendFailed && !m_failed) m_failed = m_results.size() + 1;
        return !m_failed;
    }
    ResultPtr take(int i) { return std::move(m_results[size_t(i)]); }
    // The first failed statement's result (null when sending failed).
    const PGresult *failure() const { return m_failed && m_failed <= m_results.size() ? m_results[m_failed - 1].r : nullptr; }

private:
    PGconn *m_pg;
    std::vector<bool> m_steps;   // a statement, or a sync
    std::vector<ResultPtr> m_results;
    int m_queries = 0;
    size_t m_failed = 0;   // 1 + the index of the first failure
    bool m_sendFailed = false;
    bool m_read = false;
};

// Cursors declared inside a transaction go with it; held ones stay.
constexpr char kHeldPrefix[] = "kavra_h";
constexpr char kTransactionPrefix[] = "kavra_c";

// A statement the server can read through a cursor: a plain SELECT. One
// that locks its rows runs whole, as a cursor kept past a commit cannot lock.
bool cursorable(const QByteArray &sql) {
    const QByteArray head = sql.left(16).trimmed().toUpper();
    if (!head.startsWith("SELECT") && !head.startsWith("WITH") && !head.startsWith("(")) return false;
    const QByteArray upper = sql.toUpper();
    return !upper.contains("FOR UPDATE") && !upper.contains("FOR SHARE") && !upper.contains("FOR NO KEY")
           && !upper.contains("FOR KEY SHARE");
}

// What the server keeps for the module beside the ERP's schemas, in
// `schema` (public, or a linked database's own): the engine's settings, and
// KAVRA_SEQUENCE as the embedded engine has it, here a view of the schema's
// own sequences (named without a schema, as the system writes them) where
// raising LAST_VALUE moves the sequence.
QByteArray engineTables(const QByteArray &schema) {
    return "CREATE SCHEMA IF NOT EXISTS " + schema + ";\n"
           "CREATE TABLE IF NOT EXISTS " + schema + ".KAVRA_ENGINE (NAME VARCHAR(30) PRIMARY KEY, VALUE VARCHAR(100));\n"
           "CREATE OR REPLACE VIEW " + schema + ".KAVRA_SEQUENCE AS SELECT upper(sequencename)::varchar(128) AS NAME, "
           "COALESCE(last_value, start_value - increment_by) AS LAST_VALUE, increment_by AS INCREMENT_BY "
           "FROM pg_catalog.pg_sequences WHERE schemaname = '" + schema + "';\n"
           "CREATE OR REPLACE FUNCTION " + schema + ".KAVRA_SEQUENCE_SET() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "PERFORM pg_catalog.setval(pg_catalog.quote_ident('" + schema + "') || '.' || pg_catalog.quote_ident(lower(OLD.NAME)), "
           "NEW.LAST_VALUE); RETURN NEW; END $$;\n"
           "CREATE OR REPLACE TRIGGER KAVRA_SEQUENCE_SET INSTEAD OF UPDATE ON " + schema + ".KAVRA_SEQUENCE "
           "FOR EACH ROW EXECUTE FUNCTION " + schema + ".KAVRA_SEQUENCE_SET()";
}

// Link names become part of schema names: letters, digits and '_' only.
bool plainName(const QString &name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

// Why a connection failed, in the clerk's words; the library's own text
// stays for the log.
DatabaseError connectFailure(const QString &url, const QString &user, const QString &database,
                             const QString &detail) {
    const QString &where = url;   // holds no password: open() refuses one
    QString why;
    if (detail.contains(u"password authentication failed"_qs) || detail.contains(u"no password supplied"_qs)
        || detail.contains(u"28P01"_qs))
        why = QStringLiteral("O servidor PostgreSQL recusou a senha do usuário %1 (%2). A senha vem de ~/.pgpass, "
                             "do arquivo de serviço ou de PGPASSWORD.").arg(user, where);
    else if (detail.contains(u"does not exist"_qs) && detail.contains(u"database"_qs))
        why = QStringLiteral("O banco %1 não existe no servidor PostgreSQL (%2).").arg(database, where);
    else if (detail.contains(u"no pg_hba.conf entry"_qs) || detail.contains(u"SSL"_qs, Qt::CaseSensitive)
             || detail.contains(u"certificate"_qs))
        why = QStringLiteral("O servidor PostgreSQL (%1) não aceitou a conexão cifrada do usuário %2: confira o "
                             "certificado do servidor, o da autoridade no posto (~/.postgresql/root.crt) e a linha "
                             "hostssl do pg_hba.conf.").arg(where, user);
    else
        why = QStringLiteral("Não foi possível conectar ao servidor PostgreSQL (%1): o servidor não respondeu. "
                             "Verifique se ele está no ar e se a rede o alcança.").arg(where);
    qCInfo(lcServer).noquote() << "conexão recusada:" << detail;
    return DatabaseError::ofConnection(why, detail, {}, false);
}

// Where the connection goes and how: a TCP host (any host that is not a
// socket folder, or an address) and the SSL mode in force, the URL's or
// else the environment's.
struct Destino {
    bool tcp = false;
    QString sslmode;
};

Destino destino(const PQconninfoOption *url) {
    QHash<QByteArray, QString> values;
    PQconninfoOption *defaults = PQconndefaults();
    for (const PQconninfoOption *o = defaults; o && o->keyword; ++o)
        if (o->val && *o->val) values.insert(o->keyword, text(o->val));
    PQconninfoFree(defaults);
    for (const PQconninfoOption *o = url; o->keyword; ++o)
        if (o->val && *o->val) values.insert(o->keyword, text(o->val));
    Destino d;
    d.sslmode = values.value("sslmode", QStringLiteral("prefer"));
    if (!values.value("hostaddr").isEmpty()) d.tcp = true;
    for (const QString &host : values.value("host").split(u',', Qt::SkipEmptyParts))
        if (!host.startsWith(u'/') && !host.startsWith(u'@')) d.tcp = true;
    return d;
}

// The one row of a call a function's twin answered.
class ValueRow final : public RowSource {
public:
    ValueRow(QString column, QVariant value) : m_column(std::move(column)), m_value(std::move(value)) {}
    bool next() override { return !m_read && (m_read = true); }
    int columnCount() const override { return 1; }
    QString columnName(int) const override { return m_column; }
    ColumnType columnType(int) const override {
        if (m_value.userType() == qMetaTypeId<DateTime>()) return ColumnType::Date;
        switch (m_value.userType()) {
        case QMetaType::Double:
        case QMetaType::Float: return ColumnType::Float;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool: return ColumnType::Integer;
        case QMetaType::QByteArray: return ColumnType::Blob;
        case QMetaType::QString: return ColumnType::Text;
        default: return ColumnType::Unknown;
        }
    }
    bool isNull(int) const override { return m_value.isNull() || !m_value.isValid(); }
    bool isNumber(int i) const override {
        const ColumnType t = columnType(i);
        return !isNull(i) && (t == ColumnType::Float || t == ColumnType::Integer || t == ColumnType::Date);
    }
    bool isText(int i) const override { return !isNull(i) && columnType(i) == ColumnType::Text; }
    bool isInteger(int i) const override {
        if (isNull(i)) return false;
        const ColumnType t = columnType(i);
        return t == ColumnType::Integer || (t == ColumnType::Float && m_value.toDouble() == std::trunc(m_value.toDouble()));
    }
    QByteArrayView bytes(int i) const override {
        m_bytes = toBlob(i);
        return m_bytes;
    }
    QVariant value(int) const override { return isNull(0) ? QVariant() : m_value; }
    double toDouble(int) const override {
        if (m_value.userType() == qMetaTypeId<DateTime>()) return m_value.value<DateTime>().days();
        return m_value.toDouble();
    }
    qint64 toInt64(int i) const override { return qint64(toDouble(i)); }
    QString toString(int i) const override { return isNull(i) ? QString() : m_value.toString(); }
    QByteArray toBlob(int i) const override {
        if (isNull(i)) return {};
        return m_value.userType() == QMetaType::QByteArray ? m_value.toByteArray() : m_value.toString().toUtf8();
    }

private:
    QString m_column;
    QVariant m_value;
    bool m_read = false;
    mutable QByteArray m_bytes;
};

} // namespace

// The rows of one statement, read from a cursor on the server a batch at a
// time, so a long list never sits whole in memory; the connection is free for
// other statements between batches. A statement that cannot be a cursor
// comes whole, as its only batch.
class PostgresConnection::ServerRows final : public RowSource {
public:
    ServerRows(ResultPtr first, PostgresConnection *owner, QByteArray name, bool held)
        : m_owner(owner), m_name(std::move(name)), m_held(held) {
        const int n = PQnfields(first.r);
        m_columns.reserve(size_t(n));
        for (int i = 0; i < n; ++i) m_columns.push_back(describe(first.r, i));
        take(std::move(first));
        if (m_owner) m_owner->m_cursors.push_back(this);
    }
    ~ServerRows() override;

    // A computed number with no size reads as what it holds, unless the
    // statement cast it: CAST(NULL AS NUMBER) is a number column with no row
    // holding one, as on the embedded engine.
    void typeCasts(const QHash<int, QString> &casts) {
        for (auto it = casts.begin(); it != casts.end(); ++it) {
            if (it.key() < 0 || size_t(it.key()) >= m_columns.size()) continue;
            ColumnInfo &c = m_columns[size_t(it.key())];
            if (c.numeric && c.type == ColumnType::Unknown) c.type = typeFromDeclaration(it.value().toLatin1().constData());
        }
    }

    bool next() override;
    int columnCount() const override { return int(m_columns.size()); }
    // The server folds a name not quoted to lower case, Oracle to upper case.
    QString columnName(int i) const override {
        const QString name = text(PQfname(m_result.r, i));
        return name == name.toLower() ? name.toUpper() : name;
    }
    ColumnType columnType(int i) const override { return m_columns[size_t(i)].type; }
    bool isNull(int i) const override { return PQgetisnull(m_result.r, m_row, i); }
    bool isNumber(int i) const override {
        const ColumnInfo &c = m_columns[size_t(i)];
        return !isNull(i) && (c.numeric || c.type == ColumnType::Date);
    }
    bool isText(int i) const override {
        const ColumnInfo &c = m_columns[size_t(i)];
        return !isNull(i) && !c.numeric && c.type != ColumnType::Date && c.type != ColumnType::Blob;
    }
    // Integral, as the embedded engine keeps a whole number of a number column.
    bool isInteger(int i) const override {
        if (isNull(i) || !m_columns[size_t(i)].numeric) return false;
        switch (m_columns[size_t(i)].oid) {
        case kFloat4:
        case kFloat8: return false;
        case kNumeric: {
            const std::string_view v = raw(i);
            const size_t dot = v.find('.');
            if (v.find_first_of("eEN") != std::string_view::npos
                || (dot != std::string_view::npos && v.find_first_not_of('0', dot + 1) != std::string_view::npos))
                return false;
            // A whole number past 64 bits is read as a real, as the embedded engine keeps it.
            qint64 whole = 0;
            const char *end = v.data() + (dot == std::string_view::npos ? v.size() : dot);
            return std::from_chars(v.data(), end, whole).ec == std::errc();
        }
        default: return true;
        }
    }
    QByteArrayView bytes(int i) const override {
        if (m_columns[size_t(i)].type == ColumnType::Blob) {
            m_blob = toBlob(i);
            return m_blob;
        }
        const std::string_view v = raw(i);
        return QByteArrayView(v.data(), qsizetype(v.size()));
    }
    QVariant value(int i) const override {
        if (isNull(i)) return {};
        const ColumnInfo &c = m_columns[size_t(i)];
        switch (c.type) {
        case ColumnType::Date: return QVariant::fromValue(date(i));
        case ColumnType::Float: return toDouble(i);
        case ColumnType::Integer: return qlonglong(toInt64(i));
        case ColumnType::Blob: return toBlob(i);
        case ColumnType::Text: return toString(i);
        case ColumnType::Unknown: break;
        }
        if (!c.numeric) return toString(i);
        if (isInteger(i)) {
            qint64 v = 0;
            const std::string_view t = raw(i);
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (ec == std::errc() && (end == t.data() + t.size() || *end == '.')) return qlonglong(v);
        }
        return toDouble(i);
    }
    double toDouble(int i) const override {
        if (isNull(i)) return 0;
        if (m_columns[size_t(i)].type == ColumnType::Date) return date(i).days();
        if (m_columns[size_t(i)].oid == kBool) return raw(i) == "t" ? 1 : 0;
        const std::string_view t = raw(i);
        double v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    qint64 toInt64(int i) const override {
        if (isNull(i)) return 0;
        if (m_columns[size_t(i)].oid == kBool) return raw(i) == "t" ? 1 : 0;
        const std::string_view t = raw(i);
        qint64 v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc() && end == t.data() + t.size()) return v;
        return qint64(toDouble(i));   // as the embedded engine truncates a real
    }
    QString toString(int i) const override {
        if (isNull(i)) return {};
        if (m_columns[size_t(i)].type == ColumnType::Blob) return QString::fromUtf8(toBlob(i));
        const std::string_view t = raw(i);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    QByteArray toBlob(int i) const override {
        if (isNull(i)) return {};
        if (m_columns[size_t(i)].type != ColumnType::Blob) {
            const std::string_view t = raw(i);
            return QByteArray(t.data(), qsizetype(t.size()));
        }
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(m_result.r, m_row, i)), &size);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return out;
    }

    bool open() const { return m_owner && !m_name.isEmpty(); }
    bool hasMore() const { return m_rows >= m_batch; }
    bool held() const { return m_held; }
    const QByteArray &name() const { return m_name; }
    // What is left, read now: the transaction the cursor lives in is ending.
    void readRest();
    // The cursor is gone from the server (closed, or its connection is).
    void detach() { m_name.clear(); }
    void orphan() {
        m_owner = nullptr;
        m_name.clear();
    }

    // The first batch is about a screen of a grid, so the server works out
    // no more than is shown; each next one doubles, up to kBatchRows.
    static constexpr int kFirstBatchRows = 64;
    static constexpr int kBatchRows = 2000;

private:
    void take(ResultPtr batch) {
        m_result = std::move(batch);
        m_rows = PQntuples(m_result.r);
        m_row = -1;
    }
    // The size of the batch read next, after one of m_batch rows.
    int nextBatch() {
        m_batch = std::min(kBatchRows, m_batch * 2);
        return m_batch;
    }
    std::string_view raw(int i) const {
        return std::string_view(PQgetvalue(m_result.r, m_row, i), size_t(PQgetlength(m_result.r, m_row, i)));
    }
    DateTime date(int i) const {
        const std::string_view t = raw(i);
        return parseTimestamp(t.data(), int(t.size()));
    }

    PostgresConnection *m_owner = nullptr;
    QByteArray m_name;   // the server's cursor; empty once it is read to its end
    bool m_held = false;   // declared outside a transaction: the server keeps its rows past the commit
    ResultPtr m_result{nullptr};
    std::deque<ResultPtr> m_rest;   // batches read ahead of a transaction's end
    std::optional<DatabaseError> m_failure;
    std::vector<ColumnInfo> m_columns;
    int m_rows = 0;
    int m_row = -1;
    int m_batch = kFirstBatchRows;   // the rows asked for in the last batch
    mutable QByteArray m_blob;
};


QString PostgresConnection::rulesScript() {
    QFile f(QStringLiteral(":/kavra/db/postgres/KAVRA_ORA.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Recurso interno ausente: KAVRA_ORA.sql"));
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<Connection> PostgresConnection::open(const QString &url, const OpenOptions &options) {
    return open(url, options, {});
}

std::unique_ptr<Connection> PostgresConnection::openLinked(const QString &url, const QString &link) {
    if (!plainName(link)) throw DatabaseError(u"Nome de banco ligado inválido: "_qs + link, {}, {}, 0);
    return open(url, OpenOptions{}, link.toUpper());
}

std::unique_ptr<Connection> PostgresConnection::open(const QString &url, const OpenOptions &options,
                                                     const QString &link) {
    const QByteArray urlBytes = url.toUtf8();
    char *parseError = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(urlBytes.constData(), &parseError);
    if (!parsed) {
        const QString detail = text(parseError).trimmed();
        PQfreemem(parseError);
        throw DatabaseError(u"Endereço do servidor PostgreSQL inválido: "_qs + detail, {}, {}, 0);
    }
    QString user, database;
    bool password = false;
    for (PQconninfoOption *o = parsed; o->keyword; ++o) {
        if (!o->val || !*o->val) continue;
        const QByteArrayView key(o->keyword);
        if (key == "password" || key == "sslpassword") password = true;
        if (key == "user") user = text(o->val);
        if (key == "dbname") database = text(o->val);
    }
    // A password written on the command line would be seen by every user of
    // the workstation and kept in shell histories.
    if (password) {
        PQconninfoFree(parsed);
        throw DatabaseError(QStringLiteral("A senha não pode fazer parte do endereço do banco. Guarde-a em ~/.pgpass, "
                                           "no arquivo de serviço ou em PGPASSWORD."), {}, {}, 0);
    }

    // Over a network the password and every amount would cross it readable:
    // clear text is for the server machine's own socket only.
    const Destino para = destino(parsed);
    PQconninfoFree(parsed);
    static const QStringList cifrados{QStringLiteral("require"), QStringLiteral("verify-ca"),
                                      QStringLiteral("verify-full")};
    if (para.tcp && !cifrados.contains(para.sslmode))
        throw DatabaseError(QStringLiteral("A conexão com o servidor PostgreSQL por rede precisa ser cifrada: acrescente "
                                           "?sslmode=verify-full ao endereço (%1). Sem cifra, só pelo soquete local do "
                                           "servidor.").arg(url),
                            {}, {}, 0);

    const char *keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
    const char *values[] = {"10", "kavra-fin", "UTF8", urlBytes.constData(), nullptr};
    PGconn *pg = PQconnectdbParams(keys, values, 1);
    if (PQstatus(pg) != CONNECTION_OK) {
        const QString detail = text(PQerrorMessage(pg)).trimmed();
        if (user.isEmpty()) user = text(PQuser(pg));
        if (database.isEmpty()) database = text(PQdb(pg));
        PQfinish(pg);
        throw connectFailure(url, user, database, detail);
    }
    PQsetNoticeProcessor(pg, logNotice, nullptr);
    std::unique_ptr<PostgresConnection> c(new PostgresConnection(pg, url, options.busyTimeoutMs, link));
    // A linked database's engine table and sequences come before the main one's.
    const QByteArray own = link.isEmpty() ? QByteArray("public") : link.toLower().toLatin1();
    // No JIT: compiling a list's many expressions took seconds before its
    // first row, far more than running them for the rows a clerk reads.
    const QByteArray setup = "SET search_path = kavra_ora_ops, pg_catalog, " + (link.isEmpty() ? "" : own + ", ")
                             + "public; SET client_min_messages = warning; SET jit = off; SET lock_timeout = "
                             + QByteArray::number(options.busyTimeoutMs) + ";";
    c->control(setup);
    ResultPtr ready(PQexec(pg, "SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'kavra_ora'), "
                               "to_regclass('" + own + ".kavra_engine') IS NOT NULL"));
    if (!ready.ok()) throw serverError(ready.r, pg, QStringLiteral("KAVRA_ORA"));
    const bool rules = QByteArrayView(PQgetvalue(ready.r, 0, 0)) == "t";
    const bool engine = QByteArrayView(PQgetvalue(ready.r, 0, 1)) == "t";
    if (!rules || !engine) {
        // Only the set-up of a new database may create what is missing: any
        // other use would go on working on an empty one.
        if (!options.createIfMissing && link.isEmpty())
            throw DatabaseError(QStringLiteral("O banco %1 do servidor PostgreSQL não tem o esquema do KAVRA. Crie-o "
                                               "com: kavra-host --db %2 init").arg(text(PQdb(pg)), url),
                                {}, {}, 0);
        c->requireOwner();
        if (options.created) *options.created = true;
        if (!rules) c->control(rulesScript().toUtf8());
        if (!engine) c->control(engineTables(own));
        c->control(setup);
    }
    return c;
}

PostgresConnection::PostgresConnection(PGconn *pg, QString url, int lockTimeoutMs, QString link)
    : Connection(std::move(url)), m_pg(pg), m_lockTimeoutMs(lockTimeoutMs), m_link(std::move(link)) {}

PostgresConnection::~PostgresConnection() {
    for (ServerRows *cursor : m_cursors) cursor->orphan();
    PQfinish(m_pg);
}

const oracle::Dialect &PostgresConnection::dialect() const {
    return m_link.isEmpty() ? oracle::postgresDialect() : oracle::postgresLinkedDialect();
}

bool PostgresConnection::ownsDatabase() {
    ResultPtr r(PQexec(m_pg, "SELECT pg_catalog.pg_has_role(d.datdba, 'MEMBER') FROM pg_catalog.pg_database d "
                             "WHERE d.datname = pg_catalog.current_database()"));
    if (!r.ok()) throw serverError(r.r, m_pg, QStringLiteral("pg_database"));
    return QByteArrayView(PQgetvalue(r.r, 0, 0)) == "t";
}

void PostgresConnection::requireOwner() {
    if (ownsDatabase()) return;
    throw Exception(QStringLiteral("O usuário %1 não é o dono do banco %2 do servidor PostgreSQL: criar ou atualizar o "
                                   "esquema do KAVRA (init) só o papel dono do banco pode. Rode o init como ele.")
                        .arg(text(PQuser(m_pg)), text(PQdb(m_pg))));
}

bool PostgresConnection::tryHoldSessionLock(qint64 key) {
    Q_ASSERT(key >= 0);
    // Taken once per session: a second take would need a second release.
    if (m_sessionLocks.contains(key)) return true;
    const QByteArray number = QByteArray::number(key);
    const char *params[] = {number.constData()};
    ResultPtr r(PQexecParams(m_pg, "SELECT pg_try_advisory_lock($1::bigint)", 1, nullptr, params, nullptr, nullptr, 0));
    if (!r.ok()) throw serverError(r.r, m_pg, QStringLiteral("pg_try_advisory_lock"));
    if (QByteArrayView(PQgetvalue(r.r, 0, 0)) != "t") return false;
    m_sessionLocks.insert(key);
    return true;
}

void PostgresConnection::releaseSessionLock(qint64 key) {
    if (!m_sessionLocks.remove(key) || PQstatus(m_pg) != CONNECTION_OK) return;
    const QByteArray number = QByteArray::number(key);
    const char *params[] = {number.constData()};
    ResultPtr r(PQexecParams(m_pg, "SELECT pg_advisory_unlock($1::bigint)", 1, nullptr, params, nullptr, nullptr, 0));
}

void PostgresConnection::runServerScript(const QString &sql) {
    finishOpenReaders();
    control(sql.toUtf8());
    refreshCatalog();
}

void PostgresConnection::control(const QByteArray &sql) {
    ResultPtr r(PQexec(m_pg, sql.constData()));
    if (!r.ok()) throw serverError(r.r, m_pg, QString::fromUtf8(sql));
}

// Whether a statement may read the clock: it names SYSDATE, or calls a
// function of the ERP's schemas (a package may). Others leave the clock
// unread, as on the embedded engine, where only SYSDATE reads it.
static bool readsClock(const QString &sql) {
    static const QRegularExpression clock(QStringLiteral(R"(SYSDATE|\bKAVRA(?!_ORA\.)\w*\.\w+\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    return clock.match(sql).hasMatch();
}

// What the embedded engine's functions read from the session, given to the
// server's as settings when it changed.
void PostgresConnection::syncSession(bool withClock) {
    const Session &s = session();
    enum { User, Uid, SentClock, DateFormat, Company, Rights, Count };
    const QByteArray clock = !withClock ? (m_sentSession ? m_sentSession->at(SentClock) : QByteArray())
                             : Clock::isSystem()       ? QByteArray()
                                                       : timestampText(Clock::now());
    // The rights flags: insert, update, delete, 1 = not allowed.
    const QByteArray rights = QByteArray(s.noInsert ? "1" : "0") + (s.noUpdate ? "1" : "0") + (s.noDelete ? "1" : "0");
    const QByteArrayList values = {s.userName.toUtf8(),
                                   QByteArray::number(s.uid),
                                   clock,
                                   s.nls.value(QStringLiteral("NLS_DATE_FORMAT")).toUtf8(),
                                   QByteArray::number(s.company, 'g', 15),
                                   rights};
    if (values == m_sentSession) return;
    const char *params[Count];
    for (int i = 0; i < Count; ++i) params[i] = values[i].constData();
    ResultPtr r(PQexecParams(m_pg,
                             "SELECT set_config('kavra.user_name', $1, false), set_config('kavra.user_id', $2, false),"
                             " set_config('kavra.sysdate', $3, false), set_config('kavra.date_format', $4, false),"
                             " set_config('kavra.empresa', $5, false), set_config('kavra.rights', $6, false)",
                             Count, nullptr, params, nullptr, nullptr, 0));
    if (!r.ok()) throw serverError(r.r, m_pg, QStringLiteral("set_config"));
    m_sentSession = values;
}

struct PostgresConnection::Io {
    // The statement's text and values as the server takes them.
    static QByteArray prepare(PostgresConnection &c, const QString &sql, int index, const Params &params,
                              BoundValues &bound) {
        int count = 0;
        const oracle::Statement &meta = c.translatedStatement(sql, index, count);
        for (const QString &name : meta.params) {
            const QVariant *found = params.find(name);
            if (!found) throw DatabaseError(u"not all variables bound: :"_qs + name, sql, QStringLiteral("ORA-01008"));
            bound.add(*found);
        }
        bound.finish();
        c.syncSession(readsClock(meta.sql));
        return meta.sql.toUtf8();
    }

    // `statements` in one round trip, after the closing of cursors left
    // over; returns the result of the last. Inside a transaction a failed
    // statement undoes only itself, as in Oracle: the server would otherwise
    // refuse the rest of the transaction.
    static ResultPtr exchange(PostgresConnection &c, const QList<QByteArray> &statements, const BoundValues *bound,
                              const QString &sql) {
        const bool guard = c.engineInTransaction();
        std::optional<DatabaseError> error;
        ResultPtr out(nullptr);
        {
            Pipeline pipeline(c.m_pg);
            if (!c.m_toClose.isEmpty()) {
                for (const QByteArray &name : std::as_const(c.m_toClose)) pipeline.send("CLOSE " + name);
                c.m_toClose.clear();
                if (!guard) pipeline.sync();
            }
            if (guard) pipeline.send("SAVEPOINT KAVRA_STATEMENT");
            int last = -1;
            for (int i = 0; i < statements.size(); ++i) last = pipeline.send(statements[i], i == 0 ? bound : nullptr);
            if (guard) pipeline.send("RELEASE SAVEPOINT KAVRA_STATEMENT");
            pipeline.sync();
            if (pipeline.read()) out = pipeline.take(last);
            else error.emplace(serverError(pipeline.failure(), c.m_pg, sql));
        }
        if (error) {
            if (guard && PQstatus(c.m_pg) == CONNECTION_OK)
                ResultPtr undo(PQexec(c.m_pg, "ROLLBACK TO SAVEPOINT KAVRA_STATEMENT; RELEASE SAVEPOINT KAVRA_STATEMENT"));
            throw *error;
        }
        return out;
    }

    // The next `rows` rows of a cursor (0: all that are left); one read to
    // its end is closed with the next statement.
    static ResultPtr fetch(PostgresConnection &c, ServerRows &cursor, int rows) {
        const QByteArray count = rows > 0 ? QByteArray::number(rows) : QByteArray("ALL");
        ResultPtr batch(nullptr);
        try {
            batch = exchange(c, {"FETCH FORWARD " + count + " FROM " + cursor.name()}, nullptr,
                             QString::fromLatin1(cursor.name()));
        } catch (...) {
            finished(c, cursor);
            throw;
        }
        if (rows == 0 || PQntuples(batch.r) < rows) finished(c, cursor);
        return batch;
    }

    static void finished(PostgresConnection &c, ServerRows &cursor) {
        if (!cursor.open()) return;
        c.m_toClose << cursor.name();
        cursor.detach();
    }
};

int PostgresConnection::runTranslated(const QString &sql, int index, const Params &params) {
    if (const auto call = loneCall(sql, index, params)) {
        callTwin(*call, sql);
        return 0;
    }
    BoundValues bound;
    const QByteArray text = Io::prepare(*this, sql, index, params, bound);
    ResultPtr r = Io::exchange(*this, {text}, &bound, sql);
    const char *tuples = PQcmdTuples(r.r);
    return tuples && *tuples ? std::atoi(tuples) : 0;
}

// A query is declared as a cursor and its first batch read in the same
// round trip. Outside a transaction the cursor is held: the server keeps
// its rows past the statement's own commit, as of that moment.
Cursor PostgresConnection::openCursor(const QString &sql, const Params &params) {
    if (const auto call = loneCall(sql, 0, params))
        return Cursor(std::make_unique<ValueRow>(call->column, callTwin(*call, sql)));
    BoundValues bound;
    const QByteArray text = Io::prepare(*this, sql, 0, params, bound);
    int count = 0;
    const QHash<int, QString> casts = translatedStatement(sql, 0, count).castColumns;
    if (!cursorable(text)) {
        ResultPtr all = Io::exchange(*this, {text}, &bound, sql);
        auto rows = std::make_unique<ServerRows>(std::move(all), nullptr, QByteArray(), false);
        rows->typeCasts(casts);
        return Cursor(std::move(rows));
    }
    const bool held = !engineInTransaction();
    const QByteArray name = (held ? kHeldPrefix : kTransactionPrefix) + QByteArray::number(++m_cursorSerial);
    ResultPtr first = Io::exchange(*this,
                                   {"DECLARE " + name + " NO SCROLL CURSOR " + (held ? "WITH HOLD " : "") + "FOR " + text,
                                    "FETCH FORWARD " + QByteArray::number(ServerRows::kFirstBatchRows) + " FROM " + name},
                                   &bound, sql);
    auto rows = std::make_unique<ServerRows>(std::move(first), this, name, held);
    rows->typeCasts(casts);
    if (!rows->hasMore()) Io::finished(*this, *rows);
    return Cursor(std::move(rows));
}

std::shared_ptr<Connection> PostgresConnection::leaseSnapshotReader() {
    std::shared_ptr<Connection> here(this, [](Connection *) {});
    if (engineInTransaction() || holdsTransaction() || !m_link.isEmpty()) return here;
    std::unique_ptr<PostgresConnection> reader;
    auto &idle = m_readers->idle;
    while (!reader && !idle.empty()) {
        reader = std::move(idle.back());
        idle.pop_back();
        if (PQstatus(reader->m_pg) != CONNECTION_OK) reader.reset();
    }
    try {
        if (!reader) reader = openSnapshotReader();
        reader->session() = session();
        reader->control("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    } catch (const DatabaseError &) {
        return here;   // a server with no connection to spare: the list reads as before
    }
    std::weak_ptr<ReaderPool> pool = m_readers;
    return std::shared_ptr<Connection>(reader.release(), [pool](Connection *c) {
        std::unique_ptr<PostgresConnection> back(static_cast<PostgresConnection *>(c));
        try {
            back->endTransaction(true);
        } catch (const DatabaseError &) {
            return;
        }
        if (const auto p = pool.lock(); p && p->idle.size() < ReaderPool::kKeep) p->idle.push_back(std::move(back));
    });
}

// The same database, links and twins; the catalog is its own (this session's
// temporary tables are not there: a list naming one fails on the reader and
// steps on this connection instead).
std::unique_ptr<PostgresConnection> PostgresConnection::openSnapshotReader() {
    OpenOptions options;
    options.createIfMissing = false;
    options.busyTimeoutMs = m_lockTimeoutMs;
    std::unique_ptr<PostgresConnection> reader(static_cast<PostgresConnection *>(open(path(), options, m_link).release()));
    // Its lists are read as a grid scrolls, most never past the first
    // screens: plans that give the first rows at once (an index walked, a
    // nested loop) rather than ones that work the whole list out first.
    reader->control("SET cursor_tuple_fraction = 0.001");
    reader->m_links = m_links;
    for (auto it = m_twins.cbegin(); it != m_twins.cend(); ++it) {
        QString name = it.key();
        name.replace(name.indexOf(u'.'), 1, u"__"_qs);
        for (const Twin &t : it.value()) reader->registerFunction(name, t.argCount, t.function);
    }
    return reader;
}

void PostgresConnection::settleCursors() {
    for (ServerRows *cursor : std::vector<ServerRows *>(m_cursors))
        if (!cursor->held()) cursor->readRest();
}

void PostgresConnection::forgetTransactionCursors() {
    m_toClose.removeIf([](const QByteArray &name) { return name.startsWith(kTransactionPrefix); });
}

PostgresConnection::ServerRows::~ServerRows() {
    if (!m_owner) return;
    std::erase(m_owner->m_cursors, this);
    Io::finished(*m_owner, *this);
}

bool PostgresConnection::ServerRows::next() {
    while (++m_row >= m_rows) {
        if (!m_rest.empty()) {
            ResultPtr batch = std::move(m_rest.front());
            m_rest.pop_front();
            take(std::move(batch));
            continue;
        }
        if (m_failure) throw *m_failure;
        if (!open()) return false;
        take(Io::fetch(*m_owner, *this, nextBatch()));
        if (m_rows == 0) return false;
    }
    return true;
}

void PostgresConnection::ServerRows::readRest() {
    if (!open()) return;
    try {
        m_rest.push_back(Io::fetch(*m_owner, *this, 0));
    } catch (const DatabaseError &e) {
        m_failure.emplace(e);   // told to the reader where its rows stop
    }
}

void PostgresConnection::begin() { control("BEGIN"); }

void PostgresConnection::endTransaction(bool keep) {
    m_outerSavepoint.clear();
    settleCursors();
    control(keep ? "COMMIT" : "ROLLBACK");
    forgetTransactionCursors();
    if (!keep) m_sentSession.reset();   // the settings sent in it are undone with it: sent again
}

bool PostgresConnection::lost() const { return PQstatus(m_pg) != CONNECTION_OK; }

bool PostgresConnection::engineInTransaction() const {
    const PGTransactionStatusType s = PQtransactionStatus(m_pg);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// The server takes savepoints only inside a transaction; the first one
// opens it, as the embedded engine's does.
void PostgresConnection::savepoint(const QByteArray &name) {
    if (!engineInTransaction()) {
        control("BEGIN");
        m_outerSavepoint = name;
        return;
    }
    control("SAVEPOINT " + name);
}

void PostgresConnection::releaseSavepoint(const QByteArray &name) {
    if (name == m_outerSavepoint) {
        m_outerSavepoint.clear();
        if (engineInTransaction()) {
            settleCursors();
            control("COMMIT");
            forgetTransactionCursors();
        }
        return;
    }
    control("RELEASE SAVEPOINT " + name);
}

void PostgresConnection::rollbackToSavepoint(const QByteArray &name) {
    settleCursors();
    m_sentSession.reset();   // settings sent since the savepoint are undone with it: sent again
    if (name == m_outerSavepoint) {
        // Undone now; the release that follows finds nothing left to commit.
        control("ROLLBACK");
        forgetTransactionCursors();
        return;
    }
    // The cursors declared since the savepoint go with it: every one read
    // to its end is closed first. A failure there is undone by the rollback.
    QByteArray closes;
    for (const QByteArray &cursor : std::as_const(m_toClose))
        if (cursor.startsWith(kTransactionPrefix)) closes += "CLOSE " + cursor + "; ";
    forgetTransactionCursors();
    if (!closes.isEmpty()) ResultPtr ignored(PQexec(m_pg, closes.constData()));
    control("ROLLBACK TO SAVEPOINT " + name);
}

// The linked database is not a file there: its schemas are the server's
// own (openLinked builds them); this only makes them reachable.
void PostgresConnection::attach(const QString &, const QString &link) {
    const QString name = link.toUpper();
    if (!plainName(name)) throw DatabaseError(u"Nome de banco ligado inválido: "_qs + link, {}, {}, 0);
    if (!m_links.contains(name)) m_links << name;
    refreshCatalog();
}

void PostgresConnection::registerFunction(const QString &name, int argCount, Function function) {
    // KAVRA_FIN__PKG_X__F is called on the server as KAVRA_FIN.PKG_X__F.
    QString serverName = name.toUpper();
    serverName.replace(serverName.indexOf(u"__"_qs), 2, u'.');
    m_twins[serverName].append({argCount, std::move(function)});
    addPackageFunction(name);
}

std::optional<PostgresConnection::LoneCall> PostgresConnection::loneCall(const QString &sql, int index,
                                                                         const Params &params) {
    if (m_twins.isEmpty()) return std::nullopt;
    int count = 0;
    const oracle::Statement &meta = translatedStatement(sql, index, count);
    if (meta.kind != StatementKind::Query && meta.kind != StatementKind::Call) return std::nullopt;
    static const QRegularExpression call(
        QStringLiteral(R"(^\s*SELECT\s+([A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)\s*)"
                       R"((?:(?:AS\s+)?("(?:[^"]|"")*"|[A-Za-z_][A-Za-z0-9_]*))?\s*(?:FROM\s+DUAL\s*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = call.match(meta.sql);
    if (!m.hasMatch()) return std::nullopt;
    const QString name = m.captured(1).toUpper();
    const auto twins = m_twins.constFind(name);
    if (twins == m_twins.constEnd()) return std::nullopt;
    // Arguments: parameters, numbers, texts, NULL; anything else is the server's to compute.
    static const QRegularExpression argument(
        QStringLiteral(R"(\s*(?:\$(\d+)|(-?\s*\d+(?:\.\d+)?)|'((?:[^']|'')*)'|(NULL))\s*(,|$))"),
        QRegularExpression::CaseInsensitiveOption);
    LoneCall out;
    const QString list = m.captured(2);
    for (qsizetype at = 0; !list.trimmed().isEmpty();) {
        const QRegularExpressionMatch a = argument.match(list, at, QRegularExpression::NormalMatch,
                                                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!a.hasMatch()) return std::nullopt;
        if (a.hasCaptured(1)) {
            const int n = a.captured(1).toInt();
            const QVariant *v = n >= 1 && n <= meta.params.size() ? params.find(meta.params[n - 1]) : nullptr;
            if (!v) throw DatabaseError(u"not all variables bound"_qs, sql, QStringLiteral("ORA-01008"));
            out.args << *v;
        } else if (a.hasCaptured(2)) {
            out.args << a.captured(2).remove(u' ').toDouble();
        } else if (a.hasCaptured(3)) {
            out.args << a.captured(3).replace(u"''"_qs, u"'"_qs);
        } else {
            out.args << QVariant();
        }
        at = a.capturedEnd(0);
        if (a.captured(5).isEmpty()) break;
    }
    if (m_serverFunctions.isEmpty()) readServerFunctions();
    if (m_serverFunctions.contains(name + u'/' + QString::number(out.args.size()))) return std::nullopt;
    for (const Twin &t : *twins)
        if (t.argCount == out.args.size() || t.argCount < 0) out.twin = &t;
    if (!out.twin) return std::nullopt;
    out.column = m.captured(3).isEmpty() ? name.section(u'.', -1).section(u"__"_qs, -1) : m.captured(3);
    if (out.column.startsWith(u'"')) out.column = out.column.mid(1, out.column.size() - 2).replace(u"\"\""_qs, u"\""_qs);
    else out.column = out.column.toUpper();
    return out;
}

// The twin's failure reads as the server function's would: its Oracle code
// (an application error, ORA-20000, when it has none) and its text.
QVariant PostgresConnection::callTwin(const LoneCall &call, const QString &sql) {
    finishOpenReaders();
    syncSession(false);   // the twin reads the clock itself
    try {
        return call.twin->function(*this, call.args);
    } catch (const DatabaseError &) {
        throw;
    } catch (const Exception &e) {
        const QString text = e.message();
        if (text.startsWith(u"ORA-"_qs))
            throw DatabaseError(text.mid(text.indexOf(u':') + 1).trimmed(), sql, text.left(9), 0);
        throw DatabaseError(text, sql, QStringLiteral("ORA-20000"), 0);
    }
}

void PostgresConnection::readServerFunctions() {
    ResultPtr r(PQexec(m_pg, "SELECT upper(n.nspname) || '.' || upper(p.proname) || '/' || p.pronargs FROM pg_proc p "
                             "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname LIKE 'kavra%' "
                             "AND n.nspname NOT IN ('kavra_ora', 'kavra_ora_ops')"));
    if (!r.ok()) throw serverError(r.r, m_pg, QStringLiteral("pg_proc"));
    m_serverFunctions.clear();
    m_serverFunctions.insert(QStringLiteral("-"));   // read, even when there are none
    for (int i = 0; i < PQntuples(r.r); ++i) m_serverFunctions.insert(text(PQgetvalue(r.r, i, 0)));
}

// The ERP's tables (a linked database's, on a connection that builds one),
// the engine's own, and this session's copies of the global temporary
// tables, named pg_temp.SCHEMA__TABLE (one made at run time without a schema
// keeps its bare name, found first on the search path).
void PostgresConnection::readCatalog(oracle::Catalog &catalog) {
    m_serverFunctions.clear();   // read again on the next call made alone
    const QByteArray prefix = m_link.isEmpty() ? QByteArray() : m_link.toLower().toLatin1() + "__";
    const QByteArray engine = m_link.isEmpty() ? QByteArray("public") : m_link.toLower().toLatin1();
    const QByteArray sql =
        "SELECT upper(n.nspname), upper(c.relname), upper(a.attname), upper(format_type(a.atttypid, NULL)), "
        "n.oid = pg_my_temp_schema() FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE c.relkind IN ('r', 'v', 'p') AND (n.nspname LIKE '" + prefix + "kavra%' "
        "AND n.nspname NOT IN ('kavra_ora', 'kavra_ora_ops') OR n.oid = pg_my_temp_schema() "
        "OR (n.nspname = 'public' AND c.relname = 'dual') "
        "OR (n.nspname = '" + engine + "' AND c.relname IN ('kavra_engine', 'kavra_sequence'))) "
        "ORDER BY n.nspname, c.relname, a.attnum";
    ResultPtr r(PQexec(m_pg, sql.constData()));
    if (!r.ok()) throw serverError(r.r, m_pg, QStringLiteral("catalog"));
    const QString linkPrefix = QString::fromLatin1(prefix).toUpper();
    for (int i = 0; i < PQntuples(r.r); ++i) {
        const QString schema = text(PQgetvalue(r.r, i, 0)), name = text(PQgetvalue(r.r, i, 1));
        const bool session = QByteArrayView(PQgetvalue(r.r, i, 4)) == "t";
        const bool stored = !session && schema.startsWith(linkPrefix + u"KAVRA"_qs);
        QString table = stored ? schema + u'.' + name : name;
        if (session && !m_link.isEmpty()) continue;
        if (session && name.contains(u"__"_qs)) {
            table = name.section(QStringLiteral("__"), 0, 0) + u'.' + name.section(QStringLiteral("__"), 1);
            catalog.sessionTables.insert(table);
        }
        const QString column = text(PQgetvalue(r.r, i, 2));
        catalog.tables.insert(table);
        catalog.columnTypes[table].insert(column, text(PQgetvalue(r.r, i, 3)));
        catalog.columnOrder[table].append(column);
        // A bare name stands for the table of the first schema that has it.
        const QString bare = table.section(u'.', -1);
        if (table.contains(u'.') && !catalog.tableSynonyms.contains(bare))
            catalog.tableSynonyms.insert(bare, table.section(u'.', 0, 0).mid(linkPrefix.size()));
    }
}

} // namespace kavra::db
