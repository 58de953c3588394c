#include "returns/LinhasRetorno.h"

#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"

#include <QDir>

#include <algorithm>

#include <cstring>
#include <limits>

namespace {

QVariant texto(const QString &Valor) { return Valor.isEmpty() ? QVariant() : QVariant(Valor); }
QVariant numero(const std::optional<double> &Valor) { return Valor ? QVariant(*Valor) : QVariant(); }
QVariant data(const std::optional<kavra::DateTime> &Valor) { return Valor ? QVariant::fromValue(*Valor) : QVariant(); }

// The columns of Q_Retorno a row fills; an invalid value leaves the column null.
struct ColunaLinha {
    const char *nome;
    QVariant (*valor)(const LinhaRetorno &);
};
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

// A row on disk: its values in a fixed order, texts as UTF-8 behind their
// length, numbers and dates as 8 bytes behind a presence byte.
class Gravador {
public:
    explicit Gravador(QByteArray &Bytes) : m_bytes(Bytes) { m_bytes.clear(); }
    void texto(const QString &T) {
        const QByteArray utf8 = T.toUtf8();
        const auto n = quint32(utf8.size());
        bruto(&n, sizeof n);
        m_bytes.append(utf8);
    }
    void numero(double V) { bruto(&V, sizeof V); }
    void numero(const std::optional<double> &V) {
        m_bytes.append(char(V ? 1 : 0));
        if (V) numero(*V);
    }
    void data(const std::optional<kavra::DateTime> &V) { numero(V ? std::optional<double>(V->days()) : std::nullopt); }

private:
    void bruto(const void *P, size_t N) { m_bytes.append(static_cast<const char *>(P), qsizetype(N)); }
    QByteArray &m_bytes;
};

class Leitor {
public:
    explicit Leitor(QByteArrayView Bytes) : m_bytes(Bytes) {}
    bool ok() const { return m_ok; }
    void texto(QString &T) {
        quint32 n = 0;
        bruto(&n, sizeof n);
        if (!m_ok || n > quint32(m_bytes.size() - m_em)) return falha();
        T = QString::fromUtf8(m_bytes.sliced(m_em, n));
        m_em += n;
    }
    void numero(double &V) { bruto(&V, sizeof V); }
    void numero(std::optional<double> &V) {
        char tem = 0;
        bruto(&tem, 1);
        V.reset();
        if (tem) numero(V.emplace());
    }
    void data(std::optional<kavra::DateTime> &V) {
        std::optional<double> dias;
        numero(dias);
        V = dias ? std::optional<kavra::DateTime>(kavra::DateTime(*dias)) : std::nullopt;
    }

private:
    void falha() { m_ok = false; }
    void bruto(void *P, qsizetype N) {
        if (!m_ok || N > m_bytes.size() - m_em) return falha();
        std::memcpy(P, m_bytes.data() + m_em, size_t(N));
        m_em += N;
    }
    QByteArrayView m_bytes;
    qsizetype m_em = 0;
    bool m_ok = true;
};

// Every value of a row, in one order for writing and reading.
template <typename Campos, typename Linha>
void campos(Campos &c, Linha &l) {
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
    for (auto &ir : l.Ir) c.texto(ir);
    c.texto(l.NumeroTitulo);
    c.texto(l.Tipo);
    c.numero(l.CodigoBanco);
    c.numero(l.IdTituloPagarModalidade);
    c.numero(l.Processar);
    c.numero(l.Agendamento);
}

} // namespace

LinhasRetorno::LinhasRetorno(kavra::db::DataSet &Retorno, qint64 Previstas)
    : m_arquivo(QDir::tempPath() + QStringLiteral("/kavra-retorno-XXXXXX")) {
    if (!m_arquivo.open())
        throw kavra::Exception(QStringLiteral("Não foi possível criar o arquivo temporário do retorno: %1")
                                   .arg(m_arquivo.errorString()));
    m_colunas.assign(size_t(Retorno.fieldCount()), -1);
    for (size_t c = 0; c < std::size(kColunasLinha); ++c)
        if (const kavra::db::Field *f = Retorno.findField(QLatin1String(kColunasLinha[c].nome)))
            m_colunas[size_t(f->index())] = int(c);
    m_inicios.reserve(size_t(std::clamp<qint64>(Previstas, 0, std::numeric_limits<int>::max())));
}

void LinhasRetorno::Acrescenta(const LinhaRetorno &Linha) {
    if (m_inicios.size() >= size_t(std::numeric_limits<int>::max()))
        throw kavra::Exception(QStringLiteral("O arquivo de retorno tem registros demais."));
    Gravador g(m_registro);
    campos(g, Linha);
    m_inicios.push_back(m_arquivo.pos());
    if (m_arquivo.write(m_registro) != m_registro.size()) FalhaGravacao();
}

void LinhasRetorno::Conclui() {
    if (!m_arquivo.flush()) FalhaGravacao();
}

void LinhasRetorno::FalhaGravacao() {
    throw kavra::Exception(QStringLiteral("Não foi possível gravar o arquivo temporário do retorno %1: %2")
                               .arg(m_arquivo.fileName(), m_arquivo.errorString()));
}

const LinhaRetorno &LinhasRetorno::Le(int Row) const {
    if (Row == m_lida) return m_linha;
    m_linha = LinhaRetorno();
    m_lida = -1;
    const qint64 inicio = m_inicios[size_t(Row)];
    const qint64 fim = size_t(Row) + 1 < m_inicios.size() ? m_inicios[size_t(Row) + 1] : m_arquivo.size();
    QByteArray bytes;
    // A row that does not read back whole shows as empty; the grid has no
    // way to raise.
    if (!m_arquivo.seek(inicio) || (bytes = m_arquivo.read(fim - inicio)).size() != fim - inicio) return m_linha;
    LinhaRetorno linha;
    Leitor l(bytes);
    campos(l, linha);
    if (!l.ok()) return m_linha;
    m_linha = std::move(linha);
    m_lida = Row;
    return m_linha;
}

QVariant LinhasRetorno::value(int column, int row) const {
    if (row < 0 || size_t(row) >= m_inicios.size() || column < 0 || size_t(column) >= m_colunas.size()) return {};
    const int c = m_colunas[size_t(column)];
    return c < 0 ? QVariant() : kColunasLinha[c].valor(Le(row));
}
