/*
 * Declares a bank rule derived from another bank's, with its own name, printed texts and
 * collection-file methods.
 */
#pragma once
#include "boleto/kbCob246.h"

namespace kavra::boleto {

// Digit and free field as bank 246.
class TkbBanco643 : public TkbBanco246 {
public:
    QString GetNomeBanco() override;
    void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                        QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    // Overridden so that a request for a file meets this bank's refusal instead of the base
    // class's handling.
    bool GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) override;
    bool LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) override;
};

} // namespace kavra::boleto
