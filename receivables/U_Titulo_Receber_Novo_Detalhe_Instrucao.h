#pragma once
#include "frame/C_DetailGrid2.h"

class QPushButton;
namespace kavra::db {
class DataSource;
class Query;
}
namespace kavra::ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
}

// "Detalhes Instrução": one collection instruction of the title shown by the
// detail screen. It edits the current row of the detail's instruction query
// through its data source; a new row takes date, code and complement, a
// changed row only its observation.
class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // Titulo: the detail's title row, whose state decides the date.
    TF_Titulo_Receber_Novo_Detalhe_Instrucao(QWidget *parent, kavra::db::DataSource *Instrucao, kavra::db::Query *Titulo);

    kavra::ui::DBDateEdit *AdrockDBDateTimeEdit1;
    kavra::ui::DBEdit *DBEdit1;   // instruction code
    kavra::ui::DBText *DBText3;
    kavra::ui::DBEdit *DBEdit2;   // complement
    kavra::ui::DBMemo *DBMemo1;
    QPushButton *b_instrucao;

    void FormShow(QObject *Sender);
    void DBEdit1Exit();
    void b_instrucaoClick();
    void Novo() override;
    // The detail's check demands a complement exactly when this holds.
    bool ComplementoExigido() const;

private:
    void ajustaComplemento(bool Habilitado);
    kavra::db::DataSource *m_instrucao;
    kavra::db::Query *m_titulo;
};
