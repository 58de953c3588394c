#pragma once
// The two process-wide registries of the SOAP run time: port types with their
// operation options, and data types with their XML identity. Contracts hand
// their registrations over at load and fill them on their first use; a client
// looks its contract up in them.
#include "platform/soap/Types.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <mutex>

namespace kavra::soap {

enum class InvokeOption : unsigned {
    ioDefault,
    ioDocument,
    ioLiteral,
    ioHasDefaultSOAPAction,
    ioHasReturnParamNames,
    ioHasNamespace,
    ioIsAppServerSOAP,
    ioHasUDDIInfo,
    ioHasAllSOAPActions,
    ioSOAP12,
};
using InvokeOptions = unsigned; // one bit per InvokeOption
constexpr InvokeOptions optionBit(InvokeOption option) { return 1u << unsigned(option); }

enum class MultiRefOption : unsigned char { ocDefault, ocMultiRef, ocNoMultiRef };

// Each registration call is reported here as one line (used to check the
// order in which a contract registers).
using RegistrationTrace = std::function<void(const QString &line)>;

// The value of one key of an option string such as [ArrayItemName="int"].
QString optionValue(const QString &options, const QString &key);

// What both registries share: the lock each operation takes, the contract
// module that is registering, and the trace.
class RegistryBase {
public:
    // Registrations report the contract module that makes them.
    void setModule(const QString &module);
    void setTrace(RegistrationTrace trace);

protected:
    void trace(const QString &line) const;

    mutable std::recursive_mutex m_lock;
    QString m_module;

private:
    RegistrationTrace m_trace;
};

class TInvokableClassRegistry : public RegistryBase {
public:
    struct Param {
        QString internalName, externalName, options;
        int flags = 0;
    };
    struct Method {
        QString internalName, externalName, returnOptions;
        int flags = 0;
        std::deque<Param> params;
    };
    struct Interface {
        const InterfaceInfo *info = nullptr;
        QString nameSpace, wsdlEncoding, doc, extName, defaultSOAPAction;
        InvokeOptions options = 0;
        QString module;
        std::deque<Method> methods;
    };

    void RegisterInterface(const InterfaceInfo &info, const QString &nameSpace, const QString &wsdlEncoding,
                           const QString &doc = {}, const QString &extName = {});
    void RegisterDefaultSOAPAction(const InterfaceInfo &info, const QString &defSOAPAction);
    void RegisterInvokeOptions(const InterfaceInfo &info, InvokeOption option);
    void RegisterMethodInfo(const InterfaceInfo &info, const QString &internalName, const QString &externalName,
                            const QString &returnName, int xmlOptions);
    void RegisterParamInfo(const InterfaceInfo &info, const QString &methodName, const QString &internalParamName,
                           const QString &externalParamName, const QString &nameSpace, int xmlOptions);

    const Interface *interfaceOf(const InterfaceInfo &info) const;
    const Interface *interfaceByName(const QString &name) const;
    // The SOAP action of an operation: the default pattern with the operation's
    // name in place of every %operationName%.
    QString soapAction(const InterfaceInfo &info, const QString &operation) const;
    const Method *methodInfo(const InterfaceInfo &info, const QString &name) const;
    const Param *paramInfo(const InterfaceInfo &info, const QString &method, const QString &param) const;

    int interfaceCount(const QString &module = {}) const;
    // Every port type in the order registered.
    const std::deque<Interface> &interfaces() const { return m_interfaces; }

private:
    Interface *find(const InterfaceInfo &info);
    const Interface *find(const InterfaceInfo &info) const;
    static Method &mentioned(Interface &entry, const QString &name);

    std::deque<Interface> m_interfaces;
};

class TRemotableTypeRegistry : public RegistryBase {
public:
    struct Entry {
        const RemotableClass *cls = nullptr; // a data class, or
        const TypeInfo *info = nullptr;      // an enumeration, array or built-in type
        QString uri, name, extName;
        bool isScalar = false;
        MultiRefOption multiRef = MultiRefOption::ocDefault;
        QString module;

        QString xmlName() const { return extName.isEmpty() ? name : extName; }
    };

    // The built-in XML Schema types are there from the start.
    TRemotableTypeRegistry();

    void RegisterXSClass(const RemotableClass &cls, const QString &uri, const QString &name,
                         const QString &extName = {}, bool isScalar = false,
                         MultiRefOption multiRefOpt = MultiRefOption::ocDefault);
    void RegisterXSInfo(const TypeInfo &info, const QString &uri, const QString &name, const QString &extName = {});
    void RegisterExternalPropName(const RemotableClass &cls, const QString &internalName,
                                  const QString &externalName);

    // The first class registered under the namespace and XML name.
    const RemotableClass *classByXmlName(const QString &uri, const QString &xmlName) const;
    // The class that the given contract module registered under that name,
    // whichever module registered the name first.
    const RemotableClass *classByXmlName(const QString &uri, const QString &xmlName, const QString &module) const;
    const TypeInfo *infoByXmlName(const QString &uri, const QString &xmlName) const;
    const Entry *entryOf(const RemotableClass &cls) const;
    const Entry *entryOf(const TypeInfo &info) const;
    // The option string given to an element of the class or of its nearest
    // ancestor that has one; empty when none.
    QString externalPropName(const RemotableClass &cls, const QString &internalName) const;

    // Every registration in the order made, the built-in types first.
    const std::deque<Entry> &entries() const { return m_entries; }

    int classCount(const QString &module) const;
    int infoCount(const QString &module) const;
    int propNameCount(const QString &module) const;

private:
    struct PropName {
        const RemotableClass *cls;
        QString internalName, externalName, module;
    };
    const Entry *findClass(const RemotableClass &cls) const;

    std::deque<Entry> m_entries;
    QHash<const void *, const Entry *> m_firstEntry; // by class or type: its own entry
    std::deque<PropName> m_propNames;
};

// The run time's registries, created on first use.
TInvokableClassRegistry &invokableRegistry();
TRemotableTypeRegistry &remotableRegistry();

// Registrations run the first time either registry above is asked for, in the
// order handed over: a process that never calls a service never builds them.
using Registrar = void (*)();
void registerOnFirstUse(Registrar registrar);
// Takes back one hand-over of the registrar not yet run; false when none is
// left waiting (it has run).
bool withdrawRegistrar(Registrar registrar);

} // namespace kavra::soap
