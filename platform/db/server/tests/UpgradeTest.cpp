#include "platform/core/Exception.h"
#include "platform/db/server/SchemaUpgrade.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::db;

namespace {

QString fixture() {
    QFile f(QStringLiteral(KAVRA_UPGRADE_FIXTURE));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(u"sem o banco anterior: "_qs + f.fileName());
    return QString::fromUtf8(f.readAll());
}

// The first column of the row the fixture wrote into `table`.
QString filledColumn(const QString &script, const QString &table) {
    const QRegularExpression insert(u"^INSERT INTO "_qs + QRegularExpression::escape(table) + u" \\((\\w+)"_qs,
                                    QRegularExpression::MultilineOption);
    return insert.match(script).captured(1);
}

// The tables the fixture wrote a row into, as the system names them.
QStringList filledTables(const QString &script) {
    static const QRegularExpression insert(QStringLiteral("^INSERT INTO (\\w+\\.\\w+) \\("), QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = insert.globalMatch(script); it.hasNext();) out << it.next().captured(1);
    return out;
}

// Every value of the tables' rows, by table, row and column.
using Values = std::map<std::string, std::string>;
Values rows(Connection &db, const QStringList &tables) {
    Values out;
    for (const QString &table : tables) {
        Cursor c = db.query(u"SELECT * FROM "_qs + table);
        for (int row = 0; c.next(); ++row)
            for (int i = 0; i < c.columnCount(); ++i)
                out[u"%1[%2].%3"_qs.arg(table).arg(row).arg(c.columnName(i)).toStdString()] = c.toString(i).toStdString();
    }
    return out;
}

// The values of `earlier` as `later` has them: what was there kept, columns added since left out.
Values kept(const Values &earlier, const Values &later) {
    Values out;
    for (const auto &[key, value] : earlier) {
        const auto found = later.find(key);
        out[key] = found == later.end() ? "(perdido)" : found->second;
    }
    return out;
}

// The stored tables and their columns with types, the session's own left out.
std::map<std::string, std::string> columns(Connection &db) {
    const oracle::Catalog &catalog = db.catalog();
    std::map<std::string, std::string> out;
    for (auto t = catalog.columnTypes.cbegin(); t != catalog.columnTypes.cend(); ++t) {
        if (catalog.sessionTables.contains(t.key()) || !t.key().startsWith(u"KAVRA")) continue;
        QStringList described;
        for (auto c = t->cbegin(); c != t->cend(); ++c) described << c.key() + u' ' + c.value();
        described.sort();
        out[t.key().toStdString()] = described.join(u", "_qs).toStdString();
    }
    return out;
}

struct Logged {
    static inline QStringList lines;
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
        if (QByteArray(c.category) == "kavra.db.schema") lines << m;
    });
    Logged() { lines.clear(); }
    ~Logged() { qInstallMessageHandler(previous); }
};

QString engineValue(Connection &db, const char *name) {
    return db.scalar(u"SELECT VALUE FROM KAVRA_ENGINE WHERE NAME = '"_qs + QLatin1String(name) + u'\'').toString();
}

} // namespace

// A database an earlier release made, with a row in every table, takes the
// current schema on opening: every row is kept, the columns declared since
// (inside CREATE TABLE or by ALTER TABLE) and the types changed since are
// there, each step is logged, and the version is recorded. Opened by a
// program older than that version, it is refused and left as it was.
TEST(Upgrade, AnEarlierReleasesDatabaseKeepsEveryRowAndANewerOneIsRefused) {
    QTemporaryDir dir;
    const QString path = db::testing::freshDatabase(dir.filePath(QStringLiteral("anterior.db")), false);
    const QString script = fixture();
    // the lists each connection now keeps for itself: their stored copies go
    QStringList tables = filledTables(script);
    for (const char *list : {"KAVRA.CLAUSULA_IN", "KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO", "KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"})
        ASSERT_TRUE(tables.removeOne(QLatin1String(list)));
    Values before;
    {
        auto old = Connection::open(path);
        old->executeScript(script);
        before = rows(*old, tables);
    }
    for (const QString &table : std::as_const(tables))   // a row in every table
        ASSERT_EQ(before.count(u"%1[0].%2"_qs.arg(table, filledColumn(script, table)).toStdString()), 1u) << table.toStdString();
    {
        Logged log;
        auto db = server::openDatabase(path);
        EXPECT_EQ(kept(before, rows(*db, tables)), before);
        auto fresh = server::openDatabase(db::testing::freshDatabase());
        EXPECT_EQ(columns(*db), columns(*fresh));
        EXPECT_EQ(engineValue(*db, "VERSAO").toInt(), server::schemaVersion());
        ASSERT_FALSE(Logged::lines.isEmpty());
        EXPECT_EQ(Logged::lines.first(), u"Atualizando o esquema do banco da versão 0 para a %1."_qs.arg(server::schemaVersion()));
        EXPECT_TRUE(Logged::lines.contains(u"Coluna KAVRA_FIN.CONTRATO_CAMBIO.VALOR_CAMBIO acrescentada."_qs)) << Logged::lines.join(u'\n').toStdString();
        for (const char *linha : {"Coluna KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE.ESTACAO acrescentada.",
                                  "Passo 2 do esquema: reservas de arquivo de remessa com a estação que grava o arquivo."})
            EXPECT_TRUE(Logged::lines.contains(QString::fromUtf8(linha))) << linha;
        // the types changed since, each in the engine's words, and nothing else made again
        const bool server = db::testing::onServer();
        const QString numero = server ? u"NUMERIC(15,0)"_qs : u"NUMBER(15)"_qs, texto = server ? u"CHARACTER VARYING(10)"_qs : u"VARCHAR2(10)"_qs;
        QStringList convertidas;
        for (const char *coluna : {"KAVRA_FIN.BANCO.NUMERO_BOLETO", "KAVRA_FIN.CONTA_CORRENTE.NUMERO_BOLETO",
                                   "KAVRA_FIN.CONTA_CORRENTE.NOSSO_NUMERO_FIM", "KAVRA_FIN.CONTA_CORRENTE.NOSSO_NUMERO_INI"})
            convertidas << u"Coluna %1 convertida de %2 para VARCHAR2(20)."_qs.arg(QLatin1String(coluna), numero);
        convertidas.prepend(u"Coluna KAVRA.CONFIG_KAVRA.CALCULO_FATURAMENTO convertida de %1 para VARCHAR2(20)."_qs.arg(texto));
        EXPECT_EQ(Logged::lines.filter(u" convertida de "_qs), convertidas);
        EXPECT_EQ(Logged::lines.last(), u"Esquema do banco atualizado para a versão %1."_qs.arg(server::schemaVersion()));
        // a newer program's database: a version past this one, its schema unknown here
        db->execute(QStringLiteral("UPDATE KAVRA_ENGINE SET VALUE = :v WHERE NAME = 'VERSAO'"),
                    {{QStringLiteral("v"), QString::number(server::schemaVersion() + 1)}});
        db->execute(QStringLiteral("UPDATE KAVRA_ENGINE SET VALUE = 'posterior' WHERE NAME = 'SCHEMA'"));
    }
    std::map<std::string, std::string> newerColumns;
    {
        auto raw = Connection::open(path);
        newerColumns = columns(*raw);
        before = rows(*raw, tables);
    }
    try {
        server::openDatabase(path);
        ADD_FAILURE() << "a newer database was opened";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), u"O banco de dados está na versão %1 do esquema, mais nova que a deste programa (%2). "
                               "Instale a versão atual do programa para abri-lo."_qs
                                   .arg(server::schemaVersion() + 1)
                                   .arg(server::schemaVersion()));
    }
    auto raw = Connection::open(path);
    EXPECT_EQ(engineValue(*raw, "SCHEMA"), u"posterior");
    EXPECT_EQ(columns(*raw), newerColumns);
    EXPECT_EQ(rows(*raw, tables), before);
}
