#pragma once
#include "host/HostCommands.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QPushButton;

namespace kavra::db {
class Database;
class DataSource;
class Query;
} // namespace kavra::db

namespace kavra::ui {
class DBGrid;
}

namespace kavra::host {

// The host's send-payment screen: the company's payment batches, newest
// first; "Enviar" sends the chosen one through its bank's layout and says
// what came of it.
class TelaLotesPagamento : public ui::Form {
public:
    TelaLotesPagamento(QWidget *parent, HostContext &context);
    ~TelaLotesPagamento() override;

    void Atualiza();   // reads the batches again, staying on the chosen one
    // Sends the chosen batch (a sent one only after the clerk confirms);
    // the outcome goes to the dialogs and stays in the status line.
    void EnviaSelecionado();

    ui::DBGrid *Grade;
    QPushButton *B_Enviar, *B_Atualizar, *B_Fechar;
    QLabel *L_Situacao;
    db::Query *Q_Lotes;

private:
    HostContext &m_context;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Query> m_lotes;
    std::unique_ptr<db::DataSource> m_source;
};

} // namespace kavra::host
