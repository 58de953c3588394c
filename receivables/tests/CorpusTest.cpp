#include "frame/tests/SqlCorpus.h"
#include "platform/db/server/Server.h"
#include "receivables/TituloReceberSql.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kavra;

namespace {

// The statements the receivables screens built so far run, as the module
// writes them: each prepares and runs on the embedded schema with every
// parameter bound to 1.
TEST(ReceivablesCorpus, EveryStatementOfTheListRuns) {
    // The frame's routines and the list's own statements.
    QStringList sqls = LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/receivables_and_modality_editor.sql"), [](const QString &name) {
        return (!name.startsWith(u"TF_") || name.startsWith(u"TF_Titulo_Receber_Novo.") || name.startsWith(u"TF_EntryGrid2")
                || name.startsWith(u"TF_DetailGrid2") || name.startsWith(u"TF_PesquisaGlobal2"))
               && !name.startsWith(u"Imprime");
    });
    ASSERT_GT(sqls.size(), 10);
    // The list with its optional blocks switched off, then each block on.
    QStringList semBlocos, blocos;
    for (const QString &line : TituloReceberSql::Lista()) (line.contains(u"CRITERIO-"_qs) ? blocos : semBlocos) << line;
    sqls << semBlocos.join(u'\n');
    for (const QString &bloco : blocos) {
        QStringList comBloco = semBlocos;
        comBloco.insert(comBloco.size() - 2, QString(bloco).replace(u"=="_qs, u"="_qs));
        sqls << comBloco.join(u'\n');
    }
    sqls << TituloReceberSql::Empresas().join(u'\n')
         << TituloReceberSql::RelatorioTitulo().join(u'\n');
    auto db = db::server::openDatabase(QStringLiteral(":memory:"));
    db::server::loadDemoData(*db);
    db->execute(QStringLiteral("CREATE TABLE T (A NUMBER)"));
    ExecutaCorpus(*db, sqls);
}

// The statements quoted for the post-dated cheques and the issuer option run
// as written: the server has the view, the package procedure, the sequence and
// the columns they name.
TEST(ReceivablesCorpus, ChequeAndIssuerStatementsRun) {
    const auto nomeia = [](const QString &name) {
        return name.contains(u"Q_Cheque_Pre"_qs) || name.contains(u"(link per title and cheque)"_qs)
               || name.contains(u"(issuer)"_qs) || name.startsWith(u"TF_Recebimento_Titulo.b_cancelarClick"_qs);
    };
    QStringList sqls = LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/returns_boleto_settlement.sql"), nomeia)
                       + LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/receivables_and_modality_editor.sql"), nomeia);
    int quantos = 0;
    for (const char *texto : {"V_CHEQUE_PRE", "pkg_cheque_pre.excluir", "ID_LINK_RECEBIMENTO_CHEQUE", "UTILIZA_EMITENTE_TITULO"})
        quantos += std::count_if(sqls.begin(), sqls.end(), [&](const QString &s) { return s.contains(QLatin1String(texto)); }) > 0;
    ASSERT_EQ(quantos, 4) << sqls.join(u"\n;;\n").toStdString();
    auto db = db::server::openDatabase(QStringLiteral(":memory:"));
    db::server::loadDemoData(*db);
    ExecutaCorpus(*db, sqls);
}

} // namespace
