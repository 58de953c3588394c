#include "receivables/tests/ReceivablesFixture.h"

#include "frame/tests/FormsFixture.h"
#include "receivables/InstrucaoLoteRegras.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Instrucao_Titulo_Pesquisa.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace L = InstrucaoLote;
namespace ui = kavra::ui;
using T = L::DadosDevolucao;

// Kind of return × extent × weight break, with and without electronic
// collection; the kinds without a proposal keep the instruction.
TEST(InstrucaoLote, PropostaPorTipoDeDevolucao) {
    struct Caso {
        int tipo;
        bool integral, quebra;
        const char *comEnvio, *semEnvio;
    } casos[] = {
        {T::Classificacao, false, false, "CLASSIFICACAO_COM_ENVIO", "CLASSIFICACAO_SEM_ENVIO"},
        {T::Devolucao, true, true, "CLASSIFICACAO_COM_ENVIO", "CLASSIFICACAO_SEM_ENVIO"},
        {T::Devolucao, false, false, "CODIGO_INSTRUCAO_PARCIAL", "INSTRUCAO_PARCIAL_DEPOSITO"},
        {T::Refaturamento, true, false, "CODIGO_INSTRUCAO_INTEGRAL", "INSTRUCAO_INTEGRAL_DEPOSITO"},
        {T::Refaturamento, false, true, "CODIGO_INSTRUCAO_PARCIAL", "INSTRUCAO_PARCIAL_DEPOSITO"},
        {T::AbatimentoOutraVenda, true, false, "DEVOLUCAO_OUTRA_VENDA_C_ENVIO", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
        {T::Bonificacao, true, false, nullptr, nullptr},
        {T::DevolucaoRejeitada, false, true, nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        T d;
        d.tipo = c.tipo;
        d.integral = c.integral;
        d.quebraPeso = c.quebra;
        for (bool eletronica : {true, false}) {
            const char *esperado = eletronica ? c.comEnvio : c.semEnvio;
            const auto coluna = L::ColunaProposta(d, eletronica);
            if (!esperado) EXPECT_FALSE(coluna) << c.tipo;
            else EXPECT_EQ(coluna.value_or(QString()), QString::fromLatin1(esperado)) << c.tipo << " " << eletronica;
        }
    }
}

// The complement by composition, grouping and extent, as a number to the cent.
TEST(InstrucaoLote, ComplementoDaDevolucao) {
    struct Caso {
        const char *composicao;
        bool agrupado, integral;
        int tipo;
        double valor, abatimento, aberto;
        double esperado;
    } casos[] = {
        {"O", false, true, T::Devolucao, 100, 0, 100, 12.35},            // over-price rebate, to the cent
        {"", false, true, T::Devolucao, 2000, 0, 2000, 1234.5},          // integral: discount 2 + ICMS ST
        {"", false, true, T::Devolucao, 1000, 0, 800, 800},              // more than is open: the open value
        {"", false, false, T::Bonificacao, 2000, 0, 2000, 1234.5},       // bonus counts as integral
        {"", false, false, T::Devolucao, 2000, 0, 2000, 321.09},         // partial: the return's total
        {"", true, true, T::Devolucao, 1000, 100, 1000, 700},            // grouped: the discount
        {"", true, false, T::Devolucao, 750, 100, 750, 650},             // grouped, discount over the rest
    };
    for (const Caso &c : casos) {
        T d;
        d.composicao = QString::fromLatin1(c.composicao);
        d.pedidoAgrupado = c.agrupado;
        d.integral = c.integral;
        d.tipo = c.tipo;
        d.descontoSobrepreco = 12.345;
        d.totalDesconto2 = 1000;
        d.totalIcmsSt = 234.5;
        d.totalGeral = 321.09;
        d.totalDesconto = 700;
        EXPECT_DOUBLE_EQ(L::Complemento(d, {c.valor, c.abatimento, c.aberto}), c.esperado) << c.composicao << c.valor << c.aberto;
    }
    EXPECT_EQ(L::TextoComplemento(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(L::PerguntaValor(700.004, 700), QString());
    EXPECT_EQ(L::PerguntaValor(1234.5, 700),
              QStringLiteral("Valor da Instrução (R$ 1.234,50) não confere com o Valor Total da Devolução (R$ 700,00). Deseja Continuar!"));
}

class InstrucaoLoteTest : public ReceivablesTest {
protected:
    void SetUp() override {
        ReceivablesTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (20, 'Abatimento integral', 1, 'N');
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (21, 'Abatimento depósito', 1, 'N');
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_INTEGRAL, INSTRUCAO_INTEGRAL_DEPOSITO) VALUES (1, 20, 21);
UPDATE KAVRA_FIN.ESPECIE_COBRANCA SET COBRANCA_ELETRONICA = 1 WHERE ID_ESPECIE_COBRANCA = 1;
)"));
        for (int t : {10, 11, 12}) {
            titulo(t, 20, {}, QStringLiteral("VALOR = 1000"));
            exec(QStringLiteral("INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                                "SEQUENCIAL_PEDIDO) VALUES (%1, %1, 500);")
                     .arg(t));
        }
    }
    int conta(const QString &tabela) { return scalar(u"SELECT COUNT(*) FROM "_qs + tabela).toInt(); }
};

// Confirming writes every line with its tie to the return, or none when one
// fails; the retry then writes each line once.
TEST_F(InstrucaoLoteTest, ConfirmaTudoOuNada) {
    const auto linha = [](double titulo) {
        L::Linha l;
        l.titulo = titulo;
        l.codigo = 20;
        l.data = kavra::DateTime::today();
        l.complemento = QStringLiteral("700.00");
        l.observacao = QStringLiteral(".");
        return l;
    };
    {
        const kavra::db::testing::PlantedFailure falha(*connection, u"KAVRA_FIN.INSTRUCAO_TITULO"_qs, u"INSERT"_qs,
                                                       u"NEW.SEQUENCIAL_TITULO_RECEBER = 11"_qs, u"falha forçada"_qs);
        EXPECT_ANY_THROW(L::Confirma({linha(10), linha(11)}, 77));
        EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.INSTRUCAO_TITULO")), 0);
        EXPECT_EQ(conta(QStringLiteral("KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO")), 0);
        EXPECT_EQ(conta(QStringLiteral("KAVRA.CLAUSULA_IN")), 0);
    }
    const QList<double> chaves = L::Confirma({linha(10), linha(11)}, 77);
    ASSERT_EQ(chaves.size(), 2);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.INSTRUCAO_TITULO")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 77")).toInt(), 2);
    EXPECT_DOUBLE_EQ(L::SomaInstrucoes(500, 20), 1400);
}

// An integral return on the screen: the instruction proposed for the species,
// the complement from the totals, add and remove, confirm (the title leaves the
// list); closing with a different value asks, and "No" removes only what this
// screen wrote and keeps it open.
TEST_F(InstrucaoLoteTest, DevolucaoIntegralNaTela) {
    // An earlier instruction of the same code on the order, not this screen's.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
                        "CODIGO_INSTRUCAO_COBRANCA, COMPLEMENTO) VALUES (900, 12, 20, '50.00');"));
    T dados;
    dados.tipo = T::Devolucao;
    dados.integral = true;
    dados.pedido = 500;
    dados.idDevolucao = 77;
    dados.totalDesconto = 700;
    dados.totalDesconto2 = 600;
    dados.totalIcmsSt = 100.005;
    dados.codigoInstrucaoIntegral = 20;

    auto *tela = ui::Application::instance().createForm<TF_Instrucao_Titulo>();
    F_Instrucao_Titulo = tela;
    tela->devolucao = true;
    tela->DadosDevolucao = [&] { return dados; };
    tela->Q_Titulo.close();
    tela->Q_Titulo.sql().setText(L::SqlTitulosPedido());
    tela->Q_Titulo.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(500);
    tela->Q_Titulo.open();
    tela->Edit_Instrucao->setText(QStringLiteral("21"));
    tela->show();
    ASSERT_EQ(tela->Q_Titulo.recordCount(), 3);

    tela->Edit_Especie->setText(QStringLiteral("1"));
    tela->Edit_EspecieExit();
    EXPECT_EQ(tela->Edit_Instrucao->text(), QStringLiteral("20")) << "electronic species: the integral instruction";
    EXPECT_EQ(tela->Lb_Instrucao->text(), QStringLiteral("Abatimento integral"));
    tela->Edit_InstrucaoExit();   // leaving the code: it changes no species
    EXPECT_FALSE(tela->Edit_Especie->isEnabled());
    EXPECT_TRUE(tela->pnlContaCorrente->isHidden());

    ModalDriver driver;
    const auto complemento = [&](const char *texto) {
        driver.then([=](ui::Form *f) {
            auto *d = qobject_cast<TF_Instrucao_Titulo_Detalhe *>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->DBEdit1->text(), QString::fromLatin1(texto));
            d->B_OK->click();
        });
    };
    // Amounts read the Brazilian way; the total follows the list.
    ASSERT_TRUE(tela->Q_Titulo.locate(QStringLiteral("Chave"), 10.0));
    complemento("700,01");
    tela->b_adicionaClick();
    EXPECT_EQ(tela->linhas.size(), 1);
    EXPECT_EQ(tela->Label6->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(tela->DBGrid2->item(0, 3)->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(tela->DBGrid2->item(0, 5)->text(), QStringLiteral("700,01"));
    tela->b_removeClick();
    EXPECT_TRUE(tela->linhas.isEmpty());
    EXPECT_EQ(tela->Label6->text(), QString());
    EXPECT_FALSE(tela->b_confirmar->isEnabled());

    ASSERT_TRUE(tela->Q_Titulo.locate(QStringLiteral("Chave"), 10.0));
    complemento("700,01");
    tela->b_adicionaClick();
    tela->b_confirmarClick();
    EXPECT_EQ(tela->Label6->text(), QString()) << "the confirmed list is gone, and its total with it";
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Operação confirmada !")});
    EXPECT_EQ(tela->Q_Titulo.recordCount(), 2) << "the title with its instruction leaves the list";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COMPLEMENTO || '/' || ID_DEVOLUCAO_PEDIDO FROM KAVRA_FIN.INSTRUCAO_TITULO I, "
                                    "KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO D WHERE D.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER"))
                  .toString(),
              QStringLiteral("700.01/77"));

    dialogs->answer(ui::mrNo);
    tela->close();
    EXPECT_TRUE(shown().value(0).startsWith(QStringLiteral("Valor da Instrução (R$ 750,01) não confere")));
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.INSTRUCAO_TITULO")), 1) << "the earlier instruction stays";
    EXPECT_EQ(conta(QStringLiteral("KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO")), 0);
    dialogs->answer(ui::mrYes);
    tela->close();
    EXPECT_FALSE(tela->isVisible());
    tela->release();
}

// The complement dialog refuses a negative number and an invalid date, and
// keeps a number as a number.
TEST_F(InstrucaoLoteTest, ComplementoRecusado) {
    TF_Instrucao_Titulo_Detalhe d;
    ModalDriver driver;
    driver.then([&](ui::Form *) {
        d.tipoComplemento = QStringLiteral("N");
        d.DBEdit1->setText(QStringLiteral("-5"));
        d.B_OK->click();
        d.tipoComplemento = QStringLiteral("D");
        d.DBEdit1->setText(QStringLiteral("31/02/2025"));
        d.B_OK->click();
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("Não são permitidos valores negativos!"),
                                        QStringLiteral("Data inválida. Por favor, verifique!")}));
        EXPECT_TRUE(d.isVisible());
        d.DBEdit1->setText(QStringLiteral("28/02/2025"));
        d.B_OK->click();
    });
    EXPECT_EQ(d.showModal(), ui::mrOk);
    // A number typed the workstation's way is kept as a plain number.
    driver.then([&](ui::Form *) {
        d.tipoComplemento = QStringLiteral("N");
        d.DBEdit1->setText(QStringLiteral("1.234,5"));
        d.B_OK->click();
    });
    EXPECT_EQ(d.showModal(), ui::mrOk);
    EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("1234.50"));
}

// An instruction that changes the collection species to one of type "CO"
// needs a local company and one of its accounts at the species' bank; the
// line then carries the account, the species as complement and "." as
// observation, with no complement dialog.
TEST_F(InstrucaoLoteTest, TrocaDeEspecieExigeConta) {
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, COMPLEMENTO, CAMPO_MODIFICACAO) VALUES (30, 'Troca espécie', 0, 'I');
UPDATE KAVRA_FIN.ESPECIE_COBRANCA SET CODIGO_BANCO = 237 WHERE ID_ESPECIE_COBRANCA = 1;
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Sete');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, NOME, ATIVA) VALUES (5, 1, 237, '555', 'Cobrança', 1);
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NUMERO_CONTA, NOME, ATIVA) VALUES (6, 2, 237, '555', 'Outra empresa', 1);
)"));
    auto *tela = ui::Application::instance().createForm<TF_Instrucao_Titulo>();
    tela->Q_Titulo.sql().setText(L::SqlTitulosPedido());
    tela->Q_Titulo.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(500);
    tela->Q_Titulo.open();
    tela->show();
    tela->Edit_Instrucao->setText(QStringLiteral("30"));
    tela->Edit_InstrucaoExit();
    ASSERT_TRUE(tela->Edit_Especie->isEnabled());
    tela->Edit_Especie->setText(QStringLiteral("1"));
    tela->Edit_EspecieExit();
    ASSERT_TRUE(tela->pnlContaCorrente->isVisible());

    tela->b_adicionaClick();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Informe a Empresa Local!")});
    EXPECT_TRUE(tela->linhas.isEmpty());
    tela->EdtEmpresaLocal->setText(QStringLiteral("1"));
    tela->EdtContaCorrente->setText(QStringLiteral("555"));
    tela->b_adicionaClick();
    ASSERT_EQ(tela->linhas.size(), 1);
    EXPECT_EQ(tela->linhas[0].contaCorrente, 5) << "the local company's account, not the other company's";
    EXPECT_EQ(tela->linhas[0].complemento, QStringLiteral("1"));
    EXPECT_EQ(tela->linhas[0].observacao, QStringLiteral("."));
    EXPECT_EQ(tela->lblDescricaoBanco->text(), QStringLiteral("237 - Banco Sete"));
    tela->b_confirmarClick();
    shown();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEQ_CONTA_CORRENTE FROM KAVRA_FIN.INSTRUCAO_TITULO")).toInt(), 5);
    tela->release();
}

// With several titles selected one complement dialog serves them all.
TEST_F(InstrucaoLoteTest, VariosTitulosUmComplemento) {
    auto *tela = ui::Application::instance().createForm<TF_Instrucao_Titulo>();
    tela->Q_Titulo.sql().setText(L::SqlTitulosPedido());
    tela->Q_Titulo.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(500);
    tela->Q_Titulo.open();
    tela->show();
    tela->Edit_Instrucao->setText(QStringLiteral("21"));
    tela->Edit_InstrucaoExit();
    QCoreApplication::processEvents();   // the grid reads its rows when it paints
    tela->b_selecionaClick();
    ASSERT_EQ(tela->DBGrid1->selectionModel()->selectedRows().size(), 3);
    ModalDriver driver;
    driver.then([](ui::Form *f) {
        auto *d = qobject_cast<TF_Instrucao_Titulo_Detalhe *>(f);
        ASSERT_NE(d, nullptr);
        d->DBEdit1->setText(QStringLiteral("1234.5"));
        d->DBMemo1->setPlainText(QStringLiteral("Acordo com o cliente"));
        d->B_OK->click();
    });
    tela->b_adicionaClick();
    ASSERT_EQ(tela->linhas.size(), 3);
    EXPECT_EQ(tela->Label6->text(), QStringLiteral("3.000,00"));
    EXPECT_EQ(tela->DBGrid2->item(2, 5)->text(), QStringLiteral("1.234,50"));
    tela->b_confirmarClick();
    shown();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT SEQUENCIAL_TITULO_RECEBER) || '/' || MIN(COMPLEMENTO) || '/' || MAX(OBSERVACAO) "
                                    "FROM KAVRA_FIN.INSTRUCAO_TITULO")).toString(),
              QStringLiteral("3/1234.50/Acordo com o cliente"));
    EXPECT_EQ(tela->Q_Titulo.recordCount(), 0);
    tela->release();
}

// The screen's own search: each criterion bound as a value, over open
// titles of companies the user may see, leaving out those already given an
// instruction (key list 5). Titles 10 and 11 (company 1, DM, due in 20 days,
// issued 10 days ago, 1000); 12 is in list 5; 13 (company 2, NP, "ABC-13",
// due in 40, issued 60 days ago, 100); 14 is settled.
TEST_F(InstrucaoLoteTest, PesquisaDeTitulos) {
    titulo(13, 40, {}, QStringLiteral("CODIGO_EMPRESA = 2, SEQUENCIAL_ESPECIE_TITULO = 2, NUMERO_TITULO = 'ABC-13', "
                                      "DATA_EMISSAO = TRUNC(SYSDATE) - 60"));
    titulo(14, 5, 1);
    exec(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 12);"));
    const QDate hoje = QDate::currentDate();
    using P = L::Pesquisa;
    using C = BuscaLista::Caixa;
    struct Caso {
        const char *nome;
        P p;
        QList<int> esperados;
    };
    const auto chaves = [this](const P &p) {
        const L::Consulta q = L::SqlPesquisa(p);
        auto cursor = connection->query(q.sql, q.valores);
        QList<int> lidas;
        while (cursor.next()) lidas << int(cursor.toInt64(0));
        std::sort(lidas.begin(), lidas.end());
        return lidas;
    };
    const auto com = [](auto muda) {
        P p;
        muda(p);
        return p;
    };
    const auto periodo = [](P::Periodo qual, QDate inicio, QDate fim) {
        P p;
        p.periodo = qual;
        p.inicio = inicio;
        p.fim = fim;
        return p;
    };
    const auto texto = [](const char *coluna, const char *operador, const char *valor, C caixa) {
        P p;
        p.coluna = QString::fromUtf8(coluna);
        p.operador = QString::fromUtf8(operador);
        p.texto = QString::fromUtf8(valor);
        p.caixa = caixa;
        return p;
    };
    const Caso casos[] = {
        {"todas as empresas", P{}, {10, 11, 13}},
        {"empresa 2", com([](P &p) { p.empresa = 2; }), {13}},
        {"vencimento", periodo(P::Vencimento, hoje.addDays(30), hoje.addDays(50)), {13}},
        {"emissão", periodo(P::Emissao, hoje.addDays(-15), hoje), {10, 11}},
        {"espécie", com([](P &p) { p.especie = QStringLiteral("NP"); }), {13}},
        {"maiúsculas", texto("Numero", "Iniciado", "abc", C::Maiusculas), {13}},
        {"idêntico", texto("Numero", "Iniciado", "abc", C::Identico), {}},
        {"minúsculas", texto("Numero", "Contendo", "t1", C::Minusculas), {10, 11}},
        {"finalizado", texto("Numero", "Finalizado", "-13", C::Maiusculas), {13}},
        // Numbers and dates compare as such, whatever the case option.
        {"valor", texto("Valor", ">", "999,99", C::Maiusculas), {10, 11}},
        {"data", texto("Vencimento", ">=", qPrintable(hoje.addDays(30).toString(u"dd/MM/yyyy"_qs)), C::Maiusculas), {13}},
        // A quote in the text is only a value.
        {"aspas", texto("Numero", "=", "x' OR '1'='1", C::Identico), {}},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(chaves(c.p), c.esperados) << c.nome;
    }
    // Only a column and an operator of the lists reach the statement.
    EXPECT_THROW(L::SqlPesquisa(texto("T.VALOR) OR (1", "=", "1", C::Identico)), kavra::Exception);
    EXPECT_THROW(L::SqlPesquisa(texto("Numero", "= 1 OR 1 =", "1", C::Identico)), kavra::Exception);
    EXPECT_THROW(L::SqlPesquisa(texto("Valor", ">", "muito", C::Identico)), kavra::Exception);
    // "<Todas>" is every company the user may see.
    exec(QStringLiteral("INSERT INTO KAVRA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('%1', 1);")
             .arg(scalar(QStringLiteral("SELECT USER FROM DUAL")).toString()));
    EXPECT_EQ(chaves(P{}), (QList<int>{10, 11}));
}

// On the screen, outside a goods return the search fills the title list and
// "Pesquisar e Incluir" adds every title found; in a goods return neither
// touches the list.
TEST_F(InstrucaoLoteTest, PesquisaNaTela) {
    auto *tela = ui::Application::instance().createForm<TF_Instrucao_Titulo>();
    tela->show();
    EXPECT_EQ(tela->Pesquisa->ComboBox1->currentText(), u"Favorecido"_qs);
    EXPECT_EQ(tela->Pesquisa->DBLookupComboBox1->keyValue().toInt(), 0);
    tela->Pesquisa->ComboBox1->setCurrentText(u"Numero"_qs);
    tela->Pesquisa->ComboBox2->setCurrentText(u"="_qs);
    tela->Pesquisa->Word_Search->setText(u"t11"_qs);
    tela->B_PesquisaClick();
    ASSERT_EQ(tela->Q_Titulo.recordCount(), 1);
    EXPECT_EQ(tela->Q_Titulo.fieldByName(u"Chave"_qs).asFloat(), 11);
    EXPECT_EQ(tela->Q_Titulo.fieldByName(u"Valor"_qs).displayText(), u"1.000,00"_qs);

    // A numeric search after a text one: the value is bound as a number.
    tela->Pesquisa->ComboBox1->setCurrentText(u"Valor"_qs);
    tela->Pesquisa->ComboBox2->setCurrentText(u">="_qs);
    tela->Pesquisa->Word_Search->setText(u"1000"_qs);
    tela->B_PesquisaClick();
    EXPECT_EQ(tela->Q_Titulo.recordCount(), 3);

    tela->Edit_Instrucao->setText(QStringLiteral("21"));
    tela->Edit_InstrucaoExit();
    QCoreApplication::processEvents();
    ModalDriver driver;
    driver.then([](ui::Form *f) {
        auto *d = qobject_cast<TF_Instrucao_Titulo_Detalhe *>(f);
        ASSERT_NE(d, nullptr);
        d->DBEdit1->setText(QStringLiteral("5"));
        d->B_OK->click();
    });
    tela->SpeedButton2Click();
    EXPECT_EQ(tela->linhas.size(), 3);

    tela->devolucao = true;
    tela->Pesquisa->Word_Search->setText(u"5000"_qs);
    tela->B_PesquisaClick();
    tela->SpeedButton2Click();
    EXPECT_EQ(tela->Q_Titulo.recordCount(), 3);
    EXPECT_EQ(tela->linhas.size(), 3);
    tela->release();
}
