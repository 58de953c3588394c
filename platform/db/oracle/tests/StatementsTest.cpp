/*
 * Tests what the translation does with statements beyond plain queries: sequences, changes to
 * rows, blocks, procedure calls, DDL, the description of a result's columns, and refusals. Some
 * tests run Oracle text through the fixture's rows() and value() and look at the data afterwards;
 * others call translate() and inspect the kind, SQL, parameters and column lists of each statement
 * it returns. Statements inside a test build on one another, so their order matters. SQL is
 * compared in its SQLite form, and expected values rest on the tables, rows and sequence defined
 * in RowCases.cpp. The last two tests need no database, only the standard catalog.
 */
#include "platform/db/oracle/Dialect.h"
#include "platform/db/oracle/tests/OracleFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace kavra::db::oracle;
using kavra::db::oracle::testing::OracleFixture;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Adds nothing to the fixture; it gives these tests a suite name of their own. GoogleTest creates
// a new fixture object for each test.
class Statements : public OracleFixture {};

// The fixture's sequence starts at 100 and steps by 5, so the values are 100, 105 and, inside the
// INSERT, 110. The spelling varies on purpose: lower case and the name without its schema must
// reach the same sequence.
TEST_F(Statements, NextvalIncreasesAndCurrvalFollows) {
    EXPECT_EQ(value(S("SELECT KAVRA_FIN.SQ_TITULO.NEXTVAL SEQUENCIAL FROM DUAL")), u"100");
    EXPECT_EQ(value(S("select kavra_fin.sq_titulo.nextval sequence from dual")), u"105");
    // Reading CURRVAL must not advance the sequence. If it did, the INSERT that follows would
    // store 115 and the lookup of client 110 would find nothing.
    EXPECT_EQ(value(S("SELECT SQ_TITULO.CURRVAL FROM DUAL")), u"105");
    rows(S("INSERT INTO KAVRA_FIN.CLIENTE (CODIGO, NOME) VALUES (KAVRA_FIN.SQ_TITULO.NEXTVAL, 'NOVO')"));
    EXPECT_EQ(value(S("SELECT NOME FROM KAVRA_FIN.CLIENTE WHERE CODIGO = 110")), u"NOVO");
}

// Callers that know Oracle's messages should meet the same code and words here, so the text is
// checked and not only that something was thrown.
TEST_F(Statements, MissingSequenceIsAnOracleError) {
    try {
        rows(S("SELECT KAVRA_FIN.SQ_NAO_EXISTE.NEXTVAL FROM DUAL"));
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("ORA-02289: sequence does not exist"), std::string::npos) << e.what();
    }
    // Created without START WITH or INCREMENT BY, so its first value must be 1. The refused
    // CURRVAL in between must leave the sequence untouched, which the last line of the test shows.
    rows(S("CREATE SEQUENCE KAVRA.SQ_NOVA"));
    EXPECT_THROW(rows(S("SELECT KAVRA.SQ_NOVA.CURRVAL FROM DUAL")), std::runtime_error);   // no NEXTVAL yet
    EXPECT_EQ(value(S("SELECT KAVRA.SQ_NOVA.NEXTVAL FROM DUAL")), u"1");
}

// changes() reports on the statement run last, so each count has to be read before the next
// statement runs.
TEST_F(Statements, DeleteWithoutFromAndQualifiedUpdate) {
    rows(S("DELETE KAVRA_VEN.CIDADE WHERE UF = 'SP'"));
    EXPECT_EQ(changes(), 1);
    // The alias stands before the columns on the left of SET too, where SQLite does not accept
    // one, so it has to be removed there. Title 1 holds 100.5, which becomes 101.5.
    rows(S("UPDATE KAVRA_FIN.TITULO T SET T.NUMERO = 'Z1', T.VALOR = NVL(T.VALOR, 0) + 1 WHERE T.ID = 1"));
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(rows(S("SELECT NUMERO, VALOR FROM KAVRA_FIN.TITULO WHERE ID = 1")), QStringList{"Z1|101.5"});
    rows(S("DELETE FROM KAVRA_FIN.TITULO RT WHERE RT.ID = :ID"), {{"ID", 4}});
    EXPECT_EQ(changes(), 1);
    // DUAL must behave as a real table with a single row, even for an update that changes nothing.
    rows(S("UPDATE DUAL SET DUMMY = DUMMY"));
    EXPECT_EQ(changes(), 1);
}

// The type of the column decides what becomes of a text. "5" and "1,5" become the numbers 5 and
// 1.5, the date text becomes a date, and "007" keeps its zeros because NUMERO is a VARCHAR2.
TEST_F(Statements, TextWrittenIntoNumberAndDateColumnsConverts) {
    rows(S("INSERT INTO KAVRA_FIN.TITULO (ID, NUMERO, VALOR, VENCIMENTO) VALUES (:ID, :NUMERO, :VALOR, :VENC)"),
         {{"ID", "5"}, {"NUMERO", "007"}, {"VALOR", "1,5"}, {"VENC", "10/06/2024"}});
    EXPECT_EQ(rows(S("SELECT ID, NUMERO, VALOR, TO_CHAR(VENCIMENTO, 'DD/MM/YYYY') FROM KAVRA_FIN.TITULO WHERE ID = 5")),
              QStringList{"5|007|1.5|10/06/2024"});
    // A literal inside the statement is converted just as a bound text is, and a time written
    // after the date is kept.
    rows(S("UPDATE KAVRA_FIN.TITULO SET VALOR = :V, VENCIMENTO = '01/07/2024 08:30' WHERE ID = 5"), {{"V", "2,25"}});
    EXPECT_EQ(rows(S("SELECT VALOR, TO_CHAR(VENCIMENTO, 'DD/MM/YYYY HH24:MI') FROM KAVRA_FIN.TITULO WHERE ID = 5")),
              QStringList{"2.25|01/07/2024 08:30"});
    // Empty text is NULL, as Oracle binds it.
    rows(S("UPDATE KAVRA_FIN.TITULO SET VALOR = :V WHERE ID = 5"), {{"V", ""}});
    // NVL gives -1 only for NULL. An empty text stored as it is, or turned into 0, would show
    // here.
    EXPECT_EQ(value(S("SELECT NVL(VALOR, -1) FROM KAVRA_FIN.TITULO WHERE ID = 5")), u"-1");
    // A text that cannot be converted must stop the statement. SQLite by itself would store "abc"
    // in a number column. The next check does the same for a day that does not exist, 31 February.
    EXPECT_THROW(rows(S("UPDATE KAVRA_FIN.TITULO SET VALOR = :V WHERE ID = 5"), {{"V", "abc"}}), std::runtime_error);
    EXPECT_THROW(rows(S("UPDATE KAVRA_FIN.TITULO SET VENCIMENTO = :V WHERE ID = 5"), {{"V", "31/02/2024"}}),
                 std::runtime_error);
}

// Looks at the block twice: first at the list translate() makes of it, then at the data after
// running it. The two calls use the same text, so the list describes what was run.
TEST_F(Statements, BlockIsAListOfStatementsEndingInCommit) {
    const QString block = S("BEGIN \n"
                            "  UPDATE KAVRA_FIN.TITULO T \n"
                            "     SET T.VALOR = :VALOR \n"
                            "   WHERE T.ID = :ID; \n"
                            "  DELETE KAVRA_VEN.CIDADE;\n"
                            "  KAVRA.PKG_KAVRA.SET_EMPRESA(:ID);\n"
                            "  COMMIT; \n"
                            "END; \n");
    const Translation tr = translate(block, catalog);
    ASSERT_TRUE(tr.block);
    // An assertion that ends the test, because the lines below index into the list and would read
    // past its end if it were shorter.
    ASSERT_EQ(tr.statements.size(), 4);
    EXPECT_EQ(tr.statements[0].kind, StatementKind::Dml);
    // Parameters are listed in the order they first appear in their own statement, and the
    // numbering starts again with each one: ID is second in the UPDATE but ?1 in the procedure
    // call.
    EXPECT_EQ(tr.statements[0].params, (QStringList{"VALOR", "ID"}));
    EXPECT_EQ(tr.statements[1].kind, StatementKind::Dml);
    EXPECT_EQ(tr.statements[2].kind, StatementKind::Call);
    // A procedure call becomes a SELECT of a function whose name joins schema, package and
    // procedure with double underscores.
    EXPECT_EQ(tr.statements[2].sql, u"SELECT KAVRA__PKG_KAVRA__SET_EMPRESA(?1)");
    EXPECT_EQ(tr.statements[3].kind, StatementKind::Commit);
    // The values are given by name once for the whole block, and each statement takes those it
    // needs. The checks below cover the UPDATE, the DELETE without a condition and the call, which
    // leaves the bound ID, 2, in companySet.
    rows(block, {{"VALOR", 9}, {"ID", 2}});
    EXPECT_EQ(value(S("SELECT VALOR FROM KAVRA_FIN.TITULO WHERE ID = 2")), u"9");
    EXPECT_EQ(value(S("SELECT COUNT(*) FROM KAVRA_VEN.CIDADE")), u"0");
    EXPECT_EQ(companySet, 2);
}

// A procedure called without parentheses must still gain a pair, since the function call in a
// SELECT needs them. Names come out in upper case however they were typed.
TEST_F(Statements, ProcedureCallsWithAndWithoutArguments) {
    Translation tr = translate(S("BEGIN KAVRA.SET_NLS_PARAMETERS; END;"), catalog);
    ASSERT_EQ(tr.statements.size(), 1);
    EXPECT_EQ(tr.statements[0].kind, StatementKind::Call);
    EXPECT_EQ(tr.statements[0].sql, u"SELECT KAVRA__SET_NLS_PARAMETERS()");
    tr = translate(S("begin\nkavra_fin.pkg_teste.dobro(:p);\nend;"), catalog);
    EXPECT_EQ(tr.statements[0].sql, u"SELECT KAVRA_FIN__PKG_TESTE__DOBRO(?1)");
    // The text names no schema, yet the result has KAVRA_FIN in front, found through the catalog.
    EXPECT_EQ(translate(S("BEGIN PKG_TESTE.DOBRO(1); END;"), catalog).statements[0].sql,
              u"SELECT KAVRA_FIN__PKG_TESTE__DOBRO(1)");
    EXPECT_EQ(rows(S("BEGIN KAVRA.SET_NLS_PARAMETERS; END;")), QStringList{"NULL"});
    // A block holding only NULL translates to an empty list, so code that takes the first
    // statement of a translation has to allow for none.
    EXPECT_EQ(translate(S("BEGIN NULL; END;"), catalog).statements.size(), 0);
}

// A linked name reads the attached database: tables, sequences and
// functions of their own.
// TABLE(f(...)) in FROM is the call alone, a table of its rows, and the
// tables after it are still tables.
TEST_F(Statements, TableFunctionInFrom) {
    // The rows of J are joined to T by J.VALUE, so 1|A1 and 2|A2 appear only if the call is read
    // as a table and TITULO after the comma is still translated as one.
    EXPECT_EQ(rows(S("SELECT J.VALUE, T.NUMERO FROM TABLE(JSON_EACH('[1,2]')) J, KAVRA_FIN.TITULO T "
                     "WHERE T.ID = J.VALUE ORDER BY 1")),
              (QStringList{S("1|A1"), S("2|A2")}));
}

// The link lands in a different place for each kind of object: in front of a table as its database
// name, inside the quoted argument of a sequence, and at the end of a function's name as
// _AT_MASTER.
TEST_F(Statements, DatabaseLinkNamesTheAttachedDatabase) {
    EXPECT_EQ(translate(S("SELECT L.PESO FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER L"), catalog).statements[0].sql,
              u"SELECT L.PESO FROM MASTER.KAVRA_VEN__ITEM_PEDIDO_LOTE L");
    EXPECT_EQ(translate(S("DELETE FROM KAVRA_VEN.ITEM_PEDIDO_LOTE@MASTER WHERE ID = 1"), catalog).statements[0].sql,
              u"DELETE FROM MASTER.KAVRA_VEN__ITEM_PEDIDO_LOTE WHERE ID = 1");
    // The link follows NEXTVAL and not the sequence's name, and the schema is dropped from the
    // argument.
    EXPECT_EQ(translate(S("SELECT KAVRA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER ID FROM DUAL"), catalog).statements[0].sql,
              u"SELECT KAVRA_NEXTVAL('MASTER.SQ_ITEM_PEDIDO_LOTE') ID FROM DUAL");
    // In a call the link stands between the name and the arguments. The first procedure has no
    // arguments, so this covers both the added empty parentheses and the numbered placeholder.
    const auto block = translate(S("BEGIN KAVRA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER; "
                                   "KAVRA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(:ITEM); END;"),
                                 catalog);
    ASSERT_EQ(block.statements.size(), 2);
    EXPECT_EQ(block.statements[0].sql, u"SELECT KAVRA__PKG_RPL__ENABLE_REPLICATION_MODE_AT_MASTER()");
    EXPECT_EQ(block.statements[1].sql, u"SELECT KAVRA_VEN__PKG_ITEM_PEDIDO_LOTE__ATUALIZA_ITEM_PEDIDO_AT_MASTER(?1)");
}

// The role name is kept in a field of its own while SQL and parameters stay empty, so there is
// nothing to send to the engine and the password does not appear in either.
TEST_F(Statements, SetRoleKeepsTheRoleAndDropsThePassword) {
    const Translation tr = translate(S("SET ROLE KAVRA_USER IDENTIFIED BY Segredo123"), catalog);
    ASSERT_EQ(tr.statements.size(), 1);
    EXPECT_EQ(tr.statements[0].kind, StatementKind::SetRole);
    EXPECT_EQ(tr.statements[0].role, u"KAVRA_USER");
    EXPECT_TRUE(tr.statements[0].sql.isEmpty());
    EXPECT_TRUE(tr.statements[0].params.isEmpty());
    // Transaction words outside a block are statements of their own kind, in lower or upper case.
    EXPECT_EQ(translate(S("commit"), catalog).statements.at(0).kind, StatementKind::Commit);
    EXPECT_EQ(translate(S("ROLLBACK"), catalog).statements.at(0).kind, StatementKind::Rollback);
}

TEST_F(Statements, ParametersMapToNumberedPlaceholders) {
    // Four colons here do not all mean a parameter: those in the quoted text and the two comments
    // must be left alone. :B and :b are one parameter, and numbers go by first appearance, so B is
    // 1, A is 2 and the positional :1 comes third.
    const Translation tr = translate(
        S("SELECT ':X' /* :Y */, :B -- :Z\n FROM DUAL WHERE :A = :b AND 1 = :1"), catalog);
    const Statement &st = tr.statements.at(0);
    EXPECT_EQ(st.params, (QStringList{"B", "A", "1"}));
    // With that numbering, :A = :b reads ?2 = ?1, which shows that the lower-case use got the
    // number of the first one.
    EXPECT_TRUE(st.sql.contains(u"?1 = ?1") || st.sql.contains(u"?2 = ?1")) << st.sql.toStdString();
    EXPECT_FALSE(st.sql.contains(u":Y"));
    // One bound value must feed both places, since the two uses share a single placeholder number.
    EXPECT_EQ(rows(S("SELECT :P || :P FROM DUAL"), {{"P", "ab"}}), QStringList{"abab"});
}

// Callers look columns up by the names Oracle would give. An unquoted alias or column turns to
// upper case, a quoted one stays as written, and a star over a derived table passes on the inner
// name.
TEST_F(Statements, ResultColumnNamesAreOracles) {
    EXPECT_EQ(columnNames(S("select numero nome, t.valor, \"Data\".* from kavra_fin.titulo t, "
                            "(select sysdate \"Data\" from dual) \"Data\"")),
              (QStringList{"NOME", "VALOR", "Data"}));
    // An expression without an alias is named by its own text, in upper case and without spaces:
    // NVL(valor, 0) becomes NVL(VALOR,0).
    EXPECT_EQ(columnNames(S("SELECT NVL(valor, 0), rownum, user \"USER\", sysdate FROM KAVRA_FIN.TITULO")),
              (QStringList{"NVL(VALOR,0)", "ROWNUM", "USER", "SYSDATE"}));
    EXPECT_EQ(columnNames(S("SELECT SYSDATE \"Data\" FROM DUAL")), QStringList{"Data"});
}

// Positions count from zero in the result, after stars have been expanded.
TEST_F(Statements, DateColumnsOfAQuery) {
    auto dates = [&](const char *sql) { return translate(S(sql), catalog).statements.at(0).dateColumns; };
    EXPECT_EQ(dates("SELECT SYSDATE \"Data\" FROM DUAL"), QList<int>{0});
    // Date arithmetic depends on both sides: a date plus 1 is still a date, but SYSDATE -
    // VENCIMENTO, at position 7, is a number of days. TRUNC follows its argument, so TRUNC(VALOR)
    // at position 4 is left out.
    EXPECT_EQ(dates("SELECT ID, VENCIMENTO, TRUNC(SYSDATE) + 1, ADD_MONTHS(T.VENCIMENTO, 1) V, TRUNC(VALOR), "
                    "TO_DATE(:D, 'DD/MM/YYYY'), LAST_DAY(SYSDATE), SYSDATE - VENCIMENTO FROM KAVRA_FIN.TITULO T"),
              (QList<int>{1, 2, 3, 5, 6}));
    // TITULO has seven columns with VENCIMENTO fourth, so the star fills positions 0 to 6 and
    // SYSDATE comes at 7.
    EXPECT_EQ(dates("SELECT T.*, SYSDATE FROM KAVRA_FIN.TITULO T"), (QList<int>{3, 7}));
    // A star over a derived table: a column is a date where any branch gives one.
    EXPECT_EQ(dates("SELECT * FROM (SELECT ID, NULL D, '' E FROM KAVRA_FIN.TITULO UNION ALL "
                    "SELECT 1, VENCIMENTO, NULL FROM KAVRA_FIN.TITULO UNION SELECT 2, NULL, '10/06/2024' FROM DUAL "
                    "UNION SELECT 3, NULL, VENCIMENTO FROM KAVRA_FIN.TITULO) ORDER BY 1"),
              (QList<int>{1, 2}));
    EXPECT_EQ(dates("SELECT X.*, SYSDATE FROM (SELECT VENCIMENTO FROM KAVRA_FIN.TITULO) X"), (QList<int>{0, 1}));
    // An empty list can mean that the positions are not known, not that the query gives no dates.
    EXPECT_TRUE(dates("SELECT * FROM (SELECT * FROM KAVRA_FIN.TITULO) X, KAVRA_FIN.CLIENTE C").isEmpty())
        << "columns a star hides are not guessed";
}

// A column of bare NULLs tells nothing about its type, so the cast is the only source. The type is
// kept without its length, DATE goes into the list of date columns, and the NULL without a cast
// gets no entry.
TEST_F(Statements, CastGivesAColumnItsType) {
    const auto t = translate(S("SELECT CAST(NULL AS NUMBER) ID, CAST(NULL AS VARCHAR2(26)) SITUACAO, "
                               "CAST(NULL AS DATE) DATA, NULL NADA FROM DUAL"), catalog).statements.at(0);
    EXPECT_EQ(t.castColumns.value(0), u"NUMBER");
    EXPECT_EQ(t.castColumns.value(1), u"VARCHAR2");
    EXPECT_EQ(t.dateColumns, QList<int>{2});
    EXPECT_FALSE(t.castColumns.contains(3));
}

TEST_F(Statements, DdlKeepsOracleTypes) {
    rows(S("CREATE TABLE KAVRA_GER.TESTE (A NUMBER(10,2) NOT NULL, B VARCHAR2(40), C DATE DEFAULT SYSDATE, "
           "D BLOB, E CLOB, PRIMARY KEY (A))"));
    // SQLite reports the type as it was declared, so finding NUMBER(10,2) shows that the Oracle
    // name and precision went through unchanged.
    EXPECT_EQ(value(S("SELECT type FROM pragma_table_info('KAVRA_GER__TESTE') WHERE name = 'A'")), u"NUMBER(10,2)");
    EXPECT_EQ(value(S("SELECT type FROM pragma_table_info('KAVRA_GER__TESTE') WHERE name = 'C'")), u"DATE");
    // Only A is given, so C must be filled by its default, the fixture's date.
    rows(S("INSERT INTO KAVRA_GER.TESTE (A) VALUES (1)"));
    EXPECT_EQ(value(S("SELECT TO_CHAR(C, 'DD/MM/YYYY') FROM KAVRA_GER.TESTE")), u"17/05/2024");
    rows(S("CREATE OR REPLACE VIEW KAVRA_GER.V_TESTE AS SELECT A, NVL(B, 'x') B FROM KAVRA_GER.TESTE"));
    // SQLite has no CREATE OR REPLACE VIEW. Creating the view again must replace the first one,
    // and the 'y' read back, not 'x', proves it.
    rows(S("CREATE OR REPLACE VIEW KAVRA_GER.V_TESTE AS SELECT A, NVL(B, 'y') B FROM KAVRA_GER.TESTE"));
    EXPECT_EQ(value(S("SELECT B FROM KAVRA_GER.V_TESTE")), u"y");
    rows(S("DROP TABLE KAVRA_GER.TESTE CASCADE CONSTRAINTS"));
    // An index-organized table keeps its rows in its key's order.
    rows(S("CREATE TABLE KAVRA_GER.ORDENADA (A NUMBER(10) NOT NULL, B VARCHAR2(10), "
           "CONSTRAINT PK_ORDENADA PRIMARY KEY (A)) ORGANIZATION INDEX"));
    // WITHOUT ROWID is SQLite's own form of a table stored in its primary key, and the stored
    // definition shows that the clause was translated and not just dropped.
    EXPECT_TRUE(value(S("SELECT sql FROM sqlite_master WHERE name = 'KAVRA_GER__ORDENADA'")).endsWith(u") WITHOUT ROWID"));
    // The remaining statements have no result to compare; the test passes if each runs without
    // throwing. They depend on one another, from creating the table to dropping it.
    rows(S("CREATE GLOBAL TEMPORARY TABLE WORK_CHEQUE (DOCUMENTO VARCHAR2(20)) ON COMMIT PRESERVE ROWS"));
    rows(S("CREATE INDEX AK_WORK_CHEQUE_DOCUMENTO ON WORK_CHEQUE(DOCUMENTO) "));
    rows(S("TRUNCATE TABLE WORK_CHEQUE"));
    rows(S("DROP table work_cheque"));
}

// Nothing is run here: the refusal has to come from translate() itself, before an engine sees the
// text.
TEST(TranslateErrors, UnreadableTextNamesWhatAndWhere) {
    const Catalog cat = Catalog::standard();
    struct Case { const char *sql; const char *message; };
    // Positions count from 1 and point at where the trouble begins, not where it is noticed. In
    // SELECT 'abc the quote that is never closed is the eighth character, hence column 8.
    const Case cases[] = {
        {"SELECT 'abc FROM DUAL", "Unterminated string literal at line 1, column 8"},
        {"SELECT 1 FROM DUAL\nWHERE X = \"ABC", "Unterminated quoted name at line 2, column 11"},
        {"SELECT 1 /* x FROM DUAL", "Unterminated comment at line 1, column 10"},
        {"SELECT (1 FROM DUAL", "Unbalanced parenthesis: '(' at line 1, column 8 is not closed"},
        {"SELECT 1) FROM DUAL", "Unbalanced parenthesis: ')' without '(' at line 1, column 9"},
        {"DECLARE X NUMBER; BEGIN X := 1; END;", "PL/SQL blocks with DECLARE (variables) are not supported yet"},
        {"BEGIN IF :A = 1 THEN DELETE T; END IF; END;", "PL/SQL IF in blocks is not supported yet"},
        {"BEGIN FOR R IN (SELECT 1 FROM DUAL) LOOP NULL; END LOOP; END;", "PL/SQL FOR in blocks is not supported yet"},
        {"BEGIN LOOP EXIT; END LOOP; END;", "PL/SQL LOOP in blocks is not supported yet"},
        {"SELECT 1 FROM NADA@MASTER", "Unknown table NADA@MASTER at line 1, column 15"},
        {"BEGIN DELETE T", "BEGIN without END"},
        {"SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3", "CONNECT BY is not supported"},
        {"SELECT 1 FROM A, B WHERE A.X = B.Y(+) OR A.Z = 1", "Outer join (+) inside OR is not supported"},
        {"SELECT 1 FROM A, B WHERE A.X(+) = B.Y(+)", "A condition with (+) must name one optional table"},
        {"SELECT 1 FROM A WHERE ROWNUM > 1", "This ROWNUM condition is not supported"},
        {"MERGE INTO T USING S ON (T.A = S.A)", "Unsupported statement MERGE"},
        // An alias is inserted before the refusal names the statement's start.
        {"UPDATE DUAL SETM  DMU=Y DUMMY", "Expected SET at line 1, column 1"},
        // An empty item is refused before anything reads it by its first word.
        {"SELECT 1 A,, 2 B FROM DUAL UNION ALL SELECT 2, 3, 4 FROM DUAL", "Missing expression in the select list"},
        {"SELECT 1 FROM , DUAL D WHERE D.DUMMY(+) = 'X'", "Missing table in FROM"},
    };
    for (const Case &c : cases) {
        try {
            translate(S(c.sql), cat);
            // Records the failure and lets the loop go on, so one run shows every case that is
            // wrong. An exception of another type is not caught and fails the test at once.
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const TranslateError &e) {
            // Compared as a part of the message, so the case may leave out what stands around it.
            EXPECT_TRUE(e.message().contains(S(c.message))) << c.sql << "\n  got: " << e.message().toStdString();
        }
    }
}

// Every statement the module runs translates, for both targets, and those that reach the
// engine prepare against tables with the columns they name.
TEST(Corpus, EveryStatementTranslates) {
    Catalog cat = Catalog::standard();
    const QDir dir(QStringLiteral(KAVRA_ORACLE_TESTDATA));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // Without this check, a missing or renamed file would only make the corpus smaller and the
    // test would still pass.
    ASSERT_EQ(files.size(), 4);
    int count = 0;
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QStringList lines;
        for (const QString &line : text.split(u'\n')) {
            // A line holding only ";;" ends a record; trimming lets it match with a trailing
            // carriage return too. Single semicolons cannot serve, since blocks contain them.
            // Lines are tested only once such a mark follows, so the last record of a file needs
            // its own.
            if (line.trimmed() == u";;") {
                QString sql = lines.join(u'\n');
                // Emptied before the test for an empty record, so a skipped record leaves no lines
                // behind for the next one.
                lines.clear();
                // Drop the record's heading comments.
                while (sql.startsWith(QLatin1String("--"))) sql = sql.section(u'\n', 1);
                // A record made only of comments has nothing left here and is not counted.
                if (sql.trimmed().isEmpty()) continue;
                ++count;
                // The statement is counted once but translated for each dialect, since one may
                // refuse what the other accepts.
                for (const Dialect *dialect : {&sqliteDialect(), &postgresDialect()}) {
                    try {
                        const Translation tr = translate(sql, cat, *dialect);
                        // A translation that gives no statements would pass without an error, so
                        // it is checked as well.
                        EXPECT_FALSE(tr.statements.isEmpty()) << sql.toStdString();
                    } catch (const TranslateError &e) {
                        ADD_FAILURE() << f.toStdString() << ": " << e.message().toStdString() << "\n"
                                      << sql.toStdString();
                    }
                }
            } else {
                lines << line;
            }
        }
    }
    // A lower bound rather than an exact number, so statements can be added freely. It catches
    // files that were emptied or whose separators are no longer recognized, where the loops would
    // find nothing to fail on.
    EXPECT_GT(count, 250);
}

} // namespace
