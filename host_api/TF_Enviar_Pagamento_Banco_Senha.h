#pragma once
#include "platform/ui/Form.h"

#include <QString>

class TCheckCGC;
class TCheckCPF;

// The file dialog the jobs use to ask for another name: FileName goes in as
// the proposal and comes back as the user's choice, which may be a new file.
class TOpenDialog {
public:
    QString FileName;
    QString DefaultExt;
    QString Filter;
    QString Title;
    QString InitialDir;
    // False when the user cancels (FileName is then unchanged).
    bool Execute();
};

// The host's password-confirmation screen. The remittance jobs use its file
// dialog, its tax-id validators and the counters that the file check compares.
class TF_Enviar_Pagamento_Banco_Senha : public kavra::ui::Form {
public:
    explicit TF_Enviar_Pagamento_Banco_Senha(QWidget *parent = nullptr);
    ~TF_Enviar_Pagamento_Banco_Senha() override;

    TOpenDialog *OpenDialog1;
    TCheckCGC *CheckCGC1;
    TCheckCPF *CheckCPF1;

    double ValorTotalGerado = 0;        // the total actually written
    double ValorTotalPagamento = 0;     // the total the file must carry
    double QtdeRegistrosControle = 0;   // header and trailer records written
    double QtdeRegistrosArquivo = 0;    // every record written

    // The clerk confirmed that a batch already sent goes to the bank again;
    // without it a job refuses such a batch.
    bool Reenviar = false;

    // The file this run wrote and published, and its lines counted as they
    // were written ('\n' ends a line; bytes after the last one are a line of
    // their own). Empty when the run wrote none, as when it only settled a
    // file an earlier run wrote.
    QString ArquivoGravado;
    qint64 LinhasArquivoGravado = 0;

private:
    TOpenDialog m_openDialog;
};
