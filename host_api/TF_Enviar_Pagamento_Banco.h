#pragma once
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kavra::db {
class Database;
class Query;
} // namespace kavra::db

class TF_Enviar_Pagamento_Banco_Senha;

// The host's send-payment screen ("Enviar Pagamento Eletrônico para o
// Banco"): the batch selected in Q_Pagamento, its account's parameters in
// Q_Parametro, and the statements the remittance jobs reopen. Host and module
// share this declaration; the host owns every instance.
class TF_Enviar_Pagamento_Banco : public kavra::ui::Form {
public:
    // The queries run on `database`, or on "Data_Base" when none is given.
    explicit TF_Enviar_Pagamento_Banco(QWidget *parent = nullptr, kavra::db::Database *database = nullptr);
    ~TF_Enviar_Pagamento_Banco() override;

    kavra::db::Query *Q_Pagamento;   // current row: the batch to send
    kavra::db::Query *Q_Parametro;   // the batch account's electronic-payment parameters
    kavra::db::Query *Q_Arquivo;     // reloaded by the job from SQLArquivo
    kavra::db::Query *Q_Remessa;     // :data -> remessa, the next file sequence of that date
    kavra::db::Query *Q_Lote;        // :sequencial_pagamento -> one row per lote

    // The batch's rows aliased V at the outer level, without an outer WHERE;
    // parameters SEQUENCIAL_PAGAMENTO and DATA_PAGAMENTO.
    QString SQLArquivo;
    // SQLArquivo narrowed to these columns after the item's key (TIPO,
    // SEQUENCIAL_ITEM_PAGAMENTO), perhaps with some more, and, with UmItem, to
    // the item the parameters TIPO_ITEM and SEQUENCIAL_ITEM name. Unset when
    // the screen can't narrow it.
    std::function<QString(const QStringList &Colunas, bool UmItem)> SQLArquivoColunas;

private:
    std::unique_ptr<kavra::db::Query> m_pagamento, m_parametro, m_arquivo, m_remessa, m_lote;
};

// A remittance export: the address of the host's send-payment screen
// variable (read, never assigned) and the password-confirmation screen.
using GeraPagamentoEletronicoProc = void (*)(TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *);
