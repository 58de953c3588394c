#pragma once
#include <QStringList>

namespace kavra::db {
class UpdateSql;
}

// The statements of the receivable title detail's tabs.
namespace TituloReceberDetalheSql {

// Every receipt of a title (:sequencial): bank, cheque and invoice receipts,
// and the title's own settlement when nothing else settled it.
QStringList Baixa();
// The bordero that negotiated the title (:SEQUENCIAL), with its bank account
// and how many titles it holds.
QStringList Bordero();
// The title's collection instructions (:sequencial) with the remittance,
// return and approval marks of each.
QStringList Instrucao();
void ConfiguraInstrucao(kavra::db::UpdateSql &Update);
// The title's note lines (:SEQUENCIAL).
QStringList Observacao();
void ConfiguraObservacao(kavra::db::UpdateSql &Update);
// The title's follow-up comments, newest first (:SEQUENCIAL_TITULO_RECEBER).
QStringList Comentario();
void ConfiguraComentario(kavra::db::UpdateSql &Update);
// The title row again, as the server left it (:sequencial).
QStringList Recarrega();

} // namespace TituloReceberDetalheSql
