// Running a step whose failure is reported and then gone past: the engine's
// exceptions and the standard library's are caught and their message text
// handed on, in one place instead of a pair of catch blocks at every caller.
#ifndef LANG_CATCHFAILURES_H
#define LANG_CATCHFAILURES_H

#include <lang/Throwable.h>

#include <exception>

namespace lang
{

// Runs work(). When it throws a lang::Throwable or a std::exception,
// onFailure(const char* message) is called with the exception's message and
// false returned; true when work ends normally. Anything else that work
// throws passes through, for callers that have their own word for it.
template <typename Work, typename OnFailure>
bool catchFailures(Work&& work, OnFailure&& onFailure)
{
    try
    {
        work();
        return true;
    }
    catch (const Throwable& e)
    {
        onFailure(e.getMessage().toString().c_str());
    }
    catch (const std::exception& e)
    {
        onFailure(e.what());
    }
    return false;
}

} // namespace lang

#endif
