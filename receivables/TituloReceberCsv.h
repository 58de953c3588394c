#pragma once
#include <QString>

class QIODevice;
namespace kavra::db {
class Query;
}

// The CSV export of the receivable titles list: a header line and one line of
// fifteen fields per listed row, from the first row to the last, in the code
// page of the workstation (CP1252) with CR LF line ends.
namespace TituloReceberCsv {

// The file written for the chosen name: ".csv" appended unless the name
// already ends with it (in any case).
QString NomeArquivo(const QString &Escolhido);
// Writes the header and the rows, read afresh from the query's statement one
// at a time: the query's own rows and position stay as they are, and no
// row is kept, however long the list.
// A field holding a comma, a double quote or a line break is quoted
// (RFC 4180); amounts have two decimals and a point. A text starting with
// =, +, -, @, a tab or a carriage return gets a leading apostrophe, so that a
// spreadsheet shows it instead of running it.
void Escreve(kavra::db::Query &Titulos, QIODevice &Saida);

} // namespace TituloReceberCsv
