// Two clerks on one database at the same moment, each in a process of its
// own (fork): boletos issued on one account for different titles, settlements
// of different titles and of one title. Each keeps to its own key lists and
// work rows; what both reach for is locked, never doubled.
#include "platform/db/server/tests/FreshDatabase.h"
#include "BoletoFixture.h"

#include "frame/U_KAVRA.h"
#include "platform/db/DatabaseError.h"
#include "receivables/RecebimentoTitulo.h"

#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace R = RecebimentoTitulo;

namespace {

// Runs `trabalho` in two children let go at the same moment, each on a
// connection of its own to the file; their exit codes (0: done as expected).
std::pair<int, int> juntos(kavra::db::Database &database, const QString &arquivo,
                           const std::function<int(int)> &trabalho) {
    int barreira[2];
    if (::pipe(barreira) != 0) return {-1, -1};
    pid_t filhos[2];
    for (int quem = 0; quem < 2; ++quem) {
        filhos[quem] = ::fork();
        if (filhos[quem] != 0) continue;
        int rc = 3;
        try {
            char c;
            if (::read(barreira[0], &c, 1) != 1) ::_exit(4);
            database.detach();
            auto propria = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(arquivo));
            database.attach(propria.get());
            rc = trabalho(quem);
        } catch (const kavra::Exception &e) {
            std::fprintf(stderr, "filho %d: %s\n", quem, qPrintable(e.message()));
        } catch (...) {
        }
        ::_exit(rc);
    }
    const bool soltos = ::write(barreira[1], "ab", 2) == 2;
    ::close(barreira[0]);
    ::close(barreira[1]);
    int fim[2];
    for (int quem = 0; quem < 2; ++quem) {
        int status = 0;
        fim[quem] = ::waitpid(filhos[quem], &status, 0) == filhos[quem] && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return soltos ? std::make_pair(fim[0], fim[1]) : std::make_pair(-1, -1);
}

class DoisUsuariosBoleto : public BoletoTest {
protected:
    QString arquivoBanco() const override { return pasta.filePath(QStringLiteral("kavra.db")); }
};

// Clerk 0 issues the boletos of title 11, clerk 1 those of 12 and 13, many
// times over: every title gets one boleto, one nosso número and one e-mail.
TEST_F(DoisUsuariosBoleto, CadaTituloUmBoletoUmNossoNumeroUmEmail) {
    const QList<QList<int>> listas{{11}, {12, 13}};
    for (int rodada = 0; rodada < 8; ++rodada) {
        SCOPED_TRACE(rodada);
        exec(QStringLiteral("DELETE FROM KAVRA.NOTIFICACAO_ANEXO; DELETE FROM KAVRA.NOTIFICACAO; "
                            "DELETE FROM KAVRA_FIN.TITULO_RECEBER_BOLETO; "
                            "UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL;"));
        const auto fim = juntos(database, arquivoBanco(), [&](int quem) {
            LimpaClausulaIn(10);
            for (int c : listas[quem]) InsereClausulaIn(10, c);
            TF_eDocImpressaoBoleto proprio;
            proprio.Faturamento = 1;
            const bool ok = proprio.GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0, kavra::DateTime::today(), {},
                                                true, true, false);
            for (const QString &f : std::as_const(proprio.Falhas)) std::fprintf(stderr, "filho %d: %s\n", quem, qPrintable(f));
            return ok && proprio.Falhas.isEmpty() ? 0 : 1;
        });
        EXPECT_EQ(fim, std::make_pair(0, 0));
        for (int titulo : {11, 12, 13}) {
            SCOPED_TRACE(titulo);
            EXPECT_EQ(armazenados(titulo), 1);
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA.NOTIFICACAO WHERE CHAVE = %1").arg(titulo)), 1);
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA.NOTIFICACAO N, KAVRA.NOTIFICACAO_ANEXO A "
                                           "WHERE A.ID_NOTIFICACAO = N.ID_NOTIFICACAO AND N.CHAVE = %1").arg(titulo)), 1);
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NUMERO_TITULO_BANCO) FROM KAVRA_FIN.TITULO_RECEBER "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER IN (11, 12, 13)")), 3);
    }
}

// Another clerk keeps the title locked past the wait: the title fails with
// a message that says so, and nothing of it stays (no number, no boleto, no
// mail). An e-mail that cannot be queued takes its boleto back the same way.
TEST_F(DoisUsuariosBoleto, NadaFicaGravadoPelaMetade) {
    database.detach();
    connection = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(arquivoBanco()), {.busyTimeoutMs = 50});
    database.attach(connection.get());
    const auto nada = [this](int titulo) {
        EXPECT_EQ(armazenados(titulo), 0);
        EXPECT_EQ(notificacoes(), 0);
        EXPECT_EQ(contador(), 0);
        EXPECT_TRUE(scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KAVRA_FIN.TITULO_RECEBER "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(titulo)).isNull());
    };
    lista({11});
    {
        auto outro = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(arquivoBanco()));
        outro->startTransaction();
        outro->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER = 11"));
        EXPECT_FALSE(gera(QStringLiteral("N")));
        outro->rollback();
    }
    ASSERT_EQ(gerador->Falhas.size(), 1);
    EXPECT_TRUE(gerador->Falhas[0].contains(u"Outro usuário está gravando"_qs)) << gerador->Falhas[0].toStdString();
    nada(11);

    // No sequence for the notification: the e-mail cannot be queued.
    exec(kavra::db::testing::onServer() ? QStringLiteral("DROP SEQUENCE KAVRA.SQ_NOTIFICACAO")
                                        : QStringLiteral("DELETE FROM KAVRA_SEQUENCE WHERE NAME LIKE '%SQ_NOTIFICACAO'"));
    EXPECT_FALSE(gera(QStringLiteral("N")));
    EXPECT_TRUE(gerador->Falhas.join(u' ').contains(u"o boleto não foi gravado"_qs)) << gerador->Falhas.join(u'\n').toStdString();
    nada(11);
    shown();
}

class DoisUsuariosBaixa : public ReceivablesTest {
protected:
    QString arquivoBanco() const override { return pasta.filePath(QStringLiteral("kavra.db")); }
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        ReceivablesTest::SetUp();
        // Title 10 is of a species the bank type refuses; 11 is not.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (1, 'Dinheiro', 'D', 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER) VALUES (2, 'Banco', 'B', 1);
INSERT INTO KAVRA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA (CODIGO_TIPO_BAIXA, ID_ESPECIE_COBRANCA) VALUES (2, 2);
)"));
        titulo(10, 5, {}, QStringLiteral("ID_ESPECIE_COBRANCA = 2"));
        titulo(11, 5);
    }
    void limpa() {
        exec(QStringLiteral("DELETE FROM KAVRA_FIN.RECEBIMENTO_TITULO; DELETE FROM KAVRA_FIN.MOVIMENTO_BANCARIO; "
                            "UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL, VALOR_RECEBIDO = 0;"));
    }
    // A clerk settles the title in full by bank, on a movement of its own.
    static void baixa(double titulo, int quem) {
        R::CriaTabelaTrabalho();
        R::LinhaTrabalho linha;
        linha.titulo = titulo;
        linha.tipoBaixa = 2;
        linha.valores.bruto = linha.valores.liquido = 100;
        linha.data = kavra::DateTime::today();
        R::GravaLinhaTrabalho(linha, 1);
        R::Movimento m;
        m.contaCorrente = 1;
        m.historico = 5;
        m.especie = QStringLiteral("DEP");
        m.documento = QStringLiteral("CAIXA%1").arg(quem);
        m.data = kavra::DateTime::today();
        R::BaixaPorBanco(m);
    }
    int conta(const QString &sql) { return scalar(sql).toInt(); }
    QTemporaryDir pasta;
};

// Each clerk checks its title against the bank type (key list 1) and settles
// it by bank on a movement of its own; the other's list and work rows never
// leak in.
TEST_F(DoisUsuariosBaixa, CadaBaixaComSeusTitulos) {
    for (int rodada = 0; rodada < 6; ++rodada) {
        SCOPED_TRACE(rodada);
        limpa();
        const auto fim = juntos(database, arquivoBanco(), [](int quem) {
            const double titulo = 10 + quem;
            const QStringList esperado = quem == 0 ? QStringList{QStringLiteral("T10")} : QStringList{};
            for (int vez = 0; vez < 20; ++vez)
                if (R::EspeciesRecusadas(2, {titulo}) != esperado) return 1;
            baixa(titulo, quem);
            return 0;
        });
        EXPECT_EQ(fim, std::make_pair(0, 0));
        for (int quem : {0, 1}) {
            SCOPED_TRACE(quem);
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.RECEBIMENTO_TITULO R, KAVRA_FIN.MOVIMENTO_BANCARIO M "
                                           "WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO "
                                           "AND M.DOCUMENTO = 'CAIXA%1' AND R.SEQUENCIAL_TITULO_RECEBER = %2")
                                .arg(quem)
                                .arg(10 + quem)),
                      1);
            EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR FROM KAVRA_FIN.MOVIMENTO_BANCARIO WHERE DOCUMENTO = 'CAIXA%1'")
                                        .arg(quem))
                                 .toDouble(),
                             100);
            EXPECT_FALSE(scalar(QStringLiteral("SELECT DATA_BAIXA FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                                    .arg(10 + quem))
                             .isNull());
        }
    }
}

// Two clerks settle the same open title at the same moment: one settles it,
// the other is told another clerk did, and the title is received once, on
// one movement.
TEST_F(DoisUsuariosBaixa, UmTituloBaixadoUmaVez) {
    for (int rodada = 0; rodada < 6; ++rodada) {
        SCOPED_TRACE(rodada);
        limpa();
        const auto fim = juntos(database, arquivoBanco(), [](int quem) {
            try {
                baixa(11, quem);
                return 0;
            } catch (const kavra::Exception &e) {
                if (e.message() == u"O título T11 foi liquidado por outro usuário: a baixa não foi gravada.") return 2;
                std::fprintf(stderr, "filho %d: %s\n", quem, qPrintable(e.message()));
                return 1;
            }
        });
        EXPECT_TRUE(fim == std::make_pair(0, 2) || fim == std::make_pair(2, 0)) << fim.first << ' ' << fim.second;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 11")), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.MOVIMENTO_BANCARIO")), 1);
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR_RECEBIDO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 11"))
                             .toDouble(),
                         100);
    }
}

} // namespace
