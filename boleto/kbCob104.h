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
    std::unique_ptr<TkbLeitorRetorno> LeitorRetorno(TkbCobranca &ACobranca) override;
};

// The 17-digit nosso número opens with its modality (1 registered, 2 not)
// and the issuer (4, the beneficiary): a number without them would be
// zero-filled into modality 00, which the bank does not know.
void ConferirModalidadeCaixa(const TkbTitulo &ATitulo);

} // namespace kavra::boleto
