#pragma once
#include "platform/core/RegistrosTemporarios.h"
#include "platform/db/ColumnStore.h"
#include "returns/RetornoFrame.h"

#include <vector>

namespace kavra::db {
class DataSet;
}

// The result rows of one run. Each row is written as it comes to a private
// temporary file, so memory holds only where each row starts; the screen's
// data set reads the rows back from there when a value is asked for.
class LinhasRetorno final : public kavra::db::LentRows {
public:
    // Rows for the columns of Retorno (matched by name); Previstas is room
    // for as many row positions, so a large file does not regrow them.
    LinhasRetorno(kavra::db::DataSet &Retorno, qint64 Previstas);

    void Acrescenta(const LinhaRetorno &Linha);
    // Everything written out; a failing disk raises kavra::Exception.
    void Conclui() { m_registros.Conclui(); }
    int Quantidade() const { return m_registros.Quantidade(); }

    QVariant value(int column, int row) const override;

private:
    const LinhaRetorno &Le(int Row) const;

    kavra::retorno::RegistrosTemporarios m_registros;
    std::vector<int> m_colunas;      // per data set column: its value in a row, -1 none
    QByteArray m_registro;
    // The row last read back: a grid asks for its cells one by one.
    mutable int m_lida = -1;
    mutable LinhaRetorno m_linha;
};
