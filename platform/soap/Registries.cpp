/*
 * Keeps what SOAP contracts register about their port types and data types, and answers lookups by
 * descriptor or by name. A contract hands over a registrar function, which waits in a small fixed
 * queue; the first call of invokableRegistry() or remotableRegistry() runs the queue, and the
 * registrars fill the registries through those same accessors. Registration calls take the
 * registry's recursive lock, report a trace line and then store, so the trace shows repeated and
 * dropped calls too. Entries are matched by the address of their descriptor, which must therefore
 * outlive the registry.
 */
#include "platform/soap/Registries.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace kavra::soap {

namespace {

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The table is indexed by the enumerator's number, so its order must be that of InvokeOption:
// ioHasDefaultSOAPAction is 3 and picks the fourth name. A new option needs its name at the same
// place here.
const char *optionName(InvokeOption option) {
    static const char *const names[] = {"ioDefault",          "ioDocument",        "ioLiteral",
                                        "ioHasDefaultSOAPAction", "ioHasReturnParamNames", "ioHasNamespace",
                                        "ioIsAppServerSOAP",  "ioHasUDDIInfo",     "ioHasAllSOAPActions",
                                        "ioSOAP12"};
    return names[unsigned(option)];
}

const char *multiRefName(MultiRefOption option) {
    static const char *const names[] = {"ocDefault", "ocMultiRef", "ocNoMultiRef"};
    return names[unsigned(option)];
}

// Used for operation and parameter names, which match whatever their letter case; port type, class
// and XML names are compared exactly.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// For [ArrayItemName="int"] and the key ArrayItemName the match is at 1 and 15 characters long, so
// the value runs from 16 up to the quote at 19: int. A missing key, a missing closing quote and an
// empty value all give an empty string.
QString optionValue(const QString &options, const QString &key) {
    const QString start = key + QStringLiteral("=\"");
    const int at = options.indexOf(start);
    if (at < 0)
        return {};
    const int from = at + start.size();
    const int to = options.indexOf(QLatin1Char('"'), from);
    return to < 0 ? QString() : options.mid(from, to - from);
}

void RegistryBase::setModule(const QString &module) {
    std::lock_guard lock(m_lock);
    m_module = module;
}

// The trace is called with the lock held; as the lock is recursive, the callback may ask the same
// registry on the same thread.
void RegistryBase::setTrace(RegistrationTrace trace) {
    std::lock_guard lock(m_lock);
    m_trace = std::move(trace);
}

// Callers hold m_lock, which also guards m_trace against setTrace().
void RegistryBase::trace(const QString &line) const {
    if (m_trace)
        m_trace(line);
}

// ---- port types

TInvokableClassRegistry::Interface *TInvokableClassRegistry::find(const InterfaceInfo &info) {
    // Takes no lock: callers hold m_lock. Only the address counts, so two descriptors with equal
    // names are two port types.
    for (Interface &entry : m_interfaces)
        if (entry.info == &info)
            return &entry;
    return nullptr;
}

// Casts const away just to share the search, which changes nothing; the result is const again.
const TInvokableClassRegistry::Interface *TInvokableClassRegistry::find(const InterfaceInfo &info) const {
    return const_cast<TInvokableClassRegistry *>(this)->find(info);
}

void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo &info, const QString &nameSpace,
                                                const QString &wsdlEncoding, const QString &doc,
                                                const QString &extName) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterInterface %1 %2 %3 %4 %5")
              .arg(QString::fromUtf8(info.name), quoted(nameSpace), quoted(wsdlEncoding), quoted(doc),
                   quoted(extName)));
    // The first registration wins: a repeat leaves the entry, its operations and its module as
    // they were.
    if (find(info))
        return;
    Interface &entry = m_interfaces.emplace_back();
    entry.info = &info;
    entry.nameSpace = nameSpace;
    entry.wsdlEncoding = wsdlEncoding;
    entry.doc = doc;
    entry.extName = extName;
    // The module set at this moment is the one recorded, so setModule() must come before a
    // contract's registrations.
    entry.module = m_module;
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo &info, const QString &defSOAPAction) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterDefaultSOAPAction %1 %2").arg(QString::fromUtf8(info.name), quoted(defSOAPAction)));
    // Pattern and option bit are set together, as soapAction() answers only when the bit is there.
    // A port type not yet registered is passed over, so RegisterInterface() has to come first.
    if (Interface *entry = find(info)) {
        entry->defaultSOAPAction = defSOAPAction;
        entry->options |= optionBit(InvokeOption::ioHasDefaultSOAPAction);
    }
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo &info, InvokeOption option) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterInvokeOptions %1 %2")
              .arg(QString::fromUtf8(info.name), QString::fromLatin1(optionName(option))));
    // Options add up and are not taken back: ioDocument (value 2) and then ioLiteral (value 4)
    // give 6.
    if (Interface *entry = find(info))
        entry->options |= optionBit(option);
}

// An operation's entry is made the first time anything names it.
TInvokableClassRegistry::Method &TInvokableClassRegistry::mentioned(Interface &entry, const QString &name) {
    // RegisterMethodInfo() and RegisterParamInfo() may name an operation in either order and still
    // reach the same entry. The caller holds the lock.
    for (Method &method : entry.methods)
        if (sameName(method.internalName, name))
            return method;
    Method &method = entry.methods.emplace_back();
    method.internalName = name;
    return method;
}

void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo &info, const QString &internalName,
                                                 const QString &externalName, const QString &returnName,
                                                 int xmlOptions) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterMethodInfo %1 %2 %3 %4 %5")
              .arg(QString::fromUtf8(info.name), quoted(internalName), quoted(externalName), quoted(returnName))
              .arg(xmlOptions));
    Interface *entry = find(info);
    if (!entry)
        return;
    Method &method = mentioned(*entry, internalName);
    // RegisterParamInfo() may have made the entry under another letter case; the spelling given
    // here replaces it. Parameters already listed are kept, while the flags are overwritten, not
    // merged.
    method.internalName = internalName;
    method.externalName = externalName;
    method.returnOptions = returnName;
    method.flags = xmlOptions;
}

void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo &info, const QString &methodName,
                                                const QString &internalParamName, const QString &externalParamName,
                                                const QString &nameSpace, int xmlOptions) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterParamInfo %1 %2 %3 %4 %5 %6")
              .arg(QString::fromUtf8(info.name), quoted(methodName), quoted(internalParamName),
                   quoted(externalParamName), quoted(nameSpace))
              .arg(xmlOptions));
    Interface *entry = find(info);
    if (!entry)
        return;
    // Naming a parameter is enough to create its operation, which has an empty external name and
    // flags 0 until RegisterMethodInfo() fills them in.
    Method *method = &mentioned(*entry, methodName);
    for (Param &param : method->params)
        if (sameName(param.internalName, internalParamName)) {
            // A repeated parameter takes the new external name and options but gathers its flags:
            // 1 and then 4 leave 5.
            param.externalName = externalParamName;
            param.options = nameSpace;
            param.flags |= xmlOptions;
            return;
        }
    method->params.push_back({internalParamName, externalParamName, nameSpace, xmlOptions});
}

const TInvokableClassRegistry::Interface *TInvokableClassRegistry::interfaceOf(const InterfaceInfo &info) const {
    std::lock_guard lock(m_lock);
    return find(info);
}

// Compares the descriptor's own name; extName plays no part. Among equal names the one registered
// first is returned.
const TInvokableClassRegistry::Interface *TInvokableClassRegistry::interfaceByName(const QString &name) const {
    std::lock_guard lock(m_lock);
    for (const Interface &entry : m_interfaces)
        if (QString::fromUtf8(entry.info->name) == name)
            return &entry;
    return nullptr;
}

// Empty when the port type is unknown or has no default action. The pattern urn:x#%operationName%
// and the operation Soma give urn:x#Soma.
QString TInvokableClassRegistry::soapAction(const InterfaceInfo &info, const QString &operation) const {
    std::lock_guard lock(m_lock);
    const Interface *entry = find(info);
    if (!entry || !(entry->options & optionBit(InvokeOption::ioHasDefaultSOAPAction)))
        return {};
    // A copy, since replace() edits in place and the stored pattern must keep its placeholder.
    QString action = entry->defaultSOAPAction;
    return action.replace(QStringLiteral("%operationName%"), operation);
}

const TInvokableClassRegistry::Method *TInvokableClassRegistry::methodInfo(const InterfaceInfo &info,
                                                                           const QString &name) const {
    std::lock_guard lock(m_lock);
    if (const Interface *entry = find(info))
        for (const Method &method : entry->methods)
            if (sameName(method.internalName, name))
                return &method;
    return nullptr;
}

const TInvokableClassRegistry::Param *TInvokableClassRegistry::paramInfo(const InterfaceInfo &info,
                                                                         const QString &method,
                                                                         const QString &param) const {
    std::lock_guard lock(m_lock);
    // methodInfo() takes m_lock again on this thread, which works only because the mutex is
    // recursive.
    if (const Method *entry = methodInfo(info, method))
        for (const Param &p : entry->params)
            if (sameName(p.internalName, param))
                return &p;
    return nullptr;
}

// An empty module counts every port type; otherwise each comparison adds 1 or 0.
int TInvokableClassRegistry::interfaceCount(const QString &module) const {
    std::lock_guard lock(m_lock);
    int count = 0;
    for (const Interface &entry : m_interfaces)
        count += module.isEmpty() || entry.module == module;
    return count;
}

// ---- data types

TRemotableTypeRegistry::TRemotableTypeRegistry() {
    // No module or trace can be set yet, so these ten entries carry an empty module and leave no
    // trace line. Being first, they also win infoByXmlName() over a later type with the same
    // namespace and name.
    for (const TypeInfo *builtin : {&xs::string, &xs::int_, &xs::long_, &xs::short_, &xs::unsignedByte,
                                    &xs::boolean, &xs::double_, &xs::decimal, &xs::dateTime, &xs::anyType})
        RegisterXSInfo(*builtin, QString::fromLatin1(xs::kNamespace), QString::fromLatin1(builtin->name));
}

void TRemotableTypeRegistry::RegisterXSClass(const RemotableClass &cls, const QString &uri, const QString &name,
                                             const QString &extName, bool isScalar, MultiRefOption multiRefOpt) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterXSClass %1 %2 %3 %4 %5 %6")
              .arg(QString::fromUtf8(cls.name), quoted(uri), quoted(name), quoted(extName),
                   isScalar ? QStringLiteral("true") : QStringLiteral("false"),
                   QString::fromLatin1(multiRefName(multiRefOpt))));
    // A repeat is the same class under the same name, whatever its uri, and is dropped; another
    // name for the class makes a further entry. The hash check spares a class not seen before the
    // scan.
    if (m_firstEntry.contains(&cls))
        for (const Entry &entry : m_entries)
            if (entry.cls == &cls && entry.name == name)
                return;
    m_entries.push_back({&cls, nullptr, uri, name, extName, isScalar, multiRefOpt, m_module});
    // value() gives back the entry already known, or the new one if there is none, so entryOf()
    // keeps answering with the first. The pointer into m_entries holds because push_back() on a
    // deque does not move its elements.
    m_firstEntry.insert(&cls, m_firstEntry.value(&cls, &m_entries.back()));
}

void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo &info, const QString &uri, const QString &name,
                                            const QString &extName) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterXSInfo %1 %2 %3 %4")
              .arg(QString::fromUtf8(info.name), quoted(uri), quoted(name), quoted(extName)));
    if (m_firstEntry.contains(&info))
        for (const Entry &entry : m_entries)
            if (entry.info == &info && entry.name == name)
                return;
    // Here info is set and cls is null; the XML lookups and the counts tell the two sorts of entry
    // apart by these pointers.
    m_entries.push_back({nullptr, &info, uri, name, extName, false, MultiRefOption::ocDefault, m_module});
    m_firstEntry.insert(&info, m_firstEntry.value(&info, &m_entries.back()));
}

void TRemotableTypeRegistry::RegisterExternalPropName(const RemotableClass &cls, const QString &internalName,
                                                      const QString &externalName) {
    std::lock_guard lock(m_lock);
    trace(QStringLiteral("RegisterExternalPropName %1 %2 %3")
              .arg(QString::fromUtf8(cls.name), quoted(internalName), quoted(externalName)));
    // Dropped unless the class itself is registered first; a registered parent is not enough.
    // Repeats are stored, but externalPropName() finds the earliest.
    if (!findClass(cls))
        return;
    m_propNames.push_back({&cls, internalName, externalName, m_module});
}

const TRemotableTypeRegistry::Entry *TRemotableTypeRegistry::findClass(const RemotableClass &cls) const {
    return m_firstEntry.value(&cls, nullptr);
}

// xmlName() is the external name where one was given, so such a class is not found here under its
// plain name.
const RemotableClass *TRemotableTypeRegistry::classByXmlName(const QString &uri, const QString &xmlName) const {
    std::lock_guard lock(m_lock);
    for (const Entry &entry : m_entries)
        if (entry.cls && entry.uri == uri && entry.xmlName() == xmlName)
            return entry.cls;
    return nullptr;
}

const RemotableClass *TRemotableTypeRegistry::classByXmlName(const QString &uri, const QString &xmlName,
                                                             const QString &module) const {
    std::lock_guard lock(m_lock);
    for (const Entry &entry : m_entries)
        if (entry.cls && entry.module == module && entry.uri == uri && entry.xmlName() == xmlName)
            return entry.cls;
    return nullptr;
}

const TypeInfo *TRemotableTypeRegistry::infoByXmlName(const QString &uri, const QString &xmlName) const {
    std::lock_guard lock(m_lock);
    for (const Entry &entry : m_entries)
        if (entry.info && entry.uri == uri && entry.xmlName() == xmlName)
            return entry.info;
    return nullptr;
}

const TRemotableTypeRegistry::Entry *TRemotableTypeRegistry::entryOf(const RemotableClass &cls) const {
    std::lock_guard lock(m_lock);
    return findClass(cls);
}

const TRemotableTypeRegistry::Entry *TRemotableTypeRegistry::entryOf(const TypeInfo &info) const {
    std::lock_guard lock(m_lock);
    return m_firstEntry.value(&info, nullptr);
}

QString TRemotableTypeRegistry::externalPropName(const RemotableClass &cls, const QString &internalName) const {
    std::lock_guard lock(m_lock);
    // Classes in the outer loop make the nearest one win; with the loops swapped the earliest
    // registration would win, even a parent's.
    for (const RemotableClass *c = &cls; c; c = c->parent)
        for (const PropName &prop : m_propNames)
            if (prop.cls == c && prop.internalName == internalName)
                return prop.externalName;
    return {};
}

// Unlike interfaceCount(), an empty module counts only classes registered with no module set. A
// class registered under two names counts twice.
int TRemotableTypeRegistry::classCount(const QString &module) const {
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&module](const Entry &entry) { return entry.cls && entry.module == module; }));
}

// For an empty module the count includes the ten built-in types.
int TRemotableTypeRegistry::infoCount(const QString &module) const {
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&module](const Entry &entry) { return entry.info && entry.module == module; }));
}

int TRemotableTypeRegistry::propNameCount(const QString &module) const {
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_propNames.begin(), m_propNames.end(),
                             [&module](const PropName &prop) { return prop.module == module; }));
}

namespace {

// Plain data only, never destroyed: a library's unload step may withdraw its
// registrar after the process's static objects are gone. The lock is
// recursive: a registrar fills the registries through the accessors that run it.
std::recursive_mutex registrarsLock;
// The first waitingCount places are in use, in the order handed over. A ninth registrar finds no
// place and is run by registerOnFirstUse() itself.
Registrar waitingRegistrars[8];
int waitingCount = 0;
std::atomic<bool> anyRegistrarWaiting{false};
bool registering = false; // under registrarsLock

// Needs registrarsLock and at least one registrar waiting. The rest move down a place to keep
// their order: with 3 waiting, places 1 and 2 go to 0 and 1 and the count becomes 2.
Registrar takeFirstWaiting() {
    const Registrar first = waitingRegistrars[0];
    std::copy(waitingRegistrars + 1, waitingRegistrars + waitingCount, waitingRegistrars);
    --waitingCount;
    return first;
}

// Another thread asking meanwhile waits for the registrations to end; the
// registering thread's own requests return at once.
void runWaitingRegistrars() {
    // Once the queue has run, an accessor pays only this load. Acquire pairs with the release
    // store at the end, so a thread that reads false there also sees the filled registries.
    if (!anyRegistrarWaiting.load(std::memory_order_acquire)) return;
    std::lock_guard lock(registrarsLock);
    if (registering) return;
    registering = true;
    // Resets the mark even when a registrar throws. That registrar is already off the queue and
    // the flag stays true, so the next accessor call goes on with the rest.
    struct Done {
        ~Done() { registering = false; }
    } done;
    while (waitingCount > 0) takeFirstWaiting()();
    // Cleared only after the last registrar: any earlier, another thread could pass the check at
    // the top and read half-filled registries.
    anyRegistrarWaiting.store(false, std::memory_order_release);
}

} // namespace

void registerOnFirstUse(Registrar registrar) {
    {
        std::lock_guard lock(registrarsLock);
        if (waitingCount < int(std::size(waitingRegistrars))) {
            // A registrar handed over by one that is running lands here too, and the loop in
            // runWaitingRegistrars() picks it up.
            waitingRegistrars[waitingCount++] = registrar;
            anyRegistrarWaiting.store(true, std::memory_order_release);
            return;
        }
    }
    // No place left to wait in: registered now, after those waiting.
    invokableRegistry();
    registrar();
}

bool withdrawRegistrar(Registrar registrar) {
    std::lock_guard lock(registrarsLock);
    Registrar *const end = waitingRegistrars + waitingCount;
    Registrar *const found = std::find(waitingRegistrars, end, registrar);
    if (found == end) return false;
    // Closes the gap and keeps the order. The flag may stay true with an empty queue; the next
    // accessor call then finds nothing to run and clears it.
    std::copy(found + 1, end, found);
    --waitingCount;
    return true;
}

TInvokableClassRegistry &invokableRegistry() {
    static TInvokableClassRegistry registry;
    // Must follow the complete construction of the static: registrars call this accessor again,
    // and re-entering a static's initialisation is undefined.
    runWaitingRegistrars();
    return registry;
}

TRemotableTypeRegistry &remotableRegistry() {
    static TRemotableTypeRegistry registry;
    // Both accessors run the same queue, so asking for either registry carries out the
    // registrations for both.
    runWaitingRegistrars();
    return registry;
}

} // namespace kavra::soap
