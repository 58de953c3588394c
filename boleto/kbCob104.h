#pragma once
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

class TkbBanco104 : public TkbRegraBanco {
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) override;
    bool MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) override;
    void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                        QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    // Collection files (kbCob104Remessa.cpp, kbCob104Retorno.cpp).
    bool GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) override;
    bool LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) override;
};

} // namespace kavra::boleto
