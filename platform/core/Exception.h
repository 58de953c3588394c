#pragma once
#include <QString>
#include <stdexcept>

namespace kavra {

// A failure with a text meant for the user (Portuguese, as the system words it).
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString &message);
    const QString &message() const { return m_message; }

protected:
    // what() says more than the user's text (a developer's detail).
    Exception(const QString &message, const std::string &what);

private:
    QString m_message;
};

// A text that should have been a whole number (a digit of a code, a
// hexadecimal pair) and is not.
class ConvertError : public Exception {
public:
    explicit ConvertError(const QString &text);
};

// A silent abort: the user was already told (or needs no message). Never shown.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace kavra
