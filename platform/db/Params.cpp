#include "platform/db/Params.h"

namespace kavra::db {

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values) {
    for (const auto &[name, value] : values) set(name, value);
}

int Params::indexOf(const QString &name) const {
    for (int i = 0; i < m_items.size(); ++i)   // the usual case: written alike
        if (m_items[i].first == name) return i;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Params &Params::set(const QString &name, const QVariant &value) {
    const int i = indexOf(name);
    if (i >= 0) m_items[i].second = value;
    else m_items.push_back({name, value});
    return *this;
}

bool Params::contains(const QString &name) const { return indexOf(name) >= 0; }

const QVariant *Params::find(const QString &name) const {
    const int i = indexOf(name);
    return i >= 0 ? &m_items[i].second : nullptr;
}

QVariant Params::value(const QString &name) const {
    const int i = indexOf(name);
    return i >= 0 ? m_items[i].second : QVariant();
}

} // namespace kavra::db
