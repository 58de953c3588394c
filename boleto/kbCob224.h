/*
 * Makes bank 224 a variant of bank 707 that overrides just the bank name and the printed slip
 * texts.
 */
#pragma once
#include "boleto/kbCob707.h"

namespace kavra::boleto {

// Digit and free field as bank 707.
class TkbBanco224 : public TkbBanco707 {
public:
    QString GetNomeBanco() override;
    void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                        QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
};

} // namespace kavra::boleto
