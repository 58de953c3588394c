/*
 * Chains key handlers onto a form: a new link wraps the handler installed before it, so the key
 * linked last is asked first, and what it leaves unclaimed passes down the chain.
 */
#include "frame/TeclaAtalho.h"

#include "platform/ui/Form.h"

#include <QPushButton>

void LigaTecla(kavra::ui::Form &Form, int Tecla, std::function<bool()> Acao) {
    Form.onKeyDown = [Tecla, Acao = std::move(Acao), antes = Form.onKeyDown](QObject *sender, int &key, Qt::KeyboardModifiers mods) {
        if (key == Tecla && Acao()) {
            // Returning here keeps the older handler from seeing the key that was taken.
            key = 0;
            return;
        }
        if (antes) antes(sender, key, mods);
    };
}

void LigaPesquisaF3(kavra::ui::Form &Form, std::function<QPushButton *(QWidget *Campo)> BotaoDoCampo) {
    kavra::ui::Form *form = &Form;
    LigaTecla(Form, Qt::Key_F3, [form, BotaoDoCampo = std::move(BotaoDoCampo)] {
        QPushButton *b = BotaoDoCampo(form->focusWidget());
        if (!b || !b->isEnabled() || !b->isVisible()) return false;
        b->click();
        return true;
    });
}
