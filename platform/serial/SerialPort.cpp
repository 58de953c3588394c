/*
 * Maps named parameters to port settings, cuts incoming bytes into packets and runs a serial port
 * that joins the two. Data arriving on the port goes through the framer, and each finished packet
 * reaches onPacket, if one is set, as text with one character per byte.
 */
#include "platform/serial/SerialPort.h"

#include "platform/core/Exception.h"

namespace kavra::serial {

Settings applyParameters(Settings s, const Parameters &p) {
    using P = QSerialPort;
    s.portName = p.port;
    static const QList<qint32> rates = {2400, 4800, 9600, 14400, 19200, 38400};
    if (rates.contains(qint32(p.baudRate))) s.baudRate = qint32(p.baudRate);
    if (p.dataBits >= 5 && p.dataBits <= 8) s.dataBits = P::DataBits(p.dataBits);
    s.stopBits = p.stopBits == 1 ? P::OneStop : p.stopBits == 1.5 ? P::OneAndHalfStop : P::TwoStop;
    static const QList<std::pair<QString, P::Parity>> parities = {
        {QStringLiteral("Nenhum"), P::NoParity}, {QStringLiteral("Par"), P::EvenParity},
        {QStringLiteral("Ímpar"), P::OddParity}, {QStringLiteral("Marca"), P::MarkParity}};
    // Set first, so that a name missing from the list ends up as space parity.
    s.parity = P::SpaceParity;
    for (const auto &[name, parity] : parities)
        if (p.parity == name) s.parity = parity;
    static const QList<std::pair<QString, P::FlowControl>> flows = {
        {QStringLiteral("Nenhum"), P::NoFlowControl}, {QStringLiteral("Hardware"), P::HardwareControl},
        {QStringLiteral("Software"), P::SoftwareControl}};
    for (const auto &[name, flow] : flows)
        if (p.flowControl == name) s.flowControl = flow;
    return s;
}

QList<QByteArray> PacketFramer::feed(const QByteArray &bytes) {
    m_buffer += bytes;
    QList<QByteArray> packets;
    for (;;) {
        const qsizetype begin = m_buffer.indexOf(m_start);
        if (begin < 0) {
            // Keep what could still be the first bytes of a start string.
            m_buffer = m_buffer.right(std::min<qsizetype>(m_buffer.size(), m_start.size() - 1));
            break;
        }
        const qsizetype end = m_buffer.indexOf(m_stop, begin + m_start.size());
        if (end < 0) {
            // The start string itself stays, so the next call finds it again and resumes the
            // search for the stop.
            m_buffer.remove(0, begin);
            break;
        }
        // With "<" and ">" around it, "x<ab>y" has begin 1 and end 4, giving the 2 bytes "ab" and
        // leaving "y".
        packets << m_buffer.mid(begin + m_start.size(), end - begin - m_start.size());
        m_buffer.remove(0, end + m_stop.size());
    }
    return packets;
}

PacketPort::PacketPort(QByteArray start, QByteArray stop, QObject *parent)
    : QObject(parent), m_framer(std::move(start), std::move(stop)) {
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        for (const QByteArray &packet : m_framer.feed(m_port.readAll()))
            if (onPacket) onPacket(QString::fromLatin1(packet));
    });
}

void PacketPort::open(const Settings &s) {
    close();
    // Stored before the attempt, so settings() reports these values even when opening fails.
    m_settings = s;
    m_port.setPortName(s.portName);
    if (!m_port.open(QIODevice::ReadWrite))
        throw Exception(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(s.portName, m_port.errorString()));
    // The reader's lines stay low, as it expects.
    const bool ok = m_port.setBaudRate(s.baudRate) && m_port.setDataBits(s.dataBits) && m_port.setParity(s.parity)
                    && m_port.setStopBits(s.stopBits) && m_port.setFlowControl(s.flowControl);
    if (!ok) {
        // Taken before close(), which resets the error text.
        const QString why = m_port.errorString();
        m_port.close();
        throw Exception(QStringLiteral("Configuração inválida para a porta %1: %2").arg(s.portName, why));
    }
    // Under hardware flow control the driver owns this line and QSerialPort refuses to set it by
    // hand.
    if (s.flowControl != QSerialPort::HardwareControl) m_port.setRequestToSend(false);
    m_port.setDataTerminalReady(false);
}

void PacketPort::close() {
    if (m_port.isOpen()) m_port.close();
}

} // namespace kavra::serial
