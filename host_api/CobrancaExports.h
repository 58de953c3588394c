#pragma once
// The collection batch's entry points, as kavra-host's `cobranca` command
// calls them. Failures cross as kavra::Exception with the Portuguese text.

#include <QString>
#include <QStringList>

#include <functional>

namespace kavra::host_api {

// ex_cobranca_gera_remessa(bank code, layout "240" or "400", file, out lines):
// writes the collection remittance of the demo company's open titles at that
// bank into the file; Saida receives the batch report. False when the bank
// writes no file for that layout.
using CobrancaRemessaProc = bool (*)(const QString &Banco, const QString &Leiaute, const QString &Arquivo,
                                     QStringList &Saida);
inline constexpr const char *kCobrancaGeraRemessa = "ex_cobranca_gera_remessa";

// ex_cobranca_le_retorno(file, line sink): reads a collection return file and
// looks each title up among the receivable titles; Saida receives, line by
// line as they are made, the titles read (one line each, with the title
// each answers for), the records that answer for no title, the batch
// report, then the summary line. False when the file holds fewer than three lines.
using CobrancaRetornoProc = bool (*)(const QString &Arquivo, const std::function<void(const QString &)> &Saida);
inline constexpr const char *kCobrancaLeRetorno = "ex_cobranca_le_retorno";

} // namespace kavra::host_api
