#pragma once
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"

// Message boxes of the payables screens: a refusal shows its text and ends
// the action silently.
namespace Mensagens {

inline void Mostra(kavra::ui::MessageKind Tipo, const QString &Texto) {
    kavra::ui::Application::instance().dialogs().message(Tipo, Texto, {}, int(kavra::ui::Button::Ok));
}

[[noreturn]] inline void Recusa(kavra::ui::MessageKind Tipo, const QString &Texto) {
    Mostra(Tipo, Texto);
    throw kavra::Abort();
}

// Yes/No question; true for Yes.
inline bool Confirma(const QString &Texto) {
    return kavra::ui::Application::instance().dialogs().message(
               kavra::ui::MessageKind::Confirmation, Texto, {}, kavra::ui::Button::Yes | kavra::ui::Button::No) == 6;
}

} // namespace Mensagens
