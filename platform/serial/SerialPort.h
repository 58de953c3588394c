#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

// Serial devices (cheque and barcode readers): a port with its settings and a
// framer that hands over the text between a start and a stop string.
namespace kavra::serial {

struct Settings {
    QString portName = QStringLiteral("COM2");
    qint32 baudRate = 2400;
    QSerialPort::DataBits dataBits = QSerialPort::Data7;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// A reader's settings as the ERP's peripheral parameters name them: speed,
// data bits and flow control out of their lists keep what `base` has; stop
// bits 1 and 1.5 are themselves, anything else two; parity "Nenhum", "Par",
// "Ímpar", "Marca", anything else space; flow "Nenhum", "Hardware", "Software".
struct Parameters {
    QString port;
    qint64 baudRate = 0;
    qint64 dataBits = 0;
    double stopBits = 0;
    QString parity;
    QString flowControl;
};
Settings applyParameters(Settings base, const Parameters &p);

// Cuts a byte stream into packets: the text between `start` and `stop`, both
// left out. Bytes before a start are dropped; a packet may arrive in pieces.
class PacketFramer {
public:
    PacketFramer(QByteArray start, QByteArray stop) : m_start(std::move(start)), m_stop(std::move(stop)) {}
    // The packets complete after `bytes`, in order.
    QList<QByteArray> feed(const QByteArray &bytes);

private:
    QByteArray m_start, m_stop, m_buffer;
};

// A port delivering framed packets on the thread that owns it. Failures to
// open are exceptions with a Portuguese text naming the port and the reason.
class PacketPort : public QObject {
    Q_OBJECT
public:
    PacketPort(QByteArray start, QByteArray stop, QObject *parent = nullptr);

    void open(const Settings &settings);   // closes first when open
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    // The settings of the last open (the reader's defaults before any).
    const Settings &settings() const { return m_settings; }
    std::function<void(const QString &text)> onPacket;

private:
    QSerialPort m_port;
    Settings m_settings;
    PacketFramer m_framer;
};

} // namespace kavra::serial
