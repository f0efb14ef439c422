// Test helper shared by the test folders: engine strings and exception
// messages as std::string, every byte kept (also past an embedded NUL).
#ifndef TESTS_SUPPORT_LANGTEXT_H
#define TESTS_SUPPORT_LANGTEXT_H

#include <lang/String.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <string>

inline std::string toStd(const lang::String& text)
{
    return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

inline std::string messageOf(const lang::Throwable& e)
{
    return toStd(e.getMessage().toString());
}

#endif
