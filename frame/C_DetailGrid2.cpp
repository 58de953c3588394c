/*
 * Passes new, save and delete on to the inherited record protocol, with deletion asking first.
 */
#include "frame/C_DetailGrid2.h"

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent) : TDetailGridProtocol(parent, false) {}

void TF_DetailGrid2::Novo() { insertRecord(); }

void TF_DetailGrid2::Grava() { saveRecord(); }

void TF_DetailGrid2::ExcluiRegistro(kavra::db::Query &MTable) { deleteRecord(MTable, true, kavra::ui::mrNone); }
