/*
 * Tests the barcode reader from its configuration to the code it delivers. A station's row in
 * PARAMETRO_BALANCA becomes serial settings, the settings open a port, and each packet from the
 * port is reduced to the bare code. A pseudo-terminal stands in for the device, so the event loop
 * has to run for a scan to arrive. The choice of which field receives a code is tested apart,
 * without database or port.
 */
#include "PayablesFixture.h"

#include "payables/LeitorCodBar.h"
#include "platform/serial/tests/PtyPair.h"

#include <QEventLoop>
#include <QTimer>

using LeitorCodBar::Destino;

namespace {

class LeitorCodBarTest : public BancosTest {
protected:
    // The text goes into the statement as it is, so it must follow the column order and bring its
    // own quotes and NULLs.
    void parametros(const QString &valores) {
        exec(u"INSERT INTO KAVRA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, "
             u"BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES ("_qs
             + valores + u");"_qs);
    }
};

} // namespace

TEST_F(LeitorCodBarTest, ParametrosDaEstacao) {
    EXPECT_FALSE(LeitorCodBar::Configuracao(1, QStringLiteral("CAIXA1"))) << "no row: no reader";
    parametros(QStringLiteral("1, 'CAIXA1', 'COM3', 57600, 9, 2, NULL, 'Xon'"));
    parametros(QStringLiteral("1, 'CAIXA2', 'COM4', 4800, 7, 1.5, 'Par', 'Software'"));
    // The station is found although its row says CAIXA1 in capitals. Its 57600, 9 data bits and
    // 'Xon' are not accepted values, and each falls back on its own to 9600, 8 bits and hardware
    // control; the 2 stop bits beside them are kept.
    const auto fora = LeitorCodBar::Configuracao(1, QStringLiteral("caixa1"));
    ASSERT_TRUE(fora);
    EXPECT_EQ(fora->portName, u"COM3");
    EXPECT_EQ(fora->baudRate, 9600) << "a speed out of the list keeps the default";
    EXPECT_EQ(fora->dataBits, QSerialPort::Data8);
    EXPECT_EQ(fora->stopBits, QSerialPort::TwoStop);
    EXPECT_EQ(fora->parity, QSerialPort::SpaceParity) << "no parity named: space";
    EXPECT_EQ(fora->flowControl, QSerialPort::HardwareControl);
    const auto dentro = LeitorCodBar::Configuracao(1, QStringLiteral("CAIXA2"));
    ASSERT_TRUE(dentro);
    EXPECT_EQ(dentro->baudRate, 4800);
    EXPECT_EQ(dentro->dataBits, QSerialPort::Data7);
    EXPECT_EQ(dentro->stopBits, QSerialPort::OneAndHalfStop);
    EXPECT_EQ(dentro->parity, QSerialPort::EvenParity);
    EXPECT_EQ(dentro->flowControl, QSerialPort::SoftwareControl);
}

TEST(LeitorCodBar, DestinoDoCodigo) {
    // The modality alone does not decide: 11 is a utility or tax bill for bank 33, yet a boleto
    // for bank 1. For bank 237 the layout decides too, CNAB 240 against CNAB 500. Banks 0 and 104
    // have no destination even with modality 31.
    const struct {
        int banco;
        const char *leiaute, *modalidade;
        Destino destino;
    } casos[] = {
        {33, "", "31", Destino::Boleto},         {33, "", "11", Destino::ContaTributo},
        {237, "CNAB 240", "31", Destino::Boleto}, {237, "CNAB 240", "11", Destino::ContaTributo},
        {237, "CNAB 500", "11", Destino::Boleto}, {1, "", "11", Destino::Boleto},
        {422, "", "CAB", Destino::Boleto},       {756, "", "11", Destino::ContaTributo},
        {0, "", "31", Destino::Nenhum},          {104, "", "31", Destino::Nenhum},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LeitorCodBar::DestinoDoCodigo(c.banco, QString::fromLatin1(c.leiaute), QString::fromLatin1(c.modalidade)), c.destino)
            << c.banco << " " << c.modalidade;
}

// A blank, the code and CR LF written on the pty: exactly the code arrives;
// a second scan arrives on its own.
TEST_F(LeitorCodBarTest, CodigoLidoPelaPorta) {
    PtyPair pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    parametros(u"1, 'CAIXA1', '"_qs + pty.caminho + u"', 9600, 8, 1, 'Nenhum', 'Nenhum'"_qs);
    auto porta = LeitorCodBar::NovaPorta(nullptr);
    ASSERT_TRUE(LeitorCodBar::AbrePorta(*porta, *LeitorCodBar::Configuracao(1, QStringLiteral("CAIXA1"))));
    QStringList lidos;
    QEventLoop loop;
    porta->onPacket = [&](const QString &texto) {
        lidos << LeitorCodBar::Codigo(texto);
        if (lidos.size() == 2) loop.quit();
    };
    // Both scans go out in a single write, so the port has to cut them at the line ends; delivered
    // as one packet, they would leave the list one code short and the loop running until the
    // guard.
    const QByteArray leituras = " 23799132700000123451234567890123456789012345\r\n846700000017\r\n";
    ASSERT_TRUE(pty.escreve(leituras));
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);   // a guard, not a wait: the second code ends the loop
    loop.exec();
    EXPECT_EQ(lidos, (QStringList{u"23799132700000123451234567890123456789012345"_qs, u"846700000017"_qs}));
}

TEST_F(LeitorCodBarTest, PortaQueNaoAbreEhInformada) {
    auto porta = LeitorCodBar::NovaPorta(nullptr);
    kavra::serial::Settings s;
    s.portName = QStringLiteral("/dev/kavra-sem-leitor");
    // A port that cannot be opened gives false and a message to the user, not an exception.
    EXPECT_FALSE(LeitorCodBar::AbrePorta(*porta, s));
    EXPECT_EQ(shown(), QStringList{u"Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro "
                                   u"de parâmetros ou no botão \"Leitor\" desta Tela!"_qs});
    EXPECT_FALSE(porta->isOpen());
}
