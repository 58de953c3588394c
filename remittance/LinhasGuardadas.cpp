#include "remittance/LinhasGuardadas.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {

QString ErroAoGuardar(int Erro) {
    return QStringLiteral("Erro ao guardar os pagamentos na pasta temporária ") + kavra::arquivo::pastaTemporaria() +
           QStringLiteral(": ") + kavra::arquivo::causa(Erro);
}

} // namespace

LinhasGuardadas::~LinhasGuardadas() {
    if (m_fd >= 0) ::close(m_fd);
}

void LinhasGuardadas::Descarrega() {
    // Nameless: a run cut short leaves no payee's data behind.
    if (m_fd < 0) m_fd = kavra::arquivo::abreTemporarioAnonimo();
    if (const int erro = kavra::arquivo::gravaTudo(m_fd, m_aGravar.data(), qint64(m_aGravar.size())))
        throw kavra::Exception(ErroAoGuardar(erro));
    m_aGravar.clear();
}

bool LinhasGuardadas::LeDoArquivo(qint64 &Em, std::string &Destino) const {
    if (m_fd < 0) return false;
    const size_t antes = Destino.size();
    Destino.resize(antes + kLeitura);
    ssize_t lidos = -1;
    while ((lidos = ::pread(m_fd, Destino.data() + antes, kLeitura, Em)) < 0 && errno == EINTR) {
    }
    Destino.resize(antes + size_t(std::max<ssize_t>(lidos, 0)));
    if (lidos < 0)
        throw kavra::Exception(QStringLiteral("Erro ao ler os pagamentos guardados na pasta temporária ") +
                               kavra::arquivo::pastaTemporaria());
    Em += lidos;
    return lidos > 0;
}
