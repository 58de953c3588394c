#pragma once
#include "host/RemittanceQueries.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"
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

inline QByteArray lerBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// A fresh embedded server in memory attached to "Data_Base", the two host
// screens, scripted dialogs and a fixed clock.
class RemessaTest : public ::testing::Test {
protected:
    void SetUp() override {
        remessaTestApp();
        connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(arquivoBanco()));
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
    // Runs a batch script of tests/data with @DIR@ standing for the test's folder.
    void carregaLote(const QString &path) {
        QString script = QString::fromLatin1(lerBytes(path));
        script.replace(QStringLiteral("@DIR@"), pasta());
        connection->executeScript(QString::fromUtf8(script.toLatin1()));
    }
    static QByteArray lerBytes(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    QStringList linhas(const QString &name) {
        return QString::fromLatin1(lerBytes(pasta() + name)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Runs a job as the host does on the batch under test; true when it
    // ended normally, false when it cancelled.
    bool geraCom(GeraPagamentoEletronicoProc Job) {
        if (!kavra::host::PreparaEnvioPagamento(*envio, lote)) {
            ADD_FAILURE() << "batch " << lote << " not found";
            return false;
        }
        try {
            Job(&variavel, senha.get());
        } catch (const kavra::Abort &) {
            return false;
        }
        return true;
    }
    // Keeps only these items of the batch under test.
    // Only these payables of the fixture batch, and no transfer.
    void somenteItens(const QString &itens) {
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO NOT IN ("_qs + itens + u")"_qs);
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    }
    // Positions of a record as a layout counts them (1-based, inclusive).
    static QString pos(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }
    // The batch under test.
    QString situacao() {
        return scalar(u"SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs + QString::number(lote)).toString();
    }
    QVariant nomeArquivo() {
        return scalar(u"SELECT NOME_ARQUIVO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs + QString::number(lote));
    }
    int contador(int conta) {
        return scalar(u"SELECT SEQUENCIAL_PAGA_ELETRONICO FROM KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                      u"WHERE SEQUENCIAL_CONTA_CORRENTE = "_qs + QString::number(conta)).toInt();
    }
    int logs() { return scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs).toInt(); }
    QStringList observacoes() {
        QStringList out;
        auto c = connection->query(u"SELECT OBSERVACAO FROM KAVRA_FIN.LOG_REMESSA_PAGFOR ORDER BY SEQUENCIAL_TITULO_PAGAR, OBSERVACAO"_qs);
        while (c.next()) out << c.toString(0);
        return out;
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
    // A field of a record: the line by its first characters, the positions
    // and the text they must hold.
    struct CampoRegistro {
        const char *registro;
        int de, ate;
        QString esperado;
    };
    static void confereCampos(const QStringList &Linhas, std::initializer_list<CampoRegistro> Campos) {
        for (const CampoRegistro &c : Campos) {
            const QString line = linha(Linhas, QString::fromLatin1(c.registro));
            ASSERT_FALSE(line.isEmpty()) << c.registro;
            EXPECT_EQ(pos(line, c.de, c.ate), c.esperado) << c.registro << " " << c.de << "-" << c.ate;
        }
    }
    // Written once, checked field by field against the layout, and frozen:
    // the file must come out byte for byte the same.
    void comparaComCongelado(const QByteArray &written, const QString &golden) {
        if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(written);
        }
        EXPECT_EQ(written, lerBytes(golden));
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
    double lote = 10;
};
