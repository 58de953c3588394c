#pragma once
#include "frame/FormaDoModulo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/ui/Form.h"

#include <exception>

class QLabel;
class QPlainTextEdit;

namespace kavra::ui {
class DBGrid;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace kavra::ui

// The message of an exception as the user and the server see it.
QString MensagemExcecao(const std::exception &E);
// The same with what only a technician needs: a database failure's engine
// text and statement.
QString MensagemTecnicaExcecao(const std::exception &E);

// The error form: every exception that escapes a screen's handler ends here
// (the application's exception hook), shown with the server's text for it.
class TF_Erro : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    kavra::ui::SpeedButton *SpeedButton1;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Copiarinformaestcnicas1;
    kavra::ui::MenuItem *Fechar1;

    QString sMensagemTecnica;

    void Translate(QObject *Sender, const std::exception &E);
    void SpeedButton1Click(QObject *Sender);
    void Copiarinformaestcnicas1Click(QObject *Sender);
    // The five lines the copy command puts on the clipboard.
    QString TextoCopia() const;
};

// The accounting inconsistencies that a failed posting recorded.
class TF_ProcessarContabilizacaoInconsistencia : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    kavra::ui::SpeedButton *B_Imprime;
    kavra::ui::DBGrid *cxGrid1;
    kavra::db::Query Q_Inconsistencia{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Inconsistencia{&Q_Inconsistencia};
    kavra::report::BandReport Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void RelatorioBeforePrint(kavra::report::Band &Header);
};

extern FormaDoModulo<TF_Erro> F_Erro;
extern TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia;
