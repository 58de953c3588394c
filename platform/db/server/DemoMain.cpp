// Creates (or opens) the embedded demo database and prints what it holds.
#include "platform/db/server/Server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace kavra;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("var/demo.db");
    try {
        // Asked before openDatabase, which creates a missing file: asked afterwards, the answer
        // would be true for a new database too and the demo data would never be loaded.
        const bool existed = QFileInfo::exists(path);
        auto db = db::server::openDatabase(path);
        if (!existed) db::server::loadDemoData(*db);
        out << (existed ? "Opened " : "Created ") << path << "\n";
        // The escape makes both underscores literal, where LIKE would otherwise take each for any
        // character, so only names holding a double underscore are listed.
        db::Cursor tables = db->query(QStringLiteral(
            "SELECT NAME FROM SQLITE_MASTER WHERE TYPE = 'table' AND NAME LIKE '%!_!_%' ESCAPE '!' ORDER BY NAME"));
        int empty = 0;
        while (tables.next()) {
            const QString stored = tables.toString(0);
            // KAVRA_FIN__TITULO_PAGAR becomes KAVRA_FIN.TITULO_PAGAR, the form the count below and
            // the printed list both use.
            const QString name = QString(stored).replace(QStringLiteral("__"), QStringLiteral("."));
            const qlonglong rows = db->scalar(u"SELECT COUNT(*) FROM "_qs + name).toLongLong();
            if (rows == 0) { ++empty; continue; }
            out << "  " << name.leftJustified(48) << rows << (rows == 1 ? " row\n" : " rows\n");
        }
        out << "  (" << empty << " more tables are empty)\n";
        return 0;
    } catch (const Exception &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
}
