/*
 * Sets up the password screen's helpers and runs the file dialog through the application's dialog
 * service, copying the fields in and the chosen name back.
 */
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"

#include "platform/ui/CheckCGC.h"
#include "platform/ui/CheckCPF.h"
#include "platform/ui/Application.h"

bool TOpenDialog::Execute() {
    kavra::ui::FileDialogOptions options;
    options.title = Title;
    options.filter = Filter;
    options.initialDir = InitialDir;
    options.fileName = FileName;
    options.defaultExt = DefaultExt;
    // The jobs ask here for a new name: a dialog that accepts one.
    const auto chosen = kavra::ui::Application::instance().dialogs().saveFile(options);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

// OpenDialog1 takes the member's address before m_openDialog is constructed, which is fine as long
// as nothing is read through it until the body runs.
TF_Enviar_Pagamento_Banco_Senha::TF_Enviar_Pagamento_Banco_Senha(QWidget *parent)
    : kavra::ui::Form(parent),
      OpenDialog1(&m_openDialog),
      CheckCGC1(new TCheckCGC(this)),
      CheckCPF1(new TCheckCPF(this)) {
    setObjectName(QStringLiteral("F_Enviar_Pagamento_Banco_Senha"));
    CheckCGC1->setObjectName(QStringLiteral("CheckCGC1"));
    CheckCPF1->setObjectName(QStringLiteral("CheckCPF1"));
    // These defaults last until a caller overwrites them; Execute passes them on at each call.
    m_openDialog.DefaultExt = QStringLiteral("REM");
    m_openDialog.Filter = QStringLiteral("Arquivos de remessa (*.REM *.rem *.TXT *.txt);;Todos (*)");
}

TF_Enviar_Pagamento_Banco_Senha::~TF_Enviar_Pagamento_Banco_Senha() = default;
