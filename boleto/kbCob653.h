/*
 * Declares a bank rule that derives straight from the common base and so brings its own digit and
 * free field, along with working collection files.
 */
#pragma once
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

class TkbBanco653 : public TkbRegraBanco {
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(const TkbTitulo &ATitulo) override;
    bool MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo) override;
    void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                        QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    // Collection files in the CNAB 400 it shares with 341 (kbCob341Arquivo.cpp).
    bool GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) override;
    bool LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) override;
    // Replaces the base version, which returns null; the unique_ptr hands ownership of the reader
    // to the caller.
    std::unique_ptr<TkbLeitorRetorno> LeitorRetorno(TkbCobranca &ACobranca) override;
};

} // namespace kavra::boleto
