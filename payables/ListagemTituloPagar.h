#pragma once
#include <QString>

namespace kavra::db {
class DataSet;
}
namespace kavra::report {
struct Document;
}

// "Listagem de Títulos a Pagar": the rows of the payables list as they stand.
namespace ListagemTituloPagar {

// The list's state check boxes, printed as check marks.
struct Marcas {
    bool abertos = false, liquidados = false, vencidos = false, pagFor = false;
};

// The pages over Lista's rows (the list's query: CODIGO_EMPRESA,
// SEQUENCIAL_TITULO_PAGAR, CODIGO_ESPECIE, NUMERO_TITULO, RAZAO_SOCIAL_FORNECEDOR,
// DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_ABERTO, VALOR_ATUALIZADO,
// VALOR_PAGO; absent columns print empty). The data set is walked with its
// controls disabled and left on the row it was on.
kavra::report::Document Listagem(kavra::db::DataSet &Lista, const Marcas &M, const QString &Empresa);
// The same, previewed.
void ImprimeListagem(kavra::db::DataSet &Lista, const Marcas &M, const QString &Empresa);

} // namespace ListagemTituloPagar
