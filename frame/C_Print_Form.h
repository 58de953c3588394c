#pragma once
#include "frame/C_Global_Form.h"

#include <memory>

class QPrintDialog;
class QPrinter;
class QVBoxLayout;

// Runs a preview or print handler so that a second click, processed while
// the first still runs, does nothing.
class TGuardaClique {
public:
    bool BotaoClicado = false;
    void executa(kavra::ui::Form *Form, const kavra::ui::NotifyEvent &Evento, QObject *Sender);
};

// The print bases' printer set-up dialog, made on first use.
QPrintDialog *DialogoImpressao(QWidget *Form, QPrinter *&Impressora, QPrintDialog *&Dialogo);

// Report launcher of generation 2: the user sets a report's parameters and
// previews or prints it. The descendant binds B_Visualiza and B_Imprime; the
// base takes those handlers over on creation and guards them.
class TF_Print_Form : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget *parent = nullptr);
    ~TF_Print_Form() override;

    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_Visualiza;
    kavra::ui::SpeedButton *B_Imprime;
    kavra::ui::SpeedButton *B_Sair;
    // The printer set-up dialog with page numbers, made on first use.
    QPrinter *Impressora = nullptr;
    QPrintDialog *PrintDialog1 = nullptr;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Visualiza1;
    kavra::ui::MenuItem *Imprime1;
    kavra::ui::MenuItem *Sair1;

    bool botaoClicado() const { return FGuarda.BotaoClicado; }

    void B_VisualizaClick(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void B_ConfiguraClick(QObject *Sender);
    void VisualizaProtegido(QObject *Sender);
    void ImprimeProtegido(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);

private:
    TGuardaClique FGuarda;
    kavra::ui::NotifyEvent EventoVisualizaFilho;
    kavra::ui::NotifyEvent EventoImprimeFilho;
};
