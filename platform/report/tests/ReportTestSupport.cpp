/*
 * Gives the report tests a shared application object, a data set served from memory and a way to
 * run command-line tools and capture their output.
 */
#include "platform/report/tests/ReportTestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

namespace kavra::report::test {

void ensureApplication() {
    // QApplication keeps references to argc and argv, so they are static and outlive it. The
    // platform variable takes effect only if set before construction.
    static int argc = 1;
    static char name[] = "report_tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        new QApplication(argc, argv);
    }
}

void MemoryDataSet::readRows(QList<DataSet::Column> &columns, std::vector<QVariant> &values) {
    for (const Column &c : m_columns) columns.append({c.name, c.type});
    // Values go in row by row, so each row must supply one per column.
    for (const QVariantList &row : m_rows) values.insert(values.end(), row.begin(), row.end());
}

bool haveTool(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

QString runTool(const QString &program, const QStringList &arguments, int *exitCode) {
    QProcess process;
    process.start(program, arguments);
    // Waits two minutes at most; on failure exitCode stays unset.
    if (!process.waitForFinished(120000)) return {};
    if (exitCode) *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &path) {
    return runTool(u"pdftotext"_qs, {u"-layout"_qs, u"-enc"_qs, u"UTF-8"_qs, path, u"-"_qs});
}

QStringList pageTexts(const Page &page) {
    QStringList texts;
    for (const PageItem &item : page.items)
        if (item.kind == ItemKind::Text) texts << item.text;
    return texts;
}

} // namespace kavra::report::test
