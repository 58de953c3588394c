// Every window the host's main window opens, on the demo database, walked as
// a clerk who only looks: Tab from the first control reaches every editable
// control once in the order they are seen (each tab page too), no two
// captions share an accelerator, every enabled button runs something, Esc
// (or "Sair" where Esc is not the window's way out) leaves it, no message
// shows, and nothing is written.
#include "PercursoJanela.h"

#include "host/HostCommands.h"
#include "host/JanelaPrincipal.h"
#include "host_api/ModuleExports.h"
#include "platform/db/Connection.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::host::testing;

namespace {

QApplication *testApp() {
    static int argc = 1;
    static char name[] = "host_janelas_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// One window: the menu item that leads to it, the answers to the item's
// questions, and the buttons that open it, window by window, from the one
// the item opens.
struct Janela {
    const char *menu;
    QStringList respostas;
    QStringList caminho;
    bool escFecha = true;   // false: a browse screen, whose way out is "Sair" (Alt+F4), not Esc
    // A new record whose exits fill defaults as Tab passes them (a receivable's
    // discount 0): leaving asks, and No discards it.
    bool perguntaAoSair = false;
};

// The per-session and work tables that any reading uses.
bool tabelaDeTrabalho(const QString &nome) {
    return nome.startsWith(u"KAVRA__KAVRA_SESSION"_qs) || nome.startsWith(u"KAVRA__CLAUSULA_IN"_qs);
}

class JanelasTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(pasta.isValid());
        connection = db::server::openDatabase(pasta.filePath(u"demo.db"_qs));
        db::server::loadDemoData(*connection);
        db::server::setMasterDatabase(*connection, u"demo-master.db"_qs);
        db::server::loadMasterDemoData(*connection);
        db::server::attachMaster(*connection, db::server::masterDatabase(*connection));
        host::escreveSessao(*connection, u"kavra"_qs, u"1"_qs, u"1"_qs);
        auto scripted = std::make_unique<ui::ScriptedDialogs>();
        dialogs = scripted.get();
        dialogs->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        ui::Application::instance().setDialogs(std::move(scripted));
        ui::Application::instance().setExceptionHook([this](const std::exception &e) { erros << QString::fromUtf8(e.what()); });
        library = dlopen(KAVRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        contexto = std::make_unique<host::HostContext>(host::HostContext{*connection, library, {}, saida});
        contexto->proc<host_api::DBSyncProc>(host_api::kDBSync)(nullptr, connection.get(), nullptr);
        principal = std::make_unique<QMainWindow>();
        host::montaMenus(*principal, *contexto);
        ui::Application::instance().setWindow(principal.get());
        principal->show();
    }
    void TearDown() override {
        ui::Application::instance().setWindow(nullptr);
        if (library) {
            contexto->proc<host_api::LibExitProc>(host_api::kLibExit)();
            dlclose(library);
        }
        ui::Application::instance().setExceptionHook(nullptr);
        ui::Application::instance().setDialogs(nullptr);
    }

    // Every table's rows, hashed.
    QByteArray conteudo() {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        db::Cursor tabelas = connection->query(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_qs);
        QStringList nomes;
        while (tabelas.next()) nomes << tabelas.toString(0);
        for (const QString &nome : nomes) {
            if (!nome.contains(u"__"_qs) || tabelaDeTrabalho(nome)) continue;
            db::Cursor linhas = connection->query(u"SELECT * FROM "_qs + QString(nome).replace(u"__"_qs, u"."_qs));
            QStringList todas;
            while (linhas.next()) {
                QStringList valores;
                for (int i = 0; i < linhas.columnCount(); ++i) valores << linhas.toString(i);
                todas << valores.join(u'|');
            }
            todas.sort();
            hash.addData((nome + u'\n' + todas.join(u'\n')).toUtf8());
        }
        return hash.result();
    }

    QAction *itemDoMenu(const QString &rotulo) {
        for (QAction *menu : principal->menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == rotulo) return item;
        return nullptr;
    }

    // The checks of a window as it shows, then on each of its other tab pages.
    QStringList examina(QWidget *janela) {
        QStringList faltas;
        auto confere = [&](const QString &onde) {
            for (const QString &f : faltasTab(janela) + aceleradoresRepetidos(janela) + botoesSemAcao(janela))
                faltas << onde + f;
        };
        confere({});
        for (QTabWidget *abas : janela->findChildren<QTabWidget *>()) {
            if (abas->window() != janela || !abas->isVisible()) continue;
            const int inicial = abas->currentIndex();
            for (int i = 0; i < abas->count(); ++i) {
                if (i == inicial || !abas->isTabVisible(i) || !abas->isTabEnabled(i)) continue;
                abas->setCurrentIndex(i);
                QCoreApplication::processEvents();
                confere(u"aba \""_qs + abas->tabText(i) + u"\": "_qs);
            }
            abas->setCurrentIndex(inicial);
            QCoreApplication::processEvents();
        }
        return faltas;
    }

    // Leaves the window as the clerk would; false when it stays.
    bool sai(QWidget *janela, bool porEsc) {
        if (porEsc) {
            QWidget *foco = QApplication::focusWidget();
            QTest::keyClick(foco && foco->window() == janela ? foco : janela, Qt::Key_Escape);
        } else if (auto *sair = janela->findChild<QAbstractButton *>(u"B_Sair"_qs)) {
            sair->click();
        } else {
            janela->close();
        }
        QCoreApplication::processEvents();
        if (!janela->isVisible()) return true;
        janela->hide();
        return false;
    }

    // Runs the menu item and, in the windows it opens, clicks the way down
    // to the window to walk; every window on the way is left again.
    void percorre(const Janela &j) {
        QAction *item = itemDoMenu(QString::fromUtf8(j.menu));
        ASSERT_NE(item, nullptr) << j.menu;
        for (const QString &r : j.respostas) dialogs->answerInput(r);
        int passo = 0;
        bool examinada = false;
        QList<QPointer<QWidget>> vistas;
        QTimer sonda;
        sonda.setInterval(0);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            QWidget *janela = QApplication::activeModalWidget();
            if (!janela || vistas.contains(janela)) return;
            vistas << janela;
            const bool destino = passo == j.caminho.size();
            const QString botao = destino ? QString() : j.caminho.at(passo++);
            QTimer::singleShot(0, janela, [=, this, &examinada] {
                if (destino) {
                    const QStringList faltas = examina(janela);
                    examinada = true;
                    EXPECT_TRUE(faltas.isEmpty()) << descreve(janela).toStdString() << ":\n" << faltas.join(u'\n').toStdString();
                } else if (auto *b = janela->findChild<QAbstractButton *>(botao)) {
                    b->click();
                } else {
                    ADD_FAILURE() << "no button " << botao.toStdString() << " in " << descreve(janela).toStdString();
                }
                // The windows on the way are browse screens.
                const bool porEsc = destino && j.escFecha;
                if (destino && j.perguntaAoSair) dialogs->answer(ui::mrNo);
                EXPECT_TRUE(sai(janela, porEsc)) << descreve(janela).toStdString() << (porEsc ? " stays after Esc" : " stays after Sair");
            });
        });
        sonda.start();
        item->trigger();
        sonda.stop();
        EXPECT_TRUE(examinada) << "the window was never reached";
        EXPECT_EQ(dialogs->pendingAnswers(), 0);
    }

    QTemporaryDir pasta;
    std::unique_ptr<db::Connection> connection;
    ui::ScriptedDialogs *dialogs = nullptr;
    QStringList erros;
    void *library = nullptr;
    QString textoSaida;
    QTextStream saida{&textoSaida};
    std::unique_ptr<host::HostContext> contexto;
    std::unique_ptr<QMainWindow> principal;
};

TEST_F(JanelasTest, EveryWindowIsReachableByKeyboardAndLeftUnchanged) {
    const Janela janelas[] = {
        {"&Enviar pagamento eletrônico ao banco...", {}, {}},
        {"Títulos a &Receber", {}, {}, false},
        {"Títulos a &Receber", {}, {u"B_Altera"_qs}},
        {"Títulos a &Receber", {}, {u"B_Novo"_qs}, true, true},
        {"&Liquidação de Títulos", {}, {}},
        {"Impressão de &Cheques", {}, {}},
        {"Títulos a &Pagar", {}, {}, false},
        {"Títulos a &Pagar", {}, {u"B_Altera"_qs}},
        {"&Modalidade de Pagamento de um Título...", {u"7205"_qs}, {}},
        {"Processar Arquivo &Retorno", {}, {}},
        {"&Devolução de Produtos de uma Nota...", {u"7800"_qs}, {}},
        {"&Motivos de Devolução", {}, {}, false},
        {"&Motivos de Devolução", {}, {u"B_Altera"_qs}},
        {"&Motivos de Devolução", {}, {u"B_Novo"_qs}},
        {"Cadastro de &Bancos", {}, {}, false},
        {"Cadastro de &Bancos", {}, {u"B_Altera"_qs}},
        {"Cadastro de &Bancos", {}, {u"B_Novo"_qs}},
    };
    const QStringList menus = aceleradoresRepetidos(principal.get());
    EXPECT_TRUE(menus.isEmpty()) << menus.join(u'\n').toStdString();
    for (const Janela &j : janelas) {
        SCOPED_TRACE(QString(QString::fromUtf8(j.menu) + u" → "_qs + j.caminho.join(u" → "_qs)).toStdString());
        const QByteArray antes = conteudo();
        percorre(j);
        EXPECT_EQ(conteudo(), antes) << "looking wrote to the database";
        QList<ui::DialogRecord> mostrados = dialogs->takeRecords();
        if (j.perguntaAoSair)
            EXPECT_EQ(mostrados.removeAll(ui::DialogRecord{ui::DialogKind::Confirmation, u"Confirmação"_qs,
                                                           u"Dados alterados. Deseja gravar o registro?"_qs}),
                      1);
        // The item's own questions and its output window are the menu's, not the window's.
        for (const ui::DialogRecord &r : mostrados)
            if (r.kind != ui::DialogKind::Input && r.kind != ui::DialogKind::Preview) ADD_FAILURE() << "shown: " << r.text.toStdString();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        erros.clear();
    }
}

} // namespace
