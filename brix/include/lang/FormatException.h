// Malformed message format or number text.
#ifndef LANG_FORMATEXCEPTION_H
#define LANG_FORMATEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{

class FormatException : public Exception
{
public:
    FormatException() {}
    explicit FormatException(const lang::Format& message) : Exception(message) {}
    // Takes the message of another exception without logging it again.
    explicit FormatException(const lang::Throwable& other) : Exception(other) {}
};

// Throws a lang::FormatException with the message of e.
[[noreturn]] void throwFormatException(const Throwable& e);

} // namespace lang

#endif
