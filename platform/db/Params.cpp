/*
 * Stores name and value pairs in the order they were first set and searches them linearly, which
 * suits the few values a statement binds. Lookups and set share indexOf, so a name is held once
 * whatever its case.
 */
#include "platform/db/Params.h"

namespace kavra::db {

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values) {
    for (const auto &[name, value] : values) set(name, value);
}

namespace {

// Names are plain ASCII words; anything else is left to the full comparison.
bool sameAsciiName(const QString &a, const QString &b, bool &decided) {
    // A false result is final only when decided is true; otherwise the caller must compare in
    // full.
    decided = false;
    if (a.size() != b.size()) {
        decided = true;
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // "AÇÃO" and "ação" agree on the first letter, then stop here undecided.
        if (x >= 0x80 || y >= 0x80) return false;
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y)) {
            decided = true;
            return false;
        }
    }
    decided = true;
    return true;
}

} // namespace

int Params::indexOf(const QString &name) const {
    for (int i = 0; i < m_items.size(); ++i)   // the usual case: written alike
        if (m_items[i].first == name) return i;
    for (int i = 0; i < m_items.size(); ++i) {
        bool decided = false;
        if (sameAsciiName(m_items[i].first, name, decided)) return i;
        if (!decided && m_items[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

Params &Params::set(const QString &name, const QVariant &value) {
    const int i = indexOf(name);
    // The entry keeps its place and first spelling: setting "id" and then "ID" leaves one "id"
    // with the second value.
    if (i >= 0) m_items[i].second = value;
    else m_items.push_back({name, value});
    return *this;
}

bool Params::contains(const QString &name) const { return indexOf(name) >= 0; }

const QVariant *Params::find(const QString &name) const {
    const int i = indexOf(name);
    // Points into the list, so a later set that adds a name may invalidate it.
    return i >= 0 ? &m_items[i].second : nullptr;
}

QVariant Params::value(const QString &name) const {
    const int i = indexOf(name);
    return i >= 0 ? m_items[i].second : QVariant();
}

} // namespace kavra::db
