#include "platform/textprint/Spool.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

namespace kavra::textprint {

QStringList argumentosSpool(const Destino &destino) {
    QStringList args{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")};
    if (!destino.fila.isEmpty()) args << QStringLiteral("-d") << destino.fila;
    return args;
}

namespace {

void acrescentaArquivo(const QByteArray &bytes, const QString &caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::Append) || arquivo.write(bytes) != bytes.size() || !arquivo.flush())
        throw Exception(QStringLiteral("Não foi possível gravar a impressão em %1: %2").arg(caminho, arquivo.errorString()));
}

void gravaArquivo(const QByteArray &bytes, const QString &caminho) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw Exception(QStringLiteral("Não foi possível gravar a impressão em %1: %2").arg(caminho, arquivo.errorString()));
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
    lp.closeWriteChannel();
    if (!lp.waitForFinished(-1) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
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
        gravaArquivo(bytes, destino.arquivo);
    else
        enviaSpool(bytes, destino);
}

} // namespace kavra::textprint
