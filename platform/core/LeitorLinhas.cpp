/*
 * Reads a bank return file in blocks of 1 MiB, hands out its lines as views into the read buffer
 * and hashes the bytes on the way. Building a LeitorLinhas starts a pass; Proxima looks for line
 * breaks and calls Enche for more bytes, which go through the file's hash before a line is cut
 * from them. The first pass stores one digest per block and later passes compare theirs with it.
 * Readers of one ArquivoRetorno share its file position and hash state, so passes must run one
 * after another.
 */
#include "platform/core/LeitorLinhas.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <utility>

namespace kavra::retorno {

namespace {

// Big enough to take many lines per read, small enough to stay flat.
constexpr qsizetype kBloco = 1 << 20;

std::function<void(const QString &)> &entrePassagens() {
    static std::function<void(const QString &)> gancho;
    return gancho;
}

} // namespace

// ---------------------------------------------------------------- ArquivoRetorno

ArquivoRetorno::ArquivoRetorno(const QString &Caminho) : m_caminho(Caminho), m_arquivo(Caminho) {
    if (Caminho.trimmed().isEmpty()) throw kavra::Exception(QStringLiteral("Informe o arquivo de retorno."));
    if (!QFile::exists(Caminho)) throw kavra::Exception(QStringLiteral("O arquivo de retorno %1 não existe.").arg(Caminho));
    if (!m_arquivo.open(QIODevice::ReadOnly))
        throw kavra::Exception(QStringLiteral("Não foi possível abrir o arquivo de retorno %1: %2")
                                   .arg(Caminho, m_arquivo.errorString()));
}

void ArquivoRetorno::DefineEntrePassagens(std::function<void(const QString &)> Gancho) {
    entrePassagens() = std::move(Gancho);
}

QFile &ArquivoRetorno::Inicio() {
    if (!m_arquivo.seek(0))
        throw kavra::Exception(QStringLiteral("Erro ao ler o arquivo de retorno %1: %2").arg(m_caminho, m_arquivo.errorString()));
    return m_arquivo;
}

void ArquivoRetorno::NovaPassagem() {
    if (m_passagens++ > 0 && entrePassagens()) entrePassagens()(m_caminho);
    Inicio();
    m_hash.reset();
    m_noBloco = 0;
    m_indice = 0;
}

void ArquivoRetorno::Confere(QByteArrayView Bytes) {
    while (!Bytes.isEmpty()) {
        // Blocks are cut at fixed distances from the start of the file, whatever each read
        // returned; otherwise the digests of two passes could not be compared. With 1,048,000
        // bytes in the block, 1,000 new ones split into 576 and 424.
        const qsizetype parte = std::min(Bytes.size(), kBloco - m_noBloco);
        m_hash.addData(Bytes.first(parte));
        m_noBloco += parte;
        Bytes = Bytes.sliced(parte);
        if (m_noBloco == kBloco) FechaBloco();
    }
}

void ArquivoRetorno::FechaBloco() {
    const QByteArray digest = m_hash.result();
    m_hash.reset();
    m_noBloco = 0;
    if (m_passagens == 1) m_blocos.push_back(digest);
    else if (m_indice >= m_blocos.size() || m_blocos[m_indice] != digest) Alterado();
    ++m_indice;
}

void ArquivoRetorno::ConfereFim() {
    if (m_noBloco > 0 || (m_passagens == 1 && m_blocos.empty())) FechaBloco();
    // A file cut at a block boundary matches every digest it reaches, so the number of blocks is
    // compared too.
    if (m_passagens > 1 && m_indice != m_blocos.size()) Alterado();
}

void ArquivoRetorno::Alterado() const {
    throw kavra::Exception(QStringLiteral("O arquivo de retorno %1 foi alterado durante a leitura; nada foi lido dele. "
                                          "Processe o arquivo novamente.")
                               .arg(m_caminho));
}

// ---------------------------------------------------------------- LeitorLinhas

LeitorLinhas::LeitorLinhas(ArquivoRetorno &Arquivo, int Largura)
    : m_arquivo(Arquivo), m_largura(Largura), m_limite(2 * qsizetype(Largura) + 64) {
    m_arquivo.NovaPassagem();
}

LeitorLinhas::~LeitorLinhas() = default;

bool LeitorLinhas::Enche() {
    if (m_fim) return false;
    // Dropping the lines already handed out moves the rest to the front, which is why a view from
    // Proxima lasts only until the next call.
    if (m_inicio > 0) {
        m_buffer.remove(0, m_inicio);
        m_inicio = 0;
    }
    const qsizetype antes = m_buffer.size();
    m_buffer.resize(antes + kBloco);
    QFile &arquivo = m_arquivo.m_arquivo;
    const qint64 lidos = arquivo.read(m_buffer.data() + antes, kBloco);
    if (lidos < 0)
        throw kavra::Exception(QStringLiteral("Erro ao ler o arquivo de retorno %1: %2")
                                   .arg(m_arquivo.Caminho(), arquivo.errorString()));
    m_buffer.resize(antes + lidos);
    m_arquivo.Confere(QByteArrayView(m_buffer).sliced(antes));
    if (lidos == 0) {
        m_fim = true;
        m_arquivo.ConfereFim();
    }
    return lidos > 0;
}
bool LeitorLinhas::Proxima(QByteArrayView &Linha) {
    for (;;) {
        const char *inicio = m_buffer.constData() + m_inicio, *limite = m_buffer.constData() + m_buffer.size();
        const char *quebra = std::find_if(inicio, limite, [](char c) { return c == '\n' || c == '\r'; });
        const qsizetype fim = quebra == limite ? -1 : quebra - m_buffer.constData();
        // Tested even when no break was found, so a file without line breaks stops here instead of
        // piling up in the buffer. For a width of 240 the limit is 544 bytes.
        if ((fim < 0 ? m_buffer.size() : fim) - m_inicio > m_limite)
            throw kavra::Exception(QStringLiteral("Linha %1 do arquivo de retorno: mais de %2 posições; "
                                                  "o arquivo não está no leiaute do banco.")
                                       .arg(m_numero + 1)
                                       .arg(m_largura));
        // A CR at the end of the block may have its LF in the next one.
        if (fim >= 0 && *quebra == '\r' && fim + 1 == m_buffer.size() && !m_fim) {
            // Enche moves the buffer, so the search starts over. If the file ends there, m_fim is
            // set and the CR closes the line by itself.
            Enche();
            continue;
        }
        // Enche runs only when no break was found. If it brings bytes, the loop searches the line
        // again; if not, what is left is a last line without a break.
        if (fim >= 0 || (!Enche() && m_inicio < m_buffer.size())) {
            const qsizetype ate = fim >= 0 ? fim : m_buffer.size();
            Linha = QByteArrayView(m_buffer.constData() + m_inicio, ate - m_inicio);
            m_inicio = fim >= 0 ? fim + 1 : m_buffer.size();
            if (fim >= 0 && m_buffer.at(fim) == '\r' && m_inicio < m_buffer.size() && m_buffer.at(m_inicio) == '\n')
                ++m_inicio;
            ++m_numero;
            return true;
        }
        // A file that ends with a line break yields no extra empty line.
        if (m_fim && m_inicio >= m_buffer.size()) return false;
    }
}

} // namespace kavra::retorno
