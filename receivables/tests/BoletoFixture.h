/*
 * Builds the surroundings a boleto run needs: bank, account, client and e-mail rows, a cipher key
 * file, and a generator whose opening and printing of files are replaced by recorders. SetUp
 * points the environment variables at temporary places before it creates the generator, and
 * TearDown drops the generator before it puts them back. In between, lista() fills the key list,
 * gera() runs the generator with default arguments, and the counting helpers read the outcome from
 * the database.
 */
#pragma once
// Bradesco titles of a client with finance e-mail addresses, for the boleto
// issuing tests; PDFs go to a temporary folder and the desktop is recorded.
#include "ReceivablesFixture.h"

#include "boleto/kbBoletoSaida.h"
#include "boleto/kbCobranca.h"
#include "frame/U_KAVRA.h"
#include "receivables/ComponenteBoleto.h"
#include "receivables/U_EdocImpressaoBoleto.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

// Bradesco titles of client 1001 on account 2, company 1 sending boletos by e-mail.
class BoletoTest : public ReceivablesTest {
protected:
    // The base class goes first, since exec() and titulo() below need its database.
    void SetUp() override {
        ReceivablesTest::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // Kept so that TearDown can put it back; the environment belongs to the whole test
        // process.
        tmpAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", pasta.path().toUtf8());
        ASSERT_TRUE(chaveCifra.open());
        chaveCifra.write("chave-de-teste-do-site\n");
        // The file is read by name elsewhere, so the key must be on disk and not in the buffer.
        // The member keeps the file in existence until the fixture is destroyed.
        chaveCifra.flush();
        qputenv("KAVRA_CIPHER_KEY_FILE", chaveCifra.fileName().toLocal8Bit());
        // What the screens hand the desktop goes to stand-ins that do nothing.
        ASSERT_TRUE(bin.isValid());
        // Both scripts exit with 0, so a caller takes the call as successful.
        for (const char *programa : {"xdg-open", "lp"}) {
            QFile f(bin.filePath(QString::fromLatin1(programa)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexit 0\n");
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        pathAnterior = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + pathAnterior);
        // The rows hang together by key: species 1 uses carteira 9, client 1001 belongs to entity
        // 1, and company 1 sends with text 1. Of the entity's three addresses two are of type FI
        // and one of type PE, so a test can tell whether only the finance ones are used.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, LOCAL_PAGAMENTO) VALUES (237, 'Bradesco', 'Pagável em qualquer banco');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME, CODIGO_AGENCIA, DIGITO_AGENCIA,
  NUMERO_CONTA, DIGITO_CONTA, CODIGO_CEDENTE, DIGITO_CEDENTE) VALUES (2, 1, 237, 'Bradesco Cobrança', '2372', '8', '61534', '1', '61534', '1');
INSERT INTO KAVRA_FIN.CARTEIRA (CODIGO_CARTEIRA, CARTEIRA_IMPRESSAO, ESPECIE_BOLETO, DIAS_PROTESTO) VALUES (9, '09', 'DM', 5);
UPDATE KAVRA_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = 9 WHERE ID_ESPECIE_COBRANCA = 1;
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (1, 1001, 'Mercado Bom Preço');
INSERT INTO KAVRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 1, 'FI', 'contas@bompreco.com.br');
INSERT INTO KAVRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (2, 1, 'PE', 'joao@bompreco.com.br');
INSERT INTO KAVRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (3, 1, 'FI', 'tesouraria@bompreco.com.br');
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, TIPO_PESSOA, CGC, ENDERECO, NUMERO, BAIRRO, CEP)
VALUES (1001, 'Mercado Bom Preço Ltda', 1, 'J', '12.345.678/0001-95', 'Av. Afonso Pena', '1500', 'Centro', '79002-000');
INSERT INTO KAVRA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) VALUES (1, 'Financeiro', 'financeiro@frigo.com.br');
INSERT INTO KAVRA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES (1, 1, 'Boleto <TITULO_NUMERO_NOTA>', 'Segue <LISTA_ANEXO>.');
INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO) VALUES (1, 1, 1);
)"));
        // Three alike titles on account 2, with the original due date equal to the current one, so
        // none counts as postponed.
        for (int chave : {11, 12, 13})
            titulo(chave, 30, {}, QStringLiteral("CODIGO_BANCO = 237, SEQUENCIAL_CONTA_CORRENTE = 2, CODIGO_CLIENTE = 1001, "
                                                 "SITUACAO_APROVACAO = 'A', DATA_VENCIMENTO_ORIGINAL = DATA_VENCIMENTO"));
        gerador = std::make_unique<TF_eDocImpressaoBoleto>();
        // Only the file name is kept, because the temporary folder differs from run to run.
        // Returning true reports the file as opened.
        gerador->AbreArquivo = [this](const QString &f) { abertos << QFileInfo(f).fileName(); return true; };
        gerador->ImprimeArquivo = [this](const QString &f) { impressos << QFileInfo(f).fileName(); return true; };
        // Notes the discount and then calls the real GerarPDF, so PDFs are still produced. The
        // discount is noted first and is there even if the PDF fails.
        gerador->GeraPDF = [this](kavra::boleto::TkbTitulo &t, const QString &op, const QString &origem, QStringList &mensagem) {
            descontos << t.ValorDesconto;
            return kavra::boleto::GerarPDF(t, op, origem, mensagem);
        };
    }
    // The generator goes first, while the database and the environment it was built in still
    // exist; the base class closes last.
    void TearDown() override {
        gerador.reset();
        ComponenteBoleto::Instala(nullptr);
        qputenv("TMPDIR", tmpAnterior);
        qunsetenv("KAVRA_CIPHER_KEY_FILE");
        qputenv("PATH", pathAnterior);
        ReceivablesTest::TearDown();
    }
    // Clears list 10 first, so keys of an earlier call do not stay in it.
    void lista(std::initializer_list<int> chaves) {
        LimpaClausulaIn(10);
        for (int c : chaves) InsereClausulaIn(10, c);
    }
    // The operation comes first here and the origin last, while GerarBoleto takes the origin
    // first.
    bool gera(const QString &operacao = QStringLiteral("I"), bool regerar = true, bool enviar = true, const QString &origem = QStringLiteral("M")) {
        return gerador->GerarBoleto(origem, operacao, 0, kavra::DateTime::today(), QStringLiteral("Segunda via pedida"), regerar, enviar, false);
    }
    int conta(const QString &sql) { return scalar(sql).toInt(); }
    int armazenados(int chave) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave));
    }
    // Counts the whole table; SetUp itself inserts no notification.
    int notificacoes() { return conta(QStringLiteral("SELECT COUNT(*) FROM KAVRA.NOTIFICACAO")); }
    // The counter is digit text: NULL (none drawn yet) reads as 0.
    int contador() { return conta(QStringLiteral("SELECT NVL(NUMERO_BOLETO, '0') FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 237")); }

    // Puts the account and species under homologation control, approved with Chave.
    void homologa(const QString &chave = {}) {
        // Species 1 and account 2 are those of the fixture's titles. Without a key HOMOLOGADO
        // stays null, the state still in homologation; with one it is 1 and the key is stored
        // enciphered. Both values go into a single arg() call, so a percent sign in the enciphered
        // text is not taken for a place marker.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
                            "HOMOLOGADO, VERSAO_CHAVE_BOLETO, CHAVE_BOLETO) VALUES (1, 1, 2, %1, 1, '%2');")
                 .arg(chave.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("1"),
                      chave.isEmpty() ? QString() : Criptografa(QStringLiteral("E"), chave, {})));
    }

    QTemporaryDir pasta, bin;
    QTemporaryFile chaveCifra;
    QByteArray pathAnterior, tmpAnterior;
    // Its hooks capture this fixture and write to the lists below, so TearDown resets it before
    // they are destroyed.
    std::unique_ptr<TF_eDocImpressaoBoleto> gerador;
    // One entry for each call of GeraPDF, in call order.
    QList<double> descontos;
    QStringList abertos, impressos;
};

