/*
 * Tests the routines that reach outside the program: station name, opening and printing files,
 * system folders, PDF merging and a cipher whose key lies in a file, together with some plain text
 * helpers. Environment values are set through a scoped object that restores the earlier ones, so a
 * changed PATH or key file does not reach the next test. The shell tests put fake xdg-open and lp
 * scripts at the front of the PATH and wait for the file in which a script records its call.
 * Merged PDFs are read back with pdftotext where it is installed.
 */
#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "frame/tests/TestApp.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    // The members are initialised before the body runs, so the old value is read before it is
    // overwritten. m_had keeps an unset variable apart from one set to an empty text.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    // A variable that did not exist is removed again, not left behind empty, since code may treat
    // the two differently.
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(NomeEstacao, TerminalClientNameOrComputerName) {
    // The expected fallback is built the same way for all cases: the first 15 characters of the
    // computer name, in capitals.
    const QString computer = kavra::desktop::computerName().left(15).toUpper();
    ASSERT_FALSE(computer.isEmpty());
    struct Case {
        const char *client;
        QString expected;
    };
    // A usable client name is only put in capitals, with its blanks kept. The length test does
    // look at the trimmed text, so " abc " is refused like "abc" although " pc-01 " keeps its
    // blanks.
    const Case cases[] = {
        {"pc-01", "PC-01"},
        {" pc-01 ", " PC-01 "}, // used as read
        {"Console", computer},
        {"abc", computer},
        {" abc ", computer},     // three letters once trimmed
        {"ab?cd", computer},
        {"MS Sans Serif", computer},
        {"", computer},
        {"caixa\xc3\xbf", computer}, // holds ÿ
    };
    for (const Case &c : cases) {
        // The object lives for one turn of the loop, so each case starts from the original
        // environment.
        ScopedEnv env("ClientName", c.client);
        EXPECT_EQ(NomeEstacao(), c.expected) << c.client;
    }
    // The empty text was covered in the table; this is the other case, where the variable does not
    // exist at all.
    qunsetenv("ClientName");
    EXPECT_EQ(NomeEstacao(), computer);
}

// Fake desktop commands on the PATH that record their arguments.
class ShellTest : public ::testing::Test {
protected:
    // Each fake command writes its own name, the argument count and then the arguments, one per
    // line. It writes to a temporary name and renames the file at the end, so a waiting test does
    // not read a half-written record.
    void SetUp() override {
        ASSERT_TRUE(bin.isValid() && files.isValid());
        for (const char *name : {"xdg-open", "lp"}) {
            QFile script(bin.filePath(name));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "log=\"$FAKE_DESKTOP_LOG\"\n"
                         "printf '%s\\n' \"$(basename \"$0\")\" \"$#\" \"$@\" > \"$log.tmp\"\n"
                         "mv \"$log.tmp\" \"$log\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The fake folder goes in front of the old PATH: it hides the real xdg-open and lp, while
        // basename and mv, which the scripts use, are still found.
        path = std::make_unique<ScopedEnv>("PATH", (bin.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
        log = std::make_unique<ScopedEnv>("FAKE_DESKTOP_LOG", logPath().toLocal8Bit());
    }

    QString logPath() const { return bin.filePath("calls.log"); }

    // The recorded call: command name, argument count, arguments.
    QStringList waitForCall() {
        // The command runs in another process, so the record is polled for up to 500 x 20 ms,
        // about 10 seconds. If it does not come, the open below fails and the empty list makes the
        // comparison fail.
        for (int i = 0; i < 500 && !QFile::exists(logPath()); ++i)
            QTest::qWait(20);
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(f.readAll()).split(u'\n');
        // The text ends with a line break, so the split leaves an empty last piece, which is
        // dropped.
        lines.removeLast();
        f.close();
        // The record is removed so that the next wait cannot pick up this call again.
        QFile::remove(logPath());
        return lines;
    }

    QString makeFile(const QString &name) {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    }

    // Members are destroyed in reverse order, so the environment is put back before the folders it
    // points into are deleted.
    QTemporaryDir bin, files;
    std::unique_ptr<ScopedEnv> path, log;
};

TEST_F(ShellTest, OpenAndPrintHandTheFileAsOneArgument) {
    // The name is full of characters a shell would act on. An argument count of 1 with the text
    // unchanged shows that the name goes to the program as it is and not through a command line.
    const QString nasty = makeFile("boleto; touch INJECTED $(touch INJECTED2) `id`.pdf");
    EXPECT_TRUE(AbreArquivo(nasty));
    EXPECT_EQ(waitForCall(), QStringList({"xdg-open", "1", nasty}));
    EXPECT_TRUE(ImprimeArquivo(nasty));
    EXPECT_EQ(waitForCall(), QStringList({"lp", "1", nasty}));
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{QFileInfo(nasty).fileName()});
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("INJECTED")));
}

TEST_F(ShellTest, ARelativeNameIsNeverTakenForAnOption) {
    const QString file = makeFile("-d impressora.pdf");
    const QString saved = QDir::currentPath();
    // The relative name only resolves from this folder, so the current folder is changed for the
    // call and restored right after. The command must receive the full path, which begins with a
    // slash and so cannot be read as the option -d.
    QDir::setCurrent(files.path());
    EXPECT_TRUE(ImprimeArquivo("-d impressora.pdf"));
    QDir::setCurrent(saved);
    EXPECT_EQ(waitForCall(), QStringList({"lp", "1", file}));
}

TEST_F(ShellTest, MissingFileRunsNothing) {
    EXPECT_FALSE(AbreArquivo(files.filePath("nao-existe.pdf")));
    EXPECT_FALSE(ImprimeArquivo(files.filePath("nao-existe.pdf")));
    EXPECT_FALSE(QFile::exists(logPath()));
}

// The opener starts, then fails (no viewer for the type): the clerk is told
// why, in Portuguese, with the opener's own words; a printer that refuses too.
TEST_F(ShellTest, AViewerOrPrinterThatStartsAndFailsIsToldWithItsReason) {
    for (const char *name : {"xdg-open", "lp"}) {
        // Truncating keeps the file's permissions, so the new script is still executable from
        // SetUp.
        QFile script(bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\necho \"sem programa para application/pdf\" >&2\nexit 3\n");
    }
    const QString file = makeFile("boleto.pdf");
    auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
    kavra::ui::ScriptedDialogs *dialogs = scripted.get();
    kavra::ui::Application::instance().setDialogs(std::move(scripted));
    // Both calls return true because the programs did start. The failure is known only when they
    // end, so the loop below keeps events running until the two warnings have come.
    EXPECT_TRUE(AbreArquivo(file));
    EXPECT_TRUE(ImprimeArquivo(file));
    for (int i = 0; i < 500 && dialogs->records().size() < 2; ++i) QTest::qWait(20);
    QStringList textos;
    for (const kavra::ui::DialogRecord &r : dialogs->records()) {
        EXPECT_EQ(r.kind, kavra::ui::DialogKind::Warning);
        textos << r.text;
    }
    // Which process ends first is not fixed, so the texts are sorted before the comparison;
    // "abrir" comes before "imprimir".
    textos.sort();
    EXPECT_EQ(textos, (QStringList{
                          QStringLiteral("Não foi possível abrir o arquivo \"%1\": o programa do sistema (xdg-open) terminou "
                                         "com o código 3: sem programa para application/pdf").arg(file),
                          QStringLiteral("Não foi possível imprimir o arquivo \"%1\": o programa do sistema (lp) terminou "
                                         "com o código 3: sem programa para application/pdf").arg(file)}));
    kavra::ui::Application::instance().setDialogs(nullptr);
}

TEST_F(ShellTest, AMissingViewerOrPrinterIsTold) {
    const QString file = makeFile("boleto.pdf");
    // The old object has to go first. Otherwise the new one would be built while the fake PATH is
    // set, and the old one, destroyed in the assignment, would overwrite the new value with the
    // original PATH.
    path.reset();
    path = std::make_unique<ScopedEnv>("PATH", files.path().toLocal8Bit());   // neither xdg-open nor lp
    auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
    kavra::ui::ScriptedDialogs *dialogs = scripted.get();
    kavra::ui::Application::instance().setDialogs(std::move(scripted));
    // Nothing could be started, so the result is false and the warning is there on return, without
    // any waiting.
    EXPECT_FALSE(AbreArquivo(file));
    EXPECT_FALSE(ImprimeArquivo(file));
    ASSERT_EQ(dialogs->records().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialogs->records()[i].kind, kavra::ui::DialogKind::Warning);
        EXPECT_EQ(dialogs->records()[i].text,
                  QStringLiteral("Não foi possível %1 o arquivo \"%2\": o programa do sistema para isso não está "
                                 "disponível. O arquivo foi gravado e pode ser aberto por outro programa.")
                      .arg(i == 0 ? u"abrir" : u"imprimir", file));
    }
    EXPECT_TRUE(dialogs->failures().isEmpty());
    kavra::ui::Application::instance().setDialogs(nullptr);
}

TEST(Folders, TemporaryAndCommonData) {
    EXPECT_TRUE(kavra::desktop::tempFolder().endsWith(u'/'));
    EXPECT_TRUE(QDir(kavra::desktop::tempFolder()).exists());
    {
        // The relative entry is skipped, the first absolute one wins over /usr/share, and its
        // closing slash is dropped.
        ScopedEnv env("XDG_DATA_DIRS", "relative:/opt/kavra/share/:/usr/share");
        EXPECT_EQ(PastaDadosComuns(), "/opt/kavra/share");
    }
    // An empty variable counts as not set, and the standard default folder is used.
    ScopedEnv env("XDG_DATA_DIRS", "");
    EXPECT_EQ(PastaDadosComuns(), "/usr/local/share");
}

// Writes one page per text. The writer starts with its first page open, so newPage is called only
// from the second text on; ending the painter completes the file before its path is used.
QString writePdf(const QString &path, const QStringList &pages) {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont("DejaVu Sans", 24));
        painter.drawText(QPointF(500, 1000), pages[i]);
    }
    painter.end();
    return path;
}

TEST(MesclaPDF, PagesInListOrderIntoTheTemporaryFolder) {
    // Drawing text needs a running GUI application, and this test has no fixture, so it asks for
    // one first.
    testApp();
    QTemporaryDir dir;
    const QString first = writePdf(dir.filePath("a.pdf"), {"PRIMEIRO"});
    const QString second = writePdf(dir.filePath("b.pdf"), {"SEGUNDO", "TERCEIRO"});
    // The temporary folder is shared, so the process number keeps test runs at the same time from
    // overwriting each other's file.
    const QString outName = QStringLiteral("frame-tests-merge-%1.pdf").arg(QCoreApplication::applicationPid());
    const QString merged = MesclaPDF({second, first}, outName);
    EXPECT_EQ(merged, kavra::desktop::tempFolder() + outName);
    ASSERT_TRUE(QFile::exists(merged));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) {
        // Skipping leaves the test at once, so the merged file is deleted before it.
        QFile::remove(merged);
        GTEST_SKIP() << "pdftotext not installed";
    }
    QProcess p;
    p.start(pdftotext, {merged, "-"});
    ASSERT_TRUE(p.waitForFinished());
    // pdftotext puts a form feed after each page, so three pages give at least three pieces. The
    // second file was listed first, hence SEGUNDO, TERCEIRO, PRIMEIRO.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    QFile::remove(merged);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("SEGUNDO"));
    EXPECT_TRUE(pages[1].contains("TERCEIRO"));
    EXPECT_TRUE(pages[2].contains("PRIMEIRO"));
}

TEST(MesclaPDF, ABadFileRaises) {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.pdf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a pdf");
    bad.close();
    // Content that is not a PDF and a file that does not exist must both raise. The last line
    // clears away an output file in case one was begun.
    EXPECT_THROW(MesclaPDF({bad.fileName()}, "frame-tests-bad.pdf"), kavra::Exception);
    EXPECT_THROW(MesclaPDF({dir.filePath("missing.pdf")}, "frame-tests-bad.pdf"), kavra::Exception);
    QFile::remove(kavra::desktop::tempFolder() + "frame-tests-bad.pdf");
}

TEST(TextRoutines, FileNamesChequeTextAndSplitting) {
    EXPECT_EQ(NomeArquivoValido("a:b/c?.pdf"), "a-b-c-.pdf");
    // Each character not allowed in a file name becomes a hyphen of its own and none are merged,
    // so the closing bracket and quote give two.
    EXPECT_EQ(NomeArquivoValido("\"x*y\\z|<w>\""), "-x-y-z--w--");
    EXPECT_EQ(RemoveCaracteresCheque("Ç12:34!"), "1234");
    EXPECT_EQ(RemoveCaracteresCheque("<0010>ç?ab"), "0010ab");
    // Carriage return and line feed are dropped and do not separate, which joins b and c. Below,
    // each character of the second argument is a separator by itself, and the two closing bars
    // give two empty pieces.
    EXPECT_EQ(SeparaTexto("a;b\r\nc", ";"), QStringList({"a", "bc"}));
    EXPECT_EQ(SeparaTexto("a|b;c||", "|;"), QStringList({"a", "b", "c", "", ""}));
    EXPECT_EQ(SeparaTexto("abc", ";"), QStringList({"abc"}));
    // An empty text gives an empty list, not a list with one empty piece.
    EXPECT_TRUE(SeparaTexto("", ";").isEmpty());
}

class CipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("cipher.key"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AB\n");
        f.close();
        // The variable is held by the fixture and not by a local, so it still points to the key
        // file while the test body runs.
        env = std::make_unique<ScopedEnv>("KAVRA_CIPHER_KEY_FILE", f.fileName().toLocal8Bit());
    }
    QTemporaryDir dir;
    std::unique_ptr<ScopedEnv> env;
};

TEST_F(CipherTest, KnownAnswer) {
    // Key "x" + "AB"; start byte 0: ('a' + 0) mod 255 xor 'x' = 0x19,
    // ('b' + 0x19) mod 255 xor 'A' = 0x3A.
    EXPECT_EQ(Criptografa("D", "00193A", "x"), "ab");
    EXPECT_EQ(Criptografa("D", "00193A5", "x"), "ab");   // a lone last digit is not read
    EXPECT_NE(Criptografa("D", "00193A", ""), "ab");     // the prefix is part of the key
    // Code 255 comes back, unless the cipher byte before it was 255: then it
    // comes back as 0 (why the round trips below leave it out).
    EXPECT_EQ(Criptografa("D", "0078", "x"), QString(QChar(255)));
    // 0x78 xor 'x' is 0 in both checks. After start byte 255 the codes 0 and 255 encipher alike,
    // as (0 + 255) mod 255 and (255 + 255) mod 255 are both 0, so deciphering can give back only
    // one of them.
    EXPECT_EQ(Criptografa("D", "FF78", "x"), QString(QChar(0)));
}

TEST_F(CipherTest, RoundTripAndShape) {
    // The start byte is random, so no text here holds code 255 (see KnownAnswer).
    const QString texts[] = {"", "a", "HOMOLOGACAO|12345|2024-01-31", "São José ç"};
    for (const QString &text : texts) {
        const QString enciphered = Criptografa("E", text, "pref");
        // Two hex digits for the start byte and two for each character: the ten characters of "São
        // José ç" give 22.
        EXPECT_EQ(enciphered.size(), 2 + 2 * text.size());
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]*$").match(enciphered).hasMatch());
        // An empty text enciphers to the start byte alone, which deciphering refuses as too short,
        // so there is no way back to check.
        if (!text.isEmpty()) {
            EXPECT_EQ(Criptografa("D", enciphered, "pref"), text);
        }
    }
    QSet<QString> outputs;
    // Sixteen equal results would mean sixteen equal start bytes, which chance practically rules
    // out.
    for (int i = 0; i < 16; ++i)
        outputs << Criptografa("E", "abc", "");
    EXPECT_GT(outputs.size(), 1); // a fresh start byte each time
    // The mode letter is case-sensitive, and an unknown one gives an empty text without raising.
    EXPECT_EQ(Criptografa("e", "abc", ""), "");
    EXPECT_EQ(Criptografa("X", "abc", ""), "");
}

TEST_F(CipherTest, BadInputRaisesTheConversionError) {
    // The three inputs fail differently: a start byte with nothing after it, digits that are not
    // hexadecimal, and no start byte at all.
    EXPECT_THROW(Criptografa("D", "4F", ""), kavra::ConvertError);
    EXPECT_THROW(Criptografa("D", "00ZZ", ""), kavra::ConvertError);
    EXPECT_THROW(Criptografa("D", "", ""), kavra::ConvertError);
}

TEST(Cipher, NoKeyNoCipher) {
    // The key has two ways to be missing: no variable, and a variable naming a file that does not
    // exist. Both must raise, so nothing is enciphered with the prefix alone.
    qunsetenv("KAVRA_CIPHER_KEY_FILE");
    EXPECT_THROW(Criptografa("E", "abc", "prefix"), kavra::Exception);
    ScopedEnv env("KAVRA_CIPHER_KEY_FILE", "/nonexistent/cipher.key");
    EXPECT_THROW(Criptografa("D", "00193A", "x"), kavra::Exception);
    EXPECT_EQ(Criptografa("Z", "abc", "prefix"), ""); // an unknown mode needs no key
}

} // namespace
