// The host's send-payment list over the demo data, sending through the real
// module loaded with dlopen.
#include "frame/tests/TestApp.h"
#include "ModuloCarregado.h"
#include "host/LotesPagamento.h"
#include "host/TelaLotesPagamento.h"
#include "host_api/ModuleExports.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedDialogs.h"


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace kavra;

namespace {

// Gives each test its own temporary working folder, demo database and freshly loaded module.
// Members are destroyed in reverse order, so modulo must stay declared after connection and out,
// which its context was built from.
class TelaLotesPagamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(work.isValid());
        previous = QDir::currentPath();
        // Comes before the database is opened, since "demo.db" is a relative name and belongs in
        // the temporary folder.
        QDir::setCurrent(work.path());   // the demo accounts write to var/remessa/
        QDir().mkpath(QStringLiteral("var/remessa"));
        connection = db::server::openDatabase(QStringLiteral("demo.db"));
        db::server::loadDemoData(*connection);
        ASSERT_NO_FATAL_FAILURE(modulo.carrega(*connection, out));
        // Can be read only after carrega, which creates the scripted dialogs; the pointer is stale
        // once descarrega replaces them.
        dialogs = modulo.dialogs;
    }
    void TearDown() override {
        // The module's exit procedure runs while the connection it was given is still open, so
        // unloading comes before the reset.
        modulo.descarrega();
        connection.reset();
        // Leaves the temporary folder before the destructor of work deletes it, so later tests do
        // not start in a folder that is gone.
        QDir::setCurrent(previous);
    }
    static QStringList row(ui::DBGrid *grid, int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) cells << grid->gridModel()->text(r, c);
        return cells;
    }
    // Looks only inside var/remessa, so demo.db in the folder above is not counted.
    int files() const { return int(QDir(work.filePath(QStringLiteral("var/remessa"))).entryList(QDir::Files).size()); }

    QTemporaryDir work;
    QString previous;
    std::unique_ptr<db::Connection> connection;
    QString printed;
    // Writes into printed, which must therefore be declared first.
    QTextStream out{&printed};
    host::testing::ModuloCarregado modulo;
    ui::ScriptedDialogs *dialogs = nullptr;
};

TEST_F(TelaLotesPagamentoTest, ListsTheBatchesAndSendsTheChosenOneOnce) {
    host::TelaLotesPagamento tela(nullptr, *modulo.contexto);
    tela.Grade->gridModel()->sync();
    ASSERT_EQ(tela.Grade->gridModel()->rowCount(),
              connection->scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE CODIGO_EMPRESA = 1"_qs).toInt());
    ASSERT_TRUE(tela.Q_Lotes->locate(QStringLiteral("SEQUENCIAL_PAGAMENTO"), 2));
    tela.Grade->gridModel()->sync();
    const int r = tela.Grade->gridModel()->currentRow();
    const QStringList before = row(tela.Grade, r);
    // Columns 2 to 4; the last of them is the status, read again as at(4) after sending.
    EXPECT_EQ(before.mid(2, 3), (QStringList{u"Banco do Brasil S.A."_qs, u"BRASIL"_qs, u"Aberto"_qs})) << before.join(u'|').toStdString();
    EXPECT_TRUE(before.at(5).contains(u','));   // the total as an amount

    // No answer is queued, so an open batch has to go out without a question.
    tela.EnviaSelecionado();
    EXPECT_EQ(files(), 1);
    EXPECT_TRUE(tela.L_Situacao->text().contains(u"PG"_qs)) << tela.L_Situacao->text().toStdString();
    tela.Grade->gridModel()->sync();
    EXPECT_EQ(row(tela.Grade, tela.Grade->gridModel()->currentRow()).at(4), u"Enviado"_qs);

    // A sent batch asks first; No leaves everything as it was.
    dialogs->answer(ui::mrNo);
    // The answer is queued before the call because the question is asked inside it.
    tela.EnviaSelecionado();
    EXPECT_EQ(files(), 1);
    EXPECT_EQ(dialogs->records().last().kind, ui::DialogKind::Confirmation);
}

TEST_F(TelaLotesPagamentoTest, ABatchIsFoundByKeyOrByTheClerksNumber) {
    // Number 907 differs from key 2, so the next two look-ups reach the same batch by separate
    // routes.
    connection->execute(QStringLiteral("UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NUMERO_PAGAMENTO = 907 WHERE SEQUENCIAL_PAGAMENTO = 2"));
    EXPECT_EQ(host::LocalizaLote(*connection, 1, QStringLiteral("907")).sequencial, 2);
    EXPECT_EQ(host::LocalizaLote(*connection, 1, QStringLiteral("2")).sequencial, 2);
    // 1 is batch 1 by key and batch 1 by number: one batch, no doubt.
    EXPECT_EQ(host::LocalizaLote(*connection, 1, QStringLiteral("1")).sequencial, 1);
    // Now "2" is the number of batch 1 and the key of batch 2, so the look-up must refuse rather
    // than pick one.
    connection->execute(QStringLiteral("UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET NUMERO_PAGAMENTO = 2 WHERE SEQUENCIAL_PAGAMENTO = 1"));
    EXPECT_THROW(host::LocalizaLote(*connection, 1, QStringLiteral("2")), Exception);   // key 2 and number 2 differ
    EXPECT_THROW(host::LocalizaLote(*connection, 1, QStringLiteral("99")), Exception);
    EXPECT_THROW(host::LocalizaLote(*connection, 1, QStringLiteral("-1")), Exception);
}

} // namespace

// The lines reported for a file the job wrote are the file's own, counted as
// a text reader counts them.
TEST_F(TelaLotesPagamentoTest, TheLinesReportedAreThoseOfTheFileWritten) {
    const host::ResultadoEnvio resultado =
        host::EnviaLote(*modulo.contexto, host::LotePorSequencial(*connection, 2), false);
    // Fatal on failure, because the file name below is of use only when a file was generated.
    ASSERT_TRUE(resultado.gerado()) << resultado.mensagem.toStdString();
    QFile arquivo(resultado.arquivo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    EXPECT_GT(resultado.linhas, 2);
    // A last line without a newline still counts: "a\nb\n" gives 2 + 0 and "a\nb" gives 1 + 1,
    // both 2.
    EXPECT_EQ(resultado.linhas, bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1));
}
