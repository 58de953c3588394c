#pragma once
// The rows a return reader keeps, in a private temporary file: memory holds
// only where each row starts, so a file of a million records stays flat.
// Payment and collection returns keep their rows here.
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QFile>

#include <cstring>
#include <optional>
#include <vector>

namespace kavra::retorno {

// A row's values in the order the caller writes them: texts as UTF-8 behind
// their length, numbers as 8 bytes, optional values behind a presence byte.
class Gravador {
public:
    explicit Gravador(QByteArray &Bytes) : m_bytes(Bytes) { m_bytes.clear(); }
    void texto(const QString &T);
    void numero(double V) { bruto(&V, sizeof V); }
    void numero(const std::optional<double> &V);
    void data(const std::optional<kavra::DateTime> &V);
    void data(kavra::DateTime V) { numero(V.days()); }
    void byte(quint8 V) { m_bytes.append(char(V)); }

private:
    void bruto(const void *P, size_t N) { m_bytes.append(static_cast<const char *>(P), qsizetype(N)); }
    QByteArray &m_bytes;
};

// Reads back what a Gravador wrote, in the same order; a row that does not
// read back whole leaves ok() false.
class Leitor {
public:
    explicit Leitor(QByteArrayView Bytes) : m_bytes(Bytes) {}
    bool ok() const { return m_ok; }
    void texto(QString &T);
    void numero(double &V) { bruto(&V, sizeof V); }
    void numero(std::optional<double> &V);
    void data(std::optional<kavra::DateTime> &V);
    void data(kavra::DateTime &V);
    void byte(quint8 &V) { bruto(&V, 1); }

private:
    void bruto(void *P, qsizetype N);
    QByteArrayView m_bytes;
    qsizetype m_em = 0;
    bool m_ok = true;
};

class RegistrosTemporarios {
public:
    // Previstas is room for as many row positions, so a large file does not
    // regrow them. A temporary file that cannot be made raises kavra::Exception.
    explicit RegistrosTemporarios(qint64 Previstas = 0);

    void Acrescenta(const QByteArray &Registro);
    // Everything written out; a failing disk raises kavra::Exception.
    void Conclui();
    int Quantidade() const { return int(m_inicios.size()); }
    // The bytes of a row; false when it does not read back.
    bool Le(int Row, QByteArray &Bytes) const;

private:
    [[noreturn]] void FalhaGravacao() const;

    mutable QFile m_arquivo;
    std::vector<qint64> m_inicios;   // where each row starts in the file
};

} // namespace kavra::retorno
