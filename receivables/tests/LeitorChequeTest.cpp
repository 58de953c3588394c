/*
 * Checks how a cheque reader's magnetic line becomes fields, first from plain strings and then
 * through a serial port. The string tests need no database: one splits a line into bank, branch,
 * cheque and account, the other tests its check digits. The port tests insert a reader's settings
 * for a company and station, open the port from them, and expect either a parsed packet or a
 * message to the user.
 */
#include "receivables/LeitorCheque.h"
#include "receivables/tests/ReceivablesFixture.h"
#include "platform/serial/tests/PtyPair.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Three blocks of 8, 10 and 12 digits; dropping the separators leaves the 30 digits expected as
// codigo.
const QString kLinha = QStringLiteral("<23700018<0180004985>600001234566:");


} // namespace

TEST(LeitorCheque, CamposDaLinhaCMC7) {
    const LeitorCheque::CMC7 c = LeitorCheque::LeCMC7(kLinha);
    EXPECT_EQ(c.codigo, QStringLiteral("237000180180004985600001234566"));
    EXPECT_EQ(c.banco, QStringLiteral("237"));
    // Digits 4 to 7; the 8th is a check digit and belongs to no field here.
    EXPECT_EQ(c.agencia, QStringLiteral("0001"));
    EXPECT_EQ(c.cheque, QStringLiteral("000498"));
    EXPECT_EQ(c.conta, QStringLiteral("123456"));
    EXPECT_EQ(LeitorCheque::LeCMC7(QStringLiteral("<12")).agencia, QString()) << "a short line leaves the rest empty";
}

// Each check digit guards its own field: one wrong digit anywhere, a swap,
// a letter or a short line fails the line.
TEST(LeitorCheque, DigitosVerificadoresDoCMC7) {
    // The check digits are modulo 10, doubling every other digit from the right and adding the
    // digits of each product. Digit 19 covers bank and branch: 2370001 sums to 14, giving 6. Digit
    // 8 covers the middle block: 0180004985 sums to 32, giving 8. Digit 30 covers the ten digits
    // before it: 0000123456 sums to 24, giving 6.
    const struct {
        const char *linha;
        bool confere;
    } casos[] = {
        {"237000180180004985600001234566", true},
        {"341000110180001235600001234566", true},    // worked by hand: 1, 6 and 6
        {"237000190180004985600001234566", false},   // the 8th digit
        {"237000180180004985700001234566", false},   // the 19th digit
        {"237000180180004985600001234565", false},   // the 30th digit
        {"237000180180004986600001234566", false},   // the cheque number misread
        {"238000180180004985600001234566", false},   // the bank misread
        {"237000180180004985600001234656", false},   // two account digits swapped
        {"23700018018000498560000123456A", false},
        {"23700018018000498560000123456", false},
        {"", false},
    };
    for (const auto &c : casos) EXPECT_EQ(LeitorCheque::CMC7Confere(QString::fromLatin1(c.linha)), c.confere) << c.linha;
}

class LeitorChequePortaTest : public ReceivablesTest {};

// The reader's packet, written on the pty, arrives as the cheque's fields.
TEST_F(LeitorChequePortaTest, LinhaLidaPelaPorta) {
    PtyPair pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    exec(QStringLiteral("INSERT INTO KAVRA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR, "
                        "BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) "
                        "VALUES (1, 'CAIXA1', 'S', '%1', 9600, 8, 1, 'Nenhum', 'Nenhum');")
             .arg(pty.caminho));
    // The row says CAIXA1, so this also checks that the station matches in either case.
    const auto configuracao = LeitorCheque::Configuracao(1, QStringLiteral("caixa1"));
    ASSERT_TRUE(configuracao);
    EXPECT_EQ(configuracao->baudRate, 9600);
    EXPECT_EQ(configuracao->dataBits, QSerialPort::Data8);

    auto porta = LeitorCheque::NovaPorta(nullptr);
    ASSERT_TRUE(LeitorCheque::AbreLeitor(*porta, 1, QStringLiteral("caixa1")));
    QEventLoop loop;
    LeitorCheque::CMC7 lido;
    // Set before the loop runs, since the packet is delivered from there; loop and lido are
    // captured by reference.
    porta->onPacket = [&](const QString &texto) {
        lido = LeitorCheque::LeCMC7(texto);
        loop.quit();
    };
    const QByteArray pacote = "\x02" + kLinha.toLatin1() + "\x03";
    ASSERT_TRUE(pty.escreve(pacote));
    // On a timeout lido stays empty, so the checks below fail instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);   // a guard, not a wait: the packet ends the loop
    loop.exec();
    EXPECT_EQ(lido.codigo, QStringLiteral("237000180180004985600001234566"));
    EXPECT_EQ(lido.conta, QStringLiteral("123456"));
}

TEST_F(LeitorChequePortaTest, PortaDesconhecidaDizQueConfigurar) {
    exec(QStringLiteral("INSERT INTO KAVRA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR) "
                        "VALUES (1, 'CAIXA1', 'S', '/dev/kavra-sem-leitor');"));
    auto porta = LeitorCheque::NovaPorta(nullptr);
    EXPECT_FALSE(LeitorCheque::AbreLeitor(*porta, 1, QStringLiteral("CAIXA1")));
    EXPECT_TRUE(shown().value(0).startsWith(QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r")));
    EXPECT_FALSE(LeitorCheque::AbreLeitor(*porta, 2, QStringLiteral("CAIXA1"))) << "no reader: nothing said";
    // Holds only because the shown() call above already took the first message.
    EXPECT_TRUE(shown().isEmpty());
}
