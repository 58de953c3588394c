/*
 * Turns values into bytes and back, and keeps byte records in an unnamed temporary file, each
 * found again by its index. Leitor must ask for fields in the order and kinds Gravador wrote,
 * since the bytes do not name them. Memory holds only where each record starts. Append everything,
 * call Conclui, then read: appends and Le share one file position, so an append after a read could
 * overwrite an earlier record.
 */
#include "platform/core/RegistrosTemporarios.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"

#include <cerrno>

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace kavra::retorno {

void Gravador::texto(const QString &T) {
    const QByteArray utf8 = T.toUtf8();
    // The length counts UTF-8 bytes, not characters: "Á" gives 2.
    const auto n = quint32(utf8.size());
    bruto(&n, sizeof n);
    m_bytes.append(utf8);
}

void Gravador::numero(const std::optional<double> &V) {
    m_bytes.append(char(V ? 1 : 0));
    if (V) numero(*V);
}

void Gravador::data(const std::optional<kavra::DateTime> &V) {
    numero(V ? std::optional<double>(V->days()) : std::nullopt);
}

void Leitor::bruto(void *P, qsizetype N) {
    // One failed read makes the later ones fail too, leaving P untouched, so m_ok can be checked
    // once at the end.
    if (!m_ok || N > m_bytes.size() - m_em) {
        m_ok = false;
        return;
    }
    std::memcpy(P, m_bytes.data() + m_em, size_t(N));
    m_em += N;
}

void Leitor::texto(QString &T) {
    quint32 n = 0;
    bruto(&n, sizeof n);
    if (!m_ok || n > quint32(m_bytes.size() - m_em)) {
        m_ok = false;
        return;
    }
    T = QString::fromUtf8(m_bytes.sliced(m_em, n));
    m_em += n;
}

void Leitor::numero(std::optional<double> &V) {
    // Starts at 0 so that a failed read gives an empty value.
    char tem = 0;
    bruto(&tem, 1);
    V.reset();
    if (tem) numero(V.emplace());
}

void Leitor::data(std::optional<kavra::DateTime> &V) {
    std::optional<double> dias;
    numero(dias);
    V = dias ? std::optional<kavra::DateTime>(kavra::DateTime(*dias)) : std::nullopt;
}

void Leitor::data(kavra::DateTime &V) {
    double dias = 0;
    numero(dias);
    V = kavra::DateTime(dias);
}

RegistrosTemporarios::RegistrosTemporarios(qint64 Previstas) {
    // Unnamed: the rows leave nothing on disk, however the program ends.
    const int fd = kavra::arquivo::abreTemporarioAnonimo();
    if (!m_arquivo.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw kavra::Exception(QStringLiteral("Não foi possível abrir o arquivo temporário do retorno."));
    }
    // Only a hint; a negative forecast would become a huge size_t without the clamp.
    m_inicios.reserve(size_t(std::clamp<qint64>(Previstas, 0, std::numeric_limits<int>::max())));
}

void RegistrosTemporarios::Acrescenta(const QByteArray &Registro) {
    // Le takes the row as an int.
    if (m_inicios.size() >= size_t(std::numeric_limits<int>::max()))
        throw kavra::Exception(QStringLiteral("O arquivo de retorno tem registros demais."));
    m_inicios.push_back(m_arquivo.pos());
    if (m_arquivo.write(Registro) != Registro.size()) FalhaGravacao();
}

void RegistrosTemporarios::Conclui() {
    // Writes are buffered, so a full disk may show only here.
    if (!m_arquivo.flush()) FalhaGravacao();
}

void RegistrosTemporarios::FalhaGravacao() const {
    const int erro = errno;   // what the failed write left, before anything else runs
    throw kavra::Exception(QStringLiteral("Não foi possível gravar o arquivo temporário do retorno na pasta %1: %2")
                               .arg(kavra::arquivo::pastaTemporaria(), kavra::arquivo::causa(erro ? erro : EIO)));
}

bool RegistrosTemporarios::Le(int Row, QByteArray &Bytes) const {
    if (Row < 0 || size_t(Row) >= m_inicios.size()) return false;
    const qint64 inicio = m_inicios[size_t(Row)];
    // Records of 10 and 5 bytes start at 0 and 10; the last ends at the file's size, 15.
    const qint64 fim = size_t(Row) + 1 < m_inicios.size() ? m_inicios[size_t(Row) + 1] : m_arquivo.size();
    if (!m_arquivo.seek(inicio)) return false;
    Bytes = m_arquivo.read(fim - inicio);
    return Bytes.size() == fim - inicio;
}

} // namespace kavra::retorno
