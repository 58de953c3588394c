/*
 * Gives receivables tests a fresh database, scripted dialogs and helpers to insert titles and read
 * results back. SetUp() puts a dialog script and an exception hook into the process-wide
 * Application, then opens the connection and attaches it to the "Data_Base" database; TearDown()
 * takes the dialogs and hook out again. A test normally inserts rows with titulo() or exec(), runs
 * the code under test, and then looks at scalar(), shown() and errors. Derived fixtures must run
 * this SetUp() before their own inserts, because exec() needs the open connection.
 */
#pragma once
#include "frame/tests/TestApp.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>

// The embedded server in memory on "Data_Base" with scripted dialogs; the
// receivables tables hold only what a test inserts (plus one company, its
// currency and the species and budgets every title points at).
class ReceivablesTest : public ::testing::Test {
protected:
    // Application takes ownership of the dialogs, so `dialogs` is a borrowed pointer, valid only
    // until TearDown() calls setDialogs(nullptr). A script failure fails the test at once, whereas
    // an exception that reaches the hook is only noted in `errors`.
    void SetUp() override {
        testApp();
        auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
        scripted->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        dialogs = scripted.get();
        kavra::ui::Application::instance().setDialogs(std::move(scripted));
        kavra::ui::Application::instance().setExceptionHook([this](const std::exception &e) {
            const auto *ours = dynamic_cast<const kavra::Exception *>(&e);
            errors << (ours ? ours->message() : QString::fromUtf8(e.what()));
        });
        connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(arquivoBanco()));
        database.attach(connection.get());
        // titulo() writes these keys into its rows: company 1, currency 1, species 1, collection
        // species 1 and budget 3101. Renumber them in both places.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA.CONFIG_KAVRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, MOEDA_ESTRANGEIRA2) VALUES (1, 2, 3);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Um', 1);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Frigorífico Dois', 2);
INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DM', 'Duplicata');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'NP', 'Promissória');
INSERT INTO KAVRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Cobrança Simples', 'CO');
INSERT INTO KAVRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'Carteira', 'CA');
INSERT INTO KAVRA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Receitas', 'R');
INSERT INTO KAVRA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (3, 'Despesas', 'P');
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO) VALUES ('3101', 'Vendas', 1, 1);
INSERT INTO KAVRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO) VALUES ('4101', 'Fretes', 3, 1);
INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_RECEBER) VALUES (1, 'Admin', 'KAVRA', 1);
)"));
    }
    // Unused answers are counted first, while the dialogs still exist. The hook captures `this`,
    // so it must be removed before the fixture is destroyed.
    void TearDown() override {
        EXPECT_EQ(dialogs->pendingAnswers(), 0) << "answers left unused";
        kavra::ui::Application::instance().releaseOwned();
        kavra::ui::Application::instance().setExceptionHook(nullptr);
        kavra::ui::Application::instance().setDialogs(nullptr);
    }
    // In memory unless a test needs a file that other processes open too.
    virtual QString arquivoBanco() const { return QStringLiteral(":memory:"); }
    // The demo database instead of the small fixture.
    void usaDemo() {
        // Detach comes first because assigning `connection` destroys the old one, which the
        // database would otherwise still point at.
        database.detach();
        connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
        database.attach(connection.get());
        kavra::db::server::loadDemoData(*connection);
    }
    void exec(const QString &sql) { connection->executeScript(sql); }
    QVariant scalar(const QString &sql) { return connection->scalar(sql); }
    QStringList shown() {
        QStringList out;
        for (const auto &r : dialogs->takeRecords()) out << r.text;
        return out;
    }
    // A title of company 1, client-less, budget 3101, species DM, due in
    // `venceEm` days; settled `baixaHa` days ago when given.
    void titulo(int chave, int venceEm, std::optional<int> baixaHa = {}, const QString &extra = {}) {
        // titulo(901, 30) gives key 901, number T901, issued ten days ago, due in 30 days, value
        // 100 and no settlement date. The brackets around %2 keep a negative venceEm valid SQL for
        // an overdue title.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
                            "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, "
                            "ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, USUARIO_CRIACAO, DATA_BAIXA) VALUES (%1, 1, 1, 'T%1', "
                            "TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + (%2), 100, '3101', 1, 1, 1, 'F', 'KAVRA', %3);")
                 .arg(chave)
                 .arg(venceEm)
                 .arg(baixaHa ? QStringLiteral("TRUNC(SYSDATE) - %1").arg(*baixaHa) : QStringLiteral("NULL")));
        // `extra` is a bare SET list. It must hold no %1 or %2 of its own, since the second arg()
        // would fill it.
        if (!extra.isEmpty())
            exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET %1 WHERE SEQUENCIAL_TITULO_RECEBER = %2;").arg(extra).arg(chave));
    }

    kavra::ui::ScriptedDialogs *dialogs = nullptr;
    QStringList errors;
    // Declared before `database`, so it is destroyed after it and the attached pointer stays
    // valid.
    std::unique_ptr<kavra::db::Connection> connection;
    kavra::db::Database database{QStringLiteral("Data_Base")};
};
