#include "frame/Recusa.h"

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"

void Recusa(kavra::ui::MessageKind Tipo, const QString &Texto, const QString &Titulo) {
    kavra::ui::Application::instance().dialogs().message(Tipo, Texto, Titulo, int(kavra::ui::Button::Ok));
    throw kavra::Abort();
}
