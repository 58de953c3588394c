/*
 * Runs entrega against real files and against a shell script that takes the place of the spool
 * client, so no printer is needed. Each test works in its own temporary directory; the accepting
 * script leaves what it received there, and the test reads it back after entrega has returned, by
 * which time the script has exited.
 */
#include "platform/textprint/Spool.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavra::textprint;

namespace {

QByteArray le(const QString &caminho) {
    QFile f(caminho);
    // The marker text keeps a missing file apart from an empty one when a comparison fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// A stand-in for the spool client: keeps its arguments and its input, or
// refuses the job with a reason.
QString clienteFalso(const QTemporaryDir &dir, bool recusa) {
    const QString caminho = dir.filePath(QStringLiteral("lp"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    // Each argument goes on a line of its own, so one split in two would show as an extra line.
    // dirname "$0" puts both files next to the script.
    f.write(recusa ? "#!/bin/sh\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n"
                   : "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/job\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return caminho;
}

} // namespace

TEST(Spool, FileDestinationGetsTheBytesAndAnUnwritableOneFails) {
    QTemporaryDir dir;
    // The length 11 is the ten characters and the literal's closing zero, so the file must keep a
    // zero byte too.
    const QByteArray bytes("\x1B@texto\r\n\x0C", 11);
    entrega(bytes, Destino::paraArquivo(dir.filePath(QStringLiteral("saida.prn"))));
    EXPECT_EQ(le(dir.filePath(QStringLiteral("saida.prn"))), bytes);
    entrega(QByteArray("mais"), Destino::paraArquivo(dir.filePath(QStringLiteral("saida.prn")), true));
    EXPECT_EQ(le(dir.filePath(QStringLiteral("saida.prn"))), bytes + "mais");
    EXPECT_THROW(entrega(bytes, Destino::paraArquivo(dir.filePath(QStringLiteral("falta/saida.prn")))),
                 kavra::Exception);
}

// A queue name that looks like shell syntax is one argument, not a command.
TEST(Spool, QueueGetsARawJobWithTheNameAsOneArgument) {
    QTemporaryDir dir;
    Destino destino = Destino::paraImpressora(QStringLiteral("matricial; touch hacked"));
    destino.programa = clienteFalso(dir, false);
    entrega(QByteArray("abc"), destino);
    EXPECT_EQ(le(dir.filePath(QStringLiteral("job"))), QByteArray("abc"));
    EXPECT_EQ(le(dir.filePath(QStringLiteral("args"))), QByteArray("-s\n-o\nraw\n-d\nmatricial; touch hacked\n"));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("hacked"))));
}

TEST(Spool, RefusedJobRaisesWithTheSpoolsReason) {
    QTemporaryDir dir;
    Destino destino = Destino::paraImpressora(QStringLiteral("nenhuma"));
    destino.programa = clienteFalso(dir, true);
    try {
        entrega(QByteArray("abc"), destino);
        FAIL() << "no exception";
    } catch (const kavra::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora nenhuma recusou a impressão: lp: The printer or class does not exist."));
    }
    // Fails earlier than the refusal above: the program cannot be started, so no job is sent.
    destino.programa = dir.filePath(QStringLiteral("nao-existe"));
    EXPECT_THROW(entrega(QByteArray("abc"), destino), kavra::Exception);
}
