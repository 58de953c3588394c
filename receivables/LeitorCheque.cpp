#include "receivables/LeitorCheque.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"

namespace LeitorCheque {

CMC7 LeCMC7(const QString &Linha) {
    const QString s = RemoveCaracteresCheque(Linha);
    return {s.mid(0, 3), s.mid(3, 4), s.mid(11, 6), s.mid(23, 6), s};
}

std::optional<kavra::serial::Settings> Configuracao(double Empresa, const QString &Estacao) {
    auto c = kavra::db::Database::find(QStringLiteral("Data_Base"))
                 ->connection()
                 .query(QStringLiteral("SELECT TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR,\n"
                                       "       PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR\n"
                                       "  FROM KAVRA_PCP.PARAMETRO_BALANCA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO"),
                        {{QStringLiteral("CODIGO_EMPRESA"), qint64(Empresa)}, {QStringLiteral("ESTACAO"), Estacao.toUpper()}});
    if (!c.next() || c.toString(0) != u"S") return std::nullopt;
    using P = QSerialPort;
    kavra::serial::Settings s;
    s.portName = c.toString(1);
    static const QList<qint32> taxas = {2400, 4800, 9600, 14400, 19200, 38400};
    if (taxas.contains(qint32(c.toInt64(2)))) s.baudRate = qint32(c.toInt64(2));
    if (const qint64 bits = c.toInt64(3); bits >= 5 && bits <= 8) s.dataBits = P::DataBits(bits);
    const double parada = c.toDouble(4);
    s.stopBits = parada == 1 ? P::OneStop : parada == 1.5 ? P::OneAndHalfStop : P::TwoStop;
    static const QList<std::pair<QString, P::Parity>> paridades = {
        {QStringLiteral("Nenhum"), P::NoParity}, {QStringLiteral("Par"), P::EvenParity},
        {QStringLiteral("Ímpar"), P::OddParity}, {QStringLiteral("Marca"), P::MarkParity}};
    s.parity = P::SpaceParity;
    for (const auto &[nome, p] : paridades)
        if (c.toString(5) == nome) s.parity = p;
    static const QList<std::pair<QString, P::FlowControl>> fluxos = {
        {QStringLiteral("Nenhum"), P::NoFlowControl}, {QStringLiteral("Hardware"), P::HardwareControl},
        {QStringLiteral("Software"), P::SoftwareControl}};
    for (const auto &[nome, f] : fluxos)
        if (c.toString(6) == nome) s.flowControl = f;
    return s;
}

QString TipoLeitor(double Empresa, const QString &Estacao) {
    return kavra::db::Database::find(QStringLiteral("Data_Base"))
        ->connection()
        .scalar(QStringLiteral("SELECT /*PRG #6018 */ TIPO_LEITOR FROM kavra_pcp.parametro_balanca\n"
                               " WHERE codigo_empresa = :codigo_empresa\n"
                               "   AND estacao        = :estacao"),
                {{QStringLiteral("codigo_empresa"), qint64(Empresa)}, {QStringLiteral("estacao"), Estacao.toUpper()}})
        .toString();
}

std::unique_ptr<kavra::serial::PacketPort> NovaPorta(QObject *Dono) {
    return std::make_unique<kavra::serial::PacketPort>(QByteArray("\x02<"), QByteArray(":\x03"), Dono);
}

bool AbreLeitor(kavra::serial::PacketPort &Porta, double Empresa, const QString &Estacao) {
    try {
        const auto configuracao = Configuracao(Empresa, Estacao);
        if (!configuracao) return false;
        Porta.open(*configuracao);
        return true;
    } catch (const std::exception &) {
        kavra::ui::Application::instance().dialogs().message(
            kavra::ui::MessageKind::Error,
            QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
                           "parâmetros ou no botão \"Leitor\" desta Tela!"),
            {}, int(kavra::ui::Button::Ok));
        return false;
    }
}

} // namespace LeitorCheque
