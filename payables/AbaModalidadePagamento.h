#pragma once
#include "payables/AbaGrade.h"
#include "payables/InstrucaoPagamentoRegras.h"
#include "payables/TituloPagarAbasDetalhe.h"

class QLabel;

// Tab "Modalidade Pagamento": the title's payment instructions, the part of
// the title they do not cover yet ("Valor Carteira") and the buttons that
// add, change and delete them through the instruction editor. Opening it
// writes nothing: the title's VALOR_CARTEIRA is set by the detail's save
// (AtualizaValorCarteira).
class AbaModalidadePagamento : public AbaGrade {
    Q_OBJECT
public:
    AbaModalidadePagamento(QWidget *parent, const ContextoTituloPagar &Contexto);

    kavra::ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QLabel *lbValorCarteira;

    void Abre();
    InstrucaoPagamentoRegras::Carteira Carteira() const { return FCarteira; }
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

private:
    // Goods-return path: the editor over the tab's own row, inserted or put
    // into edit; its save stores the row, a row it left unsaved is dropped.
    void editaNaDevolucao(bool Nova);
    ContextoTituloPagar C;
    InstrucaoPagamentoRegras::Carteira FCarteira;
};

// Before the title is saved: VALOR_CARTEIRA of an open title recomputed from
// its instructions (the part of its net value they do not cover).
void AtualizaValorCarteira(kavra::db::DataSet &Titulo, double ValorLiquido, double PagoSemInstrucao);
