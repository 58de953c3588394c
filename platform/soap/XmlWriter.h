#pragma once
// Writes a data object as the XML content of one element, the way the
// registrations say: elements in declaration order, optional ones only when
// assigned, nil where a nillable element holds nothing, array items under
// their registered item name, enumeration members by name; UTF-8.
#include "platform/soap/Registries.h"
#include "platform/soap/Remotable.h"

#include <QByteArray>
#include <QString>

namespace kavra::soap {

extern const char *const kXsiNamespace;

QByteArray writeObject(const TRemotable &object, const QString &elementName, const QString &elementNamespace,
                       const TRemotableTypeRegistry &registry = remotableRegistry());

} // namespace kavra::soap
