// What a menu entry's command prints, as the clerk gets it: the output
// window keeps the head and the tail (the summary) of a long output, the
// whole of it in a log file, and every menu entry goes through it.
#include "host/MenuPrincipal.h"
#include "host/SaidaComando.h"
#include "platform/core/tests/FalhaPlantada.h"
#include "platform/ui/tests/UiTest.h"

#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTimer>

using namespace kavra;
using namespace kavra::host;
using kavra::ui::DialogKind;

namespace {

QString linha(int i) { return u"título %1"_qs.arg(i); }

// Writes `n` numbered lines and a summary through a text stream, as a command does.
void escreve(QTextStream &out, int n) {
    for (int i = 1; i <= n; ++i) out << linha(i) << '\n';
    out << "Resumo: " << n << " registros lidos\n";
}

TEST(SaidaLimitada, KeepsShortOutputWholeAndBoundsLongOutputKeepingHeadAndSummary) {
    struct Caso {
        int linhas;
        bool cortada;
    } casos[] = {{0, false}, {3, false}, {8, false}, {9, true}, {100000, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        QTemporaryDir pasta;
        SaidaLimitada saida(pasta.path(), 4, 5);   // 9 lines fit; the summary is the 10th
        {
            QTextStream out(&saida);
            escreve(out, c.linhas);
        }
        saida.fecha();
        const QStringList vistas = saida.texto().split(u'\n');
        EXPECT_EQ(saida.linhas(), c.linhas + 1);
        EXPECT_EQ(vistas.constLast(), u"Resumo: %1 registros lidos"_qs.arg(c.linhas));
        if (!c.cortada) {
            EXPECT_EQ(vistas.size(), c.linhas + 1);
            for (int i = 1; i <= c.linhas; ++i) EXPECT_EQ(vistas[i - 1], linha(i));
            EXPECT_EQ(saida.omitidas(), 0);
            EXPECT_TRUE(saida.arquivo().isEmpty());
            EXPECT_TRUE(QDir(pasta.path()).isEmpty()) << "no log file for an output shown whole";
            continue;
        }
        const int omitidas = c.linhas + 1 - 9;
        EXPECT_EQ(vistas, (QStringList{linha(1), linha(2), linha(3), linha(4),
                                       u"… %1 linhas omitidas …"_qs.arg(omitidas), linha(c.linhas - 3),
                                       linha(c.linhas - 2), linha(c.linhas - 1), linha(c.linhas),
                                       u"Resumo: %1 registros lidos"_qs.arg(c.linhas)}));
        // The log file holds every line, in order.
        QFile log(saida.arquivo());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << saida.arquivo().toStdString();
        EXPECT_EQ(QFileInfo(log).absolutePath(), QFileInfo(pasta.path()).absoluteFilePath());
        QString esperado;
        {
            QTextStream e(&esperado);
            escreve(e, c.linhas);
        }
        EXPECT_TRUE(QString::fromUtf8(log.readAll()) == esperado);
    }
}

TEST(SaidaLimitada, CutsAnEndlessLineAndTakesALastLineWithoutItsEnd) {
    QTemporaryDir pasta;
    SaidaLimitada saida(pasta.path());
    {
        QTextStream out(&saida);
        out << QString(50000, u'x') << "\r\nfim sem quebra";
    }
    saida.fecha();
    const QStringList vistas = saida.texto().split(u'\n');
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_EQ(vistas[0], QString(SaidaLimitada::kLarguraMaxima, u'x') + u" …"_qs);
    EXPECT_EQ(vistas[1], u"fim sem quebra"_qs);
}

// The window may clean what it shows; the log keeps the bytes as written:
// long lines, bytes that are no UTF-8, carriage returns, in the head and in
// the tail alike. A line cut on screen is enough to keep the log.
TEST(SaidaLimitada, TheLogHoldsTheOutputByteForByte) {
    QByteArray bytes = QByteArray(5000, 'x') + "\r\n" + "n\xe3o \xff utf-8\n" + "com\rretorno\n";
    const struct Caso {
        const char *nome;
        int linhas;   // plain lines after the odd ones
    } casos[] = {{"linha cortada na tela", 0}, {"linhas omitidas", 5000}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray escrito = bytes;
        for (int i = 0; i < c.linhas; ++i) escrito += "linha " + QByteArray::number(i) + "\xe7\n";
        escrito += "fim sem quebra \xc3";
        QTemporaryDir pasta;
        SaidaLimitada saida(pasta.path(), 10, 10);
        for (qsizetype i = 0; i < escrito.size(); i += 777) saida.write(escrito.mid(i, 777));
        saida.fecha();
        EXPECT_FALSE(saida.inteira());
        QFile log(saida.arquivo());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << saida.erroArquivo().toStdString();
        EXPECT_TRUE(log.readAll() == escrito);
        EXPECT_EQ(log.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// A log that cannot be written costs only the log: the window shows the
// output and says, in Portuguese, which file failed and why.
TEST(SaidaLimitada, ALogThatCannotBeWrittenIsNamedWithItsCause) {
    for (const arquivo::testing::CasoEtapa &c : arquivo::testing::kEtapas) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        SaidaLimitada saida(pasta.path(), 4, 5);
        {
            const arquivo::testing::FalhaPlantada falha(c.etapa, c.erro);
            QTextStream out(&saida);
            escreve(out, 100);
            out.flush();
            saida.fecha();
        }
        EXPECT_TRUE(saida.arquivo().isEmpty());
        EXPECT_TRUE(saida.erroArquivo().contains(u"kavra-saida-"_qs)) << saida.erroArquivo().toStdString();
        EXPECT_TRUE(saida.erroArquivo().contains(QString::fromUtf16(c.causa))) << saida.erroArquivo().toStdString();
        EXPECT_TRUE(saida.texto().endsWith(u"Resumo: 100 registros lidos"_qs));
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

class MenuSaidaTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        conn = db::Connection::open(u":memory:"_qs);
        ASSERT_TRUE(pasta.isValid());
        qputenv("TMPDIR", QFile::encodeName(pasta.path()));
        QFile f(retorno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override {
        qputenv("TMPDIR", tmpdirAnterior);
        UiTest::TearDown();
    }
    const ItemMenu &item(const QString &rotulo) {
        for (const ItemMenu &i : itensMenu())
            if (i.rotulo == rotulo) return i;
        ADD_FAILURE() << "no menu item " << rotulo.toStdString();
        return itensMenu().constFirst();
    }
    QByteArray tmpdirAnterior = qgetenv("TMPDIR");
    QTemporaryDir pasta;
    const QString retorno = pasta.filePath(u"CB0101.RET"_qs);   // the open dialog takes only a file that exists
    std::unique_ptr<db::Connection> conn;
};

// The menu entries whose commands print a report, each answered as a clerk
// would: the command gets the answers and its output shows in the output
// window, bounded, with the summary and the log file named.
TEST_F(MenuSaidaTest, EveryEntryShowsItsOutputInTheBoundedWindow) {
    struct Caso {
        QString rotulo;
        QString comando;
        QStringList argumentos;   // what the command must receive
        std::function<void(ui::ScriptedDialogs &)> responde;
    } casos[] = {
        {u"Retorno de &Cobrança..."_qs, u"cobranca"_qs, {u"retorno"_qs, u"--arquivo"_qs, retorno},
         [this](ui::ScriptedDialogs &d) { d.answerFile(retorno); }},
        {u"&Remessa de Cobrança..."_qs, u"cobranca"_qs,
         {u"remessa"_qs, u"--banco"_qs, u"341"_qs, u"--layout"_qs, u"400"_qs, u"--saida"_qs, pasta.filePath(u"CB.REM"_qs)},
         [this](ui::ScriptedDialogs &d) {
             d.answerInput(u" 341 "_qs);
             d.answerInput(u"400"_qs);
             d.answerFile(pasta.filePath(u"CB.REM"_qs));
         }},
        {u"Processar Arquivo &Retorno"_qs, u"retorno"_qs, {}, [](ui::ScriptedDialogs &) {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotulo.toStdString());
        QStringList recebidos;
        const QList<HostCommand> comandos{{c.comando, {}, [&recebidos](HostContext &ctx) {
                                               recebidos = ctx.arguments;
                                               escreve(ctx.out, 100000);
                                               return 0;
                                           }}};
        c.responde(*dialogs);
        QTextStream console(stdout);
        HostContext contexto{*conn, nullptr, {}, console};
        EXPECT_EQ(executaItem(item(c.rotulo), contexto, comandos), 0);
        EXPECT_EQ(recebidos, c.argumentos);

        const QList<ui::DialogRecord> vistos = dialogs->takeRecords();
        ASSERT_FALSE(vistos.isEmpty());
        const ui::DialogRecord &janela = vistos.constLast();
        EXPECT_EQ(janela.kind, DialogKind::Preview);
        EXPECT_EQ(janela.caption, QString(c.rotulo).remove(u'&').remove(u"..."_qs));
        const QStringList texto = janela.text.split(u'\n');
        EXPECT_LE(texto.size(), SaidaLimitada::kPrimeiras + SaidaLimitada::kUltimas + 3);
        EXPECT_TRUE(texto.constFirst().startsWith(u"A saída completa (100001 linhas) está no arquivo "_qs + pasta.path()))
            << texto.constFirst().toStdString();
        EXPECT_TRUE(texto.contains(linha(1)));
        EXPECT_TRUE(texto.contains(u"… %1 linhas omitidas …"_qs.arg(100001 - SaidaLimitada::kPrimeiras -
                                                                      SaidaLimitada::kUltimas)));
        EXPECT_EQ(texto.constLast(), u"Resumo: 100000 registros lidos"_qs);
    }
}

TEST_F(MenuSaidaTest, QuietCommandShowsNothingAndAGivenUpQuestionRunsNothing) {
    int execucoes = 0;
    const QList<HostCommand> comandos{{u"cobranca"_qs, {}, [&execucoes](HostContext &) { return ++execucoes, 0; }}};
    QTextStream console(stdout);
    HostContext contexto{*conn, nullptr, {}, console};
    dialogs->cancelFile();
    EXPECT_EQ(executaItem(item(u"Retorno de &Cobrança..."_qs), contexto, comandos), 0);
    EXPECT_EQ(execucoes, 0);
    dialogs->answerFile(retorno);
    EXPECT_EQ(executaItem(item(u"Retorno de &Cobrança..."_qs), contexto, comandos), 0);
    EXPECT_EQ(execucoes, 1);
    for (const ui::DialogRecord &r : dialogs->records()) EXPECT_NE(r.kind, DialogKind::Preview);
}

// The real window: within the screen's free area, opened on its last line.
TEST_F(MenuSaidaTest, WindowFitsTheScreenWithTheSummaryInView) {
    const QString resumoLongo = u"Registros lidos: 5000; "_qs + QString(400, u'x');
    SaidaLimitada saida(pasta.path());
    {
        QTextStream out(&saida);
        escreve(out, 5000);
        out << resumoLongo << '\n';   // wider than the screen: read from its left
    }
    saida.fecha();
    JanelaSaida janela(u"Retorno de Cobrança"_qs, saida, false);
    QRect geometria;
    bool noFim = false;
    // Looks once the window has settled on its first position (its own
    // queued call runs first).
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        geometria = dialogo->frameGeometry();
        auto *texto = dialogo->findChild<QPlainTextEdit *>();
        ASSERT_NE(texto, nullptr);
        EXPECT_TRUE(texto->isReadOnly());
        noFim = texto->verticalScrollBar()->value() == texto->verticalScrollBar()->maximum() &&
                texto->verticalScrollBar()->maximum() > 0 && texto->horizontalScrollBar()->value() == 0 &&
                texto->textCursor().block().text() == resumoLongo;
        dialogo->accept();
    }); });
    janela.showPreview(nullptr);
    EXPECT_TRUE(QApplication::primaryScreen()->availableGeometry().contains(geometria)) << geometria.width() << "x"
                                                                                         << geometria.height();
    EXPECT_TRUE(noFim);
}

} // namespace
