#pragma once
#include "frame/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QLabel;
class TF_Recebimento_Titulo_Conversao_Detalhe;
namespace kavra::ui {
class DBGrid;
}

// Settles the work rows (titles of one client) by converting them into new
// titles: once the new titles add up to the origin's gross value, the
// conversion and its items are written in one unit. "&Cancela" deletes the
// new titles again.
class TF_Recebimento_Titulo_Conversao : public TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao(QWidget *parent = nullptr);

    QLabel *lbCliente, *DBText1, *lbTotalTitulo;
    kavra::db::Query Q_Recebimento_Titulo{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Recebimento_Titulo{&Q_Recebimento_Titulo};
    kavra::db::Query Q_Titulo_Destino{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Titulo_Destino{&Q_Titulo_Destino};
    kavra::ui::DBGrid *DBGrid1, *DBGrid2;
    kavra::ui::SpeedButton *b_exclui_origem, *b_adiciona, *b_modifica, *b_exclui, *B_Imprime;
    TF_Recebimento_Titulo_Conversao_Detalhe *Detalhe;

    double valor_novo_titulo = 0;
    QList<double> destinos;

    void FormShow();
    void b_exclui_origemClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void B_ImprimeClick();
    void B_OKClick();
    void B_CancelaClick();

private:
    void atualiza();
};

extern TF_Recebimento_Titulo_Conversao *F_Recebimento_Titulo_Conversao;
