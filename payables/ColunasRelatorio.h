#pragma once
#include <QList>

class TRelatorioBanda;
namespace kavra::db {
class DataSet;
}

// A printed column of a payables report: its title on the column header and
// its field on the detail band, amounts right-aligned as "#,0.00;-#,0.00".
struct ColunaRelatorio {
    const char *titulo;
    const char *campo;
    double x, largura;
    bool valor;
};

// The report walks Dados with these columns; a column whose field the data set
// lacks prints its title only.
void MontaColunasRelatorio(TRelatorioBanda &Relatorio, kavra::db::DataSet &Dados, const QList<ColunaRelatorio> &Colunas);
