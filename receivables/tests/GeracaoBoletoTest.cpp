// The boleto issuing run: selection, reuse of stored boletos, the nosso
// número, the stored rows, the e-mail rows and the outside component.
#include "BoletoFixture.h"

#include "boleto/kbBoletoSaida.h"
#include "boleto/kbCobranca.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Temporarios.h"
#include "frame/tests/FormsFixture.h"
#include "platform/db/DatabaseError.h"
#include "receivables/ComponenteBoleto.h"
#include "receivables/FaixaNossoNumero.h"
#include "receivables/U_EdocImpressaoBoleto.h"
#include "receivables/U_MensagemNossoNumero.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kavra;
using kavra::boleto::TkbTitulo;

namespace {

// Adds nothing to BoletoTest; a class of its own gives these tests their suite name.
class GeracaoBoleto : public BoletoTest {};

// Runs two titles in one lot and follows them through the discount, the number, the stored row,
// the e-mail and the printed file. The discount belongs only to title 11, which is processed
// first, so a value carried over to title 12 would show as a second 10.
TEST_F(GeracaoBoleto, CadaTituloNumeradoArmazenadoSemHerdarODoAnterior) {
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET DESCONTO = 10, DATA_DESCONTO = TRUNC(SYSDATE) + 20 "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 11;"));
    // The list is given against key order on purpose, to show that the run sorts it.
    lista({12, 11});
    EXPECT_TRUE(gera());
    // in key order; the second title has no discount of its own and prints none
    EXPECT_EQ(descontos, QList<double>({10.0, 0.0}));
    // Title 12 was listed first but is processed second, so it takes number 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 12")).toString(), u"2");
    db::Cursor c = connection->query(QStringLiteral(
        "SELECT B.ORIGEM, B.VALOR_BOLETO, B.JUSTIFICATIVA, B.USUARIO_CRIACAO, B.NOME_ARQUIVO, LENGTH(B.BOLETO_IMPRESSO), "
        "T.LINHA_DIGITAVEL_BOLETO, B.MENSAGEM_COMPLETA FROM KAVRA_FIN.TITULO_RECEBER_BOLETO B, KAVRA_FIN.TITULO_RECEBER T "
        "WHERE T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER ORDER BY B.SEQUENCIAL_TITULO_RECEBER"));
    int linhas = 0;
    while (c.next()) {
        // The rows are counted because an empty result would skip every check in the loop.
        ++linhas;
        EXPECT_EQ(c.toString(0), u"M");
        EXPECT_EQ(c.toDouble(1), 100);
        EXPECT_EQ(c.toString(2), u"Segunda via pedida");
        EXPECT_TRUE(c.toString(4).startsWith(u"Tit"));
        // A lower bound is enough to tell a real PDF from an empty or token value, without tying
        // the test to the exact size of the file.
        EXPECT_GT(c.toDouble(5), 1000);
        // The line is stored formatted: 47 digits, 3 dots and 4 spaces make 54 characters.
        EXPECT_EQ(c.toString(6).size(), 54);
    }
    EXPECT_EQ(linhas, 2);
    // two e-mails to the finance addresses, the merged lot printed
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(DESTINATARIO) FROM KAVRA.NOTIFICACAO")).toString(), u"contas@bompreco.com.br;tesouraria@bompreco.com.br");
    EXPECT_EQ(notificacoes(), 2);
    // Two titles give a single print, the merged file, while the e-mails above stay one for each
    // title. Nothing is opened for viewing.
    EXPECT_EQ(impressos, QStringList{"Merge.pdf"});
    EXPECT_TRUE(abertos.isEmpty());
}

// A boleto's PDF holds the payer's name, tax id and amount: the owner's
// alone while it is used, gone once the run has stored, mailed and merged it;
// the merged file handed to print goes at exit at the latest.
TEST_F(GeracaoBoleto, TemporaryPdfsArePrivateAndGoneAfterUse) {
    // True when neither the group nor others may read or write the file. The owner's own bits are
    // left out of the comparison.
    const auto soDoDono = [](const QString &c) {
        return (QFile::permissions(c) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)) ==
               QFile::Permissions();
    };
    QStringList gerados;
    // Wraps the real generator rather than replacing it, because the files must be looked at the
    // moment they are made: by the time the run returns they have been removed.
    gerador->GeraPDF = [&](TkbTitulo &t, const QString &op, const QString &origem, QStringList &mensagem) {
        const QString c = kavra::boleto::GerarPDF(t, op, origem, mensagem);
        gerados << c;
        EXPECT_TRUE(c.startsWith(kavra::arquivo::pastaTemporaria())) << c.toStdString();
        EXPECT_TRUE(soDoDono(c)) << c.toStdString();
        return c;
    };
    lista({12, 11});
    EXPECT_TRUE(gera());
    // Without this count the loop below would pass on an empty list.
    ASSERT_EQ(gerados.size(), 2);
    for (const QString &c : gerados) EXPECT_FALSE(QFile::exists(c)) << c.toStdString();
    EXPECT_EQ(impressos, QStringList{"Merge.pdf"});
    // The name is joined directly to the folder, so pastaTemporaria() has to end in a separator.
    // The merged file is still there after the run, unlike the single ones, since printing may yet
    // need it.
    const QString mesclado = kavra::arquivo::pastaTemporaria() + u"Merge.pdf"_qs;
    EXPECT_TRUE(soDoDono(mesclado));
    kavra::arquivo::removeTemporarios();   // as the program's exit does
    EXPECT_FALSE(QFile::exists(mesclado));
}

// regerar × operation × stored × origin: what a title of the run gets.
TEST_F(GeracaoBoleto, ReaproveitaOuGeraConformeOPedido) {
    // Ties title 13 to invoice 500, the invoice that each case puts in list 9.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (500, 1, 8800);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 13, 500);
)"));
    // The last three numbers are what one run adds: stored rows, e-mails and nosso números. The
    // first two cases differ only in regerar, and that alone turns 0, 0, 0 into 1, 1, 1 when a
    // boleto is already stored.
    const struct Caso {
        const char *nome;
        bool regerar;
        const char *operacao, *origem;
        bool armazenado;
        const char *extra;   // a change to the title or species before the run
        int novasLinhas, novosEmails, novosNumeros;
    } casos[] = {
        {"regerar: outro boleto mesmo com um guardado", true, "I", "M", true, "", 1, 1, 1},
        {"imprimir o guardado sem novo número", false, "I", "M", true, "", 0, 0, 0},
        {"sem impressão: reenvia o guardado", false, "N", "M", true, "", 0, 1, 0},
        {"sem impressão e nada guardado: gera", false, "N", "M", false, "", 1, 1, 1},
        {"código de autorização: nunca gera de novo", true, "I", "M", true, "SUPPLIER_CODIGO_AUTORIZACAO = 'AUT-1'", 0, 0, 0},
        {"faturamento de espécie que não emite: gera sem e-mail", false, "I", "A", false, "", 1, 0, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the title back to the same start for each case. Clearing the authorisation code
        // matters for the last case: the one before sets it, and a title that has it gets no new
        // boleto. The species flag is set only for origin "A".
        exec(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEBER_BOLETO; DELETE FROM KAVRA.NOTIFICACAO_ANEXO; DELETE FROM KAVRA.NOTIFICACAO; "
                            "UPDATE KAVRA_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = NULL;"
                            "UPDATE KAVRA_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = %1;")
                 .arg(QString::fromUtf8(c.origem) == u"A" ? 1 : 0));
        // The stored boleto takes key 1, which is free because the rows were just deleted.
        if (c.armazenado)
            exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, "
                                "DATA_CRIACAO, NOME_ARQUIVO, BOLETO_IMPRESSO) VALUES (1, 13, SYSDATE - 1, 'guardado.pdf', 'PDF');"));
        // extra is pasted into the statement as a SET clause, so it must be valid SQL for the
        // title's table; an empty one skips the update.
        if (*c.extra) exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET %1 WHERE SEQUENCIAL_TITULO_RECEBER = 13;").arg(QString::fromUtf8(c.extra)));
        // List 9 outlives a run, so it is emptied before the invoice goes in again.
        LimpaClausulaIn(9);
        InsereClausulaIn(9, 500);
        lista({13});
        gerador->Faturamento = 1;
        // The counter is not reset between cases, so only its growth during the run is compared.
        const int numeros = contador();
        gera(QString::fromUtf8(c.operacao), c.regerar, true, QString::fromUtf8(c.origem));
        // An empty failure list makes the zeros below mean that the run chose to do nothing, not
        // that it tried and failed.
        EXPECT_EQ(gerador->Falhas, QStringList());
        // The row put in by the case itself is taken off: with one stored and one generated, 2 - 1
        // gives 1.
        EXPECT_EQ(armazenados(13) - (c.armazenado ? 1 : 0), c.novasLinhas);
        EXPECT_EQ(notificacoes(), c.novosEmails);
        EXPECT_EQ(contador() - numeros, c.novosNumeros);
    }
    // the re-sent mail carries the stored file
    exec(QStringLiteral("DELETE FROM KAVRA.NOTIFICACAO_ANEXO; DELETE FROM KAVRA.NOTIFICACAO;"));
    // The last case left title 13 with a stored boleto and no e-mail, so there is a file for this
    // one to carry.
    EXPECT_EQ(gerador->GerarNotificacaoEnvioBoleto(13, true), ResultadoNotificacao::Enfileirada);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NOME_ARQUIVO) FROM KAVRA.NOTIFICACAO_ANEXO")).toString().isEmpty(), false);
}

// Covers which stored boleto is loaded and under what file name: title 11 has two of different
// dates, title 12 one with a blank name, title 13 one whose name climbs out of the folder.
TEST_F(GeracaoBoleto, OMaisNovoDosGuardadosEOAtual) {
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_CRIACAO, NOME_ARQUIVO, BOLETO_IMPRESSO)
VALUES (1, 11, SYSDATE - 2, 'antigo.pdf', 'velho');
INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_CRIACAO, NOME_ARQUIVO, BOLETO_IMPRESSO)
VALUES (2, 11, SYSDATE - 1, 'novo.pdf', 'novo');
INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_CRIACAO, NOME_ARQUIVO, BOLETO_IMPRESSO)
VALUES (3, 12, SYSDATE, '  ', 'sem nome');
INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_CRIACAO, NOME_ARQUIVO, BOLETO_IMPRESSO)
VALUES (4, 13, SYSDATE, '../../fora.pdf', 'x');
)"));
    // carregarBoleto writes the stored bytes to a file and returns its path. Of the two boletos,
    // yesterday's wins over the one from two days ago.
    const QString novo = gerador->carregarBoleto(11);
    EXPECT_EQ(QFileInfo(novo).fileName(), u"novo.pdf");
    QFile f(novo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The content is compared as well as the name, so that the new name cannot come with the old
    // bytes.
    EXPECT_EQ(f.readAll(), QByteArray("novo"));
    // A name made only of spaces counts as none, and one is built from the title's key.
    EXPECT_TRUE(QFileInfo(gerador->carregarBoleto(12)).fileName().startsWith(u"Tit12"));
    // a stored name never leaves the temporary folder
    EXPECT_EQ(QFileInfo(gerador->carregarBoleto(13)).absolutePath(), QFileInfo(pasta.path()).absoluteFilePath());
    // A title with nothing stored gives an empty path, which callers must test before opening it.
    EXPECT_TRUE(gerador->carregarBoleto(99).isEmpty());
    EXPECT_TRUE(gerador->ImprimeBoletoGerado(11, true));
    EXPECT_FALSE(gerador->ImprimeBoletoGerado(99, false));
    // One entry for the two calls above: title 11 opened its file, and title 99 answered false
    // without opening anything.
    EXPECT_EQ(abertos, QStringList{"novo.pdf"});
}

// The result must tell an e-mail that was queued from one that had no reason or no address to go,
// so that a caller does not report a sending that never happened.
TEST_F(GeracaoBoleto, DestinatariosEResultadoDaNotificacao) {
    EXPECT_EQ(gerador->GerarNotificacaoEnvioBoleto(11, QString(), false), ResultadoNotificacao::SemEnvio);
    EXPECT_EQ(gerador->GerarNotificacaoEnvioBoleto(11, QString(), true), ResultadoNotificacao::Enfileirada);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESTINATARIO || '|' || ASSUNTO FROM KAVRA.NOTIFICACAO")).toString(),
              u"contas@bompreco.com.br;tesouraria@bompreco.com.br|Boleto ");
    // no finance address: nothing queued, and nothing to call a success
    exec(QStringLiteral("DELETE FROM KAVRA_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = 'FI';"));
    EXPECT_EQ(gerador->GerarNotificacaoEnvioBoleto(11, QString(), true), ResultadoNotificacao::SemEnvio);
    exec(QStringLiteral("UPDATE KAVRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0;"));
    EXPECT_EQ(gerador->GerarNotificacaoEnvioBoleto(11, QString(), true), ResultadoNotificacao::SemEnvio);
    // Of the four calls only the second queued a row; the ones that answered SemEnvio left nothing
    // behind.
    EXPECT_EQ(notificacoes(), 1);
}

// A title that cannot be numbered must not stop its neighbours, and must not be issued itself. The
// second half checks that the run respects a transaction opened by its caller.
TEST_F(GeracaoBoleto, SemNossoNumeroNadaEEmitido) {
    // title 12's bank numbers per account and the title has none
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO) VALUES (341, 'Itaú', 'C');"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341, SEQUENCIAL_CONTA_CORRENTE = NULL "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 12;"));
    lista({11, 12, 13});
    gerador->Faturamento = 1;
    // The tests here that set this flag get the run's report as an exception.
    // FaixaEsgotadaParaAntesDeNumerar leaves it alone and gets false and a dialog.
    gerador->ImpressaoBoletoPelaTelaTituloReceber = true;
    try {
        gera();
        ADD_FAILURE() << "the run should report the title without a number";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível gerar o Nosso Número do título: Título 12 sem conta corrente"))
            << e.message().toStdString();
    }
    // Title 13 comes after the failing 12 and is stored all the same, so the exception is raised
    // only once the whole list has been tried.
    EXPECT_EQ(armazenados(11), 1);
    EXPECT_EQ(armazenados(12), 0);
    EXPECT_EQ(armazenados(13), 1);

    // Inside a caller's transaction the number is not committed for it.
    connection->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237, SEQUENCIAL_CONTA_CORRENTE = 2 "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = 12"));
    // Titles 11 and 13 have already taken numbers, so the comparison starts from the present value
    // and not from zero.
    const int antes = contador();
    lista({12});
    database.startTransaction();
    EXPECT_TRUE(gera());
    // The run has to leave the outer transaction open. Had it committed, the rollback below could
    // no longer take back the number and the stored row.
    EXPECT_TRUE(database.inTransaction());
    database.rollback();
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(armazenados(12), 0);
}

// The range is checked before a number is taken, so a refused title leaves the counter where it
// was.
TEST_F(GeracaoBoleto, FaixaEsgotadaParaAntesDeNumerar) {
    // With type 'B' the bank's counter is measured against the end kept in the account: the
    // counter is 50 and the end is 50, so the next number, 51, is already outside.
    exec(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET NUMERO_BOLETO = 50, TIPO_NUMERACAO_BOLETO = 'B' WHERE CODIGO_BANCO = 237;"
                        "UPDATE KAVRA_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 50 WHERE SEQUENCIAL_CONTA_CORRENTE = 2;"));
    lista({11});
    gerador->Faturamento = 1;
    ModalDriver driver;
    QString aviso;
    // Queued before the run, which stops inside the modal warning until this step closes it.
    driver.then([&](ui::Form *form) {
        auto *f = qobject_cast<TF_MensagemNossoNumero *>(form);
        ASSERT_NE(f, nullptr);
        aviso = f->lblMensagem->text();
        f->B_Sair->click();
    });
    EXPECT_FALSE(gera());
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(aviso.contains(u"acabou")) << aviso.toStdString();
    EXPECT_EQ(gerador->Falhas.size(), 1);
    // Still 50: the refusal used up no number.
    EXPECT_EQ(contador(), 50);
    EXPECT_EQ(armazenados(11), 0);
    EXPECT_EQ(shown(), gerador->Falhas);   // the failure box
}

// A counter past what a double or a 64-bit integer holds still counts by one,
// and the range check reads it to the last digit.
TEST_F(GeracaoBoleto, ContadorDeVinteDigitosContaExato) {
    // The values are quoted so that they reach the database digit by digit. The counter is one
    // short of the end, so exactly one number is left to take.
    exec(QStringLiteral("UPDATE KAVRA_FIN.BANCO SET NUMERO_BOLETO = '99999999999999999998', TIPO_NUMERACAO_BOLETO = 'B' WHERE CODIGO_BANCO = 237;"
                        "UPDATE KAVRA_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = '99999999999999999999' WHERE SEQUENCIAL_CONTA_CORRENTE = 2;"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237 WHERE SEQUENCIAL_TITULO_RECEBER = 11;"));
    const auto antes = FaixaNossoNumero::Le(237, 2);
    // Both the Faixa and its end are asserted, as both are dereferenced below.
    ASSERT_TRUE(antes && antes->fim);
    EXPECT_EQ(antes->numeroBoleto, u"99999999999999999998");
    EXPECT_EQ(*antes->fim, u"99999999999999999999");
    // Returns the number taken, the counter plus one, and the new counter is what the next Le
    // reads.
    EXPECT_EQ(TF_eDocImpressaoBoleto::TomaNossoNumero(11), u"99999999999999999999");
    const auto depois = FaixaNossoNumero::Le(237, 2);
    ASSERT_TRUE(depois);
    const auto aviso = FaixaNossoNumero::Avalia(*depois);
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->esgotada);
    // The counter now stands at twenty nines, so the next number is a 1 followed by twenty zeros,
    // one digit wider than any in the range.
    EXPECT_TRUE(aviso->mensagem.contains(u" Atual  -> 100000000000000000000\r"_qs)) << aviso->mensagem.toStdString();
}

// Records what the run hands the outside component.
class ComponenteGravado : public ComponenteBoleto {
public:
    // Static because the run makes its instance through the factory and frees it itself; the
    // record has to outlive that instance. It is therefore shared by all instances and must be
    // cleared before use.
    static inline QStringList chamadas;
    void Cria(const QString &c) override { chamadas << u"Cria "_qs + c; }
    // Values are kept as QVariant turns them into text, so a boolean is recorded as "true" and a
    // zero amount as "0".
    void Define(const QString &m, const QVariant &v) override { chamadas << m + u" = "_qs + v.toString(); }
    // Gives the same answer whatever member is asked for, which is enough for the run to go on.
    QVariant Le(const QString &m) override {
        chamadas << u"Le "_qs + m;
        return QStringLiteral("99999999999");
    }
    void Executa(const QString &m, const QVariantList &a) override {
        QStringList args;
        for (const QVariant &v : a) args << v.toString();
        // A call without arguments is recorded with empty brackets, as in
        // "DocumentosCobranca.Add()", the form the expectations below look for.
        chamadas << m + u"("_qs + args.join(u',') + u")"_qs;
    }
    void Libera() override { chamadas << QStringLiteral("Libera"); }
};

// Runs the same two titles twice for an account that prints through the outside component: first
// with none available, then with the recorder in its place.
TEST_F(GeracaoBoleto, ContaDoComponenteExterno) {
    exec(QStringLiteral("UPDATE KAVRA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1; "
                        "UPDATE KAVRA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = 'C:\\Imagens';"
                        "UPDATE KAVRA_FIN.BANCO SET CODIGO_EMPRESA_BANCO = NULL;"));
    lista({11, 12});
    gerador->ImpressaoBoletoPelaTelaTituloReceber = true;
    // This installation has no such component: the title is refused with a clear text and nothing is issued.
    try {
        gera();
        ADD_FAILURE() << "expected the component's refusal";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains(u"não está disponível nesta instalação")) << e.message().toStdString();
    }
    // Neither count can be negative, so a zero sum means that both are zero.
    EXPECT_EQ(armazenados(11) + armazenados(12), 0);
    EXPECT_EQ(contador(), 0) << "the refused title gives its nosso número back";

    // From here on the run gets its component from this factory, a new recorder each time it asks.
    ComponenteBoleto::Instala([]() -> std::unique_ptr<ComponenteBoleto> { return std::make_unique<ComponenteGravado>(); });
    ComponenteGravado::chamadas.clear();
    EXPECT_THROW(gera(), Abort);   // the component prints; the run ends with its title
    const QStringList &c = ComponenteGravado::chamadas;
    EXPECT_EQ(c.first(), u"Cria CobreBemX.ContaCorrente");
    // The component is released although the run ends in an exception.
    EXPECT_EQ(c.last(), u"Libera");
    // These are looked for anywhere in the record, in no particular order. The number is 1 because
    // the refused run gave its own back and left the counter at 0.
    for (const char *esperado : {"CodigoAgencia = 2372-8", "NumeroContaCorrente = 61534-1",
                                 "PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo = C:\\Imagens\\BannerCBX.gif",
                                 "PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto = CarnetReciboTopo", "DocumentosCobranca.Add()",
                                 "Documento.CNPJSacado = 12345678000195", "Documento.ValorJurosDiaAtraso = 0",
                                 "Documento.NossoNumero = 1", "Documento.CalculaDacNossoNumero = true", "ImprimeBoletosSemPreview()"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(esperado))) << esperado;
    // The documents are cleared before one is added, or those of an earlier title would be printed
    // with it.
    EXPECT_LT(c.indexOf(u"DocumentosCobranca.Clear()"_qs), c.indexOf(u"DocumentosCobranca.Add()"_qs));
    EXPECT_EQ(armazenados(11) + armazenados(12), 0);
}

} // namespace

namespace {

// An approved configuration that changed refuses the title; one still under
// homologation issues and keeps its key.
TEST_F(GeracaoBoleto, HomologacaoAlteradaRecusaOTitulo) {
    lista({11});
    gerador->Faturamento = 1;
    gerador->ImpressaoBoletoPelaTelaTituloReceber = true;
    // Stores an approval whose key text does not match the present configuration, which is what
    // the run takes as a change made after approval.
    homologa(QStringLiteral("configuração|aprovada|antes"));
    try {
        gera();
        ADD_FAILURE() << "expected the refusal";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), u"Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
    }
    EXPECT_TRUE(gerador->VDivergenciaHomologacao);
    EXPECT_EQ(armazenados(11), 0);
    shown();   // the check's own warning about the changed key

    // The first half leaves an approval and possibly a recorded divergence; both go, so that the
    // second half starts without either.
    exec(QStringLiteral("DELETE FROM KAVRA_FIN.HOMOLOGACAO_BOLETO; DELETE FROM KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO;"));
    homologa();
    EXPECT_TRUE(gera());
    // The flag was true after the refusal, so this shows that each run sets it anew.
    EXPECT_FALSE(gerador->VDivergenciaHomologacao);
    EXPECT_EQ(armazenados(11), 1);
    // The key was written by the run itself, ready to be compared once the configuration is
    // approved.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT CHAVE_BOLETO FROM KAVRA_FIN.HOMOLOGACAO_BOLETO")).isNull());
    shown();
}

} // namespace

namespace {

// Direct printing of the invoices in list 9: invoice order, a new nosso
// número for each title (stored boletos or not), nothing stored.
TEST_F(GeracaoBoleto, ImpressaoLaserDasNotas) {
    // Keys and invoice numbers run in opposite order: key 501 is invoice 9002 and key 502 is 9001,
    // so sorting by the wrong one would show. Title 12 has a stored boleto, which this path must
    // not reuse.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (501, 1, 9002);
INSERT INTO KAVRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (502, 1, 9001);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 11, 501);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 12, 502);
INSERT INTO KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (3, 13, 501);
INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_CRIACAO) VALUES (1, 12, SYSDATE);
)"));
    LimpaClausulaIn(9);
    for (int nota : {501, 502}) InsereClausulaIn(9, nota);
    // This local hides the fixture's list of the same name: it collects the numbers handed to the
    // engine, not the names of printed files.
    QStringList impressos;
    gerador->ImprimeEngine = [&impressos](TkbTitulo &t, bool imprimir) {
        impressos << t.NossoNumero + (imprimir ? u" impresso"_qs : u" visualizado"_qs);
    };
    // With 0 the engine is asked to show and not to print, hence "visualizado" in each entry.
    gerador->Imprimir = 0;
    gerador->B_ImpressaoLaserClick();
    // invoice 9001 (title 12) first, then 9002's titles 11 and 13
    EXPECT_EQ(impressos, QStringList({"1 visualizado", "2 visualizado", "3 visualizado"}));
    // The list above holds only numbers; this ties number 1 to title 12 and so proves the invoice
    // order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 12")).toString(), u"1");
    // The one row is the one inserted at the start.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO")), 1);
    EXPECT_EQ(notificacoes(), 0);
}

// The server lost while the second of three boletos is made: the run stops
// there with the lost connection as its one report (not a failure for each
// title left), the first boleto stays stored and the second left nothing.
TEST_F(GeracaoBoleto, ServidorPerdidoNoMeioDoLoteParaOLote) {
    if (!db::testing::onServer()) GTEST_SKIP() << "the embedded engine has no connection to lose";
    // The address is kept now because the connection is dead by the time it has to be opened
    // again.
    const QString url = connection->path();
    // A session of its own, from which the run's session can be ended without ending itself.
    auto servidor = db::Connection::open(url);
    int feitos = 0;
    gerador->GeraPDF = [&](boleto::TkbTitulo &t, const QString &op, const QString &origem, QStringList &mensagem) {
        // The sessions end as the second PDF is about to be made: title 11 is finished by then and
        // title 12 is halfway.
        if (++feitos == 2) db::testing::endOtherSessions(*servidor);
        return boleto::GerarPDF(t, op, origem, mensagem);
    };
    lista({11, 12, 13});
    try {
        gera();
        ADD_FAILURE() << "the run went on without its server";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.technicalText().toStdString();
    }
    // A lost server is not the fault of a title, so it is neither listed as a failure nor shown in
    // a dialog; the exception alone carries it.
    EXPECT_TRUE(gerador->Falhas.isEmpty()) << gerador->Falhas.join(u'\n').toStdString();
    EXPECT_EQ(dialogs->records(), QList<ui::DialogRecord>{});
    // The generator goes before the connection it worked with is detached and replaced. The checks
    // below need a live one.
    gerador.reset();
    database.detach();
    connection = db::server::openDatabase(url);
    database.attach(connection.get());
    // Packs the three counts into one number, a digit for each title: 100 reads as one boleto for
    // title 11 and none for 12 and 13.
    EXPECT_EQ(armazenados(11) * 100 + armazenados(12) * 10 + armazenados(13), 100);
    // The number taken for title 12 went with its unfinished work, so the title can be numbered
    // afresh in a later run.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 12")).isNull());
}

} // namespace
