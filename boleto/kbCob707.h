#pragma once
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

// Digit and free field of 707, which 246 shares: the digit is Modulo10 over
// AG:4 + CART:3 + NN:10, the field AG:4 + CART:3 + CONV:7 + NN:10 + digit.
int DigitoAgenciaCarteiraNosso(const TkbTitulo &ATitulo);
void CampoLivreAgenciaCarteiraConvenio(const TkbTitulo &ATitulo, TkbDigitos &ACampo);

class TkbBanco707 : public TkbRegraBanco {
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) override;
    bool MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) override;
    void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                        QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    bool GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) override;
    bool LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) override;
};

} // namespace kavra::boleto
