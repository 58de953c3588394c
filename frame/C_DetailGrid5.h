#pragma once
#include "frame/DetailGridProtocol.h"
#include "platform/ui/DatasetModel.h"

namespace kavra::ui {
class DBGrid;
}

// The record-edit dialog of generation 5: prompts from its translation
// component, a delete that can be told the answer, the title-click sort.
class TF_DetailGrid5 : public TDetailGridProtocol {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);

    void Novo();
    void Grava();
    // Asks when Pergunta, otherwise takes Retorno as the answer (6 deletes).
    void ExcluiRegistro(kavra::db::Query &MTable, bool Pergunta, int Retorno);
    void CliqueTitulo(kavra::ui::DBGrid *Grid, const kavra::ui::GridColumn &Column);

protected:
    void novoAction() override { Novo(); }
    void gravaAction() override { Grava(); }
};
