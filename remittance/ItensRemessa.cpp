#include "remittance/ItensRemessa.h"

#include "platform/core/Exception.h"
#include "platform/db/Field.h"

#include <cmath>

using kavra::db::ColumnType;

bool ItensRemessa::Abre(kavra::db::Connection &Conexao, const QString &Sql, const kavra::db::Params &Parametros) {
    Fecha();
    m_cursor.emplace(Conexao.query(Sql, Parametros));
    const int n = m_cursor->columnCount();
    for (int i = 0; i < n; ++i) m_tipos.append(m_cursor->columnType(i));
    // Repeated names: the first one counts, as in a data set.
    for (int i = n - 1; i >= 0; --i) m_nomes.insert(m_cursor->columnName(i).toUpper(), i);
    return Proximo();
}

bool ItensRemessa::Proximo() {
    m_naLinha = m_cursor && m_cursor->next();
    return m_naLinha;
}

void ItensRemessa::Fecha() {
    m_cursor.reset();
    m_naLinha = false;
    m_tipos.clear();
    m_nomes.clear();
    m_literais.clear();
}

bool ItensRemessa::Tem(const QString &Coluna) const { return m_nomes.contains(Coluna.toUpper()); }

int ItensRemessa::Posicao(const QString &Coluna) const {
    const bool literal = !Coluna.data_ptr().isMutable();
    if (literal) {
        const auto it = m_literais.constFind(Coluna.constData());
        if (it != m_literais.constEnd()) return *it;
    }
    const auto it = m_nomes.constFind(Coluna.toUpper());
    if (it == m_nomes.constEnd())
        throw kavra::Exception(u"Q_Arquivo: Campo '"_qs + Coluna + u"' não encontrado"_qs);
    if (literal) m_literais.insert(Coluna.constData(), *it);
    return *it;
}

std::optional<QString> ItensRemessa::TextoInteiro(double Numero) {
    if (Numero != std::trunc(Numero) || std::fabs(Numero) >= 1e15 || (Numero == 0 && std::signbit(Numero)))
        return std::nullopt;
    return QString::number(qint64(Numero));
}

bool ItensRemessa::Nulo(int Posicao) const { return !m_naLinha || m_cursor->isNull(Posicao); }

QString ItensRemessa::Texto(int Posicao) const {
    if (!m_naLinha || m_cursor->isNull(Posicao)) return {};
    if (m_tipos[Posicao] != ColumnType::Date) {
        if (m_cursor->isText(Posicao)) return m_cursor->toString(Posicao);
        // Keys, codes and counts, however they are stored.
        if (m_cursor->isNumber(Posicao))
            if (auto inteiro = TextoInteiro(m_cursor->toDouble(Posicao))) return *inteiro;
    }
    return kavra::db::variantText(m_cursor->value(Posicao));
}

// A date column reads its stored day count whatever the storage, as a data
// set fills it.
double ItensRemessa::Valor(int Posicao) const {
    if (!m_naLinha || m_cursor->isNull(Posicao)) return 0;
    if (m_cursor->isNumber(Posicao) || m_tipos[Posicao] == ColumnType::Date) return m_cursor->toDouble(Posicao);
    return kavra::db::variantFloat(m_cursor->value(Posicao));
}

kavra::DateTime ItensRemessa::Data(int Posicao) const {
    if (!m_naLinha || m_cursor->isNull(Posicao)) return {};
    if (m_cursor->isNumber(Posicao) || m_tipos[Posicao] == ColumnType::Date)
        return kavra::DateTime(m_cursor->toDouble(Posicao));
    return kavra::db::variantDateTime(m_cursor->value(Posicao));
}
