// A PIX key as the clerk types it: each keystroke filtered by the key's
// type, the telephone's country code, then the key checked on leaving.
#include "fuzz/FuzzSupport.h"

#include "payables/ChavePix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int tipo = int(data[0] % 6) - 1;   // -1: no type chosen
    const QString texto = kavra::fuzz::Utf8(data + 1, size - 1);
    kavra::fuzz::Executa([&] {
        ChavePix::IndiceTipo(ChavePix::ValorTipo(tipo));
        QString digitado;
        for (const QChar c : texto) {
            if (!ChavePix::AceitaTecla(tipo, c)) continue;
            if (digitado.size() >= ChavePix::TamanhoMaximo(tipo)) break;
            digitado = ChavePix::FormataTelefone(tipo, digitado + c);
        }
        ChavePix::VerificaChave(tipo, digitado);
        ChavePix::VerificaChave(tipo, texto);   // pasted whole
    });
    return 0;
}
