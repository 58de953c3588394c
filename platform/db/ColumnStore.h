#pragma once
#include "platform/db/Field.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace kavra::db {

class Cursor;

// Rows a producer keeps in its own compact form (on disk, derived from a
// file) and lends to a data set, which reads each value when asked.
class LentRows {
public:
    virtual ~LentRows() = default;
    // The value at a column and row of the source; invalid for null.
    virtual QVariant value(int column, int row) const = 0;
};

// A data set's rows, held column by column. Each column keeps its values in
// the form its field reads them: numbers as double or int64, dates as day
// numbers, texts in one UTF-8 buffer as the engine hands them out (no
// allocation per cell when reading or releasing). A column has a null mask
// once it meets a null. Few bytes per cell matter: writing a large result
// into fresh memory is most of what reading it costs.
//
// The engine types values, not columns: a column that meets a value of
// another kind keeps QVariants from then on, so every value reads back
// exactly as it came in.
//
// A column read from a cursor holds one value while every row read so far
// has that same value (a column always null, a parameter echoed on every
// row, a setting joined to every row): lists carry many such columns, and
// they cost nothing per row. Its first different value spreads it out.
class ColumnStore {
public:
    enum class Kind : quint8 {
        Pending,   // an expression whose values were all null so far
        Real,
        Date,      // days since 1899-12-30, as DateTime carries them
        Integer,
        Text,
        Blob,
        Variant,
        Lent,      // read from the store's row source
    };

    struct TextSpan {
        quint32 at = 0;
        quint32 size = 0;
    };

    struct Column {
        Kind kind = Kind::Pending;
        FieldType type = FieldType::Unknown;   // the field's type; an expression's comes from its first value
        bool numeric = false;                   // an expression typed by a number: every value becomes one
        std::vector<double> reals;              // Real and Date
        std::vector<qint64> integers;
        std::vector<TextSpan> texts;            // where each row's text lies in textBytes
        std::string textBytes;
        std::vector<QByteArray> blobs;
        std::vector<QVariant> variants;
        std::vector<bool> nulls;                // true where the value is null; empty while there is none
        bool uniform = true;                    // every row holds the value kept at index 0
        const LentRows *source = nullptr;       // Lent: the source and its column
        int sourceColumn = 0;

        // Where a row's value is kept in the vectors above.
        int at(int row) const { return uniform ? 0 : row; }
        bool isNull(int row) const {
            if (kind == Kind::Lent) return !value(row).isValid();
            return !nulls.empty() && nulls[size_t(at(row))];
        }
        double real(int row) const { return reals[size_t(at(row))]; }
        qint64 integer(int row) const { return integers[size_t(at(row))]; }
        QString text(int row) const {
            const TextSpan span = texts[size_t(at(row))];
            return QString::fromUtf8(textBytes.data() + span.at, span.size);
        }
        QVariant value(int row) const;
    };

    // A column whose values arrive from a cursor (fillFrom) or as QVariants
    // (appendRow). An Unknown type is settled by the first value that is not
    // null for a cursor, and keeps QVariants for given values.
    void addCursorColumn(FieldType type);
    void addValueColumn(FieldType type);
    // A store of no rows whose columns take a cursor's values as these do.
    ColumnStore emptyLike() const;

    // How much a store held: a data set read again (refresh, a detail
    // following its master, a screen reopened) usually reads about as much,
    // and a fill that expects it neither grows nor copies its columns.
    struct Extent {
        int rows = 0;
        std::vector<size_t> textBytes;   // per column
        std::vector<bool> uniform;       // per column
    };
    Extent extent() const;
    void expect(Extent extent) { m_expected = std::move(extent); }

    // Every remaining row, or at most `limit` rows when it is not negative;
    // true when it stopped at the limit, so rows may remain.
    bool fillFrom(Cursor &cursor, int limit = -1);
    void appendRow(const QVariant *values);    // one value per column
    void finish();                             // the columns still pending become texts
    // Every row from now on is one of the source's, read on demand; the
    // columns keep their types. A change to a row first copies the source's
    // rows into the store.
    void lend(std::shared_ptr<const LentRows> source, int rows);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    const Column &column(int index) const { return m_columns[index]; }
    // Changes every time a value, a row or a column changes.
    quint64 version() const { return m_version; }

    QVariant value(int column, int row) const { return m_columns[column].value(row); }
    std::vector<QVariant> row(int row) const;
    void setRow(int row, const std::vector<QVariant> &values);
    void insertRow(int row, const std::vector<QVariant> &values);
    void eraseRow(int row);

private:
    void addColumn(Kind kind, FieldType type);
    void keepLentRows();
    void reserve();
    quint64 m_version = 0;
    std::vector<Column> m_columns;
    int m_rows = 0;
    Extent m_expected;
    std::shared_ptr<const LentRows> m_source;
};

} // namespace kavra::db
