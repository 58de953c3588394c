/*
 * Supplies bank 104's rules for a boleto: the check digit of the nosso número, the free field of
 * the barcode and the texts printed on the slip. MontarCampoLivre lays the payee code, runs the
 * modality check when the builder is in checking mode, then lays the number in reordered pieces
 * and closes with a digit over what was laid. FormatarBoleto fills the caller's strings for the
 * printed face. Nothing is kept between calls: the data comes from the title passed in.
 */
#include "boleto/kbCob104.h"

#include "platform/core/Exception.h"

namespace kavra::boleto {

QString TkbBanco104::GetNomeBanco() { return QStringLiteral("Caixa Econ. Federal"); }

QString TkbBanco104::CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) {
    return TextoDigito(TkbDigitos(ATitulo).Z(ATitulo.NossoNumero, 17, TkbCampo::NossoNumero).Modulo11(9));
}

void ConferirModalidadeCaixa(const TkbTitulo &ATitulo) {
    const QString nn = ATitulo.NossoNumero.trimmed();
    if (nn.isEmpty()) return;   // refused as empty where it is laid
    // The test runs on the trimmed text, so spaces around the number do not count toward the
    // seventeen; the message quotes the number untrimmed.
    if (nn.size() != 17 || !(nn.startsWith(u"14") || nn.startsWith(u"24")))
        throw kavra::Exception(
            QStringLiteral("O nosso número \"%1\" do banco 104 deve ter 17 dígitos, começando pela modalidade "
                           "(14 registrada, 24 sem registro)")
                .arg(ATitulo.NossoNumero));
}

bool TkbBanco104::MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) {
    using enum TkbCampo;
    const TkbCedente &c = ATitulo.Cedente;
    // A seven-position payee code leaves out the code's own digit.
    if (c.Cedente7posicoes)
        ACampo.Z(c.CodigoCedente, 7, CodigoCedente);
    else
        ACampo.Z(c.CodigoCedente, 6, CodigoCedente).Z(c.DigitoCodigoCedente, 1, DigitoCedente);
    if (ACampo.Conferir()) ConferirModalidadeCaixa(ATitulo);
    // The number gets a builder of its own because it is laid in pieces; it takes over ACampo's
    // checking mode.
    TkbDigitos n(ATitulo, ACampo.Conferir());
    n.Z(ATitulo.NossoNumero, 17, NossoNumero);
    // Offsets start at 0 and the pieces cover the seventeen digits once: 14123456789012345 is laid
    // as 123, 1, 456, 4, 789012345. With the seven payee digits before them that makes 24.
    ACampo.Parte(n, 2, 3).Parte(n, 0, 1).Parte(n, 5, 3).Parte(n, 1, 1).Parte(n, 8, 9);
    // Taken over those 24 positions and laid as the 25th, so it has to come last.
    ACampo.Digito(ACampo.Modulo11(9));
    return true;
}

void TkbBanco104::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    // Agency 12, code 3456 and digit 7 print as 0012/003456-7. The digit is printed for
    // seven-position codes too, although the free field leaves it out there.
    AAgenciaCodigoCedente = Z(c.ContaBancaria.CodigoAgencia, 4) + u'/' +
                            Z(c.CodigoCedente, c.Cedente7posicoes ? 7 : 6) + u'-' +
                            c.DigitoCodigoCedente;
    ANossoNumero = Z(ATitulo.NossoNumero, 17) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = FormatarCampo(ATitulo.Carteira, 2, true, u' ');
    switch (ATitulo.EspecieDocumento) {
    case edApoliceSeguro: AEspecieDocumento = QStringLiteral("AP"); break;
    case edCheque: AEspecieDocumento = QStringLiteral("CH"); break;
    case edDuplicataMercantil: AEspecieDocumento = QStringLiteral("DM"); break;
    case edDuplicataMercantialIndicacao: AEspecieDocumento = QStringLiteral("DMI"); break;
    case edDuplicataRural: AEspecieDocumento = QStringLiteral("DR"); break;
    case edDuplicataServico: AEspecieDocumento = QStringLiteral("DS"); break;
    case edDuplicataServicoIndicacao: AEspecieDocumento = QStringLiteral("DSI"); break;
    case edFatura: AEspecieDocumento = QStringLiteral("FAT"); break;
    case edLetraCambio: AEspecieDocumento = QStringLiteral("LC"); break;
    case edMensalidadeEscolar: AEspecieDocumento = QStringLiteral("ME"); break;
    case edNotaCreditoComercial: AEspecieDocumento = QStringLiteral("NCC"); break;
    case edNotaCreditoExportacao: AEspecieDocumento = QStringLiteral("NCE"); break;
    case edNotaCreditoIndustrial: AEspecieDocumento = QStringLiteral("NCI"); break;
    case edNotaCreditoRural: AEspecieDocumento = QStringLiteral("NCR"); break;
    case edNotaDebito: AEspecieDocumento = QStringLiteral("ND"); break;
    case edNotaPromissoria: AEspecieDocumento = QStringLiteral("NP"); break;
    case edNotaPromissoriaRural: AEspecieDocumento = QStringLiteral("NPR"); break;
    case edNotaSeguro: AEspecieDocumento = QStringLiteral("NS"); break;
    case edParcelaConsorcio: AEspecieDocumento = QStringLiteral("PC"); break;
    case edRecibo: AEspecieDocumento = QStringLiteral("RC"); break;
    case edTriplicataMercantil: AEspecieDocumento = QStringLiteral("TM"); break;
    case edTriplicataServico: AEspecieDocumento = QStringLiteral("TS"); break;
    // Cleared so that a species without an abbreviation does not leave the caller's earlier text
    // in place.
    default: AEspecieDocumento.clear(); break;
    }
    AUsoBanco = c.ContaBancaria.UsoBanco.trimmed();
}

} // namespace kavra::boleto
