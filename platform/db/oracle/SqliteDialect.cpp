/*
 * Supplies the SQLite spelling of the Oracle constructs the translator meets. A few have a native
 * form, such as EXCEPT for MINUS; most become calls to KAVRA_ functions, and sequences become rows
 * of KAVRA_SEQUENCE, so the connection must provide both. The methods only build text and hold no
 * state, which is why one shared const instance serves every caller.
 */
#include "platform/db/oracle/Dialect.h"

namespace kavra::db::oracle {
namespace {

// Doubles each single quote so that a name cannot end the literal early: O'X becomes 'O''X'.
QString sqlText(const QString &s) {
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

class SqliteDialect final : public Dialect {
public:
    QString objectName(const QString &schema, const QString &object) const override {
        return schema + QStringLiteral("__") + object;
    }
    QString functionName(const QStringList &parts) const override { return parts.join(QStringLiteral("__")); }
    QString parameter(int n) const override { return u'?' + QString::number(n); }
    QString sysdate() const override { return QStringLiteral("KAVRA_SYSDATE()"); }
    QString user() const override { return QStringLiteral("KAVRA_USER()"); }
    QString uid() const override { return QStringLiteral("KAVRA_UID()"); }
    QString nextval(const QString &seq) const override { return QStringLiteral("KAVRA_NEXTVAL(%1)").arg(sqlText(seq)); }
    QString currval(const QString &seq) const override { return QStringLiteral("KAVRA_CURRVAL(%1)").arg(sqlText(seq)); }
    QString rowNumber() const override { return QStringLiteral("ROW_NUMBER() OVER ()"); }
    // A window costs a temporary table per run; a counter costs nothing.
    QString rowCounter() const override { return QStringLiteral("KAVRA_ROWNUM(0)"); }
    bool crossJoinKeepsLeftOrder() const override { return true; }
    QString indexOrganizedTable() const override { return QStringLiteral("WITHOUT ROWID"); }
    QString concatFunction() const override { return QStringLiteral("KAVRA_CONCAT"); }
    QString minusOperator() const override { return QStringLiteral("EXCEPT"); }
    QString asNumberFunction() const override { return QStringLiteral("KAVRA_AS_NUMBER"); }
    QString asDateFunction() const override { return QStringLiteral("KAVRA_AS_DATE"); }
    QString dateToCharFunction() const override { return QStringLiteral("KAVRA_DATE_TO_CHAR"); }
    QString createSequence(const QString &name, qint64 start, qint64 increment) const override {
        // The row holds the value one step before the start, so adding the increment once yields
        // the start itself: start 100 with step 10 stores 90, and start 5 with step -1 stores 6.
        return QStringLiteral("INSERT INTO KAVRA_SEQUENCE (NAME, LAST_VALUE, INCREMENT_BY) VALUES (%1, %2, %3)")
            .arg(sqlText(name)).arg(start - increment).arg(increment);
    }
    QString dropSequence(const QString &name) const override {
        return QStringLiteral("DELETE FROM KAVRA_SEQUENCE WHERE NAME = %1").arg(sqlText(name));
    }
};

} // namespace

const Dialect &sqliteDialect() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const SqliteDialect d;
    return d;
}

} // namespace kavra::db::oracle
