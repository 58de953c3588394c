#pragma once
// Where a character printer's bytes go: a file, or a raw job on the spool
// through `lp`. The spool is driven with an argument list, never a shell, so
// no queue or file name can change what runs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavra::textprint {

struct Destino {
    enum class Tipo { Arquivo, Impressora };
    Tipo tipo = Tipo::Impressora;
    QString arquivo;                          // Arquivo: the file written
    bool acrescenta = false;                  // Arquivo: add each job at its end
    QString fila;                             // Impressora: the queue; empty = the default printer
    QString programa = QStringLiteral("lp");  // the spool's client

    static Destino paraArquivo(const QString &caminho, bool acrescenta = false) {
        return {Tipo::Arquivo, caminho, acrescenta, {}};
    }
    static Destino paraImpressora(const QString &fila = {}) { return {Tipo::Impressora, {}, false, fila}; }
};

// The arguments of the raw job for a queue: the data comes on standard input.
QStringList argumentosSpool(const Destino &destino);

// Hands the bytes over; raises kavra::Exception with the reason when the file
// cannot be written or the spool refuses the job. Returns only on success.
void entrega(const QByteArray &bytes, const Destino &destino);

} // namespace kavra::textprint
