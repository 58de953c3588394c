#pragma once
#include "host_api/TF_Processar_Retorno.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// One record of a bank file, written field by field at the layout's
// positions (1-based, first-last) over blanks.
class Registro {
public:
    explicit Registro(int largura = 240) : m_texto(largura, u' ') {}
    // Text left-aligned and blank-filled to the field's width.
    Registro &txt(int primeiro, int ultimo, const QString &valor) {
        const int largura = ultimo - primeiro + 1;
        m_texto.replace(primeiro - 1, largura, valor.leftJustified(largura, u' ', true));
        return *this;
    }
    // A number right-aligned and zero-filled.
    Registro &num(int primeiro, int ultimo, qint64 valor) {
        const int largura = ultimo - primeiro + 1;
        return txt(primeiro, ultimo, QString::number(valor).rightJustified(largura, u'0', true));
    }
    const QString &texto() const { return m_texto; }
    // The amount (cents) this record adds to its lote's or file's total.
    Registro &soma(qint64 valor) {
        m_soma = valor;
        return *this;
    }
    qint64 soma() const { return m_soma; }

private:
    QString m_texto;
    qint64 m_soma = 0;
};

// Records of the layouts that number every record in their last six
// positions, numbered in order.
inline QList<Registro> numerado(QList<Registro> registros) {
    for (int i = 0; i < registros.size(); ++i) {
        const int largura = int(registros[i].texto().size());
        registros[i].num(largura - 5, largura, i + 1);
    }
    return registros;
}

// A fresh embedded server in memory attached to "Data_Base", the host's
// return screen, scripted dialogs and a folder for the files.
class RetornoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "returns_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
        database.attach(connection.get());
        auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
        scripted->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        dialogs = scripted.get();
        kavra::ui::Application::instance().setDialogs(std::move(scripted));
        tela = std::make_unique<TF_Processar_Retorno>(nullptr, &database);
        variavel = tela.get();
        ASSERT_TRUE(dir.isValid());
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA) VALUES (1, 1)"));
    }
    void TearDown() override {
        tela.reset();
        kavra::ui::Application::instance().setDialogs(nullptr);
    }
    // A payment item the remittance wrote: its key, title and modality.
    void item(int sequencial, int titulo, int modalidade, const char *retorno = nullptr) {
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, "
                                           "SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, RETORNO) "
                                           "VALUES (:S, 1, :T, :M, :R)"),
                            {{QStringLiteral("S"), sequencial}, {QStringLiteral("T"), titulo},
                             {QStringLiteral("M"), modalidade}, {QStringLiteral("R"), retorno ? QString::fromLatin1(retorno) : QString()}});
    }
    // A transfer between the company's accounts that a remittance sent.
    void transferencia(int id, const char *retorno = nullptr) {
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, "
                                           "SEQUENCIAL_PAGAMENTO, RETORNO) VALUES (:I, 1, :R)"),
                            {{QStringLiteral("I"), id}, {QStringLiteral("R"), retorno ? QString::fromLatin1(retorno) : QString()}});
    }
    // A title's payment modality paid by the boleto of a tracking code.
    void modalidadeRastreada(int modalidade, int titulo, const QString &rastreamento) {
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR) VALUES (:T)"),
                            {{QStringLiteral("T"), titulo}});
        connection->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
                                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_RASTREAMENTO) VALUES (:M, :T, :C)"),
                            {{QStringLiteral("M"), modalidade}, {QStringLiteral("T"), titulo}, {QStringLiteral("C"), rastreamento}});
    }
    // Runs a job that must fail and gives its message.
    QString falha(void (*Job)(TF_Processar_Retorno **)) {
        try {
            Job(&variavel);
        } catch (const kavra::Exception &e) {
            return e.message();
        }
        ADD_FAILURE() << "no failure";
        return {};
    }
    // Writes the records as a CRLF file and names it on the screen.
    QString arquivo(const QList<Registro> &registros, const QString &nome = QStringLiteral("retorno.ret")) {
        QByteArray bytes;
        for (const Registro &r : registros) bytes += r.texto().toLatin1() + "\r\n";
        return bruto(bytes, nome);
    }
    // Writes the lines as a CRLF file and names it on the screen.
    QString linhas(const QStringList &Linhas) {
        QByteArray bytes;
        for (const QString &linha : Linhas) bytes += linha.toLatin1() + "\r\n";
        return bruto(bytes);
    }
    QString bruto(const QByteArray &bytes, const QString &nome = QStringLiteral("retorno.ret")) {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        tela->Edit2->setText(caminho);
        return caminho;
    }
    // Q_Retorno as a table of the columns asked for, one text row per row
    // ("|" between columns; dates dd/mm/yyyy, numbers shortest).
    QStringList grade(const QStringList &colunas) {
        QStringList linhas;
        kavra::db::Query &q = *tela->Q_Retorno;
        if (!q.isActive()) return linhas;
        const int atual = q.recNo();
        for (q.first(); !q.eof(); q.next()) {
            QStringList valores;
            for (const QString &c : colunas) valores << q.fieldByName(c).asString();
            linhas << valores.join(u'|');
        }
        q.setRecNo(atual);
        return linhas;
    }

    std::unique_ptr<kavra::db::Connection> connection;
    kavra::db::Database database{QStringLiteral("Data_Base")};
    kavra::ui::ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TF_Processar_Retorno> tela;
    TF_Processar_Retorno *variavel = nullptr;
    QTemporaryDir dir;
};
