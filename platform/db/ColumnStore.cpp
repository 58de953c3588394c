/*
 * Keeps the rows of a result column by column, each in a vector fit for its kind, with texts as
 * spans into one UTF-8 buffer per column. fillFrom takes rows from a cursor cell by cell: straight
 * from SQLite's values when there is a statement, through QVariants otherwise. A column stores a
 * single entry while its rows repeat one value, and changes to QVariants when a value does not fit
 * its kind. Rows can also be lent by another source; row edits first copy them in with
 * keepLentRows. After reading, finish gives a type to columns still undecided.
 */
#include "platform/db/ColumnStore.h"
#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kavra::db {

namespace {

using Kind = ColumnStore::Kind;
using Column = ColumnStore::Column;

Kind kindOf(FieldType type) {
    switch (type) {
    case FieldType::String: return Kind::Text;
    case FieldType::Integer: return Kind::Integer;
    case FieldType::Float: return Kind::Real;
    case FieldType::DateTime: return Kind::Date;
    case FieldType::Blob: return Kind::Blob;
    case FieldType::Unknown: break;
    }
    // Unknown ends as Variant here; addCursorColumn handles it earlier, as Pending, so that the
    // first value can decide.
    return Kind::Variant;
}

// Whether a value can be kept as it is in a column of this kind.
bool fits(Kind kind, const QVariant &v) {
    switch (kind) {
    case Kind::Real: return v.userType() == QMetaType::Double;
    case Kind::Date: return v.userType() == qMetaTypeId<DateTime>();
    case Kind::Integer: return v.userType() == QMetaType::LongLong;
    case Kind::Text: return v.userType() == QMetaType::QString;
    case Kind::Blob: return v.userType() == QMetaType::QByteArray;
    case Kind::Variant: return true;
    case Kind::Pending:
    case Kind::Lent: return false;
    }
    return false;
}

// Runs f on the vector that holds the column's values (none while pending).
template <typename F>
void withValues(Column &c, F &&f) {
    // Dates share the vector of reals because they are kept as day counts. For Text only the spans
    // are reached, never the bytes they point to.
    switch (c.kind) {
    case Kind::Real:
    case Kind::Date: f(c.reals); break;
    case Kind::Integer: f(c.integers); break;
    case Kind::Text: f(c.texts); break;
    case Kind::Blob: f(c.blobs); break;
    case Kind::Variant: f(c.variants); break;
    case Kind::Pending:
    case Kind::Lent: break;
    }
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity.
template <typename T>
void release(std::vector<T> &values) { std::vector<T>().swap(values); }

// A uniform column given a value per row, each its one value.
void spread(Column &c, size_t rows) {
    // A uniform column has one entry for all its rows: with 5 rows, [7] becomes [7, 7, 7, 7, 7].
    // For texts the spans are repeated and share the same bytes. With one row or none the vector
    // already has the right length, and only the flag changes.
    if (c.uniform && rows > 1) {
        if (!c.nulls.empty()) c.nulls.assign(rows, bool(c.nulls[0]));
        withValues(c, [rows](auto &values) {
            if (values.empty()) return;
            // A copy, because assign must not be given a reference into the vector it is
            // rewriting.
            const auto first = values[0];
            values.assign(rows, first);
        });
    }
    c.uniform = false;
}

// From now on the column keeps QVariants, each the value it held.
void toVariants(Column &c, size_t rows) {
    spread(c, rows);
    if (c.kind == Kind::Variant) return;
    std::vector<QVariant> values;
    values.reserve(rows);
    // value() reads by the current kind, so every value is taken before the typed vectors are
    // released and the kind changes. Nulls come out as invalid QVariants, and their flags stay as
    // they are.
    for (size_t r = 0; r < rows; ++r) values.push_back(c.value(int(r)));
    release(c.reals);
    release(c.integers);
    release(c.texts);
    std::string().swap(c.textBytes);
    release(c.blobs);
    c.variants = std::move(values);
    c.kind = Kind::Variant;
}

// An expression column takes the type of its first value; numbers are the
// database's NUMBER, so floating point.
void settle(Column &c, int storage, size_t rows) {
    switch (storage) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        c.kind = Kind::Real;
        c.type = FieldType::Float;
        c.numeric = true;
        break;
    case SQLITE_BLOB:
        c.kind = Kind::Blob;
        c.type = FieldType::Blob;
        break;
    default:
        c.kind = Kind::Text;
        c.type = FieldType::String;
        break;
    }
    // The rows before the first value were all null. They get placeholders so that indexes match
    // rows: after three nulls, 2.5 lands at index 3.
    withValues(c, [rows](auto &values) { values.resize(rows); });
}

// Spans hold 32-bit offsets: a column past 4 GB of text keeps QVariants.
[[gnu::always_inline]] inline bool appendText(Column &c, QByteArrayView utf8, ColumnStore::TextSpan &span) {
    const size_t at = c.textBytes.size();
    // The end of the new text must also fit in 32 bits. On false nothing was written, and the
    // caller moves the column to QVariants.
    if (at + size_t(utf8.size()) > std::numeric_limits<quint32>::max()) return false;
    span = {quint32(at), quint32(utf8.size())};
    c.textBytes.append(utf8.data(), size_t(utf8.size()));
    return true;
}

// A QString straight into the buffer: most texts are plain ASCII and need
// no UTF-8 conversion of their own.
bool appendText(Column &c, const QString &text, ColumnStore::TextSpan &span) {
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const auto size = size_t(text.size());
    for (size_t i = 0; i < size; ++i)
        if (units[i] >= 0x80) return appendText(c, QByteArrayView(text.toUtf8()), span);
    const size_t at = c.textBytes.size();
    if (at + size > std::numeric_limits<quint32>::max()) return false;
    // Every unit is below 0x80 here, so the count of UTF-16 units is also the count of UTF-8
    // bytes.
    span = {quint32(at), quint32(size)};
    c.textBytes.resize(at + size);
    char *bytes = c.textBytes.data() + at;
    for (size_t i = 0; i < size; ++i) bytes[i] = char(units[i]);
    return true;
}

// Null flags exist only from the first null on; an empty vector means no row is null. The column
// must be spread already, since a flag is written per row.
void markNull(Column &c, size_t row, size_t rows) {
    if (c.nulls.empty()) c.nulls.assign(rows, 0);
    c.nulls[row] = 1;
}

// The value at an existing row of a column of `rows` rows. A text an edit
// replaces stays in the buffer until the data set closes.
void put(Column &c, size_t row, const QVariant &v, size_t rows) {
    // Writing to one row needs an entry of its own, otherwise the edit would change every row of a
    // uniform column.
    spread(c, rows);
    if (!v.isValid()) {
        markNull(c, row, rows);
        withValues(c, [row](auto &values) { values[row] = {}; });
        return;
    }
    // The type must match exactly: a 32-bit int does not fit an Integer column, which takes only
    // qlonglong, and turns the whole column into QVariants.
    if (!fits(c.kind, v)) toVariants(c, rows);
    if (!c.nulls.empty()) c.nulls[row] = 0;
    switch (c.kind) {
    case Kind::Real: c.reals[row] = *static_cast<const double *>(v.constData()); break;
    case Kind::Date: c.reals[row] = static_cast<const DateTime *>(v.constData())->days(); break;
    case Kind::Integer: c.integers[row] = *static_cast<const qlonglong *>(v.constData()); break;
    case Kind::Text:
        // The buffer is full, so the column changes kind first and the value is then stored whole
        // as a QVariant.
        if (!appendText(c, *static_cast<const QString *>(v.constData()), c.texts[row])) {
            toVariants(c, rows);
            c.variants[row] = v;
        }
        break;
    case Kind::Blob: c.blobs[row] = *static_cast<const QByteArray *>(v.constData()); break;
    case Kind::Variant: c.variants[row] = v; break;
    case Kind::Pending:
    case Kind::Lent: break;
    }
}

void insertCell(Column &c, size_t row, const QVariant &v, size_t rows) {
    spread(c, rows);
    if (!c.nulls.empty()) {
        if (row == c.nulls.size()) c.nulls.push_back(0);
        else c.nulls.insert(c.nulls.begin() + qsizetype(row), 0);
    }
    withValues(c, [row](auto &values) {
        if (row == values.size()) values.emplace_back();
        else values.emplace(values.begin() + qsizetype(row));
    });
    // The slot opened above is empty and not null; put fills it or marks it. The column now has
    // one row more than the caller counted, hence rows + 1.
    put(c, row, v, rows + 1);
}

// The column must be spread, or have no rows yet, and `values` must be the vector of its kind. The
// flags grow only if they exist, as none are needed while no row is null.
template <typename T>
[[gnu::always_inline]] inline void append(Column &c, std::vector<T> &values, T value) {
    values.push_back(std::move(value));
    if (!c.nulls.empty()) c.nulls.push_back(0);
}

void appendNull(Column &c, size_t rows) {
    if (c.nulls.empty()) c.nulls.assign(rows, 0);
    c.nulls.push_back(1);
    // A null still takes a placeholder, or later values would sit at the wrong index.
    withValues(c, [](auto &values) { values.emplace_back(); });
}

// Whether a cell holds what a uniform column holds at index 0.
bool sameAsFirst(const Column &c, sqlite3_value *cell, int storage) {
    const bool firstNull = c.isNull(0);
    // A null equals only another null; the placeholder kept for it must not be compared as a
    // value.
    if (storage == SQLITE_NULL || firstNull) return storage == SQLITE_NULL && firstNull;
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (c.kind) {
    case Kind::Real:
    case Kind::Date: return number && sqlite3_value_double(cell) == c.reals[0];
    case Kind::Integer: return storage == SQLITE_INTEGER && sqlite3_value_int64(cell) == c.integers[0];
    case Kind::Text: {
        if (storage != SQLITE_TEXT) return false;
        const ColumnStore::TextSpan span = c.texts[0];
        return size_t(sqlite3_value_bytes(cell)) == span.size
               && std::memcmp(sqlite3_value_text(cell), c.textBytes.data() + span.at, span.size) == 0;
    }
    // Blobs and QVariants are not compared, so a second value spreads the column even when it is
    // equal.
    default: return false;
    }
}

// One cell of the cursor's current row, read the way Cursor::value reads
// it; the column has `rows` rows so far. The connection runs without a
// mutex, so the cell's value object can be read directly instead of through
// the statement's column calls.
[[gnu::always_inline]] inline void appendFrom(Column &c, const Cursor &cursor, sqlite3_stmt *stmt, int i, size_t rows) {
    sqlite3_value *cell = sqlite3_column_value(stmt, i);
    const int storage = sqlite3_value_type(cell);
    if (c.uniform && rows > 0) {
        // Nothing is stored: the caller's row count alone makes the single entry stand for one
        // more row.
        if (sameAsFirst(c, cell, storage)) return;
        spread(c, rows);
    }
    // Nulls leave before settle is reached, so a null never decides the type of a pending column.
    if (storage == SQLITE_NULL) return appendNull(c, rows);
    if (c.kind == Kind::Pending) settle(c, storage, rows);
    switch (c.kind) {
    case Kind::Real:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return append(c, c.reals, sqlite3_value_double(cell));
        if (c.numeric) return append(c, c.reals, cursor.value(i).toDouble());
        break;
    case Kind::Date: return append(c, c.reals, sqlite3_value_double(cell));
    case Kind::Integer:
        if (storage == SQLITE_INTEGER) return append(c, c.integers, qint64(sqlite3_value_int64(cell)));
        break;
    case Kind::Text:
        if (storage == SQLITE_TEXT) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            ColumnStore::TextSpan span;
            if (appendText(c, QByteArrayView(text, sqlite3_value_bytes(cell)), span)) return append(c, c.texts, span);
        }
        break;
    case Kind::Blob:
        if (storage == SQLITE_BLOB) return append(c, c.blobs, cursor.toBlob(i));
        break;
    case Kind::Variant: return append(c, c.variants, cursor.value(i));
    case Kind::Pending:
    case Kind::Lent: break;
    }
    // Reached when the cell does not fit the kind or the text buffer is full. Earlier rows keep
    // the values they had, now as QVariants, and this one joins them as the cursor gives it.
    toVariants(c, rows);
    append(c, c.variants, cursor.value(i));
}

// Whether a value read through a cursor is what a uniform column holds at
// index 0.
bool sameAsFirst(const Column &c, const QVariant &v) {
    const bool firstNull = c.isNull(0);
    if (!v.isValid() || firstNull) return !v.isValid() && firstNull;
    const int type = v.userType();
    switch (c.kind) {
    case Kind::Real: return (type == QMetaType::Double || type == QMetaType::LongLong) && v.toDouble() == c.reals[0];
    case Kind::Date: return type == qMetaTypeId<DateTime>() && v.value<DateTime>().days() == c.reals[0];
    case Kind::Integer: return type == QMetaType::LongLong && v.toLongLong() == c.integers[0];
    case Kind::Text: {
        if (type != QMetaType::QString) return false;
        const ColumnStore::TextSpan span = c.texts[0];
        return QAnyStringView::equal(QUtf8StringView(c.textBytes.data() + span.at, qsizetype(span.size)),
                                     *static_cast<const QString *>(v.constData()));
    }
    default: return false;
    }
}

// A cell of a server's rows, read through the cursor: there is no engine
// statement to read from directly. A column that holds one value keeps it
// once, as from the embedded engine.
void appendValue(Column &c, QVariant v, size_t rows) {
    if (c.uniform && rows > 0) {
        if (sameAsFirst(c, v)) return;
        spread(c, rows);
    }
    if (!v.isValid()) return appendNull(c, rows);
    const int type = v.userType();
    if (c.kind == Kind::Pending)
        settle(c, type == QMetaType::QString ? SQLITE_TEXT : type == QMetaType::QByteArray ? SQLITE_BLOB : SQLITE_FLOAT,
               rows);
    // A whole number in a floating-point column is converted first, since fits would refuse a
    // qlonglong and the column would lose its kind.
    if (c.kind == Kind::Real && type == QMetaType::LongLong) v = v.toDouble();
    if (fits(c.kind, v)) {
        switch (c.kind) {
        case Kind::Real: return append(c, c.reals, *static_cast<const double *>(v.constData()));
        case Kind::Date: return append(c, c.reals, static_cast<const DateTime *>(v.constData())->days());
        case Kind::Integer: return append(c, c.integers, qint64(*static_cast<const qlonglong *>(v.constData())));
        case Kind::Text: {
            ColumnStore::TextSpan span;
            if (appendText(c, *static_cast<const QString *>(v.constData()), span)) return append(c, c.texts, span);
            break;
        }
        case Kind::Blob: return append(c, c.blobs, *static_cast<const QByteArray *>(v.constData()));
        case Kind::Variant: return append(c, c.variants, std::move(v));
        case Kind::Pending:
        case Kind::Lent: break;
        }
    }
    toVariants(c, rows);
    append(c, c.variants, std::move(v));
}

} // namespace

QVariant ColumnStore::Column::value(int row) const {
    // A lent column has no flags or values of its own, so its source is asked before isNull is.
    if (kind == Kind::Lent) return source->value(sourceColumn, row);
    if (isNull(row)) return {};
    const auto i = size_t(at(row));
    switch (kind) {
    case Kind::Real: return reals[i];
    case Kind::Date: return QVariant::fromValue(DateTime(reals[i]));
    case Kind::Integer: return qlonglong(integers[i]);
    case Kind::Text: return text(row);
    case Kind::Blob: return blobs[i];
    case Kind::Variant: return variants[i];
    case Kind::Lent:
    case Kind::Pending: break;
    }
    return {};
}

void ColumnStore::addColumn(Kind kind, FieldType type) {
    Q_ASSERT(m_rows == 0);   // columns come before rows
    Column c;
    c.kind = kind;
    c.type = type;
    m_columns.push_back(std::move(c));
    ++m_version;
}

void ColumnStore::addCursorColumn(FieldType type) {
    addColumn(type == FieldType::Unknown ? Kind::Pending : kindOf(type), type);
}

void ColumnStore::addValueColumn(FieldType type) {
    addColumn(kindOf(type), type);
    m_columns.back().uniform = false;   // values come one row at a time, anywhere
}

// Each column starts from its present type, so an expression column that has already settled
// begins with that type instead of waiting for a value.
ColumnStore ColumnStore::emptyLike() const {
    ColumnStore out;
    for (const Column &c : m_columns) out.addCursorColumn(c.type);
    return out;
}

ColumnStore::Extent ColumnStore::extent() const {
    Extent e{m_rows, {}, {}};
    for (const Column &c : m_columns) {
        e.textBytes.push_back(c.textBytes.size());
        e.uniform.push_back(c.uniform);
    }
    return e;
}

// Room for what the last reading held, except in columns that held one value.
void ColumnStore::reserve() {
    const auto rows = size_t(m_expected.rows);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        // Without a measure from an earlier reading nothing is reserved. The reservation affects
        // only speed: the vectors still grow past it if more rows arrive.
        if (i >= m_expected.uniform.size() || m_expected.uniform[i]) continue;
        withValues(c, [rows](auto &values) { values.reserve(rows); });
        if (c.kind == Kind::Text && i < m_expected.textBytes.size())
            c.textBytes.reserve(m_expected.textBytes[i]);
    }
}

// False means the cursor ran out; true means `limit` rows were read and more may follow. A
// negative limit reads to the end, and successive calls add to the rows already held.
bool ColumnStore::fillFrom(Cursor &cursor, int limit) {
    const int n = columnCount();
    // A null statement marks rows that do not come from the embedded engine, and sends each cell
    // through appendValue.
    sqlite3_stmt *stmt = cursor.handle();
    reserve();
    int read = 0;
    struct Touch {
        quint64 &version;
        ~Touch() { ++version; }   // also when a step fails after some rows
    } touch{m_version};
    for (; limit < 0 || read < limit; ++read) {
        if (!cursor.next()) return false;
        if (stmt)
            for (int i = 0; i < n; ++i) appendFrom(m_columns[i], cursor, stmt, i, size_t(m_rows));
        else
            for (int i = 0; i < n; ++i) appendValue(m_columns[i], cursor.value(i), size_t(m_rows));
        // Counted only after every column has its cell, because the append functions take m_rows
        // as the number of rows before this one.
        ++m_rows;
    }
    return true;
}

void ColumnStore::lend(std::shared_ptr<const LentRows> source, int rows) {
    Q_ASSERT(source && rows >= 0);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column lent;
        lent.kind = Kind::Lent;
        lent.type = m_columns[i].type;
        lent.numeric = m_columns[i].numeric;
        // The columns hold a plain pointer; m_source, set below, shares ownership and keeps it
        // valid while the rows are lent.
        lent.source = source.get();
        lent.sourceColumn = int(i);
        m_columns[i] = std::move(lent);
    }
    m_source = std::move(source);
    m_rows = rows;
    ++m_version;
}

// Gives the store its own copy of lent rows so that they can be edited, and does nothing when none
// are lent. The visible values stay the same, so m_version is left to the callers, which raise it
// after their edit.
void ColumnStore::keepLentRows() {
    if (!m_source) return;
    const auto rows = size_t(m_rows);
    for (Column &c : m_columns) {
        Column held;
        held.kind = c.type == FieldType::Unknown ? Kind::Variant : kindOf(c.type);
        held.type = c.type;
        held.numeric = c.numeric;
        // Each value is still read through the source, so m_source is let go only after the last
        // column. A value that does not fit the declared type turns its column into QVariants.
        for (size_t r = 0; r < rows; ++r) insertCell(held, r, c.value(int(r)), r);
        c = std::move(held);
    }
    m_source.reset();
}

void ColumnStore::appendRow(const QVariant *values) {
    keepLentRows();
    // `values` must point to at least columnCount() values, in column order.
    for (int i = 0; i < columnCount(); ++i) insertCell(m_columns[i], size_t(m_rows), values[i], size_t(m_rows));
    ++m_rows;
    ++m_version;
}

void ColumnStore::finish() {
    for (Column &c : m_columns) {
        // Still pending means no row had a value, only nulls if there were rows at all. The column
        // becomes text, with one placeholder if uniform (5 null rows need 1, no rows need 0) and
        // one per row otherwise.
        if (c.kind != Kind::Pending) continue;
        c.kind = Kind::Text;
        c.type = FieldType::String;
        c.texts.resize(c.uniform ? std::min<size_t>(1, size_t(m_rows)) : size_t(m_rows));
    }
    ++m_version;
}

std::vector<QVariant> ColumnStore::row(int row) const {
    std::vector<QVariant> values;
    values.reserve(m_columns.size());
    for (const Column &c : m_columns) values.push_back(c.value(row));
    return values;
}

void ColumnStore::setRow(int row, const std::vector<QVariant> &values) {
    Q_ASSERT(row >= 0 && row < m_rows && int(values.size()) == columnCount());
    keepLentRows();
    for (int i = 0; i < columnCount(); ++i) put(m_columns[i], size_t(row), values[i], size_t(m_rows));
    ++m_version;
}

void ColumnStore::insertRow(int row, const std::vector<QVariant> &values) {
    // `row` may equal m_rows, which adds the row at the end.
    Q_ASSERT(row >= 0 && row <= m_rows && int(values.size()) == columnCount());
    keepLentRows();
    for (int i = 0; i < columnCount(); ++i) insertCell(m_columns[i], size_t(row), values[i], size_t(m_rows));
    ++m_rows;
    ++m_version;
}

void ColumnStore::eraseRow(int row) {
    Q_ASSERT(row >= 0 && row < m_rows);
    keepLentRows();
    for (Column &c : m_columns) {
        // A uniform column has a single entry, so erasing at `row` without spreading could run
        // past its end. For texts only the span goes; the bytes stay in the buffer.
        spread(c, size_t(m_rows));
        if (!c.nulls.empty()) c.nulls.erase(c.nulls.begin() + row);
        withValues(c, [row](auto &values) { values.erase(values.begin() + row); });
    }
    --m_rows;
    ++m_version;
}

} // namespace kavra::db
