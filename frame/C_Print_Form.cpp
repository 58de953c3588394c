/*
 * Gives report launchers their window, toolbar and context menu, and keeps a preview or print from
 * being started again while one is running. A descendant binds its handlers to the two buttons in
 * its constructor; FormCreate then moves them into EventoVisualizaFilho and EventoImprimeFilho and
 * puts guarded calls in their place. Both share one TGuardaClique, so a running preview also
 * blocks printing. The printer and its dialog are made on first use.
 */
#include "frame/C_Print_Form.h"

#include "frame/U_KAVRA.h"
#include "platform/ui/Application.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

using namespace kavra;

void TGuardaClique::executa(ui::Form *Form, const ui::NotifyEvent &Evento, QObject *Sender) {
    // Done before the flag is tested, so even a click that is then ignored takes the focus away
    // from the edit.
    Form->setActiveControl(nullptr);   // an edit being typed in commits its text
    if (BotaoClicado) return;
    BotaoClicado = true;
    // The flag is lowered by a destructor, so a handler that throws does not leave both buttons
    // dead.
    struct Libera {
        bool &flag;
        ~Libera() { flag = false; }
    } libera{BotaoClicado};
    Evento(Sender);
}

TF_Print_Form::TF_Print_Form(QWidget *parent) : Form(parent) {
    setObjectName(QStringLiteral("F_Print_Form"));
    setCaption(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G2);
    B_Visualiza = ToolBarStrip->addButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                          QStringLiteral("Exibe o relatório no vídeo"));
    B_Imprime = ToolBarStrip->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                        QStringLiteral("Imprime o relatório"));
    B_Sair = ToolBarStrip->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"));

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Visualiza1 = PopupMenu1->addItem(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                                     QKeySequence(Qt::CTRL | Qt::Key_L));
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    B_Visualiza->onClick = [this](QObject *s) { B_VisualizaClick(s); };
    B_Imprime->onClick = [this](QObject *s) { B_ImprimeClick(s); };
    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    onCreate = [this](QObject *s) { FormCreate(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

// The printer is created without a parent, so the form has to delete it; the dialog is a child of
// the form and goes with it. If the dialog was never opened the pointer is null and nothing
// happens.
TF_Print_Form::~TF_Print_Form() { delete Impressora; }

void TF_Print_Form::B_VisualizaClick(QObject *) {}

void TF_Print_Form::B_ImprimeClick(QObject *) {}

void TF_Print_Form::B_SairClick(QObject *) { close(); }

// Both pointers are references to the caller's members: the first call fills them, later calls
// return the same dialog with the settings the user left.
QPrintDialog *DialogoImpressao(QWidget *Form, QPrinter *&Impressora, QPrintDialog *&Dialogo) {
    if (!Dialogo) {
        Impressora = new QPrinter(QPrinter::HighResolution);
        Dialogo = new QPrintDialog(Impressora, Form);
        Dialogo->setObjectName(QStringLiteral("PrintDialog1"));
        Dialogo->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return Dialogo;
}

void TF_Print_Form::B_ConfiguraClick(QObject *) { DialogoImpressao(this, Impressora, PrintDialog1)->exec(); }

void TF_Print_Form::VisualizaProtegido(QObject *Sender) { FGuarda.executa(this, EventoVisualizaFilho, Sender); }

void TF_Print_Form::ImprimeProtegido(QObject *Sender) { FGuarda.executa(this, EventoImprimeFilho, Sender); }

void TF_Print_Form::FormCreate(QObject *) {
    ui::Application::processMessages();
    // The buttons' handlers are read at this moment. One assigned to onClick afterwards replaces
    // the guarded call and runs without the guard.
    EventoVisualizaFilho = B_Visualiza->onClick;
    EventoImprimeFilho = B_Imprime->onClick;
    B_Visualiza->onClick = [this](QObject *s) { VisualizaProtegido(s); };
    B_Imprime->onClick = [this](QObject *s) { ImprimeProtegido(s); };
    FGuarda.BotaoClicado = false;
}

void TF_Print_Form::FormShow(QObject *) {
    // The permission is looked up by object name, so a descendant needs its own name set before it
    // is shown. Without permission preview is disabled as well as printing.
    const bool permitido = PermissaoImpressao(objectName());
    B_Imprime->setEnabled(permitido);
    B_Visualiza->setEnabled(permitido);
}

void TF_Print_Form::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepOrNext); }
