#pragma once
#include <functional>

class QPushButton;
class QWidget;
namespace kavra::ui {
class Form;
}

// A key of the form that runs an action before the form's other key
// handling: the action says whether it took the key.
void LigaTecla(kavra::ui::Form &Form, int Tecla, std::function<bool()> Acao);
// F3 in a code field clicks the field's lookup button, when the button is
// enabled and visible.
void LigaPesquisaF3(kavra::ui::Form &Form, std::function<QPushButton *(QWidget *Campo)> BotaoDoCampo);
