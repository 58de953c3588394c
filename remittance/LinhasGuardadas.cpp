/*
 * Spills finished lines to a temporary file in blocks, each a header with its byte and line
 * counts, then the lines. Descarrega writes a block and empties the buffer; LeCabecalho and
 * LeBytes, called in turn, share the caller's offset to walk the blocks in order.
 */
#include "remittance/LinhasGuardadas.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

QString ErroAoGuardar(int Erro) {
    return QStringLiteral("Erro ao guardar os pagamentos na pasta temporária ") + kavra::arquivo::pastaTemporaria() +
           QStringLiteral(": ") + kavra::arquivo::causa(Erro);
}

QString ErroAoLer() {
    return QStringLiteral("Erro ao ler os pagamentos guardados na pasta temporária ") +
           kavra::arquivo::pastaTemporaria();
}

} // namespace

LinhasGuardadas::~LinhasGuardadas() {
    if (m_fd >= 0) ::close(m_fd);
}

void LinhasGuardadas::Descarrega() {
    // Nameless: a run cut short leaves no payee's data behind.
    if (m_fd < 0) m_fd = kavra::arquivo::abreTemporarioAnonimo();
    // The count leaves out the header's own 8 bytes: a buffer of 65544 records 65536.
    const Cabecalho c{quint32(m_aGravar.size() - sizeof(Cabecalho)), m_linhasNoBloco};
    std::memcpy(m_aGravar.data(), &c, sizeof c);
    if (const int erro = kavra::arquivo::gravaTudo(m_fd, m_aGravar.data(), qint64(m_aGravar.size())))
        throw kavra::Exception(ErroAoGuardar(erro));
    // Reached only after a complete write; a failure throws with the lines still in the buffer.
    m_aGravar.resize(sizeof(Cabecalho));
    m_linhasNoBloco = 0;
}

size_t LinhasGuardadas::Le(qint64 Em, char *Destino, size_t Tamanho) const {
    size_t lidos = 0;
    while (lidos < Tamanho) {
        // A short read resumes after the bytes already received; pread leaves the descriptor's own
        // offset unmoved.
        const ssize_t n = ::pread(m_fd, Destino + lidos, Tamanho - lidos, Em + qint64(lidos));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw kavra::Exception(ErroAoLer());
        if (n == 0) break;
        lidos += size_t(n);
    }
    return lidos;
}

bool LinhasGuardadas::LeCabecalho(qint64 &Em, Cabecalho &C) const {
    if (m_fd < 0) return false;
    const size_t lidos = Le(Em, reinterpret_cast<char *>(&C), sizeof C);
    // Zero bytes is a clean end between blocks; 1 to 7 mean a truncated header.
    if (lidos == 0) return false;
    if (lidos < sizeof C) throw kavra::Exception(ErroAoLer());
    Em += qint64(sizeof C);
    return true;
}

void LinhasGuardadas::LeBytes(qint64 &Em, char *Destino, size_t Tamanho) const {
    if (Le(Em, Destino, Tamanho) < Tamanho) throw kavra::Exception(ErroAoLer());
    Em += qint64(Tamanho);
}
