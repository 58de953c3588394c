// Every window the host's main window opens, on the demo database, walked as
// a clerk who only looks: Tab from the first control reaches every editable
// control once in the order they are seen (each tab page too), no two
// captions share an accelerator, every enabled button runs something, Esc
// (or "Sair" where Esc is not the window's way out) leaves it, no message
// shows, and nothing is written.
#include "frame/tests/TestApp.h"
#include "ModuloCarregado.h"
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
#include <QLineEdit>
#include <QMap>
#include <QCryptographicHash>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::host::testing;

namespace {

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
    // A wizard: the stacked widget whose pages are walked one by one, and the
    // button that cancels it (a wizard is left by its cancel, not by Esc).
    const char *paginas = nullptr;
    const char *cancela = nullptr;
    // The table a new record writes at once, before it is saved (a numbered
    // order's event row, which stays when the order is dropped).
    const char *escritaAoAbrir = nullptr;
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
        ASSERT_NO_FATAL_FAILURE(modulo.carrega(*connection, saida));
        dialogs = modulo.dialogs;
        // After the module's own (its error window): what a window raises is collected.
        ui::Application::instance().setExceptionHook([this](const std::exception &e) { erros << QString::fromUtf8(e.what()); });
        principal = std::make_unique<QMainWindow>();
        host::montaMenus(*principal, *modulo.contexto);
        ui::Application::instance().setWindow(principal.get());
        principal->show();
    }
    void TearDown() override {
        ui::Application::instance().setWindow(nullptr);
        modulo.descarrega();
        ui::Application::instance().setExceptionHook(nullptr);
    }

    // Every table's rows, hashed table by table.
    QMap<QString, QByteArray> conteudo() {
        QMap<QString, QByteArray> tabelas;
        db::Cursor lista = connection->query(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_qs);
        QStringList nomes;
        while (lista.next()) nomes << lista.toString(0);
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
            tabelas.insert(nome, QCryptographicHash::hash(todas.join(u'\n').toUtf8(), QCryptographicHash::Sha1));
        }
        return tabelas;
    }
    // The tables whose rows differ.
    static QStringList alteradas(const QMap<QString, QByteArray> &antes, const QMap<QString, QByteArray> &depois) {
        QStringList nomes;
        for (auto it = depois.begin(); it != depois.end(); ++it)
            if (antes.value(it.key()) != it.value()) nomes << it.key();
        return nomes;
    }

    QAction *itemDoMenu(const QString &rotulo) {
        for (QAction *menu : principal->menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == rotulo) return item;
        return nullptr;
    }

    // The checks of a window as it shows, then on each of its other tab pages
    // (and wizard pages).
    QStringList examina(QWidget *janela, const char *paginas) {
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
        if (!paginas) return faltas;
        auto *assistente = janela->findChild<QStackedWidget *>(QString::fromLatin1(paginas));
        if (!assistente) return faltas << u"no pages "_qs + QString::fromLatin1(paginas);
        const int inicial = assistente->currentIndex();
        for (int i = 0; i < assistente->count(); ++i) {
            if (i == inicial) continue;
            assistente->setCurrentIndex(i);
            QCoreApplication::processEvents();
            confere(u"página "_qs + QString::number(i) + u": "_qs);
        }
        assistente->setCurrentIndex(inicial);
        QCoreApplication::processEvents();
        return faltas;
    }

    // Leaves the window as the clerk would; false when it stays.
    bool sai(QWidget *janela, bool porEsc, const char *cancela = nullptr) {
        if (cancela) {
            if (auto *b = janela->findChild<QAbstractButton *>(QString::fromLatin1(cancela))) b->click();
        } else if (porEsc) {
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
    // to the window to walk; every window on the way is left again. `noDestino`
    // is what is done in the window reached (the clerk's checks by default).
    void percorre(const Janela &j, const std::function<void(QWidget *)> &noDestino = {}) {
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
                    examinada = true;
                    if (noDestino) {
                        noDestino(janela);
                    } else {
                        const QStringList faltas = examina(janela, j.paginas);
                        EXPECT_TRUE(faltas.isEmpty()) << descreve(janela).toStdString() << ":\n" << faltas.join(u'\n').toStdString();
                    }
                } else if (auto *b = janela->findChild<QAbstractButton *>(botao)) {
                    b->click();
                } else {
                    ADD_FAILURE() << "no button " << botao.toStdString() << " in " << descreve(janela).toStdString();
                }
                // The windows on the way are browse screens.
                const bool porEsc = destino && j.escFecha;
                if (destino && j.perguntaAoSair) dialogs->answer(ui::mrNo);
                EXPECT_TRUE(sai(janela, porEsc, destino ? j.cancela : nullptr)) << descreve(janela).toStdString() << (porEsc ? " stays after Esc" : " stays after Sair");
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
    QString textoSaida;
    QTextStream saida{&textoSaida};
    host::testing::ModuloCarregado modulo;
    ui::ScriptedDialogs *dialogs = nullptr;
    QStringList erros;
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
        {"&Modalidade de Pagamento de um Título...", {u"NFE-88123"_qs}, {}},
        {"Processar Arquivo &Retorno", {}, {}},
        {"&Devolução de Produtos de uma Nota...", {u"17800"_qs}, {}},
        {"&Devolução de Produtos de uma Nota...", {u"17800"_qs}, {u"B_Confirmar"_qs}, true, false, "Notebook1", "SpeedButton13"},
        {"&Pedido de Devolução", {}, {}, true, true, nullptr, nullptr, "KAVRA_VEN__OCORRENCIA_PEDIDO"},
        {"D&etalhes da Devolução de um Título...", {u"7001/01"_qs}, {}},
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
        const auto antes = conteudo();
        percorre(j);
        QStringList escritas = alteradas(antes, conteudo());
        if (j.escritaAoAbrir) escritas.removeAll(QString::fromLatin1(j.escritaAoAbrir));
        EXPECT_TRUE(escritas.isEmpty()) << "looking wrote to " << escritas.join(u", "_qs).toStdString();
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

// One field of each kind of window that takes a code with a lookup: a code
// not on file is refused when the field is left, naming the field, and the
// focus stays on it.
TEST_F(JanelasTest, AnUnknownCodeIsRefusedWhereItIsTyped) {
    struct Campo {
        Janela janela;
        const char *campo;
        const char *rotulo;
    };
    const Campo campos[] = {
        {{"Títulos a &Receber", {}, {u"B_Novo"_qs}, true, true}, "DBEdit13", "Moeda"},
        {{"Títulos a &Receber", {}, {u"B_Altera"_qs, u"b_add_instrucao"_qs}}, "DBEdit1", "Instrução"},
        {{"Títulos a &Pagar", {}, {u"B_Novo"_qs}}, "DBEdit2", "Fornecedor"},
        {{"Títulos a &Pagar", {}, {u"B_Altera"_qs, u"b_adiciona"_qs}}, "DBEdit2", "Objeto Custo"},
        {{"Títulos a &Pagar", {}, {u"B_Altera"_qs, u"b_add_ocorrencia"_qs}}, "DBEdit1", "Ocorrência"},
        {{"&Modalidade de Pagamento de um Título...", {u"NFE-88123"_qs}, {}}, "DBEdit2", "Banco"},
        {{"&Pedido de Devolução", {}, {}, true, true}, "DBEdit4", "Cliente"},
    };
    for (const Campo &c : campos) {
        const Janela &j = c.janela;
        SCOPED_TRACE(QString(QString::fromUtf8(j.menu) + u" → "_qs + j.caminho.join(u" → "_qs) + u" → "_qs
                             + QString::fromLatin1(c.campo)).toStdString());
        percorre(j, [&](QWidget *janela) {
            auto *edit = janela->findChild<QLineEdit *>(QString::fromLatin1(c.campo));
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible() && edit->isEnabled()) << descreve(edit).toStdString();
            const QString antes = edit->text();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, u"987654"_qs);
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(erros, QStringList{QString::fromUtf8(c.rotulo) + u": o código 987654 não está cadastrado."_qs});
            EXPECT_EQ(QApplication::focusWidget(), edit) << "the focus left the refused field";
            erros.clear();
            // What was there goes back, so that leaving asks only where a new record does.
            edit->selectAll();
            if (antes.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
            else QTest::keyClicks(edit, antes);
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        });
        dialogs->takeRecords();
        erros.clear();
    }
}

} // namespace
