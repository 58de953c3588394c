// Every record window of the module, opened on an existing record of the
// demo database: a clerk who only looks (each tab, each field in Tab order)
// and leaves, or saves what was only looked at, is asked nothing and nothing
// is written; one who types into a field is asked once.
#include "GoodsReturnsFixture.h"

#include "goods_returns/ExDevolucao.h"
#include "goods_returns/U_MotivoDevolucao.h"
#include "payables/AbaModalidadePagamento.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using namespace kavra;

namespace {

const QString kPergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Brings a control's tab pages to the front, outermost last.
void mostra(QWidget *w) {
    for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto *pilha = qobject_cast<QStackedWidget *>(p->parentWidget()))
            if (auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget())) abas->setCurrentWidget(p);
    QCoreApplication::processEvents();
}

// The focus through every control that takes it, in Tab order.
void passaFoco(QWidget *janela) {
    QList<QPointer<QWidget>> ordem;
    for (QWidget *w = janela->nextInFocusChain(); w && w != janela; w = w->nextInFocusChain())
        if (w->window() == janela && (w->focusPolicy() & Qt::TabFocus)) ordem << w;
    for (const QPointer<QWidget> &w : ordem) {
        if (!w || !w->isVisible() || !w->isEnabled() || !janela->isVisible()) continue;
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
}

// What a clerk who only looks does: every tab shown, the focus passed
// through the fields of each.
void olha(QWidget *janela) {
    passaFoco(janela);
    for (QTabWidget *abas : janela->findChildren<QTabWidget *>()) {
        if (abas->window() != janela) continue;
        for (int p = 0; p < abas->count(); ++p) {
            if (!abas->isTabVisible(p) || !abas->isTabEnabled(p)) continue;
            mostra(abas);
            abas->setCurrentIndex(p);
            QCoreApplication::processEvents();
            passaFoco(janela);
        }
    }
}

// Types into a field and leaves it with Tab.
void digita(QWidget *janela, const QString &campo, const QString &texto) {
    auto *edit = janela->findChild<QWidget *>(campo);
    ASSERT_NE(edit, nullptr) << campo.toStdString();
    mostra(edit);
    edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (auto *linha = qobject_cast<QLineEdit *>(edit)) linha->selectAll();
    QTest::keyClicks(edit, texto);
    // On to the next field, as Tab does (a memo may keep the Tab key).
    for (QWidget *w = edit->nextInFocusChain(); w && w != edit; w = w->nextInFocusChain())
        if (w->window() == janela && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    QCoreApplication::processEvents();
    if (edit->hasFocus()) edit->clearFocus();   // a memo may keep the focus: as a click elsewhere
    QCoreApplication::processEvents();
}

// The exit button when the window has one.
void sai(ui::Form *janela) {
    if (auto *sair = janela->findChild<QAbstractButton *>(QStringLiteral("B_Sair"))) sair->click();
    else janela->close();
}

class JanelasSemAlteracaoTest : public GoodsReturnsTest {
protected:
    void SetUp() override {
        GoodsReturnsTest::SetUp();
        usaDemo();
        // A payment instruction on the invoice's payable, whose distribution is whole.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, "
                            "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR) VALUES (7290, 7205, 237, '01', 'Crédito em Conta Corrente', 1000);"));
        // The Bradesco boleto payable's cost distribution, whole, so that only its instruction is looked at.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                            "ORIGEM, VALOR) VALUES (7590, 7502, 3101, 'M', 1875.40);"));
        // A comment of the clerk's own: only its author may change it.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
                            "COMENTARIO, DATA_PROX_OCORRENCIA, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (950, 1, 'Ligar na segunda.', "
                            "TRUNC(SYSDATE) + 4, TRUNC(SYSDATE) - 1, 'KAVRA');"));
    }
    // Every row of the tables, each as text, sorted: a server may hand
    // rewritten rows back in another order.
    QStringList conteudo(const QStringList &tabelas) {
        QStringList out;
        for (const QString &t : tabelas) {
            db::Query q(QStringLiteral("Data_Base"));
            q.sql().setText(u"SELECT * FROM "_qs + t);
            q.open();
            QStringList linhas;
            for (; !q.eof(); q.next()) {
                QStringList valores;
                for (int i = 0; i < q.fieldCount(); ++i) valores << q.field(i).asString();
                linhas << t + u':' + valores.join(u'|');
            }
            std::sort(linhas.begin(), linhas.end());
            out << linhas;
        }
        return out;
    }
    // Opens `janela` over its record from the screens a clerk goes through,
    // running `naJanela` on it; the windows on the way are left unchanged.
    using Abertura = std::function<void(const std::function<void(ui::Form *)> &naJanela)>;

    // From a window already shown, the button that opens the next one (run
    // from the window's own loop) and the window left after it.
    void depois(ui::Form *pai, const std::function<void()> &abre) {
        QTimer::singleShot(0, pai, [pai, abre] {
            abre();
            sai(pai);
            if (pai->isVisible()) {
                ADD_FAILURE() << "the window on the way stayed open: " << pai->metaObject()->className();
                pai->hide();
            }
        });
    }

    // Runs `antes` on the window of type Detalhe once it shows.
    template <class Detalhe> void quandoAbrir(const std::function<void(Detalhe &)> &antes) {
        if (!antes) return;
        driver.then([this, antes](ui::Form *f) {
            auto *detalhe = qobject_cast<Detalhe *>(f);
            ASSERT_NE(detalhe, nullptr);
            depois(detalhe, [detalhe, antes] { antes(*detalhe); });
        });
    }
    Abertura tituloReceber(double chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe &)> &antes = {}) {
        return [this, chave, antes](const std::function<void(ui::Form *)> &naJanela) {
            auto *lista = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
            db::Query &q = lista->Q_Titulo_Receber;
            q.close();
            q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
            q.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
            for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
            q.open();
            quandoAbrir(antes);
            driver.then(naJanela);
            lista->B_AlteraClick(nullptr);
        };
    }
    Abertura tituloPagar(double chave, const std::function<void(TF_Titulo_Pagar_Detalhe &)> &antes = {}) {
        return [this, chave, antes](const std::function<void(ui::Form *)> &naJanela) {
            auto *lista = ui::Application::instance().createForm<TF_Titulo_Pagar>();
            db::Query &q = lista->Q_TituloPagar;
            q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
            q.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
            for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
            q.paramByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(0);
            q.open();
            quandoAbrir(antes);
            driver.then(naJanela);
            lista->B_AlteraClick(nullptr);
        };
    }
    // The payable's payment instruction, from its tab's "Modifica".
    Abertura instrucaoPagamento(double titulo) {
        return tituloPagar(titulo, [](TF_Titulo_Pagar_Detalhe &d) {
            auto *aba = d.findChild<AbaModalidadePagamento *>();
            ASSERT_NE(aba, nullptr);
            mostra(aba->SpeedButton2);
            aba->SpeedButton2->click();
        });
    }
    Abertura banco(int codigo, const std::function<void(TF_Banco_Detalhe &)> &antes = {}) {
        return [this, codigo, antes](const std::function<void(ui::Form *)> &naJanela) {
            auto *lista = ui::Application::instance().createForm<TF_Banco>();
            lista->Q_Banco.open();
            ASSERT_TRUE(lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), codigo));
            quandoAbrir(antes);
            driver.then(naJanela);
            lista->B_AlteraClick(nullptr);
        };
    }
};

// Each window over a record of the demo: looked at and left, then changed
// in one field and left without saving.
TEST_F(JanelasSemAlteracaoTest, LookingAsksNothingAndWritesNothing) {
    struct Janela {
        const char *nome;
        Abertura abre;
        QStringList tabelas;   // what the window edits
        QString campo, texto;  // the change typed in the last round
        // Its "Grava" effectuates rather than saves (the re-invoiced order
        // makes its shipping manifest), so it is not pressed on a look.
        bool efetiva = false;
    };
    const double liquidado = scalar(u"SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '10003'"_qs).toDouble();
    const Janela janelas[] = {
        {"receivable title, open", tituloReceber(1), {u"KAVRA_FIN.TITULO_RECEBER"_qs}, u"DBEdit6"_qs, u"7"_qs},
        {"receivable title, settled", tituloReceber(liquidado), {u"KAVRA_FIN.TITULO_RECEBER"_qs}, u"DBEdit6"_qs, u"7"_qs},
        {"receivable instruction",
         tituloReceber(1,
                       [](TF_Titulo_Receber_Novo_Detalhe &d) {
                           mostra(d.b_mod_Instrucao);
                           ASSERT_TRUE(d.Q_Instrucao.locate(u"SEQUENCIAL_INSTRUCAO_RECEBER"_qs, 2));
                           d.b_mod_Instrucao->click();
                       }),
         {u"KAVRA_FIN.INSTRUCAO_TITULO"_qs, u"KAVRA_FIN.TITULO_RECEBER"_qs}, u"DBMemo1"_qs, u"x"_qs},
        {"receivable comment",
         tituloReceber(1,
                       [](TF_Titulo_Receber_Novo_Detalhe &d) {
                           mostra(d.b_Mod_Comentario);
                           ASSERT_TRUE(d.Q_Comentario.locate(u"ID_COMENTARIO_TITULO_RECEBER"_qs, 950));
                           d.b_Mod_Comentario->click();
                       }),
         {u"KAVRA_FIN.COMENTARIO_TITULO_RECEBER"_qs}, u"DBRichEditComentario"_qs, u"x"_qs},
        {"payable title", tituloPagar(7201), {u"KAVRA_FIN.TITULO_PAGAR"_qs}, u"DBEdit9"_qs, u"1"_qs},
        {"payable from an invoice", tituloPagar(7205), {u"KAVRA_FIN.TITULO_PAGAR"_qs}, u"DBEdit9"_qs, u"1"_qs},
        {"payable cost line",
         tituloPagar(7205,
                     [](TF_Titulo_Pagar_Detalhe &d) {
                         mostra(d.b_modifica);
                         d.b_modifica->click();
                     }),
         {u"KAVRA_FIN.CUSTO_TITULO_PAGAR"_qs, u"KAVRA_FIN.TITULO_PAGAR"_qs}, u"DBEdit1"_qs, u"1"_qs},
        {"payment instruction", instrucaoPagamento(7205), {u"KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs, u"KAVRA_FIN.TITULO_PAGAR"_qs},
         u"DBEdit1"_qs, u"1"_qs},
        // A Bradesco boleto payment stored without the payee's agency and account.
        {"payment instruction, boleto", instrucaoPagamento(7502),
         {u"KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs, u"KAVRA_FIN.TITULO_PAGAR"_qs}, u"DBEdit1"_qs, u"1"_qs},
        {"bank", banco(1), {u"KAVRA_FIN.BANCO"_qs}, u"DBEdit3"_qs, u"x"_qs},
        {"barcode type",
         banco(1,
               [](TF_Banco_Detalhe &d) {
                   mostra(d.bt_ModificaTpCodBar);
                   d.bt_ModificaTpCodBar->click();
               }),
         {u"KAVRA_FIN.TIPO_CODBAR"_qs, u"KAVRA_FIN.BANCO"_qs}, u"DBEdit1"_qs, u"x"_qs},
        {"statement history",
         banco(1,
               [](TF_Banco_Detalhe &d) {
                   mostra(d.b_modifica);
                   d.b_modifica->click();
               }),
         {u"KAVRA_FIN.HISTORICO_CONCILIACAO_EXTRATO"_qs, u"KAVRA_FIN.BANCO"_qs}, u"DBEdit1"_qs, u"x"_qs},
        {"return reason",
         [this](const std::function<void(ui::Form *)> &naJanela) {
             auto *lista = ui::Application::instance().createForm<TF_MotivoDevolucao>();
             lista->show();
             driver.then(naJanela);
             lista->B_Altera->click();
         },
         {u"KAVRA_VEN.MOTIVO_DEVOLUCAO_VENDA"_qs}, u"DBEditDescricao"_qs, u"x"_qs},
        {"re-invoiced order",
         [this](const std::function<void(ui::Form *)> &naJanela) {
             driver.then(naJanela);
             ExDevolucaoDigitacaoPedido(2);
         },
         {u"KAVRA_VEN.PEDIDO"_qs, u"KAVRA_VEN.ITEM_PEDIDO"_qs}, u"DBMemo_OBSERVACAO"_qs, u"x"_qs, true},
    };
    enum class Volta { Olha, Grava, Altera };
    for (const Janela &j : janelas) {
        SCOPED_TRACE(j.nome);
        const QStringList antes = conteudo(j.tabelas);
        for (const Volta volta : {Volta::Olha, Volta::Grava, Volta::Altera}) {
            const bool altera = volta == Volta::Altera;
            SCOPED_TRACE(volta == Volta::Olha ? "looked at" : volta == Volta::Grava ? "saved unchanged" : "changed");
            QString aberta;
            j.abre([&](ui::Form *janela) {
                aberta = QString::fromLatin1(janela->metaObject()->className());
                olha(janela);
                if (altera) {
                    digita(janela, j.campo, j.texto);
                    dialogs->answer(ui::mrNo);
                }
                // Saving what was only looked at stores what was stored.
                auto *grava = janela->findChild<QAbstractButton *>(QStringLiteral("B_Grava"));
                if (volta == Volta::Grava && !j.efetiva && grava && grava->isVisible() && grava->isEnabled()) grava->click();
                if (janela->isVisible()) sai(janela);
                EXPECT_FALSE(janela->isVisible());
                if (janela->isVisible()) janela->hide();
            });
            EXPECT_EQ(driver.pending(), 0);
            EXPECT_EQ(dialogs->pendingAnswers(), 0) << "no question was asked";
            EXPECT_EQ(shown(), altera ? QStringList{kPergunta} : QStringList{}) << aberta.toStdString();
            const QStringList depois = conteudo(j.tabelas);
            QStringList mudadas;
            for (const QString &linha : depois)
                if (!antes.contains(linha)) mudadas << linha;
            EXPECT_EQ(depois.size(), antes.size()) << aberta.toStdString();
            EXPECT_TRUE(mudadas.isEmpty()) << aberta.toStdString() << " wrote:\n" << mudadas.join(u'\n').toStdString();
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            errors.clear();
            ui::Application::instance().releaseOwned();
        }
    }
}

} // namespace
