#pragma once
// The frame every contract module stands on: its registrations as a table of
// steps, run once against the SOAP run time's registries when they are first
// used (see LoadContracts). The tables are generated from the contract
// descriptions in contracts/.
#include "platform/soap/Registries.h"

namespace kavra::ws {

enum class StepKind : unsigned char {
    Interface,         // a: namespace, b: WSDL encoding
    DefaultSOAPAction, // a: pattern
    InvokeOptions,     // flags: the InvokeOption
    MethodInfo,        // a: operation, b: return options, flags
    ParamInfo,         // a: operation, b: parameter, c: options, flags
    XSClass,           // a: namespace, b: name, c: external name
    XSInfo,            // a: namespace, b: name, c: external name
    ExternalPropName,  // a: element, b: option text
};

struct RegistrationStep {
    StepKind kind;
    const soap::InterfaceInfo *port;
    const soap::RemotableClass *cls;
    const soap::TypeInfo *info;
    const char *a;
    const char *b;
    const char *c;
    int flags;
};

struct ContractModule {
    const char *name;
    const RegistrationStep *steps;
    int stepCount;
    // Lowered by each initialization, raised by each finalization: only the
    // first initialization registers.
    int useCounter;
};

// Runs the module's registrations, the first time only.
void Initialization(ContractModule &module, soap::TInvokableClassRegistry &ports,
                    soap::TRemotableTypeRegistry &types);
// Nothing is ever unregistered: this only counts the use back.
void Finalization(ContractModule &module);

// Every registration of the module, into the given registries.
void registerContract(const ContractModule &module, soap::TInvokableClassRegistry &ports,
                      soap::TRemotableTypeRegistry &types);

} // namespace kavra::ws
