// Every kind of file the module writes, failing at each step of the write:
// the clerk reads which file and why, in Portuguese, and nothing is left
// under the file's name or beside it.
#include "boleto/kbBoletoSaida.h"
#include "boleto/kbCobrancaDemonstracao.h"
#include "boleto/kbCobrancaLote.h"
#include "platform/core/Temporarios.h"
#include "platform/core/tests/FalhaPlantada.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/Render.h"
#include "platform/textprint/Spool.h"
#include "remittance/RemessaRotinas.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::arquivo::testing;

namespace {

// Gives each test its own temporary folder and a demonstration batch, whose first title feeds the
// boleto and report writers.
class GravacaoInteira : public ::testing::Test {
protected:
    void SetUp() override {
        // The painter's PDF needs fonts.
        static int argc = 1;
        // Qt keeps references to argc and argv for as long as the application lives, so they are
        // static like the application itself.
        static char nome[] = "module_tests";
        static char *argv[] = {nome, nullptr};
        // Another test of the same program may already have made the application, and Qt allows
        // only one at a time.
        if (!QCoreApplication::instance()) static QGuiApplication app(argc, argv);
        ASSERT_TRUE(pasta.isValid());
        boleto::PreencherCobrancaDemonstracao(lote, QStringLiteral("341"), 1, DateTime::encode(2026, 3, 2));
    }
    QString caminho(const char *nome) const { return pasta.filePath(QString::fromUtf8(nome)); }
    // A small good PDF to merge.
    QString pdf(const char *nome) {
        const QString c = caminho(nome);
        boleto::GerarPDFBoletos({&lote.Titulos[0]}, c);
        return c;
    }

    // Deletes the folder and what is left in it when the fixture is destroyed.
    QTemporaryDir pasta;
    boleto::TkbCobranca lote;
};

// Each table row pairs a writer with its destination, and the loop puts them all through the same
// two checks: failing at each step, then writing normally. A new kind of file needs only a new
// row.
TEST_F(GravacaoInteira, EveryWriterFailsWholeAtEachStepAndSaysWhy) {
    const QString entrada = pdf("entrada.pdf");
    // The appending case needs a file with content already there before its first failure is
    // planted.
    const QString anterior = caminho("impressao-anterior.prn");
    {
        // The inner block closes the file, which flushes it to disk before a writer opens it.
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pagina 1\r\n");
    }
    const struct Caso {
        const char *escritor;
        QString destino;
        std::function<void(const QString &)> grava;
    } casos[] = {
        {"remessa de pagamento", caminho("PG0203.REM"),
         [](const QString &d) {
             TArquivoRemessa remessa;
             try {
                 remessa.AssignFile(d);
                 remessa.Rewrite();
                 remessa.WriteLine(QString(240, u'0'));
                 remessa.CloseFile();
                 // Publica reports a taken name by returning false; raising here turns that answer
                 // into a message the check can read.
                 if (!remessa.Publica()) throw Exception(u"já existe"_qs);
                 remessa.RemoveTemporario();
             } catch (...) {
                 remessa.Descarta();   // as the job does on any failure
                 throw;
             }
         }},
        {"remessa de cobrança", caminho("COB341.REM"),
         [this](const QString &d) {
             lote.NomeArquivo = d;
             lote.GerarRemessa();
         }},
        {"boletos em PDF", caminho("boletos.pdf"),
         [this](const QString &d) { boleto::GerarPDFBoletos({&lote.Titulos[0]}, d); }},
        {"relatório em PDF", caminho("relatorio.pdf"),
         [this](const QString &d) { report::writePdf(boleto::DocumentoBoleto(lote.Titulos[0]), d); }},
        {"PDFs juntados", caminho("Merge.pdf"), [&](const QString &d) { desktop::mergePdfFiles({entrada, entrada}, d); }},
        {"impressão de caracteres em arquivo", caminho("duplicata.prn"),
         [](const QString &d) { textprint::entrega("linha\r\n", textprint::Destino::paraArquivo(d, false)); }},
        {"impressão de caracteres acrescentada", anterior,
         [](const QString &d) { textprint::entrega("pagina 2\r\n", textprint::Destino::paraArquivo(d, true)); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escritor);
        // mensagemDe turns what the write raises into text, and an empty text means that nothing
        // was raised. The write is passed as a function because the check has to run it again for
        // each planted failure.
        confereCadaEtapa(c.destino, [&] { return mensagemDe([&] { c.grava(c.destino); }); });
        // With nothing planted the same write goes through.
        EXPECT_EQ(mensagemDe([&] { c.grava(c.destino); }), QString());
        // An empty message alone would also fit a writer that did nothing, so the file must have
        // content too.
        EXPECT_TRUE(QFileInfo(c.destino).size() > 0);
    }
}

// The files of the temporary folder that hold a payer's data: written whole
// and private, and their failures named like any other.
TEST_F(GravacaoInteira, TemporaryFilesFailLikeAnyOtherAndArePrivate) {
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Points temporary files at the test's own folder, so that caminho("boleto.pdf") is the very
    // path gravaTemporario is expected to write.
    qputenv("TMPDIR", QFile::encodeName(pasta.path()));
    confereCadaEtapa(caminho("boleto.pdf"),
                     [] { return mensagemDe([] { arquivo::gravaTemporario(u"boleto.pdf"_qs, "%PDF"); }); });
    const QString gravado = arquivo::gravaTemporario(u"boleto.pdf"_qs, "%PDF");
    EXPECT_EQ(gravado, caminho("boleto.pdf"));
    // The mask keeps the read and write bits of group and others, and none may be set; the owner's
    // bits are not looked at.
    EXPECT_EQ(QFileInfo(gravado).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    arquivo::removeTemporarios();
    EXPECT_FALSE(QFile::exists(gravado));
    // Puts the variable back for the tests that follow, since the environment belongs to the whole
    // process.
    qputenv("TMPDIR", tmpdir);
}

} // namespace
