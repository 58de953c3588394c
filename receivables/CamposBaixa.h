#pragma once
#include "platform/core/DateTime.h"

#include <QString>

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

QLineEdit *NovoValor(QWidget *parent, const QString &name);
double Valor(const QLineEdit *campo);            // empty or not a number: 0
void MostraValor(QLineEdit *campo, double valor);   // "1.234,56"
QDateEdit *NovaData(QWidget *parent, const QString &name);
kavra::DateTime Data(const QDateEdit *campo);
void MostraData(QDateEdit *campo, kavra::DateTime data);
// A label for the grid row and the caption; returns the label.
QLabel *Rotulo(QGridLayout *grade, int linha, int coluna, const QString &texto, QWidget *buddy);
// The "..." lookup button beside a code field; F3 in the field clicks it.
kavra::ui::SpeedButton *BotaoPesquisa(QLineEdit *campo, const QString &name);

} // namespace CamposBaixa
