#pragma once
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "receivables/InstrucaoLoteRegras.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// What the return order entry reads of the goods return being carried out:
// the company, the return's key, the returned products, whether it is a
// re-invoicing, and the vehicle that brought the goods back.
struct ItemDevolvido {
    double SEQUENCIAL_PRODUTO = 0;
    double QUANTIDADE = 0;
    double QUANTIDADE_CAIXAS = 0;
    QString TIPO_UNIDADE_MEDIDA = QStringLiteral("P");   // "U" units, "P" kilos
    double valor_unitario = 0;
    QString UNIDADE_MEDIDA_FATURAMENTO;   // empty: no billing unit
    QVariant QUANTIDADE_FATURAMENTO;
    QVariant VALOR_UNITARIO_FATURAMENTO;
    QVariant VALOR_UNITARIO_TABELA;
};

struct DadosDevolucao {
    double CodigoEmpresa = 0;
    double id_devolucao_pedido = 0;
    bool Refaturamento = false;
    QString placa_devolucao;
    QString lacre_devolucao;
    QVariant transportadora_devolucao;
    QList<ItemDevolvido> Itens;
    int ItemAtual = 0;   // the returned product a composition takes its unit from
    // What the batch instructions screen reads of the return (kind, extent,
    // weight break, grouped order, keys and totals).
    InstrucaoLote::DadosDevolucao Instrucoes;
};

// The re-invoiced order of a return: the order query the entry screen edits
// (cached, applied through its update object) with its new-order defaults;
// every post lists the order as saved in key list 0.
class PedidoDevolucao {
public:
    PedidoDevolucao();

    kavra::db::Query Q_Pedido{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql UpdPedido;
    kavra::db::DataSource DS_Pedido{&Q_Pedido};
    double pedido = 0;   // the key of the order being entered
    double Empresa = 0;  // the company of the return; 0: the session's
    // The checks before each save (they list the order as saved themselves);
    // none: the order is only listed.
    std::function<void(kavra::db::DataSet &)> AntesDeGravar;

    // Opens the order of that key (none: an empty query ready to insert).
    void Abre(double SequencialPedido);
};
