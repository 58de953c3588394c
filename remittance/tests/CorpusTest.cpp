/*
 * Cuts a corpus file into labelled SQL records and runs those whose label names a wanted job, on
 * the fixture's database.
 */
#include "RemessaTestSupport.h"

// Every statement the remittance jobs run, as they write it, prepares and
// runs on the embedded engine.
TEST_F(RemessaTest, CorpusStatementsRun) {
    QFile f(QStringLiteral(KAVRA_REMITTANCE_DATA "/sql_corpus.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList records = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n;;\n"));
    int run = 0;
    for (const QString &record : records) {
        QStringList lines = record.split(u'\n');
        while (!lines.isEmpty() && !lines.first().startsWith(u"-- ")) lines.removeFirst();
        if (lines.isEmpty()) continue;
        const QString label = lines.takeFirst();
        if (!label.contains(u"remittance job frame"_qs) && !label.contains(u"GeraPagamentoEletronico"_qs) &&
            !label.contains(u"GravaLogRemessaPagfor"_qs) && !label.contains(u"Log_Remessa_Pagfor"_qs))
            continue;
        kavra::db::Query q(&database);
        q.sql().setLines(lines);
        for (int i = 0; i < q.paramCount(); ++i) q.params()[i].setAsFloat(1);
        // Only the first word decides: a statement opening with a comment or WITH goes to execSql,
        // even if it returns rows.
        const bool select = lines.join(u' ').trimmed().startsWith(u"select"_qs, Qt::CaseInsensitive);
        try {
            if (select) q.open();
            else q.execSql();
            ++run;
        } catch (const std::exception &e) {
            // Non-fatal, so the loop goes on and one run reports each failing statement.
            ADD_FAILURE() << label.toStdString() << ": " << e.what();
        }
    }
    // Without this floor, a corpus whose labels or separators stopped matching would pass with
    // nothing run.
    EXPECT_GE(run, 25);
}
