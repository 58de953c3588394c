#include "platform/core/Exception.h"

namespace kavra {

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace kavra
