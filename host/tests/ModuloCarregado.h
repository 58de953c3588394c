#pragma once
// The real module loaded with dlopen over a connection, as the host loads
// it, with scripted dialogs that fail the test on any dialog not expected.
#include "host/HostCommands.h"
#include "host_api/ModuleExports.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QTextStream>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace kavra::host::testing {

class ModuloCarregado {
public:
    // Call under ASSERT_NO_FATAL_FAILURE: a module that does not load fails the test.
    void carrega(db::Connection &connection, QTextStream &saida) {
        auto scripted = std::make_unique<ui::ScriptedDialogs>();
        dialogs = scripted.get();
        dialogs->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        ui::Application::instance().setDialogs(std::move(scripted));
        library = dlopen(KAVRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        contexto = std::make_unique<HostContext>(HostContext{connection, library, {}, saida});
        contexto->proc<host_api::DBSyncProc>(host_api::kDBSync)(nullptr, &connection, nullptr);
    }
    // The module's exit and unloading; the dialogs go back to none.
    void descarrega() {
        if (library) {
            contexto->proc<host_api::LibExitProc>(host_api::kLibExit)();
            dlclose(library);
            library = nullptr;
        }
        ui::Application::instance().setDialogs(nullptr);
        dialogs = nullptr;
    }
    ~ModuloCarregado() { descarrega(); }

    ui::ScriptedDialogs *dialogs = nullptr;
    void *library = nullptr;
    std::unique_ptr<HostContext> contexto;
};

} // namespace kavra::host::testing
