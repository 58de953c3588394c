// What the cheque reader sends: bytes cut into packets by its framing, each
// packet read as a CMC-7 line and checked by its check digits.
#include "fuzz/FuzzSupport.h"

#include "receivables/LeitorCheque.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    kavra::fuzz::Executa([&] {
        // The same framing the reader's port uses.
        kavra::serial::PacketFramer quadro(QByteArray("\x02<"), QByteArray(":\x03"));
        // In two pieces, as a port may hand them over.
        const qsizetype meio = bytes.size() / 2;
        QList<QByteArray> pacotes = quadro.feed(bytes.left(meio));
        pacotes += quadro.feed(bytes.mid(meio));
        pacotes << bytes;   // a reader that types into the code field
        for (const QByteArray &p : pacotes) {
            const LeitorCheque::CMC7 c = LeitorCheque::LeCMC7(QString::fromLatin1(p));
            LeitorCheque::CMC7Confere(c.codigo);
        }
    });
    return 0;
}
