#pragma once
#include "frame/DetailGridProtocol.h"

// The record-edit dialog of generation 2: fixed Portuguese prompts; Novo and
// Grava are virtual, so a descendant can check before the inherited save.
class TF_DetailGrid2 : public TDetailGridProtocol {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget *parent = nullptr);

    virtual void Novo();
    virtual void Grava();
    // Asks, then deletes the current record of MTable in a transaction.
    void ExcluiRegistro(kavra::db::Query &MTable);

protected:
    void novoAction() override { Novo(); }
    void gravaAction() override { Grava(); }
};
