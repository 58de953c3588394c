#pragma once
#include "platform/ui/Form.h"

// A screen created for one step of a goods return: whatever the step does
// with it (preset, a modal show), it is released afterwards, also when the
// step fails.
template <typename Tela, typename Passo>
void UsaTela(Tela *tela, Passo &&passo) {
    struct Libera {
        kavra::ui::Form *form;
        ~Libera() { form->release(); }
    } libera{tela};
    passo(*tela);
}
