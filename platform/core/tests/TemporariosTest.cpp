// Where temporary files go and what a folder that cannot hold them gives.
#include "platform/core/RegistrosTemporarios.h"
#include "platform/core/Temporarios.h"
#include "platform/core/tests/FalhaPlantada.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kavra;

namespace {

// TMPDIR belongs to the whole process: its value is read when the fixture is built, before a test
// changes it, and put back in TearDown. The folder is new for each test and goes away with the
// fixture.
class Temporarios : public ::testing::Test {
protected:
    void TearDown() override { qputenv("TMPDIR", anterior); }
    QByteArray anterior = qgetenv("TMPDIR");
    QTemporaryDir pasta;
};

// Qt's message handler is a plain function pointer, so the lambda installed below cannot capture
// and writes to this list instead.
QStringList avisos;

TEST_F(Temporarios, AFolderThatCannotHoldThemFallsBackToTheSystemsWithALogLine) {
    const QString umArquivo = pasta.filePath(u"um-arquivo"_qs);
    {
        QFile f(umArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder that cannot be used falls back with one warning; an empty TMPDIR falls back
    // silently, as nothing was asked for. The answer ends in a single slash whether or not the
    // variable had one.
    const struct Caso {
        QString tmpdir, esperada;
        bool avisa;
    } casos[] = {
        {pasta.path(), pasta.path() + u'/', false},
        {pasta.path() + u'/', pasta.path() + u'/', false},
        {pasta.filePath(u"nao-existe"_qs), u"/tmp/"_qs, true},
        {umArquivo, u"/tmp/"_qs, true},
        {u"relativa"_qs, u"/tmp/"_qs, true},
        {QString(), u"/tmp/"_qs, false},
    };
    const QtMessageHandler anteriorHandler = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { avisos << m; });
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tmpdir.toStdString());
        avisos.clear();
        qputenv("TMPDIR", QFile::encodeName(c.tmpdir));
        // The list was cleared just before, so the count below is of this call's warnings alone.
        EXPECT_EQ(arquivo::pastaTemporaria(), c.esperada);
        EXPECT_EQ(avisos.size(), c.avisa ? 1 : 0) << avisos.join(u'\n').toStdString();
        if (c.avisa) EXPECT_TRUE(avisos.value(0).contains(c.tmpdir)) << avisos.value(0).toStdString();
        if (c.avisa) EXPECT_EQ(qgetenv("TMPDIR"), "/tmp");   // Qt and the libraries follow
        // A return's rows never land in the root folder.
        retorno::RegistrosTemporarios linhas;
        linhas.Acrescenta("linha");
        linhas.Conclui();
        QByteArray lida;
        EXPECT_TRUE(linhas.Le(0, lida));
        EXPECT_EQ(lida, "linha");
        EXPECT_TRUE(QDir(u"/"_qs).entryList({u"kavra-*"_qs}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    // The handler is also process-wide; left in place, it would swallow the messages of later
    // tests.
    qInstallMessageHandler(anteriorHandler);
}

TEST_F(Temporarios, AFolderThatRefusesGivesItsNameAndTheCauseInPortuguese) {
    qputenv("TMPDIR", QFile::encodeName(pasta.path()));
    // No destination is given, so the failure hits whichever temporary is being opened, until the
    // end of the test.
    const arquivo::testing::FalhaPlantada somenteLeitura(arquivo::Etapa::Abrir, EROFS);
    const QString esperada =
        u"Não foi possível criar um arquivo temporário na pasta "_qs + pasta.path() + u"/: a pasta só permite leitura"_qs;
    // Building the object is enough to fail, so the file is opened in the constructor and not at
    // the first row.
    EXPECT_EQ(arquivo::testing::mensagemDe([] { retorno::RegistrosTemporarios linhas; }), esperada);
    EXPECT_EQ(arquivo::testing::mensagemDe([] { arquivo::reservaTemporario(u"boleto.pdf"_qs); }), esperada);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// What the program made is private and gone when done with, or at exit;
// what it did not make is never removed.
TEST_F(Temporarios, PrivateAndRemovedWhenDoneWith) {
    qputenv("TMPDIR", QFile::encodeName(pasta.path()));
    const QString reservado = arquivo::reservaTemporario(u"boleto.pdf"_qs);
    // The first reservation already holds its name on disk, so the second gets _2 before the
    // extension.
    const QString outro = arquivo::reservaTemporario(u"boleto.pdf"_qs);
    EXPECT_EQ(reservado, pasta.filePath(u"boleto.pdf"_qs));
    EXPECT_EQ(outro, pasta.filePath(u"boleto_2.pdf"_qs));
    // With the owner's and the current user's read and write bits masked out nothing may remain,
    // so group and others have no access.
    EXPECT_EQ(QFile::permissions(reservado) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    const QString doUsuario = pasta.filePath(u"do-usuario.pdf"_qs);
    {
        QFile f(doUsuario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // This file was not reserved, yet it is handed over as if it were; the last line checks that
    // it outlives removeTemporarios too.
    arquivo::descartaTemporarioDepois(doUsuario, 0);
    arquivo::descartaTemporario(reservado);
    EXPECT_FALSE(QFile::exists(reservado));
    EXPECT_TRUE(QFile::exists(outro));
    arquivo::removeTemporarios();   // as at exit
    EXPECT_FALSE(QFile::exists(outro));
    EXPECT_TRUE(QFile::exists(doUsuario));
}

} // namespace
