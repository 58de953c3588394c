/*
 * Supplies one bank's name and printed texts, and refuses both kinds of collection file by
 * throwing.
 */
#include "boleto/kbCob604.h"

#include "platform/core/Exception.h"

namespace kavra::boleto {

QString TkbBanco604::GetNomeBanco() { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

void TkbBanco604::FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                 QString &ANossoNumero, QString &ACarteira,
                                 QString &AEspecieDocumento, QString &AUsoBanco) {
    const TkbCedente &c = ATitulo.Cedente;
    const TkbContaBancaria &a = c.ContaBancaria;
    // The digits follow their numbers without a hyphen: agency 12 with digit 3 and payee 456 with
    // digit 7 print as 00123/000004567.
    AAgenciaCodigoCedente = Z(a.CodigoAgencia, 4) + Z(a.DigitoAgencia, 1) + u'/' +
                            Z(c.CodigoCedente, 8) + Z(c.DigitoCodigoCedente, 1);
    ANossoNumero = Z(a.CodigoAgencia, 4) + Z(a.DigitoAgencia, 1) + u'/' + Z(ATitulo.Carteira, 3) +
                   u'/' + Z(ATitulo.NossoNumero, 10) + u'-' + ATitulo.DigitoNossoNumero();
    ACarteira = Z(ATitulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = a.UsoBanco.trimmed();
}

bool TkbBanco604::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("604"), GetNomeBanco()); }

// This bank's refusal of a return file has always said "remessa".
bool TkbBanco604::LerRetorno(TkbCobranca *, const QStringList &) {
    // Thrown here directly because RecusarRetorno would say "retorno"; a caller meets the same
    // exception type either way. The two-argument arg fills both places in one pass.
    throw kavra::Exception(
        QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2")
            .arg(QStringLiteral("604"), GetNomeBanco()));
}

} // namespace kavra::boleto
