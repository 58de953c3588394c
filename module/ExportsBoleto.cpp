// The boleto export of libkavrafin.so: demonstration titles through the
// layouts into one PDF.
#include "boleto/kbBoletoDemonstracao.h"
#include "boleto/kbBoletoSaida.h"
#include "host_api/BoletoExports.h"

#include <memory>
#include <type_traits>
#include <vector>

// C linkage keeps the plain name that dlsym looks for, and default visibility keeps the symbol
// exported.
#define KAVRA_BOLETO_EXPORT extern "C" __attribute__((visibility("default")))

KAVRA_BOLETO_EXPORT int ex_gera_pdf_boletos_demonstracao(const QString &Banco, int Quantidade,
                                                         const QString &Arquivo) {
    using namespace kavra::boleto;
    const QStringList bancos = Banco.compare(u"TODOS"_qs, Qt::CaseInsensitive) == 0 ? BancosBoleto()
                                                                                      : QStringList{Banco};
    // Owns the titles while lista only borrows them, so it must live until the PDF is made. The
    // borrowed pointers stay valid as the vector grows, because only the unique_ptrs move.
    std::vector<std::unique_ptr<TkbTitulo>> titulos;
    QList<TkbTitulo *> lista;
    for (const QString &banco : bancos) {
        for (int n = 1; n <= Quantidade; ++n) {
            titulos.push_back(TituloDemonstracao(banco, n));
            lista.append(titulos.back().get());
        }
    }
    return GerarPDFBoletos(lista, Arquivo);
}

static_assert(std::is_same_v<decltype(&ex_gera_pdf_boletos_demonstracao),
                             kavra::host_api::GeraPdfBoletosDemonstracaoProc>);
