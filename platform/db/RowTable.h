#pragma once
#include <QtGlobal>

#include <vector>

namespace kavra::db {

enum class RowStatus { Unmodified, Modified, Inserted, Deleted };

// Each row's identity (its bookmark) and cache status. Rows as read take
// consecutive ids and need no table; the ids are written out at the first
// row inserted or removed, the statuses at the first change to the cache.
// A browsed result thus costs nothing per row here.
class RowTable {
public:
    void reset(int count, qint64 firstId) {
        *this = RowTable();
        m_count = count;
        m_firstId = firstId;
    }
    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    qint64 id(int row) const { return m_ids.empty() ? m_firstId + row : m_ids[row]; }
    RowStatus status(int row) const { return m_statuses.empty() ? RowStatus::Unmodified : m_statuses[row]; }
    bool anyChanged() const {
        for (RowStatus s : m_statuses)
            if (s != RowStatus::Unmodified) return true;
        return false;
    }

    // The row with this id, or -1.
    int find(qint64 id) const {
        if (m_ids.empty()) return id >= m_firstId && id < m_firstId + m_count ? int(id - m_firstId) : -1;
        for (int i = 0; i < m_count; ++i)
            if (m_ids[i] == id) return i;
        return -1;
    }

    void setStatus(int row, RowStatus status) {
        if (m_statuses.empty()) {
            if (status == RowStatus::Unmodified) return;
            m_statuses.assign(size_t(m_count), RowStatus::Unmodified);
        }
        m_statuses[row] = status;
    }
    void clearStatuses() { std::vector<RowStatus>().swap(m_statuses); }

    void insert(int row, qint64 id, RowStatus status) {
        writeIds();
        m_ids.insert(m_ids.begin() + row, id);
        if (!m_statuses.empty() || status != RowStatus::Unmodified) {
            if (m_statuses.empty()) m_statuses.assign(size_t(m_count), RowStatus::Unmodified);
            m_statuses.insert(m_statuses.begin() + row, status);
        }
        ++m_count;
    }
    // Rows read later (fetched on demand) at the end, ids from firstId on.
    void append(int count, qint64 firstId) {
        if (count <= 0) return;
        if (m_count == 0 && m_ids.empty()) m_firstId = firstId;
        if (!m_ids.empty() || firstId != m_firstId + m_count) {
            writeIds();
            for (int i = 0; i < count; ++i) m_ids.push_back(firstId + i);
        }
        if (!m_statuses.empty()) m_statuses.resize(size_t(m_count + count), RowStatus::Unmodified);
        m_count += count;
    }
    void erase(int row) {
        writeIds();
        m_ids.erase(m_ids.begin() + row);
        if (!m_statuses.empty()) m_statuses.erase(m_statuses.begin() + row);
        --m_count;
    }

private:
    void writeIds() {
        if (!m_ids.empty() || m_count == 0) return;
        m_ids.resize(size_t(m_count));
        for (int i = 0; i < m_count; ++i) m_ids[i] = m_firstId + i;
    }
    int m_count = 0;
    qint64 m_firstId = 1;
    std::vector<qint64> m_ids;         // empty: row i has id firstId + i
    std::vector<RowStatus> m_statuses; // empty: every row unmodified
};

} // namespace kavra::db
