#pragma once
#include "platform/core/DateTime.h"
#include "receivables/RecebimentoDialogos.h"

#include <QKeySequence>
#include <QString>

#include <initializer_list>

class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;
class QGridLayout;

namespace kavra::ui {
class SpeedButton;
}

// The small pieces the settlement dialogs share: amount fields typed and
// shown as users write them, and a code field with its lookup button.
namespace CamposBaixa {

QLineEdit *NovoCampo(QWidget *parent, const QString &name);
QLabel *NovaEtiqueta(QWidget *parent, const QString &name, const QString &texto = {});
// A dialog's OK and Cancela as the detail dialogs' "&Grava" and "&Sair".
void GravaESair(kavra::ui::SpeedButton *ok, kavra::ui::SpeedButton *cancela);

QLineEdit *NovoValor(QWidget *parent, const QString &name);
double Valor(const QLineEdit *campo);            // empty or not a number: 0
void MostraValor(QLineEdit *campo, double valor);   // "1.234,56"
QDateEdit *NovaData(QWidget *parent, const QString &name);
kavra::DateTime Data(const QDateEdit *campo);
void MostraData(QDateEdit *campo, kavra::DateTime data);
// A label for the grid row and the caption; returns the label.
QLabel *Rotulo(QGridLayout *grade, int linha, int coluna, const QString &texto, QWidget *buddy);
// A grid's popup menu whose entries click buttons (each only while its
// button is enabled), with their keys: Insert adds, Enter changes, Ctrl+Del drops.
struct Atalho {
    const char *caption;
    QKeySequence tecla;
    kavra::ui::SpeedButton *botao;
};
void MenuDaGrade(QWidget *grade, std::initializer_list<Atalho> atalhos);
// The "..." lookup button beside a code field; F3 in the field clicks it.
kavra::ui::SpeedButton *BotaoPesquisa(QLineEdit *campo, const QString &name);

// A dialog created for one showing into its global reference, which is
// cleared when the dialog goes.
template <typename F>
class DialogoDeUmaVez {
public:
    DialogoDeUmaVez(F *&global, F *dialogo) : m_global(global), m_dialogo(dialogo) { global = dialogo; }
    ~DialogoDeUmaVez() {
        if (m_global == m_dialogo) m_global = nullptr;
        m_dialogo->release();
    }
    F *operator->() const { return m_dialogo; }

private:
    F *&m_global;
    F *m_dialogo;
};

// The bank account block of the bank and cheque dialogs: the number with its
// lookup, and the account, bank and agency it names.
struct PainelConta {
    QLineEdit *Edit3;
    kavra::ui::SpeedButton *b_conta;
    QLabel *Label12, *Label6, *Label22, *Label16, *Label11;
    // Laid out from row `linha` of the grid, three rows.
    PainelConta(QGridLayout *grade, int linha);
    void Mostra(const RecebimentoTitulo::ContaCorrente &conta);
    // The active accounts the settlement type may post on (within the
    // company's scope when the site limits it); the chosen number, or Null.
    QVariant Pesquisa(int tipoBaixa, double empresa);
};

} // namespace CamposBaixa
