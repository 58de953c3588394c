#pragma once
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace kavra::db {

// Rows ticked in a list, keyed by each row's bookmark. One bit per row and a
// base that rows never touched take, so ticking, clearing or inverting the
// whole list costs nothing per row, rows not yet read included: a row is
// ticked when the base and its own bit differ.
class RowSelection {
public:
    using Key = qint64;

    bool contains(Key key) const { return m_all != bit(key); }
    void set(Key key, bool ticked) {
        if (contains(key) == ticked) return;
        flip(key);
    }
    void toggle(Key key) { flip(key); }

    void selectAll() { reset(true); }
    void clear() { reset(false); }
    void invert() { m_all = !m_all; }
    // True when no row can be ticked (nothing ticked, none by the base).
    bool none() const {
        return !m_all && std::all_of(m_bits.begin(), m_bits.end(), [](quint64 w) { return w == 0; });
    }
    bool all() const { return m_all; }

private:
    void reset(bool all) {
        m_all = all;
        std::vector<quint64>().swap(m_bits);
        m_origin = 0;
    }
    bool bit(Key key) const {
        const Key at = key - m_origin;
        if (m_bits.empty() || at < 0 || at >= Key(m_bits.size()) * 64) return false;
        return (m_bits[size_t(at / 64)] >> (at % 64)) & 1u;
    }
    void flip(Key key) {
        // The first row ticked sets where the bits start; a row before it
        // moves them on.
        if (m_bits.empty()) m_origin = key - key % 64;
        if (key < m_origin) {
            const Key words = (m_origin - key + 63) / 64;
            m_bits.insert(m_bits.begin(), size_t(words), 0);
            m_origin -= words * 64;
        }
        const Key at = key - m_origin;
        if (at / 64 >= Key(m_bits.size())) m_bits.resize(size_t(at / 64 + 1), 0);
        m_bits[size_t(at / 64)] ^= quint64(1) << (at % 64);
    }

    bool m_all = false;
    Key m_origin = 0;
    std::vector<quint64> m_bits;
};

} // namespace kavra::db
