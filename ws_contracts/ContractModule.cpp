/*
 * Replays a module's table of registration steps, in table order, into the interface and the type
 * registry. Initialization guards this with the module's use counter and Finalization counts it
 * back, so the replay does not depend on how often the module is used at the same time.
 */
#include "ws_contracts/ContractModule.h"

namespace kavra::ws {

using namespace soap;

void registerContract(const ContractModule &module, TInvokableClassRegistry &ports, TRemotableTypeRegistry &types) {
    const QString name = QString::fromUtf8(module.name);
    ports.setModule(name);
    types.setModule(name);
    for (int i = 0; i < module.stepCount; ++i) {
        const RegistrationStep &step = module.steps[i];
        const QString a = QString::fromUtf8(step.a);
        const QString b = QString::fromUtf8(step.b);
        const QString c = QString::fromUtf8(step.c);
        // Each kind reads only its own pointer: port for the interface steps, cls for XSClass and
        // ExternalPropName, info for XSInfo.
        switch (step.kind) {
        case StepKind::Interface: ports.RegisterInterface(*step.port, a, b); break;
        case StepKind::DefaultSOAPAction: ports.RegisterDefaultSOAPAction(*step.port, a); break;
        case StepKind::InvokeOptions: ports.RegisterInvokeOptions(*step.port, InvokeOption(step.flags)); break;
        case StepKind::MethodInfo: ports.RegisterMethodInfo(*step.port, a, QString(), b, step.flags); break;
        case StepKind::ParamInfo: ports.RegisterParamInfo(*step.port, a, b, QString(), c, step.flags); break;
        case StepKind::XSClass: types.RegisterXSClass(*step.cls, a, b, c); break;
        case StepKind::XSInfo: types.RegisterXSInfo(*step.info, a, b, c); break;
        case StepKind::ExternalPropName: types.RegisterExternalPropName(*step.cls, a, b); break;
        }
    }
    ports.setModule(QString());
    types.setModule(QString());
}

void Initialization(ContractModule &module, TInvokableClassRegistry &ports, TRemotableTypeRegistry &types) {
    // The test sees the value before it is lowered: at 0 the module registers and is left at -1,
    // and a nested call finds -1 and returns.
    if (module.useCounter-- != 0)
        return;
    registerContract(module, ports, types);
}

void Finalization(ContractModule &module) { ++module.useCounter; }

} // namespace kavra::ws
