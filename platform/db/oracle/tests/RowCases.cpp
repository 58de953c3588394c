/*
 * Pairs Oracle statements with the rows each must give, and supplies the tables and rows they read
 * and the check that runs one case. One function multiplies query forms by comparison operators,
 * another lists single constructs by hand, and rowCases() joins both into one table built on first
 * use. expectRows() gets the engine as two callbacks, one that runs a statement and one that shows
 * its translation, so nothing here depends on a particular engine. Expected rows are texts with
 * columns joined by '|' and a null written as NULL. They rest on fixtureRows(), on a clock
 * standing at 17/05/2024 14:30:15 and on Brazilian date and number formats, so a change to one of
 * these changes the answers.
 */
#include "platform/db/oracle/tests/RowCases.h"

#include <gtest/gtest.h>

// Stands in the global namespace because GoogleTest finds PrintTo through the argument's own
// namespace, and QString is declared globally. A failed comparison of two QStringLists prints its
// elements through this, so the rows show as quoted text and not as a list of characters.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace kavra::db::oracle::testing {
namespace {

// Expected rows with accents, such as "Março" or "CUIABÁ", go through here so that their bytes are
// read as UTF-8, the same way expectRows() reads the statement.
QString S(const char *s) { return QString::fromUtf8(s); }

// Oracle reads a text as a number wherever it meets a number, in WHERE and in
// joins alike: accounts 900, 1000 and 3200 (KAVRA_VEN.CONTA holds each as a
// number, a VARCHAR2 and a CHAR) compared with 1000 in every form and by every
// operator. Compared as texts, '900' would be the greatest.
std::vector<RowCase> textMeetsNumberCases() {
    // The equality operators keep their sign when the sides are swapped, but the ordering ones
    // must turn round: account < 1000 says the same as 1000 > account. A new operator therefore
    // needs both spellings, or the forms that put the account on the right would ask another
    // question than the expected rows answer.
    const struct {
        const char *op, *mirrored, *word;   // account op 1000 == 1000 mirrored account
        // Listed in numeric order, because the queries sort by the NUMBER column. The three
        // accounts are chosen so that a comparison as texts gives itself away: '900' sorts after
        // '1000', so "less" would lose 900 and "greater" would gain it.
        QStringList holds;                  // the accounts for which it holds
    } operators[] = {
        {"=", "=", "equal", {"1000"}},
        {"<>", "<>", "not equal", {"900", "3200"}},
        {"!=", "!=", "not equal (!=)", {"900", "3200"}},
        {"<", ">", "less", {"900"}},
        {"<=", ">=", "less or equal", {"900", "1000"}},
        {">", "<", "greater", {"3200"}},
        {">=", "<=", "greater or equal", {"1000", "3200"}},
    };
    // Each form puts the text on another side or in another clause: a VARCHAR2 or CHAR column
    // against a literal, against a NUMBER column, in WHERE and in JOIN ON. The forms that join
    // CONTA to itself pin K to account 1000, so C still runs over the three accounts and the same
    // expected rows fit. The JOIN ON form states the comparison twice, once mirrored over CODIGO
    // and once over SIGLA, and both must agree for a row to survive.
    const struct {
        const char *construct;
        // Both words are replaced wherever their letters stand, so a form must not use a table,
        // column or keyword that contains OP.
        const char *sql;   // OP: the operator with the account on its left, MIRRORED: on its right
    } forms[] = {
        {"text column before a number", "SELECT C.NUMERO FROM KAVRA_VEN.CONTA C WHERE C.CODIGO OP 1000 ORDER BY 1"},
        {"number before a text column", "SELECT C.NUMERO FROM KAVRA_VEN.CONTA C WHERE 1000 MIRRORED C.CODIGO ORDER BY 1"},
        {"text column before a number column",
         "SELECT C.NUMERO FROM KAVRA_VEN.CONTA C, KAVRA_VEN.CONTA K WHERE K.NUMERO = 1000 AND C.CODIGO OP K.NUMERO "
         "ORDER BY 1"},
        {"number column before a text column, and a CHAR column before a number, in JOIN ON",
         "SELECT C.NUMERO FROM KAVRA_VEN.CONTA K INNER JOIN KAVRA_VEN.CONTA C ON K.NUMERO MIRRORED C.CODIGO "
         "AND C.SIGLA OP 1000 WHERE K.CODIGO = '1000' ORDER BY 1"},
        {"CHAR column before a number column",
         "SELECT C.NUMERO FROM KAVRA_VEN.CONTA C, KAVRA_VEN.CONTA K WHERE K.NUMERO = 1000 AND (C.SIGLA OP K.NUMERO) "
         "ORDER BY 1"},
        {"number column before a text", "SELECT C.NUMERO FROM KAVRA_VEN.CONTA C WHERE C.NUMERO OP '1000' ORDER BY 1"},
    };
    // Six forms by seven operators give 42 cases, followed by three written out singly.
    std::vector<RowCase> cases;
    // The first form with "<" becomes WHERE C.CODIGO < 1000 and expects only 900; the second form
    // with the same operator becomes WHERE 1000 > C.CODIGO and expects the same. The name joins
    // the form and the operator's word, so a failing test says which pair broke.
    for (const auto &f : forms)
        for (const auto &o : operators)
            cases.push_back({std::string(f.construct) + ", " + o.word,
                             QString::fromLatin1(f.sql)
                                 .replace(QLatin1String("MIRRORED"), QLatin1String(o.mirrored))
                                 .replace(QLatin1String("OP"), QLatin1String(o.op))
                                 .toStdString(),
                             o.holds});
    // Both conditions on C carry (+), so both belong to the join and not to the filter after it.
    // Account 3200 finds its partner by SIGLA, but 3200 < 3200 fails, so K's row stays with NULL
    // beside it. If the second condition were applied after the join, that row would vanish.
    cases.push_back({"text column outer joined to a number column",
                     "SELECT K.NUMERO, C.NUMERO FROM KAVRA_VEN.CONTA K, KAVRA_VEN.CONTA C "
                     "WHERE C.SIGLA(+) = K.NUMERO AND C.NUMERO(+) < 3200 ORDER BY 1",
                     {"900|900", "1000|1000", "3200|NULL"}});
    // TITULO.NUMERO holds 'A1' to 'A4', which cannot be read as numbers. The join must fail with
    // Oracle's error, not quietly count zero matches. The two empty braces are the expected rows
    // and the parameters, which have to be given to reach the error member.
    cases.push_back({"text that is no number against a number column",
                     "SELECT COUNT(*) FROM KAVRA_FIN.TITULO T, KAVRA_VEN.CONTA C WHERE T.NUMERO = C.NUMERO", {}, {},
                     "ORA-01722"});
    // The same refusal when the other side is a literal: 'A1' > 0 has no answer as numbers, and
    // falling back to a comparison of texts would hide that.
    cases.push_back({"text that is no number against a number", "SELECT COUNT(*) FROM KAVRA_FIN.TITULO WHERE NUMERO > 0",
                     {}, {}, "ORA-01722"});
    return cases;
}

// One row per construct: the Oracle text, run through the translation on the
// fixture, must give these rows.
std::vector<RowCase> constructCases() {
    // Bound values are keyed by the parameter's name without its colon. The expected rows can be
    // worked out from the fixture and its clock: SYSDATE - 17 counts back from 17/05/2024 to
    // 30/04/2024, and KAVRA_CPF15('123.456.789-09') drops the marks to get 12345678909, takes nine
    // digits, adds 0000 and then 09, which gives 123456789000009. ROWNUM is numbered before ORDER
    // BY sorts, so the descending query starts with 4|A4. Where a text gives several rows without
    // ORDER BY, as in ROWNUM < :N, they are listed in the order the fixture inserts them.
    return {
        {"schema table with alias", "select t.numero from kavra_fin.titulo t where t.id = 1", {"A1"}},
        {"schema.table.column", "SELECT KAVRA_FIN.TITULO.NUMERO FROM KAVRA_FIN.TITULO WHERE KAVRA_FIN.TITULO.ID = 2", {"A2"}},
        {"bare table name qualifies columns", "SELECT TITULO.NUMERO FROM KAVRA_FIN.TITULO WHERE TITULO.ID = 2", {"A2"}},
        {"synonym", "SELECT NUMERO FROM TITULO WHERE ID = 1", {"A1"}},
        {"DUAL", "SELECT DUMMY FROM DUAL", {"X"}},
        {"KAVRA.DUAL", "select 1 + 1 from kavra.dual", {"2"}},
        {"SYSDATE", "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", {"17/05/2024 14:30:15"}},
        {"SYSDATE arithmetic", "SELECT TO_CHAR(SYSDATE - 17, 'DD/MM/YYYY') FROM DUAL", {"30/04/2024"}},
        {"USER and UID", "select user, uid from dual", {"KAVRA|1"}},
        {"TRIM(USER)", "SELECT COUNT(*) FROM DUAL WHERE TRIM(USER) = 'KAVRA'", {"1"}},
        {"ROWNUM column", "Select rownum, numero from kavra_fin.titulo where id <= 2", {"1|A1", "2|A2"}},
        {"ROWNUM column numbers before ORDER BY", "Select rownum, numero from kavra_fin.titulo order by numero desc",
         {"4|A4", "3|A3", "2|A2", "1|A1"}},
        {"ROWNUM column of a subquery", "SELECT N FROM (SELECT ROWNUM N, NUMERO FROM KAVRA_FIN.TITULO) X WHERE NUMERO = 'A3'",
         {"3"}},
        {"ROWNUM = 1", "SELECT COUNT(*) FROM (SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE ROWNUM = 1)", {"1"}},
        {"ROWNUM < :n with AND", "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE ID > 1 AND ROWNUM < :N", {"A2", "A3"},
         {{"N", 3}}},
        {"ROWNUM before ORDER BY", "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE ROWNUM <= 2 ORDER BY NVL(VALOR, 999) DESC",
         {"A2", "A1"}},
        {"ROWNUM before aggregate", "SELECT COUNT(*) FROM KAVRA_FIN.TITULO T WHERE T.VALOR > 0 AND ROWNUM <= 2",
         {"2"}},
        {"package function without parentheses", "SELECT KAVRA.PKG_KAVRA.GET_EMPRESA EMPRESA FROM DUAL", {"7"}},
        {"package function with parentheses", "SELECT NVL(KAVRA.PKG_KAVRA.get_empresa(), 0) FROM DUAL", {"7"}},
        {"package function in WHERE", "SELECT COUNT(*) FROM DUAL WHERE 7 = KAVRA.PKG_KAVRA.GET_EMPRESA", {"1"}},
        {"bare package name", "SELECT PKG_TESTE.DOBRO(VALOR) FROM KAVRA_FIN.TITULO WHERE ID = 1", {"201"}},
        {"outer join, two tables",
         "SELECT T.NUMERO, C.NOME FROM KAVRA_FIN.TITULO T, KAVRA_FIN.CLIENTE C WHERE T.CLIENTE = C.CODIGO(+) "
         "ORDER BY T.NUMERO",
         {"A1|ALFA", "A2|BETA", "A3|NULL", "A4|NULL"}},
        {"outer join, (+) on the left side",
         "SELECT T.NUMERO, C.NOME FROM KAVRA_FIN.CLIENTE C, KAVRA_FIN.TITULO T WHERE C.CODIGO (+) = T.CLIENTE "
         "AND T.ID IN (3, 4) ORDER BY 1",
         {"A3|NULL", "A4|NULL"}},
        {"outer join, three tables chained",
         "SELECT T.NUMERO, C.NOME, CI.UF FROM KAVRA_VEN.CIDADE CI, KAVRA_FIN.CLIENTE C, KAVRA_FIN.TITULO T "
         "WHERE C.CIDADE = CI.CODIGO(+) AND T.CLIENTE = C.CODIGO(+) ORDER BY T.NUMERO",
         {"A1|ALFA|MT", "A2|BETA|NULL", "A3|NULL|NULL", "A4|NULL|NULL"}},
        {"outer join, constant condition on the optional side",
         "SELECT T.NUMERO, C.NOME FROM KAVRA_FIN.TITULO T, KAVRA_FIN.CLIENTE C "
         "WHERE T.CLIENTE = C.CODIGO(+) AND C.NOME(+) = 'ALFA' ORDER BY T.NUMERO",
         {"A1|ALFA", "A2|NULL", "A3|NULL", "A4|NULL"}},
        {"outer join, unqualified columns placed by the catalog",
         "SELECT COUNT(*) FROM KAVRA_FIN.TITULO T, KAVRA_FIN.CLIENTE C WHERE CLIENTE = CODIGO(+)", {"4"}},
        {"outer join inside a subquery",
         "SELECT NOME FROM KAVRA_FIN.CLIENTE WHERE CODIGO IN (SELECT C.CODIGO FROM KAVRA_FIN.CLIENTE C, "
         "KAVRA_FIN.TITULO T WHERE C.CODIGO = T.CLIENTE(+) AND T.ID IS NULL)",
         {"GAMA"}},
        {"outer join, condition in parentheses and an inner filter",
         "SELECT T.NUMERO, C.NOME FROM KAVRA_FIN.TITULO T, KAVRA_FIN.CLIENTE C "
         "WHERE (T.CLIENTE = C.CODIGO(+)) AND (T.ID > 1 AND T.ID < 4) ORDER BY 1",
         {"A2|BETA", "A3|NULL"}},
        {"text of a derived table compared with a number, its NULL select item too",
         "SELECT X.N, T.NUMERO FROM (SELECT NULL CLIENTE, 'x' N FROM DUAL UNION ALL SELECT '20', 'y' FROM DUAL) X, "
         "KAVRA_FIN.TITULO T WHERE T.CLIENTE(+) = X.CLIENTE ORDER BY 1",
         {"x|NULL", "y|A2"}},
        {"NVL", "SELECT NVL(VALOR, 0) FROM KAVRA_FIN.TITULO WHERE ID = 3", {"0"}},
        {"NVL of a text column with a number is text, and text counts as a number",
         "SELECT MOD(NVL(C.NOME, 7) + 1, 10), NVL(C.NOME, 0) || '-' FROM KAVRA_FIN.TITULO T, KAVRA_FIN.CLIENTE C "
         "WHERE T.CLIENTE = C.CODIGO(+) AND T.ID = 3",
         {"8|0-"}},
        {"LENGTH of a BLOB counts its bytes", "SELECT LENGTH(:B) FROM DUAL", {"4"}, {{"B", QByteArray("%PDF")}}},
        {"NVL2", "SELECT NVL2(VALOR, 'S', 'N') FROM KAVRA_FIN.TITULO ORDER BY ID", {"S", "S", "N", "S"}},
        {"DECODE, NULL matches NULL",
         "SELECT DECODE(VALOR, NULL, 'nulo', 100.5, 'cem', 'outro') FROM KAVRA_FIN.TITULO ORDER BY ID",
         {"cem", "outro", "nulo", "outro"}},
        {"DECODE without default", "SELECT DECODE(ID, 1, 'um') FROM KAVRA_FIN.TITULO WHERE ID <= 2 ORDER BY ID",
         {"um", "NULL"}},
        {"'' is NULL", "SELECT NVL('', 'vazio'), COUNT(*) FROM DUAL WHERE '' IS NULL", {"vazio|1"}},
        {"'' never equals", "SELECT COUNT(*) FROM KAVRA_FIN.TITULO WHERE NUMERO = ''", {"0"}},
        {"|| with NULL as empty", "SELECT 'a' || NULL || 'b', NULL || '' FROM DUAL", {"ab|NULL"}},
        {"|| with numbers", "SELECT '(' || ID || ') ' || VALOR FROM KAVRA_FIN.TITULO WHERE ID = 1", {"(1) 100,5"}},
        {"|| with a date", "SELECT TRUNC(SYSDATE) || ' - R$ ' || TO_CHAR(2.5, 'FM9999D00') FROM DUAL",
         {"17/05/24 - R$ 2,50"}},
        {"|| inside a function", "SELECT LENGTH(TRIM(NUMERO || ' ')) FROM KAVRA_FIN.TITULO WHERE ID = 1", {"2"}},
        {"TO_CHAR number masks",
         "SELECT TO_CHAR(1234.5, 'FM9G999D00'), TO_CHAR(5, '09'), TO_CHAR(0.5, 'FM9990D00'), "
         "TO_CHAR(12, 'FM999999999999000000'), TO_CHAR(-3.14159, 'FM9999D00000'), "
         "TO_CHAR(1234567.891, '9G999G999D99'), TO_CHAR(123, '99') FROM DUAL",
         {"1.234,50| 05|0,50|000012|-3,14159| 1.234.567,89|###"}},
        {"TO_CHAR without mask", "SELECT TO_CHAR(0.25), TO_CHAR(12), TO_CHAR('x') FROM DUAL", {",25|12|x"}},
        {"TO_CHAR date masks",
         "SELECT TO_CHAR(VENCIMENTO, 'DD/MM/YYYY HH24:MI'), TO_CHAR(VENCIMENTO, 'DDMMRR'), "
         "TO_CHAR(VENCIMENTO, 'MM'), TO_CHAR(VENCIMENTO, 'DY MON') FROM KAVRA_FIN.TITULO WHERE ID = 4",
         {"15/03/2024 10:20|150324|03|SEX MAR"}},
        {"TO_CHAR month names",
         "SELECT TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'FMDD \"de\" Month \"de\" YYYY') FROM DUAL",
         {S("5 de Março de 2024")}},
        {"TO_CHAR month names by NLS parameter",
         "SELECT RTRIM(TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) FROM DUAL",
         {S("Março")}},
        {"TO_DATE", "SELECT TO_CHAR(TO_DATE('1/2/24', 'DD/MM/RR'), 'DD/MM/YYYY'), "
                    "TO_CHAR(TO_DATE('31122023 235958', 'DDMMYYYY HH24MISS'), 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
         {"01/02/2024|2023-12-31 23:59:58"}},
        {"TO_CHAR of a date without mask, TRUNC of date text",
         "SELECT TO_CHAR(VENCIMENTO), TO_CHAR(TRUNC(:D), 'DD/MM/YYYY') FROM KAVRA_FIN.TITULO WHERE ID = 1",
         {"31/01/24|10/06/2024"}, {{"D", "10/06/2024 15:00"}}},
        {"TO_DATE with the session format", "SELECT TO_CHAR(TO_DATE('10/06/2024'), 'DD/MM/YYYY') FROM DUAL",
         {"10/06/2024"}},
        {"TO_NUMBER with Brazilian separators",
         "SELECT TO_NUMBER('1.234,56', '9G999D99'), TO_NUMBER('1,5'), TO_NUMBER(' 42 ') FROM DUAL",
         {"1234.56|1.5|42"}},
        {"TRUNC of dates",
         "SELECT TO_CHAR(TRUNC(VENCIMENTO), 'DD/MM HH24:MI'), TO_CHAR(TRUNC(VENCIMENTO, 'MM'), 'DD/MM/YYYY'), "
         "TO_CHAR(TRUNC(VENCIMENTO, 'YYYY'), 'DD/MM/YYYY') FROM KAVRA_FIN.TITULO WHERE ID = 4",
         {"15/03 00:00|01/03/2024|01/01/2024"}},
        {"TRUNC and ROUND of numbers",
         "SELECT TRUNC(12.345, 2), TRUNC(-1.5), ROUND(2.5), ROUND(-2.5), ROUND(1.005, 2), ROUND(1234, -2) FROM DUAL",
         {"12.34|-1|3|-3|1.01|1200"}},
        {"KAVRA_ROUND_HALF_EVEN: ties to the even digit",
         "SELECT KAVRA_ROUND_HALF_EVEN(0.125, 2), KAVRA_ROUND_HALF_EVEN(0.135, 2), KAVRA_ROUND_HALF_EVEN(-0.125, 2), "
         "KAVRA_ROUND_HALF_EVEN(2.5), KAVRA_ROUND_HALF_EVEN(3.5), KAVRA_ROUND_HALF_EVEN(0.5 * 0.27, 2), "
         "KAVRA_ROUND_HALF_EVEN(1.126, 2), KAVRA_ROUND_HALF_EVEN(NULL, 2), KAVRA_ROUND_HALF_EVEN(TO_NUMBER('0.145'), 2) FROM DUAL",
         {"0.12|0.14|-0.12|2|4|0.14|1.13|NULL|0.14"}},
        {"ADD_MONTHS and LAST_DAY",
         "SELECT TO_CHAR(ADD_MONTHS(VENCIMENTO, 1), 'DD/MM/YYYY'), TO_CHAR(LAST_DAY(SYSDATE), 'DD/MM/YYYY'), "
         "TO_CHAR(ADD_MONTHS(VENCIMENTO, -1), 'DD/MM/YYYY') FROM KAVRA_FIN.TITULO WHERE ID = 2",
         {"31/03/2024|31/05/2024|31/01/2024"}},
        {"MONTHS_BETWEEN", "SELECT MONTHS_BETWEEN(TO_DATE('31/03/2024','DD/MM/YYYY'), "
                           "TO_DATE('29/02/2024','DD/MM/YYYY')) FROM DUAL", {"1"}},
        {"LPAD and RPAD", "SELECT LPAD('7', 3, '0'), RPAD('ab', 4, '*'), LPAD('abcdef', 3), LPAD(ID, 4, '0') "
                          "FROM KAVRA_FIN.TITULO WHERE ID = 1", {"007|ab**|abc|0001"}},
        {"INSTR", "SELECT INSTR('banana', 'an'), INSTR('banana', 'an', 1, 2), INSTR('banana', 'an', -1), "
                  "INSTR('banana', 'x') FROM DUAL", {"2|4|4|0"}},
        {"SUBSTR from 0", "SELECT SUBSTR('abcdef', 0, 3), SUBSTR('abcdef', -2), SUBSTR('abc', 5) FROM DUAL",
         {"abc|ef|NULL"}},
        {"REPLACE of texts, accents and numbers",
         "SELECT REPLACE('12.345.678/0001-90', '.', ''), REPLACE('ação', 'ç', 'c'), REPLACE('abc', NULL), "
         "REPLACE('aXbX', 'X', 'yz'), REPLACE(12321, '2', ''), REPLACE('abc', 'b', NULL) FROM DUAL",
         {S("12345678/0001-90|acão|abc|ayzbyz|131|ac")}},
        {"text functions on a row's own texts",
         "SELECT REPLACE(NOME, 'Á', 'A'), SUBSTR(NOME, 2, 3), LENGTH(NOME), NOME || UF, REPLACE(REPLACE(NOME, 'U', ''), 'I', '') "
         "FROM KAVRA_VEN.CIDADE ORDER BY CODIGO",
         {S("CUIABA|UIA|6|CUIABÁMT|CABÁ"), S("SANTOS|ANT|6|SANTOSSP|SANTOS")}},
        {"KAVRA_CPF15: nine digits, four zeros, the check digits",
         "SELECT KAVRA_CPF15('123.456.789-09'), KAVRA_CPF15('12.873.495/0001-42'), KAVRA_CPF15(NULL), KAVRA_CPF15(''), "
         "KAVRA_CPF15('1234-5'), KAVRA_CPF15('./-'), KAVRA_CPF15('Çã.123/456-78901É'), KAVRA_CPF15(1234567890123), "
         "KAVRA_CPF15('123.456.789-01É'), KAVRA_CPF15('123.456.78-Ç9') FROM DUAL",
         {S("123456789000009|128734950000000|0000|0000|123450000|0000|Çã1234567000089|123456789000001|123456789000001|"
            "12345678Ç00009")}},
        {"KAVRA_CPF15 gives what the three REPLACEs and SUBSTRs give",
         "SELECT COUNT(*) FROM (SELECT '123.456.789-09' D FROM DUAL UNION ALL SELECT 'Çã.123/456-78901É' FROM DUAL "
         "UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT '12-3' FROM DUAL UNION ALL SELECT 'ab.cd/ef-gh.ijkl' FROM DUAL UNION ALL SELECT '1.234.567-8𝟘9' FROM DUAL "
         "UNION ALL SELECT '123.456.789-01É' FROM DUAL UNION ALL SELECT '123.456.78-Ç9' FROM DUAL) X "
         "WHERE KAVRA_CPF15(D) = SUBSTR(REPLACE(REPLACE(REPLACE(D, '.', ''), '-', ''), '/', ''), 1, 9) || '0000' || "
         "SUBSTR(REPLACE(REPLACE(REPLACE(D, '.', ''), '-', ''), '/', ''), 10, 2)",
         {"8"}},
        {"text functions give NULL for empty", "SELECT TRIM('  '), LENGTH(''), REPLACE('aa', 'a'), UPPER('') FROM DUAL",
         {"NULL|NULL|NULL|NULL"}},
        {"LENGTH of a BLOB", "SELECT LENGTH(ANEXO) FROM KAVRA_FIN.TITULO WHERE ID = 1", {"NULL"}},
        {"MOD, POWER, GREATEST, LEAST", "SELECT MOD(7, 3), MOD(-7, 3), MOD(5, 0), POWER(2, 10), GREATEST(1, 5, 3), "
                                        "LEAST('b', 'a'), GREATEST(1, NULL) FROM DUAL", {"1|-1|5|1024|5|a|NULL"}},
        {"TRUNC, GREATEST and LEAST of whole numbers, kept as integers or not, and of fractions beside them",
         "SELECT TRUNC(45000), TRUNC(45000.0), TRUNC(-7.0), TRUNC(999999999999999), TRUNC(-999999999999999.0), "
         "GREATEST(3, 2.0), GREATEST(2.0, 3), LEAST(-4, 2), LEAST(2, -4.0), GREATEST(2.5, 2), LEAST(1, 1.5), "
         "GREATEST(NULL, 1), TRUNC(NULL) FROM DUAL",
         {"45000|45000|-7|999999999999999|-999999999999999|3|3|-4|-4|2.5|1|NULL|NULL"}},
        {"MINUS", "SELECT CODIGO FROM KAVRA_FIN.CLIENTE MINUS SELECT CLIENTE FROM KAVRA_FIN.TITULO", {"30"}},
        {"UNION ALL with ORDER BY", "select codigo, nome from kavra_fin.cliente where codigo = 10 union all "
                                    "select (0), '<Todos>' from dual order by 1", {"0|<Todos>", "10|ALFA"}},
        {"UNION: NULL branches take the date and the number another branch gives",
         "SELECT X, TO_CHAR(D, 'DD/MM/YYYY'), V FROM (SELECT '1' X, NULL D, NULL V FROM DUAL UNION ALL "
         "SELECT '2', '', NULL FROM DUAL UNION ALL SELECT '3', VENCIMENTO, VALOR FROM KAVRA_FIN.TITULO WHERE ID = 1 "
         "UNION ALL SELECT '4', NULL, -1 FROM DUAL) ORDER BY X",
         {"1|NULL|NULL", "2|NULL|NULL", "3|31/01/2024|100.5", "4|NULL|-1"}},
        {"UNION: a text literal against a date is a date",
         "SELECT TO_CHAR(D, 'DD/MM/YYYY') FROM (SELECT '10/06/2023' D FROM DUAL UNION "
         "SELECT VENCIMENTO FROM KAVRA_FIN.TITULO WHERE ID = 1) ORDER BY D",
         {"10/06/2023", "31/01/2024"}},
        {"analytic OVER", "SELECT NUMERO, SUM(NVL(VALOR, 0)) OVER (), ROW_NUMBER() OVER (ORDER BY ID DESC) "
                          "FROM KAVRA_FIN.TITULO WHERE ID = 1", {"A1|100.5|1"}},
        {"parameter used twice", "SELECT COUNT(*) FROM KAVRA_FIN.TITULO WHERE CLIENTE = DECODE(:C, 0, CLIENTE, :C)",
         {"1"}, {{"C", 20}}},
        {"positional parameter", "SELECT NOME FROM KAVRA_FIN.CLIENTE WHERE CODIGO = :1", {"BETA"}, {{"1", 20}}},
        {"implicit conversion, number text with decimal comma",
         "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE VALOR = :V", {"A1"}, {{"V", "100,5"}}},
        {"implicit conversion, number literal text", "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE VALOR = '100,5'",
         {"A1"}},
        {"implicit conversion, date text", "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE VENCIMENTO = :D",
         {"A1"}, {{"D", "31/01/2024"}}},
        {"implicit conversion, TRUNC(date) and BETWEEN",
         "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE TRUNC(VENCIMENTO) = :D OR VENCIMENTO BETWEEN :I AND :F ORDER BY 1",
         {"A2", "A4"}, {{"D", "15/03/2024"}, {"I", "01/02/2024"}, {"F", "29/02/2024"}}},
        {"numbers bound as numbers pass", "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE VALOR = :V", {"A1"},
         {{"V", 100.5}}},
        {"derived table and quoted names",
         "SELECT * FROM (select numero \"Número\", valor from kavra_fin.titulo) X WHERE \"Número\" = 'A2'",
         {"A2|200"}},
        {"correlated subquery", "SELECT C.NOME FROM KAVRA_FIN.CLIENTE C WHERE EXISTS (SELECT 1 FROM "
                                "KAVRA_FIN.TITULO T WHERE T.CLIENTE = C.CODIGO AND T.VALOR > 150)", {"BETA"}},
        {"FOR UPDATE NOWAIT", "SELECT NUMERO FROM KAVRA_FIN.TITULO WHERE ID = 1 FOR UPDATE NOWAIT", {"A1"}},
    };
}

} // namespace

// Hands out a reference to one shared table, which stays valid until the program ends, so callers
// can keep references to single cases. The order is part of the result: rowCaseName() is given an
// index, and inserting a case in the middle renumbers the names of those after it.
const std::vector<RowCase> &rowCases() {
    // A static local is filled on the first call. Code that asks for the cases while other files'
    // globals are still being set up therefore gets a complete table, which a global vector would
    // not guarantee.
    static const std::vector<RowCase> cases = [] {
        std::vector<RowCase> all = constructCases();
        // The temporary vector lives until the loop ends and nobody else holds it, so its cases
        // can be moved out instead of copied. They go after the handwritten constructs, which keep
        // their indexes when a form or an operator is added.
        for (RowCase &c : textMeetsNumberCases()) all.push_back(std::move(c));
        return all;
    }();
    return cases;
}

// The types matter as much as the names. CONTA stores one account number as NUMBER, VARCHAR2 and
// CHAR for the comparison cases, and TITULO has a text, a number, a date, a BLOB and a CLOB
// column. The position of VENCIMENTO, fourth in TITULO, and the table's width of seven columns are
// also relied on by the test of date columns in StatementsTest.cpp, as are the sequence's start at
// 100 and its step of 5.
QString fixtureTables() {
    // The pieces join into one string with nothing between them, so each statement must bring its
    // own semicolon. CLIENTE is created before TITULO, whose foreign key refers to it, and the
    // index comes after its table.
    return QStringLiteral(
        "CREATE TABLE KAVRA_FIN.CLIENTE (CODIGO NUMBER(10) NOT NULL, NOME VARCHAR2(60), CIDADE NUMBER(5),"
        " PRIMARY KEY (CODIGO));"
        "CREATE TABLE KAVRA_FIN.TITULO (ID NUMBER(10) NOT NULL, NUMERO VARCHAR2(20), VALOR NUMBER(15,2),"
        " VENCIMENTO DATE, CLIENTE NUMBER(10), ANEXO BLOB, OBS CLOB, PRIMARY KEY (ID),"
        " CONSTRAINT FK_TITULO_CLIENTE FOREIGN KEY (CLIENTE) REFERENCES KAVRA_FIN.CLIENTE (CODIGO));"
        "CREATE TABLE KAVRA_VEN.CIDADE (CODIGO NUMBER(5), NOME VARCHAR2(40), UF VARCHAR2(2));"
        "CREATE TABLE KAVRA_VEN.CONTA (NUMERO NUMBER(15), CODIGO VARCHAR2(20), SIGLA CHAR(6));"
        "CREATE UNIQUE INDEX KAVRA_FIN.IX_TITULO_NUMERO ON KAVRA_FIN.TITULO (NUMERO);"
        "CREATE SEQUENCE KAVRA_FIN.SQ_TITULO START WITH 100 INCREMENT BY 5 NOCACHE;");
}

// The gaps in these rows are deliberate test data. BETA names city 2, which CIDADE does not have,
// so the chained outer join gives BETA|NULL. GAMA has no title, which makes it the answer of the
// subquery case and, as 30, of MINUS. Title 3 has neither value, date nor client and serves the
// NULL cases; title 4 has no client but a time of day, 10:20, which TRUNC must remove. Filling in
// one of them would turn several expected rows wrong.
QString fixtureRows() {
    // Read as UTF-8 for the accent in CUIABÁ, which the text functions must count as one
    // character: its LENGTH is expected to be 6. Clients go in before the titles that refer to
    // them. The rows of CIDADE and CONTA name no columns, so they follow the column order in
    // fixtureTables() and must change along with it.
    return QString::fromUtf8(
        "INSERT INTO KAVRA_FIN.CLIENTE (CODIGO, NOME, CIDADE) VALUES (10, 'ALFA', 1);"
        "INSERT INTO KAVRA_FIN.CLIENTE (CODIGO, NOME, CIDADE) VALUES (20, 'BETA', 2);"
        "INSERT INTO KAVRA_FIN.CLIENTE (CODIGO, NOME) VALUES (30, 'GAMA');"
        "INSERT INTO KAVRA_VEN.CIDADE VALUES (1, 'CUIABÁ', 'MT');"
        "INSERT INTO KAVRA_VEN.CIDADE VALUES (3, 'SANTOS', 'SP');"
        "INSERT INTO KAVRA_VEN.CONTA VALUES (900, '900', '900');"
        "INSERT INTO KAVRA_VEN.CONTA VALUES (1000, '1000', '1000');"
        "INSERT INTO KAVRA_VEN.CONTA VALUES (3200, '3200', '3200');"
        "INSERT INTO KAVRA_FIN.TITULO (ID, NUMERO, VALOR, VENCIMENTO, CLIENTE)"
        " VALUES (1, 'A1', 100.5, TO_DATE('31/01/2024', 'DD/MM/YYYY'), 10);"
        "INSERT INTO KAVRA_FIN.TITULO (ID, NUMERO, VALOR, VENCIMENTO, CLIENTE)"
        " VALUES (2, 'A2', 200, TO_DATE('29/02/2024', 'DD/MM/YYYY'), 20);"
        "INSERT INTO KAVRA_FIN.TITULO (ID, NUMERO, CLIENTE) VALUES (3, 'A3', NULL);"
        "INSERT INTO KAVRA_FIN.TITULO (ID, NUMERO, VALOR, VENCIMENTO)"
        " VALUES (4, 'A4', 50, TO_DATE('15/03/2024 10:20', 'DD/MM/YYYY HH24:MI'));");
}

// A case ends in one of two ways: its rows match, or it fails with the error it names. Failures
// are reported with FAIL(), which returns from this function only, so a caller that does more work
// afterwards still goes on. FAIL() is also the reason for the void return type.
void expectRows(const RowCase &c, const std::function<QStringList(const QString &, const QVariantMap &)> &run,
                const std::function<QString(const QString &)> &translated) {
    // Decoded as UTF-8, so accents in a statement reach the engine whole. The same text goes to
    // run and to translated, which makes the SQL shown in a failure the one that belongs to this
    // run.
    const QString oracle = QString::fromStdString(c.oracle);
    QStringList got;
    // Only the run is inside the try, so what the catch below handles comes from the engine or the
    // translation, not from the comparison of rows. Exceptions that do not derive from
    // std::exception pass through to the caller.
    try {
        got = run(oracle, c.params);
    } catch (const std::exception &e) {
        // The expected error is looked for anywhere in the message, so "ORA-01722" is enough and
        // the words around it may differ between engines. A case without an error skips this test
        // and reports the exception as its failure.
        if (c.error && std::string(e.what()).find(c.error) != std::string::npos) return;
        FAIL() << c.construct << ": " << e.what() << "\n" << translated(oracle).toStdString();
    }
    // Reached only when the statement ran through. A case that expects an error lists no rows, so
    // the comparison below would complain about rows and never mention the missing error.
    if (c.error) FAIL() << c.construct << ": no " << c.error << "\n" << translated(oracle).toStdString();
    // Both the number and the order of the rows must match, and the values are compared as texts:
    // 100.5 and 100.50 would differ. The streamed parts are evaluated only on failure, so a
    // passing case does not translate its statement a second time.
    EXPECT_EQ(got, c.expected) << c.construct << "\n" << c.oracle << "\n" << translated(oracle).toStdString();
}

// GoogleTest takes only ASCII letters, digits and underscores in the name of a parameterized test
// and wants each name once. Replacing characters can make two constructs alike, so the index in
// front keeps them apart. Case 1, "schema.table.column", becomes "01_schema_table_column".
std::string rowCaseName(const RowCase &c, size_t index) {
    QString n = QString::fromStdString(c.construct);
    // Changes the characters in place, one for one. The second condition is needed because
    // isLetterOrNumber() also accepts letters such as 'ç' (231), which GoogleTest would refuse.
    for (QChar &ch : n)
        if (!ch.isLetterOrNumber() || ch.unicode() > 127) ch = u'_';
    // Padding to two digits lets names below 100 sort in table order; a longer index is not cut.
    return QString::number(index).rightJustified(2, u'0').toStdString() + "_" + n.toStdString();
}

} // namespace kavra::db::oracle::testing
