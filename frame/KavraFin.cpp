#include "frame/KavraFin.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"

#include "frame/U_Datamodule_Library.h"
#include "frame/U_Erro.h"
#include "frame/U_KAVRA.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Translation.h"

#include <QApplication>

#include <utility>

using kavra::ui::Application;

namespace KavraFin {

void InicializaModulo() {
    // The short date format "dd/mm/yyyy" is the one the platform's
    // formatting uses throughout.
    // The shared forms are built when first asked for.
    F_PesquisaGlobal.Arma();
    F_PesquisaGlobal2.Arma();
    F_PesquisaGlobal5.Arma();
    F_PesquisaGlobal5Report.Arma();
    F_Erro.Arma();
    DataModule_Library = new TDataModule_Library;
}

namespace {

// The error form shows what a screen raised; should the form itself fail (no
// server text), the application object shows that failure plainly.
void translateException(const std::exception &error) {
    if (F_Erro)
        F_Erro->Translate(nullptr, error);
}

int languageOf(const QString &value) {
    bool ok = false;
    const int language = value.trimmed().toInt(&ok);
    return ok ? language : 1;
}

} // namespace

void DBSync(kavra::db::Connection *Handle) {
    Application &app = Application::instance();
    app.window();
    app.setExceptionHook(translateException);
    kavra::db::Database &db = DataModule_Library->Database1;
    db.closeDataSets();
    db.detach();
    db.disconnect();
    db.attach(Handle);
    const QString params = DataModule_Library->SincronizaSessaoBDE();
    db.detach();
    db.setParams(params.isEmpty() ? QStringList() : params.split(QStringLiteral("\r\n")));
    db.attach(Handle);
    DataModule_Library->siLangDispatcher_Main.setLanguage(languageOf(db.param(QStringLiteral("LANGUAGE"))));
}

void LibExit() {
    // The hook goes first: nothing raised from here on may reach a freed form.
    Application::instance().setExceptionHook(nullptr);
    for (kavra::ui::Form *form : {static_cast<kavra::ui::Form *>(F_PesquisaGlobal.Desarma()),
                                  static_cast<kavra::ui::Form *>(F_PesquisaGlobal2.Desarma()),
                                  static_cast<kavra::ui::Form *>(F_PesquisaGlobal5.Desarma()),
                                  static_cast<kavra::ui::Form *>(F_Erro.Desarma())})
        if (form)
            form->release();
    // F_PesquisaGlobal5Report stays with the application object until unload.
    delete std::exchange(DataModule_Library, nullptr);
}

void FinalizaModulo() {
    // Widgets can only go while Qt is up; at process exit the leftovers are moot.
    if (!QApplication::instance())
        return;
    Application &app = Application::instance();
    app.setExceptionHook(nullptr);
    // Released with the rest of what the application owns.
    F_PesquisaGlobal.Desarma();
    F_PesquisaGlobal2.Desarma();
    F_PesquisaGlobal5.Desarma();
    F_PesquisaGlobal5Report.Desarma();
    F_Erro.Desarma();
    app.releaseOwned();
    delete std::exchange(DataModule_Library, nullptr);
}

} // namespace KavraFin

void MostraFormulario(kavra::ui::Form *Form, bool Modal) {
    const kavra::DateTime servidor = DataServidor();
    if (!Modal) {
        Form->show();
        return;
    }
    const kavra::DateTime local = kavra::DateTime::now();
    if (servidor.days() - 0.125 > local.days() || servidor.days() + 0.125 < local.days())
        Application::instance().dialogs().message(kavra::ui::MessageKind::Warning, kAvisoRelogio, {},
                                                  int(kavra::ui::Button::Ok));
    else
        Form->showModal();
    Form->release();
}
