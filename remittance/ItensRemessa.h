#pragma once
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The batch's items, read forward one row at a time: nothing of the batch
// stays in memory but the row the cursor stands on, whatever its size.
// Columns are found by name once per statement; values read the way a
// field of a data set reads them (texts, numbers with the decimal comma,
// dates), and as null, "" or 0 once past the last row.
class ItensRemessa {
public:
    // Runs the statement and stands on its first row; false when it has none.
    bool Abre(kavra::db::Connection &Conexao, const QString &Sql, const kavra::db::Params &Parametros);
    // The next row; false past the last.
    bool Proximo();
    bool NaLinha() const { return m_naLinha; }
    void Fecha();

    bool Tem(const QString &Coluna) const;
    // Throws when the statement has no such column.
    int Posicao(const QString &Coluna) const;
    bool Nulo(int Posicao) const;
    QString Texto(int Posicao) const;
    double Valor(int Posicao) const;
    kavra::DateTime Data(int Posicao) const;   // 0 when null

    // A whole number's digits, as a field writes it, with no text round
    // trip; none for a fraction, a -0 or more than 15 digits.
    static std::optional<QString> TextoInteiro(double Numero);

private:
    std::optional<kavra::db::Cursor> m_cursor;
    bool m_naLinha = false;
    QList<kavra::db::ColumnType> m_tipos;
    QHash<QString, int> m_nomes;   // upper case; the first of a repeated name
    // The layouts name columns with literals, whose text never moves: its
    // address finds the column without hashing the name.
    mutable QHash<const QChar *, int> m_literais;
};
