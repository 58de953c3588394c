#pragma once
#include "frame/C_Print_Form.h"

class QPrintDialog;
class QPrinter;

namespace kavra::db {
class DataSet;
class Query;
} // namespace kavra::db

namespace kavra::report {
class BandReport;
}

namespace kavra::ui {
class Translation;
}

// Report launcher of generation 5: guarded preview and print as generation
// 2, the module's preview window, and the export of a query to a
// spreadsheet or of a report to PDF. Spreadsheets are written as .xlsx files
// and opened through the desktop.
class TF_Print_Form5 : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_Visualiza;
    kavra::ui::SpeedButton *B_Imprime;
    kavra::ui::SpeedButton *B_Exportar;   // hidden
    kavra::ui::SpeedButton *B_Envia;      // hidden
    kavra::ui::SpeedButton *B_Sair;
    QPrinter *Impressora = nullptr;
    QPrintDialog *PrintDialog1 = nullptr;
    kavra::ui::Translation *siLang_F_Print_Form5;

    // For the descendants; the base does not read them.
    kavra::db::Query *MainTable = nullptr;
    kavra::report::BandReport *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    bool botaoClicado() const { return FGuarda.BotaoClicado; }

    void B_ConfiguraClick(QObject *Sender);
    // Shows the report in the module's preview window.
    void Preview(QObject *Sender, kavra::report::BandReport &Report);
    // The query's rows into a new workbook: numbers and dates guessed from
    // each value's text, texts kept as text. NumeroTotalColunas 0: all.
    void exportar_excel(kavra::db::DataSet &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // The query's rows into a workbook by each field's type; offers to open
    // it. Every failure becomes a message.
    void exportar_excel2(kavra::db::DataSet &Q_Registro, const QString &caminho);
    void exportar_pdf(kavra::report::BandReport &ppRelatorio, const QString &caminho);
    // The export dialog for that query and report.
    void exportar_relatorio(kavra::db::Query *Q_Registro, kavra::report::BandReport *ppRelatorio,
                            int NumeroTotalColunas);
    // Opens a spreadsheet file for the user.
    void AbrePlanilha(const QString &Path);

    void B_VisualizaClick(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void VisualizaProtegido(QObject *Sender);
    void ImprimeProtegido(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);

private:
    // The overwrite question; false when the user keeps the file.
    bool podeSobrescrever(const QString &Path);
    TGuardaClique FGuarda;
    kavra::ui::NotifyEvent EventoVisualizaFilho;
    kavra::ui::NotifyEvent EventoImprimeFilho;
};

extern TF_Print_Form5 *F_Print_Form5;
