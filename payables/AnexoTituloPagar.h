#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kavra::db {
class DataSet;
class Query;
class UpdateSql;
}

// Files stored with a payable (KAVRA_FIN.TITULO_PAGAR_ANEXOS), content
// included, and those of incoming invoices. The list never loads the
// content; it is written by its own statement and read only to open a file.
namespace AnexoTituloPagar {

// The title's attachments (parameter SEQUENCIAL_TITULO_PAGAR), cached updates
// of the four list columns through the update object.
void ConfiguraAnexos(kavra::db::Query &Anexos, kavra::db::UpdateSql &Update);

void NovoAnexo(kavra::db::DataSet &Anexos, double SequencialTitulo);
// Before post: a file and a description are required.
void AntesDeGravar(kavra::db::DataSet &Anexos);
// After the row was stored: the chosen file's content into it (nothing when
// Arquivo is empty, so a changed description keeps the stored content).
void GravaConteudo(const QVariant &IdAnexo, const QString &Arquivo);

// The invoice's own files and those of the payables that came from it
// (parameter SEQUENCIAL_NOTA_ENTRADA).
QString SqlAnexosNotaEntrada();

// Where a stored file of that name is written to be opened: the temporary
// folder, under the name with folder parts and path characters removed.
QString CaminhoTemporario(const QString &NomeArquivo);

// Reads the stored file ('N' an invoice file, otherwise a payable's), writes
// it into the temporary folder and returns that path; a write failure raises
// kavra::Exception.
QString ExtraiArquivo(const QVariant &IdAnexo, const QString &Tipo = QStringLiteral("T"));
// The same, then hands the file to the desktop's opener.
void AbreArquivo(const QVariant &IdAnexo, const QString &Tipo = QStringLiteral("T"));

} // namespace AnexoTituloPagar
