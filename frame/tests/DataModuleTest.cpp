/*
 * Exercises the library data module against real databases, in memory or in a temporary file. The
 * fixture tests attach an open connection and check how SincronizaSessaoBDE turns session rows
 * into parameter text and deletes them. The connect tests let the module open the database from
 * its own parameters and check the resulting session or the refusal. The last test covers the
 * translation file that is looked up when a module is constructed.
 */
#include "TestApp.h"

#include "frame/U_Datamodule_Library.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace kavra;

namespace {

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = db::server::openDatabase(QStringLiteral(":memory:"));
        module = std::make_unique<TDataModule_Library>();
        // The module gets a plain pointer, so the fixture stays the owner of the connection.
        module->Database1.attach(connection.get());
    }
    // The order goes into N_VALUE, which decides the sequence of the lines in the result.
    void addRow(const QString &name, const QString &value, double order) {
        connection->execute(QStringLiteral("INSERT INTO KAVRA.KAVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)"),
                            {{QStringLiteral("N"), name}, {QStringLiteral("C"), value}, {QStringLiteral("O"), order}});
    }
    int rows() { return connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.KAVRA_SESSION")).toInt(); }

    // Declared before the module so that it is destroyed after it; the module is attached to this
    // connection until the end.
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<TDataModule_Library> module;
};

TEST_F(DataModuleTest, SessionRowsInOrderThenDeleted) {
    addRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("3"), 2);
    addRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("ABC"), 1);
    addRow(QStringLiteral("*BDE*SERVER*BDE* NAME"), QStringLiteral("A=B"), 3);
    addRow(QStringLiteral("OUTRO"), QStringLiteral("fica"), 0);
    addRow(QStringLiteral("*bde*LANGUAGE"), QStringLiteral("2"), 4);   // not the prefix: case counts
    // Rows 1, 2 and 3 come out in N_VALUE order, not in insertion order. The marker is removed
    // wherever it occurs in the name, so the third becomes SERVER NAME, and the equals sign inside
    // its value is kept.
    EXPECT_EQ(module->SincronizaSessaoBDE(), u"USER NAME=ABC\r\nDEFAULT COMPANY=3\r\nSERVER NAME=A=B"_qs);
    // Five rows less the three taken leave OUTRO and the lower-case name.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(module->SincronizaSessaoBDE(), QString());   // nothing left to take
    EXPECT_EQ(rows(), 2);
}

TEST_F(DataModuleTest, FailedReadDeletesNothing) {
    addRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    // Renaming the column makes the read fail while the row itself stays countable. The row must
    // survive the exception, and no transaction may be left open.
    connection->execute(QStringLiteral("ALTER TABLE KAVRA.KAVRA_SESSION RENAME COLUMN C_VALUE TO VALOR"));
    connection->refreshCatalog();
    EXPECT_THROW(module->SincronizaSessaoBDE(), Exception);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(connection->inTransaction());
}

TEST(DataModuleSessionTest, EachConnectionTakesOnlyItsOwnRows) {
    // Two hosts start together on one database: each leaves its rows, then
    // each module takes over its own host's session.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavra.db"));
    auto first = db::server::openDatabase(path);
    auto second = db::server::openDatabase(path);
    // Both connections insert the same name with the same order value, so only the connection can
    // tell the two rows apart.
    const QString insert = QStringLiteral("INSERT INTO KAVRA.KAVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, 1)");
    first->execute(insert, {{QStringLiteral("N"), QStringLiteral("*BDE*USER NAME")}, {QStringLiteral("C"), QStringLiteral("PRIMEIRO")}});
    second->execute(insert, {{QStringLiteral("N"), QStringLiteral("*BDE*USER NAME")}, {QStringLiteral("C"), QStringLiteral("SEGUNDO")}});
    TDataModule_Library module;
    module.Database1.attach(first.get());
    EXPECT_EQ(module.SincronizaSessaoBDE(), u"USER NAME=PRIMEIRO"_qs);
    // The module lets go of one connection before taking the other. The last detach also comes
    // before the locals that own the connections are destroyed.
    module.Database1.detach();
    module.Database1.attach(second.get());
    EXPECT_EQ(module.SincronizaSessaoBDE(), u"USER NAME=SEGUNDO"_qs);
    module.Database1.detach();
}

TEST(DataModuleConnectTest, ConnectingByItselfSetsRoleNlsAndCompany) {
    testApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavra.db"));
    // Opened and released at once, so that the database exists before the module connects to it by
    // path.
    db::server::openDatabase(path);
    struct Case {
        // A null string means that the parameter is left out altogether. A missing or non-numeric
        // company ends as 1, while "5" is taken as 5.
        QString company;
        double expected;
    } cases[] = {{{}, 1}, {QStringLiteral("5"), 5}, {QStringLiteral("abc"), 1}};
    for (const Case &c : cases) {
        TDataModule_Library module;
        QStringList params = TDataModule_Library::DesignParams();
        // The design parameters already carry a company, which would hide the case without one.
        // removeAll matches the whole entry, so its text must equal the design value exactly.
        params.removeAll(QStringLiteral("DEFAULT COMPANY=1"));
        if (!c.company.isNull())
            params << u"DEFAULT COMPANY="_qs + c.company;
        params << u"DATABASE="_qs + path << QStringLiteral("ROLE PASSWORD=SEGREDO01");
        module.Database1.setParams(params);
        module.Database1.connect();
        const db::Session &session = module.Database1.connection().session();
        EXPECT_EQ(session.company, c.expected) << c.company.toStdString();
        EXPECT_TRUE(session.roles.contains(u"KAVRA_USER"_qs));
        EXPECT_EQ(session.nls.value(u"NLS_TERRITORY"_qs), u"BRAZIL"_qs);
    }
}

TEST(DataModuleConnectTest, RolePasswordIsASiteSetting) {
    testApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavra.db"));
    db::server::openDatabase(path);
    // A missing password and one with characters outside a plain word must both be refused, with
    // the same opening text and without a connection.
    for (const QString &password : {QString(), QStringLiteral("X; DROP TABLE Y")}) {
        TDataModule_Library module;
        QStringList params{u"DATABASE="_qs + path};
        if (!password.isEmpty())
            params << u"ROLE PASSWORD="_qs + password;
        module.Database1.setParams(params);
        try {
            module.Database1.connect();
            // Reached only when connect() did not throw; the check after the handler still runs.
            ADD_FAILURE() << "connected";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().startsWith(u"Senha do papel KAVRA_USER"_qs)) << e.message().toStdString();
            // Every string contains the empty string, so the check that the message does not
            // repeat the password makes sense only for a given one.
            if (!password.isEmpty()) {
                EXPECT_FALSE(e.message().contains(password));
            }
        }
        EXPECT_FALSE(module.Database1.connected());
    }
}

TEST(DataModuleLocalizerTest, TranslationFileBesideTheExecutable) {
    testApp();
    const QString file = TDataModule_Library::TranslationFileName();
    // Stops the test before it removes or writes anything if the name points outside the
    // executable's directory.
    ASSERT_EQ(QFileInfo(file).absolutePath(), QCoreApplication::applicationDirPath());
    // Clears a file left by an interrupted run, which would spoil the case without a translation.
    QFile::remove(file);
    {
        TDataModule_Library module;   // absent: no error, texts unchanged
        EXPECT_FALSE(module.cxLocalizer.Active);
        EXPECT_EQ(module.cxLocalizer.Text(u"sdxNoData"_qs, u"No data"_qs), u"No data"_qs);
    }
    {
        // The inner scope closes the file, so its contents are on disk before the next module is
        // constructed.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write("[ENU]\nsdxNoData=No data\n[PTB]\nsdxNoData=Sem dados\n");
    }
    {
        // A new module is needed because the earlier one was constructed without the file. The
        // text comes from the PTB section, although ENU stands first and has the same key.
        TDataModule_Library module;
        EXPECT_TRUE(module.cxLocalizer.Active);
        EXPECT_EQ(module.cxLocalizer.Text(u"sdxNoData"_qs, u"No data"_qs), u"Sem dados"_qs);
    }
    // Removed again so that modules constructed by later tests start without a translation.
    QFile::remove(file);
}

} // namespace
