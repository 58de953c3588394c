// kavra-host: opens (or creates) the embedded database, leaves the session
// rows for the module, loads it, hands over the connection with DBSync, runs
// one command (or the main window), and says goodbye with LibExit.
#include "host/HostCommands.h"
#include "host/JanelaPrincipal.h"
#include "host_api/ModuleExports.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConsoleDialogs.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QLabel>
#include <QStatusBar>
#include <QTextStream>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace kavra;

namespace {

struct Options {
    QString db = QStringLiteral("var/demo.db");   // the demo's, as the README says
    QString module;
    QString user = QStringLiteral("KAVRA");
    QString company = QStringLiteral("1");
    QString language = QStringLiteral("1");
    QString command;
    QStringList commandArguments;
    bool help = false;
};

void usage(QTextStream &out) {
    out << "uso: kavra-host [--db ARQUIVO (var/demo.db) | --db postgresql://USUARIO@SERVIDOR:PORTA/BANCO]\n"
           "                [--module BIBLIOTECA] [--user USUARIO] [--company EMPRESA]\n"
           "                [--language 1|2|3] [--yes|--no|--cancel] [--input=TEXTO] [--file=ARQUIVO]\n"
           "                [COMANDO ...]\n"
           "comandos:\n"
           "  init [--demo] [--usuarios PAPEL]\n"
           "                  cria o banco de dados (com --demo, os dados de demonstração e as pastas de remessa;\n"
           "                  num servidor, --usuarios dá ao papel dos usuários os direitos de que o módulo precisa)\n"
           "                  e mostra o que contém\n";
    for (const host::HostCommand &c : host::hostCommands())
        out << "  " << c.name.leftJustified(15) << ' ' << c.help << '\n';
    out << "sem comando, com uma tela: a janela principal\n";
}

// Flags before the command are the host's; what follows belongs to it.
Options parse(QStringList args) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                throw Exception(u"Falta o valor de "_qs + a);
            into = args.at(++i);
        };
        if (!o.command.isEmpty())
            o.commandArguments << a;
        else if (a == u"--db")
            value(o.db);
        else if (a == u"--module")
            value(o.module);
        else if (a == u"--user")
            value(o.user);
        else if (a == u"--company")
            value(o.company);
        else if (a == u"--language")
            value(o.language);
        else if (a == u"--help" || a == u"-h")
            o.help = true;
        else if (a.startsWith(u"--"))
            throw Exception(u"Opção desconhecida: "_qs + a);
        else
            o.command = a;
    }
    return o;
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString modulePath(const Options &o) {
    if (!o.module.isEmpty())
        return o.module;
    const QString env = qEnvironmentVariable("KAVRA_MODULE");
    if (!env.isEmpty())
        return env;
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {exe.filePath(QString::fromLatin1(host_api::kModuleFileName)),
                                     exe.filePath(u"../module/"_qs + QString::fromLatin1(host_api::kModuleFileName))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return QString::fromLatin1(host_api::kModuleFileName);   // the loader's search path
}

// The ERP's stored tables (no views, no session tables), by their names as
// the embedded engine stores them.
QStringList storedTables(db::Connection &connection) {
    QStringList names;
    if (connection.handle()) {
        db::Cursor tables = connection.query(QStringLiteral(
            "SELECT NAME FROM SQLITE_MASTER WHERE TYPE = 'table' AND NAME LIKE '%!_!_%' ESCAPE '!' ORDER BY NAME"));
        while (tables.next()) names << tables.toString(0);
        return names;
    }
    db::Cursor tables = connection.query(QStringLiteral(
        "SELECT UPPER(TABLE_SCHEMA) || '__' || UPPER(TABLE_NAME) FROM INFORMATION_SCHEMA.TABLES "
        "WHERE TABLE_TYPE = 'BASE TABLE' AND (TABLE_SCHEMA LIKE 'kavra!_%' ESCAPE '!' "
        "AND TABLE_SCHEMA NOT IN ('kavra_ora', 'kavra_ora_ops') OR TABLE_SCHEMA = 'kavra')"));
    while (tables.next()) names << tables.toString(0);
    std::sort(names.begin(), names.end());
    return names;
}

void printContents(db::Connection &connection, QTextStream &out) {
    int empty = 0;
    for (QString name : storedTables(connection)) {
        name.replace(QStringLiteral("__"), QStringLiteral("."));
        const qlonglong rows = connection.scalar(u"SELECT COUNT(*) FROM "_qs + name).toLongLong();
        if (rows == 0) {
            ++empty;
            continue;
        }
        out << "  " << name.leftJustified(48) << rows << (rows == 1 ? " registro\n" : " registros\n");
    }
    out << "  (" << empty << " outras tabelas vazias)\n";
}

// The folders the demo's payment accounts write into, relative to where
// the commands run, so its batches can be sent at once.
void createDemoPaymentFolders(db::Connection &connection, QTextStream &out) {
    db::Cursor folders = connection.query(QStringLiteral(
        "SELECT DISTINCT DIRETORIO_ARQUIVO_REMESSA FROM KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
        "WHERE DIRETORIO_ARQUIVO_REMESSA IS NOT NULL ORDER BY 1"));
    while (folders.next()) {
        const QString folder = folders.toString(0);
        if (!QFileInfo::exists(folder) && QDir().mkpath(folder)) out << "Pasta de remessa criada: " << folder << "\n";
    }
}

int init(const Options &o, QTextStream &out) {
    QStringList args = o.commandArguments;
    const bool demo = args.removeAll(u"--demo"_qs) > 0;
    QString clerks;
    if (const qsizetype at = args.indexOf(u"--usuarios"_qs); at >= 0) {
        if (at + 1 >= args.size()) throw Exception(QStringLiteral("Falta o valor de --usuarios"));
        clerks = args.at(at + 1);
        args.remove(at, 2);
    }
    if (!args.isEmpty()) throw Exception(u"Opção desconhecida do init: "_qs + args.first());
    const bool server = db::Connection::isServerUrl(o.db);
    if (!server)
        QDir().mkpath(QFileInfo(o.db).absolutePath());
    bool created = !server && !QFileInfo::exists(o.db);
    db::OpenOptions options;
    options.created = &created;
    auto connection = db::server::openDatabase(o.db, options);
    // Also on a database made before: only its owner sets it up again.
    if (auto *owner = dynamic_cast<db::PostgresConnection *>(connection.get())) owner->requireOwner();
    out << (created ? "Criado " : "Aberto ") << o.db << "\n";
    if (!clerks.isEmpty()) {
        db::server::setClerksRole(*connection, clerks);
        out << "Direitos do papel " << clerks << " concedidos\n";
    }
    if (demo) {
        if (connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIS.EMPRESA")).toInt() > 0)
            out << "Os dados de demonstração já estão no banco.\n";
        else {
            db::server::loadDemoData(*connection);
            // The demo's master database (remote companies' orders) beside it:
            // a file, or on a server the MASTER schemas of the same database.
            QString master = QStringLiteral("MASTER");
            if (!server) {
                master = QFileInfo(o.db).completeBaseName() + QStringLiteral("-master.db");
                for (const char *resto : {"", "-wal", "-shm", "-seq", "-seq-wal", "-seq-shm"})
                    QFile::remove(QFileInfo(o.db).absoluteDir().filePath(master + QLatin1String(resto)));
            }
            db::server::setMasterDatabase(*connection, master);
            db::server::loadMasterDemoData(*connection);
            db::server::attachMaster(*connection, db::server::masterDatabase(*connection));
            out << "Banco MASTER de demonstração: " << db::server::masterDatabase(*connection) << "\n";
            db::server::grantClerks(*connection);
        }
        createDemoPaymentFolders(*connection, out);
    }
    printContents(*connection, out);
    return 0;
}

// The rows the module takes over at DBSync.
void writeSession(db::Connection &connection, const Options &o) {
    host::escreveSessao(connection, o.user, o.company, o.language);
}

class Library {
public:
    explicit Library(const QString &path) {
        m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            throw Exception(u"Não foi possível carregar o módulo: "_qs + QString::fromLocal8Bit(dlerror()));
    }
    ~Library() {
        if (m_handle)
            dlclose(m_handle);
    }
    void *handle() const { return m_handle; }

private:
    void *m_handle = nullptr;
};

QString nomeEmpresa(db::Connection &connection) {
    db::Cursor c = connection.query(QStringLiteral("SELECT RAZAO_SOCIAL FROM KAVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                    {{QStringLiteral("E"), connection.session().company}});
    return c.next() ? c.toString(0) : QString();
}

int mainWindow(host::HostContext &context, const Options &o) {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KAVRA - Financeiro"));
    window.resize(900, 560);
    host::montaMenus(window, context);

    auto *boasVindas = new QLabel(&window);
    boasVindas->setAlignment(Qt::AlignCenter);
    boasVindas->setWordWrap(true);
    boasVindas->setText(u"<h2>KAVRA - Financeiro</h2><p>"_qs + nomeEmpresa(context.connection).toHtmlEscaped() +
                        u"</p><p>Os menus levam a cada tela e rotina do módulo financeiro.</p>"_qs);
    window.setCentralWidget(boasVindas);
    window.statusBar()->showMessage(u"Usuário: "_qs + o.user.toUpper() + u"   Empresa: "_qs + o.company +
                                    u"   Banco de dados: "_qs +
                                    (db::Connection::isServerUrl(o.db) ? o.db : QFileInfo(o.db).absoluteFilePath()));
    ui::Application::instance().setWindow(&window);
    window.show();
    const int rc = QApplication::exec();
    ui::Application::instance().setWindow(nullptr);
    return rc;
}

// Qt keeps its runtime files in the user's runtime folder and warns on the
// console when the session names none (a service, a cron job, a container):
// one of the user's own is made, private, in the temporary folder.
void ensureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/kavra-runtime-" + QByteArray::number(::getuid());
    ::mkdir(dir.constData(), 0700);
    struct stat st {};
    // someone else's folder, or a link planted there, is not used
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return;
    if ((st.st_mode & 0777) != 0700 && ::chmod(dir.constData(), 0700) != 0) return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

// Runs the command, or the main window without one, and gives its exit
// status; the database and the module are closed by then.
int run(const Options &o, const host::HostCommand *command, const ui::ConsoleDialogs::Options &dialogOptions,
        QTextStream &out, QTextStream &err) {
    try {
        if (o.command == u"init")
            return init(o, out);
        if (!o.command.isEmpty())
            ui::Application::instance().setDialogs(std::make_unique<ui::ConsoleDialogs>(dialogOptions));
        // Only init creates a database: a mistyped path must not start an empty one.
        const bool server = db::Connection::isServerUrl(o.db);
        if (!server && !QFileInfo::exists(o.db)) {
            err << "Banco de dados não encontrado: " << o.db << "\n"
                << "Crie-o com: kavra-host --db " << o.db << " init --demo\n";
            return 2;
        }
        db::OpenOptions existing;
        existing.createIfMissing = server ? false : existing.createIfMissing;
        auto connection = db::server::openDatabase(o.db, existing);
        writeSession(*connection, o);
        Library library(modulePath(o));
        host::HostContext context{*connection, library.handle(), o.commandArguments, out,
                                  dialogOptions.answer == ui::mrYes};
        int rc = 0;
        try {
            context.proc<host_api::DBSyncProc>(host_api::kDBSync)(nullptr, connection.get(), nullptr);
            rc = command ? command->run(context) : mainWindow(context, o);
        } catch (...) {
            context.proc<host_api::LibExitProc>(host_api::kLibExit)();
            throw;
        }
        context.proc<host_api::LibExitProc>(host_api::kLibExit)();
        // An error the module showed and went on from still fails a job run from a script.
        if (command && rc == 0 && ui::Application::instance().errorsShown() > 0) rc = 1;
        return rc;
    } catch (const Abort &) {
        return 1;
    } catch (const Exception &e) {
        err << ui::ConsoleDialogs::printable(e.message()) << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << ui::ConsoleDialogs::printable(QString::fromLocal8Bit(e.what())) << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char **argv) {
    QTextStream err(stderr);
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    ui::ConsoleDialogs::Options dialogOptions = ui::ConsoleDialogs::parseArguments(raw);
    Options o;
    try {
        o = parse(raw);
    } catch (const Exception &e) {
        err << e.message() << "\n";
        usage(err);
        return 2;
    }
    const bool display = hasDisplay();
    if (!o.command.isEmpty() && !display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTextStream out(stdout);
    if (o.help) {
        usage(out);
        return 0;
    }
    if (o.command.isEmpty() && !display) {
        usage(err);
        return 2;
    }
    // Settled before Qt reads TMPDIR for folders of its own: an unusable one
    // would otherwise have them made in the root folder.
    arquivo::pastaTemporaria();
    ensureRuntimeFolder();
    QApplication app(argc, argv);
    // The host's own dialogs speak Portuguese before a module sets its language.
    ui::TranslationDispatcher::loadQtTexts(ui::Language::Portuguese);
    const host::HostCommand *command = nullptr;
    if (!o.command.isEmpty() && o.command != u"init") {
        for (const host::HostCommand &c : host::hostCommands())
            if (c.name == o.command)
                command = &c;
        if (!command) {
            err << "Comando desconhecido: " << o.command << "\n";
            usage(err);
            return 2;
        }
    }
    const int rc = run(o, command, dialogOptions, out, err);
    if (o.command.isEmpty()) return rc;
    // A command ends here. What it showed is written out, and the windowing
    // it never used is left to the system instead of being taken down: with
    // no display, taking it down reads every font's configuration first.
    out.flush();
    err.flush();
    std::exit(rc);
}
