#pragma once
#include <QString>

namespace kavra::db {
class Connection;
}
namespace kavra::ui {
class Form;
}

// The module's life: what loading the library creates, the hand-over of the
// host's connection, and what the host's goodbye frees.
namespace KavraFin {

// At load: the module-wide instances, owned by the application object.
void InicializaModulo();
// Attaches the host's connection and takes over its session parameters.
void DBSync(kavra::db::Connection *Handle);
// Frees the module-wide instances; only unloading may follow.
void LibExit();
// At unload: whatever the application object still holds of the module.
void FinalizaModulo();

} // namespace KavraFin

// Shows a screen an export created: modal only while the server's clock and
// the workstation's agree within three hours, freeing it afterwards either
// way; modeless, it stays with the application object.
void MostraFormulario(kavra::ui::Form *Form, bool Modal);

// The same, clearing the export's variable once a modal screen is freed.
template <typename T>
void MostraFormulario(T *&Form, bool Modal) {
    MostraFormulario(static_cast<kavra::ui::Form *>(Form), Modal);
    if (Modal)
        Form = nullptr;
}

// The warning a modal screen gets instead of showing when the clocks differ.
inline const QString kAvisoRelogio = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
