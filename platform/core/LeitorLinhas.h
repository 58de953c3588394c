#pragma once
// A bank file read line by line, never holding more than a block of it, so
// reading stays flat in the file's size. Payment and collection returns use it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace kavra::retorno {

// Reads a text file line by line as bytes: a line ends at CR LF, LF or CR;
// one far longer than the record width stops the reading with a message.
class LeitorLinhas {
public:
    LeitorLinhas(const QString &Caminho, int Largura);
    ~LeitorLinhas();
    // The next line without its line break, as bytes valid until the next
    // call; false at the end.
    bool Proxima(QByteArrayView &Linha);
    qint64 Numero() const { return m_numero; }   // of the line last read

private:
    bool Enche();
    struct Arquivo;
    std::unique_ptr<Arquivo> m_arquivo;
    QString m_caminho;
    int m_largura;
    qsizetype m_limite;   // raw line, blanks past the width included
    QByteArray m_buffer;
    qsizetype m_inicio = 0;
    qint64 m_numero = 0;
    bool m_fim = false;
};

} // namespace kavra::retorno
