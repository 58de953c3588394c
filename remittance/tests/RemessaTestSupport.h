#pragma once
#include "host/RemittanceQueries.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline QApplication *remessaTestApp() {
    static int argc = 1;
    static char name[] = "remittance_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// A fresh embedded server in memory attached to "Data_Base", the two host
// screens, scripted dialogs and a fixed clock.
class RemessaTest : public ::testing::Test {
protected:
    void SetUp() override {
        remessaTestApp();
        connection = kavra::db::server::openDatabase(arquivoBanco());
        database.attach(connection.get());
        auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
        scripted->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        dialogs = scripted.get();
        kavra::ui::Application::instance().setDialogs(std::move(scripted));
        kavra::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)));
        envio = std::make_unique<TF_Enviar_Pagamento_Banco>(nullptr, &database);
        senha = std::make_unique<TF_Enviar_Pagamento_Banco_Senha>();
        variavel = envio.get();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        envio.reset();
        senha.reset();
        kavra::ui::Application::instance().setDialogs(nullptr);
        kavra::Clock::set({});
    }
    // In memory, unless a test needs other processes to share it.
    virtual QString arquivoBanco() const { return QStringLiteral(":memory:"); }
    void exec(const QString &sql) { connection->execute(sql); }
    QVariant scalar(const QString &sql) { return connection->scalar(sql); }
    QString pasta() const { return dir.path() + u'/'; }

    std::unique_ptr<kavra::db::Connection> connection;
    kavra::db::Database database{QStringLiteral("Data_Base")};
    kavra::ui::ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TF_Enviar_Pagamento_Banco> envio;
    std::unique_ptr<TF_Enviar_Pagamento_Banco_Senha> senha;
    TF_Enviar_Pagamento_Banco *variavel = nullptr;
    QTemporaryDir dir;
};

// A batch 10 loaded from a fixture script of tests/data and sent by a job as
// the host sends it.
class RemessaLoteTest : public RemessaTest {
protected:
    using Job = void (*)(TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *);

    static QByteArray lerBytes(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    void carrega(const QString &fixture) {
        QString script = QString::fromUtf8(lerBytes(QStringLiteral(KAVRA_REMITTANCE_DATA "/") + fixture));
        script.replace(QStringLiteral("@DIR@"), pasta());
        connection->executeScript(script);
    }
    // True when the job ended normally.
    bool gera(Job job) {
        if (!kavra::host::PreparaEnvioPagamento(*envio, 10)) {
            ADD_FAILURE() << "batch 10 not found";
            return false;
        }
        try {
            job(&variavel, senha.get());
        } catch (const kavra::Abort &) {
            return false;
        }
        return true;
    }
    QStringList linhas(const QString &name) {
        return QString::fromLatin1(lerBytes(pasta() + name)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The written file against its frozen copy (rewritten when
    // KAVRA_UPDATE_GOLDEN is set, for review).
    void comparaComCongelado(const QString &name, const QString &golden) {
        const QByteArray written = lerBytes(pasta() + name);
        const QString path = QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/") + golden;
        if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(written);
        }
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(written, lerBytes(path));
    }
    QString situacao() {
        return scalar(u"SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 10"_qs).toString();
    }
    // Rejections logged, as "key: message", in key and message order.
    QStringList rejeicoes() {
        QStringList out;
        auto c = connection->query(u"SELECT SEQUENCIAL_TITULO_PAGAR, OBSERVACAO FROM KAVRA_FIN.LOG_REMESSA_PAGFOR "
                                   u"ORDER BY SEQUENCIAL_TITULO_PAGAR, OBSERVACAO"_qs);
        while (c.next()) out << c.toString(0) + u": "_qs + c.toString(1);
        return out;
    }
    // The first line starting with the prefix; empty when none does.
    static QString linha(const QStringList &l, const QString &prefix) {
        for (const QString &line : l)
            if (line.startsWith(prefix)) return line;
        return {};
    }
    // Positions from..to (1-based) of a line.
    static QString pos(const QString &line, int from, int to) { return line.mid(from - 1, to - from + 1); }
};
