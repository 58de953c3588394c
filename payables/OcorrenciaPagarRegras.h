#pragma once
#include <QString>
#include <QVariant>

namespace kavra::db {
class DataSet;
class Query;
class UpdateSql;
}

// Occurrences of a payable (KAVRA_FIN.HISTORICO_OCORRENCIA): dated events on a
// title, some of which the server applies to the title itself. These are the
// rules of the occurrence tab and its dialog, each callable headless; a
// refusal shows its message and ends with kavra::Abort.
namespace OcorrenciaPagarRegras {

// The title's occurrences (parameter sequencial_titulo_pagar) with cached
// updates through the update object.
void ConfiguraHistorico(kavra::db::Query &Historico, kavra::db::UpdateSql &Update);

// Defaults of a row just inserted for the title.
void NovaOcorrencia(kavra::db::DataSet &Historico, double SequencialTitulo);

// The type as the dialog prepares the complement for it.
struct Complemento {
    bool existe = false;
    QString descricao;          // '' when the code does not exist
    bool habilitado = false;    // the complement may be typed
    QString mascara;            // "!99/99/0000;0;" for a date
    QVariant valor;             // preset (invalid: left as typed)
};
// Reads the type and refuses one the user may not use (message, Abort).
Complemento PreparaComplemento(const QVariant &IdOcorrencia, const QString &NumeroTitulo, const QString &NumeroTituloBanco);

// Before a row is posted: the user's right on the type and a complement.
void AntesDeGravar(kavra::db::DataSet &Historico);

// Before the user deletes the current row: the user's rights, rows owned by
// the logistics screen, rows made by the fixed-day rule, and title-changing
// occurrences removed newest first.
void VerificaExclusao(kavra::db::DataSet &Historico);

// The title as the server holds it now, copied into the cached row, which
// then counts as saved: nothing is written to the database.
void AtualizaTituloPagar(kavra::db::DataSet &Titulo);

} // namespace OcorrenciaPagarRegras
