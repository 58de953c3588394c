/*
 * Gives the fuzz targets the surroundings their readers need and runs each input inside them. The
 * application, the database and the temporary folder are built on first use and shared by later
 * inputs, so state left in the database carries over. The runner makes sure the application
 * exists, installs fresh scripted dialogs and then sorts what is thrown: a database error aborts
 * the process, while the two refusals end the input quietly.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kavra::fuzz {

void Aplicacao() {
    static int argc = 1;
    static char nome[] = "kavra-fuzz";
    static char *argv[] = {nome, nullptr};
    if (QApplication::instance()) return;
    // Set before the QApplication is built, because Qt chooses its platform plugin in that
    // constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

namespace {
struct Base {
    // Declared before banco, which is given its raw pointer: members are built in this order and
    // destroyed in reverse.
    std::unique_ptr<kavra::db::Connection> conexao = kavra::db::server::openDatabase(QStringLiteral(":memory:"));
    kavra::db::Database banco{QStringLiteral("Data_Base")};
    Base() { banco.attach(conexao.get()); }
};
Base &base() {
    static Base *b = new Base;   // lives to the end of the process, as the host's
    return *b;
}
} // namespace

kavra::db::Database &Banco() { return base().banco; }
kavra::db::Connection &Conexao() { return *base().conexao; }

QString Arquivo(const uint8_t *data, size_t size, const QString &nome) {
    static QTemporaryDir pasta;   // removed when the run ends
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return caminho;
}

void Executa(const std::function<void()> &leitura) {
    Aplicacao();
    auto dialogos = std::make_unique<kavra::ui::ScriptedDialogs>();
    kavra::ui::Application::instance().setDialogs(std::move(dialogos));
    try {
        leitura();
    } catch (const kavra::db::DatabaseError &e) {
        std::fprintf(stderr, "database error from input: %s\n", e.what());
        std::abort();
    } catch (const kavra::Exception &) {
    } catch (const kavra::Abort &) {
    }
}

QString Utf8(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace kavra::fuzz
