#include "platform/core/LeitorLinhas.h"

#include "platform/core/Exception.h"

#include <QFile>

#include <algorithm>

namespace kavra::retorno {

namespace {

// Big enough to take many lines per read, small enough to stay flat.
constexpr qsizetype kBloco = 1 << 20;

} // namespace

struct LeitorLinhas::Arquivo {
    QFile arquivo;
};

LeitorLinhas::LeitorLinhas(const QString &Caminho, int Largura)
    : m_arquivo(std::make_unique<Arquivo>()), m_caminho(Caminho), m_largura(Largura), m_limite(2 * qsizetype(Largura) + 64) {
    m_arquivo->arquivo.setFileName(Caminho);
    if (Caminho.trimmed().isEmpty()) throw kavra::Exception(QStringLiteral("Informe o arquivo de retorno."));
    if (!QFile::exists(Caminho)) throw kavra::Exception(QStringLiteral("O arquivo de retorno %1 não existe.").arg(Caminho));
    if (!m_arquivo->arquivo.open(QIODevice::ReadOnly))
        throw kavra::Exception(QStringLiteral("Não foi possível abrir o arquivo de retorno %1: %2")
                                   .arg(Caminho, m_arquivo->arquivo.errorString()));
}

LeitorLinhas::~LeitorLinhas() = default;

bool LeitorLinhas::Enche() {
    if (m_fim) return false;
    if (m_inicio > 0) {
        m_buffer.remove(0, m_inicio);
        m_inicio = 0;
    }
    const qsizetype antes = m_buffer.size();
    m_buffer.resize(antes + kBloco);
    const qint64 lidos = m_arquivo->arquivo.read(m_buffer.data() + antes, kBloco);
    if (lidos < 0)
        throw kavra::Exception(QStringLiteral("Erro ao ler o arquivo de retorno %1: %2")
                                   .arg(m_caminho, m_arquivo->arquivo.errorString()));
    m_buffer.resize(antes + lidos);
    if (lidos == 0) m_fim = true;
    return lidos > 0;
}

bool LeitorLinhas::Proxima(QByteArrayView &Linha) {
    for (;;) {
        const char *inicio = m_buffer.constData() + m_inicio, *limite = m_buffer.constData() + m_buffer.size();
        const char *quebra = std::find_if(inicio, limite, [](char c) { return c == '\n' || c == '\r'; });
        const qsizetype fim = quebra == limite ? -1 : quebra - m_buffer.constData();
        if ((fim < 0 ? m_buffer.size() : fim) - m_inicio > m_limite)
            throw kavra::Exception(QStringLiteral("Linha %1 do arquivo de retorno: mais de %2 posições; "
                                                  "o arquivo não está no leiaute do banco.")
                                       .arg(m_numero + 1)
                                       .arg(m_largura));
        // A CR at the end of the block may have its LF in the next one.
        if (fim >= 0 && *quebra == '\r' && fim + 1 == m_buffer.size() && !m_fim) {
            Enche();
            continue;
        }
        if (fim >= 0 || (!Enche() && m_inicio < m_buffer.size())) {
            const qsizetype ate = fim >= 0 ? fim : m_buffer.size();
            Linha = QByteArrayView(m_buffer.constData() + m_inicio, ate - m_inicio);
            m_inicio = fim >= 0 ? fim + 1 : m_buffer.size();
            if (fim >= 0 && m_buffer.at(fim) == '\r' && m_inicio < m_buffer.size() && m_buffer.at(m_inicio) == '\n')
                ++m_inicio;
            ++m_numero;
            return true;
        }
        if (m_fim && m_inicio >= m_buffer.size()) return false;
    }
}

} // namespace kavra::retorno
