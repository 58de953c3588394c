/*
 * Delivers finished printer bytes to a destination: a file written whole, a file extended at its
 * end, or a child process that reads the job on its standard input. entrega picks the route and
 * waits for it to finish; a spool client that cannot start or that refuses the job ends in an
 * exception.
 */
#include "platform/textprint/Spool.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QProcess>

namespace kavra::textprint {

QStringList argumentosSpool(const Destino &destino) {
    QStringList args{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")};
    if (!destino.fila.isEmpty()) args << QStringLiteral("-d") << destino.fila;
    return args;
}

namespace {

// What the file held, then the new pages, written whole: a failure leaves
// the earlier pages as they were.
void acrescentaArquivo(const QByteArray &bytes, const QString &caminho) {
    QFile anterior(caminho);
    if (anterior.exists() && !anterior.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo de impressão ") + caminho);
    // The old content is copied in blocks of at most 1 MiB (1 << 20 bytes). When no file was
    // there, anterior stays closed and the loop is skipped.
    arquivo::ArquivoInteiro arquivo(caminho);
    while (anterior.isOpen() && !anterior.atEnd()) arquivo.grava(anterior.read(1 << 20));
    arquivo.grava(bytes);
    arquivo.conclui();
}

void enviaSpool(const QByteArray &bytes, const Destino &destino) {
    QProcess lp;
    lp.setProgram(destino.programa);
    lp.setArguments(argumentosSpool(destino));
    lp.start();
    if (!lp.waitForStarted())
        throw Exception(QStringLiteral("Não foi possível iniciar o spool de impressão (%1): %2")
                            .arg(destino.programa, lp.errorString()));
    lp.write(bytes);
    // Ends the client's input. Without it a client reading to end of file would never exit, and
    // the wait below has no time limit.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(-1) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // The client's own words are preferred; if it wrote none, the message gives the exit code,
        // such as "código 1".
        const QString motivo = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw Exception(QStringLiteral("A impressora %1 recusou a impressão: %2")
                            .arg(destino.fila.isEmpty() ? QStringLiteral("padrão") : destino.fila,
                                 motivo.isEmpty() ? QStringLiteral("código %1").arg(lp.exitCode()) : motivo));
    }
}

} // namespace

void entrega(const QByteArray &bytes, const Destino &destino) {
    if (destino.tipo == Destino::Tipo::Arquivo && destino.acrescenta)
        acrescentaArquivo(bytes, destino.arquivo);
    else if (destino.tipo == Destino::Tipo::Arquivo)
        arquivo::gravaInteiro(destino.arquivo, bytes);
    else
        enviaSpool(bytes, destino);
}

} // namespace kavra::textprint
