/*
 * Declares a bank rule that replaces the name and printed texts of its base class and inherits
 * everything else from it.
 */
#pragma once
#include "boleto/kbCob329.h"

namespace kavra::boleto {

// Digit and free field as bank 329.
class TkbBanco457 : public TkbBanco329 {
public:
    QString GetNomeBanco() override;
    void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                        QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
};

} // namespace kavra::boleto
