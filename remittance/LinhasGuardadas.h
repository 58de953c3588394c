#pragma once
#include <QtGlobal>

#include <string>

// Lines made before the file they go to is opened, kept in the order they
// were made: in memory up to a block, then in a nameless temporary file a
// block at a time, so memory stays the same whatever their number. The
// bytes are kept as they go into the file, each line ended by CR LF, so they
// come back a block at a time, straight into the file's buffer.
class LinhasGuardadas {
public:
    LinhasGuardadas() { m_aGravar.resize(sizeof(Cabecalho)); }
    ~LinhasGuardadas();
    LinhasGuardadas(const LinhasGuardadas &) = delete;
    LinhasGuardadas &operator=(const LinhasGuardadas &) = delete;

    // Room for the next line's Tamanho bytes, to be filled before another
    // line is asked for; its end of line follows them.
    char *Acrescenta(qsizetype Tamanho) {
        const size_t em = m_aGravar.size();
        m_aGravar.resize(em + size_t(Tamanho) + 2);
        char *linha = m_aGravar.data() + em;
        linha[Tamanho] = '\r';
        linha[Tamanho + 1] = '\n';
        ++m_linhasNoBloco;
        ++m_quantidade;
        return linha;
    }
    // A full block goes to the file; throws when it cannot be written.
    void DescarregaSeCheio() {
        if (m_aGravar.size() >= kBloco) Descarrega();
    }
    qint64 Quantidade() const { return m_quantidade; }

    // Every line kept, in order, a block at a time: Destino(Tamanho) gives
    // room for the block's bytes, which are read into it, then
    // EmBloco(Linhas) tells how many lines they held.
    template <typename PorDestino, typename PorBloco>
    void Percorre(PorDestino &&Destino, PorBloco &&EmBloco) const;

private:
    // Before each block in the file: its bytes and its lines.
    struct Cabecalho {
        quint32 bytes = 0;
        quint32 linhas = 0;
    };
    void Descarrega();
    // The header of the block at `Em`, which moves past it; false at the file's end.
    bool LeCabecalho(qint64 &Em, Cabecalho &C) const;
    void LeBytes(qint64 &Em, char *Destino, size_t Tamanho) const;
    // Up to Tamanho bytes from `Em` on; fewer only at the file's end.
    size_t Le(qint64 Em, char *Destino, size_t Tamanho) const;

    static constexpr size_t kBloco = 64 * 1024;
    int m_fd = -1;           // opened with the first full block
    std::string m_aGravar;   // a header's room, then the lines not yet in the file
    quint32 m_linhasNoBloco = 0;
    qint64 m_quantidade = 0;
};

template <typename PorDestino, typename PorBloco>
void LinhasGuardadas::Percorre(PorDestino &&Destino, PorBloco &&EmBloco) const {
    qint64 em = 0;
    for (Cabecalho c; LeCabecalho(em, c);) {
        LeBytes(em, Destino(qsizetype(c.bytes)), c.bytes);
        EmBloco(qint64(c.linhas));
    }
    const size_t emMemoria = m_aGravar.size() - sizeof(Cabecalho);
    if (emMemoria > 0) {
        std::char_traits<char>::copy(Destino(qsizetype(emMemoria)), m_aGravar.data() + sizeof(Cabecalho), emMemoria);
        EmBloco(qint64(m_linhasNoBloco));
    }
}
