#pragma once
#include <QtGlobal>

#include <cstring>
#include <string>

// Lines made before the file they go to is opened, kept in the order they
// were made: in memory up to a block, then in a nameless temporary file a
// block at a time, so memory stays the same whatever their number. Each
// line keeps its bytes as they will go into the file.
class LinhasGuardadas {
public:
    LinhasGuardadas() = default;
    ~LinhasGuardadas();
    LinhasGuardadas(const LinhasGuardadas &) = delete;
    LinhasGuardadas &operator=(const LinhasGuardadas &) = delete;

    // Room for the next line's Tamanho bytes, to be filled before another
    // line is asked for.
    char *Acrescenta(qsizetype Tamanho) {
        const size_t em = m_aGravar.size();
        const quint32 tamanho = quint32(Tamanho);
        m_aGravar.resize(em + sizeof tamanho + size_t(Tamanho));
        std::memcpy(m_aGravar.data() + em, &tamanho, sizeof tamanho);
        ++m_quantidade;
        return m_aGravar.data() + em + sizeof tamanho;
    }
    // A full block goes to the file; throws when it cannot be written.
    void DescarregaSeCheio() {
        if (m_aGravar.size() >= kBloco) Descarrega();
    }
    qint64 Quantidade() const { return m_quantidade; }

    // Every line kept, in order, as Linha(const char *Bytes, qsizetype
    // Tamanho), then EmBloco() after each chunk read back.
    template <typename PorLinha, typename PorBloco>
    void Percorre(PorLinha &&Linha, PorBloco &&EmBloco) const;

private:
    void Descarrega();
    // The next chunk of the file from `Em` on, appended to `Destino`; false at its end.
    bool LeDoArquivo(qint64 &Em, std::string &Destino) const;

    static constexpr size_t kBloco = 64 * 1024;
    static constexpr size_t kLeitura = 256 * 1024;
    int m_fd = -1;           // opened with the first full block
    std::string m_aGravar;   // not yet in the file
    qint64 m_quantidade = 0;
};

template <typename PorLinha, typename PorBloco>
void LinhasGuardadas::Percorre(PorLinha &&Linha, PorBloco &&EmBloco) const {
    const auto linhas = [&](const std::string &Bytes, size_t Ate) {
        size_t em = 0;
        while (Ate - em >= sizeof(quint32)) {
            quint32 tamanho = 0;
            std::memcpy(&tamanho, Bytes.data() + em, sizeof tamanho);
            if (Ate - em - sizeof tamanho < tamanho) break;
            Linha(Bytes.data() + em + sizeof tamanho, qsizetype(tamanho));
            em += sizeof tamanho + tamanho;
        }
        return em;
    };
    std::string lidos;
    qint64 em = 0;
    while (LeDoArquivo(em, lidos)) {
        lidos.erase(0, linhas(lidos, lidos.size()));
        EmBloco();
    }
    // The file holds whole lines: what it leaves is the start of nothing.
    linhas(m_aGravar, m_aGravar.size());
    EmBloco();
}
