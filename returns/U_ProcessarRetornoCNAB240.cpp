#include "returns/U_ProcessarRetornoCNAB240.h"

#include "returns/Cnab240Retorno.h"

// The plain CNAB 240 return of any bank.
void ProcessarRetornoCNAB240(TF_Processar_Retorno **Tela) {
    VariacaoCnab240 v = VariacaoCnab240::Padrao();
    v.bancos.clear();
    Cnab240Retorno(Tela, std::move(v)).Executa();
}
