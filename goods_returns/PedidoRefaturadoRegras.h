#pragma once
#include <QString>

#include <functional>

namespace kavra::db {
class DataSet;
}

// The checks the goods-return wizard runs on its re-invoiced order before
// every save, in order; a failing one shows its message and aborts the save
// silently (the order entry stays on the record). They fill what they look
// up (selling mode, region, team, table, condition) into the order.
namespace PedidoRefaturadoRegras {

// What the checks read of the order entry showing the order.
struct Entrada {
    QString vFiltro_digitacao_pedido;    // "E" by sales team, "R" by region
    int especie_pagamento_cliente = 0;   // not 0: the client's own species
    bool tabelaPrecoHabilitada = true;   // the entry's B_TabelaPreco is enabled
    int VISUALIZAR_PEDIDOS = 0;          // the user's right to see every region's orders
    std::function<void()> focaEquipe;    // focus on the entry's dbEquipeVenda
};

void AntesDeGravar(kavra::db::DataSet &Pedido, const Entrada &Entrada);

QString MsgEquipeSemPermissao(const QString &Usuario);
QString MsgSemEquipe(const QString &Usuario);
QString MsgVariasEquipes(const QString &Usuario);
extern const QString MsgSemRegiao;

} // namespace PedidoRefaturadoRegras
