/*
 * Lets the user pick a format and a path, then hands the export to a print form that this dialog
 * creates for itself. The constructor builds the controls and binds the buttons and form events to
 * the methods below. FormCreate must run before a save, since B_LocalizaClick calls the print form
 * without testing it. The caller supplies the data through Q_Registro for Excel or ppRelatorio for
 * PDF.
 */
#include "frame/U_RelatorioExportar.h"

#include "frame/C_Print_Form5.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/ui/Application.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace kavra;

TF_RelatorioExportar *F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setCaption(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    FormLayout->addWidget(body, 1);
    Label1 = new QLabel(QStringLiteral("Formato"), body);
    cxComboFormaExportar = new QComboBox(body);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label2 = new QLabel(QStringLiteral("Caminho"), body);
    caminho = new QLineEdit(body);
    caminho->setObjectName(QStringLiteral("caminho"));
    b_arquivo = new ui::SpeedButton(body, QStringLiteral("b_arquivo"), QStringLiteral("..."));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(caminho, 1, 1);
    grid->addWidget(b_arquivo, 1, 2);
    resize(480, 160);

    B_Localiza->onClick = [this](QObject *s) { B_LocalizaClick(s); };
    b_arquivo->onClick = [this](QObject *s) { b_arquivoClick(s); };
    onCreate = [this](QObject *s) { FormCreate(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
}

void TF_RelatorioExportar::FormCreate(QObject *Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    F_Print_Form5 = ui::Application::instance().createForm<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormShow(QObject *Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Each showing starts again at Excel, while this method leaves the path as it was. The text
    // must match an item added in the constructor, because findText gives -1 for an unknown one
    // and that clears the selection.
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::FormDestroy(QObject *Sender) {
    if (F_Print_Form5) {
        TF_Print_Form5 *form = F_Print_Form5;
        // The pointer is cleared before the release, so nothing that runs during it can reach the
        // form through this pointer. The base teardown comes last, in the reverse order of
        // FormCreate.
        F_Print_Form5 = nullptr;
        form->release();
    }
    TF_Consult_Form5::FormDestroy(Sender);
}

void TF_RelatorioExportar::b_arquivoClick(QObject *) {
    ui::FileDialogOptions options;
    options.defaultExt = QStringLiteral("xlsx");
    // The dialog starts from the typed path; cancelling returns no value and leaves the edit
    // unchanged.
    options.fileName = caminho->text();
    if (const std::optional<QString> path = ui::Application::instance().dialogs().saveFile(options))
        caminho->setText(*path);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject *Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    const QString path = caminho->text();
    if (path.isEmpty()) {
        ui::Application::instance().dialogs().information(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    const QString formato = cxComboFormaExportar->currentText();
    // The format is compared by its visible text, so renaming a combo item means changing the
    // comparison here too. Each branch also needs its own data pointer set.
    if (formato == QStringLiteral("Excel") && Q_Registro) F_Print_Form5->exportar_excel2(*Q_Registro, path);
    else if (formato == QStringLiteral("PDF") && ppRelatorio) F_Print_Form5->exportar_pdf(*ppRelatorio, path + QStringLiteral(".pdf"));
}
