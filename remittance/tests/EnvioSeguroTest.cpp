// A payment file is never lost, doubled or left half-written: runs at the
// same time, runs killed at every step, runs inside a caller's transaction
// and runs whose final updates fail. Other processes are real ones (fork), on
// a database file they share.
#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "platform/db/DatabaseError.h"
#include "remittance/RemessaFrame.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using kavra::ui::DialogKind;

namespace {

// How a run in a child process ended (its exit code).
constexpr int kGerado = 0, kCancelado = 1, kFalhou = 2;

// What the child's hook does at a point of the send.
EtapaEnvio g_alvo;
int g_avisa = -1, g_espera = -1;   // pipes of a child that pauses at g_alvo
// When set, a child's cancelled run counts as such only when its last
// message holds one of these texts (else it failed).
QStringList g_recusasEsperadas;

void mataNoAlvo(EtapaEnvio e) {
    if (e == g_alvo) ::raise(SIGKILL);
}

void pausaNoAlvo(EtapaEnvio e) {
    if (e != g_alvo) return;
    char c = 'x';
    if (::write(g_avisa, &c, 1) != 1 || ::read(g_espera, &c, 1) != 1) ::_exit(kFalhou);
}

// A session of the test's own that ends every other, as a server stopping
// would, when the send reaches g_alvo.
kavra::db::Connection *g_servidor = nullptr;

void derrubaNoAlvo(EtapaEnvio e) {
    if (e == g_alvo) kavra::db::testing::endOtherSessions(*g_servidor);
}

// From the reservation on, no file of the process may grow past 1 KB: the
// disk is full for the file and for the database alike.
void discoCheio(EtapaEnvio e) {
    if (e != EtapaEnvio::Reservado) return;
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limite {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limite);
}

class EnvioSeguroTest : public RemessaTest {
protected:
    QString arquivoBanco() const override { return dir.path() + u"/kavra.db"_qs; }

    void SetUp() override {
        RemessaTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(remessa()));
        QFile f(QStringLiteral(KAVRA_REMITTANCE_DATA "/brasil_lote.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(f.readAll());
        script.replace(QStringLiteral("@DIR@"), remessa());
        connection->executeScript(script);
        // Batch 10 pays one credit; batch 20, of the same account and date, another.
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO <> 101"_qs);
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
        exec(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, NUMERO_PAGAMENTO, "
             u"SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, SITUACAO) VALUES (20, 1, 38, 1, TO_DATE('18/12/2026','DD/MM/YYYY'), 'A')"_qs);
        exec(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
             u"SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, DATA_PAGAMENTO) "
             u"VALUES (201, 20, 5002, 7002, 4999.99, TO_DATE('18/12/2026','DD/MM/YYYY'))"_qs);
    }
    void TearDown() override {
        AoChegarEtapaEnvio = nullptr;
        g_recusasEsperadas.clear();
        RemessaTest::TearDown();
    }

    QString remessa() const { return dir.path() + u"/remessa/"_qs; }
    // Every file of the remittance folder, temporary ones included.
    QStringList arquivos() const { return QDir(remessa()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString situacao(int lote) {
        return scalar(u"SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs +
                      QString::number(lote)).toString();
    }
    QString nome(int lote) {
        return scalar(u"SELECT NOME_ARQUIVO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs +
                      QString::number(lote)).toString();
    }
    int pendentes() { return scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE"_qs).toInt(); }
    int contador() {
        return scalar(u"SELECT SEQUENCIAL_PAGA_ELETRONICO FROM KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                      u"WHERE SEQUENCIAL_CONTA_CORRENTE = 1"_qs).toInt();
    }
    QByteArray conteudo(const QString &name) const {
        QFile f(remessa() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void reabre(int lote) {
        exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL WHERE SEQUENCIAL_PAGAMENTO = "_qs +
             QString::number(lote));
    }
    void apagaArquivos() {
        for (const QString &f : arquivos()) QFile::remove(remessa() + f);
    }

    // Runs the job here, as the host does.
    int gera(int lote) {
        if (!kavra::host::PreparaEnvioPagamento(*envio, lote)) return kFalhou;
        try {
            GeraPagamentoEletronicoBrasil(&variavel, senha.get());
        } catch (const kavra::Abort &) {
            return kCancelado;
        }
        return kGerado;
    }

    // Runs the job in a child process on a connection of its own, working in
    // `pasta` when one is given (a workstation of its own, named after the
    // folder); the child waits for a byte on `barreira` first when one is given.
    // A run in a process of its own; from `pasta`, as the workstation named
    // after it unless `estacaoDe` names another folder's.
    pid_t geraEmFilho(int lote, void (*gancho)(EtapaEnvio) = nullptr, int barreira = -1, const QString &pasta = {},
                      const QString &estacaoDe = {}) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        int rc = kFalhou;
        try {
            char c;
            if (barreira >= 0 && ::read(barreira, &c, 1) != 1) ::_exit(kFalhou);
            if (!pasta.isEmpty() && !QDir::setCurrent(pasta)) ::_exit(kFalhou);
            if (!pasta.isEmpty()) qputenv("ClientName", estacao(estacaoDe.isEmpty() ? pasta : estacaoDe).toUtf8());
            database.detach();
            auto propria = kavra::db::server::openDatabase(kavra::db::testing::freshDatabase(arquivoBanco()));
            database.attach(propria.get());
            AoChegarEtapaEnvio = gancho;
            TF_Enviar_Pagamento_Banco envioFilho(nullptr, &database);
            TF_Enviar_Pagamento_Banco_Senha senhaFilho;
            TF_Enviar_Pagamento_Banco *v = &envioFilho;
            if (kavra::host::PreparaEnvioPagamento(envioFilho, lote)) {
                try {
                    GeraPagamentoEletronicoBrasil(&v, &senhaFilho);
                    rc = kGerado;
                } catch (const kavra::Abort &) {
                    rc = kCancelado;
                    const QString ultima = dialogs->records().isEmpty() ? QString() : dialogs->records().last().text;
                    if (!g_recusasEsperadas.isEmpty()
                        && std::none_of(g_recusasEsperadas.cbegin(), g_recusasEsperadas.cend(),
                                        [&](const QString &t) { return ultima.contains(t); })) {
                        std::fprintf(stderr, "filho %d: %s\n", lote, qPrintable(ultima));
                        rc = kFalhou;
                    }
                }
            }
        } catch (const kavra::db::DatabaseError &e) {
            std::fprintf(stderr, "filho %d: %s\n%s\n", lote, qPrintable(e.message()), qPrintable(e.statement()));
        } catch (const kavra::Exception &e) {
            std::fprintf(stderr, "filho %d: %s\n", lote, qPrintable(e.message()));
        } catch (...) {
        }
        ::_exit(rc);
    }
    static QString estacao(const QString &pasta) { return u"ESTACAO-"_qs + QDir(pasta).dirName().toUpper(); }
    // Two batches (10 and 20 unless told) sent by two processes let go at
    // the same moment; their exit codes.
    std::pair<int, int> geraJuntos(int primeiro = 10, int segundo = 20) {
        int barreira[2];
        if (::pipe(barreira) != 0) return {-1, -1};
        const pid_t a = geraEmFilho(primeiro, nullptr, barreira[0]);
        const pid_t b = geraEmFilho(segundo, nullptr, barreira[0]);
        const bool solto = ::write(barreira[1], "ab", 2) == 2;
        ::close(barreira[0]);
        ::close(barreira[1]);
        const std::pair<int, int> fim{espera(a), espera(b)};
        return solto ? fim : std::make_pair(-1, -1);
    }
    // Batch 10 sent by a child that stops, alive, at `etapa`; returns once
    // it is there (-1 when it never got there).
    pid_t geraPausadoEm(EtapaEnvio etapa, const QString &pasta = {}) {
        if (::pipe(m_avisa) != 0 || ::pipe(m_segue) != 0) return -1;
        g_alvo = etapa;
        g_avisa = m_avisa[1];
        g_espera = m_segue[0];
        const pid_t filho = geraEmFilho(10, pausaNoAlvo, -1, pasta);
        char c;
        return ::read(m_avisa[0], &c, 1) == 1 ? filho : -1;
    }
    // Lets the paused child go on; its exit code.
    int solta(pid_t filho) {
        const bool solto = ::write(m_segue[1], "x", 1) == 1;
        const int fim = espera(filho);
        for (int fd : {m_avisa[0], m_avisa[1], m_segue[0], m_segue[1]}) ::close(fd);
        return solto ? fim : -1;
    }
    int m_avisa[2] = {-1, -1}, m_segue[2] = {-1, -1};

    // The child's exit code, or minus the signal that ended it.
    static int espera(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1000;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
};

// Two sends of one account and date started together, many times over: two
// files, each batch sent under its own name.
TEST_F(EnvioSeguroTest, RunsStartedTogetherWriteTwoFiles) {
    for (int rodada = 0; rodada < 12; ++rodada) {
        SCOPED_TRACE(rodada);
        reabre(10);
        reabre(20);
        apagaArquivos();
        EXPECT_EQ(geraJuntos(), std::make_pair(kGerado, kGerado));
        EXPECT_EQ(situacao(10), u"E"_qs);
        EXPECT_EQ(situacao(20), u"E"_qs);
        EXPECT_NE(nome(10), nome(20));
        QStringList esperados{nome(10) + u".REM"_qs, nome(20) + u".REM"_qs};
        esperados.sort();
        EXPECT_EQ(arquivos(), esperados);
        EXPECT_EQ(pendentes(), 0);
    }
}

// Two sends of one batch started together, many times over: one writes the
// file; the other is told the batch is being sent (or was sent), or, coming
// after the file was published, confirms that very file. One file, the batch
// sent once, the account's counter moved once.
TEST_F(EnvioSeguroTest, TwoSendsOfOneBatchSendItOnce) {
    g_recusasEsperadas = {u"está em andamento"_qs, u"já foi enviado"_qs};
    for (int rodada = 0; rodada < 8; ++rodada) {
        SCOPED_TRACE(rodada);
        reabre(10);
        apagaArquivos();
        exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET SEQUENCIAL_PAGA_ELETRONICO = 4"_qs);
        const auto fim = geraJuntos(10, 10);
        EXPECT_TRUE((fim.first == kGerado && (fim.second == kGerado || fim.second == kCancelado))
                    || (fim.first == kCancelado && fim.second == kGerado))
            << fim.first << ' ' << fim.second;
        EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});
        EXPECT_EQ(situacao(10), u"E"_qs);
        EXPECT_EQ(nome(10), u"PG151200"_qs);
        EXPECT_EQ(contador(), 5);
        EXPECT_EQ(pendentes(), 0);
    }
}

// A batch with a settled title and a valid one sent at the same time: each
// run sees only its own rejections.
TEST_F(EnvioSeguroTest, RunsAtTheSameTimeKeepTheirOwnRejections) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('10/12/2026','DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 5001"_qs);
    for (int rodada = 0; rodada < 6; ++rodada) {
        SCOPED_TRACE(rodada);
        reabre(20);
        apagaArquivos();
        EXPECT_EQ(geraJuntos(), std::make_pair(kCancelado, kGerado));
        EXPECT_EQ(situacao(10), u"A"_qs);
        EXPECT_EQ(situacao(20), u"E"_qs);
        EXPECT_EQ(arquivos(), QStringList{nome(20) + u".REM"_qs});
    }
    // Every rejection logged, each under the run of batch 10 that found it.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.LOG_REMESSA_PAGFOR WHERE SEQUENCIAL_TITULO_PAGAR = 5001 "
                     u"AND OBSERVACAO = 'Título já está liquidado!'"_qs).toInt(), 6);
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT ID_EXECUCAO) FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs).toInt(), 6);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs).toInt(), 6);
}

// A send killed at each of its steps leaves one of the three allowed states,
// and the next run ends with exactly one complete file and the batch sent once.
TEST_F(EnvioSeguroTest, KilledAtAnyStepTheNextRunConverges) {
    ASSERT_EQ(gera(10), kGerado);
    const QByteArray completo = conteudo(u"PG151200.REM"_qs);
    ASSERT_FALSE(completo.isEmpty());
    envio->Q_Pagamento->close();

    struct Caso {
        EtapaEnvio etapa;
        bool arquivoFinal, enviado, pendente;   // the state the kill leaves
    };
    const Caso casos[] = {
        {EtapaEnvio::Reservado, false, false, true},         {EtapaEnvio::Gravado, false, false, true},
        {EtapaEnvio::Verificado, false, false, true},        {EtapaEnvio::Resumido, false, false, true},
        {EtapaEnvio::Publicado, true, false, true},          {EtapaEnvio::TemporarioRemovido, true, false, true},
        {EtapaEnvio::Confirmado, true, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.etapa));
        reabre(10);
        apagaArquivos();
        exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET SEQUENCIAL_PAGA_ELETRONICO = 4"_qs);
        g_alvo = c.etapa;
        ASSERT_EQ(espera(geraEmFilho(10, mataNoAlvo)), -SIGKILL);

        const bool arquivoFinal = QFileInfo::exists(remessa() + u"PG151200.REM"_qs);
        EXPECT_EQ(arquivoFinal, c.arquivoFinal);
        EXPECT_EQ(situacao(10) == u"E", c.enviado);
        EXPECT_EQ(pendentes() == 1, c.pendente);
        if (arquivoFinal) {
            EXPECT_EQ(conteudo(u"PG151200.REM"_qs), completo);   // never a partial file
        }

        dialogs->takeRecords();
        if (c.enviado) {
            EXPECT_EQ(gera(10), kCancelado);   // already sent: refused
        } else {
            EXPECT_EQ(gera(10), kGerado);
        }
        EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});
        EXPECT_EQ(conteudo(u"PG151200.REM"_qs), completo);
        EXPECT_EQ(situacao(10), u"E"_qs);
        EXPECT_EQ(nome(10), u"PG151200"_qs);
        EXPECT_EQ(contador(), 5);
        EXPECT_EQ(pendentes(), 0);
    }
}

// A full disk is a failed send, never a file: nothing under the final name,
// the batch unsent, and the next run sends it once.
TEST_F(EnvioSeguroTest, AFullDiskLeavesNoFile) {
    ASSERT_EQ(espera(geraEmFilho(10, discoCheio)), kFalhou);
    EXPECT_EQ(arquivos(), QStringList{});
    EXPECT_EQ(situacao(10), u"A"_qs);
    ASSERT_EQ(gera(10), kGerado);
    EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});
    EXPECT_EQ(contador(), 5);
    EXPECT_EQ(pendentes(), 0);
}

// The settling run says what it did, without writing anything.
TEST_F(EnvioSeguroTest, APublishedFileOfAKilledRunIsConfirmedNotRewritten) {
    g_alvo = EtapaEnvio::Publicado;
    ASSERT_EQ(espera(geraEmFilho(10, mataNoAlvo)), -SIGKILL);
    const QDateTime gravado = QFileInfo(remessa() + u"PG151200.REM"_qs).lastModified();
    ASSERT_EQ(gera(10), kGerado);
    EXPECT_EQ(dialogs->records().last().text,
              u"O arquivo "_qs + remessa() + u"PG151200.REM, gerado por um envio interrompido, foi confirmado e o lote marcado como enviado!"_qs);
    EXPECT_EQ(QFileInfo(remessa() + u"PG151200.REM"_qs).lastModified(), gravado);
    EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});
}

// While a send of the batch is alive, another is refused and the first one
// finishes undisturbed.
TEST_F(EnvioSeguroTest, ALiveSendOfTheBatchIsNotTakenOver) {
    const pid_t filho = geraPausadoEm(EtapaEnvio::Gravado);
    ASSERT_GT(filho, 0);   // the child is writing

    EXPECT_EQ(gera(10), kCancelado);
    EXPECT_EQ(dialogs->records().last(),
              (kavra::ui::DialogRecord{DialogKind::Error, u"Erro"_qs,
                                       u"Outro envio do lote de pagamento 10 está em andamento! Aguarde o seu término."_qs}));

    EXPECT_EQ(solta(filho), kGerado);
    EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});
    EXPECT_EQ(situacao(10), u"E"_qs);
    EXPECT_EQ(contador(), 5);
}

// Two workstations, each writing into a folder of its own (the site's
// directory is relative): while the first holds its published file
// unconfirmed, the second is told a send of the batch is alive and writes
// nothing; the first then confirms its file.
TEST_F(EnvioSeguroTest, AnotherWorkstationsLiveSendIsNotTakenOver) {
    exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = 'remessa/'"_qs);
    const QString a = dir.path() + u"/a/"_qs, b = dir.path() + u"/b/"_qs;
    ASSERT_TRUE(QDir().mkpath(a + u"remessa"_qs) && QDir().mkpath(b + u"remessa"_qs));
    const auto arquivosEm = [](const QString &pasta) {
        return QDir(pasta + u"remessa"_qs).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    g_recusasEsperadas = {u"Outro envio do lote de pagamento 10 está em andamento! Aguarde o seu término."_qs};
    const pid_t primeira = geraPausadoEm(EtapaEnvio::TemporarioRemovido, a);
    ASSERT_GT(primeira, 0);
    EXPECT_EQ(arquivosEm(a), QStringList{u"PG151200.REM"_qs});

    EXPECT_EQ(espera(geraEmFilho(10, nullptr, -1, b)), kCancelado);
    EXPECT_EQ(arquivosEm(b), QStringList{});
    EXPECT_EQ(situacao(10), u"A"_qs);

    EXPECT_EQ(solta(primeira), kGerado);
    EXPECT_EQ(arquivosEm(a), QStringList{u"PG151200.REM"_qs});
    EXPECT_EQ(situacao(10), u"E"_qs);
    EXPECT_EQ(contador(), 5);
    EXPECT_EQ(pendentes(), 0);
}

// A workstation that dies after publishing into a folder of its own: another
// workstation cannot see the file, so it keeps the reservation, writes
// nothing and names the workstation to run the send on; that workstation's
// run confirms its file. A run of the same workstation from another folder
// finds the file where it was written and confirms it. Dying before
// publishing, its reservation is dropped and the other run sends the batch.
TEST_F(EnvioSeguroTest, AFilePublishedOnAnotherWorkstationIsSettledThere) {
    exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = 'remessa/'"_qs);
    const QString a = dir.path() + u"/a/"_qs, b = dir.path() + u"/b/"_qs;
    // Temporary files are hidden: one of a run that died goes only with a run in its folder.
    const auto arquivosEm = [](const QString &pasta, QDir::Filters ocultos = QDir::Hidden) {
        return QDir(pasta + u"remessa"_qs).entryList(QDir::Files | ocultos, QDir::Name);
    };
    const QString recusa = u"O envio do lote de pagamento 10 foi interrompido na estação ESTACAO-A depois de gravar o arquivo "_qs +
                           a + u"remessa/PG151200.REM, que não está visível nesta estação. Execute o envio novamente na "
                               u"estação ESTACAO-A para confirmá-lo. Nenhum arquivo foi gerado."_qs;
    struct Caso {
        EtapaEnvio morte;
        bool publicado, mesmaEstacao;
    };
    for (const Caso c : {Caso{EtapaEnvio::Publicado, true, false}, Caso{EtapaEnvio::TemporarioRemovido, true, false},
                         Caso{EtapaEnvio::Gravado, false, false}, Caso{EtapaEnvio::Publicado, true, true},
                         Caso{EtapaEnvio::Gravado, false, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.morte) << (c.mesmaEstacao ? " mesma estação" : ""));
        reabre(10);
        exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET SEQUENCIAL_PAGA_ELETRONICO = 4"_qs);
        for (const QString &pasta : {a, b}) {
            QDir(pasta).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(pasta + u"remessa"_qs));
        }
        g_alvo = c.morte;
        ASSERT_EQ(espera(geraEmFilho(10, mataNoAlvo, -1, a)), -SIGKILL);
        EXPECT_EQ(pendentes(), 1);

        // Another workstation's disk is out of this one's sight: A's folder
        // is moved away while B runs.
        const QString longe = dir.path() + u"/longe"_qs;
        if (!c.mesmaEstacao) ASSERT_TRUE(QDir().rename(a, longe));
        const bool recusada = c.publicado && !c.mesmaEstacao;
        g_recusasEsperadas = {recusa};
        EXPECT_EQ(espera(geraEmFilho(10, nullptr, -1, b, c.mesmaEstacao ? a : QString())), recusada ? kCancelado : kGerado);
        g_recusasEsperadas.clear();
        if (!c.mesmaEstacao) ASSERT_TRUE(QDir().rename(longe, a));
        if (recusada) {
            EXPECT_EQ(arquivosEm(b), QStringList{});
            EXPECT_EQ(arquivosEm(a, {}), QStringList{u"PG151200.REM"_qs});
            EXPECT_EQ(situacao(10), u"A"_qs);
            EXPECT_EQ(pendentes(), 1);
            EXPECT_EQ(espera(geraEmFilho(10, nullptr, -1, a)), kGerado);
        } else {
            EXPECT_EQ(arquivosEm(b), c.publicado ? QStringList{} : QStringList{u"PG151200.REM"_qs});
        }
        EXPECT_EQ(arquivosEm(a, {}), c.publicado ? QStringList{u"PG151200.REM"_qs} : QStringList{});
        EXPECT_EQ(situacao(10), u"E"_qs);
        EXPECT_EQ(nome(10), u"PG151200"_qs);
        EXPECT_EQ(contador(), 5);
        EXPECT_EQ(pendentes(), 0);
    }
}

// A send whose reservation was dropped behind its back before its final
// transaction removes its file and leaves the batch unsent.
TEST_F(EnvioSeguroTest, ASendWhoseReservationWasDroppedKeepsNoFile) {
    const pid_t filho = geraPausadoEm(EtapaEnvio::TemporarioRemovido);
    ASSERT_GT(filho, 0);
    exec(u"DELETE FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE"_qs);
    EXPECT_EQ(solta(filho), kCancelado);
    EXPECT_EQ(arquivos(), QStringList{});
    EXPECT_EQ(situacao(10), u"A"_qs);
    EXPECT_EQ(contador(), 4);
}

// The server lost before the send, while its file is written, just before
// the transaction that marks the batch, and after it. Until that transaction
// the clerk is told of the lost connection alone (no complaint about the
// file), nothing is marked, and a run on a new connection sends the batch
// once; after it the send ends well.
TEST_F(EnvioSeguroTest, ALostServerIsTheOneThingSaid) {
    if (!kavra::db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    const QString url = connection->path();
    struct Caso {
        const char *nome;
        std::optional<EtapaEnvio> etapa;   // none: before the job
        bool perdida;                      // the job ends on the lost connection
        bool enviado;                      // the batch is marked when it ends
    };
    const Caso casos[] = {
        {"antes", std::nullopt, true, false},
        {"gravando", EtapaEnvio::Reservado, true, false},
        {"na marca", EtapaEnvio::Publicado, true, false},
        {"depois", EtapaEnvio::Confirmado, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        reabre(10);
        apagaArquivos();
        exec(u"DELETE FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE"_qs);
        exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET SEQUENCIAL_PAGA_ELETRONICO = 4"_qs);
        auto servidor = kavra::db::Connection::open(url);
        g_servidor = servidor.get();
        dialogs->takeRecords();
        if (c.etapa) {
            g_alvo = *c.etapa;
            AoChegarEtapaEnvio = derrubaNoAlvo;
        } else {
            kavra::db::testing::endOtherSessions(*servidor);
        }
        std::optional<kavra::db::DatabaseError> erro;
        int fim = -1;
        try {
            fim = gera(10);
        } catch (const kavra::db::DatabaseError &e) {
            erro = e;
        }
        AoChegarEtapaEnvio = nullptr;
        g_servidor = nullptr;
        EXPECT_EQ(erro.has_value(), c.perdida) << (erro ? erro->technicalText().toStdString() : std::string());
        if (erro) {
            EXPECT_TRUE(erro->connectionLost());
            EXPECT_TRUE(erro->message().startsWith(u"A conexão com o servidor do banco de dados foi perdida"_qs))
                << erro->message().toStdString();
            EXPECT_FALSE(erro->technicalText().isEmpty());   // the library's words, for the log
        } else {
            EXPECT_EQ(fim, kGerado);
        }
        for (const auto &r : dialogs->takeRecords())
            EXPECT_NE(r.kind, DialogKind::Error) << r.text.toStdString();

        // A new session, as the clerk's next try.
        envio.reset();
        database.detach();
        connection = kavra::db::server::openDatabase(url);
        database.attach(connection.get());
        envio = std::make_unique<TF_Enviar_Pagamento_Banco>(nullptr, &database);
        variavel = envio.get();
        EXPECT_EQ(situacao(10) == u"E", c.enviado);
        EXPECT_EQ(gera(10), c.enviado ? kCancelado : kGerado);
        EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});
        EXPECT_EQ(situacao(10), u"E"_qs);
        EXPECT_EQ(contador(), 5);
        EXPECT_EQ(pendentes(), 0);
        envio->Q_Pagamento->close();
    }
}

// A batch already sent goes again only when the clerk says so, as a new file.
TEST_F(EnvioSeguroTest, ASentBatchIsRefusedUnlessResent) {
    ASSERT_EQ(gera(10), kGerado);
    dialogs->takeRecords();
    EXPECT_EQ(gera(10), kCancelado);
    EXPECT_EQ(dialogs->records(),
              (QList<kavra::ui::DialogRecord>{{DialogKind::Error, u"Erro"_qs,
                                               u"O lote de pagamento 10 já foi enviado no arquivo PG151200! "
                                               u"Para gerá-lo novamente, confirme o reenvio."_qs}}));
    EXPECT_EQ(arquivos(), QStringList{u"PG151200.REM"_qs});

    senha->Reenviar = true;
    ASSERT_EQ(gera(10), kGerado);
    EXPECT_EQ(arquivos(), (QStringList{u"PG151200.REM"_qs, u"PG151201.REM"_qs}));
    EXPECT_EQ(nome(10), u"PG151201"_qs);
    EXPECT_EQ(contador(), 6);
}

// Inside a transaction of the caller's nothing is written; outside it the
// same call sends the batch.
TEST_F(EnvioSeguroTest, AnOpenTransactionIsRefusedBeforeAnything) {
    database.startTransaction();
    EXPECT_EQ(gera(10), kCancelado);
    EXPECT_TRUE(database.inTransaction());
    database.rollback();
    EXPECT_EQ(dialogs->records().last().text,
              u"O arquivo de remessa não pode ser gerado com uma transação aberta no banco de dados! "
              u"Conclua ou desfaça a transação e tente novamente."_qs);
    EXPECT_EQ(arquivos(), QStringList{});
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs).toInt(), 0);

    EXPECT_EQ(gera(10), kGerado);
    EXPECT_EQ(situacao(10), u"E"_qs);
}

// The counter, the name and the state are one transaction: when the last of
// the three fails, none holds, and the file does not stay under its name.
TEST_F(EnvioSeguroTest, AFailedFinalUpdateLeavesNothing) {
    const kavra::db::testing::PlantedFailure falha(*connection, u"KAVRA_FIN.PAGAMENTO_ELETRONICO"_qs,
                                                   u"UPDATE OF SITUACAO"_qs, {}, u"situacao bloqueada"_qs);
    EXPECT_THROW(gera(10), kavra::db::DatabaseError);
    EXPECT_EQ(contador(), 4);
    EXPECT_EQ(nome(10), QString());
    EXPECT_EQ(situacao(10), u"A"_qs);
    EXPECT_EQ(arquivos(), QStringList{});
    EXPECT_EQ(pendentes(), 0);
}

// A name taken between the look and the publication is never overwritten.
TEST_F(EnvioSeguroTest, PublishingNeverReplacesAFile) {
    ArquivoRemessa.AssignFile(remessa() + u"X.REM"_qs);
    ArquivoRemessa.Rewrite();
    ArquivoRemessa.WriteLine(u"novo"_qs);
    ArquivoRemessa.CloseFile();
    {
        QFile outro(remessa() + u"X.REM"_qs);
        ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
        outro.write("de outro");
    }
    EXPECT_FALSE(ArquivoRemessa.Publica());
    ArquivoRemessa.Descarta();
    EXPECT_EQ(arquivos(), QStringList{u"X.REM"_qs});
    EXPECT_EQ(conteudo(u"X.REM"_qs), QByteArray("de outro"));
}

// The disk fills while lines are still being written: the lines after the
// failure fail with it, closing fails too, and dropping the file leaves none.
TEST_F(EnvioSeguroTest, ADiskFullMidwayFailsTheLinesAfterIt) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit antes {};
    ::getrlimit(RLIMIT_FSIZE, &antes);
    const struct rlimit limite {100 * 1024, antes.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    ArquivoRemessa.AssignFile(remessa() + u"X.REM"_qs);
    ArquivoRemessa.Rewrite();
    const QString linha(240, u'9');
    int escritas = 0;
    QString falha;
    try {
        for (; escritas < 100000; ++escritas) ArquivoRemessa.WriteLine(linha);
    } catch (const kavra::Exception &e) {
        falha = e.message();
    }
    EXPECT_TRUE(falha.startsWith(u"Erro ao gravar o arquivo "_qs)) << falha.toStdString();
    EXPECT_LT(escritas, 2000);   // a few blocks past the limit, not the whole loop
    EXPECT_THROW(ArquivoRemessa.CloseFile(), kavra::Exception);
    ArquivoRemessa.Descarta();
    ::setrlimit(RLIMIT_FSIZE, &antes);
    EXPECT_EQ(arquivos(), QStringList{});
}

} // namespace
