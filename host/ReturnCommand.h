#pragma once
#include "host/HostCommands.h"

#include <QString>
#include <QTextStream>

class TF_Processar_Retorno;

namespace kavra::host {

// The export's name for a bank's return layout ("BRASIL" ->
// "ex_processar_retorno_brasil").
QString NomeExportacaoRetorno(const QString &Leiaute);

// The result grid of the return screen as a text table, after what the job
// said about the file.
void ImprimeRetorno(TF_Processar_Retorno &Tela, QTextStream &Saida);

// `kavra-host retorno --banco <layout> --arquivo <file>`: fills the return
// screen, calls the layout's export and prints the grid (and shows the
// screen when there is a display). From the menu, the screen itself: the
// job runs once the user picks the file.
HostCommand ComandoRetorno();

} // namespace kavra::host
