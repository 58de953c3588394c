/*
 * Builds the exceptions, keeping the user's text as a QString while what() carries the same text
 * in UTF-8 or a separate detail.
 */
#include "platform/core/Exception.h"

namespace kavra {

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

Exception::Exception(const QString &message, const std::string &what)
    : std::runtime_error(what), m_message(message) {}

ConvertError::ConvertError(const QString &text)
    : Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(text)) {}

} // namespace kavra
