#pragma once
#include "platform/ui/Dialogs.h"

#include <QString>

// A rule refusing what the clerk did: the message with an OK button, then
// what was running is abandoned (kavra::Abort).
[[noreturn]] void Recusa(kavra::ui::MessageKind Tipo, const QString &Texto, const QString &Titulo = {});
