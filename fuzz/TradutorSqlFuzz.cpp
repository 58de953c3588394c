// An Oracle statement into the embedded engine's dialect and the server's;
// what the translator cannot read is refused with TranslateError.
#include "fuzz/FuzzSupport.h"

#include "platform/db/oracle/Dialect.h"
#include "platform/db/oracle/Translator.h"
#include "platform/db/Connection.h"

namespace {
const kavra::db::oracle::Catalog &Catalogo() {
    static const kavra::db::oracle::Catalog catalogo = kavra::fuzz::Conexao().catalog();   // every table of the schema
    return catalogo;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Catalogo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace kavra::db::oracle;
    const Catalog &catalogo = Catalogo();
    const QString sql = kavra::fuzz::Utf8(data, size);
    for (const Dialect *dialeto : {&sqliteDialect(), &postgresDialect()}) {
        try {
            translate(sql, catalogo, *dialeto);
        } catch (const TranslateError &) {
        }
    }
    return 0;
}
