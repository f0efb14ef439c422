// Test helper shared by the test folders: what a piece of code throws, as
// text, so that a table of cases can hold the expected failure beside its
// input ("" where the case must not fail).
#ifndef TESTS_SUPPORT_FAILURES_H
#define TESTS_SUPPORT_FAILURES_H

#include "support/LangText.h"

#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Throwable.h>
#include <lua/LuaException.h>

#include <exception>
#include <functional>
#include <string>

namespace test
{

// The message of the engine exception body throws, "std: what()" for a
// standard exception, "" when it throws nothing.
inline std::string failureOf(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const lang::Throwable& e)
    {
        return messageOf(e);
    }
    catch (const std::exception& e)
    {
        return std::string("std: ") + e.what();
    }
    return "";
}

// As failureOf, the message led by the class it was thrown as: "TYPE: message"
// with TYPE one of IOException, LuaException, Exception, Throwable.
inline std::string typedFailureOf(const std::function<void()>& body)
{
    try
    {
        body();
    }
    // Most derived first: the exception classes have no virtual functions.
    catch (const io::IOException& e)
    {
        return "IOException: " + messageOf(e);
    }
    catch (const lua::LuaException& e)
    {
        return "LuaException: " + messageOf(e);
    }
    catch (const lang::Exception& e)
    {
        return "Exception: " + messageOf(e);
    }
    catch (const lang::Throwable& e)
    {
        return "Throwable: " + messageOf(e);
    }
    catch (const std::exception& e)
    {
        return std::string("std: ") + e.what();
    }
    return "";
}

// The first line of a failure (script failures go on with a traceback).
inline std::string firstLine(const std::string& failure)
{
    return failure.substr(0, failure.find('\n'));
}

} // namespace test

#endif
