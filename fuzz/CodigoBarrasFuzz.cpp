// What a clerk types or scans to pay a payable: a boleto's barcode or
// digitable line, and a bill's barcode whole or in its four blocks.
#include "fuzz/FuzzSupport.h"

#include "payables/CodigoBarras.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the field, the rest is the text typed.
    const int campo = data[0] % 4;
    const QString texto = kavra::fuzz::Utf8(data + 1, size - 1);
    const kavra::DateTime emissao = kavra::DateTime::encode(2026, 12, 17);
    kavra::fuzz::Executa([&] {
        switch (campo) {
        case 0: {
            const QString digitos = CodigoBarras::VerificaCodigoBoleto(texto, CodigoBarras::Leiaute::CodigoBarra);
            CodigoBarras::DecompoeCodBarraArrecadacao(digitos, emissao);
            break;
        }
        case 1:
            CodigoBarras::VerificaCodigoBoleto(texto, CodigoBarras::Leiaute::LinhaDigitavel);
            CodigoBarras::LinhaDigitavelParaCodBarra(texto);
            break;
        case 2:
            CodigoBarras::CodBarraArrecadacaoTemVencimento(texto, emissao);
            CodigoBarras::DecompoeCodBarraArrecadacao(texto, emissao);
            break;
        default: {
            // Four blocks split at blanks, the last one left.
            std::array<QString, 4> blocos;
            const QStringList partes = texto.split(u' ');
            for (int i = 0; i < 4 && i < partes.size(); ++i) blocos[size_t(i)] = partes[i];
            for (int i = 0; i < 4; ++i)
                if (const QString codigo = CodigoBarras::VerificaBloco(blocos, i); !codigo.isEmpty())
                    CodigoBarras::DecompoeCodBarraArrecadacao(codigo, emissao);
        }
        }
    });
    return 0;
}
