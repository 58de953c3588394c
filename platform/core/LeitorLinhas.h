#pragma once
// A bank file read line by line, never holding more than a block of it, so
// reading stays flat in the file's size. Payment and collection returns use it.
#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

namespace kavra::retorno {

// A return file opened once for every pass over it: a job that checks the
// file and then reads it reads the same open file, so one renamed or copied
// over the name between the passes is never read. A later pass that meets
// other bytes than the first (the file rewritten in place) stops with a
// message before it uses them.
class ArquivoRetorno {
public:
    explicit ArquivoRetorno(const QString &Caminho);
    ArquivoRetorno(const ArquivoRetorno &) = delete;
    ArquivoRetorno &operator=(const ArquivoRetorno &) = delete;

    const QString &Caminho() const { return m_caminho; }
    // The open file from its first byte, for a reader of its own (not a pass).
    QFile &Inicio();

    // For tests: runs between one pass and the next, with the file's name.
    static void DefineEntrePassagens(std::function<void(const QString &Caminho)> Gancho);

private:
    friend class LeitorLinhas;
    // A pass begins; the first one takes the file's fingerprint.
    void NovaPassagem();
    // Every byte a pass reads, in order, then its end.
    void Confere(QByteArrayView Bytes);
    void ConfereFim();
    void FechaBloco();
    [[noreturn]] void Alterado() const;

    QString m_caminho;
    QFile m_arquivo;
    int m_passagens = 0;
    std::vector<QByteArray> m_blocos;   // fingerprint of each block of the first pass
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qsizetype m_noBloco = 0;            // bytes of the current block so far
    size_t m_indice = 0;                // blocks of this pass done
};

// Reads a text file line by line as bytes: a line ends at CR LF, LF or CR;
// one far longer than the record width stops the reading with a message.
class LeitorLinhas {
public:
    // One pass over the whole file, from its first byte.
    LeitorLinhas(ArquivoRetorno &Arquivo, int Largura);
    ~LeitorLinhas();
    // The next line without its line break, as bytes valid until the next
    // call; false at the end.
    bool Proxima(QByteArrayView &Linha);
    qint64 Numero() const { return m_numero; }   // of the line last read

private:
    bool Enche();
    ArquivoRetorno &m_arquivo;
    int m_largura;
    qsizetype m_limite;   // raw line, blanks past the width included
    QByteArray m_buffer;
    qsizetype m_inicio = 0;
    qint64 m_numero = 0;
    bool m_fim = false;
};

} // namespace kavra::retorno
