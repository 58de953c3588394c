#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"

namespace kavra::db {

// ---------------------------------------------------------------- SqlLines

void SqlLines::clear() { m_lines.clear(); touch(); }
void SqlLines::add(const QString &line) { m_lines << line; touch(); }
void SqlLines::insert(int index, const QString &line) { m_lines.insert(index, line); touch(); }
void SqlLines::remove(int index) { m_lines.removeAt(index); touch(); }
void SqlLines::setLine(int index, const QString &line) { m_lines[index] = line; touch(); }
void SqlLines::setText(const QString &text) {
    m_lines = text.split(u'\n');
    for (QString &l : m_lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
    touch();
}
void SqlLines::setLines(const QStringList &lines) { m_lines = lines; touch(); }
QString SqlLines::text() const { return m_lines.join(u'\n'); }

// ---------------------------------------------------------------- Query

namespace {
FieldType fieldTypeOf(ColumnType t) {
    switch (t) {
    case ColumnType::Integer: return FieldType::Integer;
    case ColumnType::Float: return FieldType::Float;
    case ColumnType::Text: return FieldType::String;
    case ColumnType::Date: return FieldType::DateTime;
    case ColumnType::Blob: return FieldType::Blob;
    case ColumnType::Unknown: return FieldType::Unknown;
    }
    return FieldType::Unknown;
}

// An expression column takes the type of its first value: numbers are the
// database's NUMBER, so floating point.
FieldType typeOfValue(const QVariant &v) {
    if (v.userType() == qMetaTypeId<DateTime>()) return FieldType::DateTime;
    switch (v.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::String;
    }
}
} // namespace

Query::Query(const QString &databaseName) : m_databaseName(databaseName) {
    m_sql.changed = [this] { sqlChanged(); };
    if (Database *db = Database::find(m_databaseName)) db->registerDataSet(this);
}

Query::Query(Database *database) : m_databaseName(database ? database->name() : QString()), m_database(database) {
    m_sql.changed = [this] { sqlChanged(); };
    if (database) database->registerDataSet(this);
}

Query::~Query() {
    if (Database *db = database()) db->unregisterDataSet(this);
}

void Query::setDatabaseName(const QString &dbName) {
    close();
    if (Database *db = database()) db->unregisterDataSet(this);
    m_database = nullptr;
    m_databaseName = dbName;
    if (Database *db = database()) db->registerDataSet(this);
}

Database *Query::database() const { return m_database ? m_database : Database::find(m_databaseName); }

void Query::sqlChanged() {
    close();
    m_params.reset(parseParamNames(m_sql.text()));
}

void Query::readRows(QList<Column> &columns, std::vector<QVariant> &values) {
    Database *db = database();
    if (!db) throw Exception(u"Banco de dados '"_qs + m_databaseName + u"' não encontrado"_qs);
    db->registerDataSet(this);
    Cursor cursor = db->connection().query(m_sql.text(), m_params.bindings());
    const int n = cursor.columnCount();
    QList<int> unknown;
    for (int i = 0; i < n; ++i) {
        columns.append({cursor.columnName(i), fieldTypeOf(cursor.columnType(i))});
        if (columns.last().type == FieldType::Unknown) unknown << i;
    }
    while (cursor.next())
        for (int i = 0; i < n; ++i) values.push_back(cursor.value(i));
    const size_t rows = n ? values.size() / n : 0;
    for (int i : std::as_const(unknown)) {
        FieldType type = FieldType::String;
        for (size_t r = 0; r < rows; ++r) {
            const QVariant &v = values[r * n + i];
            if (v.isValid()) { type = typeOfValue(v); break; }
        }
        columns[i].type = type;
        if (type == FieldType::Float)
            for (size_t r = 0; r < rows; ++r) {
                QVariant &v = values[r * n + i];
                if (v.isValid()) v = v.toDouble();
            }
    }
}

void Query::bindFromMaster(DataSet &master) {
    for (int i = 0; i < m_params.count(); ++i) {
        Param &p = m_params[i];
        if (Field *f = master.findField(p.name())) p.setValue(f->value());
    }
}

void Query::execSql() {
    Database *db = database();
    if (!db) throw Exception(u"Banco de dados '"_qs + m_databaseName + u"' não encontrado"_qs);
    if (masterSource() && masterSource()->dataSet()) bindFromMaster(*masterSource()->dataSet());
    m_rowsAffected = db->connection().execute(m_sql.text(), m_params.bindings());
}

} // namespace kavra::db
