// A collection return file read through the bank its header names (341 and
// 653 CNAB 400, 104 CNAB 240 and 400) into the compact store, then each title
// read back into its report lines.
#include "fuzz/FuzzSupport.h"

#include "boleto/kbTitulosRetorno.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString caminho = kavra::fuzz::Arquivo(data, size, QStringLiteral("cobranca.ret"));
    kavra::fuzz::Executa([&] {
        kavra::boleto::TkbTitulosRetorno titulos;
        kavra::boleto::TkbCobranca lote;
        lote.NomeArquivo = caminho;
        lote.Destino = &titulos;
        if (!lote.LerRetorno()) return;
        titulos.Conclui();
        kavra::boleto::CabecalhoRelatorio(lote);
        kavra::boleto::TkbTitulo t;
        QString chave;
        for (int i = 0; i < titulos.Quantidade(); ++i)
            if (titulos.Le(i, t, chave)) kavra::boleto::RelatorioTitulo(t);
    });
    return 0;
}
