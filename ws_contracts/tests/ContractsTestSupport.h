#pragma once
// What the contract tests share: the registries as loading leaves them, and
// golden files (rewritten when KAVRA_UPDATE_GOLDEN is set).
#include "ws_contracts/Contracts.h"

#include <QFile>

namespace kavra::ws::test {

// Fresh registries holding every contract, as the load step leaves them.
struct Loaded {
    Loaded() {
        for (ws::ContractModule *module : ws::contractModules())
            ws::registerContract(*module, ports, types);
    }
    soap::TInvokableClassRegistry ports;
    soap::TRemotableTypeRegistry types;
};

inline QString golden(const QString &name, const QByteArray &actual) {
    const QString path = QStringLiteral(KAVRA_WS_GOLDEN "/") + name;
    if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QStringLiteral("(no golden file %1)").arg(path);
}

} // namespace kavra::ws::test
