#include "platform/db/oracle/Dialect.h"

#include <QSet>

namespace kavra::db::oracle {
namespace {

// Oracle's rules live in one schema the server's set-up creates.
const QString kOra = QStringLiteral("KAVRA_ORA.");

QString sqlText(const QString &s) {
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// Built-ins whose PostgreSQL namesakes differ from Oracle (an empty text is
// not NULL there, TRIM and GREATEST are syntax, no date forms of TRUNC...).
bool hasOracleTwin(const QString &name) {
    static const QSet<QString> names = {
        QStringLiteral("TO_CHAR"), QStringLiteral("TO_DATE"), QStringLiteral("TO_NUMBER"), QStringLiteral("TRUNC"),
        QStringLiteral("ROUND"), QStringLiteral("ADD_MONTHS"), QStringLiteral("LAST_DAY"),
        QStringLiteral("MONTHS_BETWEEN"), QStringLiteral("LPAD"), QStringLiteral("RPAD"), QStringLiteral("INSTR"),
        QStringLiteral("SUBSTR"), QStringLiteral("LENGTH"), QStringLiteral("TRIM"), QStringLiteral("LTRIM"),
        QStringLiteral("RTRIM"), QStringLiteral("UPPER"), QStringLiteral("LOWER"), QStringLiteral("REPLACE"),
        QStringLiteral("KAVRA_CPF15"), QStringLiteral("KAVRA_ROUND_HALF_EVEN"), QStringLiteral("MOD"),
        QStringLiteral("GREATEST"), QStringLiteral("LEAST")};
    return names.contains(name);
}

QString digitsOf(const QString &args) {
    QString out;
    for (const QChar c : args)
        if (c.isDigit() || c == u',') out += c;
    return out;
}

// Sequences named without a schema, as the system writes them, live in one
// schema per database: the main one's in public, a linked one's in a schema
// named after the link.
class PostgresDialect final : public Dialect {
public:
    explicit PostgresDialect(QString link = {}) : m_link(std::move(link)) {}

    // A linked database's tables (the dialect of a connection that builds
    // or fills it) sit in schemas named after the link, as obj@LINK reaches them.
    QString objectName(const QString &schema, const QString &object) const override {
        return m_link.isEmpty() ? schema + u'.' + object : linkedObjectName(m_link, schema + u'.' + object);
    }
    // The linked database's schemas are schemas of their own on the server.
    QString linkedObjectName(const QString &link, const QString &stored) const override {
        return link + QStringLiteral("__") + stored;
    }
    QString functionName(const QStringList &parts) const override {
        if (parts.size() < 2) return parts.join(QString());
        return parts[0] + u'.' + QStringList(parts.mid(1)).join(QStringLiteral("__"));
    }
    QString builtinFunction(const QString &name) const override {
        return hasOracleTwin(name) ? kOra + name : name;
    }
    QString columnType(const QString &name, const QString &args) const override {
        const QString size = digitsOf(args);
        const QString sized = size.isEmpty() ? QString() : u'(' + size + u')';
        if (name == u"VARCHAR2" || name == u"NVARCHAR2" || name == u"VARCHAR") return QStringLiteral("VARCHAR") + sized;
        if (name == u"CHAR" || name == u"NCHAR") return QStringLiteral("CHAR") + sized;
        if (name == u"NUMBER" || name == u"DECIMAL" || name == u"NUMERIC") return QStringLiteral("NUMERIC") + sized;
        if (name == u"DATE") return QStringLiteral("TIMESTAMP(0)");
        if (name == u"BLOB" || name == u"RAW" || name == u"LONGRAW") return QStringLiteral("BYTEA");
        if (name == u"CLOB" || name == u"NCLOB" || name == u"LONG") return QStringLiteral("TEXT");
        if (name == u"FLOAT") return QStringLiteral("DOUBLE PRECISION");
        return QString();
    }
    QString concatOperandFunction() const override { return kOra + QStringLiteral("TEXT"); }
    bool outerJoinsSeeOnlyJoinedTables() const override { return true; }
    bool namesDerivedTables() const override { return true; }
    QString nullSafeEqual() const override { return QStringLiteral("IS NOT DISTINCT FROM"); }
    // The server makes temporary tables only in the session's own schema.
    QString sessionTableName(const QString &stored) const override {
        static const QString temp = QStringLiteral("pg_temp.");
        if (stored.startsWith(temp)) return stored;
        QString name = stored;
        return temp + name.replace(u'.', QStringLiteral("__"));
    }
    bool keepsOnCommit() const override { return true; }
    // An index lives in its table's schema and is named without one.
    QString indexName(const QString &stored) const override { return stored.section(u'.', -1); }
    bool locksRows() const override { return true; }
    bool inlinesTableFunctions() const override { return true; }
    QString parameter(int n) const override { return u'$' + QString::number(n); }
    bool bindsEachUse() const override { return true; }
    // Any value reads as text, and only its being NULL is asked.
    QString untypedParameter(int n) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(parameter(n)); }
    QString sysdate() const override { return kOra + QStringLiteral("SYSDATE()"); }
    QString user() const override { return kOra + QStringLiteral("USER_NAME()"); }
    QString uid() const override { return kOra + QStringLiteral("USER_ID()"); }
    QString nextval(const QString &seq) const override {
        return QStringLiteral("NEXTVAL(%1)").arg(sqlText(sequenceName(seq)));
    }
    QString currval(const QString &seq) const override {
        return QStringLiteral("CURRVAL(%1)").arg(sqlText(sequenceName(seq)));
    }
    QString sequenceName(const QString &seq) const override {
        if (seq.contains(u'.')) return seq;
        return (m_link.isEmpty() ? QStringLiteral("public") : m_link) + u'.' + seq;
    }
    QString rowNumber() const override { return QStringLiteral("ROW_NUMBER() OVER ()"); }
    QString concatFunction() const override { return kOra + QStringLiteral("CONCAT"); }
    QString minusOperator() const override { return QStringLiteral("EXCEPT"); }
    QString asNumberFunction() const override { return kOra + QStringLiteral("AS_NUMBER"); }
    QString asDateFunction() const override { return kOra + QStringLiteral("AS_DATE"); }
    QString dateToCharFunction() const override { return kOra + QStringLiteral("DATE_TO_CHAR"); }
    QString createSequence(const QString &name, qint64 start, qint64 increment) const override {
        return QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3")
            .arg(sequenceName(name))
            .arg(start)
            .arg(increment);
    }
    QString dropSequence(const QString &name) const override {
        return QStringLiteral("DROP SEQUENCE ") + sequenceName(name);
    }

private:
    QString m_link;
};

} // namespace

const Dialect &postgresDialect() {
    static const PostgresDialect d;
    return d;
}

const Dialect &postgresLinkedDialect() {
    static const PostgresDialect d(QStringLiteral("MASTER"));
    return d;
}

} // namespace kavra::db::oracle
