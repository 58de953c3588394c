/*
 * Cuts a CMC-7 cheque line into its fields, verifies its check digits, and sets up the serial port
 * that delivers such lines. For the port, NovaPorta creates it with its framing and AbreLeitor
 * then opens it with the settings found by Configuracao. Splitting and verifying are separate
 * steps: LeCMC7 accepts a misread line as it is, and CMC7Confere judges the cleaned code.
 */
#include "receivables/LeitorCheque.h"

#include "boleto/kbCobranca.h"
#include "frame/ParametrosLeitor.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"

#include <QRegularExpression>

namespace LeitorCheque {

CMC7 LeCMC7(const QString &Linha) {
    const QString s = RemoveCaracteresCheque(Linha);
    // Offsets count from 0, so mid(11, 6) is digits 12-17. A short line gives shorter or empty
    // fields, not an error.
    return {s.mid(0, 3), s.mid(3, 4), s.mid(11, 6), s.mid(23, 6), s};
}

bool CMC7Confere(const QString &Codigo) {
    static const QRegularExpression trintaDigitos(QStringLiteral("^[0-9]{30}$"));
    // Testing for exactly 30 digits first guarantees that the slices below are full length.
    if (!trintaDigitos.match(Codigo).hasMatch()) return false;
    using kavra::boleto::Modulo10;
    return Modulo10(Codigo.mid(8, 10)) == Codigo.mid(7, 1) && Modulo10(Codigo.mid(0, 7)) == Codigo.mid(18, 1)
           && Modulo10(Codigo.mid(19, 10)) == Codigo.mid(29, 1);
}

std::optional<kavra::serial::Settings> Configuracao(double Empresa, const QString &Estacao) {
    const auto parametros = LeParametrosLeitor(Empresa, Estacao);
    if (!parametros || !parametros->leitorSerial) return std::nullopt;
    return kavra::serial::applyParameters({}, parametros->porta);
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
    // The hex escape in "\x02<" ends at "<" because that is not a hex digit; a digit or a letter
    // A-F there would be absorbed into the escape.
    return std::make_unique<kavra::serial::PacketPort>(QByteArray("\x02<"), QByteArray(":\x03"), Dono);
}

bool AbreLeitor(kavra::serial::PacketPort &Porta, double Empresa, const QString &Estacao) {
    // Reading the parameters is inside the try as well, so a failed lookup gives the same message
    // as a port that will not open. A workstation without a serial reader returns false silently.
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
