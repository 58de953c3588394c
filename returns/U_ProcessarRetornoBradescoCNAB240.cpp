#include "returns/U_ProcessarRetornoBradescoCNAB240.h"

#include "frame/Rotinas.h"
#include "returns/Cnab240Retorno.h"

double NumerosParaFloat(const QString &Texto) {
    const QString digitos = SomenteNumeros(Texto);
    return digitos.isEmpty() ? 0 : ValorDigitos(digitos);
}

namespace {

// A key without digits looks up item 0; the row shows the key as a number.
std::optional<ChaveItem> chaveNumero(const QString &Chave) {
    const double numero = NumerosParaFloat(Chave);
    return ChaveItem{numero, TextoNumero(numero)};
}

} // namespace

void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno **Tela) {
    VariacaoCnab240 v = VariacaoCnab240::Padrao();
    v.bancos = {QStringLiteral("237")};
    v.chave = chaveNumero;
    Cnab240Retorno(Tela, std::move(v)).Executa();
}
