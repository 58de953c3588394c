/*
 * Drives a live Connection through SQL written in the Oracle manner and checks rows, error texts
 * and transaction state with gtest. The caller owns the connection and, for the cases on KAVRA_FIN
 * tables, must have run the script of accountTables on it first. Those cases write to the tables
 * and some leave rows behind, so their counts hold on a freshly built database and not after one
 * another. The lock case differs: it opens its own sessions through the function it is given. An
 * ASSERT that fails leaves just the function it stands in, and the calling test goes on.
 */
#include "platform/db/tests/ConnectionCases.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

namespace kavra::db::testing {

// The order of the statements counts: CONTA must exist before LANCAMENTO can refer to it.
// LANCAMENTO starts empty, and the cases that count its rows rely on that. The account leaves
// ABERTURA, AGENCIA, TAXA and FOTO NULL.
QString accountTables() {
    return QStringLiteral(R"(
CREATE TABLE KAVRA_FIN.CONTA (ID NUMBER(10) NOT NULL, NOME VARCHAR2(40) NOT NULL, SALDO NUMBER(15,2),
  ABERTURA DATE, AGENCIA NUMBER(4), TAXA NUMBER, FOTO BLOB, CONSTRAINT PK_CONTA PRIMARY KEY (ID));
CREATE TABLE KAVRA_FIN.LANCAMENTO (ID NUMBER(10) PRIMARY KEY, ID_CONTA NUMBER(10) NOT NULL,
  VALOR NUMBER(15,2), CONSTRAINT FK_LANC_CONTA FOREIGN KEY (ID_CONTA) REFERENCES KAVRA_FIN.CONTA (ID));
CREATE SEQUENCE KAVRA_FIN.SQ_LANCAMENTO START WITH 10 INCREMENT BY 1;
INSERT INTO KAVRA_FIN.CONTA (ID, NOME, SALDO) VALUES (1, 'Caixa', 100.5);
)");
}

// Runs f and gives back a copy of the error, so the caller can check its parts after the catch has
// ended. Another type of exception passes through to the test.
DatabaseError errorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const DatabaseError &e) {
        return e;
    }
    // A missing error marks the test as failed without stopping it; the empty error returned next
    // lets the caller's comparisons still run.
    ADD_FAILURE() << "no DatabaseError";
    return DatabaseError({}, {});
}

void expectConstraintFailuresCarryOracleCodes(Connection &db) {
    struct Case {
        const char *sql;
        const char *code;
        // The beginning of the user's message, compared with startsWith, so a message may go on
        // with details such as the column's name.
        const char16_t *user;
    };
    // Each statement breaks one rule against the starting data: account 1 exists already, account
    // 7 comes without NOME, account 99 does not exist, and :ID is given no value. As all of them
    // fail, the order of the cases does not matter.
    const Case cases[] = {
        {"INSERT INTO KAVRA_FIN.CONTA (ID, NOME) VALUES (1, 'Outra')", "ORA-00001",
         u"Registro duplicado: já existe um registro com esta chave."},
        {"INSERT INTO KAVRA_FIN.CONTA (ID) VALUES (7)", "ORA-01400", u"Campo obrigatório não informado"},
        {"INSERT INTO KAVRA_FIN.LANCAMENTO (ID, ID_CONTA, VALOR) VALUES (1, 99, 1)", "ORA-02291",
         u"Registro relacionado não encontrado: verifique os códigos informados."},
        {"SELECT * FROM KAVRA_FIN.NAO_EXISTE", "ORA-00942", u"Tabela ou visão inexistente."},
        {"SELECT NAO_EXISTE FROM KAVRA_FIN.CONTA", "ORA-00904", u"Coluna ou função inexistente."},
        {"DELETE KAVRA_FIN.CONTA WHERE ID = :ID", "ORA-01008",
         u"Nem todos os parâmetros da instrução foram informados."},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const auto e = errorOf([&] { db.execute(sql); });
        EXPECT_EQ(e.oraCode(), QString::fromUtf8(c.code)) << c.sql << " -> " << e.technicalText().toStdString();
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(c.user))) << e.message().toStdString();
        // The error keeps the statement exactly as it was passed. The technical text must contain
        // it and the user's message must not.
        EXPECT_EQ(e.statement(), sql);
        EXPECT_TRUE(e.technicalText().contains(sql));
        EXPECT_FALSE(e.message().contains(sql)) << e.message().toStdString();
    }
    // Still the one account of the script: neither failed INSERT into CONTA left a row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.CONTA")).toInt(), 1);
    // Gives account 1 a dependent row, so that deleting the account breaks the foreign key from
    // the parent's side. This row stays in LANCAMENTO afterwards.
    db.execute(QStringLiteral("INSERT INTO KAVRA_FIN.LANCAMENTO (ID, ID_CONTA, VALOR) VALUES (1, 1, 5)"));
    EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("DELETE KAVRA_FIN.CONTA WHERE ID = 1")); }).oraCode(),
              u"ORA-02292");
}

// Reads the type from the result of a query on DUAL, so no table's declared column can supply it.
// Four types with two values each, less the one pair skipped, make seven queries.
void expectCastColumnsHaveTheirTypes(Connection &db) {
    const struct {
        const char *type;
        ColumnType expected;
    } cases[] = {{"NUMBER", ColumnType::Float},
                 {"NUMBER(15,2)", ColumnType::Float},
                 {"DATE", ColumnType::Date},
                 {"VARCHAR2(26)", ColumnType::Text}};
    for (const auto &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        for (const char *value : {"NULL", "'7'"}) {
            // The text '7' is a number but no date, so DATE is tried with NULL alone. The first
            // letter tells the two values apart.
            if (c.expected == ColumnType::Date && value[0] != 'N') continue;
            Cursor row = db.query(u"SELECT CAST(%1 AS %2) C FROM DUAL"_qs.arg(QLatin1String(value), type));
            ASSERT_TRUE(row.next());
            EXPECT_EQ(row.columnType(0), c.expected) << c.type << " of " << value;
        }
    }
}

// A signed 64-bit integer ends near 9.22e18, so 1e20 lies above its range and -1e19 below it. The
// third number is 2^53 + 1, which a double cannot hold: read through one it would come back as
// 9007199254740992.
void expectHugeWholeNumbersReadAsReals(Connection &db) {
    Cursor row = db.query(QStringLiteral("SELECT 1e20 GRANDE, -1e19 NEGATIVO, 9007199254740993 LIMITE FROM DUAL"));
    ASSERT_TRUE(row.next());
    for (int i : {0, 1}) {
        EXPECT_FALSE(row.isInteger(i)) << i;
        EXPECT_EQ(row.value(i).toDouble(), i == 0 ? 1e20 : -1e19) << i;
    }
    EXPECT_TRUE(row.isInteger(2));
    EXPECT_EQ(row.value(2).toLongLong(), 9007199254740993LL);
}

void expectBlockIsAtomicUpToItsCommit(Connection &db) {
    auto count = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.LANCAMENTO")).toInt(); };
    auto saldo = [&] { return db.scalar(QStringLiteral("SELECT SALDO FROM KAVRA_FIN.CONTA WHERE ID = 1")).toDouble(); };
    // The first two statements succeed and the third fails on account 99, so there is real work to
    // undo: one row, and a balance that would read 105.5.
    const QString failing = QStringLiteral(
        "BEGIN INSERT INTO KAVRA_FIN.LANCAMENTO (ID, ID_CONTA, VALOR) VALUES (KAVRA_FIN.SQ_LANCAMENTO.NEXTVAL, 1, 5);"
        " UPDATE KAVRA_FIN.CONTA SET SALDO = SALDO + 5 WHERE ID = 1;"
        " INSERT INTO KAVRA_FIN.LANCAMENTO (ID, ID_CONTA, VALOR) VALUES (1, 99, 1); END;");
    EXPECT_THROW(db.execute(failing), DatabaseError);
    // A block that fails outside a transaction must not leave one open behind it.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);
    EXPECT_DOUBLE_EQ(saldo(), 100.5);

    // Inside the caller's transaction the failed block leaves the caller's work.
    db.startTransaction();
    db.execute(QStringLiteral("UPDATE KAVRA_FIN.CONTA SET NOME = 'Caixa geral' WHERE ID = 1"));
    EXPECT_THROW(db.execute(failing), DatabaseError);
    EXPECT_TRUE(db.inTransaction());
    // The count of changed rows is that of the INSERT alone; COMMIT adds nothing to it. The line
    // breaks inside the block are part of what is tried.
    const int changed = db.execute(QStringLiteral(
        "BEGIN\n INSERT INTO KAVRA_FIN.LANCAMENTO (ID, ID_CONTA, VALOR)\n VALUES (KAVRA_FIN.SQ_LANCAMENTO.NEXTVAL, 1, 7);\n"
        " COMMIT;\nEND;"));
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(db.inTransaction());
    db.rollback();   // nothing left to undo
    // The name was changed before the block, so finding it after the rollback proves that the
    // inner COMMIT took in the caller's UPDATE. The one row counted next is the block's own, with
    // none from the failed runs.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NOME FROM KAVRA_FIN.CONTA WHERE ID = 1")).toString(), u"Caixa geral");
    EXPECT_EQ(count(), 1);
}

void expectTemporaryTablesMadeAtRunTimeAreTheSessions(Connection &db) {
    Database base(QStringLiteral("Data_Base_Temporaria"));
    // The Query below works through this Database on the caller's connection. It has to be the
    // same session, as the rows of a temporary table are seen by that session alone.
    base.attach(&db);
    for (const char *name : {"trabalho", "KAVRA_FIN.TRABALHO_CONTA"}) {
        const QString table = QString::fromLatin1(name);
        db.execute(u"CREATE GLOBAL TEMPORARY TABLE "_qs + table
                   + u" (ID NUMBER NOT NULL, VALOR NUMBER(12,2), DATA DATE) ON COMMIT PRESERVE ROWS"_qs);
        // Values as text, read by the column they go to.
        for (int id = 1; id <= 25; ++id)
            db.execute(u"INSERT INTO "_qs + table + u" (ID, VALOR, DATA) VALUES (:ID, :VALOR, :DATA)"_qs,
                       {{QStringLiteral("ID"), QString::number(id)}, {QStringLiteral("VALOR"), QString::number(id * 2)},
                        {QStringLiteral("DATA"), QStringLiteral("02/01/26")}});
        // Moves row 25 to the next day so that MIN and MAX differ. The text is read as day, month
        // and two-digit year: 03/01/26 is 3 January 2026.
        db.execute(u"UPDATE "_qs + table + u" SET DATA = :DATA WHERE ID = :ID"_qs,
                   {{QStringLiteral("DATA"), QStringLiteral("03/01/26")}, {QStringLiteral("ID"), QStringLiteral("25")}});
        EXPECT_EQ(db.scalar(u"SELECT TO_CHAR(MIN(DATA), 'YYYY-MM-DD') || ' ' || TO_CHAR(MAX(DATA), 'YYYY-MM-DD') FROM "_qs
                            + table + u" WHERE DATA < :HOJE"_qs,
                            {{QStringLiteral("HOJE"), QStringLiteral("04/01/26")}})
                      .toString()
                      .toStdString(),
                  "2026-01-02 2026-01-03")
            << name;
        // Columns qualified by the table's name, with its schema and without.
        EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM "_qs + table + u" WHERE "_qs + table + u".ID > 20 AND "_qs
                            + table.section(u'.', -1) + u".VALOR > 0"_qs)
                      .toInt(),
                  5)
            << name;
        Query q(&base);
        q.sql().setText(u"SELECT ID, VALOR, DATA FROM "_qs + table + u" ORDER BY ID"_qs);
        q.fetchOnDemand = true;
        // Smaller than the 25 rows, so the list cannot be complete after one fetch. The record
        // count must be 25 all the same, and last() must reach row 25, whose VALOR is 25 * 2 = 50.
        q.fetchSize = 10;
        q.open();
        EXPECT_EQ(q.recordCount(), 25) << name;
        q.last();
        EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 50.0) << name;
        EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).dataType(), FieldType::DateTime) << name;
        int rows = 0;
        q.forEachRow([&](const Cursor &) { ++rows; });
        EXPECT_EQ(rows, 25) << name;
        // Closed before the DROP, so that no open read stands on the table being removed.
        q.close();
        db.execute(u"DROP TABLE "_qs + table);
    }
    base.detach();
}

// Needs account 2 to be absent: the first case inserts it and each later one updates the row as
// the case before left it, so the order of the cases is fixed.
void expectParametersTakeTheTypeOfEachPlace(Connection &db) {
    const DateTime opened = DateTime::encode(2026, 12, 17, 9, 15);
    const QVariant none;
    struct Case {
        const char *sql;
        Params params;
        const char *row;   // the row of KAVRA_FIN.CONTA 2 after it, "NOME|SALDO|AGENCIA|TAXA|ABERTURA?"
    };
    // In the second case :NOME is '12': as text it gives '12!', its length gives 2, and as a
    // number it gives AGENCIA 12. In the third :V is 10.25, so ROUND(20.5) gives 21 and :V > 10
    // gives 1. In the last the empty text counts as NULL, so NVL yields 7.
    const Case cases[] = {
        {"INSERT INTO KAVRA_FIN.CONTA (ID, NOME, TAXA) VALUES (:ID, :NOME, CASE WHEN :NOME = 'Banco' THEN 1 ELSE 0 END)",
         {{u"ID"_qs, 2}, {u"NOME"_qs, u"Banco"_qs}}, "Banco|||1|0"},
        {"UPDATE KAVRA_FIN.CONTA SET NOME = :NOME || '!', TAXA = LENGTH(:NOME), AGENCIA = :NOME WHERE ID = :ID AND NOME <> :NOME",
         {{u"ID"_qs, u"2"_qs}, {u"NOME"_qs, u"12"_qs}}, "12!||12|2|0"},
        {"UPDATE KAVRA_FIN.CONTA SET SALDO = :V, AGENCIA = ROUND(:V * 2), TAXA = CASE WHEN :V > 10 THEN 1 END WHERE ID = 2",
         {{u"V"_qs, 10.25}}, "12!|10.25|21|1|0"},
        {"UPDATE KAVRA_FIN.CONTA SET ABERTURA = :D, TAXA = CASE WHEN :D IS NULL THEN 0 ELSE 1 END "
         "WHERE ID = 2 AND (:D IS NULL OR :D > SYSDATE - 100000)",
         {{u"D"_qs, QVariant::fromValue(opened)}}, "12!|10.25|21|1|1"},
        {"UPDATE KAVRA_FIN.CONTA SET ABERTURA = :D, TAXA = NVL(:T, 7) WHERE ID = 2 AND (:D IS NULL OR :D > SYSDATE)",
         {{u"D"_qs, none}, {u"T"_qs, u""_qs}}, "12!|10.25|21|7|0"},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        try {
            EXPECT_EQ(db.execute(sql, c.params), 1) << c.sql;
        } catch (const DatabaseError &e) {
            ADD_FAILURE() << c.sql << " -> " << e.technicalText().toStdString();
            // The row is not compared when the statement itself failed, which would only report
            // the same failure twice.
            continue;
        }
        Cursor row = db.query(QStringLiteral("SELECT NOME, SALDO, AGENCIA, TAXA, ABERTURA FROM KAVRA_FIN.CONTA WHERE ID = 2"));
        ASSERT_TRUE(row.next()) << c.sql;
        QStringList values;
        // NULL turns into empty text here, so "Banco|||1|0" means no SALDO and no AGENCIA.
        // ABERTURA is reduced to 0 or 1, and its exact value is compared apart.
        for (int i = 0; i < 4; ++i) values << row.value(i).toString();
        values << (row.value(4).isNull() ? u"0"_qs : u"1"_qs);
        EXPECT_EQ(values.join(u'|'), QString::fromUtf8(c.row)) << c.sql;
        if (!row.value(4).isNull()) EXPECT_EQ(row.value(4).value<DateTime>(), opened);
    }
    // One name in a select list, a comparison and a test of NULL.
    const QVariant seen = db.scalar(
        QStringLiteral("SELECT :NOME || '/' || COUNT(*) FROM KAVRA_FIN.CONTA WHERE (:NOME IS NULL OR NOME = :NOME)"),
        {{u"NOME"_qs, u"Caixa"_qs}});
    EXPECT_EQ(seen.toString(), u"Caixa/1");
    // With NULL the first condition is true for each row, so both accounts count.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.CONTA WHERE :NOME IS NULL OR NOME = :NOME"),
                        {{u"NOME"_qs, none}})
                  .toInt(),
              2);
}

void expectSessionLocksAreOneSessions(const std::function<std::unique_ptr<Connection>()> &open) {
    auto first = open(), second = open();
    // Past 32 bits on purpose: the key does not fit an int.
    constexpr qint64 kKey = (qint64(1) << 40) + 7;
    ASSERT_TRUE(first->tryHoldSessionLock(kKey));
    EXPECT_TRUE(first->tryHoldSessionLock(kKey)) << "held already";
    EXPECT_FALSE(second->tryHoldSessionLock(kKey));
    EXPECT_TRUE(second->tryHoldSessionLock(kKey + 1)) << "another key is free";
    // The first session asked for the key twice and releases it once, and the second must then get
    // it. Holds are therefore not counted: one release gives the key up.
    first->releaseSessionLock(kKey);
    EXPECT_TRUE(second->tryHoldSessionLock(kKey));
    EXPECT_FALSE(first->tryHoldSessionLock(kKey));
    // A session that ends, however it ends, lets go of its locks.
    second.reset();
    // The second session held both keys when it closed, so both are asked for; a close that freed
    // just one would show here.
    EXPECT_TRUE(first->holdSessionLock(kKey, 2000));
    EXPECT_TRUE(first->holdSessionLock(kKey + 1, 2000));
}

} // namespace kavra::db::testing
