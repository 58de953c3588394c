#pragma once
#include "platform/db/DataSet.h"
#include "platform/report/Document.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace kavra::report::test {

// The widgets and fonts need an application object; tests share one.
void ensureApplication();

// A data set over rows given in the test.
class MemoryDataSet : public db::DataSet {
public:
    struct Column {
        QString name;
        db::FieldType type;
    };
    MemoryDataSet(QList<Column> columns, QList<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    void setRows(QList<QVariantList> rows) { m_rows = std::move(rows); }

protected:
    void readRows(QList<DataSet::Column> &columns, std::vector<QVariant> &values) override;

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
};

// Runs a tool; empty when it fails.
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
bool haveTool(const QString &program);
// The text of a PDF as pdftotext lays it out, pages separated by form feeds.
QString pdfText(const QString &path);
// The texts of every item on a page, in order.
QStringList pageTexts(const Page &page);

} // namespace kavra::report::test
