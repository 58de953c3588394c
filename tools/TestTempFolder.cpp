// Linked into every test program: the process works in a temporary folder of
// its own, removed when it ends, so that whatever a test writes to "the
// temporary folder" (boleto PDFs, merged files, downloads) never stays behind
// in the machine's shared one.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct OwnTemporaryFolder {
    OwnTemporaryFolder() {
        if (dir.isValid()) qputenv("TMPDIR", QFile::encodeName(dir.path()));
    }
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/kavra-test-XXXXXX")};
};

const OwnTemporaryFolder g_folder;

} // namespace
