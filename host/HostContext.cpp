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

QString HostContext::option(const char *flag) const {
    const int i = int(arguments.indexOf(QString::fromLatin1(flag)));
    return i >= 0 && i + 1 < arguments.size() ? arguments[i + 1] : QString();
}

} // namespace kavra::host
