#pragma once
#include "frame/C_Consult_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QLabel;
class QTabWidget;
namespace kavra::ui {
class DBGrid;
class DBText;
}

// What a goods return did to one receivable title and its order: the
// title, the collection instructions given on it, the returned items that
// carry a discount with the commission debited for each, and the agent's
// commission account for the order. Read-only.
class TF_AprovacaoTituloPagarDetalhe : public TF_Consult_Form {
    Q_OBJECT
public:
    explicit TF_AprovacaoTituloPagarDetalhe(QWidget *parent = nullptr);
    ~TF_AprovacaoTituloPagarDetalhe() override;

    kavra::db::Query Q_Detalhes{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Detalhes{&Q_Detalhes};
    kavra::db::Query Q_Instrucao{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Instrucao{&Q_Instrucao};
    kavra::db::Query Q_Comissao{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Comissao{&Q_Comissao};
    kavra::db::Query Q_ContaCorrente{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_ContaCorrente{&Q_ContaCorrente};

    QTabWidget *PageControl1;
    QWidget *tsInstrucoes, *tsItens, *tsContaCorrente;
    kavra::ui::DBGrid *grdInstrucao, *grdComissao, *grdContaCorrente;

    bool titulo_historico = false;
    // The title and order shown (history mode: given by the opener).
    double SequencialTituloReceber = 0;
    double SequencialPedido = 0;

    // Re-opens the four queries for the title and the order.
    void Abre();
    void b_detalheClick();

private:
    static void formata(kavra::db::DataSet &d, const QStringList &campos);
};

extern TF_AprovacaoTituloPagarDetalhe *F_AprovacaoTituloPagarDetalhe;

// The details in history mode, modal, released afterwards.
void AbreDetalhesDevolucao(QWidget *Owner, double SequencialTituloReceber, double SequencialPedido);
