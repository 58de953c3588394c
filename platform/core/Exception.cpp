#include "platform/core/Exception.h"

namespace kavra {

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

ConvertError::ConvertError(const QString &text)
    : Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(text)) {}

} // namespace kavra
