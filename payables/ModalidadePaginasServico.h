#pragma once
#include "payables/ModalidadePaginas.h"

#include <QStringList>

#include <span>

// The service-type choices of the pages whose bank numbers them itself
// (Itaú, Bradesco with the CNAB 240 layout). Each item writes its code into
// FINALIDADE_DOC, which the CNAB 240 remittance groups its lots by, and is
// offered only for the kinds it serves; the other banks' pages keep a plain
// edit on the column.
namespace ModalidadePaginas {

struct ItemServico {
    const char16_t *legenda;
    const char *valor;
    const char *formas;   // the kinds it is enabled for, separated by blanks; null for every kind
};

struct GrupoServico {
    const char *nome;   // the choice's object name
    const char16_t *legenda;
    std::span<const ItemServico> itens;

    QStringList legendas() const;
    QStringList valores() const;
};

// The choice of a bank's sub-page, null where the page has none.
const GrupoServico *GrupoTipoServico(int CodigoBanco, const QString &LeiautePagfor, SubPagina Sub);

bool ItemHabilitado(const ItemServico &Item, const QString &Forma);

} // namespace ModalidadePaginas
