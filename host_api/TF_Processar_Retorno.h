#pragma once
#include "platform/ui/Form.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kavra::db {
class Database;
class DataSource;
class Query;
class UpdateSql;
} // namespace kavra::db

namespace kavra::ui {
class DBGrid;
class SpeedButton;
} // namespace kavra::ui

// The host's return screen ("Processar Arquivo Retorno"): the bank and the
// return file the user picked, and the cached grid a return job fills with
// one row per matched record. Host and module share this declaration; the
// host owns every instance and does its own processing of the rows.
class TF_Processar_Retorno : public kavra::ui::Form {
public:
    // The queries run on `database`, or on "Data_Base" when none is given.
    explicit TF_Processar_Retorno(QWidget *parent = nullptr, kavra::db::Database *database = nullptr);
    ~TF_Processar_Retorno() override;

    QLineEdit *edtBanco;                  // the bank's layout
    QLineEdit *Edit2;                     // full path of the return file
    kavra::ui::SpeedButton *b_arquivo;    // picks Edit2 through the open dialog
    QLabel *Label8;                       // the kind of file read
    kavra::ui::DBGrid *DBGrid1;           // Q_Retorno through DS_Retorno
    kavra::ui::SpeedButton *b_processa;   // "&Processa Retorno", designed disabled

    kavra::db::Query *Q_Retorno;          // cached; never applied by a job
    kavra::db::UpdateSql *Upd_Retorno;
    kavra::db::DataSource *DS_Retorno;
    kavra::db::Query *Q_LocalizaPagamento;

    QLabel *lbResumo;                     // the run's summary line
    QPlainTextEdit *mmSemPagamento;       // records that named no payment, by key

    // 0 = payment confirmation, 1 = scheduling confirmation or consistency file.
    int TipoArquivoRetorno = 0;

    // What the last run read: the records that matched no payment (the first
    // kMaximoSemPagamento, then how many more) and the summary line.
    static constexpr int kMaximoSemPagamento = 1000;
    QStringList SemPagamento;
    QString Resumo;
    // Shows SemPagamento and Resumo (hidden when empty).
    void MostraResumo();

    // The statement of Q_Retorno: one row of typed nulls.
    static QString SQLRetorno();
    // The open dialog's filter as the user sees it.
    static QString FiltroArquivo();
    // What "Processa Retorno" tells the clerk: settling the payables from the
    // rows is the ERP's own work, so the button explains instead of doing nothing.
    static QString MensagemProcessamento();
    static void InformaProcessamento();

private:
    void escolheArquivo();

    std::unique_ptr<kavra::db::Query> m_retorno, m_localiza;
    std::unique_ptr<kavra::db::UpdateSql> m_updRetorno;
    std::unique_ptr<kavra::db::DataSource> m_dsRetorno;
};

// A return export: the address of the host's return screen variable (read,
// never assigned).
using ProcessarRetornoProc = void (*)(TF_Processar_Retorno **);
