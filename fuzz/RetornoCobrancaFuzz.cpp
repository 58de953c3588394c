// A collection return file read through the bank its header names (341 and
// 653 CNAB 400, 104 CNAB 240 and 400), then its report.
#include "fuzz/FuzzSupport.h"

#include "boleto/kbCobrancaLote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString caminho = kavra::fuzz::Arquivo(data, size, QStringLiteral("cobranca.ret"));
    kavra::fuzz::Executa([&] {
        kavra::boleto::TkbCobranca lote;
        lote.NomeArquivo = caminho;
        if (lote.LerRetorno()) lote.GerarRelatorio();
    });
    return 0;
}
