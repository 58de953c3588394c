#pragma once
// What a clerk meets in any window, checked without knowing the window:
// Tab from the first control reaches every enabled editable control once,
// in the order they are seen; no two captions share an accelerator; every
// enabled button has something to run.
#include <QList>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace kavra::host::testing {

// A control that takes what the clerk types or picks: a line or text edit,
// a spin box, a combo box or a check box that is shown, enabled, writable
// and reached by Tab.
bool editavel(const QWidget *w);

// The window's editable controls in the order they are seen (ui::visualOrder).
QList<QWidget *> ordemVisual(QWidget *janela);

// Tabs through the window from the control that has the focus until the
// focus comes back to a control it already had; the controls in the order
// they had it. The walk stops after `limite` steps (a trap).
QList<QPointer<QWidget>> percorreTab(QWidget *janela, int limite = 400);

// The faults Tab shows (empty when none): editable controls never reached,
// reached twice before the cycle closes, or reached out of the visual order.
QStringList faltasTab(QWidget *janela);

// Accelerators ("&S") that two shown captions of the window share.
QStringList aceleradoresRepetidos(QWidget *janela);

// Enabled, shown buttons with nothing bound to their click.
QStringList botoesSemAcao(QWidget *janela);

// A control's name for a message: its class, object name and caption.
QString descreve(const QWidget *w);

} // namespace kavra::host::testing
