#pragma once
#include "platform/serial/SerialPort.h"

#include <QString>

#include <memory>
#include <optional>

// The barcode reader of a workstation that fills the barcode edits of the
// modality editor: its port settings, its framing and where a code goes.
namespace LeitorCodBar {

// The reader's settings of a company and workstation, none without a row.
// Values out of their lists keep the reader's defaults (9600 bits per
// second, 8 data bits, no parity, one stop bit, hardware flow control).
std::optional<kavra::serial::Settings> Configuracao(double Empresa, const QString &Estacao);

// The port framed as the reader sends: each code ends with CR LF.
std::unique_ptr<kavra::serial::PacketPort> NovaPorta(QObject *Dono);

// Opens the port with these settings; false after telling the user it could
// not be opened (the editor goes on without the reader).
bool AbrePorta(kavra::serial::PacketPort &Porta, const kavra::serial::Settings &Configuracao);

// The code in a packet: blanks and control characters at both ends dropped.
QString Codigo(const QString &Pacote);

// Which barcode edit of the paying bank's page takes a scanned code.
enum class Destino { Nenhum, Boleto, ContaTributo };
Destino DestinoDoCodigo(int BancoModalidade, const QString &LeiautePagfor, const QString &Modalidade);

// Told when a code arrives for a row without a bank page.
inline const QString MsgSemBanco = QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");

} // namespace LeitorCodBar
