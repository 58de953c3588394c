/*
 * Stores result rows as bytes and turns them back into column values on request. Acrescenta writes
 * a row through campos; value finds which entry of the column table serves the asked column, has
 * Le read the row back through the same campos, and lets that entry pick its value. The
 * constructor builds the map from data set columns to table entries once, so later lookups by
 * index need no names. Le keeps the last row it decoded, which serves the neighbouring cells of
 * that row without another read.
 */
#include "returns/LinhasRetorno.h"

#include "platform/db/DataSet.h"

#include <iterator>

namespace {

// Empty text becomes a null column, while in the two helpers below only an absent optional does: a
// number 0 stays 0.
QVariant texto(const QString &Valor) { return Valor.isEmpty() ? QVariant() : QVariant(Valor); }
QVariant numero(const std::optional<double> &Valor) { return Valor ? QVariant(*Valor) : QVariant(); }
QVariant data(const std::optional<kavra::DateTime> &Valor) { return Valor ? QVariant::fromValue(*Valor) : QVariant(); }

// The columns of Q_Retorno a row fills; an invalid value leaves the column null.
struct ColunaLinha {
    // Looked up in the data set by the constructor; a name not found there is skipped.
    const char *nome;
    QVariant (*valor)(const LinhaRetorno &);
};
// m_colunas stores positions in this table. Its order is free and independent of the order in
// campos, but each name must match a data set column to be shown.
const ColunaLinha kColunasLinha[] = {
    {"ID", [](const LinhaRetorno &l) { return QVariant(l.Id); }},
    {"SITUACAO", [](const LinhaRetorno &l) { return texto(l.Situacao); }},
    {"CGC", [](const LinhaRetorno &l) { return texto(l.Cgc); }},
    {"FORNECEDOR", [](const LinhaRetorno &l) { return texto(l.Fornecedor); }},
    {"BANCO", [](const LinhaRetorno &l) { return numero(l.Banco); }},
    {"AGENCIA", [](const LinhaRetorno &l) { return texto(l.Agencia); }},
    {"DIGITO_AGENCIA", [](const LinhaRetorno &l) { return texto(l.DigitoAgencia); }},
    {"CONTA_CORRENTE", [](const LinhaRetorno &l) { return numero(l.ContaCorrente); }},
    {"DIGITO_CONTA_CORRENTE", [](const LinhaRetorno &l) { return texto(l.DigitoContaCorrente); }},
    {"CAMPO_TOTAL", [](const LinhaRetorno &l) { return texto(l.CampoTotal); }},
    {"NUMERO_PAGAMENTO", [](const LinhaRetorno &l) { return texto(l.NumeroPagamento); }},
    {"VALOR_DOCUMENTO", [](const LinhaRetorno &l) { return QVariant(l.ValorDocumento); }},
    {"VALOR_PAGAMENTO", [](const LinhaRetorno &l) { return QVariant(l.ValorPagamento); }},
    {"TIPO_DOCUMENTO", [](const LinhaRetorno &l) { return numero(l.TipoDocumento); }},
    {"FORMA_PAGAMENTO", [](const LinhaRetorno &l) { return numero(l.FormaPagamento); }},
    {"DATA_VENCIMENTO", [](const LinhaRetorno &l) { return data(l.DataVencimento); }},
    {"DATA_PAGAMENTO", [](const LinhaRetorno &l) { return data(l.DataPagamento); }},
    {"IR1", [](const LinhaRetorno &l) { return texto(l.Ir[0]); }},
    {"IR2", [](const LinhaRetorno &l) { return texto(l.Ir[1]); }},
    {"IR3", [](const LinhaRetorno &l) { return texto(l.Ir[2]); }},
    {"IR4", [](const LinhaRetorno &l) { return texto(l.Ir[3]); }},
    {"IR5", [](const LinhaRetorno &l) { return texto(l.Ir[4]); }},
    {"NUMERO_TITULO", [](const LinhaRetorno &l) { return texto(l.NumeroTitulo); }},
    {"TIPO", [](const LinhaRetorno &l) { return texto(l.Tipo); }},
    {"CODIGO_BANCO", [](const LinhaRetorno &l) { return numero(l.CodigoBanco); }},
    {"ID_TITULO_PAGAR_MODALIDADE", [](const LinhaRetorno &l) { return numero(l.IdTituloPagarModalidade); }},
    {"PROCESSAR", [](const LinhaRetorno &l) { return numero(l.Processar); }},
    {"AGENDAMENTO", [](const LinhaRetorno &l) { return numero(l.Agendamento); }},
};

// Every value of a row, in one order for writing and reading.
template <typename Campos, typename Linha>
void campos(Campos &c, Linha &l) {
    // Instantiated with Gravador and a const row to write, and with Leitor and a mutable row to
    // read. The bytes carry no field names, so a field added to LinhaRetorno but not listed here
    // comes back with its default value.
    c.numero(l.Id);
    c.texto(l.Situacao);
    c.texto(l.Cgc);
    c.texto(l.Fornecedor);
    c.numero(l.Banco);
    c.texto(l.Agencia);
    c.texto(l.DigitoAgencia);
    c.numero(l.ContaCorrente);
    c.texto(l.DigitoContaCorrente);
    c.texto(l.CampoTotal);
    c.texto(l.NumeroPagamento);
    c.numero(l.ValorDocumento);
    c.numero(l.ValorPagamento);
    c.numero(l.TipoDocumento);
    c.numero(l.FormaPagamento);
    c.data(l.DataVencimento);
    c.data(l.DataPagamento);
    // No count is written: both directions rely on the fixed size of Ir.
    for (auto &ir : l.Ir) c.texto(ir);
    c.texto(l.NumeroTitulo);
    c.texto(l.Tipo);
    c.numero(l.CodigoBanco);
    c.numero(l.IdTituloPagarModalidade);
    c.numero(l.Processar);
    c.numero(l.Agendamento);
}

} // namespace

LinhasRetorno::LinhasRetorno(kavra::db::DataSet &Retorno, qint64 Previstas) : m_registros(Previstas) {
    // -1 marks a data set column that no table entry fills.
    m_colunas.assign(size_t(Retorno.fieldCount()), -1);
    // For example, if CGC, entry 2 of the table, is the data set's field 5, m_colunas[5] becomes
    // 2.
    for (size_t c = 0; c < std::size(kColunasLinha); ++c)
        if (const kavra::db::Field *f = Retorno.findField(QLatin1String(kColunasLinha[c].nome)))
            m_colunas[size_t(f->index())] = int(c);
}

void LinhasRetorno::Acrescenta(const LinhaRetorno &Linha) {
    kavra::retorno::Gravador g(m_registro);
    campos(g, Linha);
    m_registros.Acrescenta(m_registro);
}

// The reference points at the one cached row and is overwritten by the next call for another row,
// so a caller must use it at once.
const LinhaRetorno &LinhasRetorno::Le(int Row) const {
    if (Row == m_lida) return m_linha;
    m_linha = LinhaRetorno();
    // Forgotten before the read, so a row that fails is not taken for a cached one and is tried
    // again next time.
    m_lida = -1;
    QByteArray bytes;
    // A row that does not read back whole shows as empty; the grid has no
    // way to raise.
    if (!m_registros.Le(Row, bytes)) return m_linha;
    // Decoded into a local first: a record that breaks off halfway must not leave half its fields
    // in m_linha.
    LinhaRetorno linha;
    kavra::retorno::Leitor l(bytes);
    campos(l, linha);
    if (!l.ok()) return m_linha;
    m_linha = std::move(linha);
    m_lida = Row;
    return m_linha;
}

QVariant LinhasRetorno::value(int column, int row) const {
    if (row < 0 || row >= m_registros.Quantidade() || column < 0 || size_t(column) >= m_colunas.size()) return {};
    const int c = m_colunas[size_t(column)];
    // A column without an entry returns before Le, so it costs no read of the file.
    return c < 0 ? QVariant() : kColunasLinha[c].valor(Le(row));
}
