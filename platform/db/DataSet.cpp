#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Param.h"
#include "platform/db/UpdateSql.h"

#include <algorithm>

namespace kavra::db {

namespace {
bool isEditing(DataSetState s) { return s == DataSetState::Edit || s == DataSetState::Insert; }

void fire(const DataSet::Event &event, DataSet &ds) {
    if (event) event(ds);
}
} // namespace

DataSet::DataSet() = default;

DataSet::~DataSet() {
    if (m_masterSource) m_masterSource->removeDetail(this);
    for (DataSource *source : std::as_const(m_observers)) source->dataSetDestroyed();
}

// ---------------------------------------------------------------- opening

void DataSet::open() {
    if (isActive()) return;
    fire(beforeOpen, *this);
    if (m_masterSource && m_masterSource->dataSet() && m_masterSource->dataSet()->isActive())
        bindFromMaster(*m_masterSource->dataSet());
    QList<Column> columns;
    std::vector<Row> rows;
    readRows(columns, rows);
    resetFields(columns);
    m_rows = std::move(rows);
    for (Row &r : m_rows) r.id = newRowId();
    m_state = DataSetState::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    fire(afterOpen, *this);
    notify(true);
}

void DataSet::close() {
    if (!isActive()) return;
    fire(beforeClose, *this);
    m_rows.clear();
    m_editBuffer = Row();
    m_current = -1;
    m_eof = m_bof = true;
    m_state = DataSetState::Inactive;
    m_modified = false;
    fire(afterClose, *this);
    notify(true);
}

void DataSet::refresh() {
    checkActive();
    checkBrowse();
    const int position = recNo();
    QList<Column> columns;
    std::vector<Row> rows;
    readRows(columns, rows);
    resetFields(columns);
    m_rows = std::move(rows);
    for (Row &r : m_rows) r.id = newRowId();
    m_current = -1;
    m_bof = m_eof = m_rows.empty();
    if (!m_rows.empty()) setRecNo(std::clamp(position, 1, int(m_rows.size())));
    notify(false);
}

void DataSet::resetFields(const QList<Column> &columns) {
    // Fields that keep their name and type keep their display settings, as
    // the legacy persistent fields did.
    std::vector<std::unique_ptr<Field>> fields;
    for (int i = 0; i < columns.size(); ++i) {
        std::unique_ptr<Field> kept;
        for (auto &old : m_fields)
            if (old && old->m_name.compare(columns[i].name, Qt::CaseInsensitive) == 0 && old->m_type == columns[i].type)
                kept = std::move(old);
        if (kept) {
            kept->m_index = i;
            kept->m_name = columns[i].name;
            fields.push_back(std::move(kept));
        } else {
            fields.push_back(std::make_unique<Field>(this, columns[i].name, columns[i].type, i));
        }
    }
    m_fields = std::move(fields);
}

// ---------------------------------------------------------------- fields

Field &DataSet::field(int index) {
    if (index < 0 || index >= fieldCount())
        throw Exception(u"Índice de campo fora dos limites: "_qs + QString::number(index));
    return *m_fields[index];
}

Field *DataSet::findField(const QString &fieldName) {
    for (auto &f : m_fields)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field &DataSet::fieldByName(const QString &fieldName) {
    if (Field *f = findField(fieldName)) return *f;
    throw Exception(name + (name.isEmpty() ? QString() : u": "_qs) + u"Campo '"_qs + fieldName + u"' não encontrado"_qs);
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto &f : m_fields) out << f->fieldName();
    return out;
}

const DataSet::Row *DataSet::currentRow() const {
    return m_current >= 0 && m_current < int(m_rows.size()) ? &m_rows[m_current] : nullptr;
}

QVariant DataSet::currentValue(int index, bool old) const {
    if (!old && isEditing(m_state)) return m_editBuffer.values.at(index);
    if (old && m_state == DataSetState::Insert) return {};
    const Row *row = currentRow();
    if (!row) return {};
    const auto &values = old && !row->original.empty() ? row->original : row->values;
    return values.at(index);
}

void DataSet::setCurrentValue(int index, const QVariant &value) {
    if (!isEditing(m_state))
        throw Exception(name + (name.isEmpty() ? QString() : u": "_qs)
                        + u"O conjunto de dados não está em modo de edição ou inserção"_qs);
    if (m_fields.at(index)->isReadOnly())
        throw Exception(u"O campo '"_qs + m_fields[index]->fieldName() + u"' não pode ser modificado"_qs);
    m_editBuffer.values.at(index) = value;
    m_modified = true;
    notify(false);
}

// ---------------------------------------------------------------- navigation

int DataSet::visibleCount() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.status != RowStatus::Deleted; }));
}

int DataSet::recNo() const {
    if (m_current < 0) return 0;
    int n = 0;
    for (int i = 0; i <= m_current; ++i) n += m_rows[i].status != RowStatus::Deleted;
    return n;
}

int DataSet::rowIndexOfVisible(int visible) const {
    int n = 0;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i].status == RowStatus::Deleted) continue;
        if (++n == visible) return i;
    }
    return -1;
}

void DataSet::setRecNo(int value) {
    checkActive();
    const int index = rowIndexOfVisible(value);
    if (index >= 0) moveTo(index);
}

void DataSet::moveTo(int rowIndex, bool fireScroll) {
    checkBrowse();
    if (fireScroll) fire(beforeScroll, *this);
    m_current = rowIndex;
    if (fireScroll) fire(afterScroll, *this);
    notify(false);
}

void DataSet::first() {
    checkActive();
    const int index = rowIndexOfVisible(1);
    if (index >= 0) moveTo(index);
    else checkBrowse();
    m_bof = true;
    m_eof = index < 0;
}

void DataSet::last() {
    checkActive();
    int index = -1;
    for (int i = int(m_rows.size()) - 1; i >= 0 && index < 0; --i)
        if (m_rows[i].status != RowStatus::Deleted) index = i;
    if (index >= 0) moveTo(index);
    else checkBrowse();
    m_eof = true;
    m_bof = index < 0;
}

void DataSet::next() {
    checkActive();
    checkBrowse();
    int index = m_current + 1;
    while (index < int(m_rows.size()) && m_rows[index].status == RowStatus::Deleted) ++index;
    if (m_current >= 0 && index < int(m_rows.size())) {
        moveTo(index);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior() {
    checkActive();
    checkBrowse();
    int index = m_current - 1;
    while (index >= 0 && m_rows[index].status == RowStatus::Deleted) --index;
    if (index >= 0) {
        moveTo(index);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int DataSet::moveBy(int distance) {
    int moved = 0;
    for (; distance > 0 && !eof(); --distance) {
        const int before = m_current;
        next();
        if (m_current != before) ++moved;
    }
    for (; distance < 0 && !bof(); ++distance) {
        const int before = m_current;
        prior();
        if (m_current != before) --moved;
    }
    return moved;
}

bool DataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options) {
    checkActive();
    checkBrowse();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size()) throw Exception(u"Locate: número de campos e valores diferentes"_qs);
    QList<Field *> fields;
    QVariantList wanted;
    for (int k = 0; k < names.size(); ++k) {
        Field &f = fieldByName(names[k].trimmed());
        fields << &f;
        wanted << (f.dataType() == FieldType::String ? QVariant(variantText(values[k])) : f.convert(values[k]));
    }
    auto matches = [&](const Row &row) {
        for (int k = 0; k < fields.size(); ++k) {
            const QVariant &have = row.values[fields[k]->index()];
            const QVariant &want = wanted[k];
            const bool wantNull = !want.isValid() || (want.userType() == QMetaType::QString && want.toString().isEmpty());
            if (!have.isValid() || wantNull) {
                if (have.isValid() != !wantNull) return false;
                continue;
            }
            if (fields[k]->dataType() == FieldType::String) {
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                const QString h = have.toString(), w = want.toString();
                if (options.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
            } else if (fields[k]->dataType() == FieldType::DateTime) {
                if (have.value<DateTime>() != want.value<DateTime>()) return false;
            } else if (have.toDouble() != want.toDouble()) {
                return false;
            }
        }
        return true;
    };
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i].status == RowStatus::Deleted || !matches(m_rows[i])) continue;
        moveTo(i);
        m_bof = m_eof = false;
        return true;
    }
    return false;
}

DataSet::Bookmark DataSet::bookmark() const {
    const Row *row = currentRow();
    return row ? row->id : 0;
}

bool DataSet::bookmarkValid(Bookmark b) const {
    return b != 0 && std::any_of(m_rows.begin(), m_rows.end(),
                                 [b](const Row &r) { return r.id == b && r.status != RowStatus::Deleted; });
}

void DataSet::gotoBookmark(Bookmark b) {
    checkActive();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i].id == b && m_rows[i].status != RowStatus::Deleted) {
            moveTo(i);
            m_bof = m_eof = false;
            return;
        }
    }
    throw Exception(u"Registro não encontrado"_qs);
}

void DataSet::enableControls() {
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) notify(true);
}

// ---------------------------------------------------------------- editing

void DataSet::checkActive() const {
    if (!isActive())
        throw Exception(name + (name.isEmpty() ? QString() : u": "_qs) + u"Operação não permitida com o conjunto de dados fechado"_qs);
}

// Leaving the row posts what was typed, or drops an untouched insert.
void DataSet::checkBrowse() {
    if (!isEditing(m_state)) return;
    if (m_modified) post();
    else cancel();
}

bool DataSet::canModify() const { return !readOnly && (cachedUpdates || updateObject); }

void DataSet::beginInsert(bool atEnd) {
    checkActive();
    if (!canModify()) throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    checkBrowse();
    fire(beforeInsert, *this);
    m_insertAt = atEnd || m_current < 0 ? int(m_rows.size()) : m_current;
    m_editBuffer = Row();
    m_editBuffer.values.assign(m_fields.size(), QVariant());
    m_state = DataSetState::Insert;
    m_modified = false;
    notify(true);
    fire(onNewRecord, *this);
    fire(afterInsert, *this);
}

void DataSet::insert() { beginInsert(false); }

void DataSet::append() { beginInsert(true); }

void DataSet::edit() {
    checkActive();
    if (isEditing(m_state)) return;
    if (!canModify()) throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    if (!currentRow()) return insert();   // editing an empty data set inserts, as the legacy engine did
    fire(beforeEdit, *this);
    m_editBuffer = *currentRow();
    m_state = DataSetState::Edit;
    m_modified = false;
    notify(true);
    fire(afterEdit, *this);
}

void DataSet::post() {
    if (!isEditing(m_state)) return;
    fire(beforePost, *this);
    for (const auto &f : m_fields)
        if (f->isRequired() && !m_editBuffer.values[f->index()].isValid())
            throw Exception(u"O campo '"_qs + f->displayLabel() + u"' deve ter um valor"_qs);
    if (m_state == DataSetState::Insert) {
        Row row;
        row.values = m_editBuffer.values;
        row.status = cachedUpdates ? RowStatus::Inserted : RowStatus::Unmodified;
        if (!cachedUpdates) writeRow(UpdateKind::Insert, row, nullptr);
        row.id = newRowId();
        m_rows.insert(m_rows.begin() + std::min<int>(m_insertAt, int(m_rows.size())), std::move(row));
        m_current = std::min<int>(m_insertAt, int(m_rows.size()) - 1);
    } else {
        Row &row = m_rows[m_current];
        if (cachedUpdates) {
            if (row.status == RowStatus::Unmodified) {
                row.original = row.values;
                row.status = RowStatus::Modified;
            }
        } else {
            Row changed = row;
            changed.values = m_editBuffer.values;
            writeRow(UpdateKind::Modify, changed, &row);
        }
        row.values = m_editBuffer.values;
    }
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editBuffer = Row();
    m_eof = m_bof = false;
    notify(true);
    fire(afterPost, *this);
}

void DataSet::cancel() {
    if (!isEditing(m_state)) return;
    fire(beforeCancel, *this);
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editBuffer = Row();
    if (m_current >= int(m_rows.size())) m_current = int(m_rows.size()) - 1;
    notify(true);
    fire(afterCancel, *this);
}

void DataSet::remove() {
    checkActive();
    if (m_state == DataSetState::Insert) return cancel();
    if (!currentRow()) throw Exception(u"Não é possível excluir: o conjunto de dados está vazio"_qs);
    if (!canModify()) throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    if (m_state == DataSetState::Edit) cancel();
    fire(beforeDelete, *this);
    Row &row = m_rows[m_current];
    if (cachedUpdates) {
        if (row.status == RowStatus::Inserted) {
            m_rows.erase(m_rows.begin() + m_current);
        } else {
            if (row.original.empty()) row.original = row.values;
            row.status = RowStatus::Deleted;
        }
    } else {
        writeRow(UpdateKind::Delete, row, &row);
        m_rows.erase(m_rows.begin() + m_current);
    }
    // The next row becomes current; at the end, the one before.
    int index = m_current;
    while (index < int(m_rows.size()) && m_rows[index].status == RowStatus::Deleted) ++index;
    if (index >= int(m_rows.size())) {
        index = std::min<int>(m_current, int(m_rows.size())) - 1;
        while (index >= 0 && m_rows[index].status == RowStatus::Deleted) --index;
    }
    m_current = index;
    m_eof = m_current < 0;
    m_bof = m_current < 0;
    notify(false);
    fire(afterDelete, *this);
}

void DataSet::writeRow(UpdateKind kind, const Row &row, const Row *) { applyRow(kind, row); }

void DataSet::applyRow(UpdateKind kind, const Row &row) {
    if (!updateObject) {
        if (cachedUpdates) return;   // an in-memory result
        throw Exception(u"Não é possível modificar um conjunto de dados somente leitura"_qs);
    }
    const QString sql = updateObject->statement(kind);
    if (sql.trimmed().isEmpty()) return;   // empty statements: edits stay in memory
    Database *db = database();
    if (!db) throw Exception(u"Objeto de atualização sem banco de dados"_qs);
    Params bindings;
    for (const QString &param : parseParamNames(sql)) {
        const bool old = param.startsWith(u"OLD_"_qs, Qt::CaseInsensitive);
        Field *f = findField(old ? param.mid(4) : param);
        if (!f) throw Exception(u"Objeto de atualização: campo '"_qs + param + u"' não encontrado"_qs);
        const auto &values = old && !row.original.empty() ? row.original : row.values;
        bindings.set(param, values[f->index()]);
    }
    const int affected = db->connection().execute(sql, bindings);
    // A change that reaches no row means someone else changed or removed it:
    // say so instead of losing the edit quietly.
    if (affected == 0 && kind != UpdateKind::Insert)
        throw DatabaseError(u"Falha na atualização: o registro foi alterado ou excluído por outro usuário."_qs, sql);
}

// ---------------------------------------------------------------- cached updates

bool DataSet::updatesPending() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.status != RowStatus::Unmodified; })
           || (isEditing(m_state) && m_modified);
}

RowStatus DataSet::updateStatus() const {
    if (m_state == DataSetState::Insert) return RowStatus::Inserted;
    const Row *row = currentRow();
    return row ? row->status : RowStatus::Unmodified;
}

void DataSet::applyUpdates() {
    checkActive();
    checkBrowse();
    for (const Row &row : m_rows) {
        switch (row.status) {
        case RowStatus::Unmodified: break;
        case RowStatus::Modified: applyRow(UpdateKind::Modify, row); break;
        case RowStatus::Inserted: applyRow(UpdateKind::Insert, row); break;
        case RowStatus::Deleted: applyRow(UpdateKind::Delete, row); break;
        }
    }
}

void DataSet::commitUpdates() {
    std::erase_if(m_rows, [](const Row &r) { return r.status == RowStatus::Deleted; });
    for (Row &r : m_rows) {
        r.status = RowStatus::Unmodified;
        r.original.clear();
    }
    if (m_current >= int(m_rows.size())) m_current = int(m_rows.size()) - 1;
}

void DataSet::cancelUpdates() {
    if (isEditing(m_state)) cancel();
    const Bookmark at = bookmark();
    std::erase_if(m_rows, [](const Row &r) { return r.status == RowStatus::Inserted; });
    for (Row &r : m_rows) {
        if (!r.original.empty()) r.values = r.original;
        r.original.clear();
        r.status = RowStatus::Unmodified;
    }
    m_current = m_rows.empty() ? -1 : 0;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[i].id == at) m_current = i;
    m_eof = m_bof = m_rows.empty();
    notify(false);
}

// ---------------------------------------------------------------- sources

void DataSet::addObserver(DataSource *source) {
    if (!m_observers.contains(source)) m_observers << source;
}

void DataSet::removeObserver(DataSource *source) { m_observers.removeAll(source); }

void DataSet::notify(bool stateChanged) {
    if (m_controlsDisabled > 0) return;
    const auto observers = m_observers;
    for (DataSource *source : observers) source->dataSetChanged(stateChanged);
}

void DataSet::setMasterSource(DataSource *source) {
    if (m_masterSource) m_masterSource->removeDetail(this);
    m_masterSource = source;
    if (m_masterSource) m_masterSource->addDetail(this);
}

// The master moved, was edited or closed: follow it.
void DataSet::masterChanged() {
    DataSet *master = m_masterSource ? m_masterSource->dataSet() : nullptr;
    if (!master || !master->isActive()) {
        close();
        return;
    }
    if (isEditing(master->state())) return;   // the master's edit buffer is not a new row yet
    if (isActive()) {
        close();
        open();
    }
}

} // namespace kavra::db
