#pragma once
#include "platform/serial/SerialPort.h"

#include <QString>

#include <optional>

// The CMC-7 cheque reader of a workstation and what its lines say.
namespace LeitorCheque {

// The fields of a cheque in a CMC-7 line, separators dropped: bank 1-3,
// agency 4-7, cheque 12-17, account 24-29, the whole line as the code.
struct CMC7 {
    QString banco, agencia, cheque, conta, codigo;
};
CMC7 LeCMC7(const QString &Linha);
// Whether a cleaned line is 30 digits whose three check digits hold: the 8th
// checks clearing, cheque and type (9-18), the 19th bank and agency (1-7),
// the 30th the account (20-29), each modulo 10. A misread line fails.
bool CMC7Confere(const QString &Codigo);
// What the clerk is told of a line that fails the check; nothing of it is used.
inline constexpr const char16_t *kCMC7Invalido =
    u"Código CMC-7 do cheque inválido: os dígitos verificadores não conferem. Passe o cheque novamente ou digite os dados.";

// The reader's port settings of a company and workstation; none when the
// workstation has no serial reader. Values the row leaves out of range keep
// the reader's defaults.
std::optional<kavra::serial::Settings> Configuracao(double Empresa, const QString &Estacao);

// The reader kind of a company and workstation: "S" serial, "L" a reader that
// types into the code field; empty without a parameter row.
QString TipoLeitor(double Empresa, const QString &Estacao);

// The port framed as the reader sends: STX "<" ... ":" ETX.
std::unique_ptr<kavra::serial::PacketPort> NovaPorta(QObject *Dono);

// Configures and opens the port for the current company and workstation;
// false after telling the user the reader could not be opened (the screen goes
// on without it), also false without a serial reader.
bool AbreLeitor(kavra::serial::PacketPort &Porta, double Empresa, const QString &Estacao);

} // namespace LeitorCheque
