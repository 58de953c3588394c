#pragma once
#include "boleto/kbCob246.h"

namespace kavra::boleto {

// Digit and free field as bank 246.
class TkbBanco212 : public TkbBanco246 {
public:
    QString GetNomeBanco() override;
    bool GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) override;
    bool LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) override;
};

} // namespace kavra::boleto
