#include "host/HostCommands.h"

#include "platform/core/Exception.h"

#include <dlfcn.h>

namespace kavra::host {

void *HostContext::symbol(const char *name) const {
    void *address = dlsym(library, name);
    if (!address)
        throw Exception(u"O módulo não exporta "_qs + QString::fromLatin1(name));
    return address;
}

} // namespace kavra::host
