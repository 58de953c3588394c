#pragma once
#include "frame/C_Consult_Form5.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kavra::db {
class Query;
}
namespace kavra::report {
class BandReport;
}

// The export dialog: a format (spreadsheet or PDF) and a path; saving runs
// the export through its own generation-5 print base.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *cxComboFormaExportar;
    QLabel *Label2;
    QLineEdit *caminho;
    kavra::ui::SpeedButton *b_arquivo;

    kavra::db::Query *Q_Registro = nullptr;
    kavra::report::BandReport *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;   // carried, not used

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void b_arquivoClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender);
};

extern TF_RelatorioExportar *F_RelatorioExportar;
